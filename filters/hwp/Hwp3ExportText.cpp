// The paragraph lists of an HWP 3.0 file as written, the anchoring pass that makes every page
// object reachable from the text, and the placement of objects.
#include <algorithm>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/Hwp3ParaWriter.h"
#include "filters/hwp/HwpBytes.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "platform/base/MulDiv.h"

namespace {

const KVFrame* HolderOf(const KVLine* line)
{
    return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
}

const KVPage* PageOf(const KVLine* line)
{
    const KVFrame* holder = HolderOf(line);
    return holder ? holder->m_pPage : nullptr;
}

// True at the line that closes a paragraph: one that reports it itself, or one whose last node is
// text with code 10 or 11. A line that ends in an anchor or has no nodes needs the first test.
bool EndsParagraph(const KVLine* line)
{
    if (line->IsParagraphEnd())
        return true;
    const KVCharNode* last = line->GetLastNode();
    return last && last->kind == node_kind::kText && (last->Code() == 10 || last->Code() == 11);
}

// Twips (1/1440 inch) to HWP units (1/1800 inch), so 1440 becomes 1800. The result is cut to 16
// bits, the width of the file's fields; 26213 twips gives 32766, close to the top of the range.
SHORT ToHwp(LONG twips) { return static_cast<SHORT>(MulDiv(twips, 1800, 1440)); }

// The frame of that number in the list or in the groups inside it.
const KVFrame* FindInList(const KVFrameList* list, DWORD number, int depth)
{
    if (!list || depth > KVHwp3Writer::kMaxNesting)
        return nullptr;
    for (const KVFrame* f = list->GetHead(); f; f = list->GetNext(f)) {
        if (f->m_frameNumber == number)
            return f;
        if (f->m_kind == frame_kind::kGroup)
            if (const KVFrame* found = FindInList(f->GetMemberList(), number, depth + 1))
                return found;
    }
    return nullptr;
}

}  // namespace

// Builds the shape on the first request and keeps it under its attribute number. A later call with
// a higher number resizes the store, so use the returned reference before asking for another
// shape.
const KVHwp3CharShape::Bytes& KVHwp3Writer::CharShapeOf(WORD att)
{
    if (m_charShapes.size() <= att) {
        m_charShapes.resize(static_cast<size_t>(att) + 1);
        m_charShapeBuilt.resize(static_cast<size_t>(att) + 1, false);
    }
    // Resizing also makes entries for the lower numbers, so size alone does not show what is
    // built: a first request for 5 makes six entries, of which one is filled.
    if (!m_charShapeBuilt[att]) {
        KVHwp3CharShape builder;
        m_charShapes[att] = builder.Build(m_body->m_textAtts->GetAttOrDefault(att));
        m_charShapeBuilt[att] = true;
    }
    return m_charShapes[att];
}

// Built anew on each call, because the bytes also depend on the current column count and gap; a
// cache by attribute number alone could hand out the columns of an earlier page.
KVHwp3ParaShape::Bytes KVHwp3Writer::ParaShapeOf(WORD paraAtt, WORD textAtt)
{
    KVHwp3ParaShape builder;
    return builder.Build(m_body->m_paraAtts->GetAttOrDefault(paraAtt), m_body->m_textAtts->GetAttOrDefault(textAtt),
                         m_columnCount, m_columnGap);
}

// Lists the lines of one text in reading order, starting with `first`. Body text whose page is in
// the page array is collected page by page; other texts, and a page walk that finds nothing,
// follow the flow links.
std::vector<KVLine*> KVHwp3Writer::TextFlow(KVLine* first) const
{
    std::vector<KVLine*> flow;
    if (!first)
        return flow;
    const KVFrame* holder = HolderOf(first);
    const KVPageArray& pages = *m_body->m_bodyPages;
    int pageIndex = -1;
    for (int i = 0; holder && holder->m_kind == frame_kind::kBodyText && i < pages.GetSize() && pageIndex < 0; ++i)
        if (pages.GetAt(i) == holder->m_pPage)
            pageIndex = i;
    if (pageIndex >= 0) {
        // The document text: every body frame of the pages in order, from the first line on, up
        // to the endnote texts that end the body (lines of a note number that carry no bullet:
        // a numbered paragraph keeps its start number there).
        bool started = false, ended = false;
        for (int i = pageIndex; i < pages.GetSize() && !ended; ++i) {
            const KVPage* page = pages.GetAt(i);
            const KVFrameList* list = page ? page->m_bodyList : nullptr;
            for (const KVFrame* f = list ? list->GetHead() : nullptr; f && !ended; f = list->GetNext(f)) {
                const KVLineList* lines = f->HoldsLines() ? f->GetLineList() : nullptr;
                for (KVLine* l = lines ? lines->GetHead() : nullptr; l && !ended; l = lines->GetNext(l)) {
                    // The end test leaves out `first` itself, so a text that starts on a note line
                    // is not cut off at once. With note numbers 0, 0, 4 and no bullets the first
                    // two lines are taken; if the third had a bullet index, it would be taken too.
                    started = started || l == first;
                    ended = started && l != first && l->m_noteNumber != 0 && l->m_bulletIndex == 0;
                    if (started && !ended)
                        flow.push_back(l);
                }
            }
        }
        if (!flow.empty())
            return flow;
    }
    // Other texts: the line and those after it in flow with the same note number. A damaged
    // ring of holders must not make the walk endless.
    const WORD note = first->m_noteNumber;
    // The size limit ends a ring that does not come back to `first`; the second test in the loop
    // ends one that does.
    for (KVLine* l = first; l && flow.size() < 0x4000000; l = GetNextLineInFlow(l)) {
        if (l->m_noteNumber != note || (!flow.empty() && l == first))
            break;
        flow.push_back(l);
    }
    return flow;
}

// Cuts the flow into paragraphs, gives each to a paragraph writer and ends the list with a
// paragraph header of zeros. m_nesting is raised meanwhile, so that lists written from within a
// paragraph count towards the limit. A null `first` gives a list with nothing but that end mark.
int KVHwp3Writer::WriteParagraphList(KVLine* first)
{
    if (m_nesting >= kMaxNesting && first) {
        // Too deep: the text is left out, the list stays readable.
        return WriteEmptyParagraphList();
    }
    ++m_nesting;
    const bool body = HolderOf(first) && HolderOf(first)->m_kind == frame_kind::kBodyText;
    const std::vector<KVLine*> flow = TextFlow(first);
    const KVPageArray& pages = *m_body->m_bodyPages;
    int lastPage = -1;
    const KVPage* lastPagePointer = nullptr;
    const KVLine* previous = nullptr;
    std::vector<KVLine*> paragraph;
    for (size_t n = 0; n < flow.size(); ++n) {
        KVLine* line = flow[n];
        KVLine* next = n + 1 < flow.size() ? flow[n + 1] : nullptr;
        // Pages are compared where a paragraph starts, so a page that begins inside a paragraph
        // takes effect with the next one.
        if (body && paragraph.empty()) {
            const KVPage* page = PageOf(line);
            if (page && page != lastPagePointer) {
                int index = -1;
                for (int i = std::max(0, lastPage); i < pages.GetSize() && index < 0; ++i)
                    if (pages.GetAt(i) == page)
                        index = i;
                for (int i = 0; i < pages.GetSize() && index < 0; ++i)
                    if (pages.GetAt(i) == page)
                        index = i;
                if (index >= 0 && index != lastPage) {
                    m_pendingHeaderFooters.clear();
                    // Pages skipped since the last one found hand in their areas as well: going
                    // from index 1 to 3 collects those of 2 and 3. Otherwise a page on which no
                    // paragraph starts would lose its header and footer.
                    for (int i = lastPage + 1; i <= index; ++i) {
                        const KVPage* p = pages.GetAt(i);
                        if (!p || !p->m_objectList)
                            continue;
                        if (KVFrame* header = p->GetHeaderArea())
                            m_pendingHeaderFooters.push_back(header);
                        if (KVFrame* footer = p->GetFooterArea())
                            m_pendingHeaderFooters.push_back(footer);
                    }
                    const KVPageDef* def = page->m_pageDef;
                    const BYTE count = def ? static_cast<BYTE>(def->GetColumnCount(0)) : 1;
                    const WORD gap = def && count > 1 ? static_cast<WORD>(ToHwp(def->columnGap[0])) : 0;
                    SetPageSettings(index + 1, count, gap);
                    lastPage = index;
                }
                lastPagePointer = page;
            }
        }
        paragraph.push_back(line);
        if (EndsParagraph(line) || !next) {
            const bool lastOfPage = body && (!next || PageOf(next) != PageOf(line));
            KVHwp3ParaWriter(*this, std::move(paragraph), body, lastOfPage, previous).WriteParagraph();
            // The vector was moved from; clearing it gives it a known state before it is filled
            // again.
            paragraph.clear();
            previous = line;
        }
    }
    WriteZeros(hwp3::kParaHeaderSize);
    --m_nesting;
    return 1;
}

// One empty paragraph and the end mark, so that the nesting limit costs the text but not the
// structure around it.
int KVHwp3Writer::WriteEmptyParagraphList()
{
    KVHwp3ParaWriter(*this, {}, false, false, nullptr).WriteEmptyParagraph();
    WriteZeros(hwp3::kParaHeaderSize);
    return 1;
}

int KVHwp3Writer::WriteObjectParagraphList(KVFrame* frame)
{
    KVHwp3ParaWriter(*this, {}, false, false, nullptr).WriteObjectParagraph(frame);
    WriteZeros(hwp3::kParaHeaderSize);
    return 1;
}

// Wrap modes 0, 1, 2 and 3 become flow codes 1, 2, 0 and 3; the mask keeps the index inside the
// table. An object placed in the text (anchor 0) gets 1 whatever its mode.
BYTE KVHwp3Writer::MapTextFlow(const KVFrame* frame, BYTE anchor)
{
    if (anchor == 0 || !frame)
        return 1;
    static constexpr BYTE kFlows[4] = {1, 2, 0, 3};
    return kFlows[frame->GetWrapMode() & 3];
}

// Fills the placement fields of an object record. `info` needs at least 66 bytes, as the last word
// goes to offset 64, and `frame` must not be null. The position is stored twice, at 10 and 62. The
// returned size is in HWP units before it is cut to 16 bits.
SIZE KVHwp3Writer::FillPlacement(BYTE* info, const KVFrame* frame, BYTE anchor) const
{
    SHORT x = -1, y = -1;
    GetAnchorPosition(frame, anchor, x, y);
    info[8] = anchor;
    info[9] = MapTextFlow(frame, anchor);
    WriteLEWord(info, 10, static_cast<WORD>(x));
    WriteLEWord(info, 12, static_cast<WORD>(y));
    const RECT& outer = frame->m_outerMargins;
    WriteLEWord(info, 18, static_cast<WORD>(ToHwp(outer.left)));
    WriteLEWord(info, 20, static_cast<WORD>(ToHwp(outer.right)));
    WriteLEWord(info, 22, static_cast<WORD>(ToHwp(outer.top)));
    WriteLEWord(info, 24, static_cast<WORD>(ToHwp(outer.bottom)));
    const SIZE size{MulDiv(frame->m_rect.right - frame->m_rect.left, 1800, 1440),
                    MulDiv(frame->m_rect.bottom - frame->m_rect.top, 1800, 1440)};
    WriteLEWord(info, 42, static_cast<UINT>(size.cx));
    WriteLEWord(info, 44, static_cast<UINT>(size.cy));
    info[60] = 1;
    WriteLEWord(info, 62, static_cast<WORD>(x));
    WriteLEWord(info, 64, static_cast<WORD>(y));
    return size;
}

// The position depends on the anchor: 0 leaves -1 in both, 1 takes the stored offset, 2 measures
// from the page margins, and other values take the frame's rectangle as it is. With left at 2880
// twips and a left margin of 1440, anchor 2 gives 1800 and anchor 3 gives 3600.
void KVHwp3Writer::GetAnchorPosition(const KVFrame* frame, BYTE anchor, SHORT& horizontal, SHORT& vertical) const
{
    horizontal = vertical = -1;
    if (!frame || anchor == 0)
        return;
    if (anchor == 1) {
        horizontal = ToHwp(frame->m_anchorOffset.x);
        vertical = ToHwp(frame->m_anchorOffset.y);
        return;
    }
    LONG left = frame->m_rect.left, top = frame->m_rect.top;
    if (anchor == 2) {
        const KVPage* page = frame->m_pPage;
        const KVPageArray& pages = *m_body->m_bodyPages;
        if (!page && frame->m_pageNumber >= 1 && frame->m_pageNumber <= pages.GetSize())
            page = pages.GetAt(frame->m_pageNumber - 1);
        if (page && page->m_pageDef) {
            left -= page->m_pageDef->leftMargin;
            top -= page->m_pageDef->topMargin;
        }
    }
    horizontal = ToHwp(left);
    vertical = ToHwp(top);
}

void KVHwp3Writer::GatherLineAnchors(const KVLine* line, std::vector<DWORD>& ids, size_t limit, int depth) const
{
    // `limit` is the count of anchored frames, so more ids than that mean repeats or numbers
    // without a frame; stopping there keeps a damaged document from growing the list without end.
    for (int i = 0; i < line->GetNodeCount() && ids.size() <= limit; ++i) {
        const KVCharNode& node = *line->GetNode(i);
        if (!node.IsObjectAnchor())
            continue;
        ids.push_back(node.value);
        if (const KVFrame* frame = m_body->FindAnchoredFrame(node.value))
            GatherAnchorIds(frame, ids, limit, depth + 1);
    }
}

// Walks what can hold anchors: the members of a group, the lines of a text frame, the content of a
// table. The depth grows with each group level and each anchor followed, which ends walks through
// frames that contain one another.
void KVHwp3Writer::GatherAnchorIds(const KVFrame* frame, std::vector<DWORD>& ids, size_t limit, int depth) const
{
    if (!frame || depth > kMaxNesting || ids.size() > limit)
        return;
    if (frame->m_kind == frame_kind::kGroup) {
        const KVFrameList* members = frame->GetMemberList();
        for (const KVFrame* f = members ? members->GetHead() : nullptr; f && ids.size() <= limit; f = members->GetNext(f))
            GatherAnchorIds(f, ids, limit, depth + 1);
    } else if (frame->HoldsLines()) {
        const KVLineList* lines = frame->GetLineList();
        for (const KVLine* l = lines ? lines->GetHead() : nullptr; l && ids.size() <= limit; l = lines->GetNext(l))
            GatherLineAnchors(l, ids, limit, depth);
    } else if (frame->m_kind == frame_kind::kTable && frame->m_pContent) {
        const auto* table = reinterpret_cast<const CTable*>(frame->m_pContent);
        GatherTableAnchors(table, ids, limit, depth);
    }
}

// Changes the document itself: objects that belong to a page but are not reached by its body text
// get an anchor in that text. It has to run before the text is written, because the writer meets
// objects through their anchors.
void KVHwp3Writer::AnchorPageObjects()
{
    const KVFrameList* anchored = m_body->m_bodyFrames.get();
    const size_t limit = anchored ? static_cast<size_t>(anchored->GetCount()) : 0;
    KVPageArray& pages = *m_body->m_bodyPages;
    for (int p = 0; p < pages.GetSize(); ++p) {
        KVPage* page = pages.GetAt(p);
        if (!page)
            continue;
        std::vector<DWORD> ids;
        const KVFrameList* bodyList = page->m_bodyList;
        for (const KVFrame* f = bodyList ? bodyList->GetHead() : nullptr; f && ids.size() <= limit; f = bodyList->GetNext(f))
            GatherAnchorIds(f, ids, limit, 0);
        // The objects of this page that no text reaches.
        std::vector<KVFrame*> unreached;
        for (KVFrame* f = anchored ? anchored->GetHead() : nullptr; f; f = anchored->GetNext(f)) {
            // The page pointer decides when it is set; otherwise the page number does, counted
            // from 1.
            const bool onPage = f->m_pPage ? f->m_pPage == page : f->m_pageNumber == p + 1;
            if (onPage && !f->IsPlacedInText() && std::find(ids.begin(), ids.end(), f->m_frameNumber) == ids.end())
                unreached.push_back(f);
        }
        if (!unreached.empty())
            AnchorOnPage(*page, unreached);
    }
}

// Puts the anchors at the start of the page's first body line, first creating whatever is absent
// on the way there: list, body frame, content, line. If the first frame cannot hold lines, no
// anchors are added.
void KVHwp3Writer::AnchorOnPage(KVPage& page, const std::vector<KVFrame*>& frames)
{
    if (!page.m_bodyList)
        page.SetBodyFrameList(new KVFrameList);
    if (page.m_bodyList->IsEmpty()) {
        RECT rect{};
        if (page.m_paper && page.m_pageDef) {
            rect.left = page.m_pageDef->leftMargin;
            rect.top = page.m_pageDef->topMargin;
            rect.right = page.m_paper->m_width - page.m_pageDef->rightMargin;
            rect.bottom = page.m_paper->m_height - page.m_pageDef->bottomMargin;
        }
        KVFrame* frame = HwpNewFrame(*m_body, &page, frame_kind::kBodyText, rect, FALSE, TRUE);
        page.m_bodyList->AddFrame(frame, KVFrame::kNoOrder);
        frame->m_pPage = &page;
    }
    KVFrame* first = page.m_bodyList->GetHead();
    if (!first || !first->HoldsLines())
        return;
    if (!first->m_pContent)
        first->m_pContent = KVFrame::CreateContent(first, first->m_kind);
    KVLineList* lines = first->GetLineList();
    if (!lines)
        return;
    if (lines->IsEmpty())
        lines->AddTail(new KVLine(lines));
    KVLine* line = lines->GetHead();
    // An empty line first gets code 10, the paragraph end that EndsParagraph looks for, so the
    // anchors stand in a closed paragraph.
    if (line->GetNodeCount() == 0)
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, node_flag::kPageBreak, 0, 10});
    int at = 0;
    for (KVFrame* frame : frames) {
        // The anchor goes to the first line of the page, so an offset from the object's former
        // paragraph would no longer fit.
        if (frame->m_anchorKind == anchor_kind::kParagraph)
            frame->m_anchorKind = anchor_kind::kPage;
        // Counting up `at` keeps the anchors in the order of `frames`, ahead of what the line
        // held.
        line->InsertNode(at++, KVCharNode{node_kind::kAnchor, 0, 0, frame->m_frameNumber});
    }
}
