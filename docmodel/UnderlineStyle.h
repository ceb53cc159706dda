#pragma once
// How an underline is drawn. The style is kept in the high four bits of byte 27 of the
// character attribute (a byte the attribute stores and compares but gives no meaning of its
// own; its two low bits belong to ruby text); 0 is the one thin solid line of every underline.
#include "docmodel/KVTextAtt.h"

namespace underline_style {
inline constexpr BYTE kSolid = 0;
inline constexpr BYTE kDashed = 1;
inline constexpr BYTE kDotted = 2;
inline constexpr BYTE kDashDot = 3;
inline constexpr BYTE kDashDotDot = 4;
inline constexpr BYTE kLongDashed = 5;
inline constexpr BYTE kLargeDots = 6;
inline constexpr BYTE kDouble = 7;
inline constexpr BYTE kThinThick = 8;  // a thin line over a thick one
inline constexpr BYTE kThickThin = 9;  // a thick line over a thin one
inline constexpr BYTE kTriple = 10;
inline constexpr BYTE kLast = kTriple;
}  // namespace underline_style

// The attribute's underline style; a value the painter does not know reads as solid.
inline BYTE UnderlineStyleOf(const KVTextAtt& att)
{
    const BYTE style = static_cast<BYTE>(att.kept27 >> 4);
    return style <= underline_style::kLast ? style : underline_style::kSolid;
}

inline void SetUnderlineStyle(KVTextAtt& att, BYTE style)
{
    att.kept27 = static_cast<BYTE>((att.kept27 & 0x0F) | ((style & 0x0F) << 4));
}
