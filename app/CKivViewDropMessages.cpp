/*
 * Carries a text block from one view to another in two steps. OnDragOutOfView copies the block
 * into a single static slot; OnDropFromView takes it from there, inserts it in the target and, for
 * a move, then deletes it in the source. A new drag replaces what the slot held, and a drop
 * empties it whether or not it succeeds.
 */
#include "app/ViewDropMessages.h"

#include <memory>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTextPos.h"
#include "editing/DropMarker.h"

namespace {
struct PendingDrop {
    std::unique_ptr<KVClipData> clip;
    CKivView* source = nullptr;
    HWND sourceWindow = nullptr;
    BOOL move = FALSE;
};

PendingDrop& Pending()
{
    static PendingDrop pending;
    return pending;
}

// The source view still shows the block it gave (nothing happened to it in between).
KVCaret* SourceBlock(const PendingDrop& pending)
{
    // The source view may be gone by now, so its pointer is compared with what the window handle
    // maps to before it is dereferenced.
    if (!pending.source || CWnd::FromHandle(pending.sourceWindow) != pending.source)
        return nullptr;
    KVCaret* caret = pending.source->GetCaret();
    return caret && caret->m_mode == caret_mode::kBlock && caret->HasBlock() ? caret : nullptr;
}
}  // namespace

LRESULT OnDragOutOfView(CKivView* view, BOOL move)
{
    PendingDrop& pending = Pending();
    // Cleared before the checks, so a refused drag leaves no older block to be dropped.
    pending = PendingDrop{};
    KVKivOp* op = view ? view->GetKivOp() : nullptr;
    KVCaret* caret = view ? view->GetCaret() : nullptr;
    if (!op || !caret || caret->m_mode != caret_mode::kBlock || !caret->HasBlock())
        return 0;
    pending.clip.reset(op->CopySelectionForDrag());
    if (!pending.clip)
        return 0;
    pending.source = view;
    pending.sourceWindow = view->GetSafeHwnd();
    pending.move = move;
    return 1;
}

LRESULT OnDropFromView(CKivView* view, POINT point)
{
    PendingDrop pending = std::move(Pending());
    // Moving out empties only clip; the plain pointers and the move flag keep their values until
    // this assignment.
    Pending() = PendingDrop{};
    KVKivOp* op = view ? view->GetKivOp() : nullptr;
    CKivDoc* doc = view ? view->GetDocument() : nullptr;
    if (!pending.clip || !op || !doc || !op->m_caret || pending.source == view)
        return 0;
    if ((doc->m_flags & kivdoc_flags::kReadOnly))
        return 0;
    KVTextPos at;
    if (!DropPositionAt(*op, point, at))
        return 0;
    // DropClipData is passed no position; the marker holds the one found for the point while the
    // call runs.
    DropMarkerState& marker = DropMarker();
    marker.view = view;
    marker.line = at.m_line;
    marker.offset = static_cast<WORD>(at.m_offset);
    marker.shown = 0;
    const BOOL columns = op->m_caret->m_columnBlock;
    op->m_caret->m_columnBlock = 0;
    const int dropped = op->DropClipData(pending.clip.get(), TRUE, TRUE, nullptr);
    // The column flag is off during the drop and comes back only when nothing was dropped.
    op->m_caret->m_columnBlock = columns && !dropped ? columns : 0;
    marker.line = nullptr;
    marker.view = nullptr;
    if (!dropped)
        return 0;
    doc->InvalidateView();
    // A move takes the block out of the source document once it stands in the target.
    if (KVCaret* caret = pending.move ? SourceBlock(pending) : nullptr) {
        if (caret->DeleteChar(TRUE, TRUE) && caret->m_line) {
            if (CKivDoc* source = pending.source->GetDocument()) {
                source->RelayoutAfterEdit(caret->m_line, caret->m_line, edit_kind::kRemoved, 7,
                                          pending.source->GetKivOp());
                source->SetModifiedFlag(TRUE);
                source->InvalidateView();
            }
        }
    }
    // Also returned when a move could not delete the source block, since the text already stands
    // in the target.
    return 1;
}
