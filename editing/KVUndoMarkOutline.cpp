/*
 * Saves the bullet or number mark and the paragraph settings of a run of paragraphs and swaps them
 * with the live ones. CreateMarkOutlineUndo captures the paragraphs in flow order,
 * PushMarkOutlineUndo hands the record to the undo manager, and undo and redo are the same
 * Exchange. Since only the start position is kept, saved entries are matched to paragraphs by
 * their order, so the text must be divided into paragraphs as it was when the record was made.
 */
#include "editing/KVUndoMarkOutline.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/ParagraphMarks.h"
#include "docmodel/TextFlow.h"

namespace {
KVFrame* HolderOfLine(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

KVSavedParagraphMark Capture(KVLine* first)
{
    KVSavedParagraphMark saved;
    const int start = GetLineTextStart(first);
    const int count = CountMarkText(first);
    for (int i = 0; i < count; ++i)
        saved.mark.push_back(*first->GetNode(start + i));
    saved.paraAtt = first->m_paraAtt;
    saved.bulletIndex = first->m_bulletIndex;
    saved.numbering = first->m_numbering;
    // The level is the high four bits of the flag byte: 0x30 gives 3.
    saved.level = static_cast<BYTE>(first->m_flags[2] >> 4);
    saved.restart = first->m_flags[3] & outline_line::kRestart;
    return saved;
}

KVLine* NextParagraph(KVLine* first)
{
    KVLine* last = GetParagraphLastLine(first);
    return last ? GetNextLineInFlow(last) : nullptr;
}

// Puts the saved state back and keeps the live one in its place, so that the opposite handler
// can do the same. The record holds every paragraph its command rewrote, the ones renumbered
// after it too, so nothing is numbered anew here: a renumbering would write paragraphs the
// command left alone, and with an attribute from the numbering's levels, not their own.
int Exchange(KVKivOp* context, CObject* object)
{
    auto* record = dynamic_cast<KVUndoMarkOutline*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!record || !doc || record->m_paragraphs.empty())
        return 0;
    KVTextPos pos;
    if (!record->m_start.Resolve(doc, &pos, 1) || !pos.m_line)
        return 0;
    KVLine* first = GetParagraphFirstLine(pos.m_line);
    KVLine* paragraph = first;
    KVLine* last = first;
    for (KVSavedParagraphMark& saved : record->m_paragraphs) {
        if (!paragraph)
            return 0;
        // Taken before the mark is removed, as this copy becomes the record's state for the
        // opposite step.
        KVSavedParagraphMark live = Capture(paragraph);
        context->RemoveMarkText(paragraph, 2);
        const int start = GetLineTextStart(paragraph);
        for (size_t i = 0; i < saved.mark.size(); ++i)
            doc->InsertNode(paragraph, start + static_cast<int>(i), saved.mark[i], 2);
        SetParagraphLines(paragraph, saved.paraAtt, saved.level, saved.bulletIndex);
        SetParagraphNumbering(paragraph, saved.numbering);
        // Only the restart bit is exchanged; the other bits of this byte stay as they are.
        paragraph->m_flags[3] = static_cast<BYTE>((paragraph->m_flags[3] & ~outline_line::kRestart) | saved.restart);
        KVCaret* caret = doc->GetCaret();
        // A caret at or behind the text start moves on by the nodes just inserted: offset 2 with a
        // mark of three nodes becomes 5.
        if (caret && caret->m_line == paragraph && caret->m_offset >= start)
            caret->m_offset = static_cast<WORD>(caret->m_offset + saved.mark.size());
        saved = std::move(live);
        last = paragraph;
        paragraph = NextParagraph(paragraph);
    }
    doc->RelayoutAfterEdit(first, GetParagraphLastLine(last), edit_kind::kEither, 2, context);
    doc->SetModifiedFlag(TRUE);
    return 1;
}
}  // namespace

KVUndoMarkOutline* CreateMarkOutlineUndo(KVKivOp*, CKivDoc* document, KVLine* fromLine, int, KVLine* toLine, int)
{
    if (!document || !fromLine || !toLine)
        return nullptr;
    // The walk below goes forward only, so the two lines must be in flow order.
    OrderLines(fromLine, toLine);
    KVLine* first = GetParagraphFirstLine(fromLine);
    auto* record = new KVUndoMarkOutline;
    if (!record->m_start.Set(document, HolderOfLine(first), first, 0)) {
        delete record;
        return nullptr;
    }
    for (KVLine* p = first; p; p = NextParagraph(p)) {
        record->m_paragraphs.push_back(Capture(p));
        // A paragraph may span several lines, so each one up to its end is compared; the paragraph
        // holding toLine is the last one saved.
        bool holdsEnd = false;
        for (KVLine* l = p; l; l = GetNextLineInFlow(l)) {
            holdsEnd = holdsEnd || l == toLine;
            if (l->IsParagraphEnd())
                break;
        }
        if (holdsEnd)
            break;
    }
    return record;
}

void PushMarkOutlineUndo(KVKivOp* context, KVLine* fromLine, int fromOffset, KVLine* toLine, int toOffset)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
    if (!undo)
        return;
    KVUndoMarkOutline* record = CreateMarkOutlineUndo(context, doc, fromLine, fromOffset, toLine, toOffset);
    // A refused record still belongs to this function. The history goes with it, because older
    // records would otherwise be replayed over a change that no record can take back.
    if (!record || !undo->Push(kUndoMarkOutlineCode, record)) {
        delete record;
        undo->Clear();
    }
}

int UndoMarkOutline(KVUndoManager*, KVKivOp* context, CObject* record, int) { return Exchange(context, record); }
int RedoMarkOutline(KVUndoManager*, KVKivOp* context, CObject* record, int) { return Exchange(context, record); }
