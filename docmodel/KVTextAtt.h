#pragma once
// One character attribute: faces, sizes, shape, colours and spacing of a run of characters.
// The first 40 bytes are compared and stored; the last 4 live in memory only. The struct has no
// padding, so equality is a byte comparison, and every writer leaves unused bytes zero.
#include <cstddef>
#include <type_traits>

#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

class CArchive;

// Field bits of a character change mask (the low 24 bits of a 32-bit word).
namespace text_mask {
inline constexpr DWORD kFaceWide = 0x1;
inline constexpr DWORD kFaceLatin = 0x2;
inline constexpr DWORD kSizeWide = 0x4;
inline constexpr DWORD kSizeLatin = 0x8;
inline constexpr DWORD kPlain = 0x10;
inline constexpr DWORD kBold = 0x20;
inline constexpr DWORD kItalic = 0x40;
inline constexpr DWORD kUnderline = 0x80;
inline constexpr DWORD kStrikeout = 0x100;
inline constexpr DWORD kOutline = 0x200;
inline constexpr DWORD kReverse = 0x400;
inline constexpr DWORD kShaded = 0x800;
inline constexpr DWORD kShadeDarker = 0x1000;
inline constexpr DWORD kShadeStep = 0x2000;
inline constexpr DWORD kScript = 0x4000;
inline constexpr DWORD kWidthWide = 0x8000;
inline constexpr DWORD kWidthLatin = 0x10000;
inline constexpr DWORD kTextColor = 0x20000;
inline constexpr DWORD kBackColor = 0x40000;
inline constexpr DWORD kBackgroundOn = 0x80000;
inline constexpr DWORD kWord24 = 0x100000;
inline constexpr DWORD kBaselineRaise = 0x200000;
inline constexpr DWORD kAll = 0xFFFFFF;
}  // namespace text_mask

// Bits of the shape word.
namespace text_shape {
inline constexpr WORD kBold = 0x8000;
inline constexpr WORD kItalic = 0x4000;
inline constexpr WORD kUnderline = 0x2000;
inline constexpr WORD kStrikeout = 0x1000;
inline constexpr WORD kShaded = 0x0800;
inline constexpr WORD kShadeDarker = 0x0400;
inline constexpr WORD kShadeStep = 0x0300;
inline constexpr WORD kOutline = 0x0080;
inline constexpr WORD kReverse = 0x0040;
inline constexpr WORD kScript = 0x0003;  // 1 superscript, 2 subscript
}  // namespace text_shape

inline constexpr WORD kDefaultTextSize = 200;
inline constexpr LONG kDefaultTextBackColor = 0xFFFFFF;

struct KVTextAtt {
    WORD faceWide = 0;        // 0: face of codes 256 and above (document font table index)
    WORD faceLatin = 0;       // 2: face of codes below 256
    WORD faceThird = 0;       // 4: kept and stored
    WORD sizeWide = kDefaultTextSize;   // 6: twips
    WORD sizeLatin = kDefaultTextSize;  // 8: twips
    WORD ruby = 0;            // 10: bits 8-11 placement, 12-13 mode, 14 follows size changes
    WORD shape = 0;           // 12: text_shape bits
    BYTE widthWide = 0;       // 14: percent, 0 and 100 normal
    BYTE widthLatin = 0;      // 15
    BYTE options = 0;         // 16: bit 2 zero advance, bit 3 date/time option
    BYTE dateOption17 = 0;    // 17
    SHORT letterSpacing = 0;  // 18: percent of the size
    WORD wordSpacing = 0;     // 20: percent
    SHORT baselineRaise = 0;  // 22: twips
    WORD word24 = 0;          // 24
    BYTE rubyFlags = 0;       // 26: bit 0 base, 1 ruby text, 2 group start, 3 group end
    BYTE kept27 = 0;          // 27
    LONG textColor = 0;       // 28
    LONG backColor = kDefaultTextBackColor;  // 32
    BYTE backgroundOn = 0;    // 36
    BYTE dateOption37 = 0;    // 37
    BYTE dateOption38 = 0;    // 38
    BYTE kept39 = 0;          // 39
    BYTE memoryOnly[4] = {};  // 40..43: neither compared nor stored

    static constexpr UINT kStoredSize = 40;
    static constexpr DWORD kRecordTag = 0x11011201;

    // The 40 stored bytes zero, both sizes 200, background white.
    void SetDefault();

    bool StoredEquals(const KVTextAtt& other) const;
    // Writes the 40 stored bytes.
    void Store(ByteWriter& w) const;
    // Reads 40 bytes (the reader must hold them); a face 0xFFFF reads as 0; memory bytes zero.
    static KVTextAtt Load(ByteReader& r);

    // One entry record (0x11011201). A failed read shows 9618 and throws CUserException.
    void Serialize(CArchive& ar);

    bool IsRubyText() const { return (rubyFlags & 0x2) != 0; }
    int RubyMode() const { return (ruby >> 12) & 0x3; }
    // Ruby text drawn above or below its base (modes 0 and 1).
    bool IsStackedRubyText() const { return IsRubyText() && RubyMode() <= 1; }
    // Base or ruby text of a ruby group, and the group's ends.
    bool IsRubyPart() const { return (rubyFlags & 0x3) != 0; }
    bool IsRubyGroupStart() const { return IsRubyPart() && (rubyFlags & 0x4); }
    bool IsRubyGroupEnd() const { return IsRubyPart() && (rubyFlags & 0x8); }
    // Base or ruby text in a stacked (mode 0 or 1) group.
    bool IsStackedRuby() const { return IsRubyPart() && RubyMode() <= 1; }

    // Changes this attribute's fields named in the mask: mode 0 copies from source, 1 makes the
    // sizes larger, 2 smaller.
    void ApplyMasked(const KVTextAtt& source, DWORD mask, int mode);
    // Clears each mask bit whose field differs from other's; 1 when any of the low 24 bits
    // remain, else -1. Keeps the shading of a selection walk (see ResetShadeAccumulator).
    int GetCommonMask(const KVTextAtt& other, DWORD& mask);

    // Size steps: whole points down (never below 20), half points up and down.
    void ShrinkWideSizePoint() { sizeWide = ShrinkPoint(sizeWide); }
    void ShrinkLatinSizePoint() { sizeLatin = ShrinkPoint(sizeLatin); }
    void GrowWideSizeHalf() { sizeWide = GrowHalf(sizeWide); }
    void GrowLatinSizeHalf() { sizeLatin = GrowHalf(sizeLatin); }
    void ShrinkWideSizeHalf() { sizeWide = ShrinkHalf(sizeWide); }
    void ShrinkLatinSizeHalf() { sizeLatin = ShrinkHalf(sizeLatin); }

    static WORD ShrinkPoint(WORD size);
    static WORD GrowPoint(WORD size);
    static WORD GrowHalf(WORD size);
    static WORD ShrinkHalf(WORD size);
};
static_assert(sizeof(KVTextAtt) == 44);
static_assert(std::is_standard_layout_v<KVTextAtt>);
static_assert(std::has_unique_object_representations_v<KVTextAtt>, "no padding");
static_assert(offsetof(KVTextAtt, shape) == 12 && offsetof(KVTextAtt, letterSpacing) == 18 &&
              offsetof(KVTextAtt, rubyFlags) == 26 && offsetof(KVTextAtt, textColor) == 28 &&
              offsetof(KVTextAtt, backgroundOn) == 36 && offsetof(KVTextAtt, memoryOnly) == 40);

// Clears the shading that GetCommonMask carries across one selection walk.
void ResetShadeAccumulator();
// True when the mask names a change that alters character widths (and so needs a re-layout).
bool IsTextAttMaskSet(DWORD mask);
