// Copied objects and cells pasted into the view. Objects get the document's frame numbers and
// pictures on the way in; one object pasted at a text caret becomes a character of the text,
// several float on the page and are anchored to the text under them.
#include "app/ViewPaste.h"

#include <algorithm>
#include <vector>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineHolder.h"
#include "docmodel/ProcessFlags.h"
#include "editing/TextFrameCreation.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/KVFrameMove.h"
#include "docmodel/KVTableEditor.h"
#include "tables/PastedTableLayout.h"
#include "tables/TableParts.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/KVUndoPasteBlock.h"
#include "undo/KVUndoTextRecords.h"

namespace {
constexpr const char16_t* kNotInSelection = u"현재 선택 범위 내에서는 실행 할 수 없습니다.";
// Up to this many floating objects are anchored to the text one by one.
constexpr int kAnchorOneByOne = 100;

KVPage* TargetPage(KVKivOp* op, const POINT* point)
{
    if (point)
        if (KVPage* page = op->PageFromPoint(point->x, point->y, FALSE))
            return page;
    return op->GetCurPage(FALSE);
}

// Moves the pasted frames into the document's frame list being edited.
void JoinAnchoredList(CKivDoc* doc, KVFrameList* frames)
{
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    while (KVFrame* f = frames && anchored ? frames->GetHead() : nullptr) {
        frames->Unlink(f);
        anchored->AddFrame(f, f->m_order);
    }
}

void PushOrClear(KVUndoManager* undo, UINT code, CObject* record)
{
    if (!undo)
        return;
    if (!record || !undo->Push(code, record)) {
        delete record;
        undo->Clear();
    }
}

// One object into the text at the caret, as a character; one undo step (8229).
void PasteObjectIntoText(CKivView* view, KVClipData* clip, KVFrame* frame, const KVUndoPasteBlock& begun)
{
    CKivDoc* doc = view->GetDocument();
    KVKivOp* op = view->GetKivOp();
    KVCaret* caret = view->GetCaret();
    if (caret->m_mode == caret_mode::kBlock && !caret->DeleteBlock(TRUE)) {
        AfxMessageBox(kNotInSelection, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!caret->m_line)
        return;
    if (caret->m_mode == caret_mode::kObjects && op->m_selection)
        op->m_selection->RemoveAll(FALSE);
    KVLine* line = caret->m_line;
    const int offset = std::clamp<int>(caret->m_offset, 0, line->GetNodeCount());
    KVTextPosInfo start;
    const BOOL startKnown = start.Set(doc, LineHolder(line), line, offset);
    clip->m_objects->Unlink(frame);
    frame->m_pOwner = nullptr;  // the list keeps no hold on it, so that the text's list takes it
    frame->m_flags[1] &= static_cast<BYTE>(~0x03);
    if (!op->InsertAnchoredObject(line, offset, frame, TRUE, KVFrame::kNoOrder)) {
        delete frame;
        return;
    }
    JoinAnchoredList(doc, clip->m_pInlineObjects.get());
    view->SetTextTool(FALSE);
    caret->SetPos(line, std::min<int>(frame->m_anchorIndex + 1, line->GetNodeCount()), caret_mode::kCaret);
    doc->RelayoutAfterEdit(line, line, edit_kind::kInserted, 7, op);
    doc->InvalidateFrame(frame);
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo)
        return;
    auto* record = new KVUndoPasteBlock;
    record->TakeTablesFrom(begun);
    record->m_start = start;
    if (!startKnown || !caret->m_line ||
        !record->m_end.Set(doc, LineHolder(caret->m_line), caret->m_line, caret->m_offset)) {
        delete record;
        record = nullptr;
    }
    PushOrClear(undo, undo_code::kPasteBlock, record);
    caret->Update();
}

// The objects float on the page, selected; with a point their bounds' corner lands on it.
void PasteFloating(CKivView* view, KVClipData* clip, KVPage* page, const POINT* point)
{
    CKivDoc* doc = view->GetDocument();
    KVKivOp* op = view->GetKivOp();
    KVSelectionSet* selection = op->m_selection;
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    if (!selection || !anchored)
        return;
    view->SetSelectTool();
    selection->RemoveAll(FALSE);
    if (point) {
        RECT bounds{};
        clip->m_objects->GetBounds(&bounds, 0);
        POINT at = *point;
        DevicePointToPage(*op, page, at);
        for (KVFrame* f = clip->m_objects->GetHead(); f; f = clip->m_objects->GetNext(f))
            MoveFrameOnPage(doc, page, f, at.x - bounds.left, at.y - bounds.top, TRUE);
    }
    const int count = clip->m_objects->GetCount();
    const bool hasText = page->GetFirstLine() != nullptr;
    for (KVFrame* f = clip->m_objects->GetHead(); f; f = clip->m_objects->GetNext(f))
        f->m_flags[1] &= static_cast<BYTE>(~0x03);
    // A large paste is anchored in one pass, every object in the paragraph under the first; one
    // by one when no text lies under the first.
    const bool inOnePass = hasText && count > kAnchorOneByOne && doc->InsertFrameAnchors(clip->m_objects) > 0;
    std::vector<KVFrame*> placed;
    while (KVFrame* f = clip->m_objects->GetHead()) {
        clip->m_objects->Unlink(f);
        anchored->AddFrame(f, KVFrame::kNoOrder);
        selection->AddTail(f);
        placed.push_back(f);
        if (hasText && !inOnePass) {
            f->AttachToText();
            f->UpdateAnchorOffset();
        }
    }
    if (inOnePass)
        for (KVFrame* f : placed)
            f->UpdateAnchorOffset();
    JoinAnchoredList(doc, clip->m_pInlineObjects.get());
    if (selection->IsEmpty())
        return;
    RelayoutPastedSelection(doc, *clip, selection);
    doc->InvalidateView();
    if (KVUndoManager* undo = doc->GetUndoManager(); undo && !g_documentBusy)
        PushOrClear(undo, kUndoPasteFramesCode, CreatePasteFramesUndo(undo, op));
    doc->ReflowAroundSelectedFrames(selection);
}
}  // namespace

void PasteFrames(CKivView* view, KVClipData* clip, const POINT* point)
{
    CKivDoc* doc = view ? view->GetDocument() : nullptr;
    KVKivOp* op = view ? view->GetKivOp() : nullptr;
    KVPage* page = op ? TargetPage(op, point) : nullptr;
    if (!doc || !page || !clip || !clip->m_objects || clip->m_objects->IsEmpty())
        return;
    // Everything pasted, its cells and members and the frames anchored in its text, stands on the
    // page it goes on before anything lays it out: the copy stands on none, and may come from a
    // document whose pages are gone.
    clip->m_objects->SetPage(page, nullptr, 5);
    clip->StandFramesOn(page);
    KVUndoPasteBlock begun;
    begun.Begin(doc, nullptr, 0);
    // The objects and the frames anchored in their texts take the document's numbers.
    clip->PasteInlineObjects(doc, clip->m_objects);
    clip->PasteInlineObjects(doc, clip->m_pInlineObjects.get());
    clip->RemapPastedLinks(clip->m_objects, clip->m_pInlineObjects.get());
    KVCaret* caret = view->GetCaret();
    if (caret && caret->m_mode != caret_mode::kNone && caret->m_line && clip->m_objects->GetCount() == 1)
        PasteObjectIntoText(view, clip, clip->m_objects->GetHead(), begun);
    else
        PasteFloating(view, clip, page, point);
    doc->SetModifiedFlag(TRUE);
}

void PasteTableIntoCells(CKivView* view, KVClipData* clip, const POINT* point)
{
    CKivDoc* doc = view ? view->GetDocument() : nullptr;
    KVKivOp* op = view ? view->GetKivOp() : nullptr;
    KVTableEditor* editor = view ? view->GetViewTableEditor() : nullptr;
    KVPage* page = op ? TargetPage(op, point) : nullptr;
    KVFrame* first = clip && clip->m_objects ? clip->m_objects->GetHead() : nullptr;
    if (!doc || !editor || !first || first->m_kind != frame_kind::kTable)
        return;
    if (page) {
        clip->m_objects->SetPage(page, nullptr, 5);
        clip->StandFramesOn(page);
    }
    first->PrepareContent();
    if (!editor->PasteIntoCells(doc, GetFrameTable(first), clip))
        return;
    if (KVCaret* caret = view->GetCaret())
        caret->m_mode = caret_mode::kNone;
    doc->InvalidateView();
    doc->SetModifiedFlag(TRUE);
}

BOOL PlacePastedFrames(CKivView* view, const POINT* point)
{
    CKivDoc* doc = view ? view->GetDocument() : nullptr;
    KVKivOp* op = view ? view->GetKivOp() : nullptr;
    KVCaret* caret = view ? view->GetCaret() : nullptr;
    if (!doc || !op || !caret)
        return FALSE;
    KVPage* page = TargetPage(op, point);
    if (!page || !page->m_paper || !page->m_pageDef)
        return FALSE;
    POINT at{0, 0};
    if (point) {
        at = *point;
    } else {
        RECT client{};
        view->GetClientRect(&client);
        at = {client.left, client.top + (client.bottom - client.top) / 3};
    }
    DevicePointToPage(*op, page, at);
    const LONG top = std::clamp<LONG>(at.y, 0, std::max<LONG>(page->m_paper->m_height - 1, 0));
    RECT box{page->m_pageDef->leftMargin, top, page->m_paper->m_width - page->m_pageDef->rightMargin,
             page->m_paper->m_height};
    KVFrame* frame = CreateTextFrameAt(*op, page, box, -1, 0, KVFrame::kNoOrder, TRUE);
    if (!frame)
        return FALSE;
    if (KVUndoManager* undo = doc->GetUndoManager(); undo && op->m_selection) {
        op->m_selection->AddTail(frame);
        PushOrClear(undo, kUndoPasteFramesCode, CreatePasteFramesUndo(undo, op));
        op->m_selection->RemoveAll(FALSE);
    }
    return TRUE;
}
