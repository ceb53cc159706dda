/*
 * Undoing a paste amounts to deleting a block again, so the undo runs the block delete's redo
 * handler and the redo runs its undo handler, each with extra steps around it. Begin notes the
 * table sizes, frame counter and paragraph attribute before the paste. Undo takes the text out
 * first, then returns those values and stores the pasted ones in the record. Redo reads what undo
 * stored, so it relies on an undo having run, and it refills the tables before the text comes
 * back.
 */
#include "undo/KVUndoPasteBlock.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "undo/AttrTableTail.h"

namespace {
// Besides a start mark, a paragraph end on the line before or a change of owner stops the walk, so
// it cannot run into another paragraph or frame. Null gives null.
KVLine* ParagraphFirst(KVLine* line)
{
    while (line && !line->IsParagraphStart()) {
        KVLine* before = GetPrevLineInFlow(line);
        if (!before || before->IsParagraphEnd() || before->m_pOwner != line->m_pOwner)
            break;
        line = before;
    }
    return line;
}

KVLine* ParagraphLast(KVLine* line)
{
    while (line && !line->IsParagraphEnd()) {
        KVLine* after = GetNextLineInFlow(line);
        if (!after || after->IsParagraphStart() || after->m_pOwner != line->m_pOwner)
            break;
        line = after;
    }
    return line;
}

// Covers both ends. If `to` does not follow `from`, the loop runs to the end of the flow, so
// callers pass lines in flow order.
void SetParagraph(KVLine* from, KVLine* to, WORD att, WORD style)
{
    for (KVLine* l = from; l; l = GetNextLineInFlow(l)) {
        if (l->m_paraAtt != att || l->m_styleNumber != style) {
            l->m_paraAtt = att;
            l->m_styleNumber = style;
            l->MarkForLayout();
        }
        if (l == to)
            break;
    }
}

bool ResolveStart(CKivDoc* doc, const KVUndoTextBlock& record, KVTextPos& at)
{
    return record.m_start.Resolve(doc, &at, 1) && at.m_line;
}
}  // namespace

void KVUndoPasteBlock::Begin(CKivDoc* document, KVLine* line, int /*offset*/)
{
    if (!document)
        return;
    // A missing table is noted as -1, which makes the undo skip cutting it; 0 means an existing
    // but empty table.
    m_textAttsBefore = document->m_textAtts ? document->m_textAtts->GetSize() : -1;
    m_paraAttsBefore = document->m_paraAtts ? document->m_paraAtts->GetSize() : -1;
    m_frameCounterBefore = document->m_frameCounter;
    if (line) {
        m_hasParagraph = 1;
        m_paraAttBefore = line->m_paraAtt;
        m_styleBefore = line->m_styleNumber;
    }
}

void KVUndoPasteBlock::TakeTablesFrom(const KVUndoPasteBlock& begun)
{
    m_textAttsBefore = begun.m_textAttsBefore;
    m_paraAttsBefore = begun.m_paraAttsBefore;
    m_frameCounterBefore = begun.m_frameCounterBefore;
}

int UndoPasteBlock(KVUndoManager* manager, KVKivOp* context, CObject* object, int flag)
{
    if (!RedoDeleteBlock(manager, context, object, flag))
        return 0;
    auto* record = dynamic_cast<KVUndoPasteBlock*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    // A plain block record ends here with success, as its text is already out.
    if (!record || !doc)
        return 1;
    // The paragraph the text went into takes back its own attribute.
    KVTextPos at;
    if (record->m_hasParagraph && ResolveStart(doc, *record, at)) {
        KVLine* first = ParagraphFirst(at.m_line);
        KVLine* last = ParagraphLast(at.m_line);
        // Read before SetParagraph overwrites them; the redo needs both.
        record->m_paraAttAfter = first->m_paraAtt;
        record->m_styleAfter = first->m_styleNumber;
        SetParagraph(first, last, record->m_paraAttBefore, record->m_styleBefore);
        doc->RelayoutAfterEdit(first, last, edit_kind::kAttributes, 7, context);
    }
    // Cut after the paragraph has its old attribute back, so its lines no longer refer to an entry
    // being removed.
    if (record->m_paraAttsBefore >= 0)
        TakeTableTail(doc, record->m_paraAttsBefore, record->m_takenParaAtts);
    if (record->m_textAttsBefore >= 0)
        TakeTableTail(doc, record->m_textAttsBefore, record->m_takenTextAtts);
    record->m_frameCounterAfter = doc->m_frameCounter;
    if (manager && record->m_frameCounterBefore)
        RestoreFrameCounter(doc, record->m_frameCounterBefore, *manager);
    return 1;
}

int RedoPasteBlock(KVUndoManager* manager, KVKivOp* context, CObject* object, int flag)
{
    auto* record = dynamic_cast<KVUndoPasteBlock*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (record && doc) {
        RestoreTableTail(doc, record->m_paraAttsBefore, record->m_takenParaAtts);
        RestoreTableTail(doc, record->m_textAttsBefore, record->m_takenTextAtts);
        // Raises the counter without lowering it: with 40 stored, 35 becomes 40 and 42 stays.
        doc->m_frameCounter = std::max(doc->m_frameCounter, record->m_frameCounterAfter);
    }
    if (!UndoDeleteBlock(manager, context, object, flag))
        return 0;
    // The lines of the paragraph before the text take the pasted paragraph's attribute again.
    KVTextPos at;
    if (record && doc && record->m_hasParagraph && ResolveStart(doc, *record, at)) {
        KVLine* first = ParagraphFirst(at.m_line);
        // At offset 0 of the paragraph's first line nothing precedes the pasted text, so there is
        // nothing to set.
        if (first != at.m_line || at.m_offset > 0) {
            SetParagraph(first, at.m_line, record->m_paraAttAfter, record->m_styleAfter);
            doc->RelayoutAfterEdit(first, at.m_line, edit_kind::kAttributes, 7, context);
        }
    }
    return 1;
}
