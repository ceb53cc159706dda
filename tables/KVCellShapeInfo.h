#pragma once
// The settings bundle of the cell border command: which sides of the selected cells carry
// lines and which lines, the diagonals, the fill and the inner margins, with the flags of what
// the dialog changed.
// The table editor's border command builds it from the selection, the dialog changes it, and
// the command applies it to the cells.
#include <memory>

#include "docmodel/KVBorderLineInfo.h"
#include "docmodel/KVGrapAtt.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/KVGrapAttMask.h"
#include "tables/NewCellSettings.h"

// Bits of the sides-changed mask.
namespace cell_sides {
inline constexpr LONG kLeft = 0x1;
inline constexpr LONG kTop = 0x2;
inline constexpr LONG kRight = 0x4;
inline constexpr LONG kBottom = 0x8;
inline constexpr LONG kInnerVertical = 0x10;
inline constexpr LONG kInnerHorizontal = 0x20;
inline constexpr LONG kAll = 0x3F;
}  // namespace cell_sides

class CKivDoc;
class KVFrame;

struct KVCellShapeInfo {
    LONG singleCell = 0;
    LONG hasDiagonals = 0;
    LONG innerVerticalExist = 0;
    LONG innerHorizontalExist = 0;
    // Check states: 0 none, 1 the side carries a line.
    LONG innerVerticalState = 0;
    LONG innerHorizontalState = 0;
    LONG topState = 0;
    LONG bottomState = 0;
    LONG leftState = 0;
    LONG rightState = 0;
    LONG marginLeft = 0;
    LONG marginTop = 0;
    LONG marginRight = 0;
    LONG marginBottom = 0;
    LONG marginsChanged = 0;
    KVCellDiagonalInfo diagonals;
    LONG diagonalsChanged = 0;
    // Only the line colour of both diagonal lines is copied (together with the colour switch).
    LONG diagonalColorChanged = 0;
    LONG sidesChanged = 0;
    KVBorderLineInfo left, top, right, bottom, innerVertical, innerHorizontal;
    KVGrapAtt att;  // its pen is the current line, its brush the cell fill
    KVGrapAttMask mask;
    // The picture frame's flag 0x20 is set to the value; the picture frame of the fill preview
    // (made by PrepareGrapAtt); the fill kind of the brush.
    LONG pictureChanged = 0;
    LONG pictureValue = 0;
    std::shared_ptr<KVFrame> picturePreview;
    LONG fillKind = 0;
    // Which members of a line are copied: width, line style, colour (line and background),
    // pattern; and the frame-shape switch (the cell frames take the fill or the picture).
    LONG applySides[4] = {0, 0, 0, 0};
    LONG fillChanged = 0;

    // A value field holds a value (-1 means not set).
    static BOOL IsValueSet(LONG value) { return value != -1; }
    // Readies the pen and fill the dialogs show for the cell frame: the picture frame of the
    // fill preview (an empty picture frame on the document's images, or a copy of the frame
    // when it is a picture frame), the first side line that is not mixed as the pen (left,
    // top, right, bottom; the default line when all four are), and the brush's fill kind.
    void PrepareGrapAtt(CKivDoc* document, const KVFrame* frame);

    // Fills the bundle from the table settings for the cells of a new table: their margins and
    // six lines (with check set and the settings not in use, 60/0/60/0 and the default line),
    // every side and member switched on, and the settings' fill.
    void InitFromShape(const NewCellSettings& settings, BOOL check);
};

// The preset the bundle shows: -1 mixed (or with diagonals), 0 none, 1 all, 2 outline, 3 inside.
int GetBorderSetState(const KVCellShapeInfo* info);
