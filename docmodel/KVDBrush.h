#pragma once
// The fill attribute of a frame or drawing object: whether and how an area is filled (a solid
// colour or a two-colour 8 x 8 pattern; the gradient kinds are kept with all their settings but
// paint nothing), stored as record 0x11010600 with its gradient colour list.
#include "docmodel/KVColorArray.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;

class KVDBrush : public CObject {
    DECLARE_SERIAL(KVDBrush)
public:
    static constexpr DWORD kRecordTag = 0x11010600;
    static constexpr DWORD kBodySize = 36;
    static constexpr UINT kReadError = 469;
    // flags: bit 0 is set on every new brush; bit 1 takes the gradient colours from the list.
    static constexpr BYTE kColorListFlag = 0x02;

    // Fill kinds: 0 none, 1 solid or pattern by the fill mode, 2-13 gradients, 21 no fill set
    // explicitly.
    static constexpr LONG kNoFill = 0;
    static constexpr LONG kSolidOrPattern = 1;
    static constexpr LONG kPlainGradient = 2;
    static constexpr LONG kExplicitNoFill = 21;
    // A colour of -1 means no colour.
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;

    KVDBrush();
    ~KVDBrush() override = default;
    KVDBrush(const KVDBrush&) = delete;
    KVDBrush& operator=(const KVDBrush&) = delete;

    // A damaged record shows 469 and throws CUserException; a colour count the extra block
    // does not hold fails the same way.
    void Serialize(CArchive& ar) override;
    // What the record takes: (colours + 15) x 4 bytes.
    virtual DWORD GetStoredSize() const;

    // Every stored field and parameter B; the prepared sequence is left alone.
    void CopyFrom(const KVDBrush& other);
    // Empties both colour lists (grow-by 10).
    void ClearColorLists();
    // 21 and kinds below 17 are kept and take the gradient colours from fore and back; any
    // other kind becomes a plain gradient over the colour list.
    void SetFillKind(LONG kind);
    // The colours a gradient runs through: the colour list when the brush uses it and it holds
    // any, else {fore colour, back colour}.
    void GetGradientColors(KVColorArray* out) const;

    // Fills polygonCount polygons whose points follow each other, counts[i] points each. Only
    // kind 1 paints; the polygons get no outline. A polygon that fails to draw ends the call.
    void FillPolyPolygon(CDC* dc, const POINT* points, const INT* counts, int polygonCount);
    void FillPolygon(CDC* dc, const POINT* points, int count);
    // Nothing for an empty width or height.
    void FillRect(CDC* dc, int left, int top, int right, int bottom);

    LONG fillKind = kNoFill;
    // For kind 1: 0 nothing, 1 the back colour solid, 2 (or negative) the fore colour solid,
    // 3-63 pattern mode - 1; higher modes have no pattern and paint the fore colour solid.
    int8_t fillMode = 2;
    COLORREF foreColor = 0x000000;  // the 0 bits of a pattern
    COLORREF backColor = 0xFFFFFF;  // the 1 bits of a pattern
    BYTE opacity = 255;
    KVColorArray colors;             // multi-colour gradient, in order
    KVColorArray preparedSequence;   // scratch of one fill call; never stored or copied
    LONG gradientAngle = 0;          // degrees
    LONG centreX = 50;               // gradient centre, percent of the width
    LONG centreY = 50;               // and of the height
    WORD paramA = 30;                // stored and copied, read by nothing
    BYTE flags = 0x01;
    BYTE reserved = 0;               // stored with the flags, never read
    LONG paramB = 36;                // copied, not stored, read by nothing
    // Set only on the device copy a drawing object paints with; neither copied nor stored.
    LONG curveForm = 0;
    LONG xResolution = 0;
    LONG yResolution = 0;

private:
    void FillSolidOrPattern(CDC* dc, const POINT* points, const INT* counts, int polygonCount);
};
