// The selection as an overlay of each repaint, and taking it away: the caret's text block
// (inverted characters), a block of table cells and the marks of selected objects.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/ViewPainting.h"
#include "editing/SelectionDisplay.h"
#include "layout/KVSelectionMarks.h"
#include "platform/gdi/CDC.h"
#include "docmodel/KVTableEditor.h"

namespace {
constexpr int kEraseMarks = 0;

// Null for a line that is in no list, or whose list belongs to no frame.
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// Leaves m_currentPage as it was when the frame is null or stands on no page.
void SetCurrentPageOf(KVKivOp& op, const KVFrame* frame)
{
    if (frame && frame->m_pPage)
        op.m_currentPage = static_cast<SHORT>(frame->m_pPage->m_pageNumber);
}

// The view's drawing context for a direct drawing, and its release, which invalidates the view.
struct DrawDC {
    KVKivOp& op;
    CDC* dc;
    // dc stays null without a view or a getViewDC hook, so it has to be tested before drawing
    // directly.
    explicit DrawDC(KVKivOp& o)
        : op(o), dc(o.m_view && ViewDCServices().getViewDC ? ViewDCServices().getViewDC(o.m_view) : nullptr)
    {
    }
    ~DrawDC()
    {
        if (dc && ViewDCServices().releaseViewDC)
            ViewDCServices().releaseViewDC(op.m_view, dc);
        // Done even when there was no dc, so that the view is still repainted later.
        if (op.m_document)
            op.m_document->InvalidateView();
    }
    DrawDC(const DrawDC&) = delete;
    DrawDC& operator=(const DrawDC&) = delete;
};

// Inverting the block once more takes it off the screen.
void TakeBlockAway(KVKivOp& op)
{
    // The anchor and caret must still hold the ends that were last drawn: other ends would invert
    // a different stretch and leave part of the old block on the screen. Callers therefore reset
    // the mode only afterwards.
    KVCaret* caret = op.m_caret;
    DrawDC draw(op);
    if (draw.dc && caret->m_anchorLine && caret->m_line)
        op.UpdateBlockHighlight(draw.dc, caret->m_anchorLine, caret->m_line, caret->m_anchorOffset, caret->m_offset);
}

// The steps of ClearSelection and EndSelectionForPaste, with their own table step.
void EndSelection(KVKivOp& op, void (*tableStep)(KVTableEditor&))
{
    KVCaret* caret = op.m_caret;
    KVSelectionSet* selection = op.m_selection;
    if (!caret || !selection)
        return;
    // The caret's own frame, also while it shows nothing (mode 0).
    SetCurrentPageOf(op, selection->IsEmpty() ? caret->m_frame.Get() : selection->GetHeadObject());
    {
        // The inner scope releases this dc and invalidates the view before the caret is handled,
        // because TakeBlockAway obtains a dc of its own.
        DrawDC draw(op);
        if (op.m_document)
            tableStep(op.m_document->m_tableEditor);
        if (!selection->IsEmpty()) {
            // The marks have to be erased while the set still names the objects; after RemoveAll
            // there is nothing left to tell where they were.
            DrawSelectionMarks(op, draw.dc, kEraseMarks);
            selection->RemoveAll(FALSE);
        }
    }
    if (caret->m_mode == caret_mode::kCaret)
        caret->Hide();
    else if (caret->m_mode == caret_mode::kBlock)
        TakeBlockAway(op);
    // Reset only now, since the old mode chose between hiding the caret and inverting the block.
    caret->m_mode = caret_mode::kNone;
    caret->m_secondHighlight = 0;
    op.m_selectOnce = 0;
}

void LeaveCellMode(KVTableEditor& editor) { editor.EndCellMode(nullptr); }
// Drops the selected cells and the selection state but, unlike LeaveCellMode, does not call
// EndCellMode.
void DropCellSelection(KVTableEditor& editor)
{
    editor.ClearPendingFlag();
    editor.ClearCellSelection();
    editor.SetSelectionState(0);
}
}  // namespace

KVKivOp* KVKivOp::ClearSelection()
{
    EndSelection(*this, LeaveCellMode);
    return this;
}

void KVKivOp::EndSelectionForPaste() { EndSelection(*this, DropCellSelection); }

// Takes away only the caret or text block; selected objects and cells stay selected, unlike in
// EndSelection. The mode and second highlight become 0 even when nothing was shown.
void KVKivOp::HideCaretAndBlock()
{
    KVCaret* caret = m_caret;
    if (!caret)
        return;
    if (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock) {
        if (caret->m_mode == caret_mode::kCaret)
            caret->Hide();
        else
            TakeBlockAway(*this);
        SetCurrentPageOf(*this, HolderOf(caret->m_line));
    }
    caret->m_mode = caret_mode::kNone;
    caret->m_secondHighlight = 0;
}

void KVKivOp::ResetCaretDisplay()
{
    m_selectOnce = 0;
    HideCaretAndBlock();
}

// Acts on a caret, or on a block whose anchor line is held by the caret's own frame. A block
// reaching across frames leaves frame null, so neither the current page nor the selection changes.
void KVKivOp::ApplyFrameSelectRule()
{
    KVCaret* caret = m_caret;
    if (!caret)
        return;
    KVFrame* frame = nullptr;
    if (caret->m_mode == caret_mode::kCaret)
        frame = caret->GetFrame();
    else if (caret->m_mode == caret_mode::kBlock && HolderOf(caret->m_anchorLine) == caret->GetFrame())
        frame = caret->GetFrame();
    if (!frame)
        return;
    SetCurrentPageOf(*this, frame);
    if (frame->m_flags[2] & 0x02)
        SelectFrameText(*caret, frame);
}

void SelectFrameText(KVCaret& caret, KVFrame* frame)
{
    KVLine* first = frame ? frame->GetFirstLine() : nullptr;
    KVLine* last = frame ? frame->GetLastLine() : nullptr;
    if (!first || !last)
        return;
    // The block ends before a closing line feed: a last line of 6 nodes ends at offset 5 if the
    // sixth is a line feed, otherwise at 6. The count test keeps GetLastNode from being asked on
    // an empty line, which gives offset 0.
    caret.SetPos(last, last->GetNodeCount() > 0 && last->GetLastNode()->IsLineFeed() ? last->GetNodeCount() - 1
                                                                                    : last->GetNodeCount(),
                 caret_mode::kBlock);
    caret.SetAnchor(first, 0);
}

// Returns the page's first frame and creates the column frames only if there is none, so repeated
// calls add nothing. New body frames take their numbers from the document's counter; frames
// already there keep theirs. Null means no page, or that no frame could be created.
KVFrame* CKivDoc::EnsurePageFrames(KVPage* page)
{
    if (!page)
        return nullptr;
    if (KVFrame* first = page->GetFirstFrame())
        return first;
    KVFrame* first = page->CreateColumnFrames();
    if (!first)
        return nullptr;
    if (page->m_bodyList)
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
            f->m_frameNumber = NextFrameNumber();
    return first;
}

// Changes m_rect alone and asks for no repaint or layout, so that is left to the caller.
void OffsetFrameList(KVFrameList* frames, LONG dx, LONG dy)
{
    if (!frames)
        return;
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f))
        OffsetRect(&f->m_rect, dx, dy);
}
