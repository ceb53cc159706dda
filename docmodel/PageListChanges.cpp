/*
 * Turns the end of a line into a page break and back, passes image reference changes to frames,
 * moves the caret off leaving pages and asks the views to repaint. The two functions that set a
 * break return a mend code. That code and the saved node are all TakeBackPageBreak has to go on,
 * so it must run while the break is still the line's last node.
 */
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

int SetPageBreakBeforeFrame(CKivDoc* /*document*/, KVFrame* frame, KVCharNode* old)
{
    KVLine* first = frame ? frame->GetFirstLine() : nullptr;
    KVLine* before = first ? GetPrevLineInFlow(first) : nullptr;
    if (!before)
        return page_break_mend::kNone;
    const KVCharNode* last = before->GetLastNode();
    int mend = page_break_mend::kNone;
    if (last && last->IsLineFeed()) {
        if (last->flags != node_flag::kPageBreak) {
            if (old)
                *old = *last;
            mend = page_break_mend::kNodeChanged;
        }
        // The flags are replaced whole, not combined, so whatever else the line feed carried
        // survives only in the copy in old.
        before->m_pNodes->GetAt(before->GetNodeCount() - 1).flags = node_flag::kPageBreak;
    } else {
        // The appended mark takes the attribute index of the node before it, or 0 on an empty
        // line.
        const WORD att = last ? last->attIndex : 0;
        before->EnsureNodes().Add(MakeCharNode(kLineFeed, att, node_kind::kText, node_flag::kPageBreak));
        mend = page_break_mend::kNodeAppended;
    }
    // Reached even when the break was already there: kNone with a line before the frame still
    // leaves that line due for layout, its x positions no longer valid.
    before->m_flags[2] = static_cast<BYTE>((before->m_flags[2] | line_flag::kNeedsLayout) &
                                           ~line_flag::kXPositionsValid);
    return mend;
}

int EndWithPageBreak(KVLine* line, KVCharNode* old)
{
    if (!line)
        return page_break_mend::kNone;
    line->MarkForLayout();
    const int count = line->GetNodeCount();
    const KVCharNode* last = count > 0 ? line->GetLastNode() : nullptr;
    if (last && last->IsPageBreak())
        return page_break_mend::kNone;
    if (last && last->IsLineFeed()) {
        *old = *last;
        line->m_pNodes->GetAt(count - 1).flags = node_flag::kPageBreak;
        return page_break_mend::kNodeChanged;
    }
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, node_flag::kPageBreak, last ? last->attIndex : WORD{0},
                                       kLineFeed});
    line->m_flags[0] |= line_flag::kParaEnd;
    return page_break_mend::kNodeAppended;
}

void TakeBackPageBreak(KVLine* line, int mend, const KVCharNode& old)
{
    if (!line || line->GetNodeCount() == 0)
        return;
    const int last = line->GetNodeCount() - 1;
    if (mend == page_break_mend::kNodeChanged) {
        line->m_pNodes->GetAt(last) = old;
    } else if (mend == page_break_mend::kNodeAppended) {
        line->m_pNodes->RemoveAt(last);
        line->m_flags[0] &= static_cast<BYTE>(~line_flag::kParaEnd);
        // The position list may be shorter than the node list, so it is checked first. With 5
        // nodes, last is 4, and entry 4 is erased only when at least 5 positions are held.
        if (line->m_xPositions.size() > static_cast<size_t>(last))
            line->m_xPositions.erase(line->m_xPositions.begin() + last);
    }
    line->m_flags[2] |= line_flag::kNeedsLayout;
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
    // Stays null when there is no target or the target itself is leaving; the caret then ends up
    // on no frame rather than on a leaving one.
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
    // Only a caret showing nothing gets here with its line leaving, since a shown one returned
    // above. Its pointers are simply changed, with no display to clear.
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
