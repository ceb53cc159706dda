#pragma once
// One step of a random-use run as it is kept in a finding's event list: a line of words, so that
// a run replays from the list alone. The answers a step's dialogs, boxes and menus were given
// follow it on lines of their own ("  answer KIND VALUE").
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace soak {

struct Answer {
    std::string kind;  // "dialog" (1 OK, 2 Cancel), "box" (the button id), "menu" (the command, 0 none)
    int64_t value = 0;
};

struct Event {
    std::string verb;                  // open, new, key, preedit, commit, command, press, drag, ...
    std::vector<int64_t> numbers;      // the verb's numbers (key, modifiers, points, ids, counts)
    std::u16string text;               // typed text, a path (UTF-16)
    std::deque<Answer> answers;        // what was answered while the step ran (replay)
};

std::string Format(const Event& event);
std::string FormatAnswer(const Answer& answer);
// The events of a kept list; lines that do not read are skipped with a note on standard error.
std::vector<Event> ReadEventList(const std::string& path);

}  // namespace soak
