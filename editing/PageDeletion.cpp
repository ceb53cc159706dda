// Deleting a range of pages: the pages go into an undo record (or are destroyed with a dropped
// one), and the end of the text before them is mended so that it still ends a page or the
// document.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVViewPort.h"
#include "editing/PageOperations.h"
#include "undo/KVUndoPageRange.h"

namespace {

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
    if (!op || !GetCaret() || !op->Selection() || firstPage <= 0 || lastPage < firstPage)
        return 0;
    op->ReflowToPage(lastPage, FALSE);
    KVPageArray* pages = GetPageArray();
    if (!pages)
        return 0;
    if (OnPageOfRange(op->Selection()->GetHeadObject(), *pages, firstPage, lastPage))
        op->Selection()->RemoveAll(FALSE);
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
    if (recordUndo && undo->Push(kUndoPageDelete, record.get())) {
        kept = record.release();
        for (KVPage* page : kept->m_pages) {
            ForEachFrameInList(page->m_bodyList, NotifyFrameRemoved);
            ForEachFrameInList(page->m_objectList, NotifyFrameRemoved);
        }
    } else {
        undo->Clear();
    }
    // The caret leaves the pages for the start of the page before them (or after them, when
    // they begin the document): it may not stay in text that is no longer there.
    if (KVCaret* caret = GetCaret(); caret && caret->m_line) {
        KVPage* at = caret->m_line->GetPage();
        for (int n = firstPage; n <= lastPage; ++n)
            if (pages->GetAt(n - 1) == at) {
                KVPage* target = pages->GetAt(firstPage > 1 ? firstPage - 2 : lastPage);
                caret->ClearSelectionMode();
                if (KVFrame* frame = target ? target->GetFirstFrame() : nullptr)
                    caret->SetToFrameStart(frame, TRUE);
                break;
            }
    }
    // A dropped record destroys the pages once the text is mended.
    TakeCapturedPages(this, kept ? kept : record.get());
    if (kept)
        ForEachFrameInList(&kept->m_floatingFrames, NotifyFrameRemoved);
    record.reset();

    RepaintPageList(this);
    if (op->m_view)
        op->m_view->InvalidateDocRect(nullptr, FALSE);
    SetModifiedFlag(TRUE);
    return 1;
}
