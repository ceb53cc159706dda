// The reflow loops: lines are composed one by one from a changed line on until the layout is
// known to be unchanged, the user is typing, or the text flow ends; then the keep rules run and
// frames are fitted to their text. Pages that became empty at the end are removed.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LineNodes.h"
#include "docmodel/LiveLines.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/PageListChanges.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "layout/KVLineComposer.h"
#include "layout/LayoutQueries.h"
#include "layout/NoteNumbering.h"
#include "layout/PageFrameNumbers.h"
#include "layout/PageMadeAgain.h"
#include "layout/PageOverflow.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"

namespace {
constexpr int kMaxOverflowMoves = 5;
constexpr BYTE kSelfSizing = 0x10;  // frame flag byte 1
constexpr BYTE kAlignBits = 0x0C;   // frame flag byte 0

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

bool IsStop(int result)
{
    return result == compose_result::kKeyWaiting || result == compose_result::kStopAlt ||
           result == compose_result::kEnd;
}

// A web page is as tall as its text: the view shown takes the new extent and its scroll bars.
void UpdateWebExtent(CKivDoc& doc)
{
    KVViewPort* view = doc.GetActiveKivView();
    KVKivOp* op = view ? view->GetKivOp() : nullptr;
    if (op)
        op->UpdateDocExtent(doc.GetPageArray());
}

// A line holding parts of one table side by side, as an older layout left them, is broken
// between them before it is fitted in its holder. Measured whole it is as tall as its tallest
// part: after text it would not fit where it stands, and would take its first part on to the next
// holder, to be broken apart there and cut again, a part more than the table needs until a
// second layout brought the first part back.
void BreakBetweenTableParts(CKivDoc& doc, KVLine* line)
{
    for (int i = 1; i < line->GetNodeCount(); ++i)
        if (line->GetNode(i)->IsObjectAnchor() && doc.IsBetweenTableParts(line, i)) {
            SplitLineAt(line, i, nullptr, doc.GetCaret());
            return;
        }
}

// An empty line that ends its body frame draws the next frame's text back as it goes, as a
// composed last line does (a page break deleted with the paragraph it ended leaves room there),
// unless the line before it ends its page or column.
BOOL DrawsNextTextBack(const KVLine* line)
{
    const KVFrame* holder = HolderOf(line);
    if (!holder || holder->m_kind != frame_kind::kBodyText || line->m_pOwner->GetTail() != line)
        return FALSE;
    const KVLine* prev = line->m_pOwner->GetPrev(line);
    const KVCharNode* last = prev ? prev->GetLastNode() : nullptr;
    return !(last && (last->IsPageBreak() || last->IsColumnBreak()));
}

void RemoveEmptyLayoutLine(CKivDoc& doc, KVLine* line) { RemoveEmptyLine(line, doc.GetCaret(), DrawsNextTextBack(line)); }

// An empty line met in a loop is removed; the loop goes on with the next line that has nodes.
KVLine* DropEmptyLine(CKivDoc& doc, KVLine* line)
{
    KVLine* next = GetNextNonEmptyLine(line);
    RemoveEmptyLayoutLine(doc, line);
    return next;
}
}  // namespace

int CKivDoc::ComposeParagraph(KVLine* line, BOOL pull, BOOL pullAcross)
{
    if (!line)
        return compose_result::kFailed;
    BreakBetweenTableParts(*this, line);
    int overflows = 0;
    bool pulling = pull != FALSE;
    // Table parts are pulled back or cut only until a try has done so or the line starts over
    // after breaking; a line moved on to a new holder may do both again there.
    int firstPass = 1;
    for (int guard = 0; guard < 64 && line->GetNodeCount() > 0; ++guard) {
        KVFrame* frame = HolderOf(line);
        KVPage* page = frame ? GetHolderPage(frame) : nullptr;
        KVLineComposer composer;
        composer.SetFirstPass(firstPass);
        if (!composer.Begin(this, page, frame, line) || !composer.MeasureParagraph())
            return compose_result::kEnd;
        const int fit = composer.FitInHolder();
        firstPass = composer.FirstPass();
        if (fit == compose_result::kFailed || fit == compose_result::kEnd)
            return fit;
        if (fit == compose_result::kHolderFull) {
            firstPass = 1;
            if (frame->m_kind == frame_kind::kBodyText) {
                if (LONG note = GetFirstFootnoteAnchor(this, frame, line); note && RelocateFootnote(page, frame, note))
                    continue;
                // Only moves of the overflow count: the sixth gives up, and the reflow goes on.
                if (++overflows > kMaxOverflowMoves)
                    return compose_result::kNothingMore;
                if (MoveOverflowToNextHolder(page, frame, line) && HolderOf(line) &&
                    HolderOf(line)->m_kind == frame_kind::kBodyText)
                    continue;
                return compose_result::kEnd;
            }
            if (frame->m_kind == frame_kind::kCellText) {
                if (MoveOverflowToNextHolder(page, frame, line))
                    continue;
                // No later piece of the cell takes the lines: below its first line, which the
                // cell always shows, they wait unplaced for the row to grow. Left where an earlier
                // layout put them, they read as placed, the row kept its height and the text
                // typed there did not show.
                if (line->m_pOwner && line->m_pOwner->GetHead() != line)
                    PrepareLinesForLayout(frame, line);
            }
            return compose_result::kEnd;
        }
        composer.StartParagraph();
        const int broken = composer.BreakLines(pulling, pullAcross != FALSE);
        if (broken == compose_result::kFailed)
            return compose_result::kFailed;
        if (broken == compose_result::kAgainWithoutPull) {
            pulling = false;
            firstPass = 0;
            continue;
        }
        if (broken == compose_result::kAgain) {
            firstPass = 0;
            continue;
        }
        if (broken != compose_result::kNothingMore)
            return compose_result::kEnd;
        if (!composer.CommitLine(pullAcross != FALSE))
            return compose_result::kNothingMore;
        return composer.Finish();
    }
    return compose_result::kNothingMore;
}

namespace {
// The common loop of ReflowFrom and ReflowParagraphsFrom; the last line composed.
KVLine* RunReflow(CKivDoc& doc, KVLine* line, KVLine* stopLine, bool fromParagraphs, bool* failed)
{
    bool stopsCount = fromParagraphs;
    const bool endOnUnplaced = !fromParagraphs;
    KVLine* last = line;
    for (KVLine* current = line; current;) {
        if (current->GetNodeCount() == 0) {
            // The paragraph reflow meets only lines that composing made: an empty one among them
            // is an inconsistency.
            if (fromParagraphs) {
                ShowUnexpectedError(1500);
                *failed = true;
                return nullptr;
            }
            current = DropEmptyLine(doc, current);
            continue;
        }
        if (current == stopLine)
            stopsCount = true;
        const int result = doc.ComposeParagraph(current, TRUE, TRUE);
        last = current;
        if (endOnUnplaced && current->m_position == KVLine::kUnplaced)
            break;
        if (stopsCount && IsStop(result))
            break;
        current = GetNextLineInFlow(current);
    }
    return last;
}

// After body text was reflowed from start to last: the keep rules, and the footnotes numbered page
// by page over the pages it went through. The keep rules compose the lines they move again, which
// may remove start and last: what follows takes the pages they stood on, which stay (the rules
// move lines only on to later holders), and the line the rules' layout ended at. The line the
// reflow ended at; null at the end of the flow.
KVLine* FinishBodyReflow(CKivDoc& doc, KVLine* start, KVLine* last)
{
    bool pastStart = last != start;
    const int firstPage = GetLinePageNumber(start ? start : last);
    int lastPage = GetLinePageNumber(last);
    if ((doc.m_flags & layout_flags::kOrphanProtection) || (doc.m_flags2 & layout_flags::kParagraphKeeps)) {
        const KVLineRef walkLast = last;
        KVLine* end = last ? GetNextLineInFlow(last) : nullptr;
        KVLine* kept = doc.ApplyParagraphKeepRules(start, end);
        pastStart = pastStart || kept || walkLast.IsGone();
        // Nothing kept: the rules' layout ran to the end of the flow, or the walk had ended there.
        last = kept ? kept : walkLast.Get();
        lastPage = last ? std::max(lastPage, GetLinePageNumber(last)) : doc.GetPageCount();
    }
    // Footnotes numbered page by page: text that moved across pages takes the in-page numbers of
    // its new page, on every page from the start's to the last line's. Numbered through the
    // document, the numbers they store are left as the edit gave them (an undone edit gives back
    // the ones it took).
    if (pastStart && doc.GetFootnoteCount() > 0 && doc.GetLayoutNoteNumber() == 0 &&
        !doc.IsFootnoteNumberingContinuous())
        RenumberFootnotesOverPages(&doc, firstPage, lastPage);
    return last;
}

// After a reflow: keep rules and note numbers for body text, fitting for self-sizing and aligned
// frames.
KVLine* FinishReflow(CKivDoc& doc, KVLine* start, KVLine* last, int pageCount, BOOL reanchor, bool fromParagraphs)
{
    KVFrame* holder = HolderOf(start);
    if (!holder)
        holder = HolderOf(last);
    if (!holder)
        return last;
    if (holder->m_kind == frame_kind::kBodyText) {
        // A body frame is neither self-sizing nor aligned, and may go with its page.
        last = FinishBodyReflow(doc, start, last);
        if (doc.GetPageCount() != pageCount)
            RepaintPageList(&doc);
        if ((doc.m_flags & kivdoc_flags::kWebLayout) && !g_documentBusy)
            UpdateWebExtent(doc);
        return last;
    }
    // Pages came or went: the views place their pages again and repaint.
    if (doc.GetPageCount() != pageCount)
        RepaintPageList(&doc);
    KVFrame* frame = HolderOf(last) ? HolderOf(last) : holder;
    KVPage* page = GetHolderPage(frame);
    if (frame->m_kind == frame_kind::kTextFrame && (frame->m_flags[1] & kSelfSizing)) {
        KVLine* unplaced = GetFirstUnplacedLine(frame);
        if (!unplaced)
            doc.FitAutoSizeFrame(page, frame, fromParagraphs ? TRUE : reanchor);
        else if (ExtendAutoSizeFrame(page, frame))
            doc.ReflowParagraphsFrom(unplaced);
        else if (fromParagraphs)
            doc.AutoSizeTextFrame(page, frame);
    }
    const bool aligned = (frame->m_flags[0] & kAlignBits) != 0;
    if (aligned && (frame->m_kind == frame_kind::kCellText ||
                    (frame->m_kind == frame_kind::kTextFrame && !(frame->m_flags[1] & kSelfSizing)))) {
        KVLine* frameLast = frame->GetLastLine();
        if (!frameLast) {
            ShowUnexpectedError(fromParagraphs ? 1501 : 1502);
            return nullptr;
        }
        if (frameLast->m_position == KVLine::kUnplaced)
            doc.ComposeFrameFromStart(frame);
        doc.ApplyVerticalAlignment(frame, TRUE);
    }
    // After every reflow, not only a bulk one: typing that makes the page taller must be able to
    // scroll its caret into view.
    if ((doc.m_flags & kivdoc_flags::kWebLayout) && !g_documentBusy)
        UpdateWebExtent(doc);
    return last;
}

// The line a reflow starts at: a placed holder's line, past the empty lines there (which are
// removed); null when there is nothing to lay out.
KVLine* StartOfReflow(CKivDoc& doc, KVLine* line)
{
    KVFrame* holder = HolderOf(line);
    if (!line || !holder || !GetHolderPage(holder))
        return nullptr;
    if (line->GetNodeCount() > 0)
        return line;
    KVLine* next = GetNextNonEmptyLine(line);
    if (next)
        for (KVLine* l = line; l && l != next;) {
            KVLine* after = GetNextLineInFlow(l);
            RemoveEmptyLayoutLine(doc, l);
            l = after;
        }
    return next;
}
}  // namespace

KVLine* CKivDoc::ReflowFrom(KVLine* line, KVLine* stopLine, BOOL reanchor)
{
    const int pageCount = GetPageCount();
    line = StartOfReflow(*this, line);
    if (!line)
        return nullptr;
    bool failed = false;
    KVLine* last = RunReflow(*this, line, stopLine, false, &failed);
    return FinishReflow(*this, line, last, pageCount, reanchor, false);
}

KVLine* CKivDoc::ReflowParagraphsFrom(KVLine* line)
{
    const int pageCount = GetPageCount();
    line = StartOfReflow(*this, line);
    if (!line)
        return nullptr;
    bool failed = false;
    KVLine* last = RunReflow(*this, line, nullptr, true, &failed);
    if (failed)
        return nullptr;
    return FinishReflow(*this, line, last, pageCount, TRUE, true);
}

KVLine* CKivDoc::ReflowFrame(KVFrame* frame)
{
    KVLine* first = frame ? frame->GetFirstLine() : nullptr;
    return first ? ReflowFrom(first, nullptr, TRUE) : nullptr;
}

void CKivDoc::ComposeFrameLines(KVFrame* frame)
{
    KVLineList* list = frame ? frame->GetLineList() : nullptr;
    for (KVLine* line = list ? list->GetHead() : nullptr; line;) {
        KVLine* next = list->GetNext(line);
        if (line->GetNodeCount() > 0)
            ComposeParagraph(line, TRUE, FALSE);
        line = line->m_pOwner == list ? list->GetNext(line) : next;
    }
}

KVLine* CKivDoc::ComposeFrameFromStart(KVFrame* frame)
{
    if (!frame)
        return nullptr;
    frame->PrepareContent();
    KVLineList* list = frame->GetLineList();
    if (!list) {
        ShowUnexpectedError(1507);
        return nullptr;
    }
    KVLine* first = list->GetHead();
    if (!first) {
        ShowUnexpectedError(1508);
        return nullptr;
    }
    if (first->m_position == KVLine::kUnplaced)
        return nullptr;
    const LONG margin = frame->m_direction ? frame->m_textMargins.right : frame->m_textMargins.top;
    const LONG shift = first->m_position - first->m_height - margin;
    if (shift <= 0)
        return nullptr;
    KVLine* line = first;
    for (; line; line = list->GetNext(line)) {
        if (line->m_position == KVLine::kUnplaced || (line->m_flags[0] & line_flag::kHasAnchors))
            break;
        line->m_position -= shift;
    }
    if (!line)
        return nullptr;
    bool afterUnplaced = false;
    for (; line; line = list->GetNext(line)) {
        if (line->GetNodeCount() == 0) {
            ShowUnexpectedError(1509);
            return nullptr;
        }
        if (line->m_position == KVLine::kUnplaced)
            afterUnplaced = true;
        const int result = ComposeParagraph(line, afterUnplaced, afterUnplaced);
        if (result == compose_result::kStopAlt || result == compose_result::kEnd)
            return line;
    }
    return nullptr;
}

KVLine* CKivDoc::ComposeUntilStable(KVLine* line)
{
    for (KVLine* current = line; current;) {
        if (current->GetNodeCount() == 0) {
            ShowUnexpectedError(1510);
            return nullptr;
        }
        const int result = ComposeParagraph(current, TRUE, TRUE);
        if (result == compose_result::kStopAlt || result == compose_result::kEnd)
            return current;
        current = GetNextLineInFlow(current);
        while (current && current->GetNodeCount() == 0)
            current = DropEmptyLine(*this, current);
    }
    return nullptr;
}

namespace {
constexpr int kMaxFrameNesting = 64;

// The frames inside a frame that keep a page of their own, a group's members and a table's cell
// frames, let go of the page wherever they name it: handing the page down from the frame reaches
// only the members of a frame on the page, and a table part's cells can still name the page
// their part left (the text drawn back onto the page before).
void TakeInnerFramesOffPage(KVFrame* frame, const KVPage* page, int depth)
{
    if (!frame || depth > kMaxFrameNesting)
        return;
    if (KVFrameList* members = frame->GetMemberList())
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
            if (m->m_pPage == page)
                m->SetPage(nullptr, 0);
            TakeInnerFramesOffPage(m, page, depth + 1);
        }
    if (CTable* table = GetFrameTable(frame))
        for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                if (cell->m_pFrame && cell->m_pFrame->m_pPage == page)
                    cell->m_pFrame->SetPage(nullptr, 0);
}
}  // namespace

void CKivDoc::DetachFramesOfPage(KVPage* page)
{
    KVFrameList* list = GetAnchoredFrameList();
    for (KVFrame* f = list && page ? list->GetHead() : nullptr; f; f = list->GetNext(f)) {
        if (f->m_pPage == page) {
            // It keeps the page's number: a page the layout makes there again takes it back.
            f->m_pageNumber = page->m_pageNumber;
            f->SetPage(nullptr, 5);
        }
        TakeInnerFramesOffPage(f, page, 0);
    }
}

BOOL CKivDoc::RemoveEmptyPagesFrom(int pageNumber)
{
    KVPageArray* pages = GetPageArray();
    if (!pages || pageNumber < 1)
        return FALSE;
    if (GetLayoutNoteNumber() == 0 && pageNumber - 1 >= 1 && pageNumber - 1 <= pages->GetSize())
        RemoveEmptyNoteArea(pages->GetAt(pageNumber - 2));
    BOOL removed = FALSE;
    // The first page always stays.
    for (int n = pages->GetSize(); n >= std::max(pageNumber, 2); --n) {
        KVPage* page = pages->GetAt(n - 1);
        if (!IsPageBlank(page))
            break;
        DetachFramesOfPage(page);
        // A caret on the page goes to the page before, which stays: shown, it can stand only in
        // the page's header or footer copy, whose lines go with the page; showing nothing, it
        // still names its frame and line there.
        KeepCaretOffLeavingPages(this, {page}, pages->GetAt(n - 2));
        KeepRemovedPageSettings(*this, *page, *pages->GetAt(n - 2));
        GiveBackPageFrameNumbers(*this, *page);
        pages->DeletePages(n, 1, TRUE);
        removed = TRUE;
    }
    return removed;
}
