/*
 * Keeps the character codes of a stretch of text and exchanges them with the codes in the text on
 * each undo call, so a second call reverses the first. Codes are matched to characters by order
 * alone, which is why recording and exchanging share one walk. The record has to be made before
 * the conversion, while the text still holds the old codes.
 */
#include "undo/CaseChangeUndoRecord.h"

#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/FlowWalkGuard.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/LineHolder.h"

namespace {
// Visits every text character from start to end, as the conversion walked them.
template <typename Visit>
void ForEachTextChar(KVTextPos at, const KVTextPos& end, Visit visit)
{
    FlowWalkGuard guard;
    // The character at `end` is not visited. Only equality ends the loop normally, so the guard
    // has to stop a walk that never meets `end`.
    while (!at.IsEqual(end)) {
        auto* node = const_cast<KVCharNode*>(at.m_line->GetNode(at.m_offset));
        if (node && node->kind == node_kind::kText)
            visit(*node);
        if (!guard.Step(at, at.Next(FALSE)))
            break;
    }
}

WCHAR CodeOf(const KVCharNode& node) { return static_cast<WCHAR>(node.value & 0xFFFFu); }
}  // namespace

KVUndoCaseChange* CreateCaseChangeUndo(CKivDoc* document, KVLine* startLine, int startOffset, KVLine* endLine,
                                       int endOffset)
{
    if (!document || !startLine || !endLine)
        return nullptr;
    auto record = std::make_unique<KVUndoCaseChange>();
    // If either position cannot be stored, the half-made record is freed here; otherwise the
    // caller gets ownership.
    if (!record->m_start.Set(document, LineHolder(startLine), startLine, startOffset) ||
        !record->m_end.Set(document, LineHolder(endLine), endLine, endOffset))
        return nullptr;
    ForEachTextChar(KVTextPos(startLine, startOffset), KVTextPos(endLine, endOffset),
                    [&](const KVCharNode& node) { record->m_codes.push_back(CodeOf(node)); });
    return record.release();
}

int UndoCaseChange(KVUndoManager* /*undo*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoCaseChange*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextPos start;
    KVTextPos end;
    if (!record || !doc || !record->m_start.Resolve(doc, &start, 0) || !record->m_end.Resolve(doc, &end, 0) ||
        !start.m_line || !end.m_line)
        return 0;
    size_t next = 0;
    ForEachTextChar(start, end, [&](KVCharNode& node) {
        // Characters beyond the kept codes stay as they are.
        if (next >= record->m_codes.size())
            return;
        const WCHAR kept = record->m_codes[next];
        record->m_codes[next++] = CodeOf(node);
        // Only the low 16 bits change: with 0x41 kept and 0x61 in the node, the node gets 0x41 and
        // the record 0x61.
        node.value = (node.value & 0xFFFF0000u) | kept;
    });
    start.m_line->MarkForLayout();
    doc->RelayoutAfterEdit(start.m_line, end.m_line, edit_kind::kEither, 7, context);
    doc->SetModifiedFlag(TRUE);
    // The new layout may have moved the text to other lines, so both positions are looked up again
    // before the caret uses them. Failure still returns 1, as the codes are already exchanged.
    if (!record->m_start.Resolve(doc, &start, 0) || !record->m_end.Resolve(doc, &end, 0))
        return 1;
    if (KVCaret* caret = context->m_caret) {
        caret->Hide();
        if (record->m_block) {
            caret->SetAnchor(start.m_line, start.m_offset);
            caret->SetPos(end.m_line, end.m_offset, caret_mode::kBlock, TRUE, TRUE);
            caret->RedrawBlock();
        } else {
            caret->SetPos(end.m_line, end.m_offset, caret_mode::kCaret, TRUE, TRUE);
            caret->Update();
        }
        context->ScrollToTextPos(end.m_line, end.m_offset, 0, 0);
    }
    return 1;
}
