#pragma once
// The device-space copies one document-road painting of a drawing object works with: its
// outline and fill paths, pen, fill, shadow and arrowheads, the device roundness and bounds.
#include <memory>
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
    // The outline and fill kept from earlier paints, when they were: painting reads them in
    // place of the two above.
    std::shared_ptr<const KVPathData> keptOutline;
    std::shared_ptr<const KVPathData> keptFill;
    const KVPathData& Outline() const { return keptOutline ? *keptOutline : outline; }
    const KVPathData& Fill() const { return keptFill ? *keptFill : fill; }
    // Copies the kept paths into the two above, for painting that moves them.
    void OwnPaths();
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
