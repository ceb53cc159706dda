// The character commands built on the application: each fills a change from the current
// selection without merging, sets its own fields and mask, and applies it.
#include "docmodel/CKivDoc.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVKivOp.h"
#include "editing/CharAttrChange.h"
#include "platform/ui/Controls.h"

namespace {
// The shape codes that switch one bit on (the code) or off (the code plus 1 to 3).
struct ShapeSwitch {
    WORD code;
    DWORD mask;
    WORD bit;
};
// The four-code ranges do not overlap, so the order of the rows does not matter. With the bold
// row, 0x8000 sets the bit and 0x8001 to 0x8003 clear it.
constexpr ShapeSwitch kShapeSwitches[] = {
    {0x0040, text_mask::kReverse, text_shape::kReverse},     {0x0080, text_mask::kOutline, text_shape::kOutline},
    {0x1000, text_mask::kStrikeout, text_shape::kStrikeout}, {0x2000, text_mask::kUnderline, text_shape::kUnderline},
    {0x4000, text_mask::kItalic, text_shape::kItalic},       {0x8000, text_mask::kBold, text_shape::kBold},
};
// The shade fields travel under one mask because ApplyCharShape rewrites them together. Copying
// one without the others would mix a new step with the old switch.
constexpr DWORD kShadeMask = text_mask::kShaded | text_mask::kShadeDarker | text_mask::kShadeStep;
}  // namespace

// Sorts the code into three groups, tested in order: below 64 for plain text, the table of
// switches, and whatever remains for shading. The early returns keep a switch code out of the
// shading branch.
int KVKivOp::ApplyCharShape(WORD code)
{
    KVCharAttrChange change;
    GetSelectionCharAttr(change, false);
    if (code < 64) {
        // Dropping everything but the script bits lets superscript and subscript outlive a return
        // to plain text.
        change.att.shape &= text_shape::kScript;
        change.mask = text_mask::kPlain;
        return ApplyCharAttr(change);
    }
    for (const ShapeSwitch& s : kShapeSwitches) {
        if (code >= s.code && code <= s.code + 3) {
            if (code == s.code)
                change.att.shape |= s.bit;
            else
                change.att.shape &= static_cast<WORD>(~s.bit);
            change.mask = s.mask;
            return ApplyCharAttr(change);
        }
    }
    // In a shading code a non-zero low pair of bits means off. Otherwise bits 0x0700 carry the
    // step: 0x0300 replaces the old step by 0x0300 and adds the shaded bit.
    if (code & 3)
        change.att.shape &= static_cast<WORD>(~0x0F00);
    else
        change.att.shape = static_cast<WORD>((change.att.shape & ~0x0700) | (code & 0x0700) | text_shape::kShaded);
    change.mask = kShadeMask;
    return ApplyCharAttr(change);
}

// A `which` of 1 sets the wide ratio and 2 the Latin one; any other value sets both. The ratio is
// kept in a byte, so callers must pass 0 to 255.
int KVKivOp::ApplyCharSpacing(int value, int which)
{
    KVCharAttrChange change;
    GetSelectionCharAttr(change, false);
    const BYTE ratio = static_cast<BYTE>(value);
    if (which == 1) {
        change.att.widthWide = ratio;
        change.mask = text_mask::kWidthWide;
    } else if (which == 2) {
        change.att.widthLatin = ratio;
        change.mask = text_mask::kWidthLatin;
    } else {
        change.att.widthWide = change.att.widthLatin = ratio;
        change.mask = text_mask::kWidthWide | text_mask::kWidthLatin;
    }
    return ApplyCharAttr(change);
}

int KVKivOp::SetSuperSubscript(int state)
{
    KVCharAttrChange change;
    GetSelectionCharAttr(change, false);
    // `state` uses the same bit values as the shape field, so 0 removes both scripts and the other
    // shape bits stay.
    change.att.shape = static_cast<WORD>((change.att.shape & ~text_shape::kScript) | (state & text_shape::kScript));
    change.mask = text_mask::kScript;
    return ApplyCharAttr(change);
}

// Moves the baseline of a block by steps of 10. A shift of the opposite sign first returns to 0:
// raising -30 gives 0, and the next call gives 10. From 90 a raise still reaches 100; there the
// next one beeps and returns before anything is applied. Lowering mirrors this.
int KVKivOp::ShiftBaseline(bool up)
{
    if (!m_caret || m_caret->m_mode != caret_mode::kBlock)
        return 0;
    KVCharAttrChange change;
    GetSelectionCharAttr(change, false);
    SHORT& shift = change.att.baselineRaise;
    if (up) {
        if (shift < 0) {
            shift = 0;
        } else if (shift > 90) {
            MessageBeep(0);
            return 0;
        } else {
            shift = static_cast<SHORT>(shift + 10);
        }
    } else {
        if (shift > 0) {
            shift = 0;
        } else if (shift < -90) {
            MessageBeep(0);
            return 0;
        } else {
            shift = static_cast<SHORT>(shift - 10);
        }
    }
    change.mask = text_mask::kBaselineRaise;
    return ApplyCharAttr(change);
}

int KVKivOp::SetCharFace(const CString& faceName, int which)
{
    if (!m_document || !m_document->m_fonts)
        return 0;
    // The name is resolved before the selection is read, as the attribute stores an index into the
    // document's font table and not the name.
    const int index = m_document->m_fonts->FindOrAddFaceName(faceName);
    if (index < 0)
        return 0;
    KVCharAttrChange change;
    GetSelectionCharAttr(change, false);
    if (which == 1) {
        change.att.faceWide = static_cast<WORD>(index);
        change.mask = text_mask::kFaceWide;
    } else if (which == 2) {
        change.att.faceLatin = static_cast<WORD>(index);
        change.mask = text_mask::kFaceLatin;
    } else {
        change.att.faceWide = change.att.faceLatin = static_cast<WORD>(index);
        change.mask = text_mask::kFaceWide | text_mask::kFaceLatin;
    }
    return ApplyCharAttr(change);
}

// Works for a plain caret and leaves a block alone, so changing the input language does not
// restyle selected text.
int KVKivOp::SetFaceForInputLanguage(WORD language)
{
    if (!m_caret || m_caret->m_mode != caret_mode::kCaret)
        return 0;
    const KVFontRecord* face = GetDefaultSerifFont(language);
    if (!face)
        return 0;
    return SetCharFace(CString(face->logFont.lfFaceName), 0);
}
