// The caret's notes and floating table parts laid out after an edit, and the input method's
// state.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/TextFlow.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Ime.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"

namespace {
// Gives null for a caret without a context, so callers must test the result before they touch the
// document.
CKivDoc* DocOf(const KVCaret& caret) { return caret.m_context ? caret.m_context->m_document : nullptr; }

KVViewPort* ViewOf(const KVCaret& caret) { return caret.m_context ? caret.m_context->m_view : nullptr; }

}  // namespace

// Works off two marks. m_pendingFootnote serves as a flag for the note area of the caret's page,
// while m_pendingEndnote is a note number looked up among the document's lines. Both are zero on
// return, so a second call does nothing until one is set again.
void KVCaret::FlushNoteLayout()
{
    CKivDoc* doc = DocOf(*this);
    if (!doc) {
        m_pendingFootnote = m_pendingEndnote = 0;
        return;
    }
    if (m_pendingFootnote) {
        if (KVPage* page = GetPage())
            if (KVFrame* area = page->GetNoteArea())
                doc->RefitPageArea(area);
    }
    if (m_pendingEndnote) {
        KVLine* from = nullptr;
        for (KVLine* l = GetDocFirstLine(doc); l; l = GetNextLineInFlow(l)) {
            if (l->m_noteNumber == m_pendingEndnote) {
                // Layout starts one line ahead of the first line that carries the number, so the
                // join between that line and the note is laid out too.
                from = GetPrevLineInFlow(l);
                break;
            }
        }
        // When the search gives no starting line, the reflow begins at the document's last line
        // instead.
        if (!from)
            from = GetDocLastLine(doc);
        if (from) {
            KVLine* end = doc->ReflowFrom(from, nullptr, TRUE);
            doc->RedrawLines(from, end, 0, ViewOf(*this));
        }
    }
    m_pendingFootnote = m_pendingEndnote = 0;
}

void KVCaret::RelayoutFloatingTableAnchor()
{
    // After an edit in a piece of a cut cell: a part that the edit left above the body text it
    // is anchored in (its rows moved on or back) has the body text laid out again from its
    // anchor, which puts the parts back in their places.
    KVFrame* frame = GetFrame();
    CTableCell* cell = frame && frame->m_kind == frame_kind::kCellText ? frame->m_pCell : nullptr;
    CKivDoc* doc = DocOf(*this);
    KVLine* last = frame ? frame->GetLastLine() : nullptr;
    if (!doc || !cell || !cell->IsSplitPiece() || !last || last->NeedsLayout())
        return;
    const CTableCell* piece = cell;
    // Goes back to the first piece of the cell, so the check below covers the pieces before the
    // caret's own as well as those after it.
    for (const CTableCell* prev = GetPrevCellPiece(doc, piece); prev; prev = GetPrevCellPiece(doc, prev))
        piece = prev;
    for (; piece; piece = GetNextCellPiece(doc, piece)) {
        KVFrame* lastPart = GetLastTablePart(doc, piece->GetTableFrame());
        KVLine* anchor = lastPart ? lastPart->m_pAnchorLine : nullptr;
        const KVFrame* holder = anchor && anchor->m_pOwner ? anchor->m_pOwner->m_pOwnerFrame : nullptr;
        // A part whose top is 80 while the body text holding its anchor begins at 120 stands too
        // high and starts the reflow. The method then returns at once, since the reflow may move
        // the pieces still to be visited.
        if (holder && holder->m_kind == frame_kind::kBodyText && lastPart->m_rect.top < holder->m_rect.top) {
            doc->ReflowFrom(anchor, nullptr, TRUE);
            return;
        }
    }
}

// ---- Input method state ----

void KVCaret::SetImeNativeMode(BOOL native)
{
    CWnd* main = AfxGetMainWnd();
    HWND wnd = main ? main->m_hWnd : nullptr;
    // A window without an input context gives null here. The system state then stays as it is and
    // just m_imeNative below is set.
    if (HIMC context = ImmGetContext(wnd)) {
        DWORD conversion = 0;
        DWORD sentence = 0;
        ImmGetConversionStatus(context, &conversion, &sentence);
        // The low two conversion bits are cleared before the native bit is put back, and the other
        // bits are kept. For example 0x0B becomes 0x08, and then 0x09 when native is wanted.
        conversion &= ~static_cast<DWORD>(3);
        if (native)
            conversion |= IME_CMODE_NATIVE;
        ImmSetConversionStatus(context, conversion, sentence);
        // The open state follows the same switch, so leaving native mode also closes the input
        // method.
        ImmSetOpenStatus(context, native);
        ImmReleaseContext(wnd, context);
    }
    m_imeNative = native ? 1 : 0;
}

void KVCaret::ToggleImeMode()
{
    Hide();
    SetImeNativeMode(!IsImeNativeMode());
    Update();
}

// The reverse of SetImeNativeMode: the mode is read and copied into m_imeNative, and nothing is
// written to the system. A block is not redrawn, just a plain caret.
void KVCaret::OnInputModeChanged()
{
    m_imeNative = IsImeNativeMode() ? 1 : 0;
    if (m_mode == caret_mode::kCaret) {
        Hide();
        Update();
    }
}

int GetInputLanguage()
{
    // The low word of a keyboard layout handle is its language identifier. A handle of 0x04120412
    // gives 0x0412, which is 1042, so the result is 1. The whole identifier is compared, so
    // another regional variant such as 3076 gives 0.
    const WORD language = static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)) & 0xFFFF);
    switch (language) {
    case 1042:
        return 1;
    case 1028:
    case 2052:
        return 2;
    case 1041:
        return 3;
    default:
        return 0;
    }
}

