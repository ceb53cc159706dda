#pragma once
// provisional: the caret and selection services of the editing engine that page navigation
// calls before the engine offers them. Until then the engine (and the tests) reach them through
// these hooks; a missing hook does what an edit context without a caret would: nothing, and a
// caret mode of 0.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "platform/base/Types.h"

class KVCaret;
class KVLine;

struct KVEditServices {
    // KVKivOp::ClearSelection: ends object selection and the text block or caret.
    void (*clearSelection)(KVKivOp* op) = nullptr;
    // The caret state: 0 none, 1 caret in text, 2 block, 4 object node.
    int (*getCaretMode)(const KVCaret* caret) = nullptr;
    // KVCaret::SetPos (caret mode 1 caret, 4 objects, 255 keeps the mode).
    void (*setCaretPos)(KVCaret* caret, KVLine* line, int offset, int mode, BOOL reloadAttribute,
                        BOOL show) = nullptr;
    // KVCaret::Update, KVCaret::Hide.
    void (*updateCaret)(KVCaret* caret) = nullptr;
    void (*hideCaret)(KVCaret* caret) = nullptr;
    // Caret mode and second highlight back to 0.
    void (*resetCaretModes)(KVCaret* caret) = nullptr;
};

inline KVEditServices& EditServices()
{
    static KVEditServices services;
    return services;
}

// Without the engine, ending the selection empties the selection set.
inline void ClearSelection(KVKivOp& op)
{
    if (EditServices().clearSelection) {
        EditServices().clearSelection(&op);
        return;
    }
    if (op.m_selection)
        op.m_selection->RemoveAll(FALSE);
}

inline void ReflowToPage(KVKivOp& op, int pageNumber, int flag) { op.ReflowToPage(pageNumber, flag); }

inline int GetCaretMode(const KVCaret* caret)
{
    return caret && EditServices().getCaretMode ? EditServices().getCaretMode(caret) : 0;
}

inline void SetCaretTextPos(KVCaret* caret, KVLine* line, int offset, int mode,
                            BOOL reloadAttribute, BOOL show)
{
    if (caret && EditServices().setCaretPos)
        EditServices().setCaretPos(caret, line, offset, mode, reloadAttribute, show);
}

inline void UpdateTextCaret(KVCaret* caret)
{
    if (caret && EditServices().updateCaret)
        EditServices().updateCaret(caret);
}

inline void HideTextCaret(KVCaret* caret)
{
    if (caret && EditServices().hideCaret)
        EditServices().hideCaret(caret);
}

inline void ResetCaretModes(KVCaret* caret)
{
    if (caret && EditServices().resetCaretModes)
        EditServices().resetCaretModes(caret);
}

// The page numbered from 1 of the page array being edited; null out of range.
inline KVPage* GetDocPage(int number, const CKivDoc* document)
{
    const KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    if (!pages || number < 1 || number > pages->GetSize())
        return nullptr;
    return pages->GetAt(number - 1);
}

// The page's first text line, null when none.
inline KVLine* GetPageFirstLine(const KVPage* page) { return page ? page->GetFirstLine() : nullptr; }
