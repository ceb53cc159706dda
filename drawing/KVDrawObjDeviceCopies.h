#pragma once
// The device-space copies one document-road painting of a drawing object works with: its
// outline and fill paths, pen, fill, shadow and arrowheads, the device roundness and bounds.
#include <vector>

#include "docmodel/KVDBrush.h"
#include "docmodel/KVDPen.h"
#include "docmodel/KVDShade.h"
#include "drawing/KVDArrow.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVPathData.h"

struct KVDrawObj::DeviceCopies {
    KVPathData outline;
    KVPathData fill;
    KVDPen pen;
    KVDBrush brush;
    KVDShade shade;
    KVDArrow start;   // m_tip and m_direction hold the unshortened end and its neighbour
    KVDArrow end;
    LONG roundness = 0;
    RECT bounds = {};
    std::vector<POINT> points;   // mapped and shortened
    POINT corners[4] = {};
};
