/*
 * Moves a text position, made of a line and an offset between its nodes, through a document. Next
 * and Prev take one step and return a step code; the paragraph, word, field and search moves build
 * on them or follow the same line links. When holders may be crossed, a step can also enter a
 * frame anchored at the node it passes, and at the end of a holder's text it goes on to a
 * neighbouring holder or out to the anchor. Set records the line's serial with its pointer, which
 * lets GetDocument check that the line is still live.
 */
#include "docmodel/KVTextPos.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/FlowWalkGuard.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// A field node counts as text when it is flagged text-like, unless it is flagged object-like as
// well.
bool IsTextChar(const KVCharNode* node)
{
    return node && (node->kind == node_kind::kText || node->kind == node_kind::kOldHangul ||
                    (node->kind == node_kind::kField && (node->flags & node_flag::kFieldTextLike) &&
                     !(node->flags & node_flag::kFieldObjectLike)));
}

// Needs a non-null node; the callers here test for null first.
bool IsSeparator(const KVCharNode* node) { return node->IsWordSeparator(FALSE) != 0; }

// Before the paragraph mark of a paragraph-end line, else at its end.
int EndOfLine(const KVLine* line)
{
    const int count = line->GetNodeCount();
    // An empty line has no mark to stand in front of, so it gives 0 even when it ends a paragraph.
    return line->IsParagraphEnd() && count > 0 ? count - 1 : count;
}

// The holder that is left for its anchor: a cell leaves its table.
KVFrame* AnchoredOwner(KVFrame* holder)
{
    // SetToAnchorOf refuses cell text, so the anchor has to be looked up through the table frame
    // around the cell.
    if (holder && holder->m_kind == frame_kind::kCellText && holder->m_pCell)
        return GetCellTableFrame(holder);
    return holder;
}

// Whether the line lies in the frame's text, or in the text of a frame anchored there, however
// deep: entering such a frame from the line would lead a walk back into text it has passed, and
// round again. Only a damaged file anchors a frame in its own text.
bool FrameHoldsLine(const KVFrame* frame, const KVLine* line)
{
    KVFrame* holder = HolderOf(line);
    for (int depth = 0; holder && depth < 64; ++depth) {
        // Climbs one level per round, from a holder to the holder that its anchor lies in. The
        // climb ends at body text, for which SetToAnchorOf fails.
        KVFrame* owner = AnchoredOwner(holder);
        if (holder == frame || owner == frame)
            return true;
        KVTextPos anchor;
        if (!anchor.SetToAnchorOf(owner))
            return false;
        holder = HolderOf(anchor.m_line);
    }
    // A holder still left after 64 levels means that the chain did not end, for example because it
    // loops. The answer is then true, which keeps the frame from being entered.
    return holder != nullptr;
}

// Null also stands for a frame that already holds the line, so a walk steps past its anchor as
// past an ordinary node.
KVFrame* AnchoredFrameOf(const KVCharNode* node, const KVLine* line)
{
    if (!node || !node->IsObjectAnchor())
        return nullptr;
    CKivDoc* doc = GetLineDocument(line);
    KVFrame* frame = doc ? doc->FindFrameById(node->value, HolderOf(line)) : nullptr;
    return frame && !FrameHoldsLine(frame, line) ? frame : nullptr;
}
}  // namespace

BOOL KVTextPos::Set(KVLine* line, int offset)
{
    // A null line is stored as well, which clears the position although the call returns FALSE.
    // The offset is not checked against the line's node count.
    m_line = line;
    m_lineSerial = LiveLineSerial(line);
    m_offset = line ? static_cast<WORD>(offset) : 0;
    return line != nullptr;
}

CKivDoc* KVTextPos::GetDocument() const
{
    // The pointer is checked against the serial taken in Set before the document is looked up
    // through it.
    return IsLiveLine(m_line, m_lineSerial) ? GetLineDocument(m_line) : nullptr;
}

BOOL KVTextPos::IsEqual(const KVTextPos& other) const
{
    // This comes before the validity test, so two cleared positions are equal.
    if (m_line == other.m_line && m_offset == other.m_offset)
        return TRUE;
    if (!IsValid() || !other.IsValid())
        return FALSE;
    // The end of a line and the start of the next line in the flow are one place: if A has 5 nodes
    // and B follows it, (A, 5) equals (B, 0). The two tests cover both orders.
    if (m_offset == 0 && other.m_offset == other.m_line->GetNodeCount() && GetNextLineInFlow(other.m_line) == m_line)
        return TRUE;
    return m_offset == m_line->GetNodeCount() && other.m_offset == 0 && GetNextLineInFlow(m_line) == other.m_line;
}

BOOL KVTextPos::SetToDocumentStart(CKivDoc* document)
{
    if (KVLine* first = GetDocFirstLine(document))
        return Set(first, 0);
    // Without a first line of its own, the document starts in its first text holder.
    KVFrame* holder = GetFirstTextHolder(document);
    KVLine* line = holder ? holder->GetFirstLine() : nullptr;
    return line ? Set(line, 0) : FALSE;
}

BOOL KVTextPos::SetToDocumentEnd(CKivDoc* document)
{
    KVLine* last = GetDocLastLine(document);
    if (!last)
        return FALSE;
    // Only a paragraph-end line has a mark to stay in front of; on another line the end lies
    // behind the last node.
    if (!last->IsParagraphEnd())
        return Set(last, last->GetNodeCount());
    // A paragraph-end line is expected to hold at least its mark, so an empty one is reported, and
    // the position still lands at offset 0.
    if (last->GetNodeCount() == 0) {
        ShowUnexpectedError(7004);
        return Set(last, 0);
    }
    return Set(last, last->GetNodeCount() - 1);
}

BOOL KVTextPos::SetToLineEnd()
{
    if (!IsValid())
        return FALSE;
    const int count = m_line->GetNodeCount();
    // With another line following in the flow, the position goes behind the last node, even if
    // that is a paragraph mark; on the flow's last line it stays in front of the last node. For 6
    // nodes that means 6 or 5. EndOfLine differs: it looks at the paragraph end and not at what
    // follows.
    m_offset = static_cast<WORD>(GetNextLineInFlow(m_line) || count == 0 ? count : count - 1);
    return TRUE;
}

BOOL KVTextPos::MoveToParagraphStart()
{
    if (!IsValid())
        return FALSE;
    KVLine* line = m_line;
    // If no line is marked as a paragraph start, the walk settles for the first line of the flow.
    while (!line->IsParagraphStart())
        if (KVLine* prev = GetPrevLineInFlow(line))
            line = prev;
        else
            break;
    return Set(line, 0);
}

BOOL KVTextPos::MoveToParagraphEnd()
{
    if (!IsValid())
        return FALSE;
    KVLine* line = m_line;
    // In the same way, the last line of the flow stands in when no paragraph end is found.
    while (!line->IsParagraphEnd())
        if (KVLine* next = GetNextLineInFlow(line))
            line = next;
        else
            break;
    return Set(line, EndOfLine(line));
}

BOOL KVTextPos::MoveToNextParagraph()
{
    if (!MoveToParagraphEnd())
        return FALSE;
    // If nothing follows, the call fails with the position already moved to the paragraph's end.
    KVLine* next = GetNextLineInFlow(m_line);
    return next ? Set(next, 0) : FALSE;
}

BOOL KVTextPos::SetToFirstLineOf(KVFrame* holder)
{
    // A null holder stands for the one that this position's line is in.
    if (!holder)
        holder = HolderOf(m_line);
    KVLine* first = holder ? holder->GetFirstLine() : nullptr;
    return first ? Set(first, 0) : FALSE;
}

BOOL KVTextPos::SetToLastLineOf(KVFrame* holder)
{
    if (!holder)
        holder = HolderOf(m_line);
    KVLine* last = holder ? holder->GetLastLine() : nullptr;
    if (!last)
        return FALSE;
    const int count = last->GetNodeCount();
    // Uses the same end rule as SetToLineEnd.
    return Set(last, GetNextLineInFlow(last) || count == 0 ? count : count - 1);
}

BOOL KVTextPos::SetToAnchorOf(KVFrame* frame)
{
    // Body and cell text have no anchor to find; for a cell, pass its table frame, as
    // AnchoredOwner does.
    if (!frame || frame->m_kind == frame_kind::kBodyText || frame->m_kind == frame_kind::kCellText)
        return FALSE;
    KVPage* page = GetHolderPage(frame);
    if (!page)
        return FALSE;
    // The anchor remembered by the frame is tried first. If it does not give a valid position, the
    // page is searched for the frame's number, and a failed search leaves this position unchanged.
    if (frame->m_pAnchorLine) {
        KVTextPos at(frame->m_pAnchorLine, frame->m_anchorIndex);
        if (at.IsValid()) {
            *this = at;
            return TRUE;
        }
    }
    CKivDoc* doc = GetLineDocument(page->GetFirstLine());
    KVTextPos found;
    if (!doc || !FindIdOnPage(doc, page, frame->m_frameNumber, &found, 0x9F0300) || !found.IsValid())
        return FALSE;
    *this = found;
    return TRUE;
}

const KVCharNode* KVTextPos::GetNode() const
{
    return IsValid() ? m_line->GetNode(m_offset) : nullptr;
}

const KVCharNode* KVTextPos::GetAdjacentNode(int side) const
{
    if (!IsValid())
        return nullptr;
    if (side == kBefore) {
        if (m_offset > 0)
            return m_line->GetNode(m_offset - 1);
        // At the start of a line, Prev puts the copy in front of the previous line's last node,
        // which is the node wanted.
        KVTextPos copy = *this;
        const int code = copy.Prev(FALSE);
        return code == step_code::kNextLine || code == step_code::kParagraph ? copy.GetNode() : nullptr;
    }
    if (side != kAfter)
        return nullptr;
    if (m_offset < m_line->GetNodeCount())
        return m_line->GetNode(m_offset);
    // At the end of a line, Next puts the copy at offset 1 of a continued line, so the node wanted
    // is the one before it. A new paragraph is entered at offset 0, which gives null.
    KVTextPos copy = *this;
    const int code = copy.Next(FALSE);
    if (code != step_code::kNextLine && code != step_code::kParagraph)
        return nullptr;
    return copy.m_offset > 0 ? copy.m_line->GetNode(copy.m_offset - 1) : nullptr;
}

int KVTextPos::Next(BOOL crossHolders)
{
    if (!IsValid())
        return step_code::kNone;
    KVLine* oldLine = m_line;
    const int n = m_line->GetNodeCount();
    int o = m_offset;
    const KVCharNode* stepped = o < n ? m_line->GetNode(o) : nullptr;
    // Inside the line, past a node that anchors nothing, the step stays in the line and in its
    // holder whether or not holders may be crossed.
    if (o + 1 < n && !stepped->IsObjectAnchor()) {
        m_offset = static_cast<WORD>(o + 1);
        return step_code::kSameLine;
    }
    // In front of the paragraph mark, the step leaves the line instead of stopping behind the
    // mark: on a paragraph-end line of 6 nodes, offset 5 leads to the next line and not to 6. As o
    // is a local copy, m_offset stays as it was if there is no next line.
    if (o + 1 == n && m_line->IsParagraphEnd())
        o = n;
    int code = step_code::kNone;
    if (o < n) {
        m_offset = static_cast<WORD>(o + 1);
        code = step_code::kSameLine;
    } else {
        KVLine* next = GetNextLineInFlow(m_line);
        if (next && next->GetNodeCount() > 0) {
            // A continued line is entered at offset 1, because its offset 0 is the same place as
            // the end of the line before and the step would not advance. A new paragraph is
            // entered at 0, since passing the mark was already the step.
            code = next->IsParagraphStart() ? step_code::kParagraph : step_code::kNextLine;
            Set(next, code == step_code::kParagraph ? 0 : 1);
        }
    }
    if (!crossHolders)
        return code;
    return CrossForward(oldLine, code, code == step_code::kSameLine ? stepped : nullptr);
}

int KVTextPos::CrossForward(KVLine* oldLine, int code, const KVCharNode* stepped)
{
    // The flow has ended. Body text continues in the document's first text holder, another holder
    // in the next text object; with none left, the walk climbs out to the holder's anchor.
    if (code == step_code::kNone) {
        KVFrame* holder = HolderOf(oldLine);
        KVFrame* next = nullptr;
        if (holder && holder->m_kind == frame_kind::kBodyText)
            next = GetFirstTextHolder(GetLineDocument(oldLine));
        else
            next = GetNextTextObject(holder, FALSE);
        if (next) {
            // A next holder without a first line ends the walk with kNone; the climb to the anchor
            // is not tried.
            KVLine* first = GetObjectFirstLine(next);
            return first && Set(first, 0) ? step_code::kHolderSamePage : step_code::kNone;
        }
        KVTextPos anchor;
        if (!anchor.SetToAnchorOf(AnchoredOwner(holder)))
            return step_code::kNone;
        *this = anchor;
        // Steps past the anchoring node, because the next crossing step would otherwise enter the
        // same frame again. The result can be ignored, as the holder has already changed.
        Next(FALSE);
        return step_code::kHolderSamePage;
    }
    if (EnterObjectForward(stepped))
        code = step_code::kHolderSamePage;
    return FinishCross(oldLine, code);
}

bool KVTextPos::EnterObjectForward(const KVCharNode* stepped)
{
    KVFrame* frame = AnchoredFrameOf(stepped, m_line);
    if (!frame)
        return false;
    KVLine* first = GetObjectFirstLine(frame);
    // A table that yields no first line is replaced by the text object after it; another kind of
    // frame without lines is not entered.
    if (!first && frame->m_kind == frame_kind::kTable)
        if (KVFrame* after = GetNextTextObject(frame, TRUE))
            first = after->GetFirstLine();
    return first && Set(first, 0);
}

int KVTextPos::Prev(BOOL crossHolders)
{
    if (!IsValid())
        return step_code::kNone;
    KVLine* oldLine = m_line;
    const KVCharNode* stepped = nullptr;
    int code = step_code::kNone;
    if (m_offset > 0) {
        --m_offset;
        // After the decrement, the node stepped over is the one at the new offset.
        stepped = m_line->GetNode(m_offset);
        code = step_code::kSameLine;
    } else {
        KVLine* prev = GetPrevLineInFlow(m_line);
        if (prev && prev->GetNodeCount() > 0) {
            // The position lands in front of the previous line's last node. At a paragraph end
            // that node is the mark; on a continued line it is an ordinary node that may anchor a
            // frame, so it is passed on as stepped over.
            code = prev->IsParagraphEnd() ? step_code::kParagraph : step_code::kNextLine;
            Set(prev, prev->GetNodeCount() - 1);
            if (code == step_code::kNextLine)
                stepped = prev->GetNode(m_offset);
        }
    }
    if (!crossHolders)
        return code;
    return CrossBackward(oldLine, code, stepped);
}

int KVTextPos::CrossBackward(KVLine* oldLine, int code, const KVCharNode* stepped)
{
    if (code == step_code::kNone) {
        KVFrame* holder = HolderOf(oldLine);
        // Nothing precedes the body text, so a backward walk ends at its start.
        if (!holder || holder->m_kind == frame_kind::kBodyText)
            return step_code::kNone;
        // Tries the end of the previous text object first, then the holder's anchor, and last the
        // end of the document.
        if (KVFrame* prev = GetPrevTextObject(holder, FALSE)) {
            KVLine* last = GetObjectLastLine(prev);
            return last && Set(last, EndOfLine(last)) ? step_code::kHolderSamePage : step_code::kNone;
        }
        KVTextPos anchor;
        // The anchor position is already in front of the anchoring node, so the extra step that
        // CrossForward takes is not needed here.
        if (anchor.SetToAnchorOf(AnchoredOwner(holder)))
            *this = anchor;
        else if (!SetToDocumentEnd(GetLineDocument(oldLine)))
            return step_code::kNone;
        return step_code::kHolderSamePage;
    }
    if (EnterObjectBackward(stepped))
        code = step_code::kHolderSamePage;
    return FinishCross(oldLine, code);
}

// Mirror of EnterObjectForward: a table without a last line gives way to the text object before
// it, and the position lands in front of a closing paragraph mark.
bool KVTextPos::EnterObjectBackward(const KVCharNode* stepped)
{
    KVFrame* frame = AnchoredFrameOf(stepped, m_line);
    if (!frame)
        return false;
    KVLine* last = GetObjectLastLine(frame);
    if (!last && frame->m_kind == frame_kind::kTable)
        if (KVFrame* before = GetPrevTextObject(frame, TRUE))
            last = before->GetLastLine();
    return last && Set(last, EndOfLine(last));
}

int KVTextPos::FinishCross(const KVLine* oldLine, int code) const
{
    KVFrame* oldHolder = HolderOf(oldLine);
    KVFrame* newHolder = HolderOf(m_line);
    // The code stays as it is unless the step ended in a different holder that is not body text;
    // the pages of the two holders then decide which code is returned.
    if (code == step_code::kNone || !newHolder || newHolder->m_kind == frame_kind::kBodyText || newHolder == oldHolder)
        return code;
    return GetHolderPage(newHolder) == GetHolderPage(oldHolder) ? step_code::kHolderSamePage
                                                                : step_code::kHolderOtherPage;
}

BOOL KVTextPos::InsertNode(const KVCharNode& node)
{
    // GetDocument gives null when the line is no longer live, so nothing is inserted at a stale
    // position.
    CKivDoc* doc = GetDocument();
    return IsValid() && doc && doc->InsertNode(m_line, m_offset, node, 1);
}

BOOL KVTextPos::DeleteNode()
{
    CKivDoc* doc = GetDocument();
    return IsValid() && doc && doc->DeleteNodes(m_line, m_offset, 1, 1, 1);
}

BOOL KVTextPos::MoveToWordStart(BOOL stopAtSeparator)
{
    if (!IsValid())
        return FALSE;
    // A position directly in front of a separator is left where it is, even at the end of a word.
    if (stopAtSeparator) {
        const KVCharNode* after = GetAdjacentNode(kAfter);
        if (after && IsSeparator(after))
            return TRUE;
    }
    // The node before is looked up again after every step, also across line breaks. Running out of
    // text ends the loop and still counts as success.
    for (const KVCharNode* before = GetAdjacentNode(kBefore); before && !IsSeparator(before);
         before = GetAdjacentNode(kBefore))
        if (!Prev(FALSE))
            break;
    return TRUE;
}

BOOL KVTextPos::MoveToWordEnd(BOOL stopAtSeparator)
{
    if (!IsValid())
        return FALSE;
    if (stopAtSeparator) {
        const KVCharNode* after = GetAdjacentNode(kAfter);
        const KVCharNode* before = GetAdjacentNode(kBefore);
        // A separator on either side keeps the position here, while MoveToWordStart looks only at
        // the node after.
        if ((after && IsSeparator(after)) || (before && IsSeparator(before)))
            return TRUE;
    }
    for (const KVCharNode* after = GetAdjacentNode(kAfter); after && !IsSeparator(after);
         after = GetAdjacentNode(kAfter))
        if (!Next(FALSE))
            break;
    return TRUE;
}

// A kind or flags of 255 and a code of 0xFFFF stand for "any". Without negate, all the given parts
// must match; with negate, the node must differ in the parts given, apart from one case for
// fields. A null node does not match either way.
bool KVTextPos::NodeMatches(const KVCharNode* node, BYTE kind, BYTE flags, WORD code, BOOL negate,
                            bool forward) const
{
    if (!node)
        return false;
    if (!negate) {
        const bool kindExact = node->kind == kind;
        if (!kindExact && kind != 255)
            return false;
        // With the exact kind, one shared flag bit is enough: wanted flags 1 accept a node with
        // flags 3. With kind 255 the flags must be equal.
        if (node->flags != flags && flags != 255 && !(kindExact && (node->flags & flags)))
            return false;
        if (code != 0xFFFF && node->value != code)
            return false;
        // A search by code alone must hit a text character, because other nodes use the value
        // differently; an anchor's value is a frame number.
        if (kind == 255 && flags == 255 && code != 0xFFFF && !IsTextChar(node))
            return false;
        return true;
    }
    if (kind != 255 && node->kind == kind) {
        // Searching forward, a field of the excluded kind is still let through to the later tests
        // when it has none of the given flag bits.
        if (!(forward && node->kind == node_kind::kField && !(node->flags & flags)))
            return false;
    }
    if (flags != 255 && node->flags == flags)
        return false;
    return code == 0xFFFF || node->value != code;
}

BOOL KVTextPos::FindNodeForward(BYTE kind, BYTE flags, WORD code, BOOL negate)
{
    if (!IsValid())
        return FALSE;
    // The walk uses a copy, so a failed search leaves this position where it was.
    KVTextPos copy = *this;
    FlowWalkGuard guard;
    for (;;) {
        // The node after the position is tested before the first step, so a match can succeed
        // without moving; the position ends in front of the node found.
        if (NodeMatches(copy.GetAdjacentNode(kAfter), kind, flags, code, negate, true)) {
            *this = copy;
            return TRUE;
        }
        // Steps cross holders, so the search also covers anchored frames, and it ends when the
        // guard refuses a step.
        if (!guard.Step(copy, copy.Next(TRUE)))
            return FALSE;
    }
}

BOOL KVTextPos::FindNodeBackward(BYTE kind, BYTE flags, WORD code, BOOL negate)
{
    if (!IsValid())
        return FALSE;
    KVTextPos copy = *this;
    FlowWalkGuard guard;
    for (;;) {
        // Mirror of the forward search: the position ends behind the node found, and the special
        // case for fields in NodeMatches is off.
        if (NodeMatches(copy.GetAdjacentNode(kBefore), kind, flags, code, negate, false)) {
            *this = copy;
            return TRUE;
        }
        if (!guard.Step(copy, copy.Prev(TRUE)))
            return FALSE;
    }
}

BOOL KVTextPos::FindFieldStart(BOOL stepOver)
{
    // The position has to stand directly behind a field marker, or the search does not begin.
    const KVCharNode* before = GetAdjacentNode(kBefore);
    if (!IsFieldMarkerNode(before))
        return FALSE;
    // Behind an end marker, the search goes on only if another marker follows; otherwise the
    // position is already outside the field.
    if ((before->flags & 2) && !IsFieldMarkerNode(GetAdjacentNode(kAfter)))
        return FALSE;
    KVTextPos copy = *this;
    BYTE depth = 0;
    for (int steps = 0;; ++steps) {
        before = copy.GetAdjacentNode(kBefore);
        if (IsFieldMarkerNode(before)) {
            // Bit 0 marks a field's start. End markers met on the way raise depth, and each start
            // marker then lowers it, so inner fields are skipped. The marker at step 0 is not
            // counted, as it may be the end of the very field whose start is wanted.
            if (before->flags & 1) {
                if (depth == 0) {
                    // With stepOver the position ends in front of the start marker, without it
                    // directly behind.
                    if (stepOver)
                        copy.Prev(FALSE);
                    *this = copy;
                    return TRUE;
                }
                --depth;
            } else if (steps > 0) {
                ++depth;
            }
        }
        // Steps stay within the holder's text; reaching its start without a match leaves the
        // position unchanged.
        if (!copy.Prev(FALSE))
            return FALSE;
    }
}

BOOL KVTextPos::FindFieldEnd(BOOL stepOver)
{
    const KVCharNode* after = GetAdjacentNode(kAfter);
    if (!IsFieldMarkerNode(after))
        return FALSE;
    KVTextPos copy = *this;
    BYTE depth = 0;
    for (int steps = 0;; ++steps) {
        after = copy.GetAdjacentNode(kAfter);
        if (IsFieldMarkerNode(after)) {
            // Bit 1 marks a field's end, and start markers after step 0 raise depth. For S1 S2 E2
            // E1 searched from in front of S1, S2 raises depth to 1, E2 lowers it to 0 and E1 is
            // the answer.
            if (after->flags & 2) {
                if (depth == 0) {
                    if (stepOver)
                        copy.Next(FALSE);
                    *this = copy;
                    return TRUE;
                }
                --depth;
            } else if (steps > 0) {
                ++depth;
            }
        }
        if (!copy.Next(FALSE))
            return FALSE;
    }
}

// Moves the position on success: it ends just inside the marker found, which is why
// GetAdjacentNode on the same side returns that marker. A side with no marker next to it gives 0.
DWORD KVTextPos::GetEnclosingFieldValue(int side)
{
    if (side == kBefore) {
        if (!IsFieldMarkerNode(GetAdjacentNode(kBefore)) || !FindFieldStart(FALSE))
            return 0;
        const KVCharNode* begin = GetAdjacentNode(kBefore);
        return begin ? begin->value : 0;
    }
    if (side == kAfter) {
        if (!IsFieldMarkerNode(GetAdjacentNode(kAfter)) || !FindFieldEnd(FALSE))
            return 0;
        const KVCharNode* end = GetAdjacentNode(kAfter);
        return end ? end->value : 0;
    }
    return 0;
}

// With move set, the position ends in front of the node returned. Looks back over one line break
// at most; a missing or empty previous line gives null and leaves the position alone.
const KVCharNode* KVTextPos::GetNodeBefore(KVTextPos& position, BOOL move)
{
    if (!position.IsValid())
        return nullptr;
    if (position.m_offset > 0) {
        const int index = position.m_offset - 1;
        if (move)
            position.m_offset = static_cast<WORD>(index);
        return position.m_line->GetNode(index);
    }
    KVLine* prev = GetPrevLineInFlow(position.m_line);
    if (!prev || prev->GetNodeCount() == 0)
        return nullptr;
    const int index = prev->GetNodeCount() - 1;
    if (move)
        position.Set(prev, index);
    return prev->GetNode(index);
}

void KVTextPos::SkipFieldMarkers(KVTextPos& position)
{
    KVTextPos at = position;
    const KVCharNode* before = GetNodeBefore(at, TRUE);
    if (!IsFieldMarkerNode(before))
        return;
    // If the marker before is a start marker, the position goes in front of it, outside the field.
    if (before->flags & 1) {
        position = at;
        return;
    }
    // Past the run of markers, across lines.
    for (;;) {
        // Here the copy stands in front of the marker just looked at, so the run is counted from
        // that marker on.
        while (at.m_offset < at.m_line->GetNodeCount() && IsFieldMarkerNode(at.m_line->GetNode(at.m_offset)))
            ++at.m_offset;
        if (at.m_offset < at.m_line->GetNodeCount())
            break;
        // A run that reaches the end of its line continues only if the next line opens with a
        // marker; otherwise the position stays at the line's end.
        KVLine* next = GetNextLineInFlow(at.m_line);
        if (!next || next->GetNodeCount() == 0 || !IsFieldMarkerNode(next->GetNode(0)))
            break;
        at.Set(next, 0);
    }
    position = at;
}

bool KVTextPos::MoveToPrevWordStart(KVTextPos& position)
{
    if (!position.IsValid())
        return false;
    KVLine* line = position.m_line;
    int a = position.m_offset;
    if (a == 0) {
        KVLine* prev = GetPrevLineInFlow(line);
        if (!prev)
            return false;
        line = prev;
        a = EndOfLine(line);
        // A blank paragraph on the line before is a stop of its own.
        if (a == 0) {
            position.Set(line, 0);
            return position.IsValid() != 0;
        }
    }
    bool sawWord = false;
    // Skips separators back to a word, then goes on to the separator before it: in "ab cd " from
    // offset 6 the result is 3. The scan stays in this line, so a word continued from the line
    // above stops at offset 0.
    while (a > 0) {
        const KVCharNode* node = line->GetNode(a - 1);
        if (IsFieldMarkerNode(node)) {
            // A word directly behind a field keeps its own start. In the other cases the field is
            // taken as a whole, and the position goes to where FindFieldStartBefore puts its
            // start.
            if (!(sawWord && (node->flags & 2)))
                a = FindFieldStartBefore(line, a - 1);
            break;
        }
        if (IsTextChar(node)) {
            if (!IsSeparator(node))
                sawWord = true;
            else if (sawWord)
                break;
        } else if (node->IsObjectAnchor() || sawWord) {
            // An object anchor stops the scan even before a word was seen, other non-text nodes
            // only after one.
            break;
        }
        --a;
    }
    position.Set(line, a);
    return position.IsValid() != 0;
}

bool KVTextPos::MoveToNextWordStart(KVTextPos& position)
{
    if (!position.IsValid())
        return false;
    KVLine* line = position.m_line;
    int i = position.m_offset;
    // At the paragraph mark or behind it, the start of the next line is the answer, whatever that
    // line holds.
    if (line->IsParagraphEnd() && i + 1 >= line->GetNodeCount()) {
        KVLine* next = GetNextLineInFlow(line);
        return next && position.Set(next, 0);
    }
    if (i >= line->GetNodeCount()) {
        KVLine* next = GetNextLineInFlow(line);
        if (!next)
            return false;
        line = next;
        // Having run off the previous line, the scan goes on from the start of this one, but a
        // blank paragraph is a stop of its own.
        if (line->IsParagraphEnd() && line->GetNodeCount() <= 1)
            return position.Set(line, 0) != 0;
        i = 0;
    }
    // The answer is the first word character after a word and its separators: "ab  cd" from offset
    // 0 gives 4. Separators met before a word leave the state at kStart.
    enum { kStart, kInWord, kAfterWord } state = kStart;
    const int count = line->GetNodeCount();
    int answer = -1;
    for (; i < count && answer < 0; ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (IsFieldMarkerNode(node)) {
            // A field that starts after a word and its separators is the next stop itself; for
            // another marker the stop is the index from FindFieldEndIndex.
            answer = state == kAfterWord && (node->flags & 1) ? i : FindFieldEndIndex(line, i);
        } else if (IsTextChar(node)) {
            if (!IsSeparator(node)) {
                if (state == kAfterWord)
                    answer = i;
                else
                    state = kInWord;
            } else if (state == kInWord) {
                state = kAfterWord;
            }
        } else if (node->IsObjectAnchor() || state != kStart) {
            answer = i;
        }
    }
    // No stop was found on this line: the position goes to its end if another line follows, else
    // in front of its last node.
    if (answer < 0)
        answer = GetNextLineInFlow(line) || count == 0 ? count : count - 1;
    return position.Set(line, answer) != 0;
}
