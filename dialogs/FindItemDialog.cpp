/*
 * Runs a modeless dialog that moves the view, the caret or the object selection to a numbered,
 * next or previous item of a chosen kind. ChangeKind sets the controls up for a kind; Go parses
 * the edit and passes the number to that kind's handler, where 0 means the next item, and Previous
 * steps back. Steps without a number start from the caret, the selected object or the first
 * visible page, looked up afresh each time. The static s_pOpen holds the open dialog, and
 * s_nLastKind carries the kind over to the next one.
 */
#include "dialogs/FindItemDialog.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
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
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"
#include "tables/KVPageNavigation.h"

CDlgFindItem* CDlgFindItem::s_pOpen = nullptr;
int CDlgFindItem::s_nLastKind = 0;

namespace {
using namespace find_item;

constexpr UINT kKindList = 10046, kTargetEdit = 10011, kBookmarkList = 10047, kKindLabel = 201, kHelpText = 203,
               kStatusLine = 205, kGoButton = 1, kPreviousButton = 1001;
// The text and label of a kind are found by adding the kind to the first id, so the string table
// must keep them in kind order: kind 2 has its list text at 21474 and its label at 21001.
constexpr UINT kKindTexts = 21472, kKindLabels = 20999, kEnterSuffix = 21545, kNextText = 21546, kGoToText = 21547;
constexpr UINT kCurrent = 21015, kPageStatus = 21016, kLineStatus = 21017, kFootnoteStatus = 21018,
               kEndnoteStatus = 21019, kFootnoteTextStatus = 21020, kEndnoteTextStatus = 21021, kOrdinal = 21022,
               kIsSuffix = 21023, kNothingHere = 21024;
constexpr UINT kNoMoreCaption = 20218, kNoMoreItems = 20219;
constexpr SHORT kSelectTool = 0;

CString Str(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

CString Filled(UINT id, int value)
{
    CString s;
    s.Format(Str(id), value);
    return s;
}

bool IsBookmarkKind(int kind) { return kind == kBookmark; }
// A range test, so the object kinds must stay together between kTable and kTextFrame when kinds
// are added.
bool IsObjectKind(int kind) { return kind >= kTable && kind <= kTextFrame; }
bool IsFootnoteKind(int kind) { return kind == kFootnoteMark || kind == kFootnoteText; }
bool IsMarkKind(int kind) { return kind == kFootnoteMark || kind == kEndnoteMark; }

// The target codes of the note searches: 1 footnote mark, 4 endnote mark, 2 footnote text, 8
// endnote text.
int NoteTargetCode(int kind)
{
    switch (kind) {
    case kFootnoteMark: return 1;
    case kEndnoteMark: return 4;
    case kFootnoteText: return 2;
    // Endnote text, but also whatever else is passed, so this is only for the four note kinds;
    // GoToNote and PreviousNote are reached with no others.
    default: return 8;
    }
}

bool IsObjectOfKind(const KVFrame* frame, int kind)
{
    switch (kind) {
    case kTable: return frame->m_kind == frame_kind::kTable;
    case kPicture: return frame->IsImageFrame();
    // Takes in each frame kind numbered from kLine to kPie, so the order of frame_kind decides
    // what counts as a shape.
    case kShape: return frame->m_kind >= frame_kind::kLine && frame->m_kind <= frame_kind::kPie;
    case kTextFrame: return frame->m_kind == frame_kind::kTextFrame;
    default: return false;
    }
}

// Where an object stands in the order of a kind: its page, then its bottom, then its left edge.
using Place = std::tuple<int, LONG, LONG>;

struct Item {
    KVFrame* frame;
    Place place;
};

// The index counts from 0, while the page numbers of KVKivOp and GotoPage count from 1; -1 means
// that the page is not in the document's array.
int PageIndex(CKivDoc* doc, const KVPage* page)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        if (pages->GetAt(i) == page)
            return i;
    return -1;
}

// Every object of the kind on the pages being edited, in order.
std::vector<Item> ObjectsOfKind(CKivDoc* doc, int kind)
{
    // The items hold plain pointers to the document's frames, so the list is built for one step
    // and not kept.
    std::vector<Item> items;
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    const auto take = [&](KVFrame* f, int pageIndex) {
        if (f && IsObjectOfKind(f, kind))
            items.push_back(Item{f, Place{pageIndex, f->m_rect.bottom, f->m_rect.left}});
    };
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        if (KVPage* page = pages->GetAt(i); page && page->m_objectList)
            for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f))
                take(f, i);
    // Anchored frames come from a list of the document, not of a page, so their page index has to
    // be looked up; a frame whose page is not in the array is left out.
    if (KVFrameList* anchored = doc ? doc->GetAnchoredFrameList() : nullptr)
        for (KVFrame* f = anchored->GetHead(); f; f = anchored->GetNext(f))
            if (const int i = PageIndex(doc, f->m_pPage); i >= 0)
                take(f, i);
    // Tuples compare from the left: a bottom of 900 on page index 0 comes before a bottom of 100
    // on page index 1, and the left edge decides only between equal bottoms on one page.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.place < b.place; });
    return items;
}

// Counts from 1 along the text flow, walking from the first line on each call; 0 means that the
// line is not in that flow.
int LineNumberOf(CKivDoc* doc, const KVLine* target)
{
    int n = 1;
    for (KVLine* l = GetDocFirstLine(doc); l; l = GetNextLineInFlow(l), ++n)
        if (l == target)
            return n;
    return 0;
}

// Null when the first visible page number is outside 1 to the page count, which also covers a
// missing operation or document.
KVPage* FirstVisiblePage(KVKivOp* op)
{
    KVPageArray* pages = op && op->m_document ? op->m_document->GetPageArray() : nullptr;
    const int n = op ? op->m_firstVisiblePage : 0;
    return pages && n >= 1 && n <= pages->GetSize() ? pages->GetAt(n - 1) : nullptr;
}

// A caret is returned only when it stands on a line and its mode is not kNone, so callers use
// m_line without a check of their own.
KVCaret* CaretOf(KVKivOp* op)
{
    KVCaret* caret = op && op->m_document ? op->m_document->GetCaret() : nullptr;
    return caret && caret->m_line && caret->m_mode != caret_mode::kNone ? caret : nullptr;
}

// Offsets outside the line's nodes give null, so callers may pass the -1 of SearchStart or a caret
// standing after the last node.
const KVCharNode* NoteNode(const KVLine* line, int offset)
{
    const KVCharNode* node = line && offset >= 0 && offset < line->GetNodeCount() ? line->GetNode(offset) : nullptr;
    return node && node->kind == node_kind::kNote ? node : nullptr;
}

// The note number is the low 16 bits of the value: 0x20003 gives 3.
int NoteNumberOf(const KVCharNode& node) { return static_cast<int>(node.value & 0xFFFF); }

// The searches compare this with the node's whole flags byte, so an anchor matches only when no
// other flag is set.
BYTE AnchorFlag(bool footnote) { return footnote ? node_flag::kFootnoteAnchor : node_flag::kEndnoteAnchor; }

int CountNotes(CKivDoc* doc, bool footnote)
{
    int count = 0;
    for (KVLine* l = GetDocFirstLine(doc); l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (const KVCharNode* node = NoteNode(l, i); node && node->flags == AnchorFlag(footnote))
                ++count;
    return count;
}

// Where a search from the caret starts: the caret, or the first line of the first visible page.
bool SearchStart(KVKivOp* op, KVLine** line, int* offset)
{
    if (KVCaret* caret = CaretOf(op)) {
        *line = caret->m_line;
        *offset = caret->m_offset;
        return true;
    }
    // The offset of -1 stands just before the first node: a forward search then begins at node 0
    // and does not pass over a mark that opens the page.
    KVPage* page = FirstVisiblePage(op);
    *line = page ? page->GetFirstLine() : nullptr;
    *offset = -1;
    return *line != nullptr;
}

// The next (or previous) anchor of the kind from the position, not counting the one at it.
bool FindAnchor(KVLine* line, int offset, bool footnote, bool backward, KVLine** found, int* at)
{
    const BYTE flag = AnchorFlag(footnote);
    for (KVLine* l = line; l; l = backward ? GetPrevLineInFlow(l) : GetNextLineInFlow(l)) {
        const int count = l->GetNodeCount();
        // From offset 5 the first node looked at is 6 going forward and 4 going back. On the
        // following lines the search begins at node 0, or at the last node when going back. A
        // start outside the line skips the inner loop and moves on to the neighbouring line.
        int i = l == line ? (backward ? offset - 1 : offset + 1) : (backward ? count - 1 : 0);
        for (; i >= 0 && i < count; i += backward ? -1 : 1)
            if (const KVCharNode* node = NoteNode(l, i); node && node->flags == flag) {
                *found = l;
                *at = i;
                return true;
            }
    }
    return false;
}

// The note number the position stands in: the note text's own, else the last anchor before it.
int NoteNumberAt(KVLine* line, int offset, bool footnote)
{
    // A numbered line counts as footnote text inside a note area and as endnote text elsewhere.
    // When it belongs to the other sort of note, its number says nothing here and the search for
    // an anchor decides.
    if (line && line->m_noteNumber) {
        const KVFrame* holder = LineHolder(line);
        const bool inNoteArea = holder && holder->m_kind == frame_kind::kNoteArea;
        if (inNoteArea == footnote)
            return line->m_noteNumber;
    }
    KVLine* found = nullptr;
    int at = 0;
    // A backward search starts one below the offset given, so offset + 1 lets an anchor at the
    // position itself count. With the -1 of SearchStart the search starts on the line before.
    if (FindAnchor(line, offset + 1, footnote, true, &found, &at))
        return NoteNumberOf(*found->GetNode(at));
    return 0;
}
}  // namespace

CDlgFindItem::CDlgFindItem(KVKivOp* context, CWnd* parent) : CKivDialog(IDD, parent), m_pContext(context)
{
    RegisterDialogTemplates();
}

BOOL CDlgFindItem::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(kKindList)))) {
        // The strings are added in kind order, so a list index can be used directly as a kind.
        for (int i = 0; i < kKindCount; ++i)
            list->AddString(Str(kKindTexts + static_cast<UINT>(i)));
        list->SetCurSel(std::clamp(s_nLastKind, 0, kKindCount - 1));
    }
    // Setting the selection from code sends no LBN_SELCHANGE, so the controls have to be set up
    // for the first kind by this call. The clamp matches the one above, which keeps the list and
    // m_nKind in step.
    ChangeKind(std::clamp(s_nLastKind, 0, kKindCount - 1));
    return TRUE;
}

void CDlgFindItem::ChangeKind(int kind)
{
    // Choosing the current kind again keeps what was typed in the edit.
    if (kind == m_nKind)
        return;
    // Set before the edit is cleared below, because OnTargetEdited reads m_nKind if the clearing
    // raises EN_CHANGE.
    m_nKind = kind;
    auto* names = dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(kBookmarkList)));
    if (names)
        names->ResetContent();
    SetDlgItemText(m_hWnd, kTargetEdit, u"");
    const bool bookmark = IsBookmarkKind(kind);
    SetDlgItemText(m_hWnd, kGoButton, Str(bookmark ? kGoToText : kNextText));
    EnableDlgItem(this, kPreviousButton, !bookmark);
    ShowDlgItem(this, kBookmarkList, bookmark);
    ShowDlgItem(this, kHelpText, !bookmark);
    ShowDlgItem(this, kStatusLine, !bookmark);
    if (bookmark && names) {
        CKivDoc* doc = m_pContext ? m_pContext->m_document : nullptr;
        KVBkMkArray* bookmarks = doc && doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
        // Bookmarks without a name, or with a name that begins with an underscore, are not
        // offered: "b", "_x" and "a" are listed as "a" and "b", and "a" goes into the edit as the
        // first target.
        std::vector<CString> listed;
        for (int i = 0; bookmarks && i < bookmarks->GetSize(); ++i)
            if (const KVBookmark* b = bookmarks->GetAt(i); b && b->m_name.GetLength() > 0 && b->m_name[0] != u'_')
                listed.push_back(b->m_name);
        // The list is sorted.
        std::sort(listed.begin(), listed.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        for (const CString& name : listed)
            names->AddString(name);
        if (!listed.empty()) {
            names->SetCurSel(0);
            SetDlgItemText(m_hWnd, kTargetEdit, listed.front());
        }
    }
    CString label = Str(kKindLabels + static_cast<UINT>(kind));
    label += Str(kEnterSuffix);
    SetDlgItemText(m_hWnd, kKindLabel, label);
    UpdateStatus();
}

void CDlgFindItem::OnTargetEdited()
{
    CWnd* edit = GetDlgItem(static_cast<int>(kTargetEdit));
    if (!edit)
        return;
    edit->GetWindowText(m_strTarget);
    // Typed text makes the button a jump to that target and turns the previous button off, since
    // stepping back works from the current position and takes no number. Clearing the edit brings
    // both back, except for bookmarks, which have no stepping.
    const bool typed = m_strTarget.GetLength() > 0;
    SetDlgItemText(m_hWnd, kGoButton, Str(typed || IsBookmarkKind(m_nKind) ? kGoToText : kNextText));
    EnableDlgItem(this, kPreviousButton, !typed && !IsBookmarkKind(m_nKind));
}

BOOL CDlgFindItem::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kKindList && code == LBN_SELCHANGE) {
        if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(kKindList))); list && list->GetCurSel() >= 0)
            ChangeKind(list->GetCurSel());
        return TRUE;
    }
    if (id == kTargetEdit && code == EN_CHANGE) {
        OnTargetEdited();
        return TRUE;
    }
    if (id == kBookmarkList && code == LBN_SELCHANGE) {
        auto* names = dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(kBookmarkList)));
        // The name goes through the edit because Go takes its target from there; an index below 0
        // means that no item is selected.
        if (names && names->GetCurSel() >= 0 && IsBookmarkKind(m_nKind)) {
            CString name;
            names->GetText(names->GetCurSel(), name);
            SetDlgItemText(m_hWnd, kTargetEdit, name);
        }
        return TRUE;
    }
    if (code == BN_CLICKED && id == kPreviousButton) {
        Previous();
        return TRUE;
    }
    // The go button has the id of IDOK and is not handled above, so its click goes on to the base
    // class.
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgFindItem::ReportFailure()
{
    MessageBoxW(m_hWnd, Str(kNoMoreItems), Str(kNoMoreCaption), MB_OK | MB_ICONINFORMATION);
}

void CDlgFindItem::PlaceCaret(KVLine* line, int offset)
{
    KVCaret* caret = m_pContext && m_pContext->m_document ? m_pContext->m_document->GetCaret() : nullptr;
    if (!caret || !line)
        return;
    // The selection is cleared before the caret is set, so that a step does not leave an old
    // selection beside the new position.
    m_pContext->ClearSelection();
    m_pContext->m_tool = 1;
    // The clamp lets the offset equal the node count, which is the place after the last node. The
    // scroll below uses the caret's offset and so gets the clamped value.
    caret->SetPos(line, std::clamp(offset, 0, line->GetNodeCount()), caret_mode::kCaret);
    caret->Update();
    m_pContext->ScrollToTextPos(line, caret->m_offset, 0, 0);
}

bool CDlgFindItem::Go()
{
    // The edit is read again here, so the target does not depend on an EN_CHANGE having come
    // first.
    if (CWnd* edit = GetDlgItem(static_cast<int>(kTargetEdit)))
        edit->GetWindowText(m_strTarget);
    int number = 0;
    {
        // The text read as a whole number; anything else is 0.
        const std::u16string text(static_cast<LPCTSTR>(m_strTarget));
        size_t i = 0;
        bool digits = false;
        // The limit keeps the number within an int: the largest value multiplied is 99999999,
        // which gives at most 999999999. For "1234567890" the loop stops after nine digits, the
        // index is then short of the length, and the number becomes 0.
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && number < 100000000) {
            number = number * 10 + (text[i] - u'0');
            digits = true;
            ++i;
        }
        if (!digits || i != text.size())
            number = 0;
    }
    // A block is reduced to a plain caret at its own position before the search, and the view is
    // redrawn to remove the highlight.
    if (KVCaret* caret = CaretOf(m_pContext); caret && caret->m_mode == caret_mode::kBlock) {
        caret->SetPos(caret->m_line, caret->m_offset, caret_mode::kCaret);
        if (m_pContext->m_document)
            m_pContext->m_document->InvalidateView();
    }
    bool found = false;
    switch (m_nKind) {
    case kPage: found = GoToPageItem(number); break;
    case kLine: found = GoToLine(number); break;
    case kBookmark: {
        CKivDoc* doc = m_pContext ? m_pContext->m_document : nullptr;
        KVBkMkArray* bookmarks = doc && doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
        // A bookmark is looked up by name, so the parsed number plays no part. This returns
        // without UpdateStatus, which does nothing for bookmarks; an empty name or a document
        // without bookmarks goes on to the failure message.
        if (bookmarks && bookmarks->GetSize() > 0 && m_strTarget.GetLength() > 0) {
            bookmarks->GoTo(m_pContext, m_strTarget);
            return true;
        }
        break;
    }
    case kFootnoteMark:
    case kEndnoteMark:
    case kFootnoteText:
    case kEndnoteText: found = GoToNote(number); break;
    default: found = GoToObject(number, false); break;
    }
    UpdateStatus();
    if (!found)
        ReportFailure();
    return found;
}

bool CDlgFindItem::GoToPageItem(int n)
{
    CKivDoc* doc = m_pContext ? m_pContext->m_document : nullptr;
    if (!doc)
        return false;
    // Without a number the target is the page after the first visible one: 6 when page 5 is at the
    // top. A page outside the document is refused and the view stays where it is.
    const int target = n > 0 ? n : m_pContext->m_firstVisiblePage + 1;
    const bool exists = target >= 1 && target <= doc->GetPageCount();
    if (exists)
        GotoPage(*m_pContext, static_cast<UINT>(target));
    return exists;
}

bool CDlgFindItem::GoToLine(int n)
{
    CKivDoc* doc = m_pContext ? m_pContext->m_document : nullptr;
    if (!doc)
        return false;
    KVLine* line = nullptr;
    if (n > 0) {
        line = GetDocFirstLine(doc);
        for (int i = 1; line && i < n; ++i)
            line = GetNextLineInFlow(line);
    } else if (KVCaret* caret = CaretOf(m_pContext)) {
        line = GetNextLineInFlow(caret->m_line);
    } else if (KVPage* page = FirstVisiblePage(m_pContext)) {
        line = page->GetFirstLine();
    }
    if (!line)
        return false;
    PlaceCaret(line, 0);
    return true;
}

bool CDlgFindItem::GoToNote(int n)
{
    CKivDoc* doc = m_pContext ? m_pContext->m_document : nullptr;
    if (!doc)
        return false;
    const bool footnote = IsFootnoteKind(m_nKind);
    const int code = NoteTargetCode(m_nKind);
    // A number above the count goes to the last note: 9 in a document with 4 footnotes jumps to 4.
    // Without any note there is nothing to jump to.
    if (n > 0) {
        const int count = CountNotes(doc, footnote);
        return count > 0 && m_pContext->JumpToTarget(code, std::min(n, count));
    }
    KVLine* line = nullptr;
    int offset = 0;
    if (!SearchStart(m_pContext, &line, &offset))
        return false;
    // Marks are found by walking the text, and the caret is placed right at the mark. The next
    // search starts one node further on, so repeated steps do not stop at the same mark.
    if (IsMarkKind(m_nKind)) {
        KVLine* found = nullptr;
        int at = 0;
        if (!FindAnchor(line, offset, footnote, false, &found, &at))
            return false;
        PlaceCaret(found, at);
        return true;
    }
    // From the text of note 3, or from the body after anchor 3, this asks for note 4. When no
    // anchor comes before the position the number is 0, and the first note is asked for.
    return m_pContext->JumpToTarget(code, NoteNumberAt(line, offset, footnote) + 1);
}

void CDlgFindItem::SelectObject(KVFrame* frame)
{
    CKivDoc* doc = m_pContext->m_document;
    m_pContext->ClearSelection();
    m_pContext->m_tool = kSelectTool;
    if (KVSelectionSet* selection = m_pContext->Selection())
        selection->AddTail(frame);
    // PageIndex gives -1 for an unknown page, which becomes 0 here, so both page tests below fail
    // and the object is selected without scrolling.
    const int page = PageIndex(doc, frame->m_pPage) + 1;
    if (page >= 1 && (page < m_pContext->m_firstVisiblePage || page > m_pContext->m_lastVisiblePage))
        GotoPage(*m_pContext, static_cast<UINT>(page));
    // The frame's rectangle is relative to its page, so the page's origin is added to get the
    // point to scroll to.
    if (page >= 1 && m_pContext->m_pageOrigins)
        ScrollIntoView(*m_pContext, m_pContext->GetPageOriginX(page) + frame->m_rect.left,
                       m_pContext->GetPageOriginY(page) + frame->m_rect.top);
    doc->InvalidateView();
}

bool CDlgFindItem::GoToObject(int n, bool backward)
{
    CKivDoc* doc = m_pContext ? m_pContext->m_document : nullptr;
    if (!doc)
        return false;
    const std::vector<Item> items = ObjectsOfKind(doc, m_nKind);
    if (items.empty())
        return false;
    if (n > 0 && !backward) {
        // A number above the count selects the last object: with 4 objects, 9 becomes 4, which is
        // index 3.
        SelectObject(items[static_cast<size_t>(std::min<int>(n, static_cast<int>(items.size())) - 1)].frame);
        return true;
    }
    // The current position: the first selected object, else the caret on its page.
    Place here{-1, 0, 0};
    // With neither a selection nor a caret, the page index of -1 in here sorts before each item,
    // so a forward step finds the first object and a backward step finds none.
    KVSelectionSet* selection = m_pContext->Selection();
    if (KVFrame* selected = selection ? selection->GetHeadObject() : nullptr) {
        here = Place{PageIndex(doc, selected->m_pPage), selected->m_rect.bottom, selected->m_rect.left};
    } else if (KVCaret* caret = CaretOf(m_pContext)) {
        const KVFrame* holder = LineHolder(caret->m_line);
        const LONG top = holder ? holder->m_rect.top : 0;
        here = Place{PageIndex(doc, caret->GetPage()), top + std::max<LONG>(caret->m_line->m_position, 0),
                     holder ? holder->m_rect.left : 0};
    }
    const Item* chosen = nullptr;
    // The items are sorted, so going back keeps the last one that is smaller, while going forward
    // stops at the first that is larger. Both comparisons are strict, so the selected object is
    // not chosen again.
    if (backward) {
        for (const Item& item : items)
            if (item.place < here)
                chosen = &item;
    } else {
        for (const Item& item : items)
            if (here < item.place) {
                chosen = &item;
                break;
            }
    }
    if (!chosen)
        return false;
    SelectObject(chosen->frame);
    return true;
}

bool CDlgFindItem::PreviousLine()
{
    KVLine* line = nullptr;
    // Without a caret the first line of the first visible page is itself the target, as in
    // GoToLine, and not the line before it.
    if (KVCaret* caret = CaretOf(m_pContext))
        line = GetPrevLineInFlow(caret->m_line);
    else if (KVPage* page = FirstVisiblePage(m_pContext))
        line = page->GetFirstLine();
    if (!line)
        return false;
    PlaceCaret(line, 0);
    return true;
}

bool CDlgFindItem::PreviousNote()
{
    const bool footnote = IsFootnoteKind(m_nKind);
    KVLine* line = nullptr;
    int offset = 0;
    if (!SearchStart(m_pContext, &line, &offset))
        return false;
    if (IsMarkKind(m_nKind)) {
        KVLine* found = nullptr;
        int at = 0;
        // The offset of -1 is raised to 0; either way the backward search finds nothing on the
        // starting line and goes on with the line before.
        if (!FindAnchor(line, std::max(offset, 0), footnote, true, &found, &at))
            return false;
        // One character before the mark; at a line start, the last character of the line before.
        if (at > 0) {
            PlaceCaret(found, at - 1);
        } else if (KVLine* before = GetPrevLineInFlow(found)) {
            PlaceCaret(before, std::max(before->GetNodeCount() - 1, 0));
        } else {
            PlaceCaret(found, 0);
        }
        return true;
    }
    const int current = NoteNumberAt(line, offset, footnote);
    // Inside a note's text the previous note's; in the body the note of the last anchor passed.
    const bool inText = line->m_noteNumber != 0 && current == line->m_noteNumber;
    // In the text of note 3 this goes to 2, while in the body after anchor 3 it goes to 3. From
    // note 1's text, or before the first anchor, the target is 0 and the step fails.
    const int target = inText ? current - 1 : current;
    return target >= 1 && m_pContext->JumpToTarget(NoteTargetCode(m_nKind), target);
}

bool CDlgFindItem::Previous()
{
    bool found = false;
    switch (m_nKind) {
    case kPage:
        // Page numbers start at 1, so there is nothing before the first page and the step is
        // reported as failed.
        if (m_pContext && m_pContext->m_firstVisiblePage > 1) {
            GotoPage(*m_pContext, static_cast<UINT>(m_pContext->m_firstVisiblePage - 1));
            found = true;
        }
        break;
    case kLine: found = m_pContext && PreviousLine(); break;
    case kBookmark: break;
    case kFootnoteMark:
    case kEndnoteMark:
    case kFootnoteText:
    case kEndnoteText: found = m_pContext && m_pContext->m_document && PreviousNote(); break;
    // Going back ignores the number, so 0 is passed.
    default: found = GoToObject(0, true); break;
    }
    UpdateStatus();
    if (!found)
        ReportFailure();
    return found;
}

CString CDlgFindItem::StatusText() const
{
    KVKivOp* op = m_pContext;
    CKivDoc* doc = op ? op->m_document : nullptr;
    CString status = Str(kCurrent);
    CString tail;
    // CaretOf accepts a null operation, so this needs no check; the cases below test the caret
    // before they use it.
    KVCaret* caret = CaretOf(op);
    switch (m_nKind) {
    case kPage: tail = Filled(kPageStatus, op ? op->m_firstVisiblePage : 0); break;
    case kLine: {
        const KVLine* line = caret ? caret->m_line : (FirstVisiblePage(op) ? FirstVisiblePage(op)->GetFirstLine() : nullptr);
        tail = Filled(kLineStatus, line ? LineNumberOf(doc, line) : 0);
        break;
    }
    case kFootnoteMark:
    case kEndnoteMark:
        // A mark is reported only when the caret stands exactly at it, as it does after GoToNote
        // has placed it.
        if (const KVCharNode* node = caret ? NoteNode(caret->m_line, caret->m_offset) : nullptr;
            node && node->flags == AnchorFlag(m_nKind == kFootnoteMark))
            tail = Filled(m_nKind == kFootnoteMark ? kFootnoteStatus : kEndnoteStatus, NoteNumberOf(*node));
        break;
    case kFootnoteText:
    case kEndnoteText: {
        const KVFrame* holder = caret ? LineHolder(caret->m_line) : nullptr;
        // The holder shows which sort of note the line belongs to: a note area for footnotes, body
        // text for endnotes. Since body lines may belong to no note, the endnote case also asks
        // for a note number other than 0.
        if (holder && m_nKind == kFootnoteText && holder->m_kind == frame_kind::kNoteArea)
            tail = Filled(kFootnoteTextStatus, caret->m_line->m_noteNumber);
        else if (holder && m_nKind == kEndnoteText && holder->m_kind == frame_kind::kBodyText && caret->m_line->m_noteNumber)
            tail = Filled(kEndnoteTextStatus, caret->m_line->m_noteNumber);
        break;
    }
    default:
        if (IsObjectKind(m_nKind) && doc && op) {
            KVSelectionSet* selection = op->Selection();
            if (KVFrame* selected = selection ? selection->GetHeadObject() : nullptr; selected && IsObjectOfKind(selected, m_nKind)) {
                // The ordinal comes from the same sorted list that GoToObject uses, so the number
                // shown is the one that selects this object when typed.
                const std::vector<Item> items = ObjectsOfKind(doc, m_nKind);
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i].frame == selected) {
                        tail = Filled(kOrdinal, static_cast<int>(i + 1));
                        tail += Str(kKindTexts + static_cast<UINT>(m_nKind));
                        tail += Str(kIsSuffix);
                        break;
                    }
            }
        }
        break;
    }
    // A case that found nothing to report leaves the tail empty, and this text takes its place.
    if (tail.IsEmpty())
        tail = Str(kNothingHere);
    status += tail;
    return status;
}

void CDlgFindItem::UpdateStatus()
{
    if (!IsBookmarkKind(m_nKind))
        SetDlgItemText(m_hWnd, kStatusLine, StatusText());
}

void CDlgFindItem::OnCancel()
{
    // Kept for OnInitDialog of the next dialog. It must be stored before the window is destroyed,
    // and a negative kind is stored as 0.
    s_nLastKind = std::max(m_nKind, 0);
    DestroyWindow();
}

void CDlgFindItem::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}

void CDlgFindItem::OnDestroy()
{
    // The pointer is cleared with the window, so the next OpenFindItemDialog makes a new dialog.
    // The test leaves the pointer alone if it names another dialog.
    if (s_pOpen == this)
        s_pOpen = nullptr;
    CKivDialog::OnDestroy();
}

CDlgFindItem* OpenFindItemDialog(KVKivOp* context, CWnd* parent)
{
    // While a dialog is open it is brought to the front and returned; it goes on with the context
    // it was created with, and the arguments of this call are not used.
    if (CDlgFindItem* open = CDlgFindItem::s_pOpen) {
        open->SetForegroundWindow();
        return open;
    }
    auto* dialog = new CDlgFindItem(context, parent);
    // Set before Create, so a call made while the window is being created finds this dialog and
    // does not make a second one. If Create fails, the pointer is cleared before the object is
    // deleted.
    CDlgFindItem::s_pOpen = dialog;
    if (!dialog->Create(CDlgFindItem::IDD, parent)) {
        CDlgFindItem::s_pOpen = nullptr;
        delete dialog;
        return nullptr;
    }
    return dialog;
}
