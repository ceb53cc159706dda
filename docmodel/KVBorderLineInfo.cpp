/*
 * Stores, copies and compares the five values that describe one border line, and ranks lines by
 * thickness. The setters and copiers do nothing when given a null pointer, so callers can pass
 * optional lines straight through.
 */
#include "docmodel/KVBorderLineInfo.h"

void KVBorderLineInfo::Store(ByteWriter& w) const
{
    w.U32(lineColor);
    w.U32(backColor);
    w.I32(style);
    w.I32(width);
    w.I32(pattern);
}

// The reads must follow the order in Store: five values of 4 bytes each, 20 in all, with nothing
// in the data to tell them apart.
KVBorderLineInfo KVBorderLineInfo::Load(ByteReader& r)
{
    KVBorderLineInfo line;
    line.lineColor = r.U32();
    line.backColor = r.U32();
    line.style = r.I32();
    line.width = r.I32();
    line.pattern = r.I32();
    return line;
}

void InitBorderLine(KVBorderLineInfo* line)
{
    if (line)
        *line = KVBorderLineInfo{};
}

void SetBorderLine(KVBorderLineInfo* line, COLORREF lineColor, COLORREF backColor, LONG style,
                   LONG width, LONG pattern)
{
    if (line)
        *line = KVBorderLineInfo{lineColor, backColor, style, width, pattern};
}

void CopyBorderLineTo(const KVBorderLineInfo* from, KVBorderLineInfo* to)
{
    if (from && to)
        *to = *from;
}

void CopyBorderLine(KVBorderLineInfo* to, const KVBorderLineInfo* from) { CopyBorderLineTo(from, to); }

void CopyBorderLineParts(KVBorderLineInfo* to, const KVBorderLineInfo* from, BOOL width,
                         BOOL style, BOOL lineColor, BOOL backColor, BOOL pattern)
{
    if (!to || !from)
        return;
    if (width)
        to->width = from->width;
    if (style)
        to->style = from->style;
    if (lineColor)
        to->lineColor = from->lineColor;
    if (backColor)
        to->backColor = from->backColor;
    if (pattern)
        to->pattern = from->pattern;
}

BOOL IsSameBorderLine(const KVBorderLineInfo* a, const KVBorderLineInfo* b)
{
    // Two missing lines count as the same; a missing and a present one do not.
    if (!a || !b)
        return a == b;
    return a->lineColor == b->lineColor && a->backColor == b->backColor && a->style == b->style &&
           a->width == b->width;
}

LONG GetBorderLineThickness(const KVBorderLineInfo* line)
{
    if (!line)
        return 0;
    // Multi-stroke styles ignore the stored width: a triple line of width 6 gives 100, while a
    // solid one of width 6 gives 6.
    switch (line->style) {
    case border_style::kNone: return 0;
    case border_style::kDouble:
    case border_style::kThinThick: return 45;
    case border_style::kThickThin: return 57;
    case border_style::kTriple: return 100;
    default: return line->width;
    }
}
