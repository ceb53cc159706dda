#pragma once
// A random-use run of the whole program in this process: the real application with its main
// frame and view (offscreen), documents opened one after the other, and for each a seeded random
// stream of what a user does (keys, Hangul through the input method, the view's commands in
// every mode, pointer presses and drags on text, objects, handles and table edges, undo and
// redo runs, saves and reopens), every dialog, box and menu answered at random. After each
// document the run saves it, reads the file back through the document-to-text library and
// reopens it, and where the document saw only edits that undo promises to take back, undoes
// them all and compares the saved streams with those of the document as it was opened.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/soak/SoakEvents.h"

namespace soak {

struct RunOptions {
    uint64_t seed = 1;
    double minutes = 2;
    long maxEvents = 0;             // ends the run after this many events too (0: no such end)
    std::string folder;             // where the event list and the notes of this run go
    std::vector<Event> replay;      // replays these events instead of making new ones
    bool replaying = false;
    std::string keptFolder;         // a replay's finding, which may keep copies/, documents/, config/
};

struct RunFigures {
    long events = 0;
    long documents = 0;
    long checks = 0;
    long undoChecks = 0;
};

// The run's exit code: 0 clean, 1 a failed check (its note in FOLDER/finding.txt).
int Run(const RunOptions& options, RunFigures& figures);

// Marks the start of a step for the watchdog (ms since the run's start), -1 between steps.
void StepStarted(long index);
void StepEnded();
long RunningStep(int64_t& startedMs);
int64_t NowMs();

}  // namespace soak
