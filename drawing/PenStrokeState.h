#pragma once
// What the pen's and the shadow's stroke routines share while they paint: where a dashed stroke
// stands, the disc chains of dotted and curved strokes, the point steps and the dash patterns.
#include "docmodel/KVDPen.h"
#include "docmodel/KVDShade.h"
#include "drawing/DashPattern.h"
#include "drawing/DiscChain.h"
#include "drawing/StrokeSteps.h"
#include "platform/base/Types.h"

// Whether a dash is open, where it began, and the pixel steps taken so far along the whole path.
struct KVDPen::DashRunState {
    BOOL open = FALSE;
    POINT start = {};
    LONG counter = 0;
    // Where a closed dash can still show; found at the first step.
    BOOL reachKnown = FALSE;
    stroke::Reach reach;
};

inline KVDiscChain KVDShade::MakeDiscChain() const { return KVDiscChain(halfWidth, halfWidth + oddWidth); }
