#pragma once
// The data blocks behind the control characters of an HWP 3.0 character stream, as the reader
// takes them. Offsets count from the first byte after the control's code word and its length
// (for most kinds: after the dword and the repeated code word). Lengths are HWP units.
#include <cstddef>

#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

namespace hwp3 {

// Bookmark (code 6), 34 bytes.
struct Bookmark {
    static constexpr size_t kSize = 34;
    WORD name[16] = {};  // hwpchars
    WORD kind = 0;       // 0 bookmark, 1 start of a marked block, 2 its end
    static Bookmark Load(ByteReader& r);
};

// Date code (code 8), 94 bytes.
struct DateCode {
    static constexpr size_t kSize = 94;
    WORD format[40] = {};  // hwpchars, ended by a zero
    WORD year = 0, month = 0, weekday = 0, day = 0, hour = 0, minute = 0;
    static DateCode Load(ByteReader& r);
};

// The fixed part of a ruby field (field kind 1), 46 bytes.
struct RubyField {
    static constexpr size_t kSize = 46;
    BYTE kind = 0;           // 0: 1 ruby
    WORD position = 0;       // 6
    DWORD baseLength = 0;    // 34: bytes of the base text
    DWORD rubyLength = 0;    // 38: bytes of the ruby text
    static RubyField Load(ByteReader& r);
};

// Box information (code 10), 84 bytes.
struct BoxInfo {
    static constexpr size_t kSize = 84;
    BYTE anchor = 0;       // 8: 0 a character; 1 the text line; 2 the page margins; 3 the paper
    BYTE flow = 0;         // 9
    SHORT x = 0;           // 10
    SHORT y = 0;           // 12
    WORD options = 0;      // 14: bit 4 for kinds 2 and 3
    WORD outer[4] = {};    // 18: left, right, top, bottom
    WORD inner[4] = {};    // 34: left, right, top, bottom
    WORD width = 0;        // 42
    WORD height = 0;       // 44
    WORD originX = 0;      // 62
    WORD originY = 0;      // 64
    WORD kind = 0;         // 78: 0 table, 1 text box, 2 equation, 3 button
    WORD cellCount = 0;    // 80
    static BoxInfo Load(ByteReader& r);
};

// One cell of a box, 27 bytes.
struct CellRecord {
    static constexpr size_t kSize = 27;
    BYTE shadeColour = 0;   // 2
    WORD x = 0;             // 4, from the table origin
    WORD y = 0;             // 6
    WORD width = 0;         // 8
    WORD height = 0;        // 10
    WORD textHeight = 0;    // 12
    WORD wantedHeight = 0;  // 14: 0 none
    BYTE verticalAlign = 0; // 19: 0 top
    BYTE borders[4] = {};   // 20: left, right, top, bottom
    BYTE shadeRatio = 0;    // 24
    BYTE diagonal = 0;      // 25
    static CellRecord Load(ByteReader& r);
};

// Picture information (code 11), 348 bytes.
struct PictureInfo {
    static constexpr size_t kSize = 348;
    static constexpr size_t kNameSize = 256;
    DWORD dataLength = 0;  // 0
    BYTE anchor = 0;       // 8
    BYTE flow = 0;         // 9
    SHORT x = 0;           // 10
    SHORT y = 0;           // 12
    WORD outer[4] = {};    // 18
    WORD width = 0;        // 42
    WORD height = 0;       // 44
    BYTE kind = 0;         // 74: 0 external file, 1 OLE object, 2 embedded picture, 3 drawing
    BYTE name[kNameSize] = {};  // 83
    static PictureInfo Load(ByteReader& r);
};

// Line information (code 14), 84 bytes.
struct LineInfo {
    static constexpr size_t kSize = 84;
    BYTE anchor = 0;     // 8
    BYTE flow = 0;       // 9
    WORD x = 0;          // 10
    WORD y = 0;          // 12
    WORD width = 0;      // 42
    WORD height = 0;     // 44
    WORD points[4] = {}; // 70: x1, y1, x2, y2
    WORD thickness = 0;  // 78
    WORD kind = 0;       // 80: 100 a drawn line, other a filled bar
    WORD colour = 0;     // 82: colour index
    static LineInfo Load(ByteReader& r);
};

// The common part of a drawing object (after its length dword) as far as it is used, with the
// optional blocks that follow its fixed 88 bytes. Offsets are those of the object, its length
// dword counted.
struct DrawingObject {
    static constexpr size_t kFixedSize = 88;
    static constexpr size_t kRotationSize = 32;
    static constexpr size_t kGradationSize = 28;
    static constexpr size_t kBitmapFillSize = 278;
    static constexpr size_t kBitmapNameSize = 261;
    static constexpr size_t kExtraSize = 3;
    // Flags (offset 88).
    static constexpr DWORD kRoundedCorners = 0x01;
    static constexpr DWORD kRoundCorners = 0x04;
    static constexpr DWORD kInFront = 1u << 4;
    static constexpr DWORD kClosed = 1u << 5;
    static constexpr DWORD kGradation = 1u << 16;
    static constexpr DWORD kRotation = 1u << 17;
    static constexpr DWORD kBitmapFill = 1u << 18;
    static constexpr DWORD kHasText = 1u << 19;
    static constexpr DWORD kExtra = 1u << 20;
    // Bit 28 of a colour: no line, or no fill.
    static constexpr DWORD kNoColour = 1u << 28;

    WORD type = 0;            // 4
    LONG width = 0;           // 16
    LONG height = 0;          // 20
    LONG x = 0;               // 24
    LONG y = 0;               // 28
    LONG lineStyle = 0;       // 48
    LONG startArrow = 0;      // 52
    LONG endArrow = 0;        // 56
    DWORD lineColour = 0;     // 60
    LONG lineWidth = 0;       // 64
    DWORD fillColour = 0;     // 68
    DWORD fillPattern = 0;    // 72
    DWORD patternColour = 0;  // 76
    LONG insetX = 0;          // 80
    LONG insetY = 0;          // 84
    DWORD flags = 0;          // 88
    // Optional blocks, as present.
    bool rotation = false;
    bool gradation = false;
    DWORD gradationValues[3] = {};  // fore colour, back colour, direction (1: angle 0)
    bool bitmapFill = false;
    BYTE bitmapName[kBitmapNameSize] = {};

    // r holds the kFixedSize bytes after the length dword.
    static DrawingObject Load(ByteReader& r);
};

// Header or footer (code 16), 10 bytes.
struct HeaderFooterInfo {
    static constexpr size_t kSize = 10;
    BYTE kind = 0;   // 8: 0 header, other footer
    BYTE pages = 0;  // 9
    static HeaderFooterInfo Load(ByteReader& r);
};

// Note (code 17), 14 bytes.
struct NoteInfo {
    static constexpr size_t kSize = 14;
    WORD number = 0;  // 8
    WORD kind = 0;    // 10: 0 footnote, other endnote
    static NoteInfo Load(ByteReader& r);
};

// Outline number (code 28), 62 bytes with the repeated code word.
struct OutlineNumber {
    static constexpr size_t kSize = 62;
    WORD kind = 0;          // 0: 0 none
    BYTE shape = 0;         // 2
    BYTE level = 0;         // 3
    WORD numbers[7] = {};   // 4
    WORD formats[7] = {};   // 18
    WORD affixes[7][2] = {};  // 32: prefix and suffix of each level, 0 none
    static OutlineNumber Load(ByteReader& r);
};

}  // namespace hwp3
