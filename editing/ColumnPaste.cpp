#include "editing/ColumnPaste.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineHolder.h"
#include "undo/KVUndoPasteBlock.h"

namespace {
// The record of text put in between two places of one line or more (8229), or the history
// cleared when a place cannot be kept.
void PushRowRecord(CKivDoc* doc, KVLine* startLine, int start, KVLine* endLine, int end, const KVUndoPasteBlock*& begun)
{
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo)
        return;
    auto* record = new KVUndoPasteBlock;
    // The first row's record is undone last: it gives back what the paste added to the tables.
    if (begun)
        record->TakeTablesFrom(*begun);
    begun = nullptr;
    if (!record->m_start.Set(doc, LineHolder(startLine), startLine, start) ||
        !record->m_end.Set(doc, LineHolder(endLine), endLine, end) || !undo->Push(undo_code::kPasteBlock, record)) {
        delete record;
        undo->Clear();
    }
}

// A row that goes in nowhere takes the frames anchored in it along: left in the document they
// would name a line that is gone.
void DeleteAnchoredIn(CKivDoc* doc, const KVLine* row)
{
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    for (KVFrame* f = anchored ? anchored->GetHead() : nullptr; f;) {
        KVFrame* next = anchored->GetNext(f);
        if (f->m_pAnchorLine == row)
            anchored->UnlinkAndDelete(f);
        f = next;
    }
}

// Frames anchored in the row follow its nodes into the target line.
void MoveAnchors(CKivDoc* doc, const KVLine* row, KVLine* target, int shift)
{
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    for (KVFrame* f = anchored ? anchored->GetHead() : nullptr; f; f = anchored->GetNext(f))
        if (f->m_pAnchorLine == row) {
            f->m_pAnchorLine = target;
            f->m_anchorIndex = static_cast<WORD>(f->m_anchorIndex + shift);
        }
}
}  // namespace

KVLine* PasteColumnRows(KVKivOp& op, KVClipData& clip, KVLine* line, int offset, KVLine** lastOut,
                        const KVUndoPasteBlock* begun)
{
    CKivDoc* doc = op.m_document;
    KVCaret* caret = op.m_caret;
    KVLineList* rows = clip.m_bodyLines;
    if (!doc || !caret || !rows || !line || !line->m_pOwner)
        return nullptr;
    const LONG x = doc->GetCharX(line, offset);
    const bool bodyText = LineHolder(line) && LineHolder(line)->m_kind == frame_kind::kBodyText;
    KVLine* first = nullptr;
    KVLine* target = line;
    KVLine* last = line;
    while (KVLine* row = rows->GetHead()) {
        // A note text below the body text, or the end of the text: the rest go in as lines.
        if (!target || (bodyText && target->m_noteNumber != 0))
            break;
        rows->Unlink(row);
        const int count = row->GetNodeCount();
        int take = count;
        if (take > 0 && row->GetLastNode()->IsLineFeed())
            --take;
        if (target->GetNodeCount() == 0 || !target->m_pNodes) {
            // A target without characters takes nothing of its row.
            DeleteAnchoredIn(doc, row);
            delete row;
            target = GetNextLineInFlow(target);
            continue;
        }
        const int at = target == line ? std::clamp(offset, 0, target->GetNodeCount())
                                      : std::clamp(caret->GetOffsetAtX(target, x), 0, target->GetNodeCount());
        // The row's line end stays out; its paragraph end never splits the target.
        const int end = std::min(at, std::max(0, target->GetNodeCount() - (target->GetLastNode()->IsLineFeed() ? 1 : 0)));
        KVCharNodeArray taken;
        if (row->m_pNodes)
            taken.CopyRange(row->m_pNodes, 0, take, FALSE);
        target->m_pNodes->InsertAt(end, &taken);
        MoveAnchors(doc, row, target, end);
        delete row;
        target->m_position = KVLine::kUnplaced;
        target->MarkForLayout();
        PushRowRecord(doc, target, end, target, end + taken.Count(), begun);
        if (!first)
            first = target;
        last = target;
        target = GetNextLineInFlow(target);
    }
    // Rows beyond the lines of the text: whole lines before the first note text, or at the end.
    if (!rows->IsEmpty()) {
        KVLine* before = target;
        KVLine* after = last;
        for (KVLine* l = last; !before && l; l = GetNextLineInFlow(l))
            after = l;
        while (KVLine* row = rows->GetHead()) {
            rows->Unlink(row);
            if (before) {
                row->m_noteNumber = 0;
                before->m_pOwner->InsertBefore(before, row);
            } else {
                row->m_noteNumber = after->m_noteNumber;
                after->m_pOwner->InsertAfter(after, row);
                after = row;
            }
            row->m_position = KVLine::kUnplaced;
            row->MarkForLayout();
            MoveAnchors(doc, row, row, 0);
            // A whole line is text from its start to the next line's start; at the end of the
            // flow it is the text from the last paragraph mark before it to its own.
            KVLine* previous = GetPrevLineInFlow(row);
            if (before)
                PushRowRecord(doc, row, 0, before, 0, begun);
            else if (previous && previous->GetNodeCount() > 0 && previous->GetLastNode()->IsLineFeed() &&
                     row->GetNodeCount() > 0 && row->GetLastNode()->IsLineFeed())
                PushRowRecord(doc, previous, previous->GetNodeCount() - 1, row, row->GetNodeCount() - 1, begun);
            else
                PushRowRecord(doc, row, 0, row, row->GetNodeCount(), begun);
            if (!first)
                first = row;
            last = row;
        }
    }
    if (lastOut)
        *lastOut = last;
    return first;
}
