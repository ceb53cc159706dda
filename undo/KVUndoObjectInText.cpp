#include "undo/KVUndoObjectInText.h"

#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/TextFlow.h"
#include "undo/FrameRecordSupport.h"
#include "undo/ObjectsInText.h"

using namespace frame_records;

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

KVLine* LineBefore(KVLine* line)
{
    KVLine* before = line && line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr;
    return before ? before : line;
}

KVBkMkArray* DocumentBookmarks(CKivDoc* doc)
{
    return doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
}

// The object leaves the document's lists into the record, with what is anchored in its text and
// the bookmarks inside it; its anchor node is left to the caller.
void TakeObjectOut(CKivDoc* doc, KVUndoInlineObject& record, KVFrame* object)
{
    KVCharNodeArray bookmarkNodes, noteNodes, objectNodes;
    doc->CollectFrameControlNodes(object, &bookmarkNodes, &noteNodes, &objectNodes);
    record.m_innerPlaces = ListPlacesOf(doc->GetAnchoredFrameList(), objectNodes);
    doc->DetachInlineObjects(&objectNodes, &record.m_innerObjects);
    doc->RemoveEnclosedBookmarks(&bookmarkNodes, &record.m_bookmarks);
    record.m_glue.Unglue({object});
    // Nothing may point into the object while the record keeps it, which frees it with its
    // lines when it goes: a caret in its text (a table's cell) goes to its anchor, and the table
    // editor lets go of a table in it with its cell selection (ended, it places the caret in a
    // cell).
    MoveCaretOutOf(doc, object);
    TableEditorLetsGoOf(doc, object);
    record.m_previous = PreviousNumberOf(object);
    record.m_number = object->m_frameNumber;
    // It gives its picture back while it is out, and takes it again when it returns.
    object->ReleaseImageRefs();
    record.m_object = object;
}

void PlaceCaret(KVKivOp* context, KVLine* line, int offset, BYTE mode)
{
    KVCaret* caret = context->m_caret ? context->m_caret : context->m_document->GetCaret();
    if (!caret || !line)
        return;
    caret->SetPos(line, offset, mode, TRUE, TRUE);
    caret->Update();
}
}  // namespace

KVUndoInlineObject::~KVUndoInlineObject()
{
    if (m_object) {
        m_object->RetainImageRefs();
        delete m_object;
    }
}

KVUndoAddTextToShape::KVUndoAddTextToShape(KVFrame* removed, DWORD inDocument)
    : m_frame(removed), m_number(inDocument)
{
}

KVUndoAddTextToShape::~KVUndoAddTextToShape()
{
    if (m_frame) {
        m_frame->RetainImageRefs();
        delete m_frame;
    }
}

KVUndoInlineObject* CreateInlineObjectUndo(KVUndoManager* /*manager*/, CKivDoc* document, KVLine* line, int index)
{
    if (!document || !line || index < 0 || index >= line->GetNodeCount())
        return nullptr;
    const KVCharNode* node = line->GetNode(index);
    KVFrameList* anchored = document->GetAnchoredFrameList();
    KVFrame* object = node && node->IsObjectAnchor() && anchored ? anchored->FindByNumber(node->value) : nullptr;
    if (!object || object->m_pOwner != anchored)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoInlineObject;
    if (!record)
        return nullptr;
    if (!record->m_position.Set(document, HolderOf(line), line, index)) {
        delete record;
        return nullptr;
    }
    TakeObjectOut(document, *record, object);
    return record;
}

KVUndoAddTextToShape* CreateAddTextToShapeUndo(KVUndoManager* /*manager*/, KVFrame* textFrame, KVFrame* shapeFrame)
{
    if (!textFrame || !shapeFrame)
        return nullptr;
    shapeFrame->ReleaseImageRefs();
    auto* record = new (std::nothrow) KVUndoAddTextToShape(shapeFrame, textFrame->m_frameNumber);
    if (!record)
        shapeFrame->RetainImageRefs();
    return record;
}

int UndoDeleteInlineObject(KVUndoManager* /*manager*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoInlineObject*>(object);
    if (!HasContext(context) || !record || !record->m_object)
        return 0;
    CKivDoc* doc = context->m_document;
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    KVTextPos at;
    if (!anchored || !ResolveRecordedPosition(doc, record->m_position, &at))
        return 0;
    SetSelectTool(context);
    anchored->PrependList(record->m_innerObjects);
    if (KVBkMkArray* bookmarks = DocumentBookmarks(doc))
        while (record->m_bookmarks.GetSize() > 0) {
            KVBookmark* bookmark = record->m_bookmarks.GetAt(0);
            record->m_bookmarks.RemoveById(bookmark->m_id);
            bookmarks->Add(bookmark);
        }
    KVFrame* frame = record->m_object;
    record->m_object = nullptr;
    frame->RetainImageRefs();
    if (!context->InsertAnchoredObject(at.m_line, at.m_offset, frame, FALSE, KVFrame::kNoOrder)) {
        frame->ReleaseImageRefs();
        record->m_object = frame;
        return 0;
    }
    RestoreListPlace(anchored, frame, record->m_previous);
    MoveToListPlaces(anchored, record->m_innerPlaces);
    if (frame->m_pPage)
        frame->SetPage(frame->m_pPage, 7);
    record->m_glue.Restore(doc);
    context->m_selection->RemoveAll(FALSE);
    Select(context->m_selection, frame);
    doc->RelayoutAfterEdit(LineBefore(at.m_line), at.m_line, edit_kind::kInserted, 7, context);
    PlaceCaret(context, at.m_line, at.m_offset, caret_mode::kObjects);
    if (frame->m_kind == frame_kind::kTable)
        context->DeselectTableBreaks();
    InvalidateSelectionSet(context);
    return 1;
}

int RedoDeleteInlineObject(KVUndoManager* /*manager*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoInlineObject*>(object);
    if (!HasContext(context) || !record || record->m_object)
        return 0;
    CKivDoc* doc = context->m_document;
    KVTextPos at;
    if (!ResolveRecordedPosition(doc, record->m_position, &at))
        return 0;
    if (at.m_offset >= at.m_line->GetNodeCount()) {
        KVLine* next = GetNextLineInFlow(at.m_line);
        if (!next)
            return 0;
        at = KVTextPos(next, 0);
    }
    const KVCharNode* node = at.m_line->GetNode(at.m_offset);
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    KVFrame* frame = node && node->IsObjectAnchor() && anchored ? anchored->FindByNumber(node->value) : nullptr;
    if (!frame || frame->m_pOwner != anchored)
        return 0;
    SetSelectTool(context);
    InvalidateSelectionSet(context);
    context->m_selection->RemoveAll(FALSE);
    TakeObjectOut(doc, *record, frame);
    RemoveAnchoredObject(doc, at.m_line, at.m_offset, 0, TRUE);
    doc->RelayoutAfterEdit(LineBefore(at.m_line), at.m_line, edit_kind::kRemoved, 7, context);
    doc->InvalidateView();
    return 1;
}

namespace {
// The frame the record holds and the one in the document change places: same place in the
// same list, same anchor node (both carry one number).
int ExchangeShapeAndTextFrame(KVKivOp* context, CObject* object)
{
    auto* record = dynamic_cast<KVUndoAddTextToShape*>(object);
    if (!HasContext(context) || !record || !record->m_frame)
        return 0;
    CKivDoc* doc = context->m_document;
    KVFrame* live = FindFrame(doc, record->m_number);
    if (!live || !live->m_pOwner)
        return 0;
    SetSelectTool(context);
    context->m_selection->RemoveAll(FALSE);
    doc->InvalidateFrame(live);
    KVFrame* restored = record->m_frame;
    KVFrame::TakeListPlace(live, restored);
    live->m_pOwner = nullptr;
    live->m_pAnchorLine = nullptr;
    live->m_anchorIndex = 0;
    if (live->m_pPage)
        restored->SetPage(live->m_pPage, 5);
    restored->RetainImageRefs();
    live->ReleaseImageRefs();
    record->m_frame = live;
    record->m_number = restored->m_frameNumber;
    // The caret may stand in the text of the frame that left, which the record frees with its
    // lines once it goes: on the anchor of a frame placed in the text, else at the start of the
    // page, showing nothing while the frame is selected.
    if (KVCaret* caret = context->m_caret ? context->m_caret : doc->GetCaret()) {
        if (restored->m_pAnchorLine && caret->GetFrame() == live) {
            PlaceCaret(context, restored->m_pAnchorLine, restored->m_anchorIndex, caret_mode::kObjects);
        } else if (caret->GetFrame() == live || frame_records::CaretStandsIn(doc, live)) {
            frame_records::MoveCaretOutOf(doc, live);
            caret->m_mode = caret_mode::kNone;
        }
    }
    Select(context->m_selection, restored);
    doc->InvalidateFrame(restored);
    if (restored->IsPlacedInText() && restored->m_pAnchorLine)
        doc->ReflowParagraphsFrom(restored->m_pAnchorLine);
    doc->SetModifiedFlag(TRUE);
    return 1;
}
}  // namespace

int UndoAddTextToShape(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return ExchangeShapeAndTextFrame(context, record);
}

int RedoAddTextToShape(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return ExchangeShapeAndTextFrame(context, record);
}
