/*
 * Turns one character node and its attribute into a run (text, face, pixel size, colours,
 * rotation), selects what the run needs in the device context, works out its place across the line
 * or column and draws it. The painters share one current run and one record of the run last
 * selected, and font and colour calls are skipped where the two agree. That record must therefore
 * match what the device context really holds, and it has to be reset when painting moves to
 * another context. Separate functions measure a line's descent and overhang from its largest
 * characters, and draw the background, underline and strike-out that lie beneath a run.
 */
#include "layout/RunPainting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "docmodel/CKivDoc.h"
#include "docmodel/DateTimeText.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/LinePositions.h"
#include "layout/CharHelpers.h"
#include "layout/DisplayFaces.h"
#include "layout/DrawingHelpers.h"
#include "layout/OldHangulCodes.h"
#include "layout/TextRunPainting.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"

namespace {
// Face codes, not indices into the document's font table. They go into a run's font together with
// flag bit 1, which makes RunFont ask GetFontForFaceCode instead of GetFont.
constexpr SHORT kSymbolFace = 30200;
constexpr SHORT kOldHangulFace = 30400;
constexpr SHORT kOldHangulSansFace = 30401;
constexpr SHORT kSymbolFontFace = 30500;
constexpr SHORT kCircledFace = 30600;
constexpr COLORREF kMarkGrey = 0x808080;
// In pixels, applied after zoom: FillRunInfo holds paragraph-end, line-break and tab marks to this
// size however large the view is. The dot shown for a blank is not held back by it.
constexpr int kMaxMarkSize = 12;

// One paint at a time: the run being painted, the run painted last and the mark switches.
KVRunInfo g_run;
// Stands for what the device context has selected. SelectRun compares against it, so code that
// changes the font or text colour behind its back must put them back.
KVRunInfo g_lastRun;
BOOL g_paragraphMarks = FALSE;
BOOL g_typesettingMarks = FALSE;

// Copies at most 255 units and then a zero, so a longer text is cut. The length does not count the
// zero.
void SetText(KVRunInfo* run, const WCHAR* text)
{
    int n = 0;
    while (text[n] && n < 255) {
        run->text[n] = text[n];
        ++n;
    }
    run->text[n] = 0;
    run->length = n;
}

void SetChar(KVRunInfo* run, WCHAR c)
{
    run->text[0] = c;
    run->text[1] = 0;
    run->length = 1;
}

void UseKorean(KVRunInfo* run, const KVTextAtt& att)
{
    run->font = static_cast<SHORT>(att.faceWide);
    run->size = static_cast<SHORT>(att.sizeWide);
    run->width = att.widthWide;
}

// Bit 1 says the font is a face code, bit 2 that the text is special-font text. DiffersFrom
// compares both, so a face code and a table index of equal value are not taken for the same font.
void UseFaceCode(KVRunInfo* run, const KVTextAtt& att, SHORT code)
{
    run->font = code;
    run->flags |= 3;
    run->size = static_cast<SHORT>(att.sizeWide);
    run->width = att.widthWide;
}

// An old-Hangul syllable: its jamo in the old-Hangul face that suits the Korean face (the sans
// one for a sans face, when installed), or in the Korean face itself when neither old-Hangul face
// is installed, rather than nothing. The node keeps which old-Hangul face served: 2 the sans one,
// else 1.
void FillOldHangulRun(CKivDoc* doc, const KVCharNode& node, const KVTextAtt& att, KVRunInfo* run)
{
    const KVFontArray* fonts = doc->m_fonts.get();
    const bool sansFace = fonts && static_cast<int>(att.faceWide) < fonts->GetSize() &&
                          (fonts->GetAt(att.faceWide).styleClass & 0x80);
    // Index 0 is the sans face, 1 the other. With the sans face alone installed it serves every
    // syllable; with the other alone, sans text uses that one; with neither, sans stays false and
    // the Korean face is used below.
    const bool sans = GetOldHangulFont(0) && (sansFace || !GetOldHangulFont(1));
    const BYTE served = sans ? 2 : 1;
    // Stored files keep the face in the node. The painters are handed the nodes of the
    // document's lines, never constants, so the node may take it here.
    if (node.flags != served)
        const_cast<KVCharNode&>(node).flags = served;
    WCHAR jamo[kOldHangulMaxUnits] = {};
    // The mapping's result is halved to get UTF-16 units: a result of 6 means three jamo.
    const int units = Map3ByteCodeToUnicode(node.value, jamo, sans ? TRUE : FALSE) / 2;
    std::copy(jamo, jamo + units, run->text);
    run->text[units] = 0;
    run->length = units;
    if (sans || GetOldHangulFont(1)) {
        UseFaceCode(run, att, sans ? kOldHangulSansFace : kOldHangulFace);
    } else {
        UseKorean(run, att);
        run->flags |= 2;  // a face of the document's table, but still special-font text
    }
}

// The rotation is a separate argument, so horizontal painting gets an upright font whatever
// rotation the run carries.
CFont* RunFont(CKivDoc* doc, const KVRunInfo& run, int rotation = 0)
{
    if (run.flags & 1)
        return doc->GetFontForFaceCode(run.font, run.size, static_cast<WORD>(run.style),
                                       static_cast<WORD>(run.width), rotation);
    return doc->GetFont(run.font, run.size, static_cast<WORD>(run.style), static_cast<WORD>(run.width), rotation);
}

// Selects the run's font and colours where they differ from the last run; false without font.
// Vertical writing turns the font by the run's rotation.
bool SelectRun(CDC* dc, CKivDoc* doc, bool vertical = false)
{
    bool changed = false;
    // The font is compared apart from the colours, so a change of colour alone does not select a
    // font again. When no font is found the function leaves before g_lastRun is updated, and the
    // next run is still compared with what is really selected.
    if (g_run.DiffersFrom(g_lastRun)) {
        CFont* font = RunFont(doc, g_run, vertical ? g_run.rotation : 0);
        if (!font)
            return false;
        dc->SelectObject(font);
        changed = true;
    }
    if (g_run.textColour != g_lastRun.textColour || g_run.backColour != g_lastRun.backColour) {
        SetTextColor(dc->GetSafeHdc(), g_run.textColour);
        changed = true;
    }
    if (g_run.backgroundMode != g_lastRun.backgroundMode) {
        SetBkMode(dc->GetSafeHdc(), g_run.backgroundMode);
        changed = true;
    }
    if (changed)
        g_lastRun = g_run;
    return true;
}

// The top of the text by the character alignment (y is the line bottom; the baseline with
// alignment 1), less the attribute's raise.
int PlaceRunY(const KVDrawContext& context, const KVTextAtt& att, int y, int h, int c, int alignment, int size,
              int style)
{
    int at;
    if (alignment == 1) {
        // Measured from the baseline, a superscript goes up by half the size and a subscript keeps
        // its place. In the branch below it is the subscript that moves, half a size and a pixel
        // down.
        at = y - c;
        if (style & 1)
            at -= size / 2;
    } else {
        // With y 100, h 40 and size 20 the line spans 60 to 100. Alignment 2 gives 100 - 30 = 70,
        // leaving 10 pixels above and below the text; alignment 3 gives 60, the line's top; any
        // other gives 80, so the text stands on the line's bottom.
        if (alignment == 2)
            at = y - (h + size) / 2;
        else if (alignment == 3)
            at = y - h;
        else
            at = y - size;
        if (style & 2)
            at += size / 2 + 1;
    }
    return at - context.TwipsToDeviceY(att.baselineRaise);
}

// Fills the current run and selects what it needs; false when nothing more is to be drawn
// (nothing painted, or a paragraph-end or line-break mark, drawn here above 50 %).
bool StartRun(CDC* dc, const KVDrawContext& context, const KVCharNode& node, const KVTextAtt& att, int x, int y,
              bool vertical)
{
    CKivDoc* doc = context.m_document;
    if (!dc || !doc || !FillRunInfo(context, node, att, &g_run, vertical))
        return false;
    if (g_run.length == 0 || g_run.text[0] == 0)
        return false;
    const WORD code = node.Code();
    // A second-code node is exempt because its code is character data: one whose code is 10 or 11
    // is still painted as text.
    if ((code == 10 || code == 11) && node.kind != node_kind::kSecondCode) {
        if (context.m_zoom > 50)
            DrawRunMarker(dc->GetSafeHdc(), code, x, y, vertical, g_run.textColour);
        return false;
    }
    return SelectRun(dc, doc, vertical);
}
}  // namespace

// 144000 is 1440 twips per inch times 100 for the zoom percentage. 200 twips at zoom 100 and 96
// dpi give 1920000 / 144000 = 13 pixels, rounded down. The product is formed in 64 bits and the
// result capped at 0x7FFF so that it fits the run's SHORT size; a zero or negative product gives
// 0.
int FontPixelSize(int twips, LONG zoom, LONG dpi)
{
    const int64_t scaled = int64_t(twips) * zoom * dpi;
    return scaled <= 0 ? 0 : static_cast<int>(std::min<int64_t>(scaled / 144000, 0x7FFF));
}

void KVRunInfo::Reset()
{
    *this = KVRunInfo{};
}

// Compares just what decides the font. Text, colours and background mode are left out, as
// SelectRun checks the last two itself.
BOOL KVRunInfo::DiffersFrom(const KVRunInfo& o) const
{
    return font != o.font || size != o.size || style != o.style || width != o.width ||
           rotation != o.rotation || (flags & 3) != (o.flags & 3);
}

void SetRunMarkSwitches(BOOL paragraphMarks, BOOL typesettingMarks)
{
    g_paragraphMarks = paragraphMarks;
    g_typesettingMarks = typesettingMarks;
}

// Needed whenever the device context no longer holds the last run's font and colours, as with a
// new context: otherwise a run equal to the last one would be drawn with whatever is selected
// there.
void ResetLastRun() { g_lastRun.Reset(); }

// Starts from the Latin face, then the first matching case sets the text and, where needed,
// another face; 0 means there is nothing to paint. Flagged dates, page numbers, notes and symbols
// are tested before the plain codes, so a value of 10 or 32 in one of them is not taken for a
// paragraph end or a blank. The size stays in twips until the last lines turn it into pixels.
int FillRunInfo(const KVDrawContext& context, const KVCharNode& node, const KVTextAtt& att, KVRunInfo* run,
                BOOL vertical)
{
    CKivDoc* doc = context.m_document;
    if (!doc || !run)
        return 0;
    *run = KVRunInfo{};
    run->font = static_cast<SHORT>(att.faceLatin);
    run->size = static_cast<SHORT>(att.sizeLatin);
    run->width = att.widthLatin;
    run->rotation = 0;
    run->backgroundMode = TRANSPARENT;
    // Drops bits 0x1000 and 0x2000, strike-out and underline, which DrawRubyCell draws as lines.
    // Runs that differ in these alone thus share a font.
    run->style = static_cast<SHORT>(att.shape & 0xCFFF);
    const bool reverse = (att.shape & 0x40) != 0;
    run->textColour = static_cast<COLORREF>(reverse ? att.backColor : att.textColor);
    run->backColour = static_cast<COLORREF>(reverse ? att.textColor : att.backColor);
    const WORD code = node.Code();
    bool mark = false;

    if (node.kind == node_kind::kText && (node.flags & node_flag::kDateTime)) {
        TCHAR text[kDateTimeCodeTextUnits] = {};
        FormatDateTimeCode(code, (att.options & 0x08) != 0, att.dateOption17, att.dateOption37, att.dateOption38, text);
        SetText(run, text);
        UseKorean(run, att);
    } else if (node.kind == node_kind::kText && (node.flags & node_flag::kPageNumber)) {
        TCHAR text[64] = {};
        // One is taken off the painted page, but the result is kept from going below zero: page 5
        // passes 4, and page 0 passes 0.
        doc->FormatPageNumber(std::max(0, doc->m_paintedBodyPage - 1), code, text);
        text[63] = 0;
        SetText(run, text);
        UseKorean(run, att);
    } else if (node.kind == node_kind::kNote && node.flags) {
        if (doc->IsSuperscriptNoteMark(&node))
            run->style |= 1;
        TCHAR text[CKivDoc::kMaxNoteMarkText + 1] = {};
        doc->FormatNoteMark(node.value, text, node.flags);
        SetText(run, text);
    } else if (node.kind == node_kind::kBookmark && node.flags) {
        return 0;
    } else if (node.kind == node_kind::kSecondCode && node.flags) {
        if (node.flags != 4)
            return 0;  // the convertible-code form shows nothing; layout gives it its width
        const WORD second = node.SecondCode();
        // The code is split into two characters, high byte first: 0x4142 gives 0x41 and 0x42.
        // Having length 2, the run also escapes the turning of single characters in vertical
        // writing below.
        run->text[0] = static_cast<WCHAR>(second >> 8);
        run->text[1] = static_cast<WCHAR>(second & 0xFF);
        run->length = 2;
        UseFaceCode(run, att, kSymbolFace);
    } else if (node.kind == node_kind::kOldHangul) {
        FillOldHangulRun(doc, node, att, run);
    } else if (node.kind == node_kind::kSymbol || (node.kind == node_kind::kCircledNumber && node.flags)) {
        run->text[0] = static_cast<WCHAR>(code >> 8);
        run->text[1] = static_cast<WCHAR>(code & 0xFF);
        run->length = 2;
        UseFaceCode(run, att, node.kind == node_kind::kSymbol ? kSymbolFontFace : kCircledFace);
    } else if (node.kind == node_kind::kField && (node.flags & 0x03)) {
        return 0;
    } else if (code == 10 || code == 11) {
        if (!g_paragraphMarks)
            return 0;
        SetChar(run, static_cast<WCHAR>(code));
        run->textColour = RunMarkColour(node.flags);
        mark = true;
    } else if ((code == 32 && node.IsTextLike()) || IsTabNode(node)) {
        // With the marks switched off a blank or tab paints nothing. Its background and underline
        // do not depend on this, since DrawRunDecorations draws them.
        if (!g_typesettingMarks)
            return 0;
        run->font = 0;
        run->textColour = kMarkGrey;
        if (code == 32) {
            SetChar(run, 0x00B7);
            run->width = 50;
            if (vertical)
                run->rotation = 2700;
        } else {
            SetChar(run, vertical ? 0x2193 : 0x2192);
            run->width = 0;
            mark = true;
        }
    } else if (code < 256) {
        SetChar(run, static_cast<WCHAR>(code));
    } else {
        SetChar(run, static_cast<WCHAR>(code));
        UseKorean(run, att);
    }

    // Down a column, a single character below 0x2000 is turned unless IsKinsokuChar claims it,
    // while Hangul or kanji stay upright. The tab's arrow, 0x2193, lies above the limit, so it is
    // chosen already pointing down instead of being turned.
    if (vertical && !(node.kind == node_kind::kSecondCode && node.flags) && run->length == 1 &&
        IsKinsokuChar(run->text[0], att.dateOption17, 0) == 0 && run->text[0] < 0x2000)
        run->rotation = 2700;
    // The size is measured across the line, which is the y direction for horizontal writing and
    // the x direction for a column.
    const LONG dpi = vertical ? context.m_dpiX : context.m_dpiY;
    // At least 2 pixels, so a very small zoom still asks for a font of some size.
    int size = std::max(2, FontPixelSize(run->size, context.m_zoom, dpi));
    if (mark)
        size = std::min(size, kMaxMarkSize);
    run->size = static_cast<SHORT>(size);
    return 1;
}

// The run's font must already be selected, because with letter spacing each character is measured
// in the device context. The size is in pixels.
void DrawCharRun(CDC* dc, const KVDrawContext& context, int x, int y, const WCHAR* text, int length,
                 const KVTextAtt& att, int size)
{
    if (!dc || !text || length <= 0)
        return;
    HDC hdc = dc->GetSafeHdc();
    if (att.letterSpacing == 0 || length == 1) {
        ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
        return;
    }
    // Letter spacing in percent of the size, after every character.
    INT advances[256];
    // Size 20 with a spacing of 10 percent adds 2 pixels to every advance; a negative spacing
    // draws the characters closer.
    const int extra = MulDiv(size, att.letterSpacing, 100);
    for (int i = 0; i < length && i < 256; ++i) {
        SIZE s{};
        GetTextExtentPoint32W(hdc, text + i, 1, &s);
        advances[i] = s.cx + extra;
    }
    (void)context;
    // With letter spacing, drawing stops at 256 characters, the number of advances there is room
    // for.
    ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(std::min(length, 256)), advances);
}

void PaintRun(CDC* dc, const KVDrawContext& context, int x, int y, int h, int c, const KVCharNode& node,
              const KVTextAtt& att, int alignment)
{
    if (!StartRun(dc, context, node, att, x, y, false))
        return;
    const int size = g_run.size;
    const int top = PlaceRunY(context, att, y, h, c, alignment, size, g_run.style);
    HDC hdc = dc->GetSafeHdc();
    const bool outline = (g_run.style & 0x80) != 0;
    // The shadow goes first so that the text covers it. Two bits give a depth of 0 to 3, for an
    // offset of 2, 4, 6 or 8 percent of the size: at size 50 and depth 1 it lies 2 pixels right
    // and down.
    if (g_run.style & 0x800) {
        const int depth = (g_run.style >> 8) & 3;
        const int s = MulDiv(size, 2 * (depth + 1), 100);
        SetTextColor(hdc, (g_run.style & 0x400) ? 0x808080 : 0xC0C0C0);
        DrawCharRun(dc, context, x + s, top + s, g_run.text, g_run.length, att, size);
        SetTextColor(hdc, g_run.textColour);
    }
    // Four copies, one pixel off along the diagonals, form the rim in the text colour. The copy
    // drawn last, in the background colour or white, hollows out the middle.
    if (outline) {
        for (int dy : {-1, 1})
            for (int dx : {-1, 1})
                DrawCharRun(dc, context, x + dx, top + dy, g_run.text, g_run.length, att, size);
        SetTextColor(hdc, att.backgroundOn ? static_cast<COLORREF>(att.backColor) : 0xFFFFFF);
    }
    DrawCharRun(dc, context, x, top, g_run.text, g_run.length, att, size);
    // g_lastRun still says the run's own colour is selected, so the next run of that colour would
    // skip SetTextColor and come out in the fill colour if it were not put back.
    if (outline)
        SetTextColor(hdc, g_run.textColour);
}

void PaintRunVertical(CDC* dc, const KVDrawContext& context, int x, int y, int b, int c, const KVCharNode& node,
                      const KVTextAtt& att, int alignment)
{
    if (!StartRun(dc, context, node, att, x, y, true))
        return;
    HDC hdc = dc->GetSafeHdc();
    const int size = g_run.size;
    const int align = alignment & 3;
    const bool sub = (g_run.style & 2) != 0, super = (g_run.style & 1) != 0;
    int at;
    if (g_run.rotation == 2700) {
        // A turned run extends to the left of its drawing point, so this is the right edge of the
        // text. With x 100, b 40 and size 20, alignment 2 gives 130 and the text fills 110 to 130,
        // the middle of the column; alignment 3 gives 140 and alignment 0 gives 120.
        at = align == 2 ? x + (b + size) / 2 : align == 3 ? x + b : x + size + (align == 1 ? c : 0);
        if (sub)
            at -= size / 2 + 1;
    } else {
        SIZE extent{};
        GetTextExtentPoint32W(hdc, g_run.text, g_run.length, &extent);
        const int w = extent.cx;
        if (g_run.length == 1) {
            const int narrow = std::min(size, b);
            // An upright character is placed by its measured width. With x 100, b 40 and w 10, a
            // plain one starts at 115, a subscript at 110, ending at the column's middle, and a
            // superscript at 121, just right of it.
            if (align == 2)
                at = x + b / 2 + (sub ? -w : super ? 1 : -w / 2);
            else if (align == 3)
                at = x + b - (sub ? narrow : super ? w : (w + narrow) / 2);
            else
                at = sub ? x + 1 : super ? x + narrow / 2 : x + (narrow - w) / 2;
            // A pair of ASCII characters shares the column side by side.
            if (alignment & 0x100)
                at -= w / 2 + 1;
            else if (alignment & 0x200)
                at += w / 2 + 1;
        } else if (align == 2) {
            at = x + (b - w) / 2 + (sub ? -w / 2 : super ? w / 2 : 0);
        } else if (align == 3) {
            at = x + b - (sub ? 2 * w : w);
        } else {
            at = super ? x + w : x;
        }
        if (g_run.style & 0x4000)
            at -= w / 8;
    }
    // Up along a line corresponds to right in a column, so a positive raise is added here where
    // PlaceRunY subtracts it.
    at += context.TwipsToDeviceX(att.baselineRaise);
    // The ideographic comma and full stop sit at the foot of a horizontal cell; a column wants
    // them in its upper right.
    const WCHAR first = g_run.text[0];
    // The flag is tested before the call because g_run.font is an index into the document's fonts
    // only without bit 1.
    if (g_run.length == 1 && (first == 0x3001 || first == 0x3002) && !(g_run.flags & 1) &&
        NeedsVerticalPunctuationShift(context.m_document, g_run.font)) {
        at += size / 2;
        y -= size / 2;
    }
    DrawCharRun(dc, context, at, y, g_run.text, g_run.length, att, size);
}

namespace {
// The width in twips of the text the run painter drew last for a node.
int MeasureLastRun(const KVDrawContext& context, const KVCharNode& node, const KVTextAtt& att)
{
    CKivDoc* doc = context.m_document;
    if (!doc || g_run.length == 0)
        return 0;
    WCHAR text[257] = {};
    std::memcpy(text, g_run.text, sizeof(WCHAR) * static_cast<size_t>(g_run.length));
    // Dates and page numbers are measured in the Korean face because FillRunInfo sets them in it;
    // note marks keep the Latin one.
    const bool korean = node.kind == node_kind::kText && (node.flags & (node_flag::kDateTime | node_flag::kPageNumber));
    return doc->MeasureString(text, korean ? att.faceWide : att.faceLatin, korean ? att.sizeWide : att.sizeLatin,
                              att.shape, korean ? att.widthWide : att.widthLatin);
}
}  // namespace

int PaintRunAndMeasure(CDC* dc, const KVDrawContext& context, int x, int y, int h, int c, const KVCharNode& node,
                       const KVTextAtt& att, int alignment)
{
    // PaintRun can return before it fills the run, when there is no device context or document.
    // Without this, the previous node's text would be measured instead.
    g_run.length = 0;
    PaintRun(dc, context, x, y, h, c, node, att, alignment);
    return MeasureLastRun(context, node, att);
}

int PaintRunVerticalAndMeasure(CDC* dc, const KVDrawContext& context, int x, int y, int b, int c,
                               const KVCharNode& node, const KVTextAtt& att, int alignment)
{
    g_run.length = 0;
    PaintRunVertical(dc, context, x, y, b, c, node, att, alignment);
    return MeasureLastRun(context, node, att);
}

// Paints n nodes as one run with the face, colours and size of the first, so the others should
// share its attribute. The first must itself paint something: a blank with the marks off makes
// FillRunInfo return 0, and nothing of the run is drawn.
void PaintRunSpaced(CDC* dc, const KVDrawContext& context, int x, int y, int h, int c, const KVTextAtt& att,
                    int alignment, const KVCharNodeArray& nodes, int index, int n, const LinePositions& positions)
{
    CKivDoc* doc = context.m_document;
    n = std::min({n, kMaxRunChars, nodes.Count() - index});
    if (!dc || !doc || n <= 0 || !FillRunInfo(context, nodes[index], att, &g_run, FALSE))
        return;
    for (int i = 0; i < n; ++i)
        g_run.text[i] = static_cast<WCHAR>(nodes[index + i].Code());
    g_run.length = n;
    if (!SelectRun(dc, doc))
        return;
    const int top = PlaceRunY(context, att, y, h, c, alignment, g_run.size, g_run.style);
    // The run's own positions, from its first node to the end of its last.
    LONG runPositions[kMaxRunChars + 1];
    // n characters take n + 1 positions, the last one closing the width of the last character, so
    // positions must reach index + n.
    for (int i = 0; i <= n; ++i)
        runPositions[i] = positions[static_cast<size_t>(index + i)];
    INT advances[kMaxRunChars];
    ComputeCharOffsets(context, 0, n, runPositions, advances);
    ExtTextOutW(dc->GetSafeHdc(), x, top, 0, nullptr, g_run.text, static_cast<UINT>(n), advances);
}

namespace {
// The faces and sizes that set a line's vertical metrics: its largest Korean character, and its
// largest Latin one (its largest blank when it has no Latin character and no larger Korean one).
struct LineFonts {
    // Sizes are in twips, and 0 means the line has no such character.
    int koreanSize = 0, latinSize = 0;
    int koreanFace = 0, latinFace = 0;
};

LineFonts PickLineFonts(CKivDoc* doc, const KVCharNodeArray& nodes)
{
    LineFonts f;
    int blankSize = 0, blankFace = 0;
    for (int i = 0; i < nodes.Count(); ++i) {
        const KVCharNode& node = nodes[i];
        if (!node.IsTextCarrying())
            continue;
        const KVTextAtt* att = doc->GetNodeTextAtt(node);
        if (!att)
            continue;
        const WORD code = node.kind == node_kind::kSecondCode ? node.SecondCode() : node.Code();
        if (code >> 8) {
            if (att->sizeWide > f.koreanSize) {
                f.koreanSize = att->sizeWide;
                f.koreanFace = att->faceWide;
            }
        } else if (code == 10 || code == 32 || code == 9) {
            if (att->sizeLatin > blankSize) {
                blankSize = att->sizeLatin;
                blankFace = att->faceLatin;
            }
        } else if (att->sizeLatin > f.latinSize) {
            f.latinSize = att->sizeLatin;
            f.latinFace = att->faceLatin;
        }
    }
    // A blank counts when there is no Latin character and the Korean text is absent or at least as
    // large. A blank of 200 beside Korean text of 240 sets latinSize to 200; one of 240 beside
    // Korean text of 200 is ignored.
    if (blankSize && !f.latinSize && (f.koreanSize == 0 || f.koreanSize >= blankSize)) {
        f.latinSize = blankSize;
        f.latinFace = blankFace;
    }
    return f;
}

// Calls measure (text metrics, size in pixels) with the plain font of a face at a size in
// twips, measured on the target (on the screen for a metafile); 0 without a font.
template <class Measure>
int WithPlainFont(CDC* dc, const KVDrawContext& context, int face, int size, Measure measure)
{
    CKivDoc* doc = context.m_document;
    if (!size)
        return 0;
    const int p = FontPixelSize(size, context.m_zoom, context.m_dpiY) & 0xFFFF;
    CFont* font = doc->GetFont(face, p, 0, 0, 0);
    if (!font)
        return 0;
    // For a metafile the metrics come from the screen's device context, which has to be released
    // afterwards; the target's own context is not released.
    HDC measuring = context.m_deviceKind == OBJ_ENHMETADC ? GetDC(nullptr) : dc->GetSafeHdc();
    HGDIOBJ old = SelectObject(measuring, font->m_hObject);
    TEXTMETRICW tm{};
    GetTextMetricsW(measuring, &tm);
    // Puts the earlier font back, so the font that g_lastRun stands for remains selected in the
    // target.
    SelectObject(measuring, old);
    if (measuring != dc->GetSafeHdc())
        ReleaseDC(nullptr, measuring);
    return measure(tm, p);
}
}  // namespace

int MeasureLineDescent(CDC* dc, const KVDrawContext& context, const KVCharNodeArray& nodes)
{
    CKivDoc* doc = context.m_document;
    if (!dc || !doc)
        return 0;
    const LineFonts f = PickLineFonts(doc, nodes);
    if (!f.koreanSize && !f.latinSize)
        return 0;
    auto descent = [&](int face, int size) {
        // The part of the nominal size below the baseline: a size of 20 pixels with an ascent of
        // 17 gives 3.
        return WithPlainFont(dc, context, face, size,
                             [](const TEXTMETRICW& tm, int p) { return p - static_cast<int>(tm.tmAscent); });
    };
    int value;
    // The larger size alone decides, whatever the smaller face's descent. At equal sizes both
    // faces are measured if they differ, and the deeper one counts.
    if (f.koreanSize == f.latinSize)
        value = f.koreanFace != f.latinFace
                    ? std::max(descent(f.koreanFace, f.koreanSize), descent(f.latinFace, f.latinSize))
                    : descent(f.latinFace, f.latinSize);
    else
        value = f.koreanSize > f.latinSize ? descent(f.koreanFace, f.koreanSize) : descent(f.latinFace, f.latinSize);
    // A face whose ascent exceeds its size would give a negative descent, which becomes 0.
    return std::max(0, value);
}

int MeasureGlyphOverhang(CDC* dc, const KVDrawContext& context, const KVCharNodeArray& nodes)
{
    CKivDoc* doc = context.m_document;
    if (!dc || !doc)
        return 0;
    const LineFonts f = PickLineFonts(doc, nodes);
    auto overhang = [&](int face, int size) {
        // How far the font's full height exceeds its nominal size: a height of 24 at size 20 gives
        // 4. A missing Korean or Latin size gives 0, so an empty line needs no test of its own.
        return WithPlainFont(dc, context, face, size,
                             [](const TEXTMETRICW& tm, int p) { return static_cast<int>(tm.tmHeight) - p; });
    };
    return std::max({0, overhang(f.koreanFace, f.koreanSize), overhang(f.latinFace, f.latinSize)});
}

namespace {
// The cell's background under reverse video or a background switch, then its underline (along
// the bottom, or down the right side of a vertical cell) and strike-out (across the middle).
void DrawRubyCell(CDC* dc, const KVTextAtt& att, int x1, int y1, int x2, int y2, bool vertical)
{
    if (!dc)
        return;
    HDC hdc = dc->GetSafeHdc();
    // Reverse video takes precedence over the background switch: the cell is filled with the text
    // colour and the lines take the back colour, matching the swap FillRunInfo makes for the text.
    const bool reverse = (att.shape & 0x40) != 0;
    if (reverse)
        FillPatternRect(hdc, x1, y1, x2 + 1, y2 + 1, 1, static_cast<COLORREF>(att.textColor));
    else if (att.backgroundOn)
        FillPatternRect(hdc, x1, y1, x2 + 1, y2 + 1, 1, static_cast<COLORREF>(att.backColor));
    const COLORREF colour = static_cast<COLORREF>(reverse ? att.backColor : att.textColor);
    if (att.shape & 0x2000) {
        if (vertical)
            DrawThickLine(hdc, x2, y1, x2, y2, 1, colour);
        else
            DrawThickLine(hdc, x1, y2, x2, y2, 1, colour);
    }
    if (att.shape & 0x1000) {
        if (vertical)
            DrawThickLine(hdc, x1 + (x2 - x1) / 2, y1, x1 + (x2 - x1) / 2, y2, 1, colour);
        else
            DrawThickLine(hdc, x1, y1 + (y2 - y1) / 2, x2, y1 + (y2 - y1) / 2, 1, colour);
    }
}
}  // namespace

// Call this before painting the run itself, because the background fill would cover text already
// drawn.
void DrawRunDecorations(CDC* dc, const KVTextAtt& att, int x1, int y1, int x2, int y2)
{
    DrawRubyCell(dc, att, x1, y1, x2, y2, false);
}

void DrawRunDecorationsVertical(CDC* dc, const KVTextAtt& att, int x1, int y1, int x2, int y2)
{
    DrawRubyCell(dc, att, x1, y1, x2, y2, true);
}
