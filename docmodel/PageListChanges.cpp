#include "docmodel/PageListChanges.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/SelectionDisplayHooks.h"

namespace {

constexpr WORD kLineFeed = 10;

}  // namespace

void SetPageBreakBeforeFrame(CKivDoc* /*document*/, KVFrame* frame)
{
    KVLine* first = frame ? frame->GetFirstLine() : nullptr;
    KVLine* before = first ? GetPrevLineInFlow(first) : nullptr;
    if (!before)
        return;
    const KVCharNode* last = before->GetLastNode();
    if (last && last->IsLineFeed()) {
        before->m_pNodes->GetAt(before->GetNodeCount() - 1).flags = node_flag::kPageBreak;
    } else {
        const WORD att = last ? last->attIndex : 0;
        before->EnsureNodes().Add(MakeCharNode(kLineFeed, att, node_kind::kText, node_flag::kPageBreak));
    }
    before->m_flags[2] = static_cast<BYTE>((before->m_flags[2] | line_flag::kNeedsLayout) &
                                           ~line_flag::kXPositionsValid);
}

void NotifyFrameRemoved(KVFrame* frame)
{
    if (frame)
        frame->ReleaseImageRef();
}

void NotifyFrameRestored(KVFrame* frame)
{
    if (frame)
        frame->RetainImageRef();
}
void KeepCaretOffLeavingPages(CKivDoc* doc, const std::vector<KVPage*>& leaving, KVPage* target)
{
    KVCaret* caret = doc ? doc->GetCaret() : nullptr;
    if (!caret)
        return;
    auto leaves = [&](const KVPage* page) {
        return page && std::find(leaving.begin(), leaving.end(), page) != leaving.end();
    };
    KVFrame* frame = target && !leaves(target) ? target->GetFirstFrame() : nullptr;
    const bool lineLeaves = caret->m_line && leaves(caret->m_line->GetPage());
    // The anchor is a block's other end only while the caret shows a block; otherwise it is not
    // kept up (a line it named may be gone) and is not read.
    const bool block = caret->m_mode == caret_mode::kBlock;
    const bool anchorLeaves = block && caret->m_anchorLine && leaves(caret->m_anchorLine->GetPage());
    if (caret->m_mode != caret_mode::kNone && (lineLeaves || anchorLeaves)) {
        // A caret, or a block with either end, on them goes to the target's start.
        ClearSelectionModeOf(*caret);
        caret->m_anchorLine = nullptr;
        caret->m_anchorOffset = 0;
        if (frame && frame->GetFirstLine())
            caret->SetToFrameStart(frame, TRUE);
        else
            caret->Reset();
        return;
    }
    if (caret->m_frame && leaves(caret->m_frame->m_pPage))
        caret->m_frame = frame;
    if (lineLeaves) {
        caret->m_line = frame ? frame->GetFirstLine() : nullptr;
        caret->m_offset = 0;
    }
}

void RepaintPageList(CKivDoc* document)
{
    if (document && document->GetPageArray())
        document->UpdateAllViews(nullptr, 0x12, document->GetPageArray());
}
