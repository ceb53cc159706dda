/*
 * Paints the frames of a page and brings their text layout up to date before it is drawn.
 * InstallFramePaintingHooks enters the frame, boundary and placeholder painters in the hook table.
 * The frame painter skips what is out of sight, draws the boundary and then branches on the
 * frame's kind to group members, text, a drawing object, a placeholder or a table. Text passes
 * through EnsureFrameLayout first, and then shading, lines and paragraph borders are painted in
 * that order. Frame and line positions are kept in twips and converted through the KVDrawContext,
 * while the segment table is shared by all lines being painted.
 */
#include "layout/FramePainting.h"

#include <algorithm>
#include <climits>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/FramePaintingHooks.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTextWrap.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVViewArea.h"
#include "docmodel/LineNodes.h"
#include "docmodel/RedrawFlags.h"
#include "docmodel/TextFlow.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "layout/DrawingHelpers.h"
#include "layout/LinePainting.h"
#include "layout/PageAreaPlace.h"
#include "layout/PagePainting.h"
#include "layout/RunPainting.h"
#include "platform/base/CString.h"
#include "platform/gdi/CDC.h"
#include "tables/CTableCell.h"
#include "tables/FrameAnchorLookup.h"
#include "tables/TablePainting.h"

namespace {
// DrawFrameText clears this bit before the shading and tests it after the last line, so paragraph
// borders are drawn only if it was set in between.
constexpr BYTE kFrameHasBorderBit = 0x10;  // flag byte 2
// In twips, since the bounds are inflated before they are converted: 40 twips are 2 points.
constexpr LONG kCullMargin = 40;
constexpr int kOverflowMark = 12;
constexpr UINT kPictureIconBitmap = 645;

int g_groupNesting = 0;

// The clipboard's bitmap renderer is drawing the document's objects: no guides, marks or culling.
bool RendersForExport(const CKivDoc* doc) { return doc->m_renderingForExport != 0; }
bool IsWebLayout(const CKivDoc* doc) { return (doc->m_flags & kivdoc_flags::kWebLayout) != 0; }
bool IsEditingMaster(const CKivDoc* doc) { return (doc->m_flags & kivdoc_flags::kEditingMaster) != 0; }
bool IsFormMode(const CKivDoc* doc)
{
    // Editing the master suspends form mode even while its flag stays set.
    return (doc->m_flags & kivdoc_flags::kFormMode) && !IsEditingMaster(doc);
}

// The index must be 0, 1 or 2, as it is not checked. A COLORREF holds red in its lowest byte, so
// the third default, 0x008080, is a dark yellow and not a teal.
COLORREF BoundaryColour(int which)
{
    static constexpr COLORREF kDefaults[3] = {0x808080, 0x000000, 0x008080};
    if (const KVAppEnv* env = GetAppEnv())
        return env->boundaryColours[which];
    return kDefaults[which];
}

bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }
// A line may be painted only when it is placed, has no layout pending and has valid x positions.
// Null counts as not ready, so an empty list needs no test of its own.
bool LineReady(const KVLine* line)
{
    return IsPlaced(line) && !(line->m_flags[2] & line_flag::kNeedsLayout) &&
           (line->m_flags[2] & line_flag::kXPositionsValid);
}

// Gives null both for a frame without content and for content of another class, so callers test
// the result.
KVDrawObj* DrawObjectOf(const KVFrame* frame) { return dynamic_cast<KVDrawObj*>(frame->m_pContent); }
KVDrawObj* OutlineOf(const KVFrame* frame) { return dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape); }

void ScaleToContext(KVDrawObj* object, const KVDrawContext& context)
{
    if (object)
        object->SetDeviceScale(context.m_dpiX, context.m_dpiY, context.m_zoom);
}

// The document's own rectangle and line objects that the paragraph borders reuse.
KVDrawRectangle& SharedRectangle()
{
    static KVDrawRectangle rectangle;
    return rectangle;
}
KVDrawLine& SharedLine()
{
    static KVDrawLine line;
    return line;
}
}  // namespace

namespace {
void PaintFrame(KVFrame& frame, CDC* dc, KVDrawContext* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!dc || !dc->GetSafeHdc() || !doc)
        return;
    // Records what sort of device context is being painted on, such as a screen, memory or
    // metafile one, before anything is drawn with this context.
    context->m_deviceKind = static_cast<LONG>(GetObjectType(dc->GetSafeHdc()));
    // Option 7 shows headers and option 8 shows footers; without it the frame is left out together
    // with its boundary and separator.
    if ((frame.m_kind == frame_kind::kHeader && !context->m_options.Get(7)) ||
        (frame.m_kind == frame_kind::kFooter && !context->m_options.Get(8)))
        return;
    // Culling works on the frame's bounds, not on its bare rectangle. Body frames are exempt here
    // and are culled line by line in DrawFrameText.
    if (frame.m_kind != frame_kind::kBodyText && !RendersForExport(doc)) {
        RECT bounds;
        frame.GetBounds(&bounds, 1);
        InflateRect(&bounds, kCullMargin, kCullMargin);
        context->TwipsToDeviceRect(&bounds, TRUE);
        if (!dc->RectVisible(&bounds))
            return;
    }
    RECT r = frame.m_rect;
    context->TwipsToDeviceRect(&r, TRUE);
    // Only the device rectangle r shrinks here. The text is placed from m_rect and does not move.
    if (frame.m_kind == frame_kind::kBodyText && !IsFormMode(doc))
        ClipToPageAreas(dc, context, &frame, &r);
    // Must come before DrawBoundary, which draws the outline shape at the scale set here.
    ScaleToContext(OutlineOf(&frame), *context);
    // In form mode the grid, or a plain light grey rectangle when option 0x20 is off, takes the
    // place of the body's boundary.
    if (frame.m_kind == frame_kind::kBodyText && IsFormMode(doc)) {
        if (doc->m_formInfo && (doc->m_formInfo->m_options & 0x20))
            doc->m_formInfo->DrawGrid(dc, *context, r);
        else
            DrawRectFrame(dc->GetSafeHdc(), r, 0xC0C0C0, 0, PS_SOLID);
    } else
        frame.DrawBoundary(dc, context, r);

    if (frame.m_kind == frame_kind::kGroup) {
        ++g_groupNesting;
        DrawFrameList(frame.GetMemberList(), dc, context, -1);
        --g_groupNesting;
    } else if (frame.HoldsLines()) {
        DrawFrameText(dc, context, &frame);
        // The two zeros let DrawNoteSeparator work out the position from the frame's own edge.
        if (frame.m_kind == frame_kind::kNoteArea || frame.m_kind == frame_kind::kHeader ||
            frame.m_kind == frame_kind::kFooter)
            DrawNoteSeparator(dc, context, &frame, 0, 0);
        // An unplaced last line means that the text did not fit. The mark goes to the corner where
        // the text ends: bottom right for horizontal text, bottom left for vertical text, whose
        // lines run leftwards. With r ending at 500, 300 it is put at 488, 288.
        KVLine* last = frame.GetLastLine();
        if (context->m_options.Get(16) && !RendersForExport(doc) && last && !IsPlaced(last)) {
            const int mx = frame.m_direction ? r.left : r.right - kOverflowMark;
            BlitMarkBitmap(dc->GetSafeHdc(), mx, r.bottom - kOverflowMark);
        }
    } else if (frame.IsGraphicFrame()) {
        if (KVDrawObj* object = DrawObjectOf(&frame)) {
            ScaleToContext(object, *context);
            // The object gets the frame's rectangle in twips together with the context, not the
            // device rectangle r.
            object->DrawWithMode(dc, frame.m_rect.left, frame.m_rect.top, frame.m_rect.right,
                                 frame.m_rect.bottom, *context, frame.IsImageFrame() ? 1 : 0);
        }
    } else if (frame.m_kind == frame_kind::kOleObject) {
        CString text;
        text.LoadString(8);
        frame.DrawPlaceholder(dc, r, text);
    } else if (frame.m_kind == frame_kind::kTable) {
        DrawTableFrame(dc, context, &frame, 0);
    }
}

// Paints the grey ground first, then the icon in the top left corner and the text to its right.
// The rectangle is in device pixels.
void PaintPlaceholder(const KVFrame&, CDC* dc, const RECT& rect, LPCTSTR text)
{
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    if (!hdc)
        return;
    constexpr int kInset = 3;
    constexpr int kIconWidth = 16;
    constexpr int kIconHeight = 15;
    FillRectEdges(hdc, rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // The icon, cut to the rectangle.
    const int iconLeft = rect.left + kInset, iconTop = rect.top + kInset;
    // Cuts the icon to what is left after the inset: a rectangle 10 pixels wide shows 7 columns of
    // it, and one of 3 pixels or less shows none.
    const int width = std::min<int>(kIconWidth, rect.right - iconLeft);
    const int height = std::min<int>(kIconHeight, rect.bottom - iconTop);
    if (width > 0 && height > 0)
        if (HBITMAP icon = LoadBitmapResource(kPictureIconBitmap)) {
            if (HDC memory = CreateCompatibleDC(hdc)) {
                HGDIOBJ previous = SelectObject(memory, icon);
                BitBlt(hdc, iconLeft, iconTop, width, height, memory, 0, 0, SRCCOPY);
                // The icon has to leave the memory context before it can be deleted.
                SelectObject(memory, previous);
                DeleteDC(memory);
            }
            DeleteObject(icon);
        }
    if (!text || !*text)
        return;
    // Starts 22 pixels in from the left: inset 3, icon 16, inset 3. The place of the icon is kept
    // even if it could not be loaded.
    RECT textRect = {iconLeft + kIconWidth + kInset, iconTop, rect.right - kInset, rect.bottom - kInset};
    const COLORREF oldColour = SetTextColor(hdc, GetSysColor(COLOR_BTNSHADOW));
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(hdc, TA_TOP | TA_LEFT);
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    // DT_NOPREFIX keeps an ampersand in the text from being taken as an underline mark.
    DrawTextW(hdc, text, -1, &textRect, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    // The context belongs to the caller, so font, alignment, mode and colour are all put back. The
    // stock font itself needs no deleting.
    SelectObject(hdc, oldFont);
    SetTextAlign(hdc, oldAlign);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColour);
}

void PaintFrameBoundary(KVFrame& frame, CDC* dc, KVDrawContext* context, const RECT& rect)
{
    CKivDoc* doc = context->m_document;
    if (rect.right == 0 || rect.bottom == 0)
        return;
    // The frame's own outline comes first. When it is a KVTemplate with a nonzero shape type it
    // replaces the guide; any other shape is drawn and the guide may still follow.
    if (KVDrawObj* shape = OutlineOf(&frame)) {
        shape->DrawWithMode(dc, frame.m_rect.left, frame.m_rect.top, frame.m_rect.right, frame.m_rect.bottom,
                            *context, frame.IsImageFrame() ? 1 : 0);
        const auto* outline = dynamic_cast<const KVTemplate*>(shape);
        if (outline && outline->GetShapeType() != 0)
            return;
    }
    // Option 16 switches the guides of frames other than the body. The body has its own switch
    // below, and an export shows no guides at all.
    if ((!context->m_options.Get(16) && frame.m_kind != frame_kind::kBodyText) || RendersForExport(doc))
        return;
    if (!frame.HoldsLines())
        return;
    COLORREF colour = BoundaryColour(0);
    if (frame.m_kind == frame_kind::kBodyText) {
        // DrawsBottomEdge repeats these conditions to tell whether the edge will be there. Change
        // both together, or lines are fitted to an edge that is not drawn.
        if (IsWebLayout(doc) || !doc->m_kivOp || !doc->m_kivOp->m_options.Get(20))
            return;
    } else if (frame.m_kind == frame_kind::kTextFrame) {
        // Bit 0x10 of flag byte 1 picks between the two text frame colours; other kinds that get a
        // guide use colour 0.
        colour = BoundaryColour((frame.m_flags[1] & 0x10) ? 1 : 2);
    } else if (frame.m_kind == frame_kind::kCellText) {
        return;
    }
    DrawThickRectFrame(dc->GetSafeHdc(), rect, 1, 2, colour);
}
}  // namespace




// Shrinks q, in device pixels, until it clears the page's header, footer and note areas, outer
// margins included. Each area is compared with the rectangle as the earlier ones left it. With a
// null argument, no page or an export, q stays as it is.
void ClipToPageAreas(CDC*, KVDrawContext* context, KVFrame* frame, RECT* q)
{
    CKivDoc* doc = context->m_document;
    if (!frame || !q || !frame->m_pPage || RendersForExport(doc))
        return;
    KVFrameList* objects = frame->m_pPage->m_objectList;
    if (!objects)
        return;
    for (KVFrame* f = objects->GetHead(); f; f = objects->GetNext(f)) {
        if (f->m_kind != frame_kind::kNoteArea && f->m_kind != frame_kind::kHeader && f->m_kind != frame_kind::kFooter)
            continue;
        RECT a = {f->m_rect.left - f->m_outerMargins.left, f->m_rect.top - f->m_outerMargins.top,
                  f->m_rect.right + f->m_outerMargins.right, f->m_rect.bottom + f->m_outerMargins.bottom};
        context->TwipsToDeviceRect(&a, TRUE);
        RECT common;
        // Areas that do not touch q leave it alone, as does an area with an empty rectangle.
        if (!IntersectRect(&common, &a, q))
            continue;
        const bool vertical = f->m_direction != 0;
        // A header takes from the top, or from the right where text is vertical; notes and footers
        // take from the opposite side. If q runs from 100 to 900 and a footer starts at 850, q's
        // bottom becomes 849.
        if (f->m_kind == frame_kind::kHeader) {
            if (!vertical && q->top < common.bottom)
                q->top = common.bottom + 1;
            else if (vertical && common.left < q->right)
                q->right = common.left - 1;
        } else {
            if (!vertical && common.top < q->bottom)
                q->bottom = common.top - 1;
            else if (vertical && q->left < common.right)
                q->left = common.right + 1;
        }
    }
}

namespace {
KVFrame* HolderOfLine(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
}  // namespace

// Finds the smallest range of lines that covers the anchors of all selected frames, lays it out
// again and redraws it. Objects without an anchor line are passed over, and if none has one
// nothing happens.
void CKivDoc::ReflowAroundSelectedFrames(KVSelectionSet* selection)
{
    if (!selection || selection->IsEmpty())
        return;
    KVFrame* first = nullptr;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (n->m_object && n->m_object->m_pAnchorLine) {
            first = n->m_object;
            break;
        }
    if (!first)
        return;
    KVPage* page = first->m_pPage;
    KVFrame* holder = HolderOfLine(first->m_pAnchorLine);
    KVLine* from = first->m_pAnchorLine;
    KVLine* to = first->m_pAnchorLine;
    bool wholePage = false, toEnd = false;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || !f->m_pAnchorLine)
            continue;
        // Text wrap can affect lines away from the anchor, and line numbers are compared only
        // within one holder, so either case takes the whole page. This outranks toEnd below.
        if (f->HasTextWrap() || HolderOfLine(f->m_pAnchorLine) != holder)
            wholePage = true;
        else if (f->m_pPage != page)
            toEnd = true;
        else {
            if (GetLineNumber(f->m_pAnchorLine) < GetLineNumber(from))
                from = f->m_pAnchorLine;
            if (GetLineNumber(f->m_pAnchorLine) > GetLineNumber(to))
                to = f->m_pAnchorLine;
        }
    }
    if (wholePage && page) {
        from = page->GetFirstLine();
        to = page->GetLastLine();
    } else if (toEnd && page) {
        from = page->GetFirstLine();
        to = nullptr;
    }
    if (!from)
        return;
    // The layout may take the anchors' page away, and a body frame with it (its text drawn back
    // onto the page before), and the layout of the notes may hand a note area's lines on and
    // remove it: the holder is known to be one to refit before the layout, a body frame is not
    // read after it, and an area is found again.
    const bool refitCell = holder && holder->m_kind == frame_kind::kCellText;
    const PageAreaPlace area = GetPageAreaPlace(holder, first->m_pAnchorLine);
    // The reflow removes the empty lines the range begins with, `from` among them: the redraw
    // starts at the line the reflow starts at.
    KVLine* start = from->GetNodeCount() > 0 ? from : GetNextNonEmptyLine(from);
    KVLine* end = ReflowFrom(from, to, TRUE);
    // Falls back to `from` when no line with content follows it.
    RelayoutAndRedraw(start ? start : from, end, redraw_flag::kWholeHolder, nullptr);
    if (refitCell)
        ReflowFrame(holder);
    else if (KVFrame* refit = FindPageArea(this, area))
        ReflowFrame(refit);
    // Wrap mode 2 on the first anchored frame repaints the whole view; otherwise the selected
    // objects are enough.
    if (first->GetWrapMode() == 2)
        InvalidateView();
    else
        InvalidateSelectionSet(selection);
}

// Brings stale lines of the frame up to date and returns 1 when painting may go on, which includes
// a frame without lines. It returns 0 for a null frame, an unplaced first line, or a stale line in
// a frame with no page. The caller still has to test its lines, since the layout can move them.
int CKivDoc::EnsureFrameLayout(KVFrame* frame)
{
    if (!frame)
        return 0;
    if (!frame->m_pPage)
        LocateAnchorFrame(this, frame);
    frame->PrepareContent();
    KVLineList* lines = frame->GetLineList();
    if (!lines || !lines->GetHead())
        return 1;
    KVLine* first = lines->GetHead();
    if (!IsPlaced(first))
        return 0;
    constexpr DWORD kLazyLayoutAllowed = 0x40;
    // The destructor puts the old setting back on every return below. The value is saved when
    // `lazy` is built, so that must stay ahead of the assignment to m_lazyLayout.
    struct LazyLayoutScope {
        BOOL& flag;
        const BOOL saved;
        ~LazyLayoutScope() { flag = saved; }
    } lazy{m_lazyLayout, m_lazyLayout};
    if (m_flags2 & kLazyLayoutAllowed)
        m_lazyLayout = TRUE;
    // Mode 1 is for text that can move on to another line list, mode 2 for text frames and cells,
    // which are laid out in one go from the first stale line.
    const int mode = frame->m_kind == frame_kind::kBodyText || frame->m_kind == frame_kind::kNoteArea ? 1
                     : frame->m_kind == frame_kind::kTextFrame || frame->m_kind == frame_kind::kCellText ? 2
                                                                                                          : 0;
    // Stops at the first unplaced line, as the text from there on has no place in the frame.
    for (KVLine* line = first; line && IsPlaced(line); line = lines->GetNext(line)) {
        // Position 0 counts as not laid out. A line needs one x position more than it has nodes,
        // so 5 nodes call for at least 6 positions.
        const bool needs = (line->m_flags[2] & line_flag::kNeedsLayout) ||
                           !(line->m_flags[2] & line_flag::kXPositionsValid) || line->m_position == 0 ||
                           static_cast<int>(line->m_xPositions.size()) < line->GetNodeCount() + 1;
        if (!needs)
            continue;
        if (!frame->m_pPage)
            return 0;
        if (mode == 2) {
            ReflowFrom(line, nullptr, TRUE);
            return 1;
        }
        // The reflow may remove empty lines, this one among them, so the loop cannot step on from
        // it and returns.
        if (line->GetNodeCount() == 0) {
            ReflowFrom(line, frame->GetLastLine(), TRUE);
            return 1;
        }
        if (line->m_flags[1] & line_flag::kSplitTableAfter) {
            ReflowParagraphsFrom(line);
            return 1;
        }
        // Composes the paragraph and then goes on, so that later stale paragraphs get their turn.
        ComposeParagraph(line, TRUE, TRUE);
        // The line may have lost its place or gone to another list; asking `lines` for what
        // follows it would then be wrong.
        if (!IsPlaced(line) || (mode == 1 && line->m_pOwner != lines))
            return 1;
    }
    return 1;
}

namespace {
// The body frame's edge is drawn only with the body outline shown; without it nothing runs
// through the glyphs, and the last line keeps the spacing of the lines above it.
bool DrawsBottomEdge(const CKivDoc* doc, const KVFrame* frame)
{
    if (frame->m_kind != frame_kind::kBodyText)
        return true;
    return !RendersForExport(doc) && !IsWebLayout(doc) && doc->m_kivOp && doc->m_kivOp->m_options.Get(20);
}

// The bottom of a line of horizontal text as it is painted (twips, the frame's page): half the
// line's gap below its laid-out bottom, but with a drawn edge not past the frame's bottom.
LONG PaintedLineBottom(CKivDoc* doc, const KVFrame* frame, const KVLine* line)
{
    // With the frame's top at 1000, a position of 600 and a gap of 80, the bottom is 1640. If the
    // frame ends at 1620 with a drawn edge and m_extra is 0, it becomes 1620. Bit 1 of m_flags2
    // leaves the half gap out.
    const RECT& fr = frame->m_rect;
    LONG y = fr.top + line->m_position;
    if (!(doc->m_flags2 & 1))
        y += doc->GetLineGap(line, FALSE) / 2;
    if (y + line->m_extra > fr.bottom && DrawsBottomEdge(doc, frame))
        y = fr.bottom - line->m_extra;
    return y;
}

// The painted bottom of a line of horizontal text (device pixels) lifted, where needed, so that
// its glyphs end above the frame's bottom edge: the runs stand in boxes of their character
// height, but the glyph cells reach lower (their smoothed edges a row further), and the frame's
// dotted edge takes the row above its bottom. A line laid out against the bottom of its frame
// would otherwise have that edge drawn through its glyphs. The lift takes the line no higher than
// where its glyph cells, which start at the top of its box, meet those of the line above, which
// reach below that line's box as these do: where lines are set close it would otherwise be
// painted into that one. *clipBottom* gets the row its glyphs must end above when even so they
// would reach the edge (else 0).
LONG KeepAboveFrameBottom(CDC* dc, const KVDrawContext& context, const KVFrame* frame, const KVLine* line, LONG y,
                          LONG* clipBottom)
{
    *clipBottom = 0;
    // Without a drawn edge there is nothing to keep clear of, so y comes back unchanged and
    // clipBottom stays 0.
    if (!DrawsBottomEdge(context.m_document, frame))
        return y;
    RECT edge = frame->m_rect;
    context.TwipsToDeviceRect(&edge, TRUE);
    const LONG lowest = edge.bottom - 2 - context.TwipsToDeviceY(line->m_extra);
    if (y <= lowest - context.TwipsToDeviceY(line->m_height))  // far above: no glyph reaches the edge
        return y;
    const LONG reach = line->m_pNodes ? MeasureGlyphOverhang(dc, context, *line->m_pNodes) : 0;
    // Continuing that example, a bottom at 799 with an overhang of 4 is lifted to 794.
    LONG lifted = std::min(y, lowest - reach);
    const KVLineList* lines = frame->GetLineList();
    if (const KVLine* above = lines ? lines->GetPrev(line) : nullptr;
        above && above->m_position != KVLine::kUnplaced) {
        LONG x = frame->m_rect.left;
        LONG aboveBottom = PaintedLineBottom(context.m_document, frame, above);
        context.TwipsToDevicePoint(&x, &aboveBottom, TRUE);
        const LONG aboveReach = above->m_pNodes ? MeasureGlyphOverhang(dc, context, *above->m_pNodes) : 0;
        // Stops the lift at the line above. If that one ends at 776 with an overhang of 4, the
        // floor is 776 + 4 + 20 = 800, so the lifted line goes back to 799. The min with y keeps
        // it from sinking below where it started.
        const LONG floor = aboveBottom + std::max<LONG>(context.TwipsToDeviceY(above->m_extra), aboveReach) +
                           context.TwipsToDeviceY(line->m_height);
        lifted = std::max(lifted, std::min(y, floor));
    }
    // In the example 799 + 4 still passes 798, so the glyphs are cut off from row 799.
    if (lifted + reach > lowest)
        *clipBottom = edge.bottom - 1;
    return lifted;
}
}  // namespace

// Paints the lines of a frame, horizontal or vertical, after making sure that they are laid out.
// An empty rectangle, or a first line that is not ready, paints nothing.
void DrawFrameText(CDC* dc, KVDrawContext* context, KVFrame* frame)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!dc || !doc || !frame)
        return;
    // A reference, so a layout that resizes the frame is seen by the code below.
    const RECT& fr = frame->m_rect;
    if (fr.right <= fr.left || fr.bottom <= fr.top || !doc->EnsureFrameLayout(frame))
        return;
    // Fetched after the layout, which can remove or move lines.
    KVLineList* lines = frame->GetLineList();
    KVLine* first = lines ? lines->GetHead() : nullptr;
    if (!LineReady(first))
        return;
    const bool marksOff = RendersForExport(doc) || (frame->m_kind == frame_kind::kBodyText && IsEditingMaster(doc));
    // Set once for all the runs below. An export shows no marks, and neither does the body while
    // the master is edited.
    SetRunMarkSwitches(!marksOff && context->m_options.Get(4), !marksOff && context->m_options.Get(18));
    // Pairs with the RestoreDC at the end, so no return may be added in between.
    const int saved = dc->SaveDC();
    frame->m_flags[2] &= static_cast<BYTE>(~kFrameHasBorderBit);
    DrawParagraphShading(dc, context, frame);

    if (frame->m_direction == 0) {
        const int columnWidth = context->TwipsToDeviceX(fr.right - fr.left);
        for (KVLine* line = first; line; line = lines->GetNext(line)) {
            RECT update;
            // Without an update rectangle the remaining lines are given up, whereas a line that is
            // merely out of sight is skipped.
            if (!doc->GetLineUpdateRect(frame, line, &update))
                break;
            context->TwipsToDeviceRect(&update, TRUE);
            InflateRect(&update, 1, 1);
            if (!RendersForExport(doc) && !dc->RectVisible(&update))
                continue;
            // Only the first line was tested before the loop; later ones may be unplaced or stale.
            if (!LineReady(line))
                continue;
            RECT band;
            if (!doc->GetLineBand(frame, line, &band))
                continue;
            // Lines run downwards, so those above the view are skipped and the first one past it
            // ends the loop.
            if (IsWebLayout(doc) && doc->m_kivOp && frame->m_pPage) {
                const int where = RectVisibility(*doc->m_kivOp, frame->m_pPage, band);
                if (where == rect_visibility::kAbove)
                    continue;
                if (where != rect_visibility::kVisible)
                    break;
            }
            const KVRunAroundArray* wrap = frame->m_kind == frame_kind::kBodyText && frame->m_pPage
                                               ? frame->m_pPage->m_runAround
                                               : nullptr;
            int segments = GetLineSegments(wrap, frame, line, band);
            // With no segment found the line still gets one that spans its whole band, written to
            // the shared table that the drawing below relies on.
            if (segments <= 0) {
                SetLineSegmentBand(band.left, band.right);
                segments = 1;
            }
            // The half gap takes a line laid out against the frame's bottom past it: inside an
            // edge that is drawn it is lifted; a body frame without its outline keeps the last
            // line as far below the one above as the others.
            LONG y = PaintedLineBottom(doc, frame, line);
            LONG x = fr.left;
            context->TwipsToDevicePoint(&x, &y, TRUE);
            LONG clipBottom = 0;
            y = KeepAboveFrameBottom(dc, *context, frame, line, y, &clipBottom);
            const int lineSaved = clipBottom ? dc->SaveDC() : 0;
            // The clip's lower edge is exclusive, so row clipBottom is already outside. The halved
            // limits leave the other sides open without overflowing when widths are computed.
            if (clipBottom)
                dc->IntersectClipRect(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, clipBottom);
            // Backgrounds go first so that the runs lie over them. The runs report through `needs`
            // which decorations are still to be drawn on top.
            DrawLineBackgrounds(dc, context, frame, line, x, y, segments);
            BYTE needs = 0;
            DrawLineRuns(dc, context, frame, line, x, y, columnWidth, segments, &needs);
            if (needs)
                DrawLineDecorations(dc, context, frame, line, x, y, segments, needs);
            if (clipBottom)
                dc->RestoreDC(lineSaved);
            KVLine* prev = GetPrevLineInFlow(line);
            // The change from note number 0 to 1 along the flow marks the first endnote line, even
            // if the line before it is in another frame.
            if (frame->m_kind == frame_kind::kBodyText && line->m_noteNumber == 1 && prev && prev->m_noteNumber == 0) {
                // The endnotes start here.
                LONG at = fr.top + line->m_position - line->m_height;
                // The separator goes above the paragraph's leading space, too. With the line's top
                // at 1360 and 100 of space before, it is drawn at 1260. A first line in a frame
                // with either 0x0C bit set gets no such deduction.
                if (!((frame->m_flags[0] & 0x0C) && line == first) && doc->m_paraAtts)
                    at -= doc->m_paraAtts->GetAttOrDefault(line->m_paraAtt).spaceBefore;
                DrawNoteSeparator(dc, context, frame, 0, at);
            }
            line->m_flags[2] &= static_cast<BYTE>(~line_flag::kInLayout);
        }
    } else {
        const int columnHeight = context->TwipsToDeviceY(fr.bottom - fr.top);
        for (KVLine* line = first; line; line = lines->GetNext(line)) {
            RECT update;
            if (!doc->GetLineUpdateRect(frame, line, &update))
                break;
            context->TwipsToDeviceRect(&update, TRUE);
            InflateRect(&update, 1, 1);
            if ((!RendersForExport(doc) && !dc->RectVisible(&update)) || !LineReady(line))
                continue;
            RECT band;
            if (!doc->GetLineBand(frame, line, &band))
                continue;
            // Vertical text gets no wrap table, and its fallback segment runs from the band's top
            // to its bottom.
            int segments = GetLineSegments(nullptr, frame, line, band);
            if (segments <= 0) {
                SetLineSegmentBand(band.top, band.bottom);
                segments = 1;
            }
            // Lines are placed from the right edge leftwards; the column starts at the line's left.
            LONG x = fr.right - line->m_position;
            // With the right edge at 9000, a position of 600 and a gap of 80, x is 8360. The max
            // below keeps the line's extra inside the frame's left edge.
            if (!(doc->m_flags2 & 1))
                x -= doc->GetLineGap(line, FALSE) / 2;
            x = std::max(x, fr.left + line->m_extra);
            LONG y = fr.top;
            context->TwipsToDevicePoint(&x, &y, TRUE);
            DrawLineBackgroundsVertical(dc, context, frame, line, x, y, segments);
            BYTE needs = 0;
            DrawLineRunsVertical(dc, context, frame, line, x, y, columnHeight, segments, &needs);
            if (needs)
                DrawLineDecorationsVertical(dc, context, frame, line, x, y, segments, needs);
            KVLine* prev = GetPrevLineInFlow(line);
            if (frame->m_kind == frame_kind::kBodyText && line->m_noteNumber == 1 && prev && prev->m_noteNumber == 0)
                DrawNoteSeparator(dc, context, frame, fr.right + line->m_height - line->m_position, 0);
            line->m_flags[2] &= static_cast<BYTE>(~line_flag::kInLayout);
        }
    }
    // Borders come last, over the text, and still under the saved device state.
    if (frame->m_flags[2] & kFrameHasBorderBit)
        DrawParagraphBorders(&SharedRectangle(), &SharedLine(), dc, context, frame);
    dc->RestoreDC(saved);
}

// Draws the separator line of a note area, of the endnotes in a body frame, or of a header or
// footer. The x and y are in twips, and 0 means the position is derived from the frame. Horizontal
// text reads only y, vertical only x, and headers and footers neither.
void DrawNoteSeparator(CDC* dc, KVDrawContext* context, KVFrame* frame, LONG x, LONG y)
{
    CKivDoc* doc = context->m_document;
    KVPage* page = frame ? frame->m_pPage : nullptr;
    if (!dc || !doc || !page)
        return;
    const RECT& F = frame->m_rect;
    const bool vertical = frame->m_direction != 0;
    CObject* separator = nullptr;
    POINT a{}, b{};
    auto penWidth = [](CObject* line) {
        auto* object = dynamic_cast<KVDrawObj*>(line);
        return object ? object->m_pen.GetEffectiveWidth(FALSE) : 0;
    };
    if (frame->m_kind == frame_kind::kNoteArea || frame->m_kind == frame_kind::kBodyText) {
        // A note area takes the footnote settings and a body frame the endnote settings.
        const KVNote* note = doc->m_typesetInfo ? (frame->m_kind == frame_kind::kNoteArea ? doc->m_typesetInfo->m_footnote
                                                                                        : doc->m_typesetInfo->m_endnote)
                                                : nullptr;
        if (!note || !note->m_separatorShown)
            return;
        separator = note->m_separatorLine;
        const LONG length = note->m_fullWidth ? (vertical ? F.bottom - F.top : F.right - F.left) : note->m_separatorLength;
        // Half the pen width is added so that a line centred on its position keeps the full gap: a
        // gap of 120 with a pen of 20 gives 130.
        const LONG d = note->m_gap + penWidth(separator) / 2;
        if (!vertical) {
            const LONG at = y ? y : F.top - d;
            a = {F.left, at};
            b = {F.left + length, at};
        } else {
            const LONG at = x ? x : F.right + d;
            a = {at, F.top};
            b = {at, F.top + length};
        }
    } else if (frame->m_kind == frame_kind::kHeader || frame->m_kind == frame_kind::kFooter) {
        const bool header = frame->m_kind == frame_kind::kHeader;
        const KVHeaderFooter* settings = header ? page->m_header : page->m_footer;
        // Only the frame that is the page's current header or footer area gets the line.
        if (!settings || !settings->m_separatorShown || (header ? page->GetHeaderArea() : page->GetFooterArea()) != frame)
            return;
        separator = settings->m_separatorLine;
        LONG length = settings->m_separatorLength;
        // The length then comes from the paper less its margins: 11900 - 1700 - 1700 gives 8500.
        // If paper or page definition is absent, the stored length stays.
        if (settings->m_applyColumnWidth && page->m_paper && page->m_pageDef)
            length = vertical ? page->m_paper->m_height - page->m_pageDef->topMargin - page->m_pageDef->bottomMargin
                              : page->m_paper->m_width - page->m_pageDef->leftMargin - page->m_pageDef->rightMargin;
        const LONG d = settings->m_gap + penWidth(separator) / 2;
        if (!vertical) {
            // The line lies on the side facing the body: below a header and above a footer or, in
            // vertical text, left of a header and right of a footer.
            const LONG at = header ? F.bottom + d : F.top - d;
            a = {F.left, at};
            b = {F.left + length, at};
        } else {
            const LONG at = header ? F.left - d : F.right + d;
            a = {at, F.top};
            b = {at, F.top + length};
        }
    } else {
        return;
    }
    auto* source = dynamic_cast<KVDrawObj*>(separator);
    if (!source)
        return;
    // Works on a copy, so the document's own separator keeps its geometry and scale. The copy is
    // shaped from the origin and then placed by the coordinates given to DrawWithMode.
    KVDrawLine line;
    line.CopyFrom(*source);
    line.MakeLine(POINT{0, 0}, POINT{b.x - a.x, b.y - a.y});
    ScaleToContext(&line, *context);
    line.DrawWithMode(dc, a.x, a.y, b.x, b.y, *context, 0);
}

void DrawInlineFrame(CDC* dc, KVDrawContext* context, KVFrame* frame)
{
    // A frame that has no page yet must first be located through its anchor; if that fails it is
    // not drawn.
    if (!frame || !context || (!frame->m_pPage && !LocateAnchorFrame(context->m_document, frame)))
        return;
    // The segment table is shared with the lines of the frame being painted around this one.
    KVLineSegment saved[kLineSegmentCount];
    // Drawing the frame can run DrawFrameText, which refills the table. Without the copy back, the
    // outer line would go on with the inner line's segments.
    std::copy(GetLineSegmentTable(), GetLineSegmentTable() + kLineSegmentCount, saved);
    frame->Draw(dc, context);
    std::copy(saved, saved + kLineSegmentCount, GetLineSegmentTable());
}

// Has to run before frames are painted through the hooks. It replaces whatever the three entries
// held, so calling it again does no more.
void InstallFramePaintingHooks()
{
    KVFramePaintingHooks& hooks = FramePaintingHooks();
    hooks.draw = &PaintFrame;
    hooks.drawBoundary = &PaintFrameBoundary;
    hooks.drawPlaceholder = &PaintPlaceholder;
}
