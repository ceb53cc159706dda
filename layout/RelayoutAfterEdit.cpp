// The one call every text edit, undo and redo makes after it changed the nodes of some lines:
// the lines are laid out again and shown, and the holders around them follow their new size.
#include "docmodel/BodyLayoutDeferral.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "layout/PageAreaPlace.h"
#include "tables/TableRelayout.h"

namespace {
// The first of the body frames before `holder` that hold no line, when the one just before it
// holds none; null otherwise.
KVFrame* FirstEmptyBodyFrameBefore(KVFrame* holder)
{
    KVFrame* first = nullptr;
    for (KVFrame* f = GetPrevLineHolder(holder); f && f->m_kind == frame_kind::kBodyText && !f->GetFirstLine();
         f = GetPrevLineHolder(f))
        first = f;
    return first;
}
}  // namespace

void CKivDoc::RelayoutAfterEdit(KVLine* line, KVLine* endLine, int editKind, BYTE redrawFlags, KVKivOp* context)
{
    if (!line || !line->m_pOwner)
        return;
    KVFrame* holder = line->m_pOwner->m_pOwnerFrame;
    if (!holder)
        return;
    (void)editKind;
    KVViewPort* view = context ? context->m_view : nullptr;
    // The edited line may have lost every node; the layout starts from the next one that has some.
    KVLine* start = line;
    while (start && start->GetNodeCount() == 0 && start->m_pOwner && start->m_pOwner->GetNext(start))
        start = start->m_pOwner->GetNext(start);
    if (start && start->m_position == KVLine::kUnplaced) {
        // Lines an edit split off are not placed yet: the layout starts at the placed line before.
        KVLine* prev = start->m_pOwner ? start->m_pOwner->GetPrev(start) : nullptr;
        while (prev && prev->m_position == KVLine::kUnplaced)
            prev = prev->m_pOwner->GetPrev(prev);
        if (prev)
            start = prev;
    }
    if (!start)
        return;
    // The first line of a body frame: the last line of the frame before is laid out with it, since
    // composing a frame's last line draws the next frame's text back where it fits (a page break
    // deleted, or the text before shortened, leaves room there).
    if (start->m_pOwner && start->m_pOwner->GetHead() == start && start->m_position != KVLine::kUnplaced) {
        KVFrame* startHolder = start->m_pOwner->m_pOwnerFrame;
        KVLine* prev = GetPrevLineInFlow(start);
        KVFrame* prevHolder = prev && prev->m_pOwner ? prev->m_pOwner->m_pOwnerFrame : nullptr;
        if (startHolder && startHolder->m_kind == frame_kind::kBodyText && prevHolder && prevHolder != startHolder &&
            prevHolder->m_kind == frame_kind::kBodyText && prev->m_position != KVLine::kUnplaced)
            start = prev;
        // The text's first line, with body frames before it left without a line (the text's
        // first paragraph, ending in a page break, deleted): no line there draws it back, so it
        // goes to the first of them itself, and the layout brings the rest of the text after it.
        if (!prev && startHolder && startHolder->m_kind == frame_kind::kBodyText)
            if (KVFrame* first = FirstEmptyBodyFrameBefore(startHolder))
                AppendHolderLines(first, startHolder);
    }
    // An undo group being replayed lays its body text out once, after its last record.
    if (holder->m_kind == frame_kind::kBodyText && IsBodyLayoutDeferred(this)) {
        MarkForDeferredLayout(start, endLine && endLine != line ? endLine : start);
        return;
    }
    // A cell grows or shrinks its row to its text, and the table follows at its anchor.
    if (holder->m_kind == frame_kind::kCellText && holder->m_pCell) {
        RelayoutCellAfterEdit(this, holder, start, endLine && endLine != line ? endLine : start, editKind, redrawFlags,
                              context);
        return;
    }
    KVLine* end = endLine && endLine != line ? endLine : start;
    // A body frame is neither placed in the text nor fitted to its text, and its page may go with
    // the layout (the text drawn back from it): it is not read after. A note area may go too (the
    // layout of the notes hands its lines on to the next area), and a header or footer with its
    // page: what the holder needs afterwards is decided now, and an area is found again after.
    const bool bodyText = holder->m_kind == frame_kind::kBodyText;
    const bool anchorFollows = holder->IsPlacedInText() && holder->m_kind != frame_kind::kCellText;
    const PageAreaPlace area = GetPageAreaPlace(holder, start);
    if (start->m_position == KVLine::kUnplaced) {
        // Nothing of the holder is placed yet: it is laid out from its start and shown anew.
        ReflowFrom(start, end == start ? nullptr : end, TRUE);
        InvalidateView();
    } else {
        RelayoutAndRedraw(start, end, redrawFlags, view);
    }
    if (bodyText)
        return;
    if (anchorFollows)
        RelayoutObjectAnchor(holder);
    if (KVFrame* refit = FindPageArea(this, area))
        RefitPageArea(refit);
}
