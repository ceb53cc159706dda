// A selected rectangle, rounded rectangle or ellipse turned into a text frame with the matching
// autoshape outline, the caret at the start of its text.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/ProcessFlags.h"
#include "drawing/KVDrawObj.h"
#include "objedit/KVObjectCreation.h"
#include "undo/KVUndoObjectInText.h"

namespace {
constexpr LONG kRoundedFlowchart = 207;
constexpr LONG kPlainFlowchart = 200;
constexpr LONG kEllipseShape = 107;
}  // namespace

void KVKivOp::ConvertShapeToTextFrame()
{
    if (!m_document || !CanConvertToTextFrame())
        return;
    KVSelectionNode* node = m_selection->GetHeadNode();
    KVFrame* shape = node->m_object;
    auto* object = dynamic_cast<KVDrawObj*>(shape->m_pContent);
    KVFrameList* owner = shape->m_pOwner;
    if (!shape->m_pPage || !owner || !object)
        return;
    KVGrapAtt att;
    object->GetAttributes(&att);
    LONG type = kEllipseShape;
    if (shape->m_kind != frame_kind::kEllipse)
        type = object->GetCornerRoundness() != 0 ? kRoundedFlowchart : kPlainFlowchart;
    // A rectangle's roundness (0 for a plain one) becomes the outline's corner radius, its first
    // adjust value; the others, and all of an ellipse's, keep the shape's defaults.
    const LONG adjust[8] = {type == kEllipseShape ? -1 : object->GetCornerRoundness(), -1, -1, -1, -1, -1, -1, -1};
    const KVPointList corners = {POINT{shape->m_rect.left, shape->m_rect.top},
                                 POINT{shape->m_rect.right, shape->m_rect.bottom}};
    // The text frame keeps the shape's number: the one the new outline frame takes goes back.
    const DWORD counterBefore = m_document->m_frameCounter;
    KVFrame* made = CreateAutoShape(*this, shape->m_pPage, corners, att, type, adjust);
    if (!made)
        return;
    // The text frame takes the shape's own fields, keeping its outline and text.
    KVFrame* frame = made;
    if (shape->IsImageFrame()) {
        frame = shape->Clone();
        frame->m_pOutlineShape = made->m_pOutlineShape;
        frame->m_outlineShapeTag = made->m_outlineShapeTag;
        frame->m_pContent = made->m_pContent;
        made->m_pOutlineShape = nullptr;
        made->m_pContent = nullptr;
        delete made;
    } else {
        CObject* outline = made->m_pOutlineShape;
        const DWORD tag = made->m_outlineShapeTag;
        CObject* content = made->m_pContent;
        const RECT margins = made->m_textMargins;
        KVFrame::CopyFrom(made, shape);
        made->m_pOutlineShape = outline;
        made->m_outlineShapeTag = tag;
        made->m_pContent = content;
        made->m_textMargins = margins;
    }
    frame->m_kind = frame_kind::kTextFrame;
    if (auto* lines = dynamic_cast<KVLineList*>(frame->m_pContent))
        lines->m_pOwnerFrame = frame;
    if (m_document->m_frameCounter == counterBefore + 1 && frame->m_frameNumber != m_document->m_frameCounter)
        m_document->m_frameCounter = counterBefore;
    // The text frame takes the shape's place in its list and its anchor node, which names the
    // number both carry.
    KVFrame::TakeListPlace(shape, frame);
    shape->m_pOwner = nullptr;
    shape->m_pAnchorLine = nullptr;
    shape->m_anchorIndex = 0;
    node->m_object = frame;
    KVUndoManager* undo = m_document->GetUndoManager();
    const bool recording = undo && !undo->IsBusy() && !g_undoSuspended;
    KVUndoAddTextToShape* record = recording ? CreateAddTextToShapeUndo(undo, frame, shape) : nullptr;
    if (!record) {
        if (undo)
            undo->Clear();
        delete shape;
    } else if (!undo->Push(kUndoAddTextToShapeCode, record)) {
        delete record;
        undo->Clear();
    }
    m_selection->RemoveAll(FALSE);
    m_document->InvalidateFrame(frame);
    if (m_view)
        m_view->SetTextTool(FALSE);
    if (m_caret) {
        m_caret->SetToFrameStart(frame, FALSE);
        m_caret->Update();
    }
    m_document->SetModifiedFlag(TRUE);
}
