// Painting and scrolling put off while an undo group is taken back or done again: each record
// of the group lays out what it changed, but the pages are painted, the caret is shown and the
// view is scrolled to it once, after the last record.
#include "app/CKivView.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"

void CKivView::BeginDeferredRedraw() { ++m_redrawDeferred; }

void CKivView::DeferScrollToCaret(int placement)
{
    m_deferredScroll = TRUE;
    m_deferredPlacement = placement;
}

void CKivView::EndDeferredRedraw()
{
    if (m_redrawDeferred == 0 || --m_redrawDeferred > 0)
        return;
    KVCaret* caret = GetCaret();
    if (m_deferredScroll && m_kivOp && caret && caret->m_line && caret->m_mode != caret_mode::kNone)
        m_kivOp->ScrollToTextPos(caret->m_line, caret->m_offset, m_deferredPlacement, 0);
    m_deferredScroll = FALSE;
    if (caret && caret->m_mode == caret_mode::kCaret)
        caret->Update();
    if (m_hWnd)
        Invalidate(FALSE);
}
