#include "undo/PageRangeCapture.h"

#include <algorithm>
#include <set>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/FramePages.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/PageListChanges.h"
#include "undo/KVUndoPageRange.h"
#include "undo/TextAnchoredFramePages.h"

namespace {

constexpr WORD kLineFeed = 10;
constexpr WORD kVerticalTab = 11;

bool IsLeaving(const KVPage* page, const std::vector<KVPage*>& leaving)
{
    return page && std::find(leaving.begin(), leaving.end(), page) != leaving.end();
}

// True when a cell of the frame's table names a page that leaves.
bool CellNamesLeavingPage(const KVFrame* frame, const std::vector<KVPage*>& leaving)
{
    const KVCellContainer* cells = CellContainerOf(frame);
    return cells && cells->AnyCellFrame([&](KVFrame* cell) { return IsLeaving(cell->m_pPage, leaving); });
}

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

// The bookmarks whose begin and end marks both lie in the body text of the record's pages leave
// the document's list for the record.
void TakeEnclosedBookmarks(CKivDoc* doc, KVUndoPageRange* record)
{
    KVBkMkArray* list = doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
    if (!list)
        return;
    std::set<DWORD> begins;
    std::set<DWORD> ends;
    for (KVPage* page : record->m_pages)
        for (KVLine* l = page->GetFirstLine(); l && l->GetPage() == page; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                if (const KVCharNode* node = l->GetNode(i); node->kind == node_kind::kBookmark)
                    (node->flags == 1 ? begins : ends).insert(node->value);
    for (DWORD id : begins)
        if (ends.count(id))
            if (KVBookmark* bookmark = list->RemoveById(static_cast<WORD>(id)))
                record->m_bookmarks.push_back(bookmark);
}
}  // namespace

void TakeFramesOfCapturedPages(CKivDoc* doc, KVUndoPageRange* record)
{
    KVFrameList* anchored = doc ? doc->GetAnchoredFrameList() : nullptr;
    if (!anchored || !record)
        return;
    GiveTextAnchoredFramesTheirTextsPage(doc, record->m_pages);
    // Floating frames on the pages leave with them: none may name a page that is gone.
    for (KVFrame* f = anchored->GetHead(); f;) {
        KVFrame* next = anchored->GetNext(f);
        if (IsLeaving(f->m_pPage, record->m_pages)) {
            anchored->Unlink(f);
            record->m_floatingFrames.AddTail(f);
        }
        f = next;
    }
    // A table that stays keeps no cell on the pages that leave (the record may free them): cells
    // that name another page than their table (a file stored them so) stand on the table's.
    for (KVFrame* f = anchored->GetHead(); f; f = anchored->GetNext(f))
        if (CellNamesLeavingPage(f, record->m_pages))
            GiveFramePage(f, f->m_pPage);
}

void ReturnFramesOfCapturedPages(CKivDoc* doc, KVUndoPageRange* record)
{
    KVFrameList* anchored = doc ? doc->GetAnchoredFrameList() : nullptr;
    if (!anchored || !record)
        return;
    // They go back where their order numbers put them, so that they stand where they stood in
    // the z-order.
    std::vector<KVFrame*> frames;
    while (KVFrame* f = record->m_floatingFrames.GetHead()) {
        record->m_floatingFrames.Unlink(f);
        frames.push_back(f);
    }
    std::stable_sort(frames.begin(), frames.end(),
                     [](const KVFrame* a, const KVFrame* b) { return a->m_order < b->m_order; });
    for (KVFrame* f : frames)
        anchored->AddFrame(f, f->m_order);
}

void TakeCapturedPages(CKivDoc* doc, KVUndoPageRange* record)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!pages || !record || record->m_pages.empty())
        return;
    const int first = record->m_first;
    const int last = first + static_cast<int>(record->m_pages.size()) - 1;
    const int pageCount = pages->GetSize();
    KeepCaretOffLeavingPages(doc, record->m_pages,
                             pages->GetAt(first > 1 ? first - 2 : std::min(last, pageCount - 1)));
    TakeEnclosedBookmarks(doc, record);
    TakeFramesOfCapturedPages(doc, record);
    pages->DeletePages(first, last - first + 1, FALSE);
    record->TakePages();
    record->m_mend = KVUndoPageRange::kNoMend;
    if (first > 1)
        MendTextEnd(LastTextLineBefore(*pages, first), last < pageCount, record);
}

BOOL RestoreCapturedPages(CKivDoc* doc, KVUndoPageRange* record)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!pages || !record || !record->OwnsPages() || record->m_first < 1 || record->m_first > pages->GetSize() + 1)
        return FALSE;
    int number = record->m_first;
    for (KVPage* page : record->m_pages)
        pages->InsertPageAt(number++, page);
    record->ReleasePages();
    for (KVPage* page : record->m_pages) {
        doc->ForEachFrameInList(page->m_bodyList, NotifyFrameRestored);
        doc->ForEachFrameInList(page->m_objectList, NotifyFrameRestored);
    }
    doc->ForEachFrameInList(&record->m_floatingFrames, NotifyFrameRestored);
    ReturnFramesOfCapturedPages(doc, record);
    // The text before the range ends as it did.
    KVLine* line = record->m_first > 1 ? LastTextLineBefore(*pages, record->m_first) : nullptr;
    if (line && line->GetNodeCount() > 0) {
        const int lastIndex = line->GetNodeCount() - 1;
        if (record->m_mend == KVUndoPageRange::kNodeChanged) {
            line->m_pNodes->GetAt(lastIndex) = record->m_oldNode;
        } else if (record->m_mend == KVUndoPageRange::kNodeAppended) {
            line->m_pNodes->RemoveAt(lastIndex);
            line->m_flags[0] &= static_cast<BYTE>(~line_flag::kParaEnd);
            if (line->m_xPositions.size() > static_cast<size_t>(lastIndex))
                line->m_xPositions.erase(line->m_xPositions.begin() + lastIndex);
        }
        line->m_flags[2] |= line_flag::kNeedsLayout;
    }
    record->m_mend = KVUndoPageRange::kNoMend;
    if (KVBkMkArray* list = doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr)
        for (KVBookmark* bookmark : record->m_bookmarks)
            list->Add(bookmark);
    record->m_bookmarks.clear();
    return TRUE;
}
