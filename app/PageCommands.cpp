#include "app/PageCommands.h"

#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"
#include "drawing/KVDrawObj.h"
#include "editing/BookmarkUndoRecord.h"
#include "editing/PageOperations.h"
#include "layout/HeaderFooterAreas.h"
#include "layout/NoteStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "tables/KVPageNavigation.h"
#include "undo/KVUndoHeaderFooter.h"
#include "undo/KVUndoPageRange.h"
#include "undo/TextAnchoredFramePages.h"

namespace {

constexpr int kNoCurrentPage = 1000;
constexpr UINT kBookmarkExists = 21460;

KVPage* PageAt(CKivDoc* doc, int number)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    return pages && number >= 1 && number <= pages->GetSize() ? pages->GetAt(number - 1) : nullptr;
}

bool Refused(const CKivDoc* doc) { return !doc || (doc->m_flags & kivdoc_flags::kReadOnly); }

void CopySettings(KVHeaderFooter*& to, const KVHeaderFooter* from)
{
    if (!from)
        return;
    if (!to)
        to = new KVHeaderFooter;
    to->CopyFrom(*from);
}

}  // namespace

void CopyNoteSettings(KVNote& to, const KVNote& from)
{
    to.m_formatText = from.m_formatText;
    to.m_numberStyle = from.m_numberStyle;
    to.m_reserved = from.m_reserved;
    to.m_startNumber = from.m_startNumber;
    to.m_placement = from.m_placement;
    to.m_gap = from.m_gap;
    to.m_separatorShown = from.m_separatorShown;
    to.m_fullWidth = from.m_fullWidth;
    to.m_separatorLength = from.m_separatorLength;
    auto* line = dynamic_cast<KVDrawObj*>(to.m_separatorLine);
    if (const auto* source = dynamic_cast<const KVDrawObj*>(from.m_separatorLine); line && source)
        line->CopyFrom(*source);
}

namespace {

// A page just made: its first lines and the page break before its body frame. When a page with
// text follows it, its own text ends with a page break too, so that a run of new pages stays a
// run of pages. Master pages get them as well: their text flows from page to page like the
// body's, and the layout would fill a body frame left without lines after a page break with the
// text that follows it, or take away an empty last page. Returns how the text before the page was
// made to end with a page break (the old last node in *old), for the undo to take back.
int PrepareNewPage(CKivDoc* doc, KVFrame* body, KVCharNode* old)
{
    doc->InitFrameLines(body, FALSE);
    const int mend = SetPageBreakBeforeFrame(doc, body, old);
    const int number = body->m_pPage ? GetPageIndex(body->m_pPage) + 1 : 0;
    if (KVPage* next = number > 0 ? PageAt(doc, number + 1) : nullptr)
        if (KVFrame* following = next->GetFirstFrame(); following && following->GetFirstLine())
            SetPageBreakBeforeFrame(doc, following);
    return mend;
}


// Copies of the page's areas of the parts, header first, not yet on the page; the frames
// anchored in their text are copied into the document's anchored frames.
std::vector<KVFrame*> CopiesOfAreas(CKivDoc* doc, KVPage* page, int parts)
{
    std::vector<KVFrame*> copies;
    if (!page || !page->m_objectList)
        return copies;
    for (const bool header : {true, false})
        if (parts & (header ? header_footer::kHeader : header_footer::kFooter))
            if (KVFrame* area = header ? page->GetHeaderArea() : page->GetFooterArea())
                if (KVFrame* copy = doc->CloneFrameForPaste(area, nullptr, nullptr))
                    copies.push_back(copy);
    return copies;
}

// A copy that does not go on the page goes with the copies of the frames in its text.
void DiscardCopy(CKivDoc* doc, KVFrame* copy)
{
    if (KVFrameList* anchored = doc->GetAnchoredFrameList())
        for (KVFrame* f = anchored->GetHead(); f;) {
            KVFrame* next = anchored->GetNext(f);
            if (IsAnchoredInTextOf(f, copy)) {
                anchored->Unlink(f);
                delete f;
            }
            f = next;
        }
    delete copy;
}

void PushPageInsertUndo(CKivDoc* doc, int first, int last, int breakMend, const KVCharNode& breakOldNode)
{
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo)
        return;
    KVUndoPageRange* record = CreatePageInsertUndo(undo, doc, 1, first, last);
    if (record) {
        record->m_breakMend = breakMend;
        record->m_breakOldNode = breakOldNode;
    }
    if (record && !undo->Push(kUndoPageInsert, record)) {
        delete record;
        undo->Clear();
    }
}

}  // namespace

void GoToPageStart(KVKivOp* op, int n)
{
    GotoPage(*op, static_cast<UINT>(n));
    KVCaret* caret = op->m_caret;
    KVPage* page = PageAt(op->m_document, n);
    if (!caret || !page || (caret->m_mode != caret_mode::kCaret && caret->m_mode != caret_mode::kBlock))
        return;
    if (caret->m_line && caret->m_line->GetPage() == page)
        return;
    if (KVLine* first = page->GetFirstLine()) {
        caret->SetPos(first, 0, caret_mode::kCaret, TRUE);
        caret->Update();
    }
}

int InsertPageAtCurrent(KVKivOp* op, BOOL before)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (Refused(doc))
        return 0;
    const int current = op->GetCurPageNumber(FALSE);
    if (current < 1) {
        ShowUnexpectedError(kNoCurrentPage);
        return 0;
    }
    if (!CheckPageInsertable(doc, current, before, TRUE))
        return 0;
    KVFrame* body = doc->InsertPage(current, before);
    if (!body)
        return 0;
    KVCharNode breakOldNode{};
    const int breakMend = PrepareNewPage(doc, body, &breakOldNode);
    doc->SetModifiedFlag(TRUE);
    RepaintPageList(doc);
    const int made = before ? current : current + 1;
    GoToPageStart(op, made);
    if (KVPage* following = PageAt(doc, made + 1))
        if (KVFrame* area = following->GetNoteArea())
            if (KVLine* first = area->GetFirstLine())
                op->RelayoutNoteArea(following, first->m_noteNumber);
    PushPageInsertUndo(doc, made, made, breakMend, breakOldNode);
    return 1;
}

int AddPagesAt(KVKivOp* op, int position, int count, BOOL before)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (Refused(doc) || count < 1 || position < 1 || position > doc->GetPageCount())
        return 0;
    if (!CheckPageInsertable(doc, position, before, TRUE))
        return 0;
    // Only the first page inserted changes the text before the range; the later ones go next to it.
    int made = 0;
    int breakMend = page_break_mend::kNone;
    KVCharNode breakOldNode{};
    for (; made < count; ++made) {
        KVFrame* body = doc->InsertPage(position, before);
        if (!body)
            break;
        KVCharNode old{};
        if (const int mend = PrepareNewPage(doc, body, &old); made == 0) {
            breakMend = mend;
            breakOldNode = old;
        }
    }
    if (made == 0)
        return 0;
    const int first = before ? position : position + 1;
    PushPageInsertUndo(doc, first, first + made - 1, breakMend, breakOldNode);
    doc->SetModifiedFlag(TRUE);
    RepaintPageList(doc);
    return made;
}

BOOL GotoNeighbourPage(KVKivOp* op, int step)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (!doc)
        return FALSE;
    const int target = op->GetCurPageNumber(FALSE) + step;
    if (target < 1 || target > doc->GetPageCount())
        return FALSE;
    GoToPageStart(op, target);
    return TRUE;
}

BOOL ToggleApplyMaster(KVKivOp* op)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (!doc || (doc->m_flags & kivdoc_flags::kEditingMaster))
        return FALSE;
    KVPage* page = op->GetCurPage(FALSE);
    if (!page)
        return FALSE;
    page->m_flags ^= 1;
    doc->InvalidateView();
    return TRUE;
}

int ApplyHeaderFooterToPages(KVKivOp* op, int first, int last, int parts, BYTE filter, const KVHeaderFooter* header,
                             const KVHeaderFooter* footer)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (Refused(doc) || !(parts & header_footer::kBoth))
        return 0;
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, doc->GetPageCount());
    const KVPagination* pagination = doc->m_pagination.get();
    int start = 0;
    for (int n = first; n <= last && !start; ++n)
        if (PagePassesParity(pagination, n, filter))
            start = n;
    if (!start)
        return 0;
    CWaitCursor wait;
    if (KVUndoManager* undo = doc->GetUndoManager()) {
        // The current page keeps copies of its areas, so that their text stays and goes to the
        // other pages with the new settings. They are made while the areas and the frames in
        // their text are still in the document, before the record takes them away.
        const int current = op->GetCurPageNumber(FALSE);
        KVPage* currentPage = PageAt(doc, current);
        std::vector<KVFrame*> copies;
        if (current >= first && current <= last && PagePassesParity(pagination, current, filter))
            copies = CopiesOfAreas(doc, currentPage, parts);
        if (KVUndoHeaderFooter* record = CreateHeaderFooterUndo(undo, doc, first, last, parts, filter)) {
            record->KeepViewState(*op);
            for (KVFrame* copy : copies)
                currentPage->m_objectList->AddTail(copy);
            if (!undo->Push(kUndoHeaderFooter, record)) {
                // The old areas came out with the record: they go with it.
                delete record;
                undo->Clear();
            }
        } else {
            for (KVFrame* copy : copies)
                DiscardCopy(doc, copy);
        }
    }
    KVPage* source = PageAt(doc, start);
    if (parts & header_footer::kHeader)
        CopySettings(source->m_header, header);
    if (parts & header_footer::kFooter)
        CopySettings(source->m_footer, footer);
    op->EditHeaderFooter(source, parts & header_footer::kBoth);
    for (int n = first; n <= last; ++n)
        if (n != start)
            doc->SetHeaderFooter(n, source, parts & header_footer::kBoth, filter);
    for (int n = first; n <= last; ++n)
        if (KVPage* page = PageAt(doc, n))
            page->ReflowText();
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
    return 1;
}

int RemoveHeaderFooterOfPages(KVKivOp* op, int first, int last, int parts, BYTE filter)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (Refused(doc) || !(parts & header_footer::kBoth))
        return 0;
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, doc->GetPageCount());
    if (first > last)
        return 0;
    CWaitCursor wait;
    // The caret leaves an area that goes, and a frame in its text, which goes with it.
    if (KVCaret* caret = op->m_caret; caret && caret->m_line && caret->m_line->m_pOwner) {
        const KVFrame* holder = OutermostTextHolder(caret->m_line->m_pOwner->m_pOwnerFrame);
        if (holder && (holder->m_kind == frame_kind::kHeader || holder->m_kind == frame_kind::kFooter))
            if (KVLine* line = holder->m_pPage ? holder->m_pPage->GetFirstLine() : nullptr)
                caret->SetPos(line, 0, caret_mode::kCaret);
    }
    KVUndoManager* undo = doc->GetUndoManager();
    KVUndoHeaderFooter* record = CreateHeaderFooterUndo(undo, doc, first, last, parts, filter);
    if (!record)
        return 0;
    if (!undo || !undo->Push(kUndoHeaderFooter, record)) {
        delete record;
        if (undo)
            undo->Clear();
    }
    for (int n = first; n <= last; ++n)
        if (KVPage* page = PageAt(doc, n))
            doc->RelayoutPageText(page);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
    return 1;
}

void ApplyNoteSettings(KVKivOp* op, const KVNote& footnote, const KVNote& endnote)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    KVTypesetInfo* info = doc ? doc->m_typesetInfo.get() : nullptr;
    if (!info || !info->m_footnote || !info->m_endnote)
        return;
    const bool notes = info->m_footnote->m_noteCount > 0 || info->m_endnote->m_noteCount > 0;
    const LONG oldAllowance = GetNoteAllowance(info->m_footnote);
    const WORD footnoteCount = info->m_footnote->m_noteCount;
    const WORD endnoteCount = info->m_endnote->m_noteCount;
    CopyNoteSettings(*info->m_footnote, footnote);
    CopyNoteSettings(*info->m_endnote, endnote);
    info->m_footnote->m_noteCount = footnoteCount;
    info->m_endnote->m_noteCount = endnoteCount;
    // The settings are not recorded: no older step may be undone across them.
    if (KVUndoManager* undo = doc->GetUndoManager())
        undo->Clear();
    if (!notes)
        return;
    CWaitCursor wait;
    const LONG allowance = GetNoteAllowance(info->m_footnote);
    if (allowance != oldAllowance) {
        KVPageArray* pages = doc->m_bodyPages.get();
        for (int i = 0; pages && i < pages->GetSize(); ++i) {
            KVPage* page = pages->GetAt(i);
            KVFrameList* objects = page->m_objectList;
            bool changed = false;
            for (KVFrame* f = objects ? objects->GetHead() : nullptr; f; f = objects->GetNext(f))
                if (f->m_kind == frame_kind::kNoteArea) {
                    f->m_outerMargins = f->m_direction ? RECT{0, 0, allowance, 0} : RECT{0, allowance, 0, 0};
                    changed = true;
                }
            if (changed)
                page->RebuildRunAround();
        }
    }
    if (KVLine* first = GetDocFirstLine(doc)) {
        for (KVLine* l = first; l; l = GetNextLineInFlow(l))
            l->m_flags[2] |= line_flag::kNeedsLayout;
        doc->ReflowFrom(first, nullptr, TRUE);
    }
    doc->InvalidateView();
}

int AddBookmarkAtCaret(KVKivOp* op, const CString& name)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    KVBkMkArray* list = doc && doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
    if (!list || !op->m_caret || op->m_caret->m_mode == caret_mode::kNone || name.GetLength() == 0)
        return 0;
    if (KVBookmark* existing = list->FindByName(name)) {
        CString question;
        question.LoadString(kBookmarkExists);
        if (MessageBoxText(question, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return 0;
        const WORD id = existing->m_id;
        list->Delete(op, id);
        delete list->RemoveById(id);
    }
    KVBookmark* bookmark = list->AddNew(name);
    if (!InsertBookmarkAtCaret(list, bookmark->m_id, op)) {
        delete list->RemoveById(bookmark->m_id);
        return 0;
    }
    // The caret goes on past the end mark.
    KVCaret* caret = op->m_caret;
    if (caret->m_mode == caret_mode::kCaret && caret->m_line)
        caret->SetPos(caret->m_line, std::min(caret->m_offset + 2, caret->m_line->GetNodeCount()), caret_mode::kCaret);
    doc->SetModifiedFlag(TRUE);
    return 1;
}
