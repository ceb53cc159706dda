/*
 * Undoes and redoes a character replacement by trading the nodes at a recorded position for those
 * the record keeps. CreateHanjaUndo fills in only the position and the count of kept nodes; m_kept
 * and m_number have to be set before Exchange can trade anything. Both handlers run the same
 * exchange, and each run leaves the record ready for the opposite one.
 */
#include "undo/HanjaUndoRecord.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/LineHolder.h"
#include "docmodel/LineNodes.h"

KVUndoHanja* CreateHanjaUndo(KVUndoManager* /*undo*/, CKivDoc* document, KVLine* line, int offset, int count)
{
    if (!document || !line)
        return nullptr;
    auto record = std::make_unique<KVUndoHanja>();
    if (!record->m_position.Set(document, LineHolder(line), line, offset))
        return nullptr;
    record->m_value = count;
    return record.release();
}

namespace {
int Exchange(KVKivOp* context, CObject* object)
{
    auto* record = dynamic_cast<KVUndoHanja*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!record || !doc)
        return 0;
    KVTextPos at;
    if (!record->m_position.Resolve(doc, &at, 0) || !at.m_line)
        return 0;
    KVLine* line = at.m_line;
    // A recorded offset beyond the line's present end acts at the end, and the count taken out
    // below is limited to the nodes that remain.
    const int offset = std::clamp<int>(at.m_offset, 0, line->GetNodeCount());
    auto taken = std::make_unique<KVCharNodeArray>();
    if (record->m_number > 0 &&
        !ExtractLineNodes(line, offset, std::min(record->m_number, line->GetNodeCount() - offset), taken.get(), TRUE))
        return 0;
    int inserted = 0;
    // Kept nodes go in only when their number agrees with the recorded count; otherwise nothing is
    // inserted.
    if (record->m_value > 0 && record->m_kept && record->m_kept->Count() == record->m_value) {
        line->EnsureNodes().InsertAt(offset, record->m_kept.get());
        inserted = record->m_kept->Count();
    }
    record->m_kept = std::move(taken);
    // The counts follow the nodes. With 2 kept and 3 in the text, 3 come out and 2 go in, leaving
    // m_value 3 and m_number 2 for the next run.
    std::swap(record->m_value, record->m_number);
    line->MarkForLayout();
    KVCaret* caret = doc->GetCaret();
    // Set before the layout, because the old caret offset may lie past the end of the changed
    // line.
    if (caret)
        caret->SetPos(line, offset + inserted, caret_mode::kCaret);
    // The caret is shown once the line is laid out again, from the lines as laid out: the
    // layout may also take the place after the text to the next line.
    KVTextPosInfo after;
    const BOOL remembered = after.Set(doc, LineHolder(line), line, offset + inserted);
    doc->RelayoutAfterEdit(line, line, edit_kind::kEither, 7, context);
    doc->SetModifiedFlag(TRUE);
    if (!caret)
        return 1;
    KVTextPos place;
    if (remembered && after.Resolve(doc, &place, 1) && place.m_line)
        caret->SetPos(place.m_line, place.m_offset, caret_mode::kCaret, TRUE, TRUE);
    caret->Update();
    if (caret->m_context && caret->m_line)
        caret->m_context->ScrollToTextPos(caret->m_line, caret->m_offset, 0, 0);
    return 1;
}
}  // namespace

int UndoHanja(KVUndoManager* /*undo*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return Exchange(context, record);
}

int RedoHanja(KVUndoManager* /*undo*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return Exchange(context, record);
}
