#pragma once
// The change mask of the graphic attributes: which groups of a KVGrapAtt a dialog changed, so
// that applying them to each selected object changes only those, and the values that travel
// with them. A new mask has every field 0.
#include <cstdint>

class KVImgObj;

struct KVGrapAttMask {
    int32_t lineStyle = 0;
    int32_t lineWidth = 0;
    int32_t lineColor = 0;
    int32_t lineSecondColor = 0;
    int32_t linePattern = 0;
    // When a line value is applied, a line style of 0 becomes 1 and the pattern shows the colour.
    int32_t makeLineVisible = 0;
    // The fill kind is set only on objects without fill.
    int32_t fillKindIfNone = 0;
    int32_t fillKind = 0;
    int32_t fillColor = 0;
    int32_t fillBackColor = 0;
    int32_t brushLevel = 0;
    int32_t fillPattern = 0;
    int32_t gradientWord1 = 0;
    int32_t gradientWords23 = 0;
    int32_t autoFill = 0;
    int32_t gradientFlagBits = 0;
    // Fill kind, gradient flag and picture fill from the record.
    int32_t fillEffect = 0;
    int32_t shadeColor = 0;
    int32_t shadePattern = 0;
    int32_t shadeOffsets = 0;  // with the shadow's on flag
    int32_t arrows = 0;
    int32_t frameFlagWords[2] = {0, 0};
    KVImgObj* pictureFrame = nullptr;
    int32_t fillOn = 0;
    int32_t lineOn = 0;
    // The values.
    int32_t fillKindValue = 0;
    int32_t gradientValues[3] = {0, 0, 0};
    int32_t widthValue = 0;  // twips
};
