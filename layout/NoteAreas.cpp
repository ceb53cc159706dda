/*
 * Builds, sizes, links and removes the areas that hold footnote texts, and inserts new footnotes.
 * An insertion starts at the caret: the number is worked out from the footnote before it, the
 * anchor node goes into the body line, later notes move up by one, and then the text line goes
 * into an area that exists or one made for the body frame. Areas and body frames find each other
 * through m_linkId and m_frameNumber, which must match in both directions. A new area takes part
 * in the page only after LinkNoteArea has put it into the object list. Removal runs the other way,
 * returning numbers to the document's frame counter before the area is deleted.
 */
#include "layout/NoteAreas.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/TextFlow.h"
#include "layout/HeaderFooterAreas.h"
#include "layout/LayoutQueries.h"
#include "layout/NoteAreaNumbers.h"
#include "layout/NoteNumbering.h"
#include "layout/NoteStyles.h"
#include "platform/base/CString.h"

namespace {

// The mask is cleared first and the set bits are added after, so of 0x31 the bits 0x20 and 0x01
// end up set and 0x10 ends up clear, whatever they were before; the other bits of the byte are
// left as they were.
constexpr BYTE kAreaFlagsCleared = 0x31;
constexpr BYTE kAreaFlagsSet = 0x21;  // position locked, text above and below

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

NoteStyleAtts FootnoteStyle(CKivDoc* doc) { return GetNoteStyle(doc, note_style::kFootnote); }

// The owner is written on every call, not just when the content is created, because HolderOf and
// the flow from area to area find the frame through it. The result can still be null when the
// content has no line list.
KVLineList* EnsureLines(KVFrame* area)
{
    if (!area->m_pContent)
        area->m_pContent = KVFrame::CreateContent(area, frame_kind::kNoteArea);
    KVLineList* lines = area->GetLineList();
    if (lines)
        lines->m_pOwnerFrame = area;
    return lines;
}

// Just the unaccented letters A to Z and a to z count; digits, punctuation and accented letters do
// not. The answer decides which of the two sizes an anchor takes in InsertFootnoteAnchor.
bool IsLatinLetter(const KVCharNode& node)
{
    if (node.kind == node_kind::kOldHangul || !node.IsTextCarrying())
        return false;
    const WORD c = node.Code();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The number of the first line of the area's note texts, 0 for an empty area.
LONG FirstNoteNumber(const KVFrame* area)
{
    const KVLine* first = area ? area->GetFirstLine() : nullptr;
    return first ? first->m_noteNumber : 0;
}

// Runs on through the whole flow, so notes in the areas of later columns and pages are renumbered
// too. A null start changes nothing, which is the case when the new note is the last one.
void AddToLaterNoteNumbers(KVLine* from, int by)
{
    for (KVLine* l = from; l; l = GetNextLineInFlow(l))
        l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + by);
}

}  // namespace

KVLine* FindNoteText(CKivDoc* document, int kind, LONG number)
{
    return document ? document->FindNoteText(kind, number) : nullptr;
}

LONG GetFootnoteAllowance(CKivDoc* document)
{
    return GetNoteAllowance(document && document->m_typesetInfo ? document->m_typesetInfo->m_footnote : nullptr);
}

// The spacing and the size come from the footnote style, but the line gap is taken from the first
// line's own paragraph attribute when there is such a line, so an area whose notes were given
// another line spacing grows by a matching step.
LONG GetFootnoteLineHeight(CKivDoc* document, const KVLine* firstLine)
{
    const NoteStyleAtts s = FootnoteStyle(document);
    LONG gap = s.para.GetLineGapForHeight(s.size);
    if (firstLine && document && document->m_paraAtts)
        gap = document->m_paraAtts->GetAttOrDefault(firstLine->m_paraAtt).GetLineGap(firstLine, TRUE);
    return s.para.spaceBefore + s.para.spaceAfter + gap + s.size;
}

KVFrame* CreateFootnoteAreaFrame(CKivDoc* document, KVFrame* body, const RECT& rect)
{
    if (!document || !body)
        return nullptr;
    KVFrame* area = document->NewFrame(frame_kind::kNoteArea);
    if (!area)
        return nullptr;
    // The two name each other by number: a body frame made without one gets one now.
    if (body->m_frameNumber == 0)
        NumberBodyForNoteArea(*document, *body);
    // The links use the number the area has just got from the counter; TakeBackNoteAreaNumber
    // below may replace that number and then rewrites both links.
    area->m_linkId = body->m_frameNumber;
    body->m_linkId = area->m_frameNumber;
    area->m_flags[0] = static_cast<BYTE>((area->m_flags[0] & ~kAreaFlagsCleared) | kAreaFlagsSet);
    area->m_direction = body->m_direction;
    const LONG d = GetFootnoteAllowance(document);
    // The allowance lies on the side facing the body text: the top for horizontal text, the right
    // for vertical text, where the notes stand at the left end of the column.
    area->m_outerMargins = area->m_direction ? RECT{0, 0, d, 0} : RECT{0, d, 0, 0};
    area->SetPage(body->m_pPage, 0);
    area->SetRect(rect, TRUE);
    EnsureLines(area);
    // This has to come after SetRect and the margins: for a body whose area was removed earlier it
    // puts the kept corners and margins over the ones just set, and calling SetRect later would
    // lose those corners.
    TakeBackNoteAreaNumber(*document, *area, *body);
    return area;
}

KVFrame* CreateFootnoteAreaWithText(CKivDoc* document, KVFrame* body, const RECT& rect, WORD number, WORD inPage)
{
    KVFrame* area = CreateFootnoteAreaFrame(document, body, rect);
    if (!area)
        return nullptr;
    if (KVLine* line = CreateFootnoteTextLine(document, area, number, inPage)) {
        line->m_position = line->m_height + line->m_extra;
        EnsureLines(area)->AddTail(line);
    }
    return area;
}

// The area is one footnote line high and sits against the foot of the column. With a body bottom
// of 1100, a footer top of 1000 and a separator allowance of 20, the bottom becomes 980; a line
// height of 60 then puts the top at 920. For vertical text the left edge plays the part of the
// bottom.
void GetNewNoteAreaRect(CKivDoc* document, const KVFrame* body, RECT* out)
{
    if (!body || !out)
        return;
    RECT r = body->m_rect;
    KVPage* page = body->m_pPage;
    const bool vertical = body->m_direction != 0;
    if (const KVFrame* footer = page ? page->GetFooterArea() : nullptr; footer && page->m_pageDef) {
        const int blocks = std::max(1, page->m_pageDef->GetBlockCount());
        int block = 0;
        int column = 0;
        // With several column blocks just the last one borders on the footer, so a body in an
        // earlier block keeps its own foot. A body that FindColumnAt cannot place counts as not
        // being in the last block.
        const bool lastBlock = blocks == 1 || (page->m_pageDef->FindColumnAt(body, block, column) && block + 1 == blocks);
        if (lastBlock) {
            const LONG e = GetSeparatorAllowance(page->m_footer);
            // Taking the minimum means the footer can only pull the foot up; a body that already
            // ends above it keeps its own bottom.
            if (!vertical)
                r.bottom = std::min(r.bottom, footer->m_rect.top - e);
            else
                r.left = std::max(r.left, footer->m_rect.right + e);
        }
    }
    const NoteStyleAtts s = FootnoteStyle(document);
    const LONG h = s.para.spaceBefore + s.para.spaceAfter + s.para.lineSpacing + s.size;
    if (!vertical)
        r.top = r.bottom - h;
    else
        r.right = r.left + h;
    *out = r;
}

// The foot of the area stays where it is and the edge facing the body moves, so the area grows
// into the text's room: a top of 920 with a line height of 60 becomes 860.
void GetGrownNoteAreaRect(CKivDoc* document, const KVFrame* area, RECT* out)
{
    if (!area || !out)
        return;
    RECT r = area->m_rect;
    const KVLine* first = area->GetFirstLine();
    const LONG h = GetFootnoteLineHeight(document, first);
    if (area->m_direction)
        r.right += h;
    else
        r.top -= h;
    *out = r;
}

void GetNoteAreaRect(const KVFrame* frame, RECT* out, int columnAware)
{
    CKivDoc* doc = frame && frame->m_pPage && frame->m_pPage->m_owner ? frame->m_pPage->m_owner->m_document : nullptr;
    if (columnAware || (frame && frame->m_kind == frame_kind::kBodyText))
        GetNewNoteAreaRect(doc, frame, out);
    else
        GetGrownNoteAreaRect(doc, frame, out);
}

// Despite the const body this can write: an unlinked area is linked to the page's first body frame
// during the lookup. Callers that just search, such as FindPrevColumnNoteArea, can therefore set
// links as well.
KVFrame* GetLinkedNoteArea(KVPage* page, const KVFrame* body)
{
    if (!page || !body)
        return nullptr;
    if (body->m_linkId != 0) {
        KVFrame* area = page->FindNoteArea(static_cast<LONG>(body->m_linkId), nullptr);
        // The area must name this body in return; a number on the body's side alone may be left
        // over from an area that has gone or belongs to another body.
        if (area && area->m_linkId == body->m_frameNumber)
            return area;
    }
    // Imported documents bring one area per page without links: it belongs to the page's first
    // body frame, and the two are linked on first use.
    KVFrame* area = page->GetNoteArea();
    if (area && area->m_linkId == 0 && body == page->GetFirstFrame()) {
        area->m_linkId = body->m_frameNumber;
        const_cast<KVFrame*>(body)->m_linkId = area->m_frameNumber;
        return area;
    }
    return nullptr;
}

// Walks the body frames ahead of this one and keeps the last area found, so columns without notes
// are skipped: with areas in columns 1 and 2 and none in 3, column 4 gets the area of column 2. A
// frame that is not in the page's body list gives null.
KVFrame* FindPrevColumnNoteArea(const KVFrame* body)
{
    KVPage* page = body ? body->m_pPage : nullptr;
    if (!page || !page->m_bodyList || body->m_pOwner != page->m_bodyList)
        return nullptr;
    KVFrame* found = nullptr;
    for (KVFrame* f = page->m_bodyList->GetHead(); f && f != body; f = page->m_bodyList->GetNext(f))
        if (KVFrame* area = GetLinkedNoteArea(page, f))
            found = area;
    return found;
}

// The place in the object list keeps the areas in the order of their columns. When the body has no
// page or the page no object list, the area is not linked in and stays with the caller.
void LinkNoteArea(KVFrame* body, KVFrame* area)
{
    KVPage* page = body ? body->m_pPage : nullptr;
    if (!page || !page->m_objectList || !area)
        return;
    if (KVFrame* after = FindPrevColumnNoteArea(body))
        page->m_objectList->InsertAfter(after, area);
    else
        page->m_objectList->AddHead(area);
    page->RebuildRunAround();
}

// Merges all note areas of the page into the first one in list order, texts included, and ties it
// to the page's first body frame.
void KVPage::RemoveExtraNoteAreas()
{
    if (!m_objectList)
        return;
    KVFrame* merged = nullptr;
    for (KVFrame* f = m_objectList->GetHead(); f;) {
        // Read before the frame can be deleted below, since a deleted frame can no longer lead to
        // its successor.
        KVFrame* next = m_objectList->GetNext(f);
        if (f->m_kind == frame_kind::kNoteArea) {
            if (!merged) {
                merged = f;
            } else {
                // The merged area takes the texts even when it held none itself, and the caret
                // standing in an area that goes follows its line there.
                if (KVLineList* from = f->GetLineList(); from && !from->IsEmpty()) {
                    if (!merged->GetLineList())
                        merged->m_pContent = KVFrame::CreateContent(merged, frame_kind::kNoteArea);
                    if (KVLineList* to = merged->GetLineList()) {
                        to->m_pOwnerFrame = merged;
                        to->AppendList(*from);
                    }
                }
                HandNoteAreaOn(m_owner ? m_owner->m_document : nullptr, f, merged);
                m_objectList->UnlinkAndDelete(f);
            }
        }
        f = next;
    }
    KVFrame* body = GetFirstFrame();
    if (!merged || !body)
        return;
    // The body frames forget the areas that went; the first one and the merged area name each
    // other.
    if (m_bodyList)
        for (KVFrame* f = m_bodyList->GetHead(); f; f = m_bodyList->GetNext(f))
            if (f->m_kind == frame_kind::kBodyText)
                f->m_linkId = 0;
    // The merged area starts with no height at the foot of the body: a body from 100 to 900 gives
    // an area from 900 to 900. Its lines are marked for layout below, because their old places no
    // longer apply.
    RECT r = body->m_rect;
    if (body->m_direction)
        r.right = r.left;
    else
        r.top = r.bottom;
    merged->m_direction = body->m_direction;
    merged->SetRect(r, TRUE);
    merged->m_linkId = body->m_frameNumber;
    body->m_linkId = merged->m_frameNumber;
    if (KVLineList* lines = merged->GetLineList())
        for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
            l->m_flags[2] |= line_flag::kNeedsLayout;
}

void HandNoteAreaOn(CKivDoc* document, const KVFrame* area, KVFrame* heir)
{
    // The caret's line is not looked at: text deleted with its notes may have taken it, and the
    // deletion puts the caret back itself.
    KVCaret* caret = document ? document->GetCaret() : nullptr;
    if (caret && area && caret->m_frame == area)
        caret->SetFrame(heir);
}

// An area that is not in its page's object list is left alone, neither unlinked nor deleted. The
// numbers are given back while the area still exists, because its number, corners and margins are
// read from it.
void RemoveNoteArea(CKivDoc* document, KVFrame* area, KVFrame* heir)
{
    KVPage* page = area ? area->m_pPage : nullptr;
    if (!page || !page->m_objectList || !page->m_objectList->Contains(area))
        return;
    HandNoteAreaOn(document, area, heir);
    // The link is cleared before GiveBackBodyNumber runs, as that function leaves the number of a
    // body that still has a link. A body that already names another area keeps its link.
    KVFrame* body = area->m_linkId ? page->FindFrame(area->m_linkId) : nullptr;
    if (body && body->m_linkId == area->m_frameNumber)
        body->m_linkId = 0;
    if (document) {
        document->InvalidateView();
        // An heir made for the body this area's number was kept for has taken the number back:
        // it lives on there, and nothing is given back.
        const bool givenBack =
            (!heir || heir->m_frameNumber != area->m_frameNumber) && GiveBackNoteAreaNumber(*document, *area);
        // With the counter at 10, CreateFootnoteAreaFrame gives the area 11 and an unnumbered body
        // 12. On removal 11 is not the last number, so the counter stays at 12; this call then
        // takes 12 from the body and, as 11 was given back, steps on to 10.
        if (body)
            GiveBackBodyNumber(*document, *body, givenBack ? area->m_frameNumber : 0);
    }
    page->m_objectList->UnlinkAndDelete(area);
    page->RebuildRunAround();
}

// The line is returned without belonging to any list; the caller has to add it to the area's
// lines. It starts out unplaced and marked for layout, and FindLastFittingNoteLine treats it as
// not fitting until it gets a position.
KVLine* CreateFootnoteTextLine(CKivDoc* document, KVFrame* area, WORD number, WORD inPage)
{
    if (!document || !area)
        return nullptr;
    const NoteStyleAtts s = FootnoteStyle(document);
    auto* line = new KVLine;
    line->m_styleNumber = s.number;
    line->m_paraAtt = s.paraAtt;
    line->m_noteNumber = number;
    line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
    line->m_flags[2] |= line_flag::kNeedsLayout;
    line->m_flags[3] |= line_flag::kHasFootnoteMark;
    line->m_height = s.size;
    line->m_position = KVLine::kUnplaced;
    KVCharNodeArray& nodes = line->EnsureNodes();
    // The note number fills the low 16 bits and the number within the page the high 16 bits: note
    // 3, second on its page, is stored as 0x00020003. The anchor in the body text is packed the
    // same way.
    nodes.Add(KVCharNode{node_kind::kNote, node_flag::kFootnoteMark, s.textAtt,
                         static_cast<DWORD>(number) | (static_cast<DWORD>(inPage) << 16)});
    nodes.Add(KVCharNode{node_kind::kText, 0, s.textAtt, 10});
    return line;
}

// A note can span several lines with the same number, so the last of them counts. In an area with
// lines numbered 3, 4, 4, number 4 gives the third line, 2 gives null, and 7, which is not there,
// gives the tail.
KVLine* FindNoteInsertPosition(KVFrame* area, LONG number)
{
    KVLineList* lines = area ? area->GetLineList() : nullptr;
    if (!lines || lines->IsEmpty() || lines->GetHead()->m_noteNumber > number)
        return nullptr;
    KVLine* last = nullptr;
    for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
        if (l->m_noteNumber == number)
            last = l;
    return last ? last : lines->GetTail();
}

KVLine* AddFootnoteTextAndResize(CKivDoc* document, KVFrame* area, const RECT& rect, WORD number, WORD inPage)
{
    KVLineList* lines = area ? EnsureLines(area) : nullptr;
    KVLine* line = lines ? CreateFootnoteTextLine(document, area, number, inPage) : nullptr;
    if (!line)
        return nullptr;
    // The new text follows the last line of the note before it, hence number - 1; for the first
    // note of an area the result is null and the line goes to the head.
    if (KVLine* after = FindNoteInsertPosition(area, number - 1))
        lines->InsertAfter(after, line);
    else
        lines->AddHead(line);
    area->SetRect(rect, TRUE);
    return line;
}

// The anchor takes the look of the character before it, or of the first character at offset 0; an
// offset equal to the node count appends. An empty line uses the document's default attribute.
BOOL InsertFootnoteAnchor(CKivDoc* document, KVLine* line, int offset, WORD number, WORD inPage)
{
    if (!document || !line || !document->m_textAtts || offset < 0 || offset > line->GetNodeCount())
        return FALSE;
    // Steps back over stacked ruby text, whose attribute would otherwise be passed on to the
    // anchor, until it meets a node of another sort or the start of the line.
    int from = offset > 0 ? offset - 1 : 0;
    while (from > 0 && document->GetNodeTextAtt(*line->GetNode(from))->IsStackedRubyText())
        --from;
    KVTextAtt att = line->GetNodeCount() > 0 ? *document->GetNodeTextAtt(*line->GetNode(from)) : document->GetDefaultTextAtt();
    // Both sizes are made equal to the one the neighbouring character shows, so the anchor matches
    // it whichever size is used: after a Latin letter with sizes 9 Latin and 10 wide both become
    // 9, otherwise both become 10.
    if (line->GetNodeCount() > 0 && IsLatinLetter(*line->GetNode(from)))
        att.sizeWide = att.sizeLatin;
    else
        att.sizeLatin = att.sizeWide;
    const WORD index = static_cast<WORD>(document->m_textAtts->FindOrAdd(att));
    const KVCharNode anchor{node_kind::kNote, node_flag::kFootnoteAnchor, index,
                            static_cast<DWORD>(number) | (static_cast<DWORD>(inPage) << 16)};
    if (!document->InsertNode(line, offset, anchor, 2))
        return FALSE;
    line->m_flags[0] |= line_flag::kHasFootnote;
    return TRUE;
}

// The given area is just a proposal: when the text of the footnote before the caret stands in
// another area, the new text goes there, so that the notes stay in sequence.
KVLine* InsertFootnoteText(KVKivOp* context, KVFrame* area)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVCaret* caret = context ? context->m_caret : nullptr;
    if (!doc || !caret || !caret->m_line || !area)
        return nullptr;
    WORD inPage = 1;
    KVLine* previous = nullptr;
    const WORD n = FindPrevFootnoteNumber(doc, caret->m_line, caret->m_offset, &inPage, &previous);
    if (KVFrame* theirs = HolderOf(previous); theirs && theirs != area)
        area = theirs;
    RECT r;
    GetGrownNoteAreaRect(doc, area, &r);
    KVLine* renumberFrom = nullptr;
    // Renumbering starts at the note after the previous one, or at the area's first line when the
    // new note is number 1. A number above 1 without a previous text has no place to go, and the
    // function returns before anything is changed.
    if (previous) {
        renumberFrom = GetNextNoteFirstLine(GetNoteLastLine(previous));
    } else if (n == 1) {
        renumberFrom = area->GetFirstLine();
    } else {
        return nullptr;
    }
    if (!InsertFootnoteAnchor(doc, caret->m_line, caret->m_offset, n, inPage))
        return nullptr;
    // Done before the new line exists, so that it is not counted up itself. Inserting note 3 among
    // notes 1 to 4 turns the old 3 and 4 into 4 and 5, and the new text then goes in after note 2.
    AddToLaterNoteNumbers(renumberFrom, 1);
    return AddFootnoteTextAndResize(doc, area, r, n, inPage);
}

KVLine* InsertFootnoteTextNewArea(KVKivOp* context, KVFrame* body)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVCaret* caret = context ? context->m_caret : nullptr;
    if (!doc || !caret || !caret->m_line || !body || !body->m_pPage)
        return nullptr;
    WORD inPage = 1;
    KVLine* previous = nullptr;
    const WORD n = FindPrevFootnoteNumber(doc, caret->m_line, caret->m_offset, &inPage, &previous);
    if (n > 1) {
        if (KVFrame* next = GetNextLineHolder(body)) {
            KVFrame* area = GetLinkedNoteArea(next->m_pPage, next);
            // The next holder carries a link number but no area answers to it, so the stale link
            // is dropped.
            if (!area && next->m_linkId)
                next->m_linkId = 0;
            // The numbers compared are those from before renumbering. If n is 3 and the next
            // column's notes begin at 2 or 3, the text joins the existing areas through
            // InsertFootnoteText; if they begin at 4, this body gets an area of its own.
            if (area && FirstNoteNumber(area) != 0 && FirstNoteNumber(area) <= n)
                return InsertFootnoteText(context, area);
        }
    }
    RECT r;
    GetNewNoteAreaRect(doc, body, &r);
    KVLine* renumberFrom = nullptr;
    if (previous) {
        renumberFrom = GetNextNoteFirstLine(GetNoteLastLine(previous));
    } else if (n == 1) {
        if (doc->GetFootnoteCount() > 0) {
            KVPageArray* pages = doc->GetPageArray();
            // The new note becomes number 1, so the count goes up from the first note text found
            // on this page or a later one; pages whose area is missing or empty are passed over.
            for (int i = GetPageIndex(body->m_pPage); pages && i >= 0 && i < pages->GetSize() && !renumberFrom; ++i)
                if (KVFrame* area = pages->GetAt(i)->GetNoteArea())
                    renumberFrom = area->GetFirstLine();
        }
    } else {
        return nullptr;
    }
    if (!InsertFootnoteAnchor(doc, caret->m_line, caret->m_offset, n, inPage))
        return nullptr;
    AddToLaterNoteNumbers(renumberFrom, 1);
    KVFrame* area = CreateFootnoteAreaWithText(doc, body, r, n, inPage);
    if (!area)
        return nullptr;
    // The area is not on the page until here, so the renumbering above could not reach its line.
    LinkNoteArea(body, area);
    return area->GetFirstLine();
}

// Relies on note numbers rising through the area. Lines from the first unplaced one on never
// qualify. With lines numbered 1, 2, 3, 3 and the last one unplaced, a = 3 gives the first line of
// note 3, which is then split, and a = 1 gives the line of note 1.
KVLine* FindLastFittingNoteLine(CKivDoc* document, KVFrame* area, LONG a)
{
    KVLineList* lines = area ? area->GetLineList() : nullptr;
    if (!document || !lines || lines->IsEmpty())
        return nullptr;
    KVLine* unplaced = nullptr;
    for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
        if (l->m_position == KVLine::kUnplaced) {
            unplaced = l;
            break;
        }
    if (unplaced == lines->GetHead())
        return nullptr;
    if (unplaced) {
        if (a >= unplaced->m_noteNumber)
            return lines->GetPrev(unplaced);
        for (KVLine* l = lines->GetPrev(unplaced); l; l = lines->GetPrev(l))
            if (l->m_noteNumber <= a)
                return l;
        return nullptr;
    }
    for (KVLine* l = lines->GetTail(); l; l = lines->GetPrev(l))
        if (l->m_noteNumber <= a)
            return l;
    return nullptr;
}

// The next holder is fetched before the removal, which deletes the current one. The walk ends at
// the first holder that is not a note area. No heir is passed, so a caret in a removed area is
// left without a frame.
void RemoveEmptyNoteAreasFrom(CKivDoc* document, KVFrame* holder)
{
    for (KVFrame* h = holder; h && h->m_kind == frame_kind::kNoteArea;) {
        KVFrame* next = GetNextLineHolder(h);
        if (!h->GetFirstLine())
            RemoveNoteArea(document, h);
        h = next;
    }
}

int MoveNoteTextsToArea(CKivDoc* document, KVPage* page, KVFrame* body, LONG number)
{
    return document ? document->MoveNoteTextsToArea(page, body, number) : 0;
}
