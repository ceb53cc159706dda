#include "undo/KVUndoTreatAsChar.h"

#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"
#include "tables/KVFrameMove.h"
#include "undo/AttrTableTail.h"
#include "undo/FrameRecordSupport.h"

using namespace frame_records;

namespace {
// The frame's own anchor node, where the frame says it stands; null when it is not there.
KVCharNode* AnchorNodeOf(const KVFrame& frame)
{
    KVLine* line = frame.m_pAnchorLine;
    const int index = frame.m_anchorIndex;
    if (!line || !line->m_pNodes || index >= line->GetNodeCount())
        return nullptr;
    KVCharNode& node = line->m_pNodes->ElementAt(index);
    return node.kind == node_kind::kAnchor && node.value == frame.m_frameNumber ? &node : nullptr;
}

KVTreatAsCharLook LookOf(CKivDoc* doc, const KVFrame& frame)
{
    KVTreatAsCharLook look;
    look.lockBit = static_cast<BYTE>(frame.m_flags[0] & 1);
    look.anchorKind = frame.m_anchorKind;
    look.anchorOffset = frame.m_anchorOffset;
    look.textMargins = frame.m_textMargins;
    look.previous = PreviousNumberOf(&frame);
    if (const KVCharNode* node = AnchorNodeOf(frame))
        look.nodeAttribute = node->attIndex;
    look.page = PageNumberOf(doc, &frame);
    return look;
}

// Everything of the look but the page and the anchor offset, which follow the placement.
void ApplyLook(CKivDoc* doc, KVFrame& frame, const KVTreatAsCharLook& look)
{
    frame.m_flags[0] = static_cast<BYTE>((frame.m_flags[0] & ~1) | (look.lockBit & 1));
    frame.m_anchorKind = look.anchorKind;
    frame.m_textMargins = look.textMargins;
    RestoreListPlace(doc->GetAnchoredFrameList(), &frame, look.previous);
    if (KVCharNode* node = AnchorNodeOf(frame))
        node->attIndex = look.nodeAttribute;
}

void SetPlacement(KVFrame& frame, int bits)
{
    frame.m_flags[1] = static_cast<BYTE>((frame.m_flags[1] & ~3) | (bits & 3));
}

// The anchor node moves to the recorded position when it stands elsewhere; the record then
// keeps the place it left. The position is resolved again once the node is out, since the node
// counted in the paragraph it left.
bool MoveAnchorToRecordedPosition(CKivDoc* doc, KVFrame& frame, KVUndoTreatAsChar& record, KVTextPos& at)
{
    if (frame.m_pAnchorLine == at.m_line && frame.m_anchorIndex == at.m_offset)
        return true;
    KVLine* oldLine = frame.m_pAnchorLine;
    const int oldIndex = frame.m_anchorIndex;
    KVTextPosInfo left;
    if (!left.Set(doc, LineHolder(oldLine), oldLine, oldIndex))
        return false;
    const WORD attribute = AnchorNodeOf(frame)->attIndex;
    frame.DetachFromText();
    if (!ResolveRecordedPosition(doc, record.m_position, &at, 1)) {
        frame.ReattachAt(oldLine, oldIndex);
        if (KVCharNode* node = AnchorNodeOf(frame))
            node->attIndex = attribute;
        return false;
    }
    frame.ReattachAt(at.m_line, at.m_offset);
    oldLine->MarkForLayout();
    record.m_position = left;
    return true;
}

void PlaceCaret(KVKivOp* context, KVLine* line, int offset, BYTE mode)
{
    KVCaret* caret = context->m_caret ? context->m_caret : context->m_document->GetCaret();
    if (!caret)
        return;
    if (mode == caret_mode::kNone) {
        caret->m_mode = caret_mode::kNone;
        caret->m_columnBlock = 0;
        return;
    }
    caret->SetPos(line, offset, mode, TRUE, TRUE);
    caret->Update();
}
}  // namespace

KVUndoTreatAsChar* CreateTreatAsCharUndo(KVUndoManager* /*manager*/, CKivDoc* document, KVLine* line, int index,
                                         int state)
{
    if (!document || !line || index < 0 || index >= line->GetNodeCount())
        return nullptr;
    const KVCharNode* node = line->GetNode(index);
    KVFrameList* anchored = document->GetAnchoredFrameList();
    KVFrame* frame = node && node->kind == node_kind::kAnchor && anchored ? anchored->FindByNumber(node->value) : nullptr;
    if (!frame || frame->m_pOwner != anchored || frame->m_pAnchorLine != line || frame->m_anchorIndex != index)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoTreatAsChar;
    if (!record)
        return nullptr;
    if (!record->m_position.Set(document, LineHolder(line), line, index)) {
        delete record;
        return nullptr;
    }
    record->m_value = state ? 1 : 0;
    record->m_number = frame->m_frameNumber;
    record->m_rect = frame->m_rect;
    record->m_look = LookOf(document, *frame);
    record->m_textAttCount = document->m_textAtts ? document->m_textAtts->GetSize() : 0;
    return record;
}

int RecordTreatAsChar(KVUndoManager* manager, CKivDoc* document, KVLine* line, int index, int state)
{
    if (!manager)
        return 0;
    KVUndoTreatAsChar* record = CreateTreatAsCharUndo(manager, document, line, index, state);
    if (!record)
        return 0;
    if (!manager->Push(kUndoTreatAsCharCode, record)) {
        delete record;
        return 0;
    }
    return 1;
}

int ToggleTreatAsChar(KVUndoManager* manager, KVKivOp* context, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoTreatAsChar*>(object);
    if (!HasContext(context) || !record)
        return 0;
    CKivDoc* doc = context->m_document;
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    KVFrame* frame = anchored ? anchored->FindByNumber(record->m_number) : nullptr;
    KVTextPos at;
    if (!frame || frame->m_pOwner != anchored || !AnchorNodeOf(*frame) ||
        (frame->IsPlacedInText() ? 1 : 0) != record->m_value || !ResolveRecordedPosition(doc, record->m_position, &at))
        return 0;
    SetSelectTool(context);
    InvalidateSelectionSet(context);
    context->m_selection->RemoveAll(FALSE);
    doc->InvalidateFrame(frame);

    const KVTreatAsCharLook now = LookOf(doc, *frame);
    KVLine* oldLine = frame->m_pAnchorLine;
    if (!MoveAnchorToRecordedPosition(doc, *frame, *record, at))
        return 0;
    ApplyLook(doc, *frame, record->m_look);
    const KVTreatAsCharLook other = record->m_look;
    record->m_look = now;

    const bool release = record->m_value == 1;
    KVLine* line = frame->m_pAnchorLine;
    if (release) {
        SetPlacement(*frame, 0);
        KVPage* page = other.page ? GetDocPage(other.page, doc) : nullptr;
        if (!page)
            page = frame->m_pPage;
        MoveFrameOnPage(doc, page, frame, record->m_rect.left - frame->m_rect.left,
                        record->m_rect.top - frame->m_rect.top, FALSE);
        frame->m_anchorOffset = other.anchorOffset;
        // The ruby-free attribute a drop added for the node goes while the frame floats.
        TakeTableTail(doc, record->m_textAttCount, record->m_takenAtts);
        PlaceCaret(context, nullptr, 0, caret_mode::kNone);
    } else {
        RestoreTableTail(doc, record->m_textAttCount, record->m_takenAtts);
        SetPlacement(*frame, 1);
        frame->m_anchorOffset = other.anchorOffset;
        KVFrame* holder = LineHolder(line);
        if (holder && holder->m_pPage && frame->m_pPage != holder->m_pPage)
            frame->SetPage(holder->m_pPage, 5);
    }
    if (frame->GetWrapMode() != 0 && frame->m_pPage)
        frame->m_pPage->RebuildRunAround();
    // The line the node left, then the one it stands in.
    if (oldLine && oldLine != line)
        doc->RelayoutAfterEdit(oldLine, oldLine, edit_kind::kRemoved, 2, context);
    doc->RelayoutAfterEdit(line, line, release ? edit_kind::kRemoved : edit_kind::kInserted, 2, context);
    record->m_value = release ? 0 : 1;
    Select(context->m_selection, frame);
    if (!release)
        PlaceCaret(context, frame->m_pAnchorLine, frame->m_anchorIndex, caret_mode::kObjects);
    if (frame->HoldsLines())
        doc->ReflowFrame(frame);
    doc->InvalidateFrame(frame);
    doc->SetModifiedFlag(TRUE);
    // Tables side by side in one line are not a selection of one object.
    if (!release && frame->m_kind == frame_kind::kTable && context->DeselectTableBreaks() && manager)
        manager->Clear();
    return 1;
}
