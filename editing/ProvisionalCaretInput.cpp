/*
 * Typing entry points that insert nothing and return 0, plus the test for an editable position.
 */
#include "editing/KVCaret.h"

int KVCaret::OnKeyDown(UINT, UINT) { return 0; }
int KVCaret::InsertTextRun(UINT, UINT, BOOL) { return 0; }
int KVCaret::InsertChar(UINT, BOOL) { return 0; }
BOOL KVCaret::CanEditHere() const
{
    return m_line && (m_mode == caret_mode::kCaret || m_mode == caret_mode::kBlock);
}
