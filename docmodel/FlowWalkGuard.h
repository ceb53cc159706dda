#pragma once
// Walks that cross holders can come round again: past the body text into the floating frames,
// and from the last frame back to its anchor in the body. The walk is deterministic, so a
// position reached twice by a holder crossing means it would repeat forever; the guard ends it.
#include <set>
#include <utility>

#include "docmodel/KVTextPos.h"

class FlowWalkGuard {
public:
    // False when the step failed or arrived, by a crossing, where an earlier crossing did.
    bool Step(const KVTextPos& position, int code)
    {
        if (code == step_code::kNone)
            return false;
        if (code < step_code::kHolderSamePage)
            return true;
        return m_arrivals.insert({position.m_line, position.m_offset}).second;
    }

private:
    std::set<std::pair<const KVLine*, int>> m_arrivals;
};
