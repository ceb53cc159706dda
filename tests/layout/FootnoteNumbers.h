#pragma once
// The numbers the footnotes of a laid-out text carry, for tests of their numbering.
#include <tuple>
#include <vector>

#include "layout/NoteNumbering.h"
#include "tests/layout/LayoutFixture.h"

namespace layout_test {

// Each footnote as (number, in-page number of its anchor, in-page number of its text's mark).
using FootnoteNumbers = std::vector<std::tuple<int, int, int>>;

inline FootnoteNumbers Footnotes(Layout& t)
{
    FootnoteNumbers found;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (IsFootnoteAnchor(*l->GetNode(i))) {
                const DWORD value = l->GetNode(i)->value;
                const KVLine* text = t.doc.FindNoteText(1, value & 0xFFFF);
                const int at = text ? NumberMarkIndex(*text) : -1;
                found.emplace_back(value & 0xFFFF, value >> 16, at >= 0 ? text->GetNode(at)->value >> 16 : -1);
            }
    return found;
}

}  // namespace layout_test
