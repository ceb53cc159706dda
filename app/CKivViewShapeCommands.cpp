// The view's commands on the outline of drawing objects: curve or straight polygon segments
// (4509), point editing (4510), rotation and distortion (4511) and turning a shape into a text
// frame (4523).
#include <vector>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "layout/KVSelectionMarks.h"
#include "objedit/KVSelectionTracking.h"
#include "objedit/ObjectEditing.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/WindowDC.h"
#include "undo/KVUndoShapeRecords.h"

namespace {
// Handles menu commands that act on the selected frames or on the view's edit mode. Curve toggling
// and the conversion to a text frame change the objects themselves, while point editing and
// rotation switch the mode held in the view's KVKivOp. The update handlers read the same selection
// and mode to enable or tick the menu items, and disable them all for a read-only document.
constexpr SHORT kSelectTool = 0;
constexpr BYTE kPositionLocked = 0x01;

bool ReadOnly(const CKivDoc* doc) { return !doc || (doc->m_flags & kivdoc_flags::kReadOnly) != 0; }

KVSelectionSet* Selection(KVKivOp* op) { return op ? op->m_selection : nullptr; }

// The middle test is a range, so it relies on the order of the frame_kind values: a kind numbered
// between kEllipse and kPie counts as editable without being named here.
bool IsPointEditable(BYTE kind)
{
    return kind == frame_kind::kLine || (kind >= frame_kind::kEllipse && kind <= frame_kind::kPie) ||
           kind == frame_kind::kConnector || kind == frame_kind::kTextArt;
}

// Null for anything but a polygon whose content is a KVDrawObj, so callers must test the result.
// The content is prepared before m_pContent is read.
KVDrawObj* PolygonOf(KVFrame* f)
{
    if (!f || f->m_kind != frame_kind::kPolygon)
        return nullptr;
    f->PrepareContent();
    return dynamic_cast<KVDrawObj*>(f->m_pContent);
}
}  // namespace

void CKivView::OnCurveStraight()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVSelectionSet* s = Selection(op);
    if (!s || ReadOnly(doc))
        return;
    KVUndoManager* undo = doc->GetUndoManager();
    // Created before the loop, while the polygons still have their old shape. With no undo
    // manager, or a busy one, the change goes ahead unrecorded.
    KVUndoFrameValues* record = undo && !undo->IsBusy() ? CreateCurveStraightUndo(undo, s) : nullptr;
    bool changed = false;
    for (KVSelectionNode* n = s->GetHeadNode(); n; n = s->GetNextNode(n))
        if (KVDrawObj* polygon = PolygonOf(n->m_object)) {
            // Each polygon flips by itself: one curved and one straight polygon selected together
            // swap states instead of becoming alike.
            polygon->SetCurved(!polygon->IsCurved());
            doc->InvalidateFrame(n->m_object);
            changed = true;
        }
    if (changed && record) {
        undo->Push(kUndoCurveStraightCode, record);
        record = nullptr;
    }
    // Still set only when no polygon changed; after a push the pointer is null and the delete does
    // nothing.
    delete record;
    if (changed)
        doc->SetModifiedFlag(TRUE);
}

void CKivView::OnUpdateCurveStraight(CCmdUI* ui)
{
    bool polygon = false;
    if (KVSelectionSet* s = ReadOnly(GetDocument()) ? nullptr : Selection(GetKivOp()))
        for (KVSelectionNode* n = s->GetHeadNode(); n && !polygon; n = s->GetNextNode(n))
            polygon = n->m_object && n->m_object->m_kind == frame_kind::kPolygon;
    ui->Enable(polygon);
}

void CKivView::OnEditShapePoints()
{
    KVKivOp* op = GetKivOp();
    if (!op || !op->m_selection)
        return;
    op->m_tool = kSelectTool;
    CClientDC dc(this);
    if (op->m_mode == edit_mode::kShapeEdit) {
        DrawSelectionMarks(*op, &dc, 0);
        SetPointerState(edit_mode::kSelect);
    } else {
        TogglePointEdit(*op, &dc);
    }
    Invalidate(FALSE);
}

void CKivView::OnUpdateEditShapePoints(CCmdUI* ui)
{
    bool enable = false;
    // One unlocked frame of a suitable kind is enough to enable the command.
    if (KVSelectionSet* s = ReadOnly(GetDocument()) ? nullptr : Selection(GetKivOp()))
        for (KVSelectionNode* n = s->GetHeadNode(); n && !enable; n = s->GetNextNode(n))
            enable = n->m_object && !(n->m_object->m_flags[0] & kPositionLocked) && IsPointEditable(n->m_object->m_kind);
    ui->Enable(enable);
}

// Rotation works on drawing objects only: every other object (and every connector) leaves the
// selection, and the pointer state toggles between rotation and selection.
void CKivView::OnRotateDistort()
{
    KVKivOp* op = GetKivOp();
    KVSelectionSet* s = Selection(op);
    if (!s)
        return;
    op->m_tool = kSelectTool;
    CClientDC dc(this);
    DrawSelectionMarks(*op, &dc, 0);
    // Nodes are gathered first and removed afterwards, because deleting one during the walk would
    // leave GetNextNode with a freed node.
    std::vector<KVSelectionNode*> leaving;
    for (KVSelectionNode* n = s->GetHeadNode(); n; n = s->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || !f->IsGraphicFrame() || f->m_kind == frame_kind::kConnector)
            leaving.push_back(n);
    }
    for (KVSelectionNode* n : leaving) {
        // The selected mark is a bit in the frame itself, so deleting the node would not clear it.
        if (n->m_object)
            n->m_object->m_flags[2] = static_cast<BYTE>(n->m_object->m_flags[2] & ~KVSelectionSet::kSelectedMark);
        s->UnlinkNode(n);
        delete n;
    }
    SetPointerState(op->m_mode == edit_mode::kRotate ? edit_mode::kSelect : edit_mode::kRotate);
    DrawSelectionMarks(*op, &dc, 1);
    Invalidate(FALSE);
}

void CKivView::OnUpdateRotateDistort(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    KVSelectionSet* s = Selection(op);
    bool enable = false;
    if (op && s && !s->IsEmpty() && !ReadOnly(GetDocument())) {
        // A frame holding lines or a cropped picture disables the command for the whole selection.
        // A connector leaves the answer as it stands: alone it gives disabled, beside a drawing
        // shape enabled.
        for (KVSelectionNode* n = s->GetHeadNode(); n; n = s->GetNextNode(n)) {
            KVFrame* f = n->m_object;
            if (!f || f->HoldsLines()) {
                enable = false;
                break;
            }
            if (f->IsImageFrame()) {
                auto* picture = dynamic_cast<KVImgObj*>(f);
                enable = picture && picture->IsUncropped();
                if (!enable)
                    break;
            } else if (f->IsGraphicFrame() && f->m_kind != frame_kind::kConnector) {
                enable = true;
            }
        }
    }
    ui->Enable(enable);
    // enable is true only when op is non-null, so it must be tested before the mode is read.
    ui->SetCheck(enable && op->m_mode == edit_mode::kRotate ? 1 : 0);
}

void CKivView::OnShapeToTextFrame()
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument()))
        return;
    op->ConvertShapeToTextFrame();
    Invalidate(FALSE);
}

void CKivView::OnUpdateShapeToTextFrame(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    ui->Enable(op && !ReadOnly(GetDocument()) && op->CanConvertToTextFrame());
}
