#pragma once
// The undo record of a change to the page list: pages inserted or added (8398), deleted (8399)
// or pasted (8528). It names the range by page number and holds the page objects, and the
// floating frames that lay on them, only while they are out of the document.
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/PageListChanges.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVBookmark;
class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoPageInsert = 8398;
inline constexpr UINT kUndoPageDelete = 8399;
inline constexpr UINT kUndoPagePaste = 8528;

class KVUndoPageRange : public CObject {
public:
    static constexpr UINT kCode = kUndoPageDelete;
    // How the end of the text before the range was mended: not at all, its last node changed
    // (the old one kept in m_oldNode), or a paragraph mark appended.
    enum Mend {
        kNoMend = page_break_mend::kNone,
        kNodeChanged = page_break_mend::kNodeChanged,
        kNodeAppended = page_break_mend::kNodeAppended
    };

    KVUndoPageRange() = default;
    ~KVUndoPageRange() override;
    KVUndoPageRange(const KVUndoPageRange&) = delete;
    KVUndoPageRange& operator=(const KVUndoPageRange&) = delete;

    // Remembers the pages first to last (1-based) of the array; FALSE when one is missing.
    BOOL CapturePages(KVPageArray* pages, int first, int last);
    // The range alone, for a record whose pages are still in the document.
    void SetRange(int first, int last);
    // The pages have left the document: from now on the record deletes them.
    void TakePages() { m_ownsPages = true; }
    // The pages are back in the document: the record no longer holds them.
    void ReleasePages();
    bool OwnsPages() const { return m_ownsPages; }

    std::vector<KVPage*> m_pages;
    // The floating frames that lay on the pages, out of the anchored-frame list (owned).
    KVFrameList m_floatingFrames;
    // The bookmarks whose two marks lay on the pages, out of the document's list (owned).
    std::vector<KVBookmark*> m_bookmarks;
    int m_first = 0;
    int m_last = 0;
    int m_mend = kNoMend;
    KVCharNode m_oldNode;
    // How the insertion made the text before its pages end with a page break (the old last node
    // kept); taking the pages back gives that text its end again, and the redo mends it anew.
    int m_breakMend = kNoMend;
    KVCharNode m_breakOldNode;
    bool m_breakTakenBack = false;

private:
    bool m_ownsPages = false;
};

// A record of the pages first..last just inserted (they stay in the document); null with flag 0
// or a range that is not in the page array.
KVUndoPageRange* CreatePageInsertUndo(KVUndoManager* undo, CKivDoc* doc, int flag, int first, int last);

// 8398: the inserted pages leave the array (the caret leaves them first) and come back.
int UndoPageInsert(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
int RedoPageInsert(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
// 8399: the deleted pages come back with their floating frames and the mended text end, and go
// again.
int UndoPageDelete(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
int RedoPageDelete(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
