#pragma once
// The per-family cases of the block-arrow outline builder. Each appends the points of its codes
// relative to the top-left corner of the object rectangle and sets the text box there, and
// answers false for a code of another family.
#include <cstddef>
#include <iterator>

#include "autoshapes/BlockArrowPath.h"

namespace blockarrow {

// The dimensions the formulas read, with the values the builder derives from them: the text box
// distances Ex and Ey from the tip, the radii Rx and Ry of rounded corners, the rectangle size.
struct Dims {
    V Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H;
};

struct OutlineInput {
    const KVPointArray& handles;
    Dims dims;
    bool forFill = false;

    // Handle point i; a list too short for the code throws the container's invalid-index error.
    Pt Hd(int i) const { return ToPt(handles[i]); }
    CurvedValues Curved(LONG code) const
    {
        return ComputeCurvedValues(code, dims.W, dims.H, dims.Lx, dims.Ly, dims.Wx, dims.Wy,
                                   dims.Sx, dims.Sy, forFill);
    }
};

// An arrow whose outline is a list of points and arcs: its outline and its text box written as
// formulas over the handle points and the dimensions (the notation is ArrowFormula.cpp's), one
// table a family.
struct ArrowFormula {
    LONG code;
    const char* outline;
    const char* textBox;
};

extern const ArrowFormula kStraightArrows[];
extern const std::size_t kStraightArrowsCount;
extern const ArrowFormula kLTurnArrows[];
extern const std::size_t kLTurnArrowsCount;
extern const ArrowFormula kStepAndUTurnArrows[];
extern const std::size_t kStepAndUTurnArrowsCount;
extern const ArrowFormula kArrowCallouts[];
extern const std::size_t kArrowCalloutsCount;
extern const ArrowFormula kMultiHeadArrows[];
extern const std::size_t kMultiHeadArrowsCount;

// A curved arrow: its outline, its back face (outline 3), its fill outline and its text box, in
// the same notation.
struct CurvedArrowFormula {
    LONG code;
    const char* outline;
    const char* backFace;
    const char* fillOutline;
    const char* textBox;
};

extern const CurvedArrowFormula kCurvedArrows[];
extern const std::size_t kCurvedArrowsCount;

// Builds the outline and the text box of a code the tables hold; false for any other code.
bool BuildFormulaArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box);

// The same for the curved codes: outline 1 into o, the back face into o3; false for any other.
bool BuildCurvedArrow(LONG code, const OutlineInput& in, Path& o, Path& o3, TextBox& box);
// The fill outline of a curved code; false for any other.
bool BuildCurvedFillOutline(LONG code, const OutlineInput& in, Path& o);

}  // namespace blockarrow
