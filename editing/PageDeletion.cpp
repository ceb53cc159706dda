// Deleting a range of pages: the pages go into an undo record (or are destroyed with a dropped
// one), and the end of the text before them is mended so that it still ends a page or the
// document.
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "editing/PageOperations.h"
#include "editing/ProvisionalEditServices.h"
#include "objedit/ProvisionalViewServices.h"
#include "undo/ProvisionalPageRangeUndo.h"

namespace {

constexpr WORD kLineFeed = 10;
constexpr WORD kVerticalTab = 11;

// The last line of the nearest page before `before` that has body text.
KVLine* LastTextLineBefore(KVPageArray& pages, int before)
{
    for (int n = before - 1; n >= 1; --n)
        if (KVPage* page = pages.GetAt(n - 1))
            if (KVLine* line = page->GetLastLine())
                return line;
    return nullptr;
}

// The text before deleted pages ends with a page break when pages follow, else with a paragraph
// end; the record (when there is one) keeps what was changed.
void MendTextEnd(KVLine* line, bool pagesFollow, KVUndoPageRange* record)
{
    if (!line || line->GetNodeCount() == 0)
        return;
    const int lastIndex = line->GetNodeCount() - 1;
    KVCharNode& last = line->m_pNodes->GetAt(lastIndex);
    const KVCharNode old = last;
    bool changed = false;
    if (last.IsPageBreak()) {
        if (!pagesFollow) {
            last.flags = 0;
            changed = true;
        }
    } else if (last.IsLineFeed()) {
        if (pagesFollow) {
            last.flags = node_flag::kPageBreak;
            changed = true;
        }
    } else if (last.Code() == kVerticalTab && last.IsTextLike()) {
        if (!pagesFollow) {
            last.value = kLineFeed;
            last.flags = 0;
            changed = true;
        }
    } else {
        const BYTE flag = pagesFollow ? node_flag::kPageBreak : 0;
        line->m_pNodes->Add(MakeCharNode(kLineFeed, old.attIndex, node_kind::kText, flag));
        line->m_flags[0] |= line_flag::kParaEnd;
        if ((line->m_flags[2] & line_flag::kXPositionsValid) &&
            line->m_xPositions.size() > static_cast<size_t>(lastIndex)) {
            const LONG copy = line->m_xPositions[static_cast<size_t>(lastIndex)];
            line->m_xPositions.insert(line->m_xPositions.begin() + lastIndex, copy);
        }
        line->m_flags[2] |= line_flag::kNeedsLayout;
        if (record)
            record->m_mend = KVUndoPageRange::kNodeAppended;
        return;
    }
    if (!changed)
        return;
    line->m_flags[2] |= line_flag::kNeedsLayout;
    if (record) {
        record->m_mend = KVUndoPageRange::kNodeChanged;
        record->m_oldNode = old;
    }
}

bool OnPageOfRange(const KVFrame* object, const KVPageArray& pages, int first, int last)
{
    if (!object || !object->m_pPage)
        return false;
    for (int n = first; n <= last; ++n)
        if (pages.GetAt(n - 1) == object->m_pPage)
            return true;
    return false;
}

}  // namespace

int CKivDoc::DeletePages(int firstPage, int lastPage, BOOL recordUndo)
{
    KVKivOp* op = m_kivOp.get();
    if (!op || !GetCaret() || !op->m_selection || firstPage <= 0 || lastPage < firstPage)
        return 0;
    ReflowToPage(*op, lastPage, 0);
    KVPageArray* pages = GetPageArray();
    if (!pages)
        return 0;
    if (OnPageOfRange(op->m_selection->GetHeadObject(), *pages, firstPage, lastPage))
        op->m_selection->RemoveAll(FALSE);
    if (KVFrameList* anchored = GetAnchoredFrameList())
        anchored->RenumberOrder();

    const int pageCount = pages->GetSize();
    if (firstPage > pageCount || lastPage > pageCount || !CheckPagesDeletable(firstPage, lastPage))
        return 0;
    KVUndoManager* undo = GetUndoManager();
    if (!undo)
        return 0;

    auto record = std::make_unique<KVUndoPageRange>();
    if (!record->CapturePages(pages, firstPage, lastPage))
        return 0;
    KVUndoPageRange* kept = nullptr;
    if (recordUndo && undo->Push(KVUndoPageRange::kCode, record.get())) {
        kept = record.release();
        for (KVPage* page : kept->m_pages) {
            ForEachFrameInList(page->m_bodyList, NotifyFrameRemoved);
            ForEachFrameInList(page->m_objectList, NotifyFrameRemoved);
        }
    } else {
        undo->Clear();
    }

    pages->DeletePages(firstPage, lastPage - firstPage + 1, FALSE);
    KVUndoPageRange* owner = kept ? kept : record.get();
    owner->TakePages();  // a dropped record destroys them once the text is mended
    // Floating frames on the removed pages leave with them: none may name a page that is gone.
    if (KVFrameList* anchored = GetAnchoredFrameList())
        for (KVFrame* f = anchored->GetHead(); f;) {
            KVFrame* next = anchored->GetNext(f);
            for (KVPage* page : owner->m_pages)
                if (f->m_pPage == page) {
                    anchored->Unlink(f);
                    owner->m_floatingFrames.AddTail(f);
                    break;
                }
            f = next;
        }

    if (firstPage > 1)
        MendTextEnd(LastTextLineBefore(*pages, firstPage), lastPage < pageCount, kept);
    record.reset();

    InvalidateViewRect(op->m_view, nullptr, FALSE);
    SetModifiedFlag(TRUE);
    return 1;
}
