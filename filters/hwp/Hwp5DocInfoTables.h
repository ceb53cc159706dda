#pragma once
// The shared tables of an HWP 5.0 "DocInfo" stream as the reader keeps them, in record order;
// records of the body text refer to them by position (from 0, or from 1 where a field says so).
#include <array>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Types.h"

struct Hwp5BinData {
    WORD kind = 0;  // 0 link, 1 embedding, 2 storage
    CString absolutePath;
    CString relativePath;  // of a link: from the document's folder
    WORD number = 0;
    CString extension;
};

struct Hwp5BorderLine {
    BYTE type = 0;
    BYTE thickness = 0;
    DWORD colour = 0;
};

struct Hwp5BorderFill {
    static constexpr DWORD kSolidFill = 0x1;
    static constexpr DWORD kImageFill = 0x2;
    static constexpr DWORD kGradationFill = 0x4;
    enum Side { kLeft, kRight, kTop, kBottom };

    WORD attribute = 0;
    Hwp5BorderLine sides[4];  // left, right, top, bottom
    Hwp5BorderLine diagonal;
    DWORD fillKind = 0;
    DWORD backColour = 0;
    DWORD patternColour = 0;
    LONG hatch = -1;  // -1 none
    DWORD gradation[5] = {};  // kind, angle, centre x, centre y, blur
    DWORD gradationColours[2] = {};
};

struct Hwp5TabStop {
    LONG position = 0;
    BYTE kind = 0;
    BYTE leader = 0;
};

struct Hwp5TabDef {
    DWORD attribute = 0;
    std::vector<Hwp5TabStop> stops;
};

struct Hwp5Numbering {
    static constexpr int kLevels = 7;
    std::array<CString, kLevels> formats;  // every "^" removed
    // As stored: "^n" stands for the number of level n.
    std::array<CString, kLevels> patterns;
    std::array<BYTE, kLevels> shapes{};    // number shape of each level
    WORD startNumber = 0;                  // counts up as numbered paragraphs use it
    WORD firstNumber = 1;                  // the stored start number (1 for a stored 0)
    std::array<WORD, kLevels> current{};   // each level's last number; 0 not used yet
    WORD bulletNumber = 0;                 // the body's definition made for it (from 1), 0 none yet
    BYTE placedLevels = 0;                 // bit n: level n's positions taken from a paragraph

    // Counts a paragraph of level (0-based): its level's number grows (or starts), the levels
    // below it start again.
    void Advance(int level);
    // The level's pattern with each "^n" replaced by the number of level n in its shape.
    CString Text(int level) const;
    // Whether the level's pattern shows the level's own number once and no other level's: the
    // texts before and after it.
    bool SplitPattern(int level, CString& prefix, CString& suffix) const;
};

struct Hwp5Bullet {
    WORD character = 0;
};

struct Hwp5ParaShape {
    DWORD attribute = 0;
    LONG leftMargin = 0;  // the stored values / 10
    LONG rightMargin = 0;
    LONG indent = 0;
    LONG spaceBefore = 0;
    LONG spaceAfter = 0;
    LONG lineSpacing = 0;  // as stored
    WORD tabDef = 0;
    WORD numbering = 0;   // from 1, 0 none
    WORD borderFill = 0;  // from 1, 0 none
};

struct Hwp5Style {
    CString localName;
    CString englishName;
    BYTE property = 0;
    BYTE nextStyle = 0;
    WORD faceSelector = 0;
};

// The entry at index; a number pointing beyond the table raises the invalid-argument exception.
template <class T>
const T& Hwp5TableAt(const std::vector<T>& table, size_t index)
{
    if (index >= table.size())
        AfxThrowInvalidArgException();
    return table[index];
}
