/*
 * Paints one part of a table in two passes: first the cells' contents and diagonals, then the
 * borders on top of them. An inner edge belongs to the cell on its left or above it, which works
 * out the line by comparing its own border with the neighbours' and splitting the side into
 * segments. Geometry stays in twips through the corner adjustments and is turned into device
 * pixels only when a line or diagonal is drawn. For a later part of a split table the first part
 * is moved there for a moment, painted through the same path with a limit, and put back, so
 * painting briefly changes the document's rectangles.
 */
#include "tables/TablePainting.h"

#include <algorithm>
#include <cmath>

#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVViewPort.h"
#include "drawing/KVSimpleShapes.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/TableParts.h"
#include "tables/TableSplit.h"

namespace {
// How far outside a frame or cell still counts as visible: lines stand half outside.
constexpr LONG kCullMargin = 60;
constexpr COLORREF kGuideColour = 0xC0C0C0;

// Zoom in percent times dots per inch. With 1440 twips to the inch, twips * Scale / 144000 gives
// pixels: at 100 percent and 96 dpi the scale is 9600, so one pixel is 15 twips.
LONG Scale(const KVDrawContext& c) { return c.m_zoom * c.m_dpiX; }

// Two device pixels in twips: lines wider than this are thick and get their corners adjusted.
LONG TwoPixels(const KVDrawContext& c) { return 2 * MulDiv(1, 144000, std::max<LONG>(1, Scale(c))); }

// Half a line's pixel width, back in twips.
LONG HalfPixels(const KVDrawContext& c, LONG w)
{
    // The halving is done in whole pixels, so an odd pixel is dropped: at scale 9600 a 45 twip
    // line is 3 pixels, half is 1, and the result is 15 twips. A line of one pixel gives 0. The
    // lower bound of 1 keeps a zero zoom from becoming a zero divisor.
    const LONG s = std::max<LONG>(1, Scale(c));
    return MulDiv(MulDiv(w, s, 144000) / 2, 144000, s);
}

// Relies on the numeric order of the border styles: kDouble and whatever is numbered above it
// counts as several strokes.
bool IsMultiStroke(const KVBorderLineInfo& l) { return l.style >= border_style::kDouble; }

KVBorderLineInfo DefaultLine()
{
    KVBorderLineInfo line;
    InitBorderLine(&line);
    return line;
}

const KVBorderLineInfo& LineOf(const CTableCell* cell, KVCellBorders::Side side)
{
    return cell->m_borders.Line(side);
}

bool IsVisible(CDC* dc, const KVDrawContext& context, RECT r)
{
    // The margin is in twips, so it has to be added before the conversion to device units. The
    // rectangle is a copy; the caller's stays as it was.
    InflateRect(&r, kCullMargin, kCullMargin);
    context.TwipsToDeviceRect(&r, TRUE);
    return dc->RectVisible(&r) != FALSE;
}

bool ViewRendersFully(const CKivDoc* doc)
{
    // Without a document, an operation object or a view the answer is false, which leaves culling
    // by the visible area switched on.
    const KVViewPort* view = doc && doc->m_kivOp ? doc->m_kivOp->m_view : nullptr;
    return view && view->m_fullRendering;
}

// Which parts of a table the device's visible area decides on: the frame as a whole, and each
// cell.
struct TableCulling {
    // True means that the device's visible area is asked; false means painted without asking.
    bool frame = true;
    bool cells = true;
};

TableCulling CullingFor(const KVDrawContext& context, const KVFrame& frame)
{
    const CKivDoc* doc = context.m_document;
    if (!doc)
        return {};
    // A master page's objects are painted into every page that shows the master page, so they
    // are painted whole; so is a document painted whole for another device than the screen. (A
    // frame without a page stands on the first body page.)
    if (doc->IsMasterPage(frame.m_pPage) || doc->PaintsEverything())
        return {false, false};
    // A view rendering its pages whole takes every table frame, and still passes over the
    // cells the device leaves out.
    return {!ViewRendersFully(doc), true};
}

// Invisible lines show as guides while the settings ask for them, unless the view renders its
// pages whole or the document is painted for export.
bool ShowsGuides(const KVDrawContext* context)
{
    // Drawing without a context, as the dialog preview does, falls back on the active document to
    // decide about guides. With no document at all only the option counts.
    const CKivDoc* doc = context && context->m_document ? context->m_document : GetActiveKivDoc();
    return TableGuideOption() && !(doc && (doc->LeavesOutGuides() || ViewRendersFully(doc)));
}

KVDrawLine& ScratchLine()
{
    // Every table line is drawn through this one object, so painting allocates none.
    static KVDrawLine line;
    // The object is shared and keeps its state between calls, so a user must initialise it and set
    // scale and pen before drawing, and must not hold on to it while another table line is drawn.
    return line;
}

LONG PixelWidth(const KVDrawContext* context, LONG width)
{
    // Zero is returned only for a width of zero or less, and the caller takes it as an invisible
    // line. A positive width gives at least one pixel, so thin lines do not vanish at small zooms.
    if (width <= 0)
        return 0;
    if (context) {
        const LONG w = MulDiv(width, context->m_zoom * context->m_dpiX / 100, 1440);
        return std::max<LONG>(w, 1);
    }
    // Without a context the width goes through a step table in tenths of a millimetre, and the
    // index of the first step that is large enough is the pixel width. For 20 twips the value
    // rounds to 4 tenths, which is found at index 3, so the line is 3 pixels wide. Beyond 50
    // tenths the index stays at 11.
    static constexpr LONG kSteps[] = {0, 1, 2, 4, 6, 8, 10, 20, 30, 40, 50};
    const LONG tenths = MulDiv(width * 10, 254, 14400);
    LONG index = 11;
    for (LONG i = 0; i < 11; ++i)
        if (kSteps[i] >= tenths) {
            index = i;
            break;
        }
    return std::max<LONG>(index, 1);
}

// The right side: from the cell's top down, the cells that start on its right edge.
void RightSegments(const CTableCell* cell, const RECT& frame, std::vector<KVBorderSegment>* out)
{
    // Expects an empty list and leaves at least one segment in it, which ResolveCellBorder depends
    // on. On the table's right outline there is no neighbour, so the whole side is a single
    // segment with the cell's own line.
    const CRect c = cell->GetRect();
    const KVBorderLineInfo& R = LineOf(cell, KVCellBorders::kRight);
    if (c.right == frame.right) {
        out->push_back({c.top, c.bottom, R, nullptr});
        return;
    }
    const CTable* table = cell->GetTable();
    const CTableCell* next = cell->m_pNext;
    // When the next cell of the row starts level with this one on its right edge, the walk can
    // begin in this row. Otherwise the neighbour may be a taller cell belonging to an earlier row,
    // so the walk begins at the top of the table.
    const CTableRow* from = next && next->GetTop() == c.top && next->GetLeft() == c.right ? cell->m_pRow
                                                                                        : table->m_pFirstRow;
    // The side is covered from c.top down to y so far. A neighbour must contain y to continue it,
    // so segments follow one another without gaps or overlaps. A cell from 0 to 600 beside cells 0
    // to 200 and 200 to 900 yields 0 to 200 and 200 to 600, the last one clipped to this cell.
    LONG y = c.top;
    bool done = false;
    for (const CTableRow* row = from; row && !done; row = row->m_pNext)
        for (CTableCell* n = row->m_pFirstCell; n && !done; n = n->m_pNext) {
            if (n == cell || n->GetLeft() != c.right || n->GetTop() > y || n->GetBottom() < y)
                continue;
            const LONG end = std::min(n->GetBottom(), c.bottom);
            if (end > y) {
                out->push_back({y, end, R, n});
                y = end;
            }
            done = n->GetBottom() >= c.bottom;
        }
    if (out->empty()) {
        // A free side touching no neighbour still shows its own line.
        out->push_back({c.top, c.bottom, R, nullptr});
        return;
    }
    // Chooses the line of each segment. A neighbour of exactly the same height competes by
    // thickness, then by the tie-break. A shorter neighbour that fills its segment exactly wins
    // whatever its thickness, as does one that starts higher and ends before the last segment
    // does. Otherwise this cell's right line stays: with the neighbours 0 to 200 and 200 to 900
    // beside a cell from 0 to 600, the first shows its own left line and the second shows this
    // cell's.
    const LONG lastEnd = out->back().end;
    for (KVBorderSegment& s : *out) {
        const CTableCell* n = s.neighbour;
        if (!n)
            continue;
        const KVBorderLineInfo& left = LineOf(n, KVCellBorders::kLeft);
        if (n->GetTop() == c.top && n->GetBottom() == c.bottom) {
            const LONG a = GetBorderLineThickness(&R);
            const LONG b = GetBorderLineThickness(&left);
            if (b > a || (b == a && IsBorderLinePreferred(R, left)))
                s.line = left;
        } else if ((n->GetTop() == s.start && n->GetBottom() == s.end) ||
                   (n->GetTop() < s.start && n->GetBottom() < lastEnd)) {
            s.line = left;
        }
    }
}

// The bottom side: from the cell's left on, the cells of later rows that start on its bottom.
void BottomSegments(const CTableCell* cell, const RECT& frame, std::vector<KVBorderSegment>* out)
{
    // Same contract as for the right side: an empty list comes in, at least one segment goes out.
    const CRect c = cell->GetRect();
    const KVBorderLineInfo& B = LineOf(cell, KVCellBorders::kBottom);
    if (c.bottom == frame.bottom) {
        out->push_back({c.left, c.right, B, nullptr});
        return;
    }
    LONG x = c.left;
    bool done = false;
    // Begins in the next row, but the neighbours need not be there: below a cell spanning several
    // rows they are found further down, by their top matching this cell's bottom.
    for (const CTableRow* row = cell->m_pRow ? cell->m_pRow->m_pNext : nullptr; row && !done; row = row->m_pNext)
        for (CTableCell* n = row->m_pFirstCell; n && !done; n = n->m_pNext) {
            if (n->GetTop() != c.bottom || n->GetLeft() > x || n->GetRight() < x)
                continue;
            const LONG end = std::min(n->GetRight(), c.right);
            if (end > x) {
                out->push_back({x, end, B, n});
                x = end;
            }
            done = n->GetRight() >= c.right;
        }
    if (out->empty()) {
        out->push_back({c.left, c.right, B, nullptr});
        return;
    }
    // Unlike on the right side, the extent of the neighbour does not matter here: in each segment
    // the thicker line wins, and equal ones go to the tie-break.
    for (KVBorderSegment& s : *out) {
        if (!s.neighbour)
            continue;
        const KVBorderLineInfo& top = LineOf(s.neighbour, KVCellBorders::kTop);
        const LONG a = GetBorderLineThickness(&B);
        const LONG b = GetBorderLineThickness(&top);
        if (b > a || (b == a && IsBorderLinePreferred(B, top)))
            s.line = top;
    }
}

// The cell above whose left edge and bottom meet this cell's top-left corner.
const CTableCell* CellEndingAtCorner(const CTableCell* cell, LONG x, LONG y)
{
    // Goes on past the row directly above, because a cell spanning several rows can end at this
    // corner while belonging to a row much further up.
    for (const CTableRow* row = cell->m_pRow; row; row = row->m_pPrev)
        for (const CTableCell* n = row->m_pFirstCell; n; n = n->m_pNext)
            if (n != cell && n->GetLeft() == x && n->GetBottom() == y)
                return n;
    return nullptr;
}

// The cell below whose right edge and top meet this cell's bottom-right corner.
const CTableCell* CellBelowAtCorner(const CTableCell* cell, LONG x, LONG y)
{
    // Null when no later cell has its top-right corner at this point, for instance when one wide
    // cell runs on beneath the corner.
    for (const CTableRow* row = cell->m_pRow ? cell->m_pRow->m_pNext : nullptr; row; row = row->m_pNext)
        for (const CTableCell* n = row->m_pFirstCell; n; n = n->m_pNext)
            if (n->GetRight() == x && n->GetTop() == y)
                return n;
    return nullptr;
}

void DrawGuide(CDC* dc, POINT a, POINT b)
{
    // Level and upright guides are dotted, slanting ones, such as a diagonal's, are solid. The
    // transparent mode keeps the gaps between the dots from being filled with the background
    // colour.
    const bool straight = a.x == b.x || a.y == b.y;
    CPen pen(straight ? PS_DOT : PS_SOLID, 1, kGuideColour);
    CPen* old = dc->SelectObject(&pen);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->MoveTo(a);
    dc->LineTo(b);
    dc->SetBkMode(oldMode);
    dc->SelectObject(old);
}

// The rows of the first part that start within its title rows (a row starting exactly at their
// end included, where the walk stops).
std::vector<CTableRow*> TitleRows(CTable* first, LONG end)
{
    std::vector<CTableRow*> rows;
    // Rows are judged by the top of their first cell, and a row without cells ends the walk. With
    // end at 900 and rows starting at 0, 300, 900 and 1200, the first three are returned.
    for (CTableRow* row = first->m_pFirstRow; row && row->m_pFirstCell; row = row->m_pNext) {
        const LONG top = row->m_pFirstCell->GetTop();
        if (top > end)
            break;
        rows.push_back(row);
        if (top == end)
            break;
    }
    return rows;
}

void OffsetRows(const std::vector<CTableRow*>& rows, LONG dx, LONG dy)
{
    // Changes the cell frames in place, passing over cells that have none. The caller undoes it by
    // calling again with the same rows and negated offsets.
    for (CTableRow* row : rows)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (KVFrame* f = cell->m_pFrame)
                f->m_rect = RECT{f->m_rect.left + dx, f->m_rect.top + dy, f->m_rect.right + dx, f->m_rect.bottom + dy};
}

}  // namespace

BOOL TableGuideOption()
{
    const KVAppEnv* env = GetAppEnv();
    return env && env->newTableOptionB != 0;
}

BOOL IsBorderLinePreferred(const KVBorderLineInfo& a, const KVBorderLineInfo& n)
{
    // Lines of different style are not exchanged. With equal styles a line of colour 0 gives way
    // to one of another colour, and an uncoloured line gives way to one of colour 0; a line with a
    // colour of its own is kept.
    if (a.style != n.style)
        return FALSE;
    return (a.lineColor == 0 && n.lineColor != 0) ||
           (a.lineColor == KVBorderLineInfo::kNoColor && n.lineColor == 0);
}

RECT ResolveCellBorder(RECT* result, KVDrawContext* context, int side, CTableCell* cell,
                       std::vector<KVBorderSegment>* segments)
{
    // Without a cell the result is an empty rectangle; without a table frame or a context it is
    // the cell's unadjusted one. In these cases the segment list is left untouched.
    RECT r = cell ? RECT(cell->GetRect()) : RECT{};
    const KVFrame* tableFrame = cell ? cell->GetTableFrame() : nullptr;
    if (!cell || !tableFrame || !context) {
        if (result)
            *result = r;
        return r;
    }
    // Equality with the frame's rectangle F is the test for lying on the table's outline. Thick
    // means wider than u, two device pixels, so the same line can be thick at a large zoom and
    // thin at a small one.
    const RECT F = tableFrame->m_rect;
    const LONG u = TwoPixels(*context);
    const KVBorderLineInfo& L = LineOf(cell, KVCellBorders::kLeft);
    const KVBorderLineInfo& T = LineOf(cell, KVCellBorders::kTop);
    const KVBorderLineInfo& R = LineOf(cell, KVCellBorders::kRight);
    const KVBorderLineInfo& B = LineOf(cell, KVCellBorders::kBottom);
    auto thick = [u](const KVBorderLineInfo& l) { return l.width > u; };
    auto multiThick = [&](const KVBorderLineInfo& l) { return IsMultiStroke(l) && thick(l); };

    if (side == border_side::kLeft) {
        // H is the horizontal line met at the upper end and A the vertical line continuing above
        // it. On the table's top edge H is the cell's own top line; further down both come from
        // the cell ending at this corner, and without such a cell H is a default line and A stays
        // absent.
        KVBorderLineInfo H = T;
        KVBorderLineInfo A = DefaultLine();
        A.style = border_style::kNone;
        if (r.top != F.top) {
            if (const CTableCell* above = CellEndingAtCorner(cell, r.left, r.top)) {
                H = LineOf(above, KVCellBorders::kBottom);
                A = LineOf(above, KVCellBorders::kLeft);
            } else {
                H = DefaultLine();
            }
        }
        // A thick horizontal line pushes the start of the left line down by half the greater
        // width, so that it does not run into the crossing. At 15 twips a pixel, a thickness of 60
        // over a left line of 20 moves the top by 30. It stays put when a left line continues
        // above and is wider than the horizontal one, or when H has no style there.
        const LONG h = GetBorderLineThickness(&H);
        if (h > u && !multiThick(L) &&
            (A.style == border_style::kNone || (H.style != border_style::kNone && L.width <= h)))
            r.top += HalfPixels(*context, std::max(L.width, h));
        if (thick(B) && !multiThick(L) && !(L.style == border_style::kNone && B.style == border_style::kNone))
            r.bottom -= B.width / 2;
    } else if (side == border_side::kTop) {
        // Lines are centred on their edge, so a thick corner is only filled when the top line
        // reaches half the left line's width further out. That happens at the outline or when both
        // lines match. If instead the previous cell's top line matches the left line, that line
        // owns the corner and this one starts h further in.
        if ((thick(L) || thick(T)) && T.style < border_style::kDouble) {
            const LONG h = HalfPixels(*context, L.width);
            const CTableCell* prev = cell->m_pPrev;
            if ((r.left == F.left && thick(L)) || (T.style == L.style && T.width == L.width)) {
                r.left -= h;
            } else if (prev && r.left != F.left && prev->GetRight() == r.left &&
                       LineOf(prev, KVCellBorders::kTop).style == L.style &&
                       LineOf(prev, KVCellBorders::kTop).width == L.width) {
                r.left += h;
            }
        }
        if ((thick(R) || thick(T)) && T.style < border_style::kDouble && r.right == F.right && thick(R))
            r.right += HalfPixels(*context, R.width);
    } else if (side == border_side::kRight || side == border_side::kBottom) {
        // Callers interested only in the rectangle may pass no list; the segments are then built
        // in a local one.
        std::vector<KVBorderSegment> local;
        std::vector<KVBorderSegment>& segs = segments ? *segments : local;
        segs.clear();
        if (side == border_side::kRight) {
            RightSegments(cell, F, &segs);
        } else {
            BottomSegments(cell, F, &segs);
            // These are references into the list, so the adjustments below reach the segments that
            // are later drawn. Taking front and back is valid because BottomSegments does not
            // leave the list empty.
            LONG& first = segs.front().start;
            LONG& last = segs.back().end;
            // Thin left lines are adjusted as well once two pixels are 6 twips or less, as at 96
            // dpi and 500 percent, where a pixel is 3 twips. The start moves outward at the
            // table's bottom-left corner, or where a solid bottom line is at least as wide as a
            // solid left one; elsewhere it is held back to leave the corner to the left line.
            if ((thick(L) || u <= 6) && !multiThick(B)) {
                const LONG h = HalfPixels(*context, std::max<LONG>(L.width, 6));
                if (r.left == F.left && r.bottom == F.bottom)
                    first -= h;
                else if (B.style == border_style::kSolid && B.width >= 6 && B.style == L.style && B.width >= L.width)
                    first -= h;
                else
                    first += h;
            }
            // The right end depends also on the right line going on below the corner; -1 stands
            // for none and loses against R.width in the maximum.
            const CTableCell* below = r.bottom == F.bottom ? nullptr : CellBelowAtCorner(cell, r.right, r.bottom);
            const LONG cWidth = below ? LineOf(below, KVCellBorders::kRight).width : -1;
            if ((thick(R) || cWidth > u) && !multiThick(B)) {
                const LONG h = HalfPixels(*context, std::max(R.width, cWidth));
                // A bottom line like the right one runs through the corner. Otherwise, if the
                // right line continues below with the same width, the bottom line stops short of
                // it: with both at 60 twips and a pixel of 15, last drops by 30. If the widths
                // differ, the bottom line fills the corner instead.
                if (B.style == R.style && B.width == R.width)
                    last += h;
                else if (cWidth == R.width)
                    last -= h;
                else
                    last += h;
            }
            r.left = first;
            r.right = last;
        }
    }
    if (result)
        *result = r;
    return r;
}

void DrawCellBorderSide(CDC* dc, KVDrawContext* context, int side, CTableCell* cell)
{
    if (!dc || !cell)
        return;
    std::vector<KVBorderSegment> segments;
    RECT r{};
    ResolveCellBorder(&r, context, side, cell, &segments);
    // The four sides are drawn clockwise round the cell: left upward, top to the right, right
    // downward, bottom to the left.
    switch (side) {
    case border_side::kLeft:
        DrawTableLine(dc, context, r.left, r.bottom, r.left, r.top, LineOf(cell, KVCellBorders::kLeft));
        break;
    case border_side::kTop:
        DrawTableLine(dc, context, r.left, r.top, r.right, r.top, LineOf(cell, KVCellBorders::kTop));
        break;
    // Segments carry the line already chosen between this cell and its neighbour, so the cell's
    // own border must not be used here.
    case border_side::kRight:
        for (const KVBorderSegment& s : segments)
            DrawTableLine(dc, context, r.right, s.start, r.right, s.end, s.line);
        break;
    case border_side::kBottom:
        for (const KVBorderSegment& s : segments)
            DrawTableLine(dc, context, s.end, r.bottom, s.start, r.bottom, s.line);
        break;
    default:
        break;
    }
}

void DrawPlainLine(CDC* dc, LONG x1, LONG y1, LONG x2, LONG y2, int pixelWidth, COLORREF colour)
{
    if (!dc)
        return;
    // Coordinates go to the device context as they are, without a conversion from twips. The old
    // pen is selected back before the local one is destroyed, since a pen still in use by the
    // context must not be deleted.
    CPen pen(PS_SOLID, pixelWidth, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

void DrawRectOutline(CDC* dc, const RECT& rect)
{
    if (!dc)
        return;
    CPen pen(PS_SOLID, 1, 0);
    CPen* old = dc->SelectObject(&pen);
    // Four separate strokes leave the inside unfilled, and the right and bottom edges lie on the
    // given coordinates themselves.
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    dc->LineTo(rect.left, rect.bottom);
    dc->LineTo(rect.left, rect.top);
    dc->SelectObject(old);
}

void DrawTableLine(CDC* dc, KVDrawContext* context, LONG x1, LONG y1, LONG x2, LONG y2,
                   const KVBorderLineInfo& line)
{
    if (!dc)
        return;
    POINT a{x1, y1};
    POINT b{x2, y2};
    if (context) {
        context->TwipsToDevicePoint(&a, TRUE);
        context->TwipsToDevicePoint(&b, TRUE);
    }
    // A line needs a colour, a positive width, a pattern and a style to be really drawn; lacking
    // one of them it counts as invisible and can show only as a guide.
    const LONG pixels = PixelWidth(context, line.width);
    if (line.lineColor != KVBorderLineInfo::kNoColor && pixels != 0 && line.pattern != 0 &&
        line.style != border_style::kNone) {
        // Init comes first because the scratch object still holds the settings of the previous
        // line. The width metrics are updated after style and width have been set.
        KVDrawLine& scratch = ScratchLine();
        scratch.Init();
        if (context)
            scratch.SetDeviceScale(context->m_dpiX, context->m_dpiY, context->m_zoom);
        else
            scratch.SetDeviceScale(100, 100, 100);
        scratch.m_pen.style = line.style;
        scratch.m_pen.width = pixels;
        scratch.m_pen.UpdateWidthMetrics();
        scratch.m_pen.foreColor = line.lineColor;
        scratch.m_pen.backColor = line.backColor;
        scratch.m_pen.pattern = static_cast<int8_t>(line.pattern);
        scratch.MakeLine(a, b);
        scratch.Draw(dc);
        return;
    }
    if (ShowsGuides(context))
        DrawGuide(dc, a, b);
}

void DrawThickDiagonal(CDC* dc, KVDrawContext* context, int which, const KVCellDiagonalInfo* diagonals,
                       const RECT& cellRect)
{
    if (!dc || !context || !diagonals)
        return;
    const KVBorderLineInfo& line = which == 1 ? diagonals->forward : diagonals->reverse;
    RECT d = cellRect;
    context->TwipsToDeviceRect(&d, TRUE);
    // Half the band's width in pixels: 60 twips at 96 dpi and 100 percent are 4 pixels, so a is 2.
    // A diagonal of one pixel gives 0 and is drawn as an ordinary line, since a band would have no
    // area.
    const LONG a = MulDiv(line.width, context->m_zoom * context->m_dpiX / 100, 1440) / 2;
    const POINT p = which == 1 ? POINT{cellRect.left, cellRect.top} : POINT{cellRect.right, cellRect.top};
    const POINT q = which == 1 ? POINT{cellRect.right, cellRect.bottom} : POINT{cellRect.left, cellRect.bottom};
    if (a == 0) {
        DrawTableLine(dc, context, p.x, p.y, q.x, q.y, line);
        return;
    }
    if (line.lineColor == KVBorderLineInfo::kNoColor)
        return;
    POINT s = p;
    POINT e = q;
    context->TwipsToDevicePoint(&s, TRUE);
    context->TwipsToDevicePoint(&e, TRUE);
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    const double length = std::hypot(dx, dy);
    // A cell reduced to a single device point has no direction, and the division below would be by
    // zero.
    if (length <= 0)
        return;
    // The band's corners: both ends displaced by a either way across the line.
    const LONG ox = static_cast<LONG>(std::lround(-dy / length * a));
    // The offset is the direction turned by a right angle and scaled to a. For dx 30, dy 40 and a
    // 5 the length is 50, which gives ox -4 and oy 3.
    const LONG oy = static_cast<LONG>(std::lround(dx / length * a));
    const POINT band[4] = {{s.x + ox, s.y + oy}, {e.x + ox, e.y + oy}, {e.x - ox, e.y - oy}, {s.x - ox, s.y - oy}};
    // Saving the context is what allows the clip to be undone. The clip cuts off the band's
    // corners, which stick out past the cell at both ends.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&d);
    CBrush brush(line.lineColor);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // Without a pen the polygon gets no outline, which would otherwise widen the band.
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    dc->Polygon(band, 4);
    if (oldPen)
        dc->SelectObject(oldPen->m_hObject);
    dc->SelectObject(oldBrush);
    dc->RestoreDC(saved);
}

void DrawCellDiagonals(CDC* dc, KVDrawContext* context, const KVCellDiagonalInfo* diagonals,
                       const RECT& cellRect)
{
    if (!dc || !diagonals || diagonals->kind == diagonal_kind::kNone)
        return;
    // Styles beyond solid need the line object to draw their strokes or dashes, and widths under 6
    // twips are too thin for a band. The points p and q serve only that case; the band derives its
    // ends from which.
    auto draw = [&](int which, const KVBorderLineInfo& line, POINT p, POINT q) {
        if (line.style > border_style::kSolid || line.width < 6)
            DrawTableLine(dc, context, p.x, p.y, q.x, q.y, line);
        else
            DrawThickDiagonal(dc, context, which, diagonals, cellRect);
    };
    // The kind is a set of bits, so both diagonals can be present and form a cross.
    if (diagonals->kind & diagonal_kind::kForward)
        draw(1, diagonals->forward, {cellRect.left, cellRect.top}, {cellRect.right, cellRect.bottom});
    if (diagonals->kind & diagonal_kind::kReverse)
        draw(2, diagonals->reverse, {cellRect.right, cellRect.top}, {cellRect.left, cellRect.bottom});
}

int DrawTableFrame(CDC* dc, KVDrawContext* context, KVFrame* frame, LONG heightLimit)
{
    if (!dc || !context || !frame || frame->m_kind != frame_kind::kTable)
        return 0;
    // Content is prepared before the table is fetched and its cells are measured.
    frame->PrepareContent();
    CTable* table = GetFrameTable(frame);
    if (!table || !table->m_pFirstRow)
        return 0;
    // What is painted whole is painted whatever the device shows of it: painting is also what
    // tells a cell's lines that they are shown where they were moved to.
    const TableCulling culling = CullingFor(*context, *frame);
    if (culling.frame && !IsVisible(dc, *context, frame->m_rect))
        return 0;
    // The limit is a position on the page, not a height: a cell is left out as soon as its bottom
    // lies below it. Both passes use this same test, so a cell gets its content and its borders or
    // neither.
    auto paints = [&](const CTableCell* cell) {
        return cell->m_pFrame && (heightLimit == 0 || cell->GetBottom() <= heightLimit) &&
               (!culling.cells || IsVisible(dc, *context, cell->GetRect()));
    };
    // The contents of the whole part come first. Were borders drawn cell by cell along with them,
    // the content of a later cell could cover an edge it shares with an earlier one.
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (paints(cell)) {
                cell->m_pFrame->Draw(dc, context);
                DrawCellDiagonals(dc, context, cell->m_pDiagonals, cell->GetRect());
            }
    const RECT F = frame->m_rect;
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            if (!paints(cell))
                continue;
            // Top and left sides are drawn only on the table's outline. Inside, the cell above or
            // to the left has already resolved the shared edge as its bottom or right side, so
            // drawing it here too would paint it twice.
            if (row == table->m_pFirstRow && cell->GetTop() == F.top)
                DrawCellBorderSide(dc, context, border_side::kTop, cell);
            if (cell->GetLeft() == F.left)
                DrawCellBorderSide(dc, context, border_side::kLeft, cell);
            DrawCellBorderSide(dc, context, border_side::kRight, cell);
            DrawCellBorderSide(dc, context, border_side::kBottom, cell);
        }
    const CTableCell* first = table->GetFirstCell();
    // Title rows are added only when the first cell starts below the frame's top, which is the
    // band kept for them. The test for a limit of 0 also stops the recursion, as
    // DrawTitleRowsOfPart calls back with a limit.
    if (heightLimit == 0 && table->m_titleRowCount > 0 && frame->IsPlacedInText() && first && F.top < first->GetTop())
        DrawTitleRowsOfPart(dc, context, frame->m_pPage, table);
    return 1;
}

void DrawTitleRowsOfPart(CDC* dc, KVDrawContext* context, KVPage* page, CTable* part)
{
    KVFrame* partFrame = part ? part->m_pOwnerFrame : nullptr;
    if (!dc || !context || !partFrame || !partFrame->IsPlacedInText())
        return;
    // Only a part anchored in body text repeats title rows; one standing in a cell or another
    // frame does not.
    const KVFrame* holder = partFrame->m_pAnchorLine && partFrame->m_pAnchorLine->m_pOwner
                                ? partFrame->m_pAnchorLine->m_pOwner->m_pOwnerFrame
                                : nullptr;
    if (!holder || holder->m_kind != frame_kind::kBodyText)
        return;
    KVFrame* firstFrame = GetFirstTablePart(context->m_document, partFrame);
    CTable* first = GetFrameTable(firstFrame);
    // The first part shows its title rows itself, and a frame whose table has another id is not a
    // part of the same table.
    if (!first || first == part || first->m_tableId != part->m_tableId || !firstFrame->m_pPage)
        return;
    const LONG h = GetTitleRowsHeight(context->m_document, first);
    if (h <= 0)
        return;
    // From here to the end the first part's real rectangles and page are altered, so there must be
    // no return before they are restored, and nothing in between may lay out the document again.
    const RECT saved = firstFrame->m_rect;
    KVPage* savedPage = firstFrame->m_pPage;
    const LONG dx = partFrame->m_rect.left - saved.left;
    const LONG dy = partFrame->m_rect.top - saved.top;
    // Collected before the move, since the rows are compared with positions at the old place. The
    // same list then serves for moving back, so exactly the moved rows return.
    const std::vector<CTableRow*> rows = TitleRows(first, saved.top + h);
    OffsetRows(rows, dx, dy);
    // The frame takes the target page as well as the position, because the culling decision in
    // DrawTableFrame depends on the frame's page.
    firstFrame->m_pPage = page ? page : partFrame->m_pPage;
    firstFrame->m_rect = RECT{saved.left + dx, saved.top + dy, saved.right + dx, saved.bottom + dy};
    // The limit is where the title band ends. With the part's top at 5000 and title rows 600 high
    // it is 5600: a title cell ending at 5600 is painted, a moved cell ending at 6000 is not.
    DrawTableFrame(dc, context, firstFrame, h + partFrame->m_rect.top);
    OffsetRows(rows, -dx, -dy);
    firstFrame->m_pPage = savedPage;
    firstFrame->m_rect = saved;
}

void DrawBorderPreview(CDC* dc, int rows, int columns, LONG left, LONG top, LONG right, LONG bottom)
{
    if (!dc || rows <= 0 || columns <= 0)
        return;
    DrawRectOutline(dc, RECT{left, top, right, bottom});
    KVBorderLineInfo line = DefaultLine();
    // Without a context, a width of 1 rounds down to step 0 and is raised to one pixel, so the
    // inner lines are as fine as the outline.
    line.width = 1;
    const float columnWidth = static_cast<float>(right - left) / static_cast<float>(columns);
    const float rowHeight = static_cast<float>(bottom - top) / static_cast<float>(rows);
    // Each position is computed afresh from the edge, so rounding does not add up. With 3 rows
    // over 100 pixels from 0 the lines stand at 33 and 66. The loops start at 1 because the outer
    // edges are already drawn.
    for (int i = 1; i < rows; ++i) {
        const LONG y = static_cast<LONG>(static_cast<float>(top) + rowHeight * static_cast<float>(i));
        DrawTableLine(dc, nullptr, left, y, right, y, line);
    }
    for (int j = 1; j < columns; ++j) {
        const LONG x = static_cast<LONG>(static_cast<float>(left) + columnWidth * static_cast<float>(j));
        DrawTableLine(dc, nullptr, x, top, x, bottom, line);
    }
}
