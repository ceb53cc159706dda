/*
 * Paints the text lines of a frame on a GDI device context, for horizontal and for vertical
 * writing. Each line goes through three passes over the same node positions: backgrounds, runs,
 * then lines such as underlines and strikeouts; backgrounds have to come first because their solid
 * fills would cover the glyphs. The runs pass collects a byte of needs that the decorations pass
 * takes to decide what to draw. The passes share g_currentField, which each sets anew from the
 * text before the line and then updates in node order. Paragraph shading and borders work on
 * blocks of neighbouring lines with matching attributes instead of on single lines.
 */
#include "layout/LinePainting.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVField.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextWrap.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/UnderlineStyle.h"
#include "layout/CharHelpers.h"
#include "layout/DrawingHelpers.h"
#include "layout/FramePainting.h"
#include "layout/PagePainting.h"
#include "layout/RubyPainting.h"
#include "layout/RunPainting.h"
#include "layout/TextRunPainting.h"
#include "layout/UnderlinePainting.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

// Gives the start of each whole leader character that fits between a tab and the next node. From
// 100 to 200 with an advance of 30 it returns 100, 130 and 160; a character at 190 would end at
// 220, past the tab. An advance wider than the gap gives no positions.
std::vector<LONG> LeaderPositions(LONG tabPosition, LONG nextPosition, LONG advance)
{
    std::vector<LONG> out;
    if (tabPosition >= nextPosition)
        return out;
    // A zero advance would keep the loop below from ever ending, so the leader is drawn once at
    // the tab's start.
    if (advance <= 0)
        return {tabPosition};
    for (LONG at = tabPosition; at + advance <= nextPosition; at += advance)
        out.push_back(at);
    return out;
}

namespace {
constexpr BYTE kFrameHasBorderBit = 0x10;  // flag byte 2

// A line can be painted when every node has its position and one more ends the last.
bool HasPositions(const KVLine* line)
{
    // The painters rely on this when they read m_xPositions[g + 1]: the extra entry is where the
    // last node ends, so the index stays valid for it too.
    return line && line->m_pNodes && line->GetNodeCount() > 0 &&
           static_cast<int>(line->m_xPositions.size()) >= line->GetNodeCount() + 1;
}

const KVParaAtt& ParaOf(CKivDoc* doc, const KVLine* line)
{
    // A document without a paragraph attribute array gets the default attributes, so callers can
    // use the reference without a null check.
    return doc->m_paraAtts ? doc->m_paraAtts->GetAttOrDefault(line->m_paraAtt) : doc->GetDefaultParaAtt();
}

// A half-open range in twips: a node at start belongs to it, a node at end does not.
struct Segment {
    LONG start, end;  // relative to the frame's left edge (its top in vertical writing)
};

// The shared segment table as ranges from the frame's left edge (top edge in vertical
// writing); the whole line without one.
std::vector<Segment> LineSegments(const KVFrame* frame, int count, bool vertical = false)
{
    // Table positions become relative to the frame: with the left edge at 1000, an entry from 1500
    // to 3000 gives 500 to 2000. The count is capped at the table's size, and entries without any
    // extent are dropped.
    std::vector<Segment> out;
    const KVLineSegment* table = GetLineSegmentTable();
    const LONG edge = vertical ? frame->m_rect.top : frame->m_rect.left;
    for (int i = 0; i < std::min(count, kLineSegmentCount); ++i)
        if (table[i].end > table[i].start)
            out.push_back({table[i].start - edge, table[i].end - edge});
    // A count of zero, or a table with empty entries only, ends here. The range is so wide that
    // clipping a node's end against it leaves the node's own position.
    if (out.empty())
        out.push_back({-0x3FFFFFFF, 0x3FFFFFFF});
    return out;
}

int NodeX(const KVDrawContext& context, int x, const KVLine* line, int g)
{
    // Here x is the line's device origin, and g may equal the node count, which gives the end of
    // the line.
    return x + context.TwipsToDeviceX(line->m_xPositions[static_cast<size_t>(g)]);
}

// The field whose begin marker the painters met last on the line being painted.
KVField* g_currentField = nullptr;

// In field nodes bit 0x01 is read as a begin marker and bit 0x02 as an end marker. A node with
// neither but some other bit set still passes, so characters within a field can get its colours.
bool IsFieldNode(const KVCharNode& node) { return node.kind == node_kind::kField && node.flags != 0; }

// The field that encloses the start of a line holding field markers: the nearest begin marker
// before it, in the text flow, whose field has not ended yet.
KVField* FieldEnclosingLineStart(CKivDoc* doc, const KVLine* line)
{
    // For a line without flag 5 the walk back is spared, and the line starts with no current
    // field.
    if (!doc->m_fields || line->GetFlag(5) == 0)
        return nullptr;
    // Counts the ends met on the way back whose begin markers are still to come. Walking back over
    // end B, begin B, begin A, it goes to 1, back to 0, and then begin A finds it at 0 and is the
    // enclosing field.
    int open = 0;
    int looked = 0;
    // Bounds the cost in long documents: a field that began more than 1000 lines earlier is not
    // found, and the line is treated as outside it.
    for (const KVLine* l = GetPrevLineInFlow(line); l && looked < 1000; l = GetPrevLineInFlow(l), ++looked) {
        for (int i = l->GetNodeCount() - 1; i >= 0; --i) {
            const KVCharNode& n = *l->GetNode(i);
            if (n.kind != node_kind::kField)
                continue;
            // The end bit is tested first, so a node with both bits counts as an end.
            if (n.flags & 0x02)
                ++open;
            else if ((n.flags & 0x01) && open-- == 0)
                return doc->m_fields->FindByNumber(static_cast<LONG>(n.value));
        }
    }
    return nullptr;
}

// A begin marker makes its field the current one.
void FollowFieldMarker(CKivDoc* doc, const KVCharNode& node)
{
    // An end marker leaves the current field as it is. Callers therefore consult the field only
    // for nodes that pass IsFieldNode, which keeps plain text after a field from taking its
    // colours.
    if (IsFieldNode(node) && (node.flags & 0x01) && doc->m_fields)
        g_currentField = doc->m_fields->FindByNumber(static_cast<LONG>(node.value));
}

// Reverse video counts as a background because it puts the text colour behind the character.
bool HasOwnBackground(const KVTextAtt& att) { return (att.shape & text_shape::kReverse) || att.backgroundOn; }

// The colour behind a character: inside a shaded field the field's shade (a date/time or
// reference field leaves a character its own background); else its text colour under reverse
// video, its background colour when its background is on; -1 for none.
LONG BackgroundOf(CKivDoc* doc, const KVCharNode& node)
{
    // This function also moves g_currentField on, so it must be called for nodes in their text
    // order. The result -1 cannot clash with a real colour, since an RGB COLORREF has a zero top
    // byte.
    if (node.IsObjectAnchor())
        return -1;
    const KVTextAtt* att = node.IsTextCarrying() ? doc->GetNodeTextAtt(node) : nullptr;
    // Stacked ruby text is drawn off the line's band; the ruby painter gives it its own cell.
    if (att && att->IsStackedRubyText())
        return -1;
    if (IsFieldNode(node)) {
        // Done before the shade is looked up, so that a begin marker already takes the shade of
        // the field it opens.
        FollowFieldMarker(doc, node);
        const COLORREF shade = g_currentField ? g_currentField->GetShadeColor() : kNoFieldColor;
        if (shade != kNoFieldColor) {
            const DWORD kind = g_currentField->GetKind();
            // These kinds give way only if the character has a background of its own; without one
            // they are shaded like other fields.
            const bool keepsOwn = kind == field_kind::kTimeDate || kind == field_kind::kRef;
            if (!(keepsOwn && att && HasOwnBackground(*att)))
                return static_cast<LONG>(shade);
        }
        // Markers without a field shade stay bare, whatever their text attributes say.
        if (node.flags & 0x03)
            return -1;
    }
    if (!att)
        return -1;
    if (att->shape & text_shape::kReverse)
        return att->textColor;
    return att->backgroundOn ? att->backColor : -1;
}

// The colour of a hyperlink's line under its text; kNoFieldColor outside hyperlinks.
COLORREF HyperlinkLineColour()
{
    // Having no current field and having one of another kind give the same answer, so callers
    // compare with kNoFieldColor as their test for a hyperlink.
    if (!g_currentField || g_currentField->GetKind() != field_kind::kHyper)
        return kNoFieldColor;
    return g_currentField->GetTextColor();
}

bool IsGeneratedBullet(const KVCharNode& node)
{
    return node.kind == node_kind::kText && (node.flags & node_flag::kGenerated);
}

// Either flag is enough. Such text is painted with the measuring calls, because the shown width
// can differ from the laid-out one.
bool IsAutoTextNode(const KVCharNode& node)
{
    return node.kind == node_kind::kText && (node.flags & (node_flag::kPageNumber | node_flag::kDateTime));
}

bool HoldsStackedRubyText(CKivDoc* doc, const KVLine* line)
{
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode& node = *line->GetNode(i);
        const KVTextAtt* att = node.IsTextCarrying() ? doc->GetNodeTextAtt(node) : nullptr;
        if (att && att->IsStackedRubyText())
            return true;
    }
    return false;
}

// The stacked ruby group that starts at a base character, measured; false when the node starts
// none (or the frame is body text laid out on a paper form, where ruby is not stacked).
bool StartsStackedRuby(CKivDoc* doc, const KVFrame* frame, const KVCharNodeArray& nodes, int g,
                       const KVTextAtt& att, BOOL vertical, KVCharGroupMetrics* group)
{
    // The group is filled in by MeasureCharGroup and may be used only when the result is true. A
    // count of at least 2 means the base has something stacked with it; callers then skip count -
    // 1 further nodes.
    if (!(att.rubyFlags & 0x01) || !att.IsStackedRuby())
        return false;
    if (frame->m_kind == frame_kind::kBodyText && doc->IsFormLayoutActive())
        return false;
    return doc->MeasureCharGroup(&nodes, g, vertical, group) && group->count >= 2;
}

// A page number painted with a master page's items shows the number of the body page, which can
// be wider than the place the master's layout left it: the rest of the line moves on by the
// difference. Returns the device pixels to add from the next node on.
int MasterPageNumberShift(const KVDrawContext& context, const KVCharNode& node, const KVLine* line, int g,
                          int measured, bool vertical)
{
    // The last node of a line has nothing after it to move, so it gives no shift.
    if (!IsPaintingMasterItems() || !(node.flags & node_flag::kPageNumber) || g + 1 >= line->GetNodeCount())
        return 0;
    // With nodes at 1000 and 1200 the room is 200 twips; a number measured at 300 moves the rest
    // on by 100 twips, converted to pixels. A number that fits gives 0, so following text is never
    // pulled back.
    const LONG room = line->m_xPositions[static_cast<size_t>(g + 1)] - line->m_xPositions[static_cast<size_t>(g)];
    if (measured <= room)
        return 0;
    return vertical ? context.TwipsToDeviceY(measured - room) : context.TwipsToDeviceX(measured - room);
}
}  // namespace

// An empty rectangle counts with its corners like any other, unlike in the Win32 UnionRect, which
// ignores it.
void UnionRects(RECT* out, const RECT& a, const RECT& b)
{
    *out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Here y is the bottom of the line's band and the fills reach up from it by the line's height.
// Neighbouring nodes of one colour are joined into a single rectangle.
void DrawLineBackgrounds(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                         int segments)
{
    CKivDoc* doc = context->m_document;
    if (!dc || !doc || !doc->m_textAtts || !HasPositions(line))
        return;
    const int h = context->TwipsToDeviceY(line->m_height);
    const int n = line->GetNodeCount();
    g_currentField = FieldEnclosingLineStart(doc, line);
    // The index is not reset between segments, so the segments have to come in rising order and
    // the positions must not fall along the line.
    int g = 0;
    for (const Segment& s : LineSegments(frame, segments)) {
        while (g < n && line->m_xPositions[static_cast<size_t>(g)] < s.start)
            ++g;
        int spanStart = -1;
        LONG spanColour = -1;
        // Fills the span gathered so far up to endX; a span without a colour or without width
        // draws nothing.
        auto flush = [&](int endX) {
            if (spanColour != -1 && spanStart >= 0 && endX > spanStart)
                FillSolidRectKeepBk(dc, RECT{spanStart, y - h, endX, y}, static_cast<COLORREF>(spanColour));
        };
        for (; g < n && line->m_xPositions[static_cast<size_t>(g)] < s.end; ++g) {
            const LONG colour = BackgroundOf(doc, *line->GetNode(g));
            // With colours none, red, red, none at pixels 10, 20, 30 and 40, the span opens at 20
            // and is filled once, from 20 to 40.
            if (colour != spanColour) {
                const int at = NodeX(*context, x, line, g);
                flush(at);
                spanStart = at;
                spanColour = colour;
            }
        }
        // The loop stopped at the first node past the segment, or at the extra end position when
        // the nodes ran out. The smaller value keeps the last fill within both the segment and the
        // text.
        const LONG end = std::min<LONG>(s.end, line->m_xPositions[static_cast<size_t>(g)]);
        flush(x + context->TwipsToDeviceX(end));
    }
}

// Paints the characters, ruby groups, tab leaders, inline frames and marks of a line from left to
// right. It draws no underlines or strikeouts itself but reports them through needs, for
// DrawLineDecorations.
void DrawLineRuns(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y, int columnWidth,
                  int /*segments*/, BYTE* needs)
{
    CKivDoc* doc = context->m_document;
    // Cleared before the tests below, so a line that is not painted asks for no decorations.
    if (needs)
        *needs = 0;
    if (!dc || !doc || !frame || !HasPositions(line) || !doc->m_textAtts)
        return;
    const KVParaAtt& para = ParaOf(doc, line);
    // The low two bits select the vertical placement: 1 sets the text on a common baseline, while
    // the others work from the top with TA_TOP.
    const int alignment = para.objectPlacement & 3;
    BYTE need = para.HasVerticalLineTab() ? line_needs::kVerticalLineTabs : 0;
    // Centred and top-aligned characters of a line with stacked ruby stand in the band of its
    // other characters, level with the ruby's base, not in the band that takes the ruby too.
    const bool ruby = HoldsStackedRubyText(doc, line);
    const LONG band = ruby ? line->GetPaintHeight(doc, FALSE) : line->m_height + line->m_extra;
    const int h = context->TwipsToDeviceY(alignment == 2 || alignment == 3 ? band : line->m_height);
    // A line without height shows no characters, yet its vertical line tabs are still reported.
    if (h <= 0) {
        if (needs)
            *needs = need;
        return;
    }
    HDC hdc = dc->GetSafeHdc();
    // The descent matters only for baseline placement, so it stays 0 for the other kinds.
    int c = 0;
    if (alignment == 1) {
        SetTextAlign(hdc, TA_BASELINE);
        c = MeasureLineDescent(dc, *context, *line->m_pNodes);
    } else {
        SetTextAlign(hdc, TA_TOP | TA_LEFT);
    }
    ResetLastRun();
    g_currentField = FieldEnclosingLineStart(doc, line);
    const KVCharNodeArray& nodes = *line->m_pNodes;
    const int n = line->GetNodeCount();
    const bool formMode = doc->IsFormLayoutActive();
    // Extra device pixels gathered from page numbers wider than their laid-out place; added to the
    // position of the nodes that follow.
    int shift = 0;
    for (int g = 0; g < n; ++g) {
        const KVCharNode& node = nodes[g];
        const int at = NodeX(*context, x, line, g) + shift;
        const KVTextAtt* att = node.IsTextCarrying() || node.kind == node_kind::kNote ? doc->GetNodeTextAtt(node) : nullptr;
        if (node.IsTextCarrying() && att) {
            const WORD code = node.kind == node_kind::kSecondCode ? node.SecondCode() : node.Code();
            // Codes 10 and 11, line feed and vertical tab, have no visible glyph, so their
            // attributes alone do not ask for lines.
            if (code != 10 && code != 11 && (att->shape & (text_shape::kUnderline | text_shape::kStrikeout)))
                need |= line_needs::kRunLines;
            int runY = y;
            if (IsGeneratedBullet(node) && alignment <= 1) {
                const LONG D = line->m_height + line->m_extra;
                // A bullet smaller than its line is raised by half the spare height, the size
                // being chosen by whether the code is above 254. With a line of 300 twips and a
                // size of 240 it moves up 30 twips; a difference under 3 is ignored.
                const LONG E = code > 254 ? att->sizeWide : att->sizeLatin;
                if (D - E >= 3)
                    runY -= context->TwipsToDeviceY((D - E) / 2);
            }
            const WORD leader = IsTabNode(node) ? para.GetTabLeaderAfter(line->m_xPositions[static_cast<size_t>(g)]) : 0;
            if (leader && !formMode) {
                // Copying the tab node and changing only its value lets the leader character keep
                // the tab's attributes and flags.
                KVCharNode dot = node;
                dot.value = leader;
                // The leader's advance as layout measures it, so the dots fit the tab's width.
                const LONG advance = MeasureLayoutChar(doc, att, leader, &dot, &nodes, g);
                for (LONG p : LeaderPositions(line->m_xPositions[static_cast<size_t>(g)],
                                              line->m_xPositions[static_cast<size_t>(g + 1)], advance))
                    PaintRun(dc, *context, x + context->TwipsToDeviceX(p), runY, h, c, dot, *att, alignment);
            } else if (IsAutoTextNode(node)) {
                const int width = PaintRunAndMeasure(dc, *context, at, runY, h, c, node, *att, alignment);
                // Added after the number is painted, so the shift affects the following nodes but
                // not the number itself.
                shift += MasterPageNumberShift(*context, node, line, g, width, false);
            } else if (KVCharGroupMetrics group; StartsStackedRuby(doc, frame, nodes, g, *att, FALSE, &group)) {
                // The group gets the full line height instead of h, which may be the smaller band
                // without the ruby.
                DrawRubyGroup(dc, *context, nodes, g, group, at, y, context->TwipsToDeviceY(line->m_height),
                              alignment);
                // The loop's own increment supplies the last step: a group of 3 at index 5 sets g
                // to 7, and painting resumes at 8.
                g += group.count - 1;
            } else if (IsLatinOrThaiNode(node) && !formMode && att->letterSpacing == 0 &&
                       !(att->shape & (text_shape::kShaded | text_shape::kOutline))) {
                // Characters with equal attributes go out in one call that still uses their
                // laid-out positions. Letter-spaced, shaded and outlined text, and text in form
                // layout, does not take this path and is painted node by node.
                const int count = CountEqualAttrChars(nodes, g, n);
                if (count >= 2) {
                    PaintRunSpaced(dc, *context, at, runY, h, c, *att, alignment, nodes, g, count,
                                   line->m_xPositions);
                    g += count - 1;
                } else {
                    PaintRun(dc, *context, at, runY, h, c, node, *att, alignment);
                }
            } else {
                PaintRun(dc, *context, at, runY, h, c, node, *att, alignment);
            }
            // A field's characters can ask for the line pass without being underlined, since a
            // hyperlink has a line of its own.
            if (IsFieldNode(node)) {
                FollowFieldMarker(doc, node);
                if (HyperlinkLineColour() != kNoFieldColor)
                    need |= line_needs::kRunLines;
            }
        } else if (node.IsObjectAnchor()) {
            KVFrame* object = doc->FindFrameById(node.value, frame);
            if (object && object->IsPlacedInText()) {
                // The line may be set to TA_BASELINE, which would displace text drawn inside the
                // frame. The old alignment is put back for the rest of the line.
                const UINT old = SetTextAlign(hdc, TA_TOP | TA_LEFT);
                DrawInlineFrame(dc, context, object);
                SetTextAlign(hdc, old);
                // The frame has drawn on the same device context, so the next run starts afresh,
                // as at the beginning of the line.
                ResetLastRun();
            }
        } else if (node.kind == node_kind::kNote && node.flags && att) {
            if (att->shape & (text_shape::kUnderline | text_shape::kStrikeout))
                need |= line_needs::kRunLines;
            PaintRun(dc, *context, at, y, h, c, node, *att, alignment);
        } else if (node.kind == node_kind::kBookmark && node.flags && context->m_options.Get(6) &&
                   !(node.flags & 0x10)) {
            // Bookmark marks appear only with view option 6 on and flag 0x10 clear; y - h is the
            // top of the band.
            DrawControlMark(hdc, at, y - h, h, node.flags, FALSE);
        } else if (IsFieldNode(node)) {
            FollowFieldMarker(doc, node);
            if (HyperlinkLineColour() != kNoFieldColor)
                need |= line_needs::kRunLines;
        }
    }
    (void)columnWidth;
    if (needs)
        *needs = need;
}

// Draws underlines, strikeouts, hyperlink lines and vertical line tabs over text that is already
// painted. It expects the needs byte from DrawLineRuns for the same line; with no bit set it draws
// nothing.
void DrawLineDecorations(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                         int segments, BYTE needs)
{
    CKivDoc* doc = context->m_document;
    if (!dc || !doc || !HasPositions(line))
        return;
    HDC hdc = dc->GetSafeHdc();
    if (needs & line_needs::kRunLines) {
        const int n = line->GetNodeCount();
        const int half = context->TwipsToDeviceY(line->m_height) / 2;
        for (const Segment& s : LineSegments(frame, segments)) {
            // Each segment walks the line again from its first node, so the current field has to
            // go back to its state at the line's start.
            g_currentField = FieldEnclosingLineStart(doc, line);
            for (int g = 0; g < n; ++g) {
                const LONG pos = line->m_xPositions[static_cast<size_t>(g)];
                const KVCharNode& node = *line->GetNode(g);
                // Must come before the range test: a field may begin outside this segment and
                // continue inside it.
                FollowFieldMarker(doc, node);
                if (pos < s.start || pos >= s.end)
                    continue;
                // Line feeds get no line drawn under them, and a note node counts only when its
                // flags are set.
                const bool carries = (node.IsTextCarrying() && !node.IsLineFeed()) ||
                                     (node.kind == node_kind::kNote && node.flags);
                const KVTextAtt* att = carries ? doc->GetNodeTextAtt(node) : nullptr;
                const bool lined = att && (att->shape & (text_shape::kUnderline | text_shape::kStrikeout));
                const bool inField = IsFieldNode(node) && g_currentField;
                // Stacked ruby text has its lines drawn in its own cell by the ruby painter.
                if (!att || (!lined && !inField) || att->IsStackedRubyText())
                    continue;
                const int x1 = x + context->TwipsToDeviceX(pos);
                const LONG next = std::min<LONG>(line->m_xPositions[static_cast<size_t>(g + 1)], s.end);
                // The extra pixel makes the pieces of neighbouring nodes overlap, so an underline
                // across several nodes shows no gaps.
                const int x2 = x + context->TwipsToDeviceX(next) + 1;
                // The hyperlink line replaces the character's own underline and strikeout, hence
                // the jump to the next node.
                if (inField && HyperlinkLineColour() != kNoFieldColor) {
                    DrawThickLine(hdc, x1, y, x2, y, 1, HyperlinkLineColour());
                    continue;
                }
                // Reverse video fills the band with the text colour, so lines in that colour would
                // vanish; they take the background colour instead.
                const COLORREF colour =
                    static_cast<COLORREF>((att->shape & text_shape::kReverse) ? att->backColor : att->textColor);
                if (att->shape & text_shape::kUnderline)
                    DrawUnderline(hdc, x1, x2, y, UnderlineStyleOf(*att),
                                  UnderlineUnit(context->TwipsToDeviceY(att->sizeWide)), colour);
                // Half the device height above the bottom of the band puts the strikeout through
                // the middle of the line.
                if (att->shape & text_shape::kStrikeout)
                    DrawThickLine(hdc, x1, y - half, x2, y - half, 1, colour);
            }
        }
    }
    if ((needs & line_needs::kVerticalLineTabs) && !doc->IsFormLayoutActive()) {
        CWordArray stops;
        ParaOf(doc, line).GetVerticalLineTabs(stops);
        RECT r;
        // The line's rectangle gives the vertical extent of the tab lines and the range that stops
        // must lie in.
        if (doc->GetLineRect(frame, line, &r)) {
            context->TwipsToDeviceRect(&r, TRUE);
            for (INT_PTR i = 0; i < stops.GetSize(); ++i) {
                const int sx = x + context->TwipsToDeviceX(stops[i]);
                // Stops outside the line's rectangle are left out, so a tab beyond the column
                // draws nothing.
                if (sx >= r.left && sx <= r.right)
                    DrawThickLine(hdc, sx, r.top, sx, r.bottom, 1, 0);
            }
        }
    }
}

namespace {
int NodeY(const KVDrawContext& context, int y, const KVLine* line, int g)
{
    // In vertical writing m_xPositions holds distances down the column, so they convert with the
    // vertical scale.
    return y + context.TwipsToDeviceY(line->m_xPositions[static_cast<size_t>(g)]);
}

}  // namespace

// In vertical writing the line is a column from x to x + w, its width coming from m_height. Each
// node gets its own rectangle here; equal colours are not joined.
void DrawLineBackgroundsVertical(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                                 int segments)
{
    CKivDoc* doc = context->m_document;
    if (!dc || !doc || !doc->m_textAtts || !HasPositions(line))
        return;
    const int w = context->TwipsToDeviceX(line->m_height);
    const int n = line->GetNodeCount();
    g_currentField = FieldEnclosingLineStart(doc, line);
    for (const Segment& s : LineSegments(frame, segments, true))
        for (int g = 0; g < n; ++g) {
            const LONG pos = line->m_xPositions[static_cast<size_t>(g)];
            if (pos < s.start || pos >= s.end)
                continue;
            const LONG colour = BackgroundOf(doc, *line->GetNode(g));
            const int y1 = NodeY(*context, y, line, g);
            // A cell ends at the position where the next one starts, so neighbouring cells meet
            // without a gap unless the segment cuts them off.
            const int y2 = y + context->TwipsToDeviceY(std::min<LONG>(s.end, line->m_xPositions[static_cast<size_t>(g + 1)]));
            if (colour != -1 && y2 > y1)
                FillSolidRectKeepBk(dc, RECT{x, y1, x + w, y2}, static_cast<COLORREF>(colour));
        }
}

// The counterpart of DrawLineRuns for columns: nodes advance downwards, and x stays the left edge
// of the column. It reports only run lines in needs, never vertical line tabs.
void DrawLineRunsVertical(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                          int /*columnWidth*/, int /*segments*/, BYTE* needs)
{
    CKivDoc* doc = context->m_document;
    if (needs)
        *needs = 0;
    if (!dc || !doc || !frame || !HasPositions(line) || !doc->m_textAtts)
        return;
    const KVParaAtt& para = ParaOf(doc, line);
    const int alignment = para.objectPlacement & 3;
    BYTE need = 0;
    const int b = context->TwipsToDeviceX(line->m_height);
    if (b <= 0)
        return;
    HDC hdc = dc->GetSafeHdc();
    SetTextAlign(hdc, TA_TOP | TA_LEFT);
    ResetLastRun();
    g_currentField = FieldEnclosingLineStart(doc, line);
    const KVCharNodeArray& nodes = *line->m_pNodes;
    const int n = line->GetNodeCount();
    int shift = 0;
    for (int g = 0; g < n; ++g) {
        const KVCharNode& node = nodes[g];
        const int at = NodeY(*context, y, line, g) + shift;
        const KVTextAtt* att = node.IsTextCarrying() || node.kind == node_kind::kNote ? doc->GetNodeTextAtt(node) : nullptr;
        if (node.IsTextCarrying() && att) {
            const WORD code = node.kind == node_kind::kSecondCode ? node.SecondCode() : node.Code();
            if (code != 10 && code != 11 && (att->shape & (text_shape::kUnderline | text_shape::kStrikeout)))
                need |= line_needs::kRunLines;
            const WORD leader = IsTabNode(node) ? para.GetTabLeaderAfter(line->m_xPositions[static_cast<size_t>(g)]) : 0;
            if (leader && !doc->IsFormLayoutActive()) {
                KVCharNode dot = node;
                // As in horizontal lines, the copy keeps the tab's attributes; the repeats then
                // run down the column within the tab's extent.
                dot.value = leader;
                const LONG advance = MeasureLayoutChar(doc, att, leader, &dot, &nodes, g);
                for (LONG p : LeaderPositions(line->m_xPositions[static_cast<size_t>(g)],
                                              line->m_xPositions[static_cast<size_t>(g + 1)], advance))
                    PaintRunVertical(dc, *context, x, y + context->TwipsToDeviceY(p), b, 0, dot, *att, alignment);
            } else if (IsAutoTextNode(node)) {
                const int height = PaintRunVerticalAndMeasure(dc, *context, x, at, b, 0, node, *att, alignment);
                // The measured extent is a height here, so the shift moves the following nodes
                // down.
                shift += MasterPageNumberShift(*context, node, line, g, height, true);
            } else if (KVCharGroupMetrics group; StartsStackedRuby(doc, frame, nodes, g, *att, TRUE, &group)) {
                DrawRubyGroupVertical(dc, *context, nodes, g, group, x, at, b, alignment);
                g += group.count - 1;
            } else {
                // Changes for display are made on a copy, so the document's own node keeps its
                // original character.
                KVCharNode shown = node;
                int pairing = 0;
                if (!(att->dateOption17 & 0x80) && node.kind == node_kind::kText) {
                    // "," and "." take their vertical forms; paired ASCII characters sit side by side.
                    const WORD next = g + 1 < n ? nodes[g + 1].Code() : 0;
                    // Only the low word holds the character to replace; the high word is carried
                    // over unchanged. At the end of the line the next code is passed as 0.
                    shown.value = (node.value & 0xFFFF0000u) | MapVerticalPunctuation(code, next);
                    if (IsFlaggedAsciiAlnum(code, att->dateOption17)) {
                        // Two characters given the same position share one cell. With positions
                        // 500, 500 and 740 the first sees its successor at 500 and gets 0x100, the
                        // second sees its predecessor there and gets 0x200. Both bits lie above
                        // the two alignment bits, so they can travel in the same argument.
                        const LONG pos = line->m_xPositions[static_cast<size_t>(g)];
                        if (line->m_xPositions[static_cast<size_t>(g + 1)] == pos)
                            pairing = 0x100;
                        else if (g > 0 && line->m_xPositions[static_cast<size_t>(g - 1)] == pos)
                            pairing = 0x200;
                    }
                }
                PaintRunVertical(dc, *context, x, at, b, 0, shown, *att, alignment | pairing);
            }
            if (IsFieldNode(node)) {
                FollowFieldMarker(doc, node);
                if (HyperlinkLineColour() != kNoFieldColor)
                    need |= line_needs::kRunLines;
            }
        } else if (node.IsObjectAnchor()) {
            KVFrame* object = doc->FindFrameById(node.value, frame);
            if (object && object->IsPlacedInText()) {
                DrawInlineFrame(dc, context, object);
                ResetLastRun();
            }
        } else if (node.kind == node_kind::kNote && node.flags && att) {
            if (att->shape & (text_shape::kUnderline | text_shape::kStrikeout))
                need |= line_needs::kRunLines;
            PaintRunVertical(dc, *context, x, at, b, 0, node, *att, alignment);
        } else if (node.kind == node_kind::kBookmark && node.flags && context->m_options.Get(6) &&
                   !(node.flags & 0x10)) {
            DrawControlMark(hdc, x, at, b, node.flags, TRUE);
        } else if (IsFieldNode(node)) {
            FollowFieldMarker(doc, node);
        }
    }
    if (needs)
        *needs = need;
}

// Draws the lines of a column: underlines and hyperlink lines along its right edge, strikeouts
// down its middle. Without kRunLines in needs it returns at once.
void DrawLineDecorationsVertical(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                                 int segments, BYTE needs)
{
    CKivDoc* doc = context->m_document;
    if (!dc || !doc || !HasPositions(line) || !(needs & line_needs::kRunLines))
        return;
    HDC hdc = dc->GetSafeHdc();
    const int w = context->TwipsToDeviceX(line->m_height);
    const int n = line->GetNodeCount();
    for (const Segment& s : LineSegments(frame, segments, true)) {
        g_currentField = FieldEnclosingLineStart(doc, line);
        for (int g = 0; g < n; ++g) {
            const LONG pos = line->m_xPositions[static_cast<size_t>(g)];
            const KVCharNode& node = *line->GetNode(g);
            // Followed for nodes outside the segment too, so that a field opened earlier in the
            // line is known here.
            FollowFieldMarker(doc, node);
            if (pos < s.start || pos >= s.end)
                continue;
            const bool carries = (node.IsTextCarrying() && !node.IsLineFeed()) || (node.kind == node_kind::kNote && node.flags);
            const KVTextAtt* att = carries ? doc->GetNodeTextAtt(node) : nullptr;
            if (!att || att->IsStackedRubyText())
                continue;
            const int y1 = NodeY(*context, y, line, g);
            const int y2 = y + context->TwipsToDeviceY(std::min<LONG>(line->m_xPositions[static_cast<size_t>(g + 1)], s.end)) + 1;
            const COLORREF colour = static_cast<COLORREF>((att->shape & text_shape::kReverse) ? att->backColor : att->textColor);
            // The hyperlink line takes the place of the underline at the column's right edge; the
            // strikeout is tested separately below.
            if (IsFieldNode(node) && HyperlinkLineColour() != kNoFieldColor)
                DrawThickLine(hdc, x + w, y1, x + w, y2, 1, HyperlinkLineColour());
            else if (att->shape & text_shape::kUnderline)
                DrawUnderlineVertical(hdc, x + w, y1, y2, UnderlineStyleOf(*att),
                                      UnderlineUnit(context->TwipsToDeviceX(att->sizeWide)), colour);
            if (att->shape & text_shape::kStrikeout)
                DrawThickLine(hdc, x + w / 2, y1, x + w / 2, y2, 1, colour);
        }
    }
}

namespace {
// Walks the placed lines of a frame in blocks of lines that share a key; calls paint with each
// block's first and last line, and mark for every line whose paragraph has a border.
template <class Key, class Paint>
void ForEachParagraphBlock(KVFrame* frame, CKivDoc* doc, Key key, Paint paint)
{
    // The key object does two jobs: called on a paragraph it tells whether there is anything to
    // paint, and Same tells whether two paragraphs belong to one block.
    KVLineList* lines = frame->GetLineList();
    if (!lines)
        return;
    KVLine* line = lines->GetHead();
    // The walk ends at the first unplaced line, so it relies on placed lines standing at the front
    // of the list.
    while (line && line->m_position != KVLine::kUnplaced) {
        if (!key(ParaOf(doc, line))) {
            line = lines->GetNext(line);
            continue;
        }
        KVLine* first = line;
        KVLine* last = line;
        const KVParaAtt& a = ParaOf(doc, first);
        for (KVLine* next = lines->GetNext(line); next && next->m_position != KVLine::kUnplaced;
             next = lines->GetNext(next)) {
            const KVParaAtt& b = ParaOf(doc, next);
            // Lines with the same attribute index match without a closer look. Others are compared
            // with the block's first line, so separate paragraphs of equal appearance are painted
            // as one area.
            if (next->m_paraAtt != first->m_paraAtt && !key.Same(a, b))
                break;
            last = next;
        }
        paint(first, last);
        // Goes on after the block's last line, so no line is painted in two blocks.
        line = lines->GetNext(last);
    }
}

// Zero in byte70 means no shading. Blocks join only if the pattern and both colours agree.
struct ShadingKey {
    bool operator()(const KVParaAtt& a) const { return a.byte70 != 0; }
    bool Same(const KVParaAtt& a, const KVParaAtt& b) const
    {
        return b.byte70 == a.byte70 && b.color80 == a.color80 && b.color84 == a.color84;
    }
};
// Zero in byte68 means no sides to draw. Paragraphs that differ in sides, style or colour get
// separate borders.
struct BorderKey {
    bool operator()(const KVParaAtt& a) const { return a.byte68 != 0; }
    bool Same(const KVParaAtt& a, const KVParaAtt& b) const
    {
        return b.byte68 == a.byte68 && b.byte69 == a.byte69 && b.long76 == a.long76;
    }
};

// The first and last lines are enough to span the block, as the lines between them lie within
// their union. The result is in device units.
RECT BlockRect(CKivDoc* doc, KVDrawContext* context, KVFrame* frame, KVLine* first, KVLine* last)
{
    RECT a{}, b{}, r{};
    doc->GetLineRect(frame, first, &a);
    doc->GetLineRect(frame, last, &b);
    UnionRects(&r, a, b);
    context->TwipsToDeviceRect(&r, TRUE);
    return r;
}
}  // namespace

void DrawParagraphShading(CDC* dc, KVDrawContext* context, KVFrame* frame)
{
    CKivDoc* doc = context->m_document;
    if (!dc || !doc || !frame)
        return;
    // Content is prepared before the line list is read, so the walks below see the prepared lines.
    frame->PrepareContent();
    if (KVLineList* lines = frame->GetLineList())
        for (KVLine* l = lines->GetHead(); l && l->m_position != KVLine::kUnplaced; l = lines->GetNext(l))
            if (ParaOf(doc, l).byte68 != 0)
                frame->m_flags[2] |= kFrameHasBorderBit;
    ForEachParagraphBlock(frame, doc, ShadingKey{}, [&](KVLine* first, KVLine* last) {
        const RECT r = BlockRect(doc, context, frame, first, last);
        const KVParaAtt& a = ParaOf(doc, last);
        // The stored pattern number is one higher than the one to paint, since 0 stands for none:
        // a value of 1 paints pattern 0.
        FillPatternRect(dc->GetSafeHdc(), r.left, r.top, r.right, r.bottom, a.byte70 - 1,
                        static_cast<COLORREF>(a.color80));
    });
}

void DrawParagraphBorders(KVDrawRectangle* rectangle, KVDrawLine* lineObject, CDC* dc, KVDrawContext* context,
                          KVFrame* frame)
{
    CKivDoc* doc = context->m_document;
    if (!dc || !doc || !frame)
        return;
    const bool vertical = frame->m_direction != 0;
    HDC hdc = dc->GetSafeHdc();
    ForEachParagraphBlock(frame, doc, BorderKey{}, [&](KVLine* first, KVLine* last) {
        const RECT R = BlockRect(doc, context, frame, first, last);
        const KVParaAtt& a = ParaOf(doc, last);
        // A width that rounds to zero pixels is raised to 1, so thin borders stay visible.
        const int w = std::max(1, context->TwipsToDeviceY(a.long72));
        const COLORREF colour = static_cast<COLORREF>(a.long76);
        const BYTE sides = a.byte68;
        // The value 15 is all four side bits together, and 47 adds bit 0x20 for a shadow. Both are
        // drawn as one rectangle; any other combination goes side by side below.
        if (sides == 15 || sides == 47) {
            if (sides == 47 && a.byte71) {
                // The shadow is at least 2 pixels deep, even if its size converts to less.
                const int v = std::max(2, context->TwipsToDeviceX(a.byte71) & 0xFF);
                const COLORREF shadow = static_cast<COLORREF>(a.long88);
                // Two strips form the shadow: along the bottom and the right edge in horizontal
                // writing, along the bottom and the left edge in vertical writing. They start v
                // pixels in from the far corners, which makes the shadow look offset.
                if (!vertical) {
                    FillPatternRect(hdc, R.left + v, R.bottom, R.right + v, R.bottom + v, 1, shadow);
                    FillPatternRect(hdc, R.right, R.top + v, R.right + v, R.bottom + v, 1, shadow);
                } else {
                    FillPatternRect(hdc, R.left - v, R.top + v, R.left, R.bottom + v, 1, shadow);
                    FillPatternRect(hdc, R.left - v, R.bottom, R.right - v, R.bottom + v, 1, shadow);
                }
            }
            // Drawn after the shadow, so the frame's edge stays on top of it.
            DrawStyledRect(rectangle, dc, R, a.byte69, w, 1, colour);
            return;
        }
        auto side = [&](int x1, int y1, int x2, int y2) {
            DrawStyledLine(lineObject, dc, x1, y1, x2, y2, a.byte69, w, 2, colour);
        };
        // The side bits follow the text direction. Bit 1 is the edge before the first line, which
        // is the top in horizontal writing and the right in vertical writing; bits 2, 4 and 8 turn
        // in the same way.
        if (!vertical) {
            if (sides & 1) side(R.left, R.top, R.right, R.top);
            if (sides & 2) side(R.left, R.bottom, R.right, R.bottom);
            if (sides & 4) side(R.left, R.top, R.left, R.bottom);
            if (sides & 8) side(R.right, R.top, R.right, R.bottom);
        } else {
            if (sides & 1) side(R.right, R.top, R.right, R.bottom);
            if (sides & 2) side(R.left, R.top, R.left, R.bottom);
            if (sides & 4) side(R.left, R.top, R.right, R.top);
            if (sides & 8) side(R.left, R.bottom, R.right, R.bottom);
        }
        // Bit 0x10 asks for a rule at every line of the block, not only around it.
        if (sides & 0x10) {
            KVLineList* lines = frame->GetLineList();
            // The walk includes the last line and then stops, so rules do not run into the next
            // block.
            for (KVLine* l = first; l; l = l == last ? nullptr : lines->GetNext(l)) {
                RECT lr{};
                if (!doc->GetLineRect(frame, l, &lr))
                    continue;
                context->TwipsToDeviceRect(&lr, TRUE);
                // The rule stays just inside the line's edge: with w = 3 it lies 2 pixels above
                // the bottom, or 2 pixels right of the left edge in vertical writing.
                if (!vertical)
                    side(lr.left, lr.bottom - (w / 2 + 1), lr.right, lr.bottom - (w / 2 + 1));
                else
                    side(lr.left + w / 2 + 1, lr.top, lr.left + w / 2 + 1, lr.bottom);
            }
        }
    });
}
