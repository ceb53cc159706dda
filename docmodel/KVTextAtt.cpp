/*
 * Stores, loads, compares and edits one character attribute. Saving writes the fields in struct
 * order through Store into one tagged record, and loading hands the body of such a record to Load,
 * so the two field lists must stay in step. Edits are driven by a mask: GetCommonMask narrows a
 * mask to the fields that attributes share, and ApplyMasked changes the fields a mask names.
 * GetCommonMask carries shading from call to call in a file-level variable, so
 * ResetShadeAccumulator has to run before a new selection walk.
 */
#include "docmodel/KVTextAtt.h"

#include <cstring>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"

namespace {
constexpr UINT kTextAttReadError = 9618;
constexpr WORD kMissingFace = 0xFFFF;

// The shading (bits 8-11 of the shape word) seen first in the current selection walk.
WORD g_shadeAccumulator = 0;

// Copies the shape bits of `bits` from source to target.
void CopyBits(WORD& target, WORD source, WORD bits)
{
    target = static_cast<WORD>((target & ~bits) | (source & bits));
}

// Folds 100 into 0, since both mean normal width and must not count as a difference when two
// attributes are compared.
int NormalWidth(BYTE ratio) { return ratio == 100 ? 0 : ratio; }
}  // namespace

void KVTextAtt::SetDefault() { *this = KVTextAtt(); }

bool KVTextAtt::StoredEquals(const KVTextAtt& other) const
{
    // Comparing raw bytes works because the struct has no padding; the four memory-only bytes lie
    // past kStoredSize and are left out.
    return std::memcmp(this, &other, kStoredSize) == 0;
}

// Field order and widths must match Load and add up to kStoredSize: 26 bytes up to word24, two
// flag bytes, two 4-byte colours and four single bytes make 40.
void KVTextAtt::Store(ByteWriter& w) const
{
    w.U16(faceWide);
    w.U16(faceLatin);
    w.U16(faceThird);
    w.U16(sizeWide);
    w.U16(sizeLatin);
    w.U16(ruby);
    w.U16(shape);
    w.U8(widthWide);
    w.U8(widthLatin);
    w.U8(options);
    w.U8(dateOption17);
    w.I16(letterSpacing);
    w.U16(wordSpacing);
    w.I16(baselineRaise);
    w.U16(word24);
    w.U8(rubyFlags);
    w.U8(kept27);
    w.I32(textColor);
    w.I32(backColor);
    w.U8(backgroundOn);
    w.U8(dateOption37);
    w.U8(dateOption38);
    w.U8(kept39);
}

KVTextAtt KVTextAtt::Load(ByteReader& r)
{
    auto face = [&r] {
        WORD f = r.U16();
        return f == kMissingFace ? WORD(0) : f;
    };
    // Starting from the defaults leaves memoryOnly zero, as the stream does not carry it.
    KVTextAtt a;
    a.faceWide = face();
    a.faceLatin = face();
    a.faceThird = face();
    a.sizeWide = r.U16();
    a.sizeLatin = r.U16();
    a.ruby = r.U16();
    a.shape = r.U16();
    a.widthWide = r.U8();
    a.widthLatin = r.U8();
    a.options = r.U8();
    a.dateOption17 = r.U8();
    a.letterSpacing = r.I16();
    a.wordSpacing = r.U16();
    a.baselineRaise = r.I16();
    a.word24 = r.U16();
    a.rubyFlags = r.U8();
    a.kept27 = r.U8();
    a.textColor = r.I32();
    a.backColor = r.I32();
    a.backgroundOn = r.U8();
    a.dateOption37 = r.U8();
    a.dateOption38 = r.U8();
    a.kept39 = r.U8();
    return a;
}

void KVTextAtt::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        Store(w);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        return;
    }
    // A failed read throws here, before the assignment below, so the attribute keeps its old
    // value.
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kStoredSize, kTextAttReadError);
    ByteReader body = RecordBody(*record, kStoredSize);
    *this = Load(body);
}

WORD KVTextAtt::ShrinkPoint(WORD size)
{
    // Sizes are in twips, 20 to the point, and a part of a point is dropped first: 215 counts as
    // 10 points and gives 180. Sizes below 60 all give 20.
    int points = size / 20;
    return static_cast<WORD>(points > 1 ? points * 20 - 20 : 20);
}

WORD KVTextAtt::GrowPoint(WORD size)
{
    // Rounds down to a whole point before adding one, so 200 and 215 both become 220.
    int grown = (size / 20 + 1) * 20;
    // A size at the top of the word stays where it is rather than wrapping to a tiny one.
    return grown > 0xFFFF ? size : static_cast<WORD>(grown);
}

WORD KVTextAtt::GrowHalf(WORD size)
{
    // Adds half a point, so 200 becomes 210; a result too large for a WORD leaves the size
    // unchanged.
    double grown = (size * 0.05 + 0.5) * 20;
    return grown > 65535.0 ? size : static_cast<WORD>(grown);
}

WORD KVTextAtt::ShrinkHalf(WORD size)
{
    // Takes off half a point, so 200 becomes 190; a size of one point or less gives 20.
    if (size * 0.05 > 1.0)
        return static_cast<WORD>((size * 0.05 - 0.5) * 20);
    return 20;
}

void KVTextAtt::ApplyMasked(const KVTextAtt& source, DWORD mask, int mode)
{
    using namespace text_mask;
    // Stacked ruby text takes part in size changes alone, and only when bit 14 of its ruby word is
    // set.
    const bool stackedRuby = IsStackedRubyText();
    if (stackedRuby && (ruby & 0x4000) == 0)
        return;

    // Mode 0 gives stacked ruby half the source size, so 200 becomes 100; modes 1 and 2 move it by
    // half a point where other text moves by a whole one. Another mode leaves the size as it is.
    auto applySize = [&](WORD& size, WORD sourceSize) {
        if (stackedRuby) {
            if (mode == 0)
                size = static_cast<WORD>(sourceSize >> 1);
            else if (mode == 1)
                size = GrowHalf(size);
            else if (mode == 2)
                size = ShrinkHalf(size);
            return;
        }
        if (mode == 0)
            size = sourceSize;
        else if (mode == 1)
            size = GrowPoint(size);
        else if (mode == 2)
            size = ShrinkPoint(size);
    };
    if (mask & kSizeWide)
        applySize(sizeWide, source.sizeWide);
    if (mask & kSizeLatin)
        applySize(sizeLatin, source.sizeLatin);
    if (stackedRuby)
        return;

    if (mask & kFaceWide)
        faceWide = source.faceWide;
    if (mask & kFaceLatin)
        faceLatin = source.faceLatin;

    // When the source has no style or shading bits, a plain request clears all of them here at
    // once and keeps bits 0-1 and 4-5 of the shape. Otherwise the styles are copied one by one as
    // the mask names them.
    if ((mask & kPlain) && (source.shape & 0xFFC0) == 0) {
        shape &= 0x0033;
    } else {
        // Mask bits and shape bits are numbered differently, so the table pairs them; kShadeStep
        // stands for two shape bits that are copied together.
        static constexpr struct {
            DWORD mask;
            WORD bits;
        } kShapeFields[] = {
            {kBold, text_shape::kBold},           {kItalic, text_shape::kItalic},
            {kUnderline, text_shape::kUnderline}, {kStrikeout, text_shape::kStrikeout},
            {kReverse, text_shape::kReverse},     {kOutline, text_shape::kOutline},
            {kShaded, text_shape::kShaded},       {kShadeDarker, text_shape::kShadeDarker},
            {kShadeStep, text_shape::kShadeStep},
        };
        for (const auto& field : kShapeFields)
            if (mask & field.mask)
                CopyBits(shape, source.shape, field.bits);
    }
    // Script is outside the plain test, so it is copied whichever branch ran above.
    if (mask & kScript)
        CopyBits(shape, source.shape, text_shape::kScript);

    if (mask & kWidthWide)
        widthWide = source.widthWide;
    if (mask & kWidthLatin)
        widthLatin = source.widthLatin;
    if (mask & kTextColor)
        textColor = source.textColor;
    if (mask & kBackColor)
        backColor = source.backColor;
    if (mask & kBackgroundOn)
        backgroundOn = source.backgroundOn;
    if (mask & kWord24)
        word24 = source.word24;
    if (mask & kBaselineRaise)
        baselineRaise = source.baselineRaise;
}

// Bits are cleared and not set here, so one mask can go through a series of calls and end up
// naming what all the attributes had in common.
int KVTextAtt::GetCommonMask(const KVTextAtt& other, DWORD& mask)
{
    using namespace text_mask;
    auto clearIf = [&mask](bool differs, DWORD bits) {
        if (differs)
            mask &= ~bits;
    };
    clearIf(faceWide != other.faceWide, kFaceWide);
    clearIf(faceLatin != other.faceLatin, kFaceLatin);
    clearIf(sizeWide != other.sizeWide, kSizeWide);
    clearIf(sizeLatin != other.sizeLatin, kSizeLatin);

    // 0xFFC0 takes in styles and shading but not script, which is compared separately below. A
    // difference in these bits also rules out kPlain.
    const WORD differing = static_cast<WORD>((shape ^ other.shape) & 0xFFC0);
    if (differing) {
        mask &= ~kPlain;
        clearIf(differing & text_shape::kBold, kBold);
        clearIf(differing & text_shape::kItalic, kItalic);
        clearIf(differing & text_shape::kUnderline, kUnderline);
        clearIf(differing & text_shape::kStrikeout, kStrikeout);
        clearIf(differing & text_shape::kReverse, kReverse);
        clearIf(differing & text_shape::kOutline, kOutline);
        clearIf(differing & text_shape::kShaded, kShaded);
    }
    if (other.shape & text_shape::kShaded) {
        const WORD otherShade = static_cast<WORD>(other.shape & 0x0F00);
        // The first shaded attribute gives its shading to this object and becomes the reference;
        // later ones clear the shade bits in which they differ from it. After 0x0800, a 0x0900
        // clears kShadeStep and keeps kShadeDarker. Zero can mean "none yet" because a shaded
        // value has bit 0x0800 set.
        if (g_shadeAccumulator == 0) {
            shape = static_cast<WORD>((shape & ~0x0F00) | otherShade);
            g_shadeAccumulator = otherShade;
        } else {
            clearIf((otherShade ^ g_shadeAccumulator) & text_shape::kShadeDarker, kShadeDarker);
            clearIf((otherShade ^ g_shadeAccumulator) & text_shape::kShadeStep, kShadeStep);
        }
    }
    clearIf(((shape ^ other.shape) & text_shape::kScript) != 0, kScript);
    clearIf(NormalWidth(widthWide) != NormalWidth(other.widthWide), kWidthWide);
    clearIf(NormalWidth(widthLatin) != NormalWidth(other.widthLatin), kWidthLatin);
    clearIf(textColor != other.textColor, kTextColor);
    clearIf(backColor != other.backColor, kBackColor);
    clearIf(backgroundOn != other.backgroundOn, kBackgroundOn);
    clearIf(word24 != other.word24, kWord24);
    clearIf(baselineRaise != other.baselineRaise, kBaselineRaise);
    return (mask & kAll) ? 1 : -1;
}

void ResetShadeAccumulator() { g_shadeAccumulator = 0; }

bool IsTextAttMaskSet(DWORD mask)
{
    using namespace text_mask;
    // Underline, strikeout, outline, reverse, shading and colours are not in the list, so a change
    // to those alone returns false.
    return (mask & (kFaceWide | kFaceLatin | kSizeWide | kSizeLatin | kPlain | kBold | kItalic |
                    kScript | kWidthWide | kWidthLatin)) != 0;
}
