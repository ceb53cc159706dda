#pragma once
// The per-family cases of the block-arrow outline builder. Each appends the points of its codes
// relative to the top-left corner of the object rectangle and sets the text box there, and
// answers false for a code of another family.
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

bool BuildStraightArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box);
bool BuildLTurnArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box);
bool BuildStepOrUTurnArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box);
bool BuildCurvedArrow(LONG code, const OutlineInput& in, Path& o, Path& o3, TextBox& box);
bool BuildArrowCallout(LONG code, const OutlineInput& in, Path& o, TextBox& box);
bool BuildMultiHeadArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box);
bool BuildCurvedFillOutline(LONG code, const OutlineInput& in, Path& o);

}  // namespace blockarrow
