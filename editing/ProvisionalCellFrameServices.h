#pragma once
// Services of the editing engine that copying table cells calls before the engine offers them.
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"

class CKivDoc;
class KVClipData;

// provisional: copies the data attached to a frame into its clone; the frames have no attached
// data that a cell copy must carry yet, so nothing is copied.
inline void CopyFrameExtras(CKivDoc* /*document*/, KVFrame* /*frame*/, const KVFrame* /*source*/) {}

// provisional: gives a frame its line list and a first empty line (a whole paragraph with the
// default attributes, index 0) when they are missing.
inline void InitFrameLines(CKivDoc* /*document*/, KVFrame* frame, int /*flag*/)
{
    if (!frame || !frame->HoldsLines())
        return;
    if (!frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, frame->m_kind);
    KVLineList* lines = frame->GetLineList();
    if (lines && lines->IsEmpty()) {
        auto* line = new KVLine;
        line->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd;
        lines->AddTail(line);
    }
}

// provisional: a clone of a line list with its lines and their character nodes. Objects anchored
// in the lines are not cloned yet, so their anchors are left out of the clone (an anchor must
// never name the original's frame twice). Null without a list.
inline KVLineList* CloneLines(CKivDoc* /*document*/, const KVLineList* lines, KVClipData* /*clip*/, int /*mode*/)
{
    if (!lines)
        return nullptr;
    auto* clone = new KVLineList;
    for (const KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        auto* copy = new KVLine(*line);
        copy->m_xPositions.clear();
        copy->m_flags[2] = static_cast<BYTE>((copy->m_flags[2] & ~line_flag::kXPositionsValid) | line_flag::kNeedsLayout);
        copy->m_flags[0] = static_cast<BYTE>(copy->m_flags[0] & ~line_flag::kHasAnchors);
        copy->m_flags[1] = 0;  // no table anchors either
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (!line->GetNode(i)->IsObjectAnchor())
                copy->EnsureNodes().Add(*line->GetNode(i));
        clone->AddTail(copy);
    }
    return clone;
}
