// HWP 5.0 values as the program takes them: lengths, border lines, hatches, number styles and
// paper kinds.
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/MulDiv.h"

LONG Hwp5UnitToTwips(LONG hwpUnits) { return MulDiv(hwpUnits, 1440, 7200); }

BYTE Hwp5LineStyle(int hwpLineType)
{
    static constexpr BYTE kStyles[10] = {1, 1, 2, 4, 5, 3, 2, 6, 8, 7};
    if (hwpLineType >= 0 && hwpLineType <= 9)
        return kStyles[hwpLineType];
    if (hwpLineType >= 10 && hwpLineType <= 16)
        return 9;
    return 0;
}

LONG Hwp5ThicknessTwips(int thicknessCode)
{
    // 0.1, 0.12, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 1, 1.5, 2, 3, 4 and 5 mm.
    static constexpr LONG kTwips[16] = {5, 6, 8, 11, 14, 17, 22, 28, 34, 39, 56, 85, 113, 170, 226, 283};
    return thicknessCode >= 0 && thicknessCode < 16 ? kTwips[thicknessCode] : 0;
}

BYTE Hwp5HatchPattern(LONG hatch)
{
    static constexpr BYTE kPatterns[6] = {19, 18, 12, 13, 42, 46};
    return hatch >= 0 && hatch < 6 ? kPatterns[hatch] : 0;
}

BYTE Hwp5NumberFormat(int numberStyle)
{
    switch (numberStyle) {
    case 1: return 8;
    case 2: return 1;
    case 3: return 2;
    case 4: case 6: return 3;
    case 5: case 7: return 4;
    case 8: case 9: return 5;
    case 10: case 11: return 6;
    case 13: case 14: return 7;
    default: return 0;
    }
}

BYTE Hwp5PaperKind(LONG width, LONG height)
{
    struct Paper { LONG widthMm, heightMm; BYTE kind; };
    static constexpr Paper kPapers[] = {{335, 279, 14}, {210, 297, 0}, {216, 279, 4}, {182, 257, 2},
                                        {257, 364, 3},  {216, 355, 5}, {297, 420, 1}};
    for (const Paper& p : kPapers) {
        if (width == MulDiv(p.widthMm, 14400, 254) && height == MulDiv(p.heightMm, 14400, 254))
            return p.kind;
    }
    return 6;
}
