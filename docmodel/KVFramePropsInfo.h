#pragma once
// The layout properties of the selected frames and objects that the text wrap forms edit: how
// text flows around them, their outer margins, whether they stand as a character, and where
// they are placed. The selection fills it (the bits of fields that differ cleared) and applies
// the fields whose change-mask bits are set.
#include "platform/base/Types.h"

class KVFrame;

namespace frame_props {
inline constexpr DWORD kTreatAsChar = 0x4;
inline constexpr DWORD kWrap = 0x8;
inline constexpr DWORD kMargins = 0x10;
inline constexpr DWORD kAnchorKind = 0x80;
inline constexpr DWORD kOffsets = 0x100;
}  // namespace frame_props

struct KVFramePropsInfo {
    DWORD changeMask = 0;
    KVFrame* selectedFrame = nullptr;  // the first selected frame
    BYTE wrapMode = 0;                 // 0 no wrap, 1 wrap around, 2 take the place
    BYTE wrapSide = 0;
    LONG treatAsChar = 0;              // the object's anchor bits; 0 not a character
    LONG marginLeft = 0;               // twips
    LONG marginTop = 0;
    LONG marginRight = 0;
    LONG marginBottom = 0;
    LONG behindText = 0;               // with wrap mode 0: behind (1) or in front of (0) the text
    LONG oneObject = 0;                // exactly one object is selected
    BYTE anchorKind = 0;               // 0 paper, 1 margin, 2 paragraph
    LONG offsetX = 0;                  // twips from the reference
    LONG offsetY = 0;
};
