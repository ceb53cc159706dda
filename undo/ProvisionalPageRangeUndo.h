#pragma once
// provisional: the undo record of a page deletion (KVUndoPageRange, code 8399) comes with the
// page records of the undo subsystem. Until then it keeps only what the deletion hands it: the
// pages taken out of the document and the floating frames that lay on them (it owns both and
// deletes them with itself) and how the end of the text before them was mended. Code 8399 has no handler yet, so Undo does not bring the pages
// back.
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVUndoPageRange : public CObject {
public:
    static constexpr UINT kCode = 8399;
    enum Mend { kNoMend = 0, kNodeChanged = 1, kNodeAppended = 2 };

    KVUndoPageRange() = default;
    ~KVUndoPageRange() override
    {
        m_floatingFrames.DeleteAll();
        if (m_ownsPages)
            for (KVPage* page : m_pages)
                delete page;
    }
    KVUndoPageRange(const KVUndoPageRange&) = delete;
    KVUndoPageRange& operator=(const KVUndoPageRange&) = delete;

    // Remembers the pages first to last (1-based) of the array; FALSE when one is missing.
    BOOL CapturePages(KVPageArray* pages, int first, int last)
    {
        if (!pages || first < 1 || last < first || last > pages->GetSize())
            return FALSE;
        std::vector<KVPage*> captured;
        for (int n = first; n <= last; ++n) {
            KVPage* page = pages->GetAt(n - 1);
            if (!page)
                return FALSE;
            captured.push_back(page);
        }
        m_pages = std::move(captured);
        m_first = first;
        return TRUE;
    }
    // The pages have left the document: from now on the record deletes them.
    void TakePages() { m_ownsPages = true; }

    std::vector<KVPage*> m_pages;
    // The floating frames that lay on the pages, out of the anchored-frame list (owned).
    KVFrameList m_floatingFrames;
    int m_first = 0;
    int m_mend = kNoMend;
    KVCharNode m_oldNode;

private:
    bool m_ownsPages = false;
};
