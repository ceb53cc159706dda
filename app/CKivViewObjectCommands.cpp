// The view's frame, picture and drawing-object commands: new pictures, treat as a character,
// grouping, stacking order, alignment and sizes, the position lock, line widths and styles. The
// view decides when a command applies, runs its dialog, records undo and asks for the redraw;
// the operations are the edit context's.
#include "app/CKivView.h"
#include "dialogs/FrameSettingDialogs.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "layout/DrawingHelpers.h"
#include "objedit/SelectionAlignment.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/MessageBox.h"
#include "tables/KVGrapAttMask.h"
#include "docmodel/KVTableEditor.h"
#include "undo/KVUndoFramePlacement.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/KVUndoLineStyle.h"
#include "docmodel/KVUndoManager.h"
#include "undo/KVUndoShapeRecords.h"
#include "undo/KVUndoTreatAsChar.h"
#include "undo/ObjectsInText.h"

namespace {
constexpr UINT kFirstLineWidth = 4564;
constexpr UINT kFirstLineStyle = 4576;

// A missing document counts as read-only, so one test covers both in the handlers and the update
// methods.
bool IsReadOnly(const CKivDoc* doc) { return !doc || (doc->m_flags & kivdoc_flags::kReadOnly) != 0; }

KVSelectionSet* SelectionOf(KVKivOp* op) { return op ? op->m_selection : nullptr; }
// Accepts a null edit context and returns null for it or for an empty chain. A non-null result
// therefore proves that the edit context and its selection exist, and the handlers below
// dereference both on that ground.
KVFrame* FirstSelected(KVKivOp* op)
{
    KVSelectionSet* s = SelectionOf(op);
    return s ? s->GetHeadObject() : nullptr;
}
int SelectedCount(KVKivOp* op)
{
    KVSelectionSet* s = SelectionOf(op);
    return s ? s->GetCount() : 0;
}

// Returns null while the undo manager is busy, so nothing is recorded then. Callers treat null as
// "carry on without a record", not as a failure.
KVUndoManager* Recorder(CKivDoc* doc)
{
    KVUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
    return undo && !undo->IsBusy() ? undo : nullptr;
}

}  // namespace

void CKivView::OnInsertPicture()
{
    KVKivOp* op = GetKivOp();
    if (!op || IsReadOnly(GetDocument()))
        return;
    if (op->InsertPicture(this, nullptr, nullptr, TRUE))
        Invalidate(FALSE);
}

void CKivView::OnTreatAsChar()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVFrame* object = FirstSelected(op);
    // The command works on exactly one object; the test on the object also covers a missing edit
    // context.
    if (!object || SelectedCount(op) != 1 || IsReadOnly(doc))
        return;
    // Bits 2 and 3 of this flag byte are read as a number: 0x08 gives 2. An object in the text
    // with that value skips the recording and the margin defaults here and goes straight to the
    // toggle.
    const bool captioned = object->IsPlacedInText() && ((object->m_flags[1] >> 2) & 3) == 2;
    if (!captioned) {
        // A frame with an anchor node records the switch itself; any other the whole frame.
        if (KVUndoManager* undo = Recorder(doc))
            if (!object->m_pAnchorLine || !RecordTreatAsChar(undo, doc, object->m_pAnchorLine, object->m_anchorIndex,
                                                              object->IsPlacedInText() ? 0 : 1))
                PushFrameLayoutUndo(undo, op, op->m_selection);
        // Defaults go in only when all four margins are zero, so a single margin already set keeps
        // the other three as they are. This comes after the undo step, which must see the frame as
        // it was, and before the toggle, which places the frame with these margins in force.
        RECT& m = object->m_textMargins;
        if (object->m_kind != frame_kind::kTable && m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0)
            m = RECT{kInlineFrameMargin, kInlineFrameMargin, kInlineFrameMargin, kInlineFrameMargin};
    }
    op->ToggleTreatAsChar(1);
    Invalidate(FALSE);
}

void CKivView::OnUpdateTreatAsChar(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    KVFrame* object = FirstSelected(op);
    // A connector is never offered as a character, so it leaves the command both disabled and
    // unchecked. The check itself does not depend on the document being writable.
    const bool one = object && SelectedCount(op) == 1 && object->m_kind != frame_kind::kConnector;
    ui->Enable(one && !IsReadOnly(GetDocument()));
    ui->SetCheck(one && object->IsPlacedInText() ? 1 : 0);
}

void CKivView::OnGroupFrames()
{
    KVKivOp* op = GetKivOp();
    if (op && op->GroupFrames()) {
        // The reflow follows a successful grouping only, and comes before the redraw so that the
        // text is painted in its new place.
        GetDocument()->ReflowAroundSelectedFrames(op->m_selection);
        Invalidate(FALSE);
    }
}

void CKivView::OnUpdateGroupFrames(CCmdUI* ui)
{
    // Grouping needs at least two selected objects.
    ui->Enable(!IsReadOnly(GetDocument()) && SelectedCount(GetKivOp()) > 1);
}

void CKivView::OnUngroupFrames()
{
    KVKivOp* op = GetKivOp();
    if (op && op->UngroupFrames()) {
        GetDocument()->ReflowAroundSelectedFrames(op->m_selection);
        Invalidate(FALSE);
    }
}

void CKivView::OnUpdateUngroupFrames(CCmdUI* ui)
{
    bool enable = false;
    // The walk ends at the first object that is missing or stands in the text, so a group later in
    // the selection does not enable the command. Otherwise one group or text art is enough.
    if (KVSelectionSet* s = IsReadOnly(GetDocument()) ? nullptr : SelectionOf(GetKivOp()))
        for (KVSelectionNode* n = s->GetHeadNode(); n; n = s->GetNextNode(n)) {
            KVFrame* f = n->m_object;
            if (!f || f->IsPlacedInText())
                break;
            if (f->m_kind == frame_kind::kGroup || f->m_kind == frame_kind::kTextArt) {
                enable = true;
                break;
            }
        }
    ui->Enable(enable);
}

void CKivView::OnFrameOrder(UINT id)
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    // In a table the commands move the caret: to the row's start, the table's top, its bottom,
    // the row's end. Selected cells first give the caret to the block's anchor cell.
    if (KVTableEditor* editor = GetViewTableEditor()) {
        // Selected cells may leave the caret elsewhere, and the moves below start from the caret's
        // cell, so the caret has to be set before that cell is asked for.
        if (editor->m_selectedRows.GetSize() > 0 && editor->m_anchorCell)
            editor->SetCaretToCell(editor->m_anchorCell);
        if (CTableCell* cell = editor->GetCaretCell()) {
            switch (id) {
            case 4513: editor->MoveToRowStart(cell); break;
            case 4514: editor->MoveToTableTop(cell); break;
            case 4515: editor->MoveToTableBottom(cell); break;
            case 4516: editor->MoveToRowEnd(cell); break;
            default: break;
            }
            // With the caret in a cell the command ends here, whatever the id, so one id never
            // both moves the caret and restacks an object.
            return;
        }
    }
    switch (id) {
    case 4513: op->BringToFront(); break;
    case 4514: op->BringForward(); break;
    case 4515: op->SendBackward(); break;
    case 4516: op->SendToBack(); break;
    default: return;
    }
    Invalidate(FALSE);
}

void CKivView::OnUpdateFrameOrder(CCmdUI* ui)
{
    KVFrame* first = FirstSelected(GetKivOp());
    KVTableEditor* editor = GetKivOp() ? GetTableEditor(GetKivOp()) : nullptr;
    // The same ids move the caret inside a table, so the command stays enabled there with no
    // object selected. Outside a table it needs a first object that is not placed in the text,
    // since only floating objects are restacked.
    const bool inTable = editor && (editor->m_selectedRows.GetSize() > 0 || editor->GetCaretCell());
    ui->Enable(!IsReadOnly(GetDocument()) && (inTable || (first && !first->IsPlacedInText())));
}

void CKivView::OnFrameAlign()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVFrame* first = FirstSelected(op);
    // The first object alone decides whether the selection can be aligned; one standing in the
    // text ends the command before the dialog opens.
    if (!first || first->IsPlacedInText())
        return;
    CDlgFrameAlign dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    KVUndoManager* undo = Recorder(doc);
    // Made before the alignment because it has to hold the frames' state from before the change,
    // and only after the dialog is accepted, so cancelling leaves nothing to free.
    KVUndoFrameList* record = undo ? CreateAlignSizeUndo(undo, op->m_selection) : nullptr;
    if (op->AlignSelection(op->m_selection, dialog.m_nAlign) && record) {
        undo->Push(kUndoAlignFramesCode, record);
        // The undo manager owns the record once it is pushed. Clearing the pointer makes the
        // delete below free only a record that was not pushed, and deleting null does nothing.
        record = nullptr;
    }
    delete record;
    doc->SetModifiedFlag(TRUE);
    Invalidate(FALSE);
}

void CKivView::OnUpdateFrameAlign(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    KVFrame* first = FirstSelected(GetKivOp());
    ui->Enable(doc && !(doc->m_flags & kivdoc_flags::kWebLayout) && !IsReadOnly(doc) && first &&
               !first->IsPlacedInText());
}

void CKivView::OnFrameSize()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVFrame* first = FirstSelected(op);
    // The page is needed for the size limits read below.
    if (!first || !first->m_pPage)
        return;
    CDlgFrameSize dialog(this);
    // The dialog opens with the first object's size, but the accepted request goes to the whole
    // selection.
    dialog.m_nWidth = first->GetWidth();
    dialog.m_nHeight = first->GetHeight();
    // Without a paper the dialog keeps the limits it was built with.
    if (first->m_pPage->m_paper) {
        dialog.m_nMaxWidth = first->m_pPage->m_paper->m_width;
        dialog.m_nMaxHeight = first->m_pPage->m_paper->m_height;
    }
    if (dialog.DoModal() != IDOK)
        return;
    // Filled by position, both rules first and then both sizes; a change in the order of the
    // structure's fields would mix them up without notice where the types allow it.
    KVFrameSizeRequest request{dialog.m_nWidthRule, dialog.m_nHeightRule, dialog.m_nWidth, dialog.m_nHeight};
    KVUndoManager* undo = Recorder(doc);
    KVUndoFrameList* record = undo ? CreateAlignSizeUndo(undo, op->m_selection) : nullptr;
    if (op->ResizeSelection(op->m_selection, &request) && record) {
        undo->Push(kUndoSizeFramesCode, record);
        record = nullptr;
    }
    delete record;
    doc->SetModifiedFlag(TRUE);
    Invalidate(FALSE);
}

void CKivView::OnUpdateFrameSize(CCmdUI* ui)
{
    KVFrame* first = FirstSelected(GetKivOp());
    // Bit 0 of the first flag byte is the lock that OnFrameLock switches; a locked first object
    // cannot be sized from the menu.
    ui->Enable(!IsReadOnly(GetDocument()) && first && !(first->m_flags[0] & 1));
}

void CKivView::OnFrameLock()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVFrame* first = FirstSelected(op);
    if (!first)
        return;
    KVUndoManager* undo = Recorder(doc);
    KVUndoFrameValues* record = undo ? CreateFrameLockUndo(undo, op->m_selection) : nullptr;
    // The first object decides for all, so a mixed selection ends uniform: with the first unlocked
    // and the second locked, both become locked. The value is taken before the loop, which changes
    // the first object's flag.
    const bool lock = (first->m_flags[0] & 1) == 0;
    for (KVSelectionNode* n = op->m_selection->GetHeadNode(); n; n = op->m_selection->GetNextNode(n))
        if (KVFrame* f = n->m_object) {
            f->m_flags[0] = static_cast<BYTE>(lock ? f->m_flags[0] | 1 : f->m_flags[0] & ~1);
            // A frame anchored to a paragraph is moved to the page anchor, on locking and
            // unlocking alike. The kind changes first because the offset is then worked out again
            // for the new anchor.
            if (f->m_anchorKind == anchor_kind::kParagraph) {
                f->m_anchorKind = anchor_kind::kPage;
                f->UpdateAnchorOffset();
            }
        }
    doc->SetModifiedFlag(TRUE);
    // Pushed without asking whether anything changed, since the first object's lock bit always
    // does. The record thus needs no delete on any path.
    if (record)
        undo->Push(kUndoFrameLockCode, record);
    Invalidate(FALSE);
}

void CKivView::OnUpdateFrameLock(CCmdUI* ui)
{
    KVFrame* first = FirstSelected(GetKivOp());
    const bool enable = !IsReadOnly(GetDocument()) && first && !first->IsPlacedInText();
    ui->Enable(enable);
    // The first object is read only when enable is true, which already proves it is not null.
    ui->SetCheck(enable && (first->m_flags[0] & 1) ? 1 : 0);
}

void CKivView::OnLineWidth(UINT id)
{
    if (KVKivOp* op = GetKivOp()) {
        // The command id is passed on as it is, not as an index; turning it into a width is left
        // to the edit context.
        op->SetSelectionLineWidth(id);
        Invalidate(FALSE);
    }
}

void CKivView::OnLineStyle(UINT id)
{
    if (KVKivOp* op = GetKivOp()) {
        op->SetSelectionLineStyle(id);
        Invalidate(FALSE);
    }
}

// Checked when every selected drawing object has the item's width (or style); never disabled.
void CKivView::OnUpdateLineWidth(CCmdUI* ui)
{
    // The id's distance from the first item is the list index, so id 4566 asks for the width of
    // index 2.
    const LONG width = LineWidthIndexToTwips(static_cast<int>(ui->m_nID) - static_cast<int>(kFirstLineWidth));
    int matching = 0, drawings = 0;
    // A read-only document yields no selection here, both counts stay 0 and the item shows no
    // check.
    if (KVSelectionSet* s = IsReadOnly(GetDocument()) ? nullptr : SelectionOf(GetKivOp()))
        for (KVSelectionNode* n = s->GetHeadNode(); n; n = s->GetNextNode(n))
            if (auto* obj = n->m_object ? dynamic_cast<KVDrawObj*>(n->m_object->m_pContent) : nullptr) {
                // Only drawing objects are counted, so a text frame selected along with them does
                // not keep the check away.
                ++drawings;
                matching += obj->m_pen.GetEffectiveWidth(FALSE) == width;
            }
    // Three drawings with two matching give 2 against 3 and no check. The test for more than zero
    // is needed because 0 matching of 0 would otherwise count as equal.
    ui->SetCheck(drawings > 0 && matching == drawings ? 1 : 0);
}

void CKivView::OnUpdateLineStyle(CCmdUI* ui)
{
    // Worked out like the width above, by list index, but compared with the pen's stored style
    // directly.
    const int style = LineStyleFromListIndex(static_cast<int>(ui->m_nID) - static_cast<int>(kFirstLineStyle));
    int matching = 0, drawings = 0;
    if (KVSelectionSet* s = IsReadOnly(GetDocument()) ? nullptr : SelectionOf(GetKivOp()))
        for (KVSelectionNode* n = s->GetHeadNode(); n; n = s->GetNextNode(n))
            if (auto* obj = n->m_object ? dynamic_cast<KVDrawObj*>(n->m_object->m_pContent) : nullptr) {
                ++drawings;
                matching += obj->m_pen.style == style;
            }
    ui->SetCheck(drawings > 0 && matching == drawings ? 1 : 0);
}

void CKivView::OnLineWidthDialog()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    if (!op || !doc)
        return;
    CDlgLineWidth dialog(this);
    // The dialog starts from the document's default width, even when objects with other widths are
    // selected.
    if (KVGrapAtt* defaults = doc->GetDefaultGrapAtt())
        dialog.m_nWidth = defaults->m_pen.width;
    if (dialog.DoModal() != IDOK)
        return;
    // With nothing selected the chosen width becomes the document's default for the drawing
    // attributes, and no undo step is recorded.
    if (!op->m_selection || op->m_selection->IsEmpty()) {
        if (KVGrapAtt* defaults = doc->GetDefaultGrapAtt()) {
            defaults->m_pen.width = dialog.m_nWidth;
            defaults->m_pen.UpdateWidthMetrics();
        }
        return;
    }
    KVGrapAtt source;
    source.m_pen.width = dialog.m_nWidth;
    // The metrics follow from the width, so they are refreshed after each assignment, here and for
    // the defaults above.
    source.m_pen.UpdateWidthMetrics();
    // The source carries a full set of attributes; the mask marks the width as the one to take
    // from it, so the selected objects keep their other attributes.
    KVGrapAttMask mask;
    mask.lineWidth = 1;
    mask.widthValue = dialog.m_nWidth;
    KVUndoManager* undo = Recorder(doc);
    KVUndoLineStyle* record = undo ? CreateLineStyleUndo(undo, op->m_selection) : nullptr;
    if (op->ApplyGrapAtt(source, mask, FALSE)) {
        doc->InvalidateSelectionSet(op->m_selection);
        doc->SetModifiedFlag(TRUE);
        if (record)
            undo->Push(kUndoLineStyleCode, record);
        record = nullptr;
    }
    // Frees the record when the attributes were not applied; after a push the pointer is already
    // null.
    delete record;
}

// The flips of the tool dispatcher (5048 top-bottom, 5049 left-right): one undo step each.
void CKivView::FlipSelection(BOOL vertical)
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    if (!op || !op->m_selection || op->m_selection->IsEmpty())
        return;
    KVUndoManager* undo = Recorder(doc);
    KVUndoFrameList* record = undo ? CreateFlipUndo(undo, op->m_selection, vertical ? 1 : 0, vertical ? 0 : 1) : nullptr;
    // The document's modified flag serves as the detector: it is cleared, the flip runs, and a set
    // flag afterwards means that something was flipped. The old value is kept aside and joined
    // back in, so a document modified earlier stays modified when the flip does nothing. This
    // works only while the flip operations set the flag themselves.
    const BOOL modified = doc->IsModified();
    doc->SetModifiedFlag(FALSE);
    if (vertical)
        op->FlipSelectionVertical();
    else
        op->FlipSelectionHorizontal();
    const BOOL flipped = doc->IsModified();
    doc->SetModifiedFlag(modified || flipped);
    if (flipped && record) {
        undo->Push(kUndoFlipCode, record);
        record = nullptr;
    }
    delete record;
    Invalidate(FALSE);
}

void CKivView::OnNewTextFrame()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVCaret* caret = doc ? doc->GetCaret() : nullptr;
    // A hidden caret (switching page sets leaves it so) still names the line it stood on, which
    // may belong to the page set not shown: the frame would go into text the view does not edit.
    KVLine* line = caret && caret->m_mode != caret_mode::kNone ? caret->m_line : nullptr;
    KVFrame* holder = line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!op || !holder || IsReadOnly(doc))
        return;
    // Selected objects put the insertion point one past the caret's offset. On a line of 5 nodes
    // with offset 4 this gives 5; if the last node is the line feed, the step below brings it back
    // to 4, in front of the paragraph end.
    int index = caret->m_offset + (caret->m_mode == caret_mode::kObjects ? 1 : 0);
    const int count = line->GetNodeCount();
    // An offset beyond the line's nodes has no valid place to insert at, and nothing has been
    // created yet.
    if (index > count)
        return;
    // Objects selected leave the caret where it stood, on the paragraph end as well: the frame
    // goes in before it, not after it, where it would begin a line past the end of the text.
    if (index == count && count > 0 && line->GetLastNode()->IsLineFeed())
        --index;
    KVFrame* frame = doc->CreateTextFrame(holder->m_pPage, RECT{0, 0, 0, 0});
    if (!frame)
        return;
    frame->m_flags[1] |= 0x30;
    if (!op->InsertAnchoredObject(line, index, frame, FALSE, KVFrame::kNoOrder)) {
        // A frame that was not inserted still belongs to this method, so it is deleted here.
        delete frame;
        return;
    }
    // Recorded after the insertion, because the record describes a frame already in the text. If
    // no record can be made, the history is emptied: older steps would otherwise be undone over an
    // insertion they know nothing about.
    if (KVUndoManager* undo = Recorder(doc)) {
        if (KVUndoNewFrame* record = CreateNewFrameUndo(undo, op, frame, FALSE))
            undo->Push(kUndoNewFrameCode, record);
        else
            undo->Clear();
    }
    op->m_tool = 1;
    // The frame's own text is laid out first, as a drawn text frame's is: typing goes on from a
    // placed line, which is what lets the frame grow with its text, and the anchor line then
    // takes the frame's laid-out height.
    if (KVLine* first = frame->GetFirstLine())
        doc->ReflowFrom(first, nullptr, TRUE);
    doc->RelayoutAfterEdit(line, line, edit_kind::kInserted, 0, op);
    // The caret enters the frame only after both layouts, when the frame's first line and the
    // anchor line are in place.
    caret->SetToFrameStart(frame, FALSE);
    caret->Update();
    Invalidate(FALSE);
}

void CKivView::OnUpdateNewTextFrame(CCmdUI* ui) { ui->Enable(!IsReadOnly(GetDocument())); }

void CKivView::OnTextWrapKind(UINT id)
{
    if (KVKivOp* op = GetKivOp(); op && !IsReadOnly(GetDocument())) {
        // The ids are turned into a wrap kind counted from zero: 4550 gives 0 and 4552 gives 2.
        op->SetWrapKind(static_cast<int>(id) - 4550);
        Invalidate(FALSE);
    }
}

namespace {
bool IsBox(const KVFrame* f) { return f && (f->m_kind == frame_kind::kRectangle || f->m_kind == frame_kind::kRoundRect); }
}  // namespace

void CKivView::OnCurvature()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    // The defaults are required even with a box selected, because the starting value may have to
    // come from them.
    KVGrapAtt* defaults = doc ? doc->GetDefaultGrapAtt() : nullptr;
    if (!op || !defaults)
        return;
    // The search stops at the first box with usable drawing content. The content is prepared
    // before it is read, and a box whose content is of another type is passed over.
    KVDrawObj* firstBox = nullptr;
    if (op->m_selection)
        for (KVSelectionNode* n = op->m_selection->GetHeadNode(); n && !firstBox; n = op->m_selection->GetNextNode(n))
            if (IsBox(n->m_object)) {
                n->m_object->PrepareContent();
                firstBox = dynamic_cast<KVDrawObj*>(n->m_object->m_pContent);
            }
    CDlgCurvature dialog(this);
    dialog.m_nCurvature = firstBox ? firstBox->GetCornerRoundness() : defaults->m_roundness;
    if (dialog.DoModal() != IDOK)
        return;
    // Without a box the value becomes the default roundness of the document. Past this point a box
    // was found, which also proves that the selection exists.
    if (!firstBox) {
        defaults->m_roundness = dialog.GetCurvature();
        return;
    }
    KVUndoManager* undo = Recorder(doc);
    KVUndoFrameValues* record = undo ? CreateCurvatureUndo(undo, op->m_selection) : nullptr;
    bool changed = false;
    // Every box in the selection takes the same roundness, not just the one that filled the
    // dialog; objects of other kinds are left alone.
    for (KVSelectionNode* n = op->m_selection->GetHeadNode(); n; n = op->m_selection->GetNextNode(n))
        if (IsBox(n->m_object))
            if (auto* box = dynamic_cast<KVDrawObj*>(n->m_object->m_pContent)) {
                box->SetCornerRoundness(dialog.GetCurvature());
                doc->InvalidateFrame(n->m_object);
                changed = true;
            }
    if (changed && record) {
        undo->Push(kUndoCurvatureCode, record);
        record = nullptr;
    }
    // Frees the record when no box was changed; a pushed one now belongs to the undo manager.
    delete record;
    if (changed)
        doc->SetModifiedFlag(TRUE);
}

void CKivView::OnUpdateCurvature(CCmdUI* ui)
{
    bool box = false;
    if (KVSelectionSet* s = IsReadOnly(GetDocument()) ? nullptr : SelectionOf(GetKivOp()))
        for (KVSelectionNode* n = s->GetHeadNode(); n && !box; n = s->GetNextNode(n))
            box = IsBox(n->m_object);
    ui->Enable(box);
}
