#pragma once
// The layout of an HWP 3.0 paragraph list: paragraphs one after the other, each a 43-byte header,
// its paragraph shape when it has its own, its line segments, its character shapes when it
// carries them, then n character units; a header with n = 0 ends the list. Every text of a
// document (body, cells, text boxes, headers, footers, notes, comments, captions) is one.
#include <cstddef>
#include <cstdint>

#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

namespace hwp3 {

inline constexpr size_t kParaHeaderSize = 43;
inline constexpr size_t kParaShapeSize = 187;
inline constexpr size_t kLineSegmentSize = 14;
inline constexpr size_t kCharShapeSize = 31;
inline constexpr int kTabStopCount = 40;

// 31 bytes: how a character looks. Lengths in HWP units.
struct CharShape {
    WORD size = 0;                 // 0
    BYTE fonts[7] = {};            // 2: index into face-name group 0 to 6
    BYTE widthRatios[7] = {};      // 9: percent
    int8_t letterSpacings[7] = {}; // 16: signed percent
    BYTE shadeColour = 0;          // 23: colour index
    BYTE textColour = 0;           // 24: colour index
    BYTE shadeRatio = 0;           // 25: percent
    BYTE attributes = 0;           // 26: bit 0 italic, 1 bold, 2 underline, 3 outline, 4 shadow,
                                   //     5 superscript, 6 subscript
    BYTE reserved[4] = {};         // 27

    void Store(ByteWriter& w) const;
    static CharShape Load(ByteReader& r);
};

struct TabStop {
    BYTE kind = 0;
    BYTE leader = 0;  // 0 none
    WORD position = 0;
};

// 187 bytes: how a paragraph is set.
struct ParaShape {
    WORD leftMargin = 0;        // 0
    WORD rightMargin = 0;       // 2
    SHORT indent = 0;           // 4: negative, a hanging indent
    WORD lineSpacing = 0;       // 6: bit 15 clear a percentage, set a height in bits 0-14
    WORD spacingBelow = 0;      // 8
    BYTE byte10 = 0;            // 10
    BYTE alignment = 0;         // 11
    TabStop tabs[kTabStopCount] = {};  // 12, 4 bytes each
    BYTE columnCount = 0;       // 172: 0 and 1 one column
    BYTE columnSeparator = 0;   // 173: 0 none, 1-4 a line
    WORD columnGap = 0;         // 174
    BYTE reserved176[4] = {};   // 176
    BYTE shadeRatio = 0;        // 180: 0 none
    BYTE borderKind = 0;        // 181: 0 none
    BYTE borderConnection = 0;  // 182
    WORD spacingAbove = 0;      // 183
    BYTE reserved185[2] = {};   // 185

    static constexpr size_t kColumnDataOffset = 172;
    static constexpr size_t kColumnDataSize = 4;
    bool HasAbsoluteLineSpacing() const { return (lineSpacing & 0x8000) != 0; }

    void Store(ByteWriter& w) const;
    static ParaShape Load(ByteReader& r);
};

// The column data of the paragraph shape that starts a page: bytes 172 to 175.
struct ColumnData {
    BYTE count = 0;
    BYTE separator = 0;
    WORD gap = 0;
};

// 43 bytes in front of every paragraph.
struct ParaHeader {
    BYTE inheritShape = 0;        // 0: 0 a paragraph shape follows; other, the one before applies
    WORD charCount = 0;           // 1: n character units; 0 ends the list
    WORD lineSegmentCount = 0;    // 3
    BYTE hasCharShapes = 0;       // 5
    BYTE breakFlags = 0;          // 6
    DWORD controlFlags = 0;       // 7: 0 when only the final paragraph end is a control
    BYTE styleNumber = 0;         // 11
    CharShape charShape;          // 12: the representative character shape

    static constexpr BYTE kColumnBreakAfter = 0x01;
    static constexpr BYTE kPageBreakAfter = 0x02;
    static constexpr BYTE kPageBreakBefore = 0x04;

    bool HasOwnShape() const { return inheritShape == 0; }
    bool EndsList() const { return charCount == 0; }

    void Store(ByteWriter& w) const;
    static ParaHeader Load(ByteReader& r);
};

// 14 bytes per laid-out line of the paragraph.
struct LineSegment {
    WORD start = 0;         // 0
    WORD word2 = 0;         // 2
    WORD height = 0;        // 4
    BYTE skipped[6] = {};   // 6
    WORD word12 = 0;        // 12

    void Store(ByteWriter& w) const;
    static LineSegment Load(ByteReader& r);
};

// The per-unit flag of a paragraph's character shapes: 1 the shape of the unit before; any other
// flag is followed by a 31-byte shape.
inline constexpr BYTE kSameCharShape = 1;

// Control characters (codes 1 to 31) of the character stream.
namespace control {
inline constexpr WORD kField = 5;
inline constexpr WORD kBookmark = 6;
inline constexpr WORD kDateFormat = 7;
inline constexpr WORD kDateCode = 8;
inline constexpr WORD kTab = 9;
inline constexpr WORD kBox = 10;
inline constexpr WORD kPicture = 11;
inline constexpr WORD kParagraphEnd = 13;
inline constexpr WORD kLine = 14;
inline constexpr WORD kHiddenComment = 15;
inline constexpr WORD kHeaderFooter = 16;
inline constexpr WORD kNote = 17;
inline constexpr WORD kNumberCode = 18;
inline constexpr WORD kNewNumber = 19;
inline constexpr WORD kPageNumberPosition = 20;
inline constexpr WORD kPageHiding = 21;
inline constexpr WORD kMailMerge = 22;
inline constexpr WORD kCharOverlap = 23;
inline constexpr WORD kHyphen = 24;
inline constexpr WORD kTitleMark = 25;
inline constexpr WORD kIndexMark = 26;
inline constexpr WORD kOutlineNumber = 28;
inline constexpr WORD kCrossReference = 29;
inline constexpr WORD kTiedBlank = 30;
inline constexpr WORD kFixedWidthBlank = 31;

inline constexpr size_t kBoxInfoSize = 84;
inline constexpr size_t kBoxCellCountOffset = 80;
inline constexpr size_t kBoxKindOffset = 78;
inline constexpr size_t kCellRecordSize = 27;
inline constexpr size_t kPictureInfoSize = 348;
inline constexpr size_t kLineInfoSize = 84;
inline constexpr size_t kHiddenCommentSize = 8;
inline constexpr size_t kHeaderFooterSize = 10;
inline constexpr size_t kNoteSize = 14;
inline constexpr size_t kBookmarkSize = 34;
inline constexpr size_t kCrossReferenceFixedSize = 37;
}  // namespace control

// True for codes 1 to 31.
inline bool IsControlChar(WORD code) { return code >= 1 && code < 32; }
// The character units a control character occupies, its code word counted; 0 for a code that
// is no control character.
int ControlUnits(WORD code);

}  // namespace hwp3
