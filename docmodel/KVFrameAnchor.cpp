// A frame in the text: its kind-3 anchor node and the offsets that place a floating frame
// relative to the page, the page margins or its anchor paragraph.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"

namespace {
// Ties a frame to an anchor node in a line of text and converts between the frame's rectangle and
// an offset from its anchor. InsertAnchorNode and DetachFromText keep three things in step: the
// line's nodes, its m_xPositions and the m_anchorIndex of the other frames anchored there.
// UpdateAnchorOffset turns the current rectangle into an offset, and ComputeAnchoredFrameRect
// turns the offset back into a rectangle. Both build their base from the same helpers, so a change
// to the base in one needs the same change in the other.
constexpr BYTE kAnchorNodeKind = 3;

// Null when the line is null or stands in no line list, so callers test the result instead of the
// line.
KVFrame* HolderOf(const KVLine* line)
{
    return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
}

LONG LineGap(const KVLine* line)
{
    return FrameServices().getLineGap ? FrameServices().getLineGap(line) : 0;
}

// Tests bits 2 and 3 of the first flag byte: 0x08 gives 2 and counts as aligned, while 0x03 gives
// 0.
bool HasVerticalAlignment(const KVFrame& holder) { return ((holder.m_flags[0] >> 2) & 3) != 0; }

// The holder's first line: position - extra - height, the rise of vertically aligned text.
LONG AlignmentTerm(const KVFrame& holder)
{
    const KVLine* first = holder.GetFirstLine();
    // With position 500, extra 100 and height 300 the rise is 100; a holder without lines has
    // none.
    return first ? first->m_position - first->m_extra - first->m_height : 0;
}

void PaperMargins(const KVPage* page, LONG* left, LONG* top)
{
    *left = *top = 0;
    // Both margins were zeroed first, so without a page or a margin service the offsets count from
    // the page's own corner.
    if (page && FrameServices().getPaperMargins)
        FrameServices().getPaperMargins(page, left, top);
}

const KVLine* LineBefore(const KVLine* line)
{
    return line && line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr;
}

// The top of a holder's text: for body text below the page's header areas.
LONG HolderTop(const KVFrame& holder)
{
    RECT r = holder.m_rect;
    if (holder.m_kind == frame_kind::kBodyText)
        holder.ExcludePageAreas(&r);
    return r.top;
}

KVFrame* AnchoredFrame(const KVLine* line, DWORD number, const KVFrame& holder)
{
    // An installed lookup decides alone, and its null is not retried in the document. The line
    // must not be null, since the fallback asks it for its document.
    if (FrameServices().findFrameByNumber)
        return FrameServices().findFrameByNumber(line, number);
    const CKivDoc* doc = line->GetDocument();
    return doc ? doc->FindFrameById(number, &holder) : nullptr;
}

// Where the paragraph after the line before starts for the frames anchored to it: y, the place
// below that line, or, where y falls in a floating frame anchored in an earlier line that keeps
// the lines beside it free, below that frame (the paragraph's own lines are pushed there), the
// frame's top margin added. Horizontal writing only.
LONG BelowEarlierBlockers(const KVFrame& holder, const KVLine* before, LONG y, const KVFrame& frame)
{
    const KVLineList* lines = holder.GetLineList();
    // Without a line before, or in vertical writing, y goes back untouched and no top margin is
    // added.
    if (!lines || !before || holder.m_direction == 1)
        return y;
    std::vector<CRect> blockers;
    for (const KVLine* l = lines->GetHead(); l; l = lines->GetNext(l)) {
        // The line flag only spares a walk over the nodes; each node's kind is still checked
        // below.
        if (l->m_flags[0] & line_flag::kHasAnchors) {
            for (int i = 0; i < l->GetNodeCount(); ++i) {
                const KVCharNode* node = l->GetNode(i);
                if (node->kind != kAnchorNodeKind || node->value == frame.m_frameNumber)
                    continue;
                const KVFrame* other = AnchoredFrame(l, node->value, holder);
                // Only floating frames with wrap mode 2 push the paragraph down; the frame being
                // placed must not block itself.
                if (!other || other == &frame || other->IsPlacedInText() || other->GetWrapMode() != 2)
                    continue;
                const CRect outer = other->GetOuterRect();
                // A blocker counts only where it overlaps the holder's width; one that merely
                // touches its edge does not.
                if (outer.left < holder.m_rect.right && outer.right > holder.m_rect.left)
                    blockers.push_back(outer);
            }
        }
        // The walk ends after the line before has been searched, so anchors in the paragraph
        // itself are not taken as earlier blockers.
        if (l == before)
            break;
    }
    bool moved = false;
    // The blockers are in line order, not sorted by height, so leaving one may land y in another
    // already tested. With blockers 1150 to 1500 and 900 to 1200, y = 1000 goes to 1200 in the
    // first pass and to 1500 in the second; a top margin of 50 then gives 1550. Each move strictly
    // raises y, so the loop ends.
    for (bool again = true; again;) {
        again = false;
        for (const CRect& r : blockers)
            if (y >= r.top && y < r.bottom) {
                y = r.bottom;
                again = moved = true;
            }
    }
    return moved ? y + frame.m_outerMargins.top : y;
}
}  // namespace

// Renumbers the other frames anchored in this line after a node was put in or taken out at index.
// The frames are found through the line's own anchor nodes, so the node list must already be in
// its new state.
void KVFrame::ShiftLaterAnchors(KVLine* line, int index, int by) const
{
    // Through the installed lookup, else in the document that holds the line.
    auto find = FrameServices().findFrameByNumber;
    const CKivDoc* doc = find ? nullptr : line->GetDocument();
    if (!find && !doc)
        return;
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (node->kind != kAnchorNodeKind || node->value == m_frameNumber)
            continue;
        KVFrame* other = find ? find(line, node->value) : doc->FindFrameById(node->value, this);
        // A node may name a frame whose recorded anchor is another line; its index does not refer
        // to this line and must stay.
        if (!other || other == this || other->m_pAnchorLine != line)
            continue;
        // Insertion moves the node that stood at index as well, removal only those behind it.
        // Inserting at 2 turns index 2 into 3; removing at 2 turns 3 into 2.
        if ((by > 0 && other->m_anchorIndex >= index) || (by < 0 && other->m_anchorIndex > index))
            other->m_anchorIndex = static_cast<WORD>(other->m_anchorIndex + by);
    }
}

// Neither removes an earlier anchor node of this frame nor marks the line for layout; ReattachAt
// does both around this call.
void KVFrame::InsertAnchorNode(KVLine* line, int index)
{
    const int count = line->GetNodeCount();
    // An index outside the line appends the node at its end.
    if (index < 0 || index > count)
        index = count;
    KVCharNode node;
    node.kind = kAnchorNodeKind;
    node.flags = 0;
    // The node borrows the attribute index of the line's first node, read before the insertion; an
    // empty line gives 0.
    node.attIndex = count > 0 ? line->GetNode(0)->attIndex : 0;
    node.value = m_frameNumber;
    line->EnsureNodes().InsertAt(index, node);
    // Positions may be shorter than the node list. A placeholder 0 goes in only when they reach
    // the index, so that later entries stay beside their nodes.
    if (static_cast<int>(line->m_xPositions.size()) >= index)
        line->m_xPositions.insert(line->m_xPositions.begin() + index, 0);
    line->m_flags[0] |= line_flag::kHasAnchors;
    ShiftLaterAnchors(line, index, +1);
    m_pAnchorLine = line;
    m_anchorIndex = static_cast<WORD>(index);
}

BOOL KVFrame::ReattachAt(KVLine* line, int index)
{
    if (!line)
        return FALSE;
    if (m_pAnchorLine == line && m_anchorIndex == index)
        return TRUE;
    // The old node goes first, so on the same line the index counts in the shortened line: moving
    // from 1 to 4 leaves four other nodes before the anchor, if there are that many.
    DetachFromText();
    InsertAnchorNode(line, index);
    line->MarkForLayout();
    return TRUE;
}

void KVFrame::DetachFromText()
{
    KVLine* line = m_pAnchorLine;
    const int index = m_anchorIndex;
    // Cleared before the checks below, so the frame ends up unanchored even when its node is not
    // found; the locals keep the old place for the removal.
    m_pAnchorLine = nullptr;
    m_anchorIndex = 0;
    if (!line || index >= line->GetNodeCount())
        return;
    const KVCharNode* node = line->GetNode(index);
    // The recorded index may no longer point at this frame's node, and another frame's anchor or
    // plain text must not be removed in its place.
    if (node->kind != kAnchorNodeKind || node->value != m_frameNumber)
        return;
    line->m_pNodes->RemoveAt(index);
    if (static_cast<int>(line->m_xPositions.size()) > index + 1)
        line->m_xPositions.erase(line->m_xPositions.begin() + index);
    line->MarkForLayout();
    ShiftLaterAnchors(line, index, -1);
    // The caret (and the places remembered with it) after the anchor keeps to its text: left
    // where it stood, it could stand past the line's paragraph end, where typing makes a line
    // the flow does not end.
    if (CKivDoc* doc = GetLineDocument(line))
        FollowRemovedNode(line, index, doc->GetCaret());
}

void KVFrame::ExcludePageAreas(RECT* rect) const
{
    if (!rect || !m_pPage || !FrameServices().getPageObjectFrames)
        return;
    KVFrameList* objects = FrameServices().getPageObjectFrames(m_pPage);
    if (!objects)
        return;
    for (KVFrame* f = objects->GetHead(); f; f = objects->GetNext(f)) {
        if (f->m_kind != frame_kind::kHeader)
            continue;
        CRect overlap;
        const CRect outer = f->GetOuterRect();
        // The rectangle shrinks as the headers are passed, so each one is tested against what the
        // earlier ones left. A rectangle from 0 to 1000 with a header down to 120 starts at 120
        // afterwards.
        if (!overlap.IntersectRect(&outer, rect))
            continue;
        if (f->m_direction == 1)
            rect->right = overlap.left;
        else
            rect->top = overlap.bottom;
    }
}

void KVFrame::UpdateAnchorOffset()
{
    // A frame placed in the text gets its place from the line, so its stored offset is left alone.
    if (IsPlacedInText())
        return;
    if (m_anchorKind == anchor_kind::kPage) {
        m_anchorOffset = {m_rect.left, m_rect.top};
        return;
    }
    if (m_anchorKind == anchor_kind::kMargins) {
        LONG left, top;
        PaperMargins(m_pPage, &left, &top);
        m_anchorOffset = {m_rect.left - left, m_rect.top - top};
        return;
    }
    // Measured from the paragraph's first line in the holder, so the offset does not depend on
    // which of its lines carries the anchor.
    KVLine* first = m_pAnchorLine ? GetParagraphFirstLineInHolder(m_pAnchorLine) : nullptr;
    KVFrame* holder = HolderOf(first);
    if (!holder)
        return;
    const KVLine* before = LineBefore(first);
    const LONG rise = HasVerticalAlignment(*holder) ? AlignmentTerm(*holder) : 0;
    // In vertical writing the axes swap: x runs down from the holder's top and y leftwards from
    // its right edge. With holder right 2000, frame right 1500, the line before at 300, a gap of
    // 50 and no rise, y is 500 - 350 = 150.
    if (holder->m_direction == 1) {
        m_anchorOffset.x = m_rect.top - holder->m_rect.top;
        m_anchorOffset.y = holder->m_rect.right - m_rect.right;
        if (before)
            m_anchorOffset.y -= before->m_position + LineGap(before);
        m_anchorOffset.y += rise;
        return;
    }
    m_anchorOffset.x = m_rect.left - holder->m_rect.left;
    // With holder top 100, the line before at 400, a gap of 20 and no rise or blocker, the base is
    // 520, so a frame at 600 stores 80.
    if (before)
        m_anchorOffset.y = m_rect.top - BelowEarlierBlockers(*holder, before,
                                                             holder->m_rect.top + before->m_position +
                                                                 LineGap(before) - rise,
                                                             *this);
    else
        m_anchorOffset.y = m_rect.top - HolderTop(*holder);
}

void ComputeAnchoredFrameRect(const KVLine* line, RECT* out, const KVFrame* frame,
                              BOOL withMargins, BOOL alignBelow)
{
    if (!out || !frame)
        return;
    *out = {0, 0, 0, 0};
    KVFrame* holder = HolderOf(line);
    // The holder's page wins over the frame's own, which may differ while the text is moving
    // between pages. Without either, the result stays the empty rectangle.
    const KVPage* page = holder && holder->m_pPage ? holder->m_pPage : frame->m_pPage;
    if (!page)
        return;
    const LONG width = frame->GetWidth();
    const LONG height = frame->GetHeight();
    LONG x = 0, y = 0;
    if (frame->m_anchorKind == anchor_kind::kPage) {
        x = frame->m_anchorOffset.x;
        y = frame->m_anchorOffset.y;
    } else if (frame->m_anchorKind == anchor_kind::kMargins) {
        LONG left, top;
        PaperMargins(page, &left, &top);
        x = frame->m_anchorOffset.x + left;
        y = frame->m_anchorOffset.y + top;
    } else {
        const KVLine* first = line ? GetParagraphFirstLineInHolder(const_cast<KVLine*>(line)) : nullptr;
        // With no paragraph to measure from, the current rectangle is returned as it is, without
        // margins even when they were asked for.
        if (!first || !holder) {
            *out = frame->m_rect;
            return;
        }
        const KVLine* before = LineBefore(first);
        const LONG rise = HasVerticalAlignment(*holder) ? AlignmentTerm(*holder) : 0;
        if (holder->m_direction == 1) {
            // The inverse of the vertical branch in UpdateAnchorOffset; the width comes off
            // because the offset was measured to the frame's right edge.
            x = holder->m_rect.right - width - (before ? before->m_position + LineGap(before) : 0) +
                rise - frame->m_anchorOffset.y;
            y = holder->m_rect.top + frame->m_anchorOffset.x;
        } else {
            if (before)
                y = BelowEarlierBlockers(*holder, before,
                                         holder->m_rect.top + before->m_position + LineGap(before) - rise, *frame);
            else
                y = HolderTop(*holder);
            // A frame that keeps the lines beside it free never rises above its paragraph.
            if (!(before && frame->m_anchorOffset.y < 0 && frame->GetWrapMode() == 2))
                y += frame->m_anchorOffset.y;
            x = holder->m_rect.left + frame->m_anchorOffset.x;
            // Looks only at the line's first node: if it anchors another frame tied to the page or
            // margins with wrap mode 2, this frame drops below it. With that frame at 800 to 1100,
            // y = 900 becomes 1100.
            if (alignBelow && line->GetNodeCount() > 0 && FrameServices().findFrameByNumber) {
                const KVCharNode* node = line->GetNode(0);
                KVFrame* blocker = node->kind == kAnchorNodeKind
                                       ? FrameServices().findFrameByNumber(line, node->value)
                                       : nullptr;
                if (blocker && blocker != frame && blocker->m_anchorKind != anchor_kind::kParagraph &&
                    blocker->GetWrapMode() == 2) {
                    const CRect outer = blocker->GetOuterRect();
                    if (y >= outer.top && y < outer.bottom)
                        y = outer.bottom;
                }
            }
        }
    }
    *out = {x, y, x + width, y + height};
    if (withMargins) {
        out->left -= frame->m_outerMargins.left;
        out->top -= frame->m_outerMargins.top;
        out->right += frame->m_outerMargins.right;
        out->bottom += frame->m_outerMargins.bottom;
    }
}

// Climbs from the frame to its group, or else to the holder of its anchor line, until it meets
// outer. A frame lies within itself. The depth limit also ends a climb through frames that contain
// each other.
BOOL KVFrame::LiesWithin(const KVFrame* outer) const
{
    const KVFrame* frame = this;
    for (int depth = 0; frame && depth <= KVFrameList::kMaxGroupDepth; ++depth) {
        if (frame == outer)
            return TRUE;
        if (frame->m_pOwner && frame->m_pOwner->m_pOwnerGroup)
            frame = frame->m_pOwner->m_pOwnerGroup;
        else
            frame = HolderOf(frame->m_pAnchorLine);
    }
    return FALSE;
}
