#include "undo/KVUndoPageRange.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/PageListChanges.h"
#include "docmodel/SelectionDisplayHooks.h"
#include "tables/KVPageNavigation.h"
#include "undo/AttrTableTail.h"
#include "undo/PageRangeCapture.h"

KVUndoPageRange::~KVUndoPageRange()
{
    for (KVBookmark* bookmark : m_bookmarks)
        delete bookmark;
    m_floatingFrames.DeleteAll();
    if (m_ownsPages)
        for (KVPage* page : m_pages)
            delete page;
}

BOOL KVUndoPageRange::CapturePages(KVPageArray* pages, int first, int last)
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
    SetRange(first, last);
    return TRUE;
}

void KVUndoPageRange::SetRange(int first, int last)
{
    m_first = first;
    m_last = last;
}

void KVUndoPageRange::ReleasePages()
{
    m_ownsPages = false;
}

namespace {

CKivDoc* DocOf(KVKivOp* context) { return context ? context->m_document : nullptr; }

bool InRange(const KVUndoPageRange& record, const KVPage* page)
{
    for (const KVPage* p : record.m_pages)
        if (p == page)
            return true;
    return false;
}

KVPage* PageAt(KVPageArray* pages, int number)
{
    return pages && number >= 1 && number <= pages->GetSize() ? pages->GetAt(number - 1) : nullptr;
}

// The caret (or block) leaves the captured pages for the start of the page before them, or of
// page 1 when they begin the document; nothing when it is elsewhere.
bool MoveCaretOffRange(CKivDoc* doc, const KVUndoPageRange& record, KVPage* target)
{
    KVCaret* caret = doc->GetCaret();
    if (!caret || caret->m_mode == caret_mode::kNone || !caret->m_line || !InRange(record, caret->m_line->GetPage()))
        return false;
    if (KVFrame* frame = target ? target->GetFirstFrame() : nullptr)
        caret->SetToFrameStart(frame, TRUE);
    return true;
}

// The last body line of the pages before `number`.
KVLine* LastTextLineBefore(KVPageArray* pages, int number)
{
    for (int n = number - 1; n >= 1; --n)
        if (KVPage* page = PageAt(pages, n))
            if (KVLine* line = page->GetLastLine())
                return line;
    return nullptr;
}

}  // namespace

KVUndoPageRange* CreatePageInsertUndo(KVUndoManager* /*undo*/, CKivDoc* doc, int flag, int first, int last)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!flag || !pages || first < 1 || last < first || last > pages->GetSize())
        return nullptr;
    auto* record = new KVUndoPageRange;
    record->SetRange(first, last);
    return record;
}

namespace {
// Calls visit for the frames that leave and come back with the record's pages: those of the
// pages (body and page objects) and the anchored frames that went with them.
template <typename Visit>
void ForEachFrameOfPages(const KVUndoPageRange& record, Visit visit)
{
    for (const KVPage* page : record.m_pages)
        for (const KVFrameList* list : {page->m_bodyList, page->m_objectList})
            for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
                visit(f);
    for (KVFrame* f = record.m_floatingFrames.GetHead(); f; f = record.m_floatingFrames.GetNext(f))
        visit(f);
}

// The smallest frame number of the frames that went with the pages; 0 when none.
DWORD LowestFrameNumber(const KVUndoPageRange& record)
{
    DWORD lowest = 0;
    ForEachFrameOfPages(record, [&](const KVFrame* f) {
        if (f->m_frameNumber && (!lowest || f->m_frameNumber < lowest))
            lowest = f->m_frameNumber;
    });
    return lowest;
}

// The document keeps the view's page places and extent, as a repaint would give them.
void KeepViewState(CKivDoc* doc, KVKivOp* context)
{
    if (doc->m_kivOp && context && doc->m_kivOp.get() != context)
        doc->m_kivOp->CopyFrom(*context);
}
}  // namespace

int UndoPageInsert(KVUndoManager* undo, KVKivOp* context, CObject* object, int /*flag*/)
{
    CKivDoc* doc = DocOf(context);
    auto* record = dynamic_cast<KVUndoPageRange*>(object);
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!record || !pages || record->m_first < 1 || record->m_last > pages->GetSize() || pages->GetSize() <= 1)
        return 0;
    if (!record->CapturePages(pages, record->m_first, record->m_last))
        return 0;
    // The copies of the objects in the text of the areas the new pages copied from their
    // neighbour went into the anchored frames; they leave with the areas, standing on the pages
    // first, so that a caret in one leaves with the caret on the pages.
    TakeFramesOfCapturedPages(doc, record);
    KVPage* target = record->m_first > 1 ? PageAt(pages, record->m_first - 1) : PageAt(pages, record->m_last + 1);
    MoveCaretOffRange(doc, *record, target);
    KeepCaretOffLeavingPages(doc, record->m_pages, target);
    const int count = record->m_last - record->m_first + 1;
    pages->DeletePages(record->m_first, count, FALSE);
    record->TakePages();
    // The numbers the new pages' frames took are free again, as they were before the insertion.
    if (undo)
        if (const DWORD lowest = LowestFrameNumber(*record))
            RestoreFrameCounter(doc, lowest - 1, *undo);
    // The page break the insertion put before its pages goes with them; the text before is laid
    // out again as it was without it.
    record->m_breakTakenBack = false;
    if (record->m_breakMend != KVUndoPageRange::kNoMend)
        if (KVLine* line = LastTextLineBefore(pages, record->m_first);
            line && line->GetNodeCount() > 0 && line->GetLastNode()->IsPageBreak()) {
            TakeBackPageBreak(line, record->m_breakMend, record->m_breakOldNode);
            record->m_breakTakenBack = true;
            doc->ReflowFrom(line, line, TRUE);
        }
    RepaintPageList(doc);
    KeepViewState(doc, context);
    doc->InvalidateView();
    return 1;
}

int RedoPageInsert(KVUndoManager* /*undo*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    CKivDoc* doc = DocOf(context);
    auto* record = dynamic_cast<KVUndoPageRange*>(object);
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!record || !pages || !record->OwnsPages() || record->m_first < 1 || record->m_first > pages->GetSize() + 1)
        return 0;
    int number = record->m_first;
    for (KVPage* page : record->m_pages)
        pages->InsertPageAt(number++, page);
    record->ReleasePages();
    // The pages' frames take their numbers again: the counter goes past them as after the
    // insertion.
    ForEachFrameOfPages(*record, [doc](const KVFrame* f) {
        if (f->m_frameNumber > doc->m_frameCounter)
            doc->m_frameCounter = f->m_frameNumber;
    });
    ReturnFramesOfCapturedPages(doc, record);
    if (record->m_breakTakenBack && !record->m_pages.empty())
        if (KVFrame* body = record->m_pages.front()->GetFirstFrame()) {
            record->m_breakMend = SetPageBreakBeforeFrame(doc, body, &record->m_breakOldNode);
            if (KVLine* first = body->GetFirstLine())
                if (KVLine* before = GetPrevLineInFlow(first))
                    doc->ComposeParagraph(before, FALSE, FALSE);
        }
    record->m_breakTakenBack = false;
    record->m_pages.clear();
    RepaintPageList(doc);
    KeepViewState(doc, context);
    doc->InvalidateView();
    return 1;
}

int UndoPageDelete(KVUndoManager* /*undo*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    CKivDoc* doc = DocOf(context);
    auto* record = dynamic_cast<KVUndoPageRange*>(object);
    if (!doc || !record || !RestoreCapturedPages(doc, record))
        return 0;
    record->m_pages.clear();
    RepaintPageList(doc);
    KeepViewState(doc, context);
    doc->InvalidateView();
    return 1;
}

int RedoPageDelete(KVUndoManager* /*undo*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    CKivDoc* doc = DocOf(context);
    auto* record = dynamic_cast<KVUndoPageRange*>(object);
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!record || !pages || !record->CapturePages(pages, record->m_first, record->m_last))
        return 0;
    KVCaret* caret = doc->GetCaret();
    bool ended = false;
    if (caret && (caret->m_mode == caret_mode::kNone || (caret->m_line && InRange(*record, caret->m_line->GetPage())))) {
        ClearSelectionOf(*context);
        ended = true;
    }
    for (KVPage* page : record->m_pages) {
        doc->ForEachFrameInList(page->m_bodyList, NotifyFrameRemoved);
        doc->ForEachFrameInList(page->m_objectList, NotifyFrameRemoved);
    }
    TakeCapturedPages(doc, record);
    doc->ForEachFrameInList(&record->m_floatingFrames, NotifyFrameRemoved);
    if (!ended && caret) {
        const int before = record->m_first > 1 ? record->m_first - 1 : 1;
        if (KVFrame* frame = PageAt(pages, before) ? PageAt(pages, before)->GetFirstFrame() : nullptr)
            caret->SetToFrameStart(frame, TRUE);
        GotoPage(*context, static_cast<UINT>(before));
    }
    RepaintPageList(doc);
    KeepViewState(doc, context);
    doc->InvalidateView();
    return 1;
}
