#pragma once
// The numbers of the footnote anchors of a text flow, in flow order, for the tests of pasted and
// dropped notes.
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"

inline std::vector<int> FootnoteAnchorNumbers(const KVLine* first)
{
    std::vector<int> numbers;
    for (const KVLine* l = first; l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (l->GetNode(i)->kind == node_kind::kNote && l->GetNode(i)->flags == node_flag::kFootnoteAnchor)
                numbers.push_back(static_cast<int>(l->GetNode(i)->value & 0xFFFF));
    return numbers;
}
