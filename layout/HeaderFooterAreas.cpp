/*
 * Creates, copies, removes and resizes the header and footer areas of pages, and moves what
 * depends on their edges. An area's depth follows its text: the text is laid out, measured against
 * the rectangle, and the area grows or shrinks with its side towards the paper edge fixed. A
 * changed footer then carries its anchored objects and the note areas along, and the body's
 * run-around is rebuilt before its text is laid out. The settings of distance, gap and separator
 * belong to the page and give the area's outer margins. In vertical writing the header lies at the
 * right and the footer at the left.
 */
#include "layout/HeaderFooterAreas.h"

#include <algorithm>
#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVViewOptions.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineStrips.h"
#include "drawing/KVDrawObj.h"
#include "layout/LayoutQueries.h"
#include "platform/base/CString.h"
#include "tables/KVFrameMove.h"

namespace {

constexpr UINT kHeaderStyleName = 21619;
constexpr UINT kFooterStyleName = 21620;
// Wider than the set mask by 0x10, so that bit ends up off while the bits outside 0x31 keep their
// values.
constexpr BYTE kAreaFlagsCleared = 0x31;
constexpr BYTE kAreaFlagsSet = 0x21;  // position locked, text above and below
constexpr int kHandDownAll = 7;
constexpr SHORT kTextTool = 1;

CKivDoc* DocumentOf(const KVPage* page) { return page && page->m_owner ? page->m_owner->m_document : nullptr; }

bool IsVertical(const KVPage* page) { return page->m_pageDef && page->m_pageDef->vertical != 0; }

LONG PaperWidth(const KVPage* page) { return page->m_paper ? page->m_paper->m_width : 0; }
LONG PaperHeight(const KVPage* page) { return page->m_paper ? page->m_paper->m_height : 0; }

KVHeaderFooter* SettingsOf(KVPage* page, bool header) { return header ? page->m_header : page->m_footer; }

KVFrame* AreaOf(const KVPage* page, bool header) { return header ? page->GetHeaderArea() : page->GetFooterArea(); }

// The outer margins of an area: the side towards the paper edge reaches the edge, the side
// towards the body holds the gap and the separator.
RECT AreaMargins(bool header, bool vertical, LONG D, LONG e)
{
    // With D = 500 and e = 60 a horizontal header gets 500 above and 60 below; a vertical one gets
    // 60 at its left and 500 at its right.
    if (header)
        return vertical ? RECT{e, 0, D, 0} : RECT{0, D, 0, e};
    return vertical ? RECT{D, 0, e, 0} : RECT{0, e, 0, D};
}

// Where the footer ends towards the body: its top less its top margin (vertical: its right
// plus its right margin).
LONG FooterEdge(const KVFrame* footer, bool vertical)
{
    return vertical ? footer->m_rect.right + footer->m_outerMargins.right
                    : footer->m_rect.top - footer->m_outerMargins.top;
}

// Page numbers count from 1 and array places from 0. A number out of range or a null document
// gives null, which callers must test.
KVPage* PageAt(CKivDoc* doc, int number)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    return pages && number >= 1 && number <= pages->GetSize() ? pages->GetAt(number - 1) : nullptr;
}

bool CaretInside(const KVCaret* caret, const KVFrame* frame)
{
    return caret && caret->m_mode != caret_mode::kNone && caret->m_line && caret->m_line->m_pOwner &&
           caret->m_line->m_pOwner->m_pOwnerFrame == frame;
}

// Lays the area's text out again from its first line (with its rectangle as it is now).
void RelayoutAreaText(CKivDoc* doc, KVFrame* area)
{
    // Every line is marked, not just the first, so that none keeps a layout made for an earlier
    // rectangle.
    if (KVLineList* lines = area->GetLineList())
        for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
            l->m_flags[2] |= line_flag::kNeedsLayout;
    doc->ReflowFrame(area);
}

// Serves as the overflow test: an unplaced last line means the text does not fit the area. An area
// without lines also gives false, so callers that care must test for a last line themselves.
bool LastLinePlaced(const KVFrame* area)
{
    const KVLine* last = area->GetLastLine();
    return last && last->m_position != KVLine::kUnplaced;
}

// Copies a header or footer frame with its text for another page.
KVFrame* CopyAreaFrame(CKivDoc* doc, KVFrame* source, KVPage* page)
{
    KVFrame* copy = doc->CloneFrameForPaste(source, nullptr, nullptr);
    if (!copy)
        return nullptr;
    // The copy still has the source's rectangle and direction here; CopyHeaderFooterToPage turns
    // it afterwards and RelayoutHeaderFooter fits it to the page.
    copy->SetPage(page, kHandDownAll);
    page->m_objectList->AddFrame(copy, KVFrame::kNoOrder);
    return copy;
}

// Turns a copied area into the page's writing direction.
void TurnArea(KVFrame* area, KVPage* page, const KVHeaderFooter& settings, bool header)
{
    const bool vertical = IsVertical(page);
    // Returns early when the direction already matches. Otherwise the page definition is read
    // directly, so callers must have checked it.
    if ((area->m_direction != 0) == vertical)
        return;
    const KVPageDef& def = *page->m_pageDef;
    const RECT old = area->m_rect;
    const RECT oldMargins = area->m_outerMargins;
    const LONG D = settings.m_distance;
    RECT r{};
    if (!vertical) {
        // The margins turn with the area: a vertical header's right margin, towards the paper
        // edge, becomes the top one, and its left margin, towards the body, becomes the bottom
        // one. The same exchange is right for a footer.
        area->m_outerMargins = RECT{0, oldMargins.right, 0, oldMargins.left};
        r.left = def.leftMargin;
        r.right = PaperWidth(page) - def.rightMargin;
        // The old width across the lines becomes the new height, so the depth survives the turn
        // until the text is measured again.
        const LONG extent = old.right - old.left;
        if (header) {
            r.top = D;
            r.bottom = D + extent;
        } else {
            r.bottom = PaperHeight(page) - D;
            r.top = r.bottom - extent;
        }
    } else {
        // The reverse exchange: the bottom margin goes to the left and the top margin to the
        // right.
        area->m_outerMargins = RECT{oldMargins.bottom, 0, oldMargins.top, 0};
        r.top = def.topMargin;
        r.bottom = PaperHeight(page) - def.bottomMargin;
        const LONG extent = old.bottom - old.top;
        if (header) {
            r.right = PaperWidth(page) - D;
            r.left = r.right - extent;
        } else {
            r.left = D;
            r.right = D + extent;
        }
    }
    area->m_direction = vertical ? 1 : 0;
    area->SetRect(r, TRUE);
}

// Moves what is anchored to a footer with its edge towards the body and keeps the note areas
// above it.
void FollowFooterEdge(CKivDoc* doc, KVPage* page, KVFrame* footer, const RECT& old)
{
    // The footer must already have its new rectangle, with the former one in old. If the top goes
    // from 10000 to 9800, the anchored objects move by -200; a vertical footer uses its right side
    // instead.
    const bool vertical = footer->m_direction != 0;
    if (vertical)
        MoveAnchoredObjects(doc, footer, footer->m_rect.right - old.right, 0, FALSE);
    else
        MoveAnchoredObjects(doc, footer, 0, footer->m_rect.top - old.top, FALSE);
    page->AlignNoteAreasToFooter(FooterEdge(footer, vertical));
}

// Gives the area a new depth across its lines, its side towards the paper edge kept; the body
// and, for a footer, its anchored objects and the note areas above it follow. TRUE when it changed.
BOOL SetAreaDepth(CKivDoc* doc, KVFrame* area, LONG depth)
{
    // The fixed side depends on kind and direction: a header keeps its top or right, a footer its
    // bottom or left. A footer with its bottom at 16000 and a depth of 400 therefore gets its top
    // at 15600.
    const bool header = area->m_kind == frame_kind::kHeader;
    const bool vertical = area->m_direction != 0;
    const RECT old = area->m_rect;
    RECT r = old;
    if (header && vertical)
        r.left = r.right - depth;
    else if (header)
        r.bottom = r.top + depth;
    else if (vertical)
        r.right = r.left + depth;
    else
        r.top = r.bottom - depth;
    // An unchanged rectangle ends here, which spares the page a new layout and tells the caller
    // there is nothing to show.
    if (EqualRect(&r, &old))
        return FALSE;
    KVPage* page = area->m_pPage;
    area->SetRect(r, TRUE);
    if (!header)
        FollowFooterEdge(doc, page, area, old);
    // The run-around comes first because the body text is then laid out around the area's new
    // extent.
    page->RebuildRunAround();
    doc->RelayoutPageText(page);
    return TRUE;
}

// The area's new extent shows, and a caret (in it or in the body that moved) stays in view.
void ShowCaretAfterRefit(CKivDoc* doc)
{
    KVCaret* caret = doc->GetCaret();
    // The caret may have no line or view context at this point; the view is redrawn even then.
    if (caret && caret->m_mode != caret_mode::kNone && caret->m_line && caret->m_context) {
        caret->m_context->ScrollToTextPos(caret->m_line, caret->m_offset, scroll_place::kAnywhere, 0);
        caret->Update();
    }
    doc->InvalidateView();
}

}  // namespace

// With m_defaultDefChoice at 1 the odd pages match, otherwise the even ones: page 3 gives TRUE for
// 1 and FALSE for another choice. Any arrangement other than 1 has no matching pages.
BOOL MatchesPageParity(const KVPagination* pagination, int pageNumber)
{
    if (!pagination || pagination->m_arrangement != 1)
        return FALSE;
    const bool odd = pageNumber % 2 != 0;
    return pagination->m_defaultDefChoice == 1 ? odd : !odd;
}

BOOL PagePassesParity(const KVPagination* pagination, int pageNumber, BYTE parity)
{
    // Bit 0x80, or an arrangement other than 1, lets each page through.
    if (!pagination || pagination->m_arrangement != 1 || (parity & 0x80))
        return TRUE;
    // Nonzero parity picks the matching pages and zero the rest: with m_defaultDefChoice at 1 and
    // parity 0, page 4 passes and page 3 does not.
    return (parity != 0) == (MatchesPageParity(pagination, pageNumber) != FALSE);
}

LONG GetSeparatorAllowance(const KVHeaderFooter* settings)
{
    if (!settings)
        return 0;
    LONG e = settings->m_gap;
    // The line's thickness counts only while the separator is shown: a gap of 100 and a pen of 15
    // give 115, or 100 when it is hidden.
    if (settings->m_separatorShown)
        if (auto* line = dynamic_cast<const KVDrawObj*>(settings->m_separatorLine))
            e += line->m_pen.GetEffectiveWidth(FALSE);
    return e;
}

// Lays the text out in a very deep rectangle, finds the last placed line and puts the old
// rectangle back. The lines keep the layout of the deep rectangle, so the caller must lay them out
// again. Returns -1 when there is nothing to measure or no line could be placed.
LONG MeasureAreaTextExtent(CKivDoc* doc, KVFrame* area)
{
    if (!doc || !area || !area->GetLineList())
        return -1;
    const RECT saved = area->m_rect;
    RECT tall = saved;
    if (area->m_direction)
        tall.left = tall.right - header_footer::kMeasuringExtent;
    else
        tall.bottom = tall.top + header_footer::kMeasuringExtent;
    area->SetRect(tall, TRUE);
    RelayoutAreaText(doc, area);
    const KVLineList* lines = area->GetLineList();
    const KVLine* lastPlaced = nullptr;
    // Stops at the first unplaced line, since the extent covers only the unbroken run of placed
    // lines from the top.
    for (const KVLine* l = lines->GetHead(); l && l->m_position != KVLine::kUnplaced; l = lines->GetNext(l))
        lastPlaced = l;
    area->SetRect(saved, TRUE);
    if (!lastPlaced)
        return -1;
    // The text margin on the far side is added, so the result can serve directly as the area's
    // depth.
    return GetLineBottom(doc, lastPlaced) + (area->m_direction ? area->m_textMargins.left : area->m_textMargins.bottom);
}

// Negative means free space and positive means overflow: a top of 500, a line bottom of 120, no
// margin and an area bottom of 700 give 620 - 700 = -80. Without a last line the result is 0,
// which reads as an exact fit.
LONG GetAreaSpareExtent(CKivDoc* doc, KVFrame* area)
{
    const KVLine* last = area ? area->GetLastLine() : nullptr;
    if (!doc || !last)
        return 0;
    const RECT& r = area->m_rect;
    const LONG bottom = GetLineBottom(doc, last);
    if (area->m_direction)
        return r.left + bottom + area->m_textMargins.left - r.right;
    return r.top + bottom + area->m_textMargins.bottom - r.bottom;
}

BOOL KVPage::GetBodyFramesRect(RECT* out) const
{
    // The return value tells where the rectangle came from, not whether it can be used: FALSE
    // still fills it from the page margins when paper and definition exist. CreateHeaderFooterText
    // relies on this and ignores the result.
    if (!out)
        return FALSE;
    if (m_bodyList && !m_bodyList->IsEmpty()) {
        *out = m_bodyList->GetBoundingRect();
        return TRUE;
    }
    *out = RECT{};
    if (m_paper && m_pageDef)
        *out = RECT{m_pageDef->leftMargin, m_pageDef->topMargin, m_paper->m_width - m_pageDef->rightMargin,
                    m_paper->m_height - m_pageDef->bottomMargin};
    return FALSE;
}

KVFrame* KVPage::CreateHeaderFooterFrame(const RECT& rect, BYTE kind, WORD styleNumber, WORD paraAtt, WORD textAtt)
{
    CKivDoc* doc = DocumentOf(this);
    if (!doc || !m_objectList || (kind != frame_kind::kHeader && kind != frame_kind::kFooter))
        return nullptr;
    const bool header = kind == frame_kind::kHeader;
    KVFrame* area = doc->NewFrame(kind);
    if (!area)
        return nullptr;
    area->m_direction = IsVertical(this) ? 1 : 0;
    area->m_flags[0] = static_cast<BYTE>((area->m_flags[0] & ~kAreaFlagsCleared) | kAreaFlagsSet);
    const KVHeaderFooter* settings = SettingsOf(this, header);
    area->m_outerMargins = AreaMargins(header, area->m_direction != 0, settings ? settings->m_distance : 0,
                                       GetSeparatorAllowance(settings));
    // Rectangle and page are set before the first line is made, so the line starts in a frame that
    // already has its place.
    area->SetRect(rect, TRUE);
    area->SetPage(this, kHandDownAll);
    doc->InitFrameLines(area, FALSE);
    if (KVLine* line = area->GetFirstLine()) {
        line->m_styleNumber = styleNumber;
        line->m_paraAtt = paraAtt;
        // The character attribute sits on a node, not on the line, so it can be given only when
        // the line has one.
        if (line->GetNodeCount() > 0)
            line->m_pNodes->GetAt(0).attIndex = textAtt;
    }
    m_objectList->AddFrame(area, KVFrame::kNoOrder);
    return area;
}

KVFrame* KVPage::CreateHeaderFooterText(int which)
{
    CKivDoc* doc = DocumentOf(this);
    if (!doc || !m_paper || !m_pageDef || !doc->m_styles || !doc->m_textAtts || !doc->m_paraAtts ||
        (which != header_footer::kHeader && which != header_footer::kFooter))
        return nullptr;
    const bool header = which == header_footer::kHeader;
    // The distance is read from the settings further down, so a page without them gets a new
    // record first; the reference stores it in the page itself.
    if (!SettingsOf(this, header)) {
        KVHeaderFooter*& slot = header ? m_header : m_footer;
        slot = new KVHeaderFooter;
    }
    RECT R;
    GetBodyFramesRect(&R);
    CString name;
    name.LoadString(header ? kHeaderStyleName : kFooterStyleName);
    UINT textIndex = 0;
    UINT paraIndex = 0;
    const WORD style = doc->m_styles->GetNamedStyle(name, *doc->m_textAtts, *doc->m_paraAtts, &textIndex, &paraIndex);
    // P is a copy, so setting its tab stops below leaves the entry in the table untouched.
    KVParaAtt P = doc->m_paraAtts->GetAttOrDefault(static_cast<WORD>(paraIndex));
    const KVTextAtt& text = doc->m_textAtts->GetAttOrDefault(static_cast<WORD>(textIndex));
    const int size = std::max(text.sizeWide, text.sizeLatin);
    // Depth for a single line: a size of 200 with a line gap of 120 and no paragraph spacing gives
    // 320. Longer text makes the area grow later.
    const LONG g = size + P.GetLineGapForHeight(size) + P.spaceAfter + P.spaceBefore;
    const LONG D = SettingsOf(this, header)->m_distance;
    const bool vertical = IsVertical(this);
    // Starting from the body's rectangle gives the area the body's extent along the lines; only
    // the two sides across them are replaced.
    RECT r = R;
    if (!vertical) {
        if (header) {
            r.top = D;
            r.bottom = D + g;
        } else {
            r.bottom = m_paper->m_height - D;
            r.top = r.bottom - g;
        }
    } else {
        if (header) {
            r.right = m_paper->m_width - D;
            r.left = r.right - g;
        } else {
            r.left = D;
            r.right = D + g;
        }
    }
    // The style's first two tab stops centre and right-align in the area. Table entries never
    // change once made, so the tabbed attribute is a new entry and the style record takes it.
    const LONG m = vertical ? r.bottom - r.top : r.right - r.left;
    // The stops are kept in 16 bits, hence the clamp. An area 9000 long gets its centre stop at
    // 4500 and its right stop at 9000.
    P.tabPos[0] = static_cast<WORD>(std::clamp<LONG>(m / 2, 0, 0xFFFF));
    P.tabKind[0] = tab_kind::kCentre;
    P.tabPos[1] = static_cast<WORD>(std::clamp<LONG>(m, 0, 0xFFFF));
    P.tabKind[1] = tab_kind::kRight;
    const WORD tabbed = static_cast<WORD>(doc->m_paraAtts->FindOrAdd(P));
    // Just the two tab stops are written to the style; its other paragraph values stay as they
    // are.
    if (KVStyleAtt* record = doc->m_styles->FindByNumber(style)) {
        record->m_para.att.tabPos[0] = P.tabPos[0];
        record->m_para.att.tabKind[0] = P.tabKind[0];
        record->m_para.att.tabPos[1] = P.tabPos[1];
        record->m_para.att.tabKind[1] = P.tabKind[1];
    }
    return CreateHeaderFooterFrame(r, header ? frame_kind::kHeader : frame_kind::kFooter, style, tabbed,
                                   static_cast<WORD>(textIndex));
}

// The edge a is where the footer begins, or the paper edge when there is none. Each note area
// keeps its depth and moves so that its far side meets that edge, or the end of its body frame if
// that comes first.
void KVPage::AlignNoteAreasToFooter(LONG a)
{
    if (!m_objectList || !m_pageDef)
        return;
    const int blocks = std::max(1, m_pageDef->GetBlockCount());
    for (KVFrame* area = m_objectList->GetHead(); area; area = m_objectList->GetNext(area)) {
        if (area->m_kind != frame_kind::kNoteArea)
            continue;
        const KVFrame* body = area->m_linkId ? FindFrame(area->m_linkId) : nullptr;
        if (!body || body->m_kind != frame_kind::kBodyText)
            continue;
        int block = 0;
        int column = 0;
        // With several blocks on the page, only note areas whose body frame is in the last block
        // are moved, as that block is the one next to the footer.
        if (blocks > 1 && (!m_pageDef->FindColumnAt(body, block, column) || block + 1 != blocks))
            continue;
        RECT r = area->m_rect;
        if (!area->m_direction) {
            const LONG height = r.bottom - r.top;
            // The shorter body also lowers a for the areas that follow: with a = 14000 and a body
            // ending at 13000, this area and the later ones end at 13000 at most.
            if (body->m_rect.bottom < a) {
                r.bottom = body->m_rect.bottom;
                a = body->m_rect.bottom;
            } else {
                r.bottom = a;
            }
            r.top = r.bottom - height;
        } else {
            const LONG width = r.right - r.left;
            // In vertical writing the footer is at the left, so the comparison is reversed and the
            // larger coordinate wins.
            if (body->m_rect.left > a) {
                r.left = body->m_rect.left;
                a = body->m_rect.left;
            } else {
                r.left = a;
            }
            r.right = r.left + width;
        }
        if (!EqualRect(&r, &area->m_rect))
            area->SetRect(r, TRUE);
    }
}

// Brings existing areas back to their set distance or creates missing ones, then puts the caret
// into the header, or into the footer if no header was asked for. Returns 0 only when page,
// document, paper or definition is missing.
int KVKivOp::EditHeaderFooter(KVPage* page, int flags)
{
    CKivDoc* doc = m_document;
    if (!page || !doc || !page->m_paper || !page->m_pageDef)
        return 0;
    const bool vertical = IsVertical(page);
    const LONG W = page->m_paper->m_width;
    const LONG H = page->m_paper->m_height;
    KVFrame* header = nullptr;
    KVFrame* footer = nullptr;
    if (flags & header_footer::kHeader) {
        header = page->GetHeaderArea();
        // An existing header is shifted without changing its size: a distance of 500 and a top of
        // 700 move it by -200. Its margins are computed anew because gap, distance or separator
        // may have changed.
        if (header && page->m_header) {
            const LONG D = page->m_header->m_distance;
            RECT r = header->m_rect;
            if (!vertical)
                OffsetRect(&r, 0, D - r.top);
            else
                OffsetRect(&r, W - D - r.right, 0);
            header->m_outerMargins = AreaMargins(true, vertical, D, GetSeparatorAllowance(page->m_header));
            header->SetRect(r, TRUE);
        } else if (!header) {
            header = page->CreateHeaderFooterText(header_footer::kHeader);
        }
        m_options.Set(7, 1);
    }
    if (flags & header_footer::kFooter) {
        footer = page->GetFooterArea();
        if (footer && page->m_footer) {
            const LONG D = page->m_footer->m_distance;
            RECT r = footer->m_rect;
            if (!vertical)
                OffsetRect(&r, 0, H - D - r.bottom);
            else
                OffsetRect(&r, D - r.left, 0);
            footer->m_outerMargins = AreaMargins(false, vertical, D, GetSeparatorAllowance(page->m_footer));
            footer->SetRect(r, TRUE);
        } else if (!footer) {
            footer = page->CreateHeaderFooterText(header_footer::kFooter);
        }
        // Runs once the footer has its final rectangle and margins, since both enter into the
        // edge.
        if (footer)
            page->AlignNoteAreasToFooter(FooterEdge(footer, vertical));
        m_options.Set(8, 1);
    }
    // The areas' lines are placed before the caret goes in: an unplaced line shows nothing and
    // takes no pointer, so neither a click nor the caret could reach the area.
    for (KVFrame* area : {header, footer})
        if (area)
            RelayoutAreaText(doc, area);
    if (m_tool != kTextTool && m_view)
        m_view->SetTextTool(FALSE);
    KVFrame* target = header ? header : footer;
    if (target && m_caret && target->GetFirstLine())
        m_caret->SetToFrameStart(target, FALSE);
    page->RebuildRunAround();
    m_document->RelayoutPageText(page);
    // The caret may not have reached the target, for instance when it has no first line, so its
    // frame is compared before the view scrolls.
    if (target && m_caret && m_caret->m_line && m_caret->GetFrame() == target) {
        m_caret->Update();
        ScrollToTextPos(m_caret->m_line, m_caret->m_offset, scroll_place::kAnywhere, 0);
    }
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
    return 1;
}

// Replaces the chosen areas of one page by copies from source. The order matters: the old areas go
// first so that the page does not hold two of a kind, and the copies are fitted last because they
// arrive with the source page's size.
int CKivDoc::SetHeaderFooter(int pageNumber, KVPage* source, int flags, BYTE parity)
{
    if (!GetCaret() || !source || !PagePassesParity(m_pagination.get(), pageNumber, parity))
        return 0;
    RemoveHeaderFooterFromPages(pageNumber, pageNumber, flags, parity);
    if (!CopyHeaderFooterToPage(pageNumber, source, flags))
        return 0;
    RelayoutHeaderFooter(PageAt(this, pageNumber), flags);
    return 1;
}

void CKivDoc::RemoveHeaderFooterFromPages(int first, int last, int flags, BYTE parity)
{
    // One bad end rejects the whole range; it is not cut to the pages that exist.
    if (first < 1 || last > GetPageCount())
        return;
    KVCaret* caret = GetCaret();
    for (int n = first; n <= last; ++n) {
        KVPage* page = PageAt(this, n);
        if (!page || !page->m_objectList || !PagePassesParity(m_pagination.get(), n, parity))
            continue;
        for (bool header : {true, false}) {
            if (!(flags & (header ? header_footer::kHeader : header_footer::kFooter)))
                continue;
            KVFrame* area = AreaOf(page, header);
            if (!area)
                continue;
            // The caret points at lines of the frame about to be deleted, so those pointers are
            // cleared first.
            if (CaretInside(caret, area)) {
                caret->m_mode = caret_mode::kNone;
                caret->m_secondHighlight = 0;
                caret->m_line = nullptr;
                caret->m_anchorLine = nullptr;
            }
            page->m_objectList->UnlinkAndDelete(area);
            // With the footer gone the limit is the paper edge, the bottom or, in vertical
            // writing, the left at 0. The alignment still stops at the body: a paper height of
            // 16000 and a body ending at 15000 put the notes at 15000.
            if (!header)
                page->AlignNoteAreasToFooter(IsVertical(page) ? 0 : PaperHeight(page));
        }
        page->RebuildRunAround();
    }
}

int CKivDoc::CopyHeaderFooterToPage(int pageNumber, KVPage* source, int flags)
{
    KVPage* page = PageAt(this, pageNumber);
    // A page cannot be its own source, as that would add a second copy of its area beside the
    // first.
    if (!page || !source || page == source || !page->m_objectList || !page->m_pageDef || !page->m_paper)
        return 0;
    for (bool header : {true, false}) {
        if (!(flags & (header ? header_footer::kHeader : header_footer::kFooter)))
            continue;
        KVFrame* from = AreaOf(source, header);
        // A kind that source lacks is skipped, settings included, and the function can still
        // return 1.
        if (!from)
            continue;
        KVHeaderFooter*& settings = header ? page->m_header : page->m_footer;
        if (!settings)
            settings = new KVHeaderFooter;
        // When source has an area but no settings, the page keeps its own, or the new record's
        // initial values.
        if (const KVHeaderFooter* theirs = SettingsOf(source, header))
            settings->CopyFrom(*theirs);
        KVFrame* copy = CopyAreaFrame(this, from, page);
        if (!copy)
            continue;
        TurnArea(copy, page, *settings, header);
        if (!header)
            page->AlignNoteAreasToFooter(FooterEdge(copy, copy->m_direction != 0));
    }
    page->RebuildRunAround();
    return 1;
}

void CKivDoc::RelayoutHeaderFooter(KVPage* page, int flags)
{
    if (!page || !page->m_pageDef || !page->m_paper)
        return;
    const KVPageDef& def = *page->m_pageDef;
    const bool vertical = IsVertical(page);
    // The length available to the lines, between the page margins: a paper width of 12000 with
    // margins of 1000 each gives 10000.
    const LONG f = vertical ? page->m_paper->m_height - def.bottomMargin - def.topMargin
                            : page->m_paper->m_width - def.rightMargin - def.leftMargin;
    bool handled = false;
    for (bool header : {true, false}) {
        if (!(flags & (header ? header_footer::kHeader : header_footer::kFooter)))
            continue;
        KVFrame* area = AreaOf(page, header);
        KVHeaderFooter* settings = SettingsOf(page, header);
        if (!area || !settings)
            continue;
        handled = true;
        // Taken before the rectangle changes, in the area's old direction, so that the old and new
        // line lengths can be compared below.
        const LONG q = area->m_direction ? area->m_rect.bottom - area->m_rect.top : area->m_rect.right - area->m_rect.left;
        if ((area->m_direction != 0) != vertical) {
            TurnArea(area, page, *settings, header);
        } else {
            const LONG D = settings->m_distance;
            RECT r = area->m_rect;
            if (!vertical) {
                r.left = def.leftMargin;
                r.right = def.leftMargin + f;
                // A footer is moved to its distance from the paper edge; a horizontal header just
                // gets its new left and right and keeps its top.
                if (!header)
                    OffsetRect(&r, 0, page->m_paper->m_height - D - r.bottom);
            } else {
                r.top = def.topMargin;
                r.bottom = def.topMargin + f;
                if (header)
                    OffsetRect(&r, page->m_paper->m_width - D - r.right, 0);
                else
                    OffsetRect(&r, D - r.left, 0);
            }
            area->SetRect(r, TRUE);
        }
        if (KVLine* first = area->GetFirstLine())
            ReflowFrom(first, nullptr, TRUE);
        // Longer lines need fewer rows and shorter lines need more: going from 8000 to 9000 tries
        // to shrink the area, from 9000 to 8000 to grow it. Equal lengths leave the depth alone.
        if (q < f)
            ShrinkHeaderFooterArea(area);
        else if (q > f)
            GrowHeaderFooterArea(area);
    }
    if (handled)
        page->RebuildRunAround();
}

void CKivDoc::GrowHeaderFooterArea(KVFrame* area)
{
    // Acts only on overflow, that is, when there is a last line and it found no place.
    if (!area || !area->m_pPage || !GetCaret() || LastLinePlaced(area) || !area->GetLastLine())
        return;
    const LONG E = MeasureAreaTextExtent(this, area);
    if (E < 0)
        return;
    SetAreaDepth(this, area, E);
    // Needed even if the depth did not change, because measuring left the lines laid out for the
    // deep rectangle.
    RelayoutAreaText(this, area);
    ShowCaretAfterRefit(this);
}

void CKivDoc::ShrinkHeaderFooterArea(KVFrame* area)
{
    if (!area || !area->m_pPage || !LastLinePlaced(area))
        return;
    // The fit is tested again after this layout, since the earlier positions may be out of date
    // and the text may now overflow.
    RelayoutAreaText(this, area);
    if (!LastLinePlaced(area))
        return;
    const LONG s = GetAreaSpareExtent(this, area);
    const LONG depth = area->m_direction ? area->m_rect.right - area->m_rect.left : area->m_rect.bottom - area->m_rect.top;
    // s is negative when there is space to give back: a depth of 300 and s = -80 leave 220.
    // Growing is left to GrowHeaderFooterArea.
    if (s < 0 && SetAreaDepth(this, area, depth + s))
        ShowCaretAfterRefit(this);
}

// The settings live with the model; copying their separator line needs the drawing objects, so
// the copy is made here with the layout that uses it.
void KVHeaderFooter::CopyFrom(const KVHeaderFooter& other)
{
    m_distance = other.m_distance;
    m_gap = other.m_gap;
    m_reserved = other.m_reserved;
    m_separatorLength = other.m_separatorLength;
    m_separatorShown = other.m_separatorShown;
    m_applyColumnWidth = other.m_applyColumnWidth;
    // The separator is copied by content into this record's own object, so the two records do not
    // come to share one. If either side has no drawing object, the present line stays.
    auto* to = dynamic_cast<KVDrawObj*>(m_separatorLine);
    if (const auto* from = dynamic_cast<const KVDrawObj*>(other.m_separatorLine); to && from)
        to->CopyFrom(*from);
}
