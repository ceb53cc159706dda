// Pasted text that holds note anchors brings the note texts with it: they get the numbers their
// place in the document gives them, the notes after them move up by as many, and the texts go
// where their kind keeps them (endnotes at the end of the body text, footnotes in the areas).
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "layout/NoteAreas.h"
#include "layout/NoteNumbering.h"

namespace {

constexpr int kFootnote = 1;
constexpr int kEndnote = 4;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

KVNote* Settings(CKivDoc* doc, int kind)
{
    KVTypesetInfo* info = doc ? doc->m_typesetInfo.get() : nullptr;
    return !info ? nullptr : kind == kFootnote ? info->m_footnote : info->m_endnote;
}

// The list is numbered 1..k in order, so its tail's number is k; an empty list gives 0 and the
// callers then do nothing.
WORD LastNumber(const KVLineList* list)
{
    return list && list->GetTail() ? list->GetTail()->m_noteNumber : 0;
}

void ShiftList(KVLineList* list, int by)
{
    for (KVLine* l = list ? list->GetHead() : nullptr; l; l = list->GetNext(l))
        l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + by);
}

// Every note text line from line on in flow moves up by `by`.
void ShiftFrom(KVLine* line, int by)
{
    // Number 0 marks body text and must stay 0, or the line would be taken for part of a note.
    for (KVLine* l = line; l; l = GetNextLineInFlow(l))
        if (l->m_noteNumber != 0)
            l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + by);
}

// The lines of the list numbered up to k, in their order; they leave the list.
std::vector<KVLine*> TakeUpTo(KVLineList* list, int k)
{
    std::vector<KVLine*> taken;
    for (KVLine* l = list ? list->GetHead() : nullptr; l;) {
        KVLine* next = list->GetNext(l);
        if (l->m_noteNumber <= k) {
            list->Unlink(l);
            taken.push_back(l);
        }
        l = next;
    }
    return taken;
}

void LinkAfter(KVLine* position, const std::vector<KVLine*>& lines)
{
    for (KVLine* l : lines) {
        l->m_flags[2] |= line_flag::kNeedsLayout;
        position->m_pOwner->InsertAfter(position, l);
        // Moving on with each line keeps the order; LinkBefore keeps it by leaving position where
        // it is.
        position = l;
    }
}

void LinkBefore(KVLine* position, const std::vector<KVLine*>& lines)
{
    for (KVLine* l : lines) {
        l->m_flags[2] |= line_flag::kNeedsLayout;
        position->m_pOwner->InsertBefore(position, l);
    }
}

}  // namespace

// With two endnotes before the position and a list numbered 1 and 2, r is 3: the pasted texts
// become 3 and 4, an existing text 3 becomes 5, and the count rises by 2. The anchors are left as
// they are.
WORD NumberPastedEndnotes(CKivDoc* doc, KVLine* line, int offset, KVLineList* list)
{
    KVNote* settings = Settings(doc, kEndnote);
    const WORD k = LastNumber(list);
    if (!settings || !line || k == 0)
        return 0;
    KVLine* found = nullptr;
    const WORD r = FindPrevEndnoteNumber(doc, line, offset, &found);
    if (!found || !found->m_pOwner)
        return 0;
    ShiftList(list, r - 1);
    // The existing texts move up before the new lines are linked, otherwise the walk would shift
    // the pasted lines as well.
    if (settings->m_noteCount >= r)
        ShiftFrom(GetNextLineInFlow(found), k);
    LinkAfter(found, TakeUpTo(list, 0xFFFF));
    settings->m_noteCount = static_cast<WORD>(settings->m_noteCount + k);
    // The line after found is now the first pasted one, so layout starts there; bulk lives until
    // the reflow is done.
    if (KVLine* next = GetNextLineInFlow(found)) {
        KVBulkReflowScope bulk;
        doc->ReflowFrom(next, nullptr, TRUE);
    }
    return r;
}

void InsertPastedEndnoteTexts(CKivDoc* doc, KVLine* line, int first, int k, KVLineList* list)
{
    KVNote* settings = Settings(doc, kEndnote);
    if (!settings || !line || k <= 0 || first < 1)
        return;
    const bool exist = settings->m_noteCount > 0;
    // Null when first follows the last existing number, and the texts then go to the end of the
    // flow.
    KVLine* before = exist && first != settings->m_noteCount + 1 ? FindNoteText(doc, kEndnote, first) : nullptr;
    // From a list numbered 1 to 3, k = 1 takes the lines of text 1, and the rest becomes 1 and 2.
    std::vector<KVLine*> taken = TakeUpTo(list, k);
    for (KVLine* l : taken)
        l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + (exist ? first - 1 : 0));
    // The pasted lines of later anchors keep their order for the next call.
    ShiftList(list, -k);
    if (before) {
        ShiftFrom(before, k);
        LinkBefore(before, taken);
    } else {
        KVLine* last = doc->GetFirstTextLine();
        for (KVLine* l = last; l; l = GetNextLineInFlow(l))
            last = l;
        if (!last)
            return;
        LinkAfter(last, taken);
    }
    settings->m_noteCount = static_cast<WORD>(settings->m_noteCount + k);
}

namespace {
// A new area of the body frame holding the lines.
void PutIntoNewArea(CKivDoc* doc, KVFrame* body, const std::vector<KVLine*>& lines)
{
    RECT r{};
    GetNewNoteAreaRect(doc, body, &r);
    KVFrame* area = CreateFootnoteAreaFrame(doc, body, r);
    KVLineList* target = area ? area->GetLineList() : nullptr;
    if (!target)
        return;
    for (KVLine* l : lines) {
        l->m_flags[2] |= line_flag::kNeedsLayout;
        target->AddTail(l);
    }
    LinkNoteArea(body, area);
}
}  // namespace

// Chooses among three places: before the text that now has number e, after the previous footnote's
// text, or in a new area when neither applies. Lines still in taken after the first two are those
// left to place.
DWORD PasteFootnotes(CKivDoc* doc, KVLine* line, int offset, KVLineList* list)
{
    KVNote* settings = Settings(doc, kFootnote);
    KVFrame* body = HolderOf(line);
    const WORD k = LastNumber(list);
    if (!settings || !body || body->m_kind != frame_kind::kBodyText || k == 0)
        return 0;
    WORD e = 1;
    WORD inPage = 1;
    std::vector<KVLine*> taken;
    if (settings->m_noteCount > 0) {
        KVLine* previous = nullptr;
        e = FindPrevFootnoteNumber(doc, line, offset, &inPage, &previous);
        ShiftList(list, e - 1);
        taken = TakeUpTo(list, 0xFFFF);
        KVFrame* area = GetLinkedNoteArea(body->m_pPage, body);
        // A count of at least e means later notes exist; they move up by k first, so that the
        // pasted lines do not share their numbers.
        if (settings->m_noteCount >= e) {
            if (KVLine* text = FindNoteText(doc, kFootnote, e)) {
                ShiftFrom(text, k);
                LinkBefore(text, taken);
                taken.clear();
            }
        } else if (area && previous) {
            // The new texts come after the whole previous text, so its last line is needed, while
            // FindPrevFootnoteNumber gives the first.
            LinkAfter(GetNoteLastLine(previous), taken);
            taken.clear();
        }
    } else {
        taken = TakeUpTo(list, 0xFFFF);
    }
    if (!taken.empty())
        PutIntoNewArea(doc, body, taken);
    settings->m_noteCount = static_cast<WORD>(settings->m_noteCount + k);
    // Number 3 as the second on its page gives 0x00020003; in a document without footnotes the
    // result is 0x00010001.
    return e | (static_cast<DWORD>(inPage) << 16);
}

void InsertPastedFootnoteTexts(CKivDoc* doc, KVLine* line, int first, int k, KVLineList* list)
{
    KVNote* settings = Settings(doc, kFootnote);
    KVFrame* body = HolderOf(line);
    if (!settings || !body || k <= 0 || first < 1)
        return;
    std::vector<KVLine*> taken = TakeUpTo(list, k);
    for (KVLine* l : taken)
        l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + first - 1);
    ShiftList(list, -k);
    // Looked up before the pasted lines are linked, since these carry the number first by now and
    // could be found instead.
    KVLine* later = settings->m_noteCount >= first ? FindNoteText(doc, kFootnote, first) : nullptr;
    KVFrame* area = GetLinkedNoteArea(body->m_pPage, body);
    KVLine* previous = first > 1 ? FindNoteText(doc, kFootnote, first - 1) : nullptr;
    if (later) {
        // With first 4, k 2 and a count of 5, the old texts 4 and 5 become 6 and 7, and the pasted
        // ones stand before them as 4 and 5.
        ShiftFrom(later, k);
        LinkBefore(later, taken);
    } else if (area && previous) {
        LinkAfter(GetNoteLastLine(previous), taken);
    } else {
        PutIntoNewArea(doc, body, taken);
    }
    settings->m_noteCount = static_cast<WORD>(settings->m_noteCount + k);
}
