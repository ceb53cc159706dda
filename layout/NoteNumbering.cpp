/*
 * Keeps three places that hold a note's number in step: the anchor node in the body text,
 * m_noteNumber on the lines of the note's text, and the mark node inside that text. A new note's
 * number comes from walking back in flow to the nearest anchor of its kind, while renumbering
 * walks forward from a position. Renumbering looks note texts up by the number they are to have,
 * so their lines must be shifted before the anchors are rewritten. A removal therefore runs
 * RemoveNotesOfNodes first and hands its results to RenumberAfterRemoval.
 */
#include "layout/NoteNumbering.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/TextFlow.h"
#include "layout/NoteAreas.h"

namespace {

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// Endnote texts follow the body text in the same flow, so the frame kind alone does not tell them
// apart; a note number of 0 does.
bool IsBodyLine(const KVLine* line)
{
    const KVFrame* holder = HolderOf(line);
    return holder && holder->m_kind == frame_kind::kBodyText && line->m_noteNumber == 0;
}

KVPage* PageOfLine(const KVLine* line)
{
    const KVFrame* holder = HolderOf(line);
    return holder ? holder->m_pPage : nullptr;
}

// A footnote anchor's value holds the note number in the low word and the in-page number in the
// high word: 0x00020005 is note 5, the second on its page.
WORD LowWord(DWORD value) { return static_cast<WORD>(value & 0xFFFF); }
WORD HighWord(DWORD value) { return static_cast<WORD>(value >> 16); }

// The last anchor of the kind before offset in the line (offset -1: the whole line), or -1.
int LastAnchorBefore(const KVLine* line, int offset, bool footnote)
{
    const int end = offset < 0 ? line->GetNodeCount() : std::min(offset, line->GetNodeCount());
    for (int i = end - 1; i >= 0; --i) {
        const KVCharNode& node = *line->GetNode(i);
        if (footnote ? IsFootnoteAnchor(node) : IsEndnoteAnchor(node))
            return i;
    }
    return -1;
}

}  // namespace

bool IsFootnoteAnchor(const KVCharNode& node)
{
    return node.kind == node_kind::kNote && node.flags == node_flag::kFootnoteAnchor;
}

bool IsEndnoteAnchor(const KVCharNode& node)
{
    return node.kind == node_kind::kNote && node.flags == node_flag::kEndnoteAnchor;
}

KVLine* GetNoteFirstLine(KVLine* line)
{
    if (!line)
        return nullptr;
    for (KVLine* prev = GetPrevLineInFlow(line); prev && prev->m_noteNumber == line->m_noteNumber;
         prev = GetPrevLineInFlow(prev))
        line = prev;
    return line;
}

KVLine* GetNextNoteFirstLine(KVLine* line)
{
    KVLine* last = GetNoteLastLine(line);
    return last ? GetNextLineInFlow(last) : nullptr;
}

KVLine* GetLastBodyLine(CKivDoc* doc)
{
    KVLine* line = GetDocLastLine(doc);
    while (line && line->m_noteNumber != 0)
        line = GetPrevLineInFlow(line);
    return line;
}

// Walks back to the nearest endnote anchor before the position and goes on from its number. With
// anchors 1 and 2 before it, the result is 3 and textLine is the last line of text 2, so the new
// text can be linked right after it.
WORD FindPrevEndnoteNumber(CKivDoc* doc, KVLine* line, int offset, KVLine** textLine)
{
    if (textLine)
        *textLine = nullptr;
    if (doc && doc->GetEndnoteCount() > 0) {
        for (KVLine* l = line; l; l = GetPrevLineInFlow(l)) {
            const int at = LastAnchorBefore(l, l == line ? offset : -1, false);
            if (at < 0)
                continue;
            const WORD n = LowWord(l->GetNode(at)->value);
            if (textLine)
                *textLine = GetNoteLastLine(doc->FindNoteText(4, n));
            return static_cast<WORD>(n + 1);
        }
    }
    // No anchor comes before, so the note becomes number 1: its text goes ahead of the existing
    // endnote texts, or after the document's last line when there are no endnotes yet.
    if (textLine)
        *textLine = doc ? (doc->GetEndnoteCount() > 0 ? GetLastBodyLine(doc) : GetDocLastLine(doc)) : nullptr;
    return 1;
}

WORD FindPrevFootnoteNumber(CKivDoc* doc, KVLine* line, int offset, WORD* inPage, KVLine** textLine)
{
    if (inPage)
        *inPage = 1;
    if (textLine)
        *textLine = nullptr;
    if (!doc || doc->GetFootnoteCount() == 0)
        return 1;
    for (KVLine* l = line; l; l = GetPrevLineInFlow(l)) {
        if (!IsBodyLine(l))
            break;
        const int at = LastAnchorBefore(l, l == line ? offset : -1, true);
        if (at < 0)
            continue;
        const DWORD value = l->GetNode(at)->value;
        // The in-page number goes on only from an anchor on the same page. After 0x00020005 the
        // new note is 6, with in-page number 3 on that page and 1 on a later one.
        if (inPage)
            *inPage = PageOfLine(l) == PageOfLine(line) ? static_cast<WORD>(HighWord(value) + 1) : 1;
        if (textLine)
            *textLine = doc->FindNoteText(1, LowWord(value));
        return static_cast<WORD>(LowWord(value) + 1);
    }
    return 1;
}

void SetFootnoteTextNumber(CKivDoc* doc, int text, int number, int inPage)
{
    KVLine* first = doc ? doc->FindNoteText(1, text) : nullptr;
    if (!first)
        return;
    const DWORD value = static_cast<DWORD>(number & 0xFFFF) | (static_cast<DWORD>(inPage & 0xFFFF) << 16);
    // The last line is found before any number changes, since the end of a text is recognised by
    // its note number.
    KVLine* last = GetNoteLastLine(first);
    for (KVLine* l = first; l;) {
        KVLine* next = l == last ? nullptr : GetNextLineInFlow(l);
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            KVCharNode& node = l->m_pNodes->GetAt(i);
            if (node.kind == node_kind::kNote && node.flags == node_flag::kFootnoteMark)
                node.value = value;
        }
        l->m_noteNumber = static_cast<WORD>(number);
        l = next;
    }
}

int NumberMarkIndex(const KVLine& first)
{
    for (int i = 0; i < first.GetNodeCount(); ++i) {
        const KVCharNode& node = *first.GetNode(i);
        if (node.kind == node_kind::kNote && (node.flags & (node_flag::kFootnoteMark | node_flag::kEndnoteMark)))
            return i;
    }
    return -1;
}

// Anchors and marks are written, the note numbers of the text lines are not: FindNoteText must
// already find each text under its new number.
void RenumberEndnotes(CKivDoc* doc, KVLine* line, KVLine* stopLine, int offset, int first)
{
    const int count = doc ? doc->GetEndnoteCount() : 0;
    if (count <= 0 || first > count || first < 1)
        return;
    int next = first;
    for (KVLine* l = line; l && IsBodyLine(l) && next <= count; l = GetNextLineInFlow(l)) {
        for (int i = l == line ? offset : 0; i < l->GetNodeCount() && next <= count; ++i) {
            KVCharNode& node = l->m_pNodes->GetAt(i);
            if (!IsEndnoteAnchor(node))
                continue;
            node.value = static_cast<DWORD>(next);
            if (KVLine* text = doc->FindNoteText(4, next))
                if (const int at = NumberMarkIndex(*text); at >= 0)
                    text->m_pNodes->GetAt(at).value = static_cast<DWORD>(next);
            ++next;
        }
        if (l == stopLine)
            break;
    }
}

void RenumberFootnotes(CKivDoc* doc, KVLine* line, KVLine* stopLine, int offset, int first, int inPage)
{
    const int count = doc ? doc->GetFootnoteCount() : 0;
    if (count <= 0 || first > count || first < 0)
        return;
    int next = first;
    int p = inPage;
    KVPage* page = PageOfLine(line);
    for (KVLine* l = line; l && IsBodyLine(l) && (next == 0 || next <= count); l = GetNextLineInFlow(l)) {
        // inPage holds for the starting page only. From first 4 and inPage 2, two anchors on that
        // page and one on the next get 4/2, 5/3 and 6/1.
        if (PageOfLine(l) != page) {
            page = PageOfLine(l);
            p = 1;
        }
        for (int i = l == line ? offset : 0; i < l->GetNodeCount() && (next == 0 || next <= count); ++i) {
            KVCharNode& node = l->m_pNodes->GetAt(i);
            if (!IsFootnoteAnchor(node))
                continue;
            if (next == 0)
                next = LowWord(node.value);
            node.value = static_cast<DWORD>(next & 0xFFFF) | (static_cast<DWORD>(p & 0xFFFF) << 16);
            // The text is looked up under its new number, so its lines must have been shifted
            // beforehand; the call brings the in-page number into the mark.
            SetFootnoteTextNumber(doc, next, next, p);
            ++next;
            ++p;
        }
        if (l == stopLine)
            break;
    }
}

void RenumberFootnotesOverPages(CKivDoc* doc, int firstPage, int lastPage)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!pages)
        return;
    lastPage = std::min(lastPage, pages->GetSize());
    KVLine* from = nullptr;
    for (int n = std::max(firstPage, 1); n <= lastPage && !from; ++n)
        from = GetPageFirstLine(GetDocPage(n, doc));
    // Starting at the top of a page lets the in-page number begin at 1; the 0 for first keeps the
    // number that the first anchor met already has.
    if (from)
        RenumberFootnotes(doc, from, GetPageLastLine(GetDocPage(lastPage, doc)), 0, 0, 1);
}

std::vector<WORD> FootnoteInPageNumbersFrom(KVLine* line, int offset)
{
    std::vector<WORD> numbers;
    for (KVLine* l = line; l && IsBodyLine(l); l = GetNextLineInFlow(l))
        for (int i = l == line ? std::max(offset, 0) : 0; i < l->GetNodeCount(); ++i)
            if (const KVCharNode& node = *l->GetNode(i); IsFootnoteAnchor(node))
                numbers.push_back(HighWord(node.value));
    return numbers;
}

void GiveFootnoteInPageNumbers(CKivDoc* doc, KVLine* line, int offset, const std::vector<WORD>& inPage)
{
    size_t next = 0;
    for (KVLine* l = line; l && IsBodyLine(l) && next < inPage.size(); l = GetNextLineInFlow(l))
        for (int i = l == line ? std::max(offset, 0) : 0; i < l->GetNodeCount() && next < inPage.size(); ++i) {
            KVCharNode& node = l->m_pNodes->GetAt(i);
            if (!IsFootnoteAnchor(node))
                continue;
            const WORD number = LowWord(node.value);
            // Only the high word is replaced. The list is used by position, so an anchor added or
            // removed since it was read would shift the numbers of those after it.
            node.value = number | (static_cast<DWORD>(inPage[next++]) << 16);
            SetFootnoteTextNumber(doc, number, number, HighWord(node.value));
        }
}

namespace {

void LowerLaterNumbers(KVLine* from, WORD number)
{
    // Body lines have number 0, which is not above any number, so they stay as they are. With text
    // 2 gone, text 3 becomes 2.
    for (KVLine* l = from; l; l = GetNextLineInFlow(l))
        if (l->m_noteNumber > number)
            l->m_noteNumber = static_cast<WORD>(l->m_noteNumber - 1);
}

// Takes the lines of a note text out; into the holder (numbered `keep`) or deleted.
void TakeNoteText(KVLine* first, KVFrame* holder, WORD keep)
{
    // The last line and each next line are fetched before a line is unlinked, since an unlinked or
    // deleted line no longer leads on to its neighbours.
    KVLine* last = GetNoteLastLine(first);
    KVLineList* target = holder ? holder->GetLineList() : nullptr;
    for (KVLine* l = first; l;) {
        KVLine* next = l == last ? nullptr : GetNextLineInFlow(l);
        if (target) {
            l->m_pOwner->Unlink(l);
            // The holder's texts are numbered 1, 2, ... in the order of removal, the form the
            // paste functions expect of their list.
            l->m_noteNumber = keep;
            target->AddTail(l);
        } else {
            l->ReleaseAnchoredFrames();
            l->m_pOwner->UnlinkAndDelete(l);
        }
        l = next;
    }
}

}  // namespace

void RemoveNotesOfNodes(CKivDoc* doc, const KVCharNodeArray* nodes, DWORD* firstFootnote, DWORD* footnoteRestart,
                        WORD* firstEndnote, KVFrame* footnoteHolder, KVFrame* endnoteHolder)
{
    if (firstFootnote)
        *firstFootnote = 0;
    if (footnoteRestart)
        *footnoteRestart = 0;
    if (firstEndnote)
        *firstEndnote = 0;
    if (!doc || !nodes || !doc->m_typesetInfo)
        return;
    KVNote* footnotes = doc->m_typesetInfo->m_footnote;
    KVNote* endnotes = doc->m_typesetInfo->m_endnote;
    WORD removedFootnotes = 0;
    WORD removedEndnotes = 0;
    for (int i = 0; i < nodes->Count(); ++i) {
        const KVCharNode& node = *nodes->NodeAt(i);
        const bool footnote = IsFootnoteAnchor(node);
        if (!footnote && !IsEndnoteAnchor(node))
            continue;
        // The anchors come in text order: every earlier removal of the kind lowered this one.
        const WORD stored = static_cast<WORD>(node.value & 0xFFFF);
        // Removing anchors 3 and 4: text 3 goes and text 4 is lowered to 3, so the second anchor's
        // 4 minus 1 finds it.
        const WORD f = static_cast<WORD>(stored - (footnote ? removedFootnotes : removedEndnotes));
        KVLine* text = doc->FindNoteText(footnote ? 1 : 4, f);
        if (!text)
            continue;
        // Taken before the text moves, because afterwards its lines belong to the holder or are
        // deleted.
        KVFrame* area = text->m_pOwner ? text->m_pOwner->m_pOwnerFrame : nullptr;
        KVFrame* holder = footnote ? footnoteHolder : endnoteHolder;
        const WORD keep = static_cast<WORD>(footnote ? removedFootnotes + 1 : removedEndnotes + 1);
        TakeNoteText(text, holder, keep);
        if (footnote && area && area->m_kind == frame_kind::kNoteArea && !area->GetFirstLine())
            RemoveNoteArea(doc, area);
        // The walk starts where texts of the kind begin: the first note area for footnotes, the
        // last body line before the endnote texts for endnotes.
        LowerLaterNumbers(footnote ? doc->GetFirstNoteAreaLine() : GetLastBodyLine(doc), f);
        if (footnote) {
            if (firstFootnote && removedFootnotes == 0)
                *firstFootnote = (node.value & 0xFFFF0000) | f;
            if (footnoteRestart && footnoteHolder)
                *footnoteRestart = node.value;
            ++removedFootnotes;
            if (footnotes && footnotes->m_noteCount > 0)
                --footnotes->m_noteCount;
        } else {
            if (firstEndnote && removedEndnotes == 0)
                *firstEndnote = f;
            ++removedEndnotes;
            if (endnotes && endnotes->m_noteCount > 0)
                --endnotes->m_noteCount;
        }
    }
}

void RenumberAfterRemoval(CKivDoc* doc, KVLine* line, int offset, DWORD firstFootnote, WORD firstEndnote)
{
    if (!doc || !line)
        return;
    if (firstFootnote & 0xFFFF) {
        WORD inPage = 1;
        KVLine* previous = nullptr;
        // Called for the in-page number alone; the note number comes from the first removed
        // footnote.
        FindPrevFootnoteNumber(doc, line, offset, &inPage, &previous);
        // With 3 and 4 removed out of 6, the count is 4 and anchors 5 and 6 become 3 and 4. With
        // only 6 removed, first 6 exceeds the count of 5 and nothing is written.
        RenumberFootnotes(doc, line, nullptr, offset, static_cast<int>(firstFootnote & 0xFFFF), inPage);
    }
    if (firstEndnote)
        RenumberEndnotes(doc, line, nullptr, offset, firstEndnote);
}
