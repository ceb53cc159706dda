/*
 * Moves character nodes and whole lines between lines, line lists and holder frames while keeping
 * what points at them valid. Splitting, joining and removing lines shift the caret, its block
 * anchor and the document's insertion position through one helper; cutting text into a list
 * updates the anchor line and index of the frames instead. Changed lines are only marked for
 * layout here, not laid out. Where a loop unlinks or deletes lines, the next line is fetched
 * first, because the flow can no longer be followed from a line that has left its list.
 */
#include "docmodel/LineNodes.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

void MarkNeedsLayout(KVLine* line) { line->m_flags[2] |= line_flag::kNeedsLayout; }

// A remembered place (line, offset) that follows the nodes an operation moves.
struct Place {
    KVLine* line;
    int offset;
};

// The caret, its block anchor and the document's insertion position, read and written back
// through one interface so that every operation moves all three by the same rule.
template <class Move>
void MoveRememberedPlaces(KVLine* anyLine, KVCaret* caret, Move move)
{
    // The callback returns true only if it changed the place, so a caret standing elsewhere is not
    // set again.
    if (caret && caret->m_mode != caret_mode::kNone && caret->m_line) {
        Place p{caret->m_line, caret->m_offset};
        if (move(p))
            caret->SetPos(p.line, p.offset, KVCaret::kKeepMode);
    }
    // The block anchor has a meaning only in block mode; in other modes it is left as it is.
    if (caret && caret->m_mode == caret_mode::kBlock && caret->m_anchorLine) {
        Place p{caret->m_anchorLine, caret->m_anchorOffset};
        if (move(p))
            caret->SetAnchor(p.line, p.offset);
    }
    if (CKivDoc* doc = GetLineDocument(anyLine); doc && doc->m_insertLine) {
        Place p{doc->m_insertLine, doc->m_insertOffset};
        if (move(p)) {
            doc->m_insertLine = p.line;
            doc->m_insertOffset = static_cast<WORD>(p.offset);
        }
    }
}

// Content that is still no line list after PrepareContent is deleted and replaced by an empty
// list. Pointers to the old content are invalid afterwards.
KVLineList* EnsureLineList(KVFrame* holder)
{
    holder->PrepareContent();
    if (KVLineList* lines = holder->GetLineList())
        return lines;
    delete holder->m_pContent;
    auto* lines = new KVLineList;
    lines->m_pOwnerFrame = holder;
    holder->m_pContent = lines;
    return lines;
}

// A new line after line, carrying its paragraph data.
KVLine* NewLineAfter(KVLine* line)
{
    auto* fresh = new KVLine(line->m_pOwner);
    fresh->m_paraAtt = line->m_paraAtt;
    fresh->m_styleNumber = line->m_styleNumber;
    fresh->m_noteNumber = line->m_noteNumber;
    fresh->m_numbering = line->m_numbering;
    fresh->m_bulletIndex = line->m_bulletIndex;
    // Of this flag byte only the outline level is inherited; layout state such as valid x
    // positions belongs to the old line's nodes. The new line starts without nodes and unplaced.
    fresh->m_flags[2] = static_cast<BYTE>(line->m_flags[2] & line_flag::kOutlineLevel);
    fresh->m_position = KVLine::kUnplaced;
    line->m_pOwner->InsertAfter(line, fresh);
    return fresh;
}

// The frame an anchor node stands for: through the installed lookup, else among the frames
// the document anchors in its text. `inDocument` is a line of the document the node came from.
KVFrame* FrameOfAnchorNode(const KVLine* inDocument, const CKivDoc* doc, const KVCharNode& node)
{
    if (!node.IsObjectAnchor())
        return nullptr;
    if (auto find = FrameServices().findFrameByNumber)
        return find(inDocument, node.value);
    return doc ? doc->FindFrameById(node.value) : nullptr;
}

// The frames anchored in the line's nodes from `from` on name the line and the index their node
// stands at; with `recordedOnly` only those that named the line already.
void NameAnchorsFrom(KVLine* line, int from, const KVLine* inDocument, const CKivDoc* doc, bool recordedOnly)
{
    for (int i = std::max(from, 0); i < line->GetNodeCount(); ++i) {
        KVFrame* frame = FrameOfAnchorNode(inDocument, doc, *line->GetNode(i));
        // With recordedOnly, a frame that already names another line keeps that line, so
        // renumbering a source line does not take it back.
        if (!frame || (recordedOnly && frame->m_pAnchorLine != line))
            continue;
        frame->m_pAnchorLine = line;
        frame->m_anchorIndex = static_cast<WORD>(i);
    }
}

// Compares the pages alone, and two frames without a page do not match.
bool SameHolderChain(const KVFrame* a, const KVFrame* b)
{
    return a && b && a->m_pPage && a->m_pPage == b->m_pPage;
}
}  // namespace

// Also drops the x positions, which no longer fit once nodes or paragraph data change.
// MarkNeedsLayout above leaves them valid.
void MarkLineForLayout(KVLine* line)
{
    if (!line)
        return;
    line->m_flags[2] |= line_flag::kNeedsLayout;
    line->m_flags[2] &= static_cast<BYTE>(~line_flag::kXPositionsValid);
}

// Gathers count nodes starting at offset and continuing through the following lines of the flow.
// FALSE can come after part of the work: nodes copied so far stay in target and, with remove, are
// gone from their lines. Emptied lines stay in their lists.
BOOL ExtractLineNodes(KVLine* line, int offset, int count, KVCharNodeArray* target, BOOL remove)
{
    if (count < 1 || !target)
        return FALSE;
    int remaining = count;
    // The offset applies to the first line only. From offset 8 of a 10-node line, a count of 5
    // takes 2 nodes there and 3 from the start of the next line.
    for (KVLine* l = line; l; l = GetNextLineInFlow(l), offset = 0) {
        const int n = l->GetNodeCount();
        if (l->m_pNodes && offset < n) {
            const int take = std::min(remaining, n - offset);
            if (target->CopyRange(l->m_pNodes, offset, offset + take, TRUE) != take)
                return FALSE;
            if (remove) {
                l->m_pNodes->RemoveAt(offset, take);
                MarkNeedsLayout(l);
            }
            remaining -= take;
        }
        if (remaining == 0)
            return TRUE;
    }
    return FALSE;
}

namespace {
// An empty line does not end a paragraph, so the walks below pass through it.
bool EndsParagraph(const KVLine* line)
{
    const KVCharNode* last = line->GetNodeCount() > 0 ? line->GetLastNode() : nullptr;
    return last && last->IsLineFeed();
}
}  // namespace

// Call it after the paragraph mark between two paragraphs is gone. It walks back to the first line
// of the joined paragraph and gives that line's attribute and style to the rest, up to and
// including the line with the mark.
void GiveJoinedParagraphOneLook(KVLine* line)
{
    if (!line)
        return;
    KVLine* first = line;
    for (KVLine* before = GetPrevLineInFlow(first); before && !EndsParagraph(before); before = GetPrevLineInFlow(first))
        first = before;
    for (KVLine* l = first; l && !EndsParagraph(l);) {
        KVLine* next = GetNextLineInFlow(l);
        if (!next)
            break;
        if (next->m_paraAtt != first->m_paraAtt || next->m_styleNumber != first->m_styleNumber) {
            next->m_paraAtt = first->m_paraAtt;
            next->m_styleNumber = first->m_styleNumber;
            MarkLineForLayout(next);
        }
        l = next;
    }
}

namespace {
// Equal lines are left alone, which spares them a needless layout.
void GiveLookOf(const KVLine* from, KVLine* line)
{
    if (line->m_paraAtt == from->m_paraAtt && line->m_styleNumber == from->m_styleNumber)
        return;
    line->m_paraAtt = from->m_paraAtt;
    line->m_styleNumber = from->m_styleNumber;
    MarkLineForLayout(line);
}
}  // namespace

void GiveParagraphJoinedAtLineOneLook(KVLine* line, KVLine* next, bool intoNext)
{
    if (!line || !next)
        return;
    // Here just the one line changes, as the rest of the paragraph already has the look of next.
    // In the other direction the lines from next to the paragraph's end must all follow.
    if (intoNext) {
        GiveLookOf(next, line);
        return;
    }
    for (KVLine* l = next; l; l = GetNextLineInFlow(l)) {
        GiveLookOf(line, l);
        if (l->IsParagraphEnd())
            break;
    }
}

void GiveParagraphAttribute(KVLine* first, WORD paraAtt)
{
    // The line with the paragraph mark is changed too before the walk ends.
    for (KVLine* l = first; l; l = EndsParagraph(l) ? nullptr : GetNextLineInFlow(l))
        if (l->m_paraAtt != paraAtt) {
            l->m_paraAtt = paraAtt;
            MarkLineForLayout(l);
        }
}

// Cuts the text between two positions into targetList: the parts of the first and last line go
// into new lines, the lines between are moved whole. Both end lines stay where they are, even when
// emptied.
BOOL MoveTextToLineList(KVLine* fromLine, KVLine* toLine, int fromOffset, int toOffset, KVLineList* targetList)
{
    if (!fromLine || !toLine || !targetList)
        return FALSE;
    // The anchors in the cut text take their frames' anchor lines along: the frames leave the
    // text with them (into an undo record, or to be deleted), and the lines they leave may be
    // removed from the text later, which clears the anchors only of frames the document holds.
    const CKivDoc* doc = GetLineDocument(fromLine);
    // The list may already hold lines. Its old tail marks where the newly cut ones begin, so that
    // only their anchors are named again.
    KVLine* firstCut = targetList->GetTail();
    auto cutInto = [&](KVLine* source, int from, int to) {
        MarkNeedsLayout(source);
        to = std::min(to, source->GetNodeCount());
        if (from >= to)
            return;
        auto* part = new KVLine(*source);
        targetList->AddTail(part);
        // The nodes must be copied before they are removed from the source.
        part->EnsureNodes().CopyRange(source->m_pNodes, from, to, FALSE);
        source->m_pNodes->RemoveAt(from, to - from);
        // The nodes after the cut have moved down, so the frames anchored in them need new
        // indexes.
        NameAnchorsFrom(source, from, fromLine, doc, true);
    };
    auto nameCutAnchors = [&] {
        for (KVLine* l = firstCut ? targetList->GetNext(firstCut) : targetList->GetHead(); l; l = targetList->GetNext(l))
            NameAnchorsFrom(l, 0, fromLine, doc, false);
    };
    if (fromLine == toLine) {
        MarkNeedsLayout(fromLine);
        // An empty or out-of-range span cuts nothing, yet the call still succeeds.
        if (fromOffset < toOffset && toOffset <= fromLine->GetNodeCount())
            cutInto(fromLine, fromOffset, toOffset);
        nameCutAnchors();
        return TRUE;
    }
    KVLine* line = fromLine;
    KVLine* next = GetNextLineInFlow(line);
    cutInto(line, fromOffset, line->GetNodeCount());
    for (line = next; line; line = next) {
        next = GetNextLineInFlow(line);
        if (line == toLine) {
            cutInto(line, 0, toOffset);
            nameCutAnchors();
            return TRUE;
        }
        // A line between the two ends keeps its nodes and changes lists as it is; only its
        // position is reset.
        if (line->m_pOwner)
            line->m_pOwner->Unlink(line);
        line->m_position = 0;
        MarkNeedsLayout(line);
        targetList->AddTail(line);
    }
    nameCutAnchors();
    // The flow ended before toLine was met. Everything from fromOffset on has been moved into the
    // list by then.
    return FALSE;
}

// Moves the nodes from offset on to the front of target, or of a new line placed after this one.
// At least one node must move: an offset equal to the node count returns null and changes nothing.
KVLine* SplitLineAt(KVLine* line, int offset, KVLine* target, KVCaret* caret)
{
    if (!line || offset < 0 || offset >= line->GetNodeCount() || (!target && !line->m_pOwner))
        return nullptr;
    const int moved = line->GetNodeCount() - offset;
    KVLine* receiver = target ? target : NewLineAfter(line);
    KVCharNodeArray tail;
    tail.CopyRange(line->m_pNodes, offset, offset + moved, FALSE);
    line->m_pNodes->RemoveAt(offset, moved);
    receiver->EnsureNodes().InsertAt(0, &tail);
    MarkLineForLayout(line);
    MarkLineForLayout(receiver);
    // Splitting 10 nodes at 6 moves 4. Offset 8 in the old line becomes 2 in the receiver, offset
    // 6 becomes 0, and offset 3 already in the receiver becomes 7.
    MoveRememberedPlaces(line, caret, [&](Place& p) {
        if (p.line == receiver && receiver != line) {
            p.offset += moved;
            return true;
        }
        if (p.line == line && p.offset >= offset) {
            p = {receiver, p.offset - offset};
            return true;
        }
        return false;
    });
    return receiver;
}

// Appends the first count nodes of line to the end of target. The line may be left empty; removing
// it is up to the caller.
KVLine* MoveHeadNodesToLine(KVLine* line, int count, KVLine* target, KVCaret* caret)
{
    if (!line || !target || line == target || count < 1 || line->GetNodeCount() < count)
        return nullptr;
    const int targetCount = target->GetNodeCount();
    target->EnsureNodes().CopyRange(line->m_pNodes, 0, count, TRUE);
    line->m_pNodes->RemoveAt(0, count);
    MarkLineForLayout(line);
    MarkLineForLayout(target);
    // A place right at the cut goes along with the moved nodes. With 5 nodes in target and a count
    // of 3, offset 3 becomes 8 in target, while offset 4 becomes 1 in line. Places in target hold,
    // since nodes are added behind them.
    MoveRememberedPlaces(line, caret, [&](Place& p) {
        if (p.line != line)
            return false;
        if (p.offset > count)
            p.offset -= count;
        else
            p = {target, targetCount + p.offset};
        return true;
    });
    return target;
}

// Adjusts the places only; taking the node out is the caller's work. For index 4, offset 5 becomes
// 4, and offset 4 stays and now stands before the following node.
void FollowRemovedNode(KVLine* line, int index, KVCaret* caret)
{
    if (!line)
        return;
    MoveRememberedPlaces(line, caret, [&](Place& p) {
        if (p.line != line || p.offset <= index)
            return false;
        --p.offset;
        return true;
    });
}

// Refuses a line that has nodes or no holder, and a call without a caret. Places that name the
// line are moved to a neighbour before it is destroyed.
BOOL RemoveEmptyLine(KVLine* line, KVCaret* caret, BOOL pullBack)
{
    if (!line || line->GetNodeCount() > 0 || !HolderOf(line) || !caret)
        return FALSE;
    KVLine* prev = GetPrevLineInFlow(line);
    KVLine* next = GetNextLineInFlow(line);
    // Prefers the start of the next line, else the last node of the previous one, or 0 if that is
    // empty. Call it only when a neighbour exists, because prev is used without a test.
    auto neighbour = [&](Place& p) {
        if (next)
            p = {next, 0};
        else
            p = {prev, std::max(prev->GetNodeCount() - 1, 0)};
    };
    // The anchor follows by the mode the caret had on entry: a caret cleared for want of a
    // neighbour must not leave its block anchor on the line about to be destroyed.
    const bool block = caret->m_mode == caret_mode::kBlock;
    if (caret->m_mode == caret_mode::kNone && caret->m_line == line) {
        // A caret showing nothing still names the line it stood in, and the table commands and
        // the objects' undo read it: it names a neighbour, or no line.
        Place p{};
        if (next || prev)
            neighbour(p);
        caret->m_line = p.line;
        caret->m_offset = static_cast<WORD>(p.offset);
    } else if (caret->m_mode != caret_mode::kNone && caret->m_line == line) {
        if (next || prev) {
            Place p{};
            neighbour(p);
            caret->SetPos(p.line, p.offset, KVCaret::kKeepMode);
        } else {
            ShowUnexpectedError(1601);
            caret->m_mode = caret_mode::kNone;
            caret->m_secondHighlight = 0;
            caret->m_line = nullptr;
        }
    }
    if (block && caret->m_anchorLine == line) {
        if (next || prev) {
            Place p{};
            neighbour(p);
            caret->SetAnchor(p.line, p.offset);
        } else {
            ShowUnexpectedError(1602);
            caret->SetAnchor(nullptr, 0);
        }
    }
    if (CKivDoc* doc = GetLineDocument(line); doc && doc->m_insertLine == line && (next || prev)) {
        Place p{};
        neighbour(p);
        doc->m_insertLine = p.line;
        doc->m_insertOffset = static_cast<WORD>(p.offset);
    }
    if (caret->m_groupHitLine == line)
        caret->m_groupHitLine = next ? next : prev;
    KVFrame* holder = HolderOf(line);
    // A line at the tail of its list has its next line in a later holder. Removing it leaves room,
    // so the following text is drawn up into this holder.
    if (pullBack && next && line->m_pOwner->GetTail() == line) {
        KVFrame* nextHolder = HolderOf(next);
        if (holder->m_kind == frame_kind::kBodyText || holder->m_kind == frame_kind::kCellText) {
            AppendHolderLines(holder, nextHolder);
        } else if (holder->m_kind == frame_kind::kNoteArea) {
            CKivDoc* doc = GetLineDocument(line);
            const LONG laying = doc ? doc->GetLayoutNoteNumber() : 0;
            // Note lines come back only while a note is being laid out, and only if their note
            // number is not beyond it.
            if (laying > 0 && next->m_noteNumber <= laying)
                AppendHolderLines(holder, nextHolder);
        }
    }
    // Must stay last: the steps above still read the line's list, holder and document.
    line->RemoveAndDelete();
    return TRUE;
}

// The first line may hold text and is then skipped; after it, the run ends at the first line with
// nodes.
BOOL RemoveEmptyLines(KVLine* line, KVCaret* caret, BOOL pullBack)
{
    BOOL removed = FALSE;
    for (KVLine* l = line; l;) {
        KVLine* next = GetNextLineInFlow(l);
        if (l->GetNodeCount() > 0) {
            if (l != line)
                break;
        } else if (RemoveEmptyLine(l, caret, pullBack)) {
            removed = TRUE;
        }
        l = next;
    }
    return removed;
}

KVLine* GetPrevNonEmptyLine(KVLine* line)
{
    for (KVLine* l = GetPrevLineInFlow(line); l; l = GetPrevLineInFlow(l))
        if (l->GetNodeCount() > 0)
            return l;
    return nullptr;
}

KVLine* GetNextNonEmptyLine(KVLine* line)
{
    for (KVLine* l = GetNextLineInFlow(line); l; l = GetNextLineInFlow(l))
        if (l->GetNodeCount() > 0)
            return l;
    return nullptr;
}

// Takes line and all lines after it in its own list, not just its paragraph, and puts them before
// the lines the holder already has.
BOOL MoveLinesToHolder(KVLine* line, KVFrame* holder, BOOL invalidate)
{
    if (!line || !holder || !line->m_pOwner)
        return FALSE;
    // The paragraph's old place is repainted before its lines leave it.
    if (invalidate)
        if (CKivDoc* doc = line->GetDocument(); doc && doc->m_kivOp)
            doc_layout::InvalidateLines(*doc, line, GetParagraphLastLine(line), 0, doc->m_kivOp->m_view);
    KVLineList* source = line->m_pOwner;
    KVLineList* target = EnsureLineList(holder);
    // The lines are already in the holder's list, so nothing is moved or marked.
    if (target == source)
        return TRUE;
    // Collecting the lines first and prepending them in one go keeps their order.
    KVLineList moving;
    for (KVLine* l = line; l;) {
        KVLine* next = source->GetNext(l);
        source->Unlink(l);
        l->m_position = 0;
        MarkNeedsLayout(l);
        moving.AddTail(l);
        l = next;
    }
    target->PrependList(moving);
    return TRUE;
}

// Returns 0 for no break, 1 for a column break and 2 for a page break. A page break wins wherever
// it stands, so a line ending in a column break with a page break at index 3 gives 2.
int GetLineBreakKind(const KVLine* line)
{
    const KVCharNode* last = line ? line->GetLastNode() : nullptr;
    if (!last)
        return 0;
    if (last->IsPageBreak())
        return 2;
    int kind = last->IsColumnBreak() ? 1 : 0;
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (node->IsPageBreak())
            return 2;
        if (node->IsColumnBreak())
            kind = 1;
    }
    return kind;
}

// Moves the first line of source to the end of holder. If that empties a body or cell text frame,
// the next line in the flow refills it, and so on down the chain. With one line in B and two in C,
// appending B to A also moves C's first line to B, and stops there as C still has one.
BOOL AppendHolderLines(KVFrame* holder, KVFrame* source)
{
    KVLine* line = source ? source->GetFirstLine() : nullptr;
    if (!line || !holder)
        return FALSE;
    // The bound of 16777216 passes ends the loop even if the chain of holders runs in a circle.
    for (int guard = 0; guard < (1 << 24); ++guard) {
        KVLineList* target = EnsureLineList(holder);
        KVLine* moved = line;
        moved->m_pOwner->Unlink(moved);
        target->AddTail(moved);
        MarkNeedsLayout(moved);
        if (source->m_kind != frame_kind::kBodyText && source->m_kind != frame_kind::kCellText)
            return TRUE;
        KVLine* candidate = nullptr;
        // After a page break the emptied frame is not refilled if both frames are on the same
        // page.
        if (!source->GetFirstLine() && !(GetLineBreakKind(moved) == 2 && SameHolderChain(holder, source)))
            candidate = GetNextLineInFlow(moved);
        if (!candidate)
            return TRUE;
        // The frame just emptied becomes the receiver, and the holder of the next line the source.
        holder = source;
        source = HolderOf(candidate);
        line = candidate;
        if (!source || source == holder)
            return TRUE;
    }
    return TRUE;
}
