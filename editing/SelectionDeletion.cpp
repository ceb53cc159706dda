// The edit context's deletion at the caret and its typing of several characters at once.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/ProcessFlags.h"
#include "tables/KVUndoDeleteSelection.h"

// Tries cells, objects, block and caret in that order; count matters only for a plain caret, as a
// block goes in one call. The result there is that of the last DeleteChar, so a run that stops
// early returns 0 even after some deletions, as does a count of 0.
int KVKivOp::DeleteSelection(BOOL forward, int count)
{
    KVCaret* caret = m_caret;
    if (!caret || !m_document)
        return 0;
    // A block of table cells: their contents go, one undo step.
    if (caret->m_mode == caret_mode::kNone && DeleteCellSelection(this))
        return 1;
    if (caret->m_mode == caret_mode::kObjects || (caret->m_mode == caret_mode::kNone && m_selection &&
                                                  !m_selection->IsEmpty())) {
        DeleteSelectedObjects(TRUE);
        return 1;
    }
    if (caret->m_mode == caret_mode::kBlock)
        return caret->DeleteChar(forward, TRUE);
    if (caret->m_mode != caret_mode::kCaret)
        return 0;
    int result = 0;
    for (int i = 0; i < count; ++i) {
        // Tells DeleteChar whether another deletion is due: a count of 3 sets 1, 1, 0.
        g_moreDeletionsFollow = i + 1 < count ? 1 : 0;
        result = caret->DeleteChar(forward, TRUE);
        if (!result)
            break;
    }
    // An early break can leave the flag at 1, which would mislead the next deletion.
    g_moreDeletionsFollow = 0;
    return result;
}

int KVKivOp::InsertTypedText(const WCHAR* text, int length, BOOL undo)
{
    if (!m_caret || !text)
        return 0;
    int typed = 0;
    for (int i = 0; i < length; ++i) {
        const UINT ch = text[i] == 13 ? 10 : static_cast<UINT>(text[i]);
        // Characters typed before a refused one stay, so the result can be less than length.
        if (!m_caret->InsertChar(ch, 0, 0, undo, 4))
            break;
        ++typed;
    }
    return typed;
}
