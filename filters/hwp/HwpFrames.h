#pragma once
// Frames both HWP readers make for the objects of a document.
#include "platform/base/Types.h"

class KVContents;
class KVFrame;
class KVPage;
class KVTemplate;

// The kind asked of HwpNewFrame for a picture frame (a picture frame of kind 5).
inline constexpr BYTE kHwpPictureFrameKind = 11;

// Coordinates of imported frames stay within this many twips of the origin (some 4.7 km): a
// damaged file cannot give a frame a size whose arithmetic overflows.
inline constexpr LONG kHwpMaxCoordinate = 1 << 28;
// The rectangle with every coordinate brought into that range.
RECT HwpSaneRect(const RECT& rect);

// A new frame of a kind (kHwpPictureFrameKind: a picture frame; none when the picture classes are
// not there) numbered from the body's counter, on the page (none: page 1), with its rectangle,
// its in-text bit and, when asked, the content of its kind.
KVFrame* HwpNewFrame(KVContents& body, KVPage* page, BYTE kind, const RECT& rect, BOOL inText, BOOL makeContent);
// Moves a frame by (dx, dy) together with what it holds on the page: a group's members and a
// table's cells.
void HwpMoveFrame(KVFrame* frame, LONG dx, LONG dy);
// Vertical alignment of the frame's text: 0 top, 1 centre, 2 bottom (bits 2-3 of the wrap byte).
void HwpSetVerticalAlignment(KVFrame* frame, int align);
// The vertical alignment an HWP 5.0 list attribute asks for: bit 6 bottom, else bit 5 centre.
int Hwp5VerticalAlignment(DWORD attribute);
// An autoshape of a shape code placed in a rectangle.
KVTemplate* HwpMakeAutoShape(const RECT& rect, LONG code);
// An outline autoshape of a shape code over the frame's own rectangle, replacing any other.
KVTemplate* HwpGiveOutline(KVFrame* frame, LONG code);
