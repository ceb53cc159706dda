// The stories a Word document keeps outside the main text: the header and footer stories of
// each section, placed in header and footer frames of the section's pages, and runs of framed
// paragraphs, placed in text frames anchored in the text.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVTemplate.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordHeaderStory.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordTable.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordRanges.h"

namespace {

// FIB offset of the header table's position in the table stream; its length in bytes is the DWORD
// 4 bytes further on.
constexpr size_t kFibPlcfHdd = 242;

} // namespace

// Reads the story's text anew into a fresh frame on each chosen page from firstPage up to, but not
// including, endPage (both zero-based). The flags are 0x01 and 0x02 for the even and odd header,
// 0x04 and 0x08 for the even and odd footer, 0x10 and 0x20 for the first page's header and footer.
// A failed text import makes the result -1, but the remaining pages are still done.
int KVWordConverter::ImportHeaderStory(DWORD flags, KVWordHeaderStory& story, int firstPage, int endPage,
                                       const KVWordSep& sep)
{
    headerFlag = 1;
    tabCounter = 0;
    const bool header = (flags & (0x01 | 0x02 | 0x10)) != 0;
    const bool firstOnly = (flags & 0x30) != 0;
    RECT rect{sep.dxaLeft, 0, Clamp32(LONGLONG{sep.xaPage} - sep.dxaRight), 0};
    if (header) {
        rect.top = sep.dyaHdrTop;
        // dyaTop can be negative, so only its size is used.
        rect.bottom = Clamp32(std::llabs(LONGLONG{sep.dyaTop}));
    } else {
        // A provisional top, used while the text is laid out; the final one follows from the
        // text's height below. With yaPage 15840, dyaBottom 1440 and dyaHdrBottom 720 it is 15840
        // - 1440 + 180 = 14580.
        rect.top = Clamp32(LONGLONG{sep.yaPage} - std::llabs(LONGLONG{sep.dyaBottom}) + sep.dyaHdrBottom / 4);
        rect.bottom = sep.yaPage;
    }
    // A header distance larger than the top margin would otherwise turn the rectangle upside down.
    rect.bottom = std::max(rect.bottom, rect.top);
    KVPageArray& pages = *body->m_bodyPages;
    const int last = std::min(endPage, pages.GetSize());
    int result = 0;
    for (int i = std::max(firstPage, 0); i < last; ++i) {
        if (firstOnly && i != firstPage)
            continue;
        // Page indexes start at 0, so an even index is an odd page number: index 2 is page 3 and
        // needs an odd flag, index 1 is page 2 and needs an even one. Index 0 passes with either.
        if (!firstOnly && i != 0 && (i % 2) == 0 && !(flags & (0x02 | 0x08)))
            continue;
        if (!firstOnly && (i % 2) == 1 && !(flags & (0x01 | 0x04)))
            continue;
        KVPage* page = pages.GetAt(i);
        // A page has one header and one footer: a later story of the same place takes it over.
        if (KVFrame* old = header ? page->GetHeaderArea() : page->GetFooterArea())
            page->m_objectList->UnlinkAndDelete(old);
        currentPage = page;
        KVFrame* frame = NewFrame(header ? frame_kind::kHeader : frame_kind::kFooter, rect, FALSE, TRUE);
        page->m_objectList->AddFrame(frame, KVFrame::kNoOrder);
        currentFrame = frame;
        // Line state starts afresh for each page, because usedHeight must measure this frame's
        // text alone when the frame is sized below.
        usedHeight = 0;
        lineCounter = 0;
        newParagraph = 1;
        widthLimit = std::max<LONG>(frame->GetWidth(FALSE), 1);
        pageBodyHeight = kLargest;
        KVLineList* lines = GetFrameLineList();
        if (!lines)
            continue;
        // The story ends with a paragraph mark of its own after its last paragraph's mark; it
        // belongs to no paragraph of the header (a story of two characters is empty).
        const LONG end = LONGLONG{story.cpEnd} - story.cpStart > 2 ? story.cpEnd - 1 : story.cpEnd;
        if (ImportStoryText(story.cpStart, end, lines, FALSE) < 0)
            result = -1;
        // The story's closing paragraph mark leaves an empty last line.
        if (KVLine* tail = lines->GetTail(); tail && lines->GetCount() > 1 && tail->GetNodeCount() == 0)
            lines->UnlinkAndDelete(tail);
        RECT r = frame->m_rect;
        const KVPageDef& def = *page->m_pageDef;
        if (header) {
            // A header grows downwards only: top 720, bottom 1440 and 900 of text move the bottom
            // to 1620, while shorter text leaves the rectangle as it is.
            if (usedHeight > r.bottom - r.top)
                r.bottom = Clamp32(LONGLONG{r.top} + usedHeight);
            frame->SetRect(r, TRUE);
            page->m_header->m_distance = r.top;
            // The space left between header and body; 0 when the header reaches into the body.
            page->m_header->m_gap = std::max<LONG>(def.topMargin - r.bottom, 0);
        } else {
            // A footer keeps its bottom at the page edge and grows upwards: 15840 - 300 of text -
            // 720 puts the top at 14820. It stops at 0 for text taller than the page.
            r.top = std::max<LONG>(Clamp32(LONGLONG{r.bottom} - usedHeight - sep.dyaHdrBottom), 0);
            frame->SetRect(r, TRUE);
            // The note areas were made at the foot of the body before the footer was known.
            page->AlignNoteAreasToFooter(Clamp32(LONGLONG{r.top} - frame->m_outerMargins.top));
            if (pageNumberFieldFlag) {
                // The page number stands where the footer's text does.
                KVPagination& pagination = *body->m_pagination;
                // Pagination counts pages from 1, the loop from 0.
                if (const KVPageNumberInfo* found = pagination.FindInfo(i + 1)) {
                    KVPageNumberInfo info = *found;
                    const KVFrame* first = page->m_bodyList->GetHead();
                    const LONG move = first ? r.top - first->m_rect.bottom : 0;
                    // The distance is a 16-bit field, so the sum is formed as a LONG and limited
                    // before it is narrowed.
                    info.distance = static_cast<WORD>(std::clamp<LONG>(LONG{info.distance} + move, 0, 0xFFFF));
                    pagination.ApplyInfo(info, pagination.GetCount() <= 1);
                }
                // Cleared so that a later footer moves the page number only if the flag has been
                // set again.
                pageNumberFieldFlag = 0;
            }
            page->m_footer->m_distance = 0;
            // The body ends at paper height less bottom margin: 15840 - 1440 = 14400, so a footer
            // top of 14820 leaves a gap of 420.
            page->m_footer->m_gap =
                std::max<LONG>(r.top - (page->m_paper->m_height - def.bottomMargin), 0);
        }
    }
    headerFlag = 0;
    return result;
}

bool KVWordConverter::HasHeaderFooterStories() const
{
    return reader->FibDWord(kFibPlcfHdd + 4) != 0;
}

// Reads the table of story positions and places the stories section by section. Each section has
// six in a row: even header, odd header, even footer, odd footer, first header, first footer. The
// body's pages must exist already, since sections are turned into page ranges here. The story
// state and the current page and frame of the main text are saved first and put back at the end.
void KVWordConverter::ImportHeadersFooters()
{
    const DWORD fc = reader->FibDWord(kFibPlcfHdd);
    const DWORD lcb = reader->FibDWord(kFibPlcfHdd + 4);
    // Comparing fc first keeps the subtraction from wrapping, so the whole table is known to lie
    // inside the stream before it is read.
    if (lcb == 0 || reader->sections.empty() || fc > reader->table.size() ||
        lcb > reader->table.size() - fc)
        return;
    const size_t count = lcb / 4;
    std::vector<LONG> cps(count);
    for (size_t i = 0; i < count; ++i)
        cps[i] = ReadLELong(reader->table.data(), fc + 4 * i);
    const bool facing = reader->dop.size() >= 2 && (reader->dop[0] & 1) != 0;
    // The table's positions count from the start of the header text, which follows the main text
    // and the footnotes.
    const LONG base = reader->ccpText + reader->ccpFtn;
    const KVWordStoryState saved = [&] {
        KVWordStoryState s;
        SaveStory(s);
        return s;
    }();
    KVPage* savedPage = currentPage;
    KVFrame* savedFrame = currentFrame;
    const LONG savedPageBody = pageBodyHeight;

    // The latest story seen for each of the six places, carried from section to section.
    std::array<KVWordHeaderStory, 6> inherited{};
    std::array<bool, 6> has{};
    const int pageCount = body->m_bodyPages->GetSize();
    for (size_t s = 0; s < reader->sections.size(); ++s) {
        // The first six entries belong to no section. Section 1 starts at entry 12, and its sixth
        // story ends at entry 18, which is why entry at + 6 must exist.
        const size_t at = 6 + 6 * s;
        if (at + 6 >= count)
            break;
        const KVWordSep& sep = *reader->sections[s];
        // Code that reads the process-wide section properties, as ApplyFramePosition does, must
        // see this section while its stories are imported.
        g_pWordSep->CopyFrom(sep);
        reader->currentSection = static_cast<LONG>(s);
        int m = s < reader->sectionStartValues.size() ? reader->sectionStartValues[s] : 0;
        // One past the section's last page: where the next section starts, or the page count for
        // the last section or when no start is recorded.
        int e = s + 1 < reader->sections.size() && s + 1 < reader->sectionStartValues.size()
                    ? reader->sectionStartValues[s + 1]
                    : pageCount;
        if (s + 1 == reader->sections.size())
            e = pageCount;
        m = std::clamp(m, 0, pageCount);
        // Clamped after m, so that a start out of order gives an empty range, not a reversed one.
        e = std::clamp(e, m, pageCount);
        const int first = m;
        // The title page is left out of the range for the even and odd stories: pages 3 to 6
        // become 4 to 6, and first keeps 3 for the first-page story.
        if (sep.fTitlePage)
            m = std::min(m + 1, e);
        std::array<KVWordHeaderStory, 6> stories{};
        std::array<bool, 6> present{};
        for (int k = 0; k < 6; ++k) {
            const LONG from = cps[at + k], to = cps[at + k + 1];
            KVWordHeaderStory& story = stories[k];
            story.cpStart = Clamp32(LONGLONG{base} + from);
            story.cpEnd = Clamp32(LONGLONG{base} + to);
            // Worked out in 64 bits: a damaged table's positions may lie further apart than a
            // LONG holds.
            present[k] = LONGLONG{to} - from > 2;
            // A story of no length at all means "same as the previous section"; one of one or two
            // characters is an empty story and inherits nothing.
            if (!present[k] && from == to && has[k]) {
                story = inherited[k];
                present[k] = true;
            }
            if (present[k]) {
                inherited[k] = story;
                has[k] = true;
            }
        }
        // Even and odd stories; with facing pages off the odd one serves every page.
        for (int kind = 0; kind < 2; ++kind) {
            // Kind 0 takes the header slots, kind 1 the footer slots; the flags are those that
            // ImportHeaderStory tests.
            const int even = kind == 0 ? 0 : 2, odd = kind == 0 ? 1 : 3;
            const DWORD evenFlag = kind == 0 ? 1 : 4, oddFlag = kind == 0 ? 2 : 8;
            bool evenHandled = false;
            if (facing && present[even] && !present[odd]) {
                ImportHeaderStory(evenFlag, stories[even], m, e, sep);
                evenHandled = true;
            }
            if (present[even])
                evenHandled = true;
            if (present[odd])
                ImportHeaderStory(!facing || evenHandled ? (evenFlag | oddFlag) : oddFlag, stories[odd], m, e, sep);
            const int firstStory = kind == 0 ? 4 : 5;
            if (sep.fTitlePage && present[firstStory])
                ImportHeaderStory(kind == 0 ? 0x10 : 0x20, stories[firstStory], first, first + 1, sep);
        }
    }
    RestoreStory(saved);
    currentPage = savedPage;
    currentFrame = savedFrame;
    pageBodyHeight = savedPageBody;
}

// Turns the paragraph's frame position into an anchor kind and offset, then sets wrapping, margins
// and outline. The frame must have its final size, because centring and right or bottom alignment
// subtract its width and height. The section's page size and margins come from g_pWordSep, and
// usedHeight may grow.
void KVWordConverter::ApplyFramePosition(const KVWordPap& pap, KVFrame* frame)
{
    const KVWordSep& sep = *g_pWordSep;
    const LONG w = frame->GetWidth(FALSE), h = frame->GetHeight(FALSE);
    const LONG X = sep.xaPage, Y = sep.yaPage, L = sep.dxaLeft, R = sep.dxaRight, G = sep.dzaGutter;
    // V is the vertical reference and becomes the anchor kind: 0 the page, 1 the margins, 2 the
    // text. H uses 0 for the page, 1 for the margin and 2 for the column.
    const int V = pap.pcVert == 0 ? 1 : pap.pcVert == 1 ? 0 : 2;
    const int H = pap.pcHorz == 0 ? 2 : pap.pcHorz == 1 ? 1 : 0;
    // With no current page the frame is placed as on an odd page.
    const bool even = currentPage && (currentPage->m_pageNumber % 2) == 0;
    const LONG ax = pap.dxaAbs, ay = pap.dyaAbs;
    // Small negative values are alignments, not distances: -4 centre, -8 right, -12 inside, -16
    // outside. Inside is left on an odd page and right on an even one; outside is the reverse.
    const bool leftSide = ax == 0 || (ax == -16 && even) || (ax == -12 && !even);
    const bool rightSide = ax == -8 || (ax == -16 && !even) || (ax == -12 && even);
    LONGLONG x = 0, y = 0;
    if (H == 2 || H == 1) {
        // With V 0 the offset counts from the page edge, otherwise from the text area. Centring a
        // frame 2240 wide on a page of 12240 with side margins of 1440 and no gutter gives 5000
        // from the page edge, or 3560 from the margin, the same place.
        if (leftSide)
            x = LONGLONG{frame->m_rect.left} + (V == 0 ? G + L : 0);
        else if (rightSide)
            x = V == 0 ? LONGLONG{X} - w - R : LONGLONG{X} - w - G - R - L;
        else if (ax == -4)
            x = V == 0 ? G / 2 + X / 2 - w / 2 : (LONGLONG{X} - G - R - L) / 2 - w / 2;
        else
            x = ax;
    } else {
        // Here the distance counts from the page edge. With V 2 the offset counts from the text's
        // left edge, so gutter and left margin come off: 2000 with a margin of 1440 becomes 560.
        if (leftSide)
            x = V == 2 ? -w : LONGLONG{G} + L - w;
        else if (rightSide)
            x = LONGLONG{X} - w;
        else if (ax == -4)
            x = V == 2 ? (LONGLONG{X} - w) / 2 - G - L : (LONGLONG{X} - w) / 2;
        else
            x = V == 2 ? LONGLONG{ax} - G - L : ax;
    }
    if (V == 2) {
        y = ay;
    } else if (V == 0) {
        switch (ay) {
        case -20: y = LONGLONG{Y} - 512; break;
        case -16: y = 512; break;
        case -12: y = LONGLONG{Y} - h; break;
        case -8: y = (LONGLONG{Y} - h) / 2; break;
        case -4: y = 0; break;
        default: y = ay; break;
        }
    } else {
        // With H 2 the free height leaves out both margins: 15840 - 840 - 1440 - 1440 = 12120 for
        // a frame 840 high, and centring takes half, 6060.
        const LONGLONG bottom = H == 2 ? LONGLONG{Y} - h - sep.dyaBottom - sep.dyaTop : LONGLONG{Y} - h;
        // Inside (-16) and outside (-20) depend on the page number here too: outside is the bottom
        // on an odd page and the top on an even one.
        if (ay == -12 || (ay == -20 && !even) || (ay == -16 && even))
            y = bottom;
        else if (ay == -8)
            y = bottom / 2;
        else if (ay == -4 || (ay == -20 && even) || (ay == -16 && !even))
            y = frame->m_rect.top;
        else
            y = ay;
    }
    frame->m_anchorKind = static_cast<BYTE>(V);
    frame->m_anchorOffset = POINT{Clamp32(x), Clamp32(y)};
    frame->m_flags[1] = static_cast<BYTE>(frame->m_flags[1] & ~3);
    if (pap.wr == 1) {
        frame->SetWrapMode(2);
        // The frame takes its full height out of the text flow: 500 used and a height of 300 give
        // 800.
        usedHeight = Clamp32(LONGLONG{usedHeight} + h);
    } else if (pap.wr == 2) {
        frame->SetWrapMode(1);
    }
    frame->m_outerMargins = RECT{pap.dxaFromText, pap.dyaFromText, pap.dxaFromText, pap.dyaFromText};
    // A frame in a table cell gets neither the outline nor the text margins set below.
    if (inCell)
        return;
    if (pap.brcTop.type || pap.brcLeft.type || pap.brcBottom.type || pap.brcRight.type) {
        if (KVTemplate* outline = CreateAutoShape(RECT{0, 0, w, h}, MapShapeType(1))) {
            if (pap.brcBottom.type) {
                outline->m_pen.style = MapBorderStyle(pap.brcTop.type);
                outline->m_pen.foreColor = MapColorIndex(pap.brcTop.colour);
                // Border widths count eighths of a point, pen widths twips: 4 becomes 10.
                outline->m_pen.width = LONG{pap.brcTop.width} * 20 / 8;
                outline->m_pen.UpdateWidthMetrics();
            }
            // The frame owns its outline, so the old one is freed before it is replaced.
            delete frame->m_pOutlineShape;
            frame->m_pOutlineShape = outline;
            frame->m_outlineShapeTag = outline->m_classTag;
        }
    }
    frame->m_textMargins = RECT{20, 20, 20, 20};
}

// Collects consecutive framed paragraphs from cp into a line list of their own, then builds a text
// frame sized to them and adds its anchor line to outer. On entry g_pWordPap must hold the first
// framed paragraph's properties. Returns the position where reading stopped, which is still the
// start if nothing could be read.
LONG KVWordConverter::ImportFramedParagraphs(LONG cp, KVLineList* outer)
{
    KVWordStoryState saved;
    SaveStory(saved);
    // A blank story state makes usedHeight measure the frame's text alone.
    RestoreStory(KVWordStoryState{});
    // Copied because g_pWordPap changes as the runs are read, while the frame is built from the
    // first paragraph.
    const KVWordPap framed = *g_pWordPap;
    auto lines = std::make_unique<KVLineList>();
    widestLine = 0;
    // Without a width limit, widestLine gives the text's natural width, used when the paragraph
    // states none.
    widthLimit = kLargest;
    KVWordTextCursor cursor;
    SeekCp(cp, cursor);
    const LONG start = cp;
    while (cp < reader->ccpText) {
        KVWordTextRun run;
        if (!BeginTextRun(cp, cursor, run))
            break;
        // The first paragraph without a frame ends the run and is left for the caller.
        if (g_pWordPap->wr == 0 && cp > start)
            break;
        if (g_pWordPap->fInTable == 1)
            break; // a table in a frame is read as a table of the text
        LONG span = run.Span();
        // A read stays inside the main text and the current piece, whose characters share one
        // width. The lower bound of 1 keeps the loop moving.
        span = std::clamp<LONG>(std::min(span, reader->ccpText - cp), 1, reader->charsLeftInPiece);
        const std::vector<WCHAR> chars = ReadTextChars(run.fc, span, reader->currentPieceWide);
        if (!chars.empty())
            ImportRun(cp, static_cast<LONG>(chars.size()), lines.get(), chars.data());
        AdvanceText(span, cp);
    }
    if (KVLine* tail = lines->GetTail(); tail && lines->GetCount() > 1 && tail->GetNodeCount() == 1 &&
                                         tail->GetNode(0)->Code() == 10)
        lines->UnlinkAndDelete(tail);
    // Both must be taken before RestoreStory puts the outer text's values back.
    const LONG used = usedHeight;
    const LONG widest = widestLine;
    RestoreStory(saved);
    if (lines->IsEmpty())
        return cp;
    // The height is in the low 15 bits; the top bit is a flag. 0x83E8 gives 1000.
    const LONG height15 = static_cast<LONG>(framed.wHeightAbs & 0x7FFF);
    const LONG frameWidth = framed.dxaWidth != 0 ? framed.dxaWidth + 283 : widest > 0 ? widest : 300;
    // A stated height holds only if the text fits: 1000 with 700 used gives 1283, but with 1200
    // used the frame is 1200 high.
    const LONG frameHeight = height15 != 0 && height15 >= used ? height15 + 283 : std::max<LONG>(used, 1);
    KVFrame* frame = NewFrame(frame_kind::kTextFrame, RECT{0, 0, frameWidth, frameHeight}, TRUE, FALSE);
    // From here the frame holds the list, and each points to the other.
    auto* content = lines.release();
    content->m_pOwnerFrame = frame;
    frame->m_pContent = content;
    // Needs the restored state, since it may add the frame's height to the outer text's
    // usedHeight.
    ApplyFramePosition(framed, frame);
    body->m_bodyFrames->AddFrame(frame, KVFrame::kNoOrder);
    KVLine* anchor = MakeAnchorLine(frame, FALSE);
    anchor->m_position = Clamp32(LONGLONG{usedHeight} + frame->GetHeight(FALSE));
    outer->AddTail(anchor);
    return cp;
}
