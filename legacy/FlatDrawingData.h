#pragma once
// The drawing and picture data of flat-file objects: the 32-byte drawing block of lines,
// rectangles, ellipses and arcs, the polygon block with its points, the picture headers (whose
// data is skipped), and how they become the older drawing records. Geometry is in 1/300 inch
// and becomes twips.
#include <array>

#include "legacy/KVFlatDoc.h"
#include "platform/base/Types.h"

class KVOldDrawObjRec;
class KVOldGrapAttRec;
class KVOldTemplateRec;

// 1/300 inch to twips, rounded to the nearest.
LONG FlatDotsToTwips(LONG value);
// Stored coordinates are kept within about 800 metres either way, so that no sum, difference
// or conversion of them leaves 32 bits.
inline constexpr LONG kFlatCoordinateLimit = 10000000;
LONG FlatCoordinate(LONG value);
// The colour of a sixteen-colour palette index; an index above 15 gives the value 1.
COLORREF FlatPaletteColour(int index);
// The pen width (twips) of a stored line width.
LONG FlatLineWidth(float width);

std::array<BYTE, flat::kDrawingBlockSize> ReadFlatDrawingBlock(KVCompressedFile& file);
// The polygon block and its points into the object.
void ReadFlatPolygon(KVCompressedFile& file, KVFlatObject& object);
// A picture of type 11 or 13: its header and data are read and dropped.
void SkipFlatPicture(KVCompressedFile& file, BYTE type);

// The drawing block standing in for an object whose content is not carried over: an empty
// rectangle of width x height (1/300 inch) with a thin solid line.
std::array<BYTE, flat::kDrawingBlockSize> EmptyRectangleBlock(LONG width, LONG height);

// The attribute blocks (corner word, pen, brush, shade) from a drawing block, a polygon block,
// or the frame border of an object record; arrowheads go into a drawing object.
void FillFlatAttributes(KVOldGrapAttRec& target, const std::array<BYTE, flat::kDrawingBlockSize>& block);
void FillFlatPolygonAttributes(KVOldGrapAttRec& target, const std::array<BYTE, flat::kPolygonBlockSize>& block);
void FillFlatBorderAttributes(KVOldGrapAttRec& target, const BYTE* objectRecord);
void FillFlatArrows(KVOldDrawObjRec& target, BYTE arrows);

// The object record (76 bytes and its points) of a drawing of the given object type from its
// block; frameTwips is the frame's rectangle (left, top, right, bottom) in twips, used by
// polygons and arcs by end points.
void FillFlatDrawObject(KVOldDrawObjRec& target, BYTE type, const std::array<BYTE, flat::kDrawingBlockSize>& block,
                        const LONG (&frameTwips)[4]);
void FillFlatPolygonObject(KVOldDrawObjRec& target, const KVFlatObject& object, const LONG (&frameTwips)[4]);
// The outline shape of a text frame, table, cell text or embedded object from its record.
void FillFlatOutlineShape(KVOldTemplateRec& target, const BYTE* objectRecord);
