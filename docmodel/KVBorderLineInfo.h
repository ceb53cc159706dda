#pragma once
// One line of a table cell's border or diagonal: the same five members as a line pen, and the
// small operations the table code uses on them.
#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

namespace border_style {
inline constexpr LONG kNone = 0;
inline constexpr LONG kSolid = 1;
// 2-5 are the dashed kinds.
inline constexpr LONG kDouble = 6;
inline constexpr LONG kThickThin = 7;
inline constexpr LONG kThinThick = 8;
inline constexpr LONG kTriple = 9;
}  // namespace border_style

struct KVBorderLineInfo {
    static constexpr DWORD kStoredSize = 20;
    static constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);  // the line is not painted

    COLORREF lineColor = 0;
    COLORREF backColor = 0xFFFFFF;
    LONG style = border_style::kSolid;
    LONG width = 6;    // twips
    LONG pattern = 2;  // 0 not painted, 1 solid back colour, 2 solid line colour, 3+ hatch

    // The stored form: five 32-bit values in member order.
    void Store(ByteWriter& w) const;
    static KVBorderLineInfo Load(ByteReader& r);
};

void InitBorderLine(KVBorderLineInfo* line);
void SetBorderLine(KVBorderLineInfo* line, COLORREF lineColor, COLORREF backColor, LONG style,
                   LONG width, LONG pattern);
// Copies all five members; either argument may be null (nothing happens).
void CopyBorderLineTo(const KVBorderLineInfo* from, KVBorderLineInfo* to);
void CopyBorderLine(KVBorderLineInfo* to, const KVBorderLineInfo* from);
// Copies the members whose flag is set.
void CopyBorderLineParts(KVBorderLineInfo* to, const KVBorderLineInfo* from, BOOL width,
                         BOOL style, BOOL lineColor, BOOL backColor, BOOL pattern);
// Colours, style and width equal; the pattern is not compared.
BOOL IsSameBorderLine(const KVBorderLineInfo* a, const KVBorderLineInfo* b);
// The thickness that decides which of two meeting lines is painted: 0 without a line, fixed
// values for the multi-stroke styles, else the width.
LONG GetBorderLineThickness(const KVBorderLineInfo* line);
