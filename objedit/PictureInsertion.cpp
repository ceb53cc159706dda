// Inserting a picture: the file is asked for (or given), stored in the document's image list and
// shown by a new picture frame, placed in the text at the caret or floating in the middle of the
// visible part of the current page.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/PictureFileDialog.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "platform/base/LocalHeap.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/ObjectsInText.h"

namespace {
constexpr SHORT kSelectTool = 0;
constexpr SHORT kTextTool = 1;
constexpr BYTE kTextFrameOption = 0x10;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// A position just after a field marker moves back before it.
void SkipBackOverFieldMarker(KVLine* line, int& offset)
{
    // Loops so that a run of markers is passed as a whole: with markers at nodes 2 and 3, offset 4
    // becomes 2.
    while (offset > 0) {
        const KVCharNode* node = line->GetNode(offset - 1);
        if (!node || node->kind != node_kind::kField)
            break;
        --offset;
    }
}

// The place of a picture placed in the text, from the caret or the remembered drop position.
bool InsertionPlace(KVKivOp& op, KVLine*& line, int& offset)
{
    KVCaret* caret = op.m_caret;
    line = nullptr;
    if (caret) {
        switch (caret->m_mode) {
        case caret_mode::kCaret:
            caret->Hide();
            line = caret->m_line;
            offset = caret->m_offset;
            break;
        case caret_mode::kBlock:
            // The block's highlight goes; its text stays and the caret end takes the picture.
            caret->RedrawBlock();
            caret->m_mode = caret_mode::kCaret;
            line = caret->m_line;
            offset = caret->m_offset;
            break;
        case caret_mode::kObjects:
            line = caret->m_line;
            // In object mode the place is one past the caret's offset; the clamp below catches an
            // overrun at the line's end.
            offset = caret->m_offset + 1;
            break;
        default:
            break;
        }
    }
    // A drop position overrides the caret's place and is cleared here, so it serves one insertion
    // only.
    if (op.m_dropLine) {
        line = op.m_dropLine;
        offset = op.m_dropOffset;
        op.m_dropLine = nullptr;
    }
    if (!line)
        return false;
    // A remembered offset may lie beyond the line: with five nodes the result is held to 0 to 5,
    // where 5 is the line's end.
    offset = std::clamp(offset, 0, line->GetNodeCount());
    SkipBackOverFieldMarker(line, offset);
    return true;
}

// Puts the frame into the line found by InsertionPlace, moves the caret behind it and lays the
// text out again. It answers false when there is no line, no holder on a page, or the insertion is
// refused; the caller then still has the frame to dispose of.
bool PlaceInText(KVKivOp& op, KVImgObj* frame, const RECT* rect)
{
    frame->m_textMargins = RECT{kInlineFrameMargin, kInlineFrameMargin, kInlineFrameMargin, kInlineFrameMargin};
    KVLine* line = nullptr;
    int offset = 0;
    if (!InsertionPlace(op, line, offset))
        return false;
    KVFrame* holder = HolderOf(line);
    if (!holder || !holder->m_pPage)
        return false;
    frame->SetPage(holder->m_pPage, 0);
    RECT limit = holder->m_rect;
    if (rect) {
        limit.right = std::min(limit.right, limit.left + (rect->right - rect->left));
        limit.bottom = std::min(limit.bottom, limit.top + (rect->bottom - rect->top));
    }
    const LONG w = limit.right - limit.left, h = limit.bottom - limit.top;
    // Outside body text, a holder with this bit that is wider than tall lends its width as the
    // height limit: 3000 by 1000 becomes 3000 by 3000, so a low box does not shrink the picture.
    if (holder->m_kind != frame_kind::kBodyText && (holder->m_flags[1] & kTextFrameOption) && w > h)
        limit.bottom = limit.top + w;
    if (!rect) {
        // Fitted as a size only: the text decides where the picture stands.
        frame->FitIntoRect(RECT{0, 0, w, limit.bottom - limit.top});
    }
    if (!op.InsertAnchoredObject(line, offset, frame, FALSE, KVFrame::kNoOrder))
        return false;
    if (op.m_tool != kTextTool)
        op.m_tool = kTextTool;
    // The picture takes one node, so the caret goes to offset + 1. It is set before the layout and
    // updated after it, when the line has its new place.
    if (op.m_caret)
        op.m_caret->SetPos(line, offset + 1, caret_mode::kCaret);
    op.m_document->RelayoutAfterEdit(line, line, edit_kind::kInserted, 0, &op);
    if (op.m_caret)
        op.m_caret->Update();
    return true;
}

// The part of the page that the view shows, in page twips cut to the paper; the paper without a
// view.
RECT VisiblePart(KVKivOp& op, KVPage* page, const RECT& paper)
{
    RECT visible = paper;
    if (op.m_view && op.m_view->m_hWnd) {
        RECT client = {0, 0, 0, 0};
        op.m_view->GetClientRect(&client);
        DeviceRectToPage(op, page, client);
        IntersectRect(&visible, &client, &paper);
        // A page scrolled wholly out of view gives an empty intersection; the whole paper is then
        // used for centring.
        if (IsRectEmpty(&visible))
            visible = paper;
    }
    return visible;
}

bool PlaceFloating(KVKivOp& op, KVImgObj* frame, const RECT* rect)
{
    KVPage* page = op.GetCurPage(FALSE);
    KVFrameList* list = op.m_document->GetAnchoredFrameList();
    if (!page || !list)
        return false;
    frame->SetPage(page, 0);
    if (rect)
        frame->SetRect(*rect, TRUE);
    else
        frame->SetNaturalSize(nullptr);
    const RECT paper = {0, 0, page->m_paper ? page->m_paper->m_width : 0, page->m_paper ? page->m_paper->m_height : 0};
    // Has to precede the centring, which reads the fitted width and height.
    frame->FitIntoRect(RECT{0, 0, paper.right, paper.bottom});
    if (!rect) {
        const RECT visible = VisiblePart(op, page, paper);
        const LONG w = frame->m_rect.right - frame->m_rect.left, h = frame->m_rect.bottom - frame->m_rect.top;
        // Half the spare space goes on each side: a visible part from 2000 to 8000 and a width of
        // 3000 give left 3500. A picture wider than the visible part makes the spare space
        // negative, and the limit of 0 keeps it from starting left of the paper.
        const LONG left = std::max<LONG>(0, visible.left + (visible.right - visible.left - w) / 2);
        const LONG top = std::max<LONG>(0, visible.top + (visible.bottom - visible.top - h) / 2);
        frame->SetRect(RECT{left, top, left + w, top + h}, TRUE);
    }
    // A floating frame anchored to the paragraph under it, at the front.
    op.InsertFloatingObject(TRUE, frame, page, 0, anchor_kind::kParagraph, KVFrame::kNoOrder);
    op.m_tool = kSelectTool;
    if (op.m_selection) {
        op.m_selection->RemoveAll(FALSE);
        op.m_selection->AddTail(frame);
    }
    op.m_document->InvalidateFrame(frame);
    return true;
}
}  // namespace

// Chooses between text and floating placement, then marks the document changed and records the
// undo step. On 0 the frame stays the caller's to delete, as InsertPicture does.
int KVKivOp::PlacePicture(KVImgObj* frame, const RECT* rect)
{
    if (!frame || !m_document)
        return 0;
    // Checked before the choice below, since a drop position that no longer fits the text would
    // otherwise be taken as the place.
    if (m_dropLine && !KVTextPos(m_dropLine, m_dropOffset).IsValid())
        m_dropLine = nullptr;
    // A caret in use is enough with whatever tool; a drop position alone counts only with the text
    // tool.
    const bool inText = (m_tool == kTextTool && m_dropLine) || (m_caret && m_caret->m_mode != caret_mode::kNone);
    if (!(inText ? PlaceInText(*this, frame, rect) : PlaceFloating(*this, frame, rect)))
        return 0;
    m_document->SetModifiedFlag(TRUE);
    if (KVUndoManager* undo = m_document->GetUndoManager(); undo && !undo->IsBusy()) {
        // Made once the frame stands in its place. When no record can be made the whole history is
        // cleared, because older steps would otherwise run against a document holding a frame they
        // do not know.
        if (KVUndoNewFrame* record = CreateNewFrameUndo(undo, this, frame, TRUE))
            undo->Push(kUndoNewFrameCode, record);
        else
            undo->Clear();
    }
    return 1;
}

KVFrame* KVKivOp::InsertPicture(CWnd* owner, LPCTSTR path, const RECT* rect, BOOL useRect)
{
    KVImgStack* images = m_document ? m_document->m_imageStack.get() : nullptr;
    if (!images)
        return nullptr;
    KVPictureLoadInfo info;
    info.transparentColor = -1;
    info.wantFrames = 1;
    LONG embed = 1;
    LONG id = 0;
    CString name;
    if (path && *path) {
        name = path;
        id = images->AddFromFile(path, nullptr, TRUE, &info);
    } else {
        KVImageFileDlgInfo dialog;
        if (PackedDib picture = dialog.PromptAndLoad(owner, &embed, &info)) {
            name = dialog.path;
            id = images->AddDIB(picture, embed);
        }
    }
    // Id 0 stands for a cancelled dialog as well as a failed load; an animation may already have
    // been read by then and is released here.
    if (id == 0) {
        if (info.animation)
            FreeGifAnimation(info.animation);
        return nullptr;
    }
    KVFrame* made = m_document->NewImageFrame(name, images, id, embed);
    auto* frame = dynamic_cast<KVImgObj*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    frame->m_transparentColor = static_cast<DWORD>(info.transparentColor);
    if (info.animation) {
        frame->SetAnimatedGif(info.animation, static_cast<LONG>(info.firstFrameDelay));
        FreeGifAnimation(info.animation);
    }
    // Needed here for a picture in the text: PlaceInText sets a size only when it is given no
    // rect.
    if (useRect && rect)
        frame->SetRect(*rect, TRUE);
    if (!PlacePicture(frame, useRect ? rect : nullptr)) {
        delete frame;
        return nullptr;
    }
    // Started only once the frame is placed, so a refused picture starts no timer.
    if (frame->IsAnimated() && m_view)
        m_view->StartAnimationTimer(TRUE);
    return frame;
}
