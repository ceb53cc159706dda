// The view's object commands that run a property dialog over the selection: the drawing
// property sheet (4500), borders (4501) and the text flow (4503). The view fills the dialog
// from the selection, records the frame layout for undo and applies what the dialog changed.
#include "app/CKivView.h"
#include "dialogs/KVDlgDrawSheet.h"
#include "dialogs/RunAroundDialogs.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFramePropsInfo.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplate.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/MessageBox.h"
#include "docmodel/KVTableEditor.h"
#include "undo/KVUndoFrameRecords.h"

namespace {
bool ReadOnly(const CKivDoc* doc) { return !doc || (doc->m_flags & kivdoc_flags::kReadOnly) != 0; }
// Unlike the read-only test, a missing document answers false here, so callers have to check for
// it separately.
bool EditingMaster(const CKivDoc* doc) { return doc && (doc->m_flags & kivdoc_flags::kEditingMaster) != 0; }

// The first test relies on the numeric order of the frame kinds: every kind from line to pie
// counts as a drawing, including one added between them later. Connector and text art lie outside
// that reliance and are named on their own.
bool IsDrawingKind(BYTE kind)
{
    return (kind >= frame_kind::kLine && kind <= frame_kind::kPie) || kind == frame_kind::kConnector ||
           kind == frame_kind::kTextArt;
}

bool CellsSelected(KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    return editor && editor->m_selectedRows.GetSize() > 0;
}

// Without an edit context or caret the answer is 0, which matches neither of the modes 1 and 2
// tested below.
int CaretMode(KVKivOp* op) { return op && op->m_caret ? op->m_caret->m_mode : 0; }

KVUndoManager* Recorder(CKivDoc* doc)
{
    KVUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
    return undo && !undo->IsBusy() ? undo : nullptr;
}

// After a text-wrap form: the frame layout recorded, the properties applied and, when the form
// changed whether the one object stands as a character, that toggled.
void ApplyFrameProps(KVKivOp* op, CKivDoc* doc, const KVFramePropsInfo& info)
{
    // Recorded before the properties are set, so that the step holds the old layout.
    if (KVUndoManager* undo = Recorder(doc))
        PushFrameLayoutUndo(undo, op, op->m_selection);
    if (EditingMaster(doc))
        return;
    op->m_selection->SetFrameProps(doc, &info);
    // The operation below can only toggle, so the wanted state is compared with the present one
    // first. A form asking for a character toggles a floating object and leaves one already in the
    // text alone.
    KVFrame* first = op->m_selection->GetHeadObject();
    if (first && info.oneObject && (info.changeMask & frame_props::kTreatAsChar) &&
        (info.treatAsChar != 0) != (first->IsPlacedInText() != 0))
        op->ToggleTreatAsChar(0);
}
}  // namespace

void CKivView::OnDrawProperties()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    if (!op || !doc || !op->m_selection)
        return;
    KVDlgDrawSheet sheet(KVDlgDrawSheet::kShapeCaption, nullptr, 0);
    KVSelectionSet* selection = op->m_selection;
    KVFrame* head = selection->GetHeadObject();
    // A selection headed by a cell's text frame gets no sheet.
    if (head && head->m_kind == frame_kind::kCellText)
        return;
    KVGrapAtt att;
    bool fromObject = false;
    // The first object that can supply attributes fills the sheet; one without suitable content is
    // passed over and the search goes on.
    for (KVSelectionNode* n = selection->GetHeadNode(); n && !fromObject; n = selection->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f)
            continue;
        if (IsDrawingKind(f->m_kind)) {
            // The content is prepared first, since the attributes are read from it.
            f->PrepareContent();
            if (auto* object = dynamic_cast<KVDrawObj*>(f->m_pContent)) {
                object->GetAttributes(&att);
                const int kind = f->m_kind;
                sheet.PrepareImageFrame(doc->m_imageStack.get(), f);
                sheet.SetAttributes(&att, &kind, 0, object);
                fromObject = true;
            }
        } else if ((f->HoldsLines() && f->m_kind != frame_kind::kCellText) || f->m_kind == frame_kind::kTable) {
            // Text frames and tables take their attributes from the outline shape, so the sheet
            // gets the outline's shape type in place of a drawing object.
            if (auto* outline = dynamic_cast<KVTemplate*>(f->m_pOutlineShape)) {
                outline->GetAttributes(&att);
                const int kind = f->m_kind;
                sheet.PrepareImageFrame(doc->m_imageStack.get(), f);
                sheet.SetAttributes(&att, &kind, outline->GetShapeType(), nullptr);
                fromObject = true;
            }
        }
    }
    KVGrapAtt* defaults = doc->GetDefaultGrapAtt();
    // With no usable object the sheet shows the document's defaults, and on OK the result is
    // written back to them.
    if (!fromObject) {
        if (defaults)
            att.CopyFrom(*defaults);
        const int kind = 1;
        sheet.PrepareImageFrame(doc->m_imageStack.get(), nullptr);
        sheet.SetAttributes(&att, &kind, 0, nullptr);
    }
    sheet.AddPages(KVDlgDrawSheet::kShapeSheet);
    // The wrap page is filled before the sheet runs, and the same structure is read back
    // afterwards for ApplyFrameProps.
    selection->GetFrameProps(doc, &sheet.m_wrapPage.m_info);
    sheet.m_wrapPage.m_form.m_pDocument = doc;
    if (head && head->m_kind == frame_kind::kConnector)
        sheet.m_wrapPage.m_bTreatAsCharAllowed = 0;
    if (sheet.DoModal() != IDOK)
        return;
    // Overwrites the attributes that filled the sheet with the accepted ones.
    sheet.GetAttributes(&att);
    ApplyFrameProps(op, doc, sheet.m_wrapPage.m_info);
    if (!fromObject) {
        if (defaults)
            defaults->CopyFrom(att);
        return;
    }
    // The mask limits the change to the attributes the sheet marks, so differing objects in the
    // selection keep the rest.
    if (op->ApplyGrapAtt(att, sheet.m_mask, FALSE))
        doc->InvalidateSelectionSet(selection);
    Invalidate(FALSE);
}

void CKivView::OnUpdateDrawProperties(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    const int mode = CaretMode(op);
    KVFrame* first = op && op->m_selection ? op->m_selection->GetHeadObject() : nullptr;
    // An empty selection leaves the command enabled, as the sheet then edits the defaults;
    // selected cells and the caret modes 1 and 2 disable it.
    ui->Enable(op && !ReadOnly(GetDocument()) && !CellsSelected(op) && mode != 1 && mode != 2 &&
               (!first || IsDrawingKind(first->m_kind)));
}

void CKivView::OnBorder()
{
    KVKivOp* op = GetKivOp();
    if (!op || !op->m_document)
        return;
    // The order sets the priority: selected cells come before selected objects, and the
    // paragraph's borders are edited only when neither is there.
    if (CellsSelected(op)) {
        if (KVTableEditor* editor = GetViewTableEditor())
            editor->OnTableBorder();
        return;
    }
    if (op->m_selection && !op->m_selection->IsEmpty()) {
        if (op->EditObjectBorders())
            Invalidate(FALSE);
        return;
    }
    op->EditParaBorders();
}

void CKivView::OnUpdateBorder(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    bool enable = false;
    if (op && !ReadOnly(GetDocument())) {
        const int mode = CaretMode(op);
        // Cells or a caret in mode 1 or 2 suffice; otherwise the loop looks for one object that
        // holds lines or is a table.
        enable = CellsSelected(op) || mode == 1 || mode == 2;
        if (KVSelectionSet* s = op->m_selection)
            for (KVSelectionNode* n = s->GetHeadNode(); n && !enable; n = s->GetNextNode(n))
                enable = n->m_object && (n->m_object->HoldsLines() || n->m_object->m_kind == frame_kind::kTable);
    }
    ui->Enable(enable);
}

void CKivView::OnTextWrap()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    if (!op || !doc || !op->m_selection || EditingMaster(doc))
        return;
    CDlgRunAround dialog(doc, this);
    // One structure makes the round trip: filled from the selection, edited by the dialog, then
    // applied. Cancelling drops it before anything is recorded or changed.
    op->m_selection->GetFrameProps(doc, &dialog.m_info);
    if (dialog.DoModal() != IDOK)
        return;
    ApplyFrameProps(op, doc, dialog.m_info);
    Invalidate(FALSE);
}

void CKivView::OnUpdateTextWrap(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    // Needs at least one selected object, of whatever kind, in a writable document.
    ui->Enable(op && op->m_selection && !op->m_selection->IsEmpty() && !ReadOnly(GetDocument()));
}
