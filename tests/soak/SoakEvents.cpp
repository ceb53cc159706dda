/*
 * Turns the steps of a run into lines of words and back; the reader gives each answer line to the
 * event read last, so the order of lines carries meaning.
 */
#include "tests/soak/SoakEvents.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace soak {
namespace {
// Text is kept as hexadecimal UTF-16 units, so that paths and Hangul survive any line reader.
std::string Hex(const std::u16string& text)
{
    std::string out;
    char unit[8];
    for (char16_t c : text) {
        std::snprintf(unit, sizeof unit, "%04x", static_cast<unsigned>(c));
        out += unit;
    }
    // The dash holds the text's place, so that the first number is not read as text: three undos
    // are written "undo - 3".
    return out.empty() ? "-" : out;
}
std::u16string FromHex(const std::string& hex)
{
    std::u16string out;
    if (hex == "-")
        return out;
    // Four digits make one unit, so "0061ac00" gives two; a shorter tail is dropped. A group that
    // does not start as a hexadecimal number makes stoul throw, which ReadEventList catches.
    for (size_t i = 0; i + 4 <= hex.size(); i += 4)
        out.push_back(static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16)));
    return out;
}
}  // namespace

std::string Format(const Event& event)
{
    std::string line = event.verb + " " + Hex(event.text);
    for (int64_t n : event.numbers)
        line += " " + std::to_string(n);
    return line;
}

std::string FormatAnswer(const Answer& answer) { return "  answer " + answer.kind + " " + std::to_string(answer.value); }

std::vector<Event> ReadEventList(const std::string& path)
{
    std::vector<Event> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#')
            continue;
        try {
            if (verb == "answer") {
                Answer answer;
                words >> answer.kind >> answer.value;
                // An answer ahead of the first event has no step to belong to and is dropped.
                if (!events.empty())
                    events.back().answers.push_back(answer);
                continue;
            }
            Event event;
            event.verb = verb;
            std::string text;
            words >> text;
            event.text = FromHex(text);
            int64_t n;
            // Ends at the first word that is no number, leaving the rest unread.
            while (words >> n)
                event.numbers.push_back(n);
            events.push_back(std::move(event));
        } catch (const std::exception&) {
            std::fprintf(stderr, "soak: unreadable event line: %s\n", line.c_str());
        }
    }
    return events;
}

}  // namespace soak
