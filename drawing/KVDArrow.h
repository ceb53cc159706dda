#pragma once
// The arrowhead a line, an arc, an open polygon or a connector carries at either end: one of 17
// head shapes sized from the line width, built as a polygon about the tip, pointing away from a
// second point on the line. It tells the outline where to stop so that the line does not show
// through the head, paints the head, and is stored as record 0x11010800.
#include "drawing/DrawGeometry.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;
class KVDPen;

class KVDArrow : public CObject {
    DECLARE_SERIAL(KVDArrow)
public:
    static constexpr DWORD kRecordTag = 0x11010800;
    static constexpr DWORD kBodySize = 28;
    static constexpr UINT kReadError = 464;
    // Kinds: 0 none; 1-8 triangle, notched triangle, circle, square, each filled then hollow;
    // 9 a short bar alone; 10-13 triangle and notched triangle with a short bar; 14-17 circle
    // and square with a long bar. Other stored values draw nothing.
    static constexpr LONG kNone = 0;
    static constexpr LONG kLastKind = 17;

    enum class HeadShape { None, Triangle, Notched, Circle, Square };

    KVDArrow() = default;
    KVDArrow(const KVDArrow&) = delete;
    KVDArrow& operator=(const KVDArrow&) = delete;

    // A damaged record shows 464 and throws CUserException; an unacceptable head throws
    // without the message.
    void Serialize(CArchive& ar) override;
    virtual DWORD GetRecordSize() const { return 52; }
    // Everything but the two factors, which every arrowhead has alike.
    void CopyFrom(const KVDArrow& other);

    HeadShape GetHeadShape() const;
    // Half the bar's span in tenths of the head width: 5 for the short bar, 7 for the long one,
    // 0 without a bar.
    int GetBarHalfSpan() const;
    BOOL HasBar() const { return GetBarHalfSpan() != 0; }
    // Hollow heads are filled with the pen's second colour and outlined in its colour.
    BOOL IsHollow() const;

    // 6 below width 2, 9 below 5, else 2 * width + 1.
    static LONG BaseSize(int64_t lineWidth);
    // Sets length and width for a line lineWidth device pixels wide before painting; scale is
    // the object's horizontal device scale MulDiv(dpi, zoom, 100), used on a printing DC.
    void SizeFromLineWidth(CDC* dc, int lineWidth, int scale);
    // Sizes the head for a line lineWidthTwips wide at the tip pointing away from the direction
    // point, and gives the bounds of head and bar.
    void GetHeadBounds(RECT* rc, int tipX, int tipY, int dirX, int dirY, int lineWidthTwips);
    // Moves a line end back to the head's base, along the line towards the direction point.
    void ShortenLine(POINT* end, POINT direction) const;
    // The head polygon for the current tip and direction point: *count head points (the two
    // corners of the circle's box for round heads), followed for kinds with a bar by the bar's
    // two end points, which *count leaves out. *lineEnd is where the line meets the head.
    PointBuffer BuildHead(int* count, POINT* lineEnd) const;
    // Paints the head at the tip in the pen's colours and pattern, then keeps the line end as
    // the tip. zoom (percent) of 600 or more draws the rims two pixels wide.
    void DrawHead(CDC* dc, int tipX, int tipY, int dirX, int dirY, const KVDPen& pen, int zoom);
    // Paints a head built by BuildHead.
    void DrawHeadShape(CDC* dc, const POINT* points, int count, COLORREF color, COLORREF second,
                       int8_t pattern, int zoom) const;

    POINT m_tip = {};
    POINT m_direction = {};
    LONG m_length = 50;    // along the line
    LONG m_width = 40;     // across the line; the diameter of round heads, the side of square ones
    float m_lengthFactor = 1618.034f;  // per mille of the base size
    float m_widthFactor = 1000.0f;
    LONG m_kind = kNone;
    LONG m_sizeSet = 0;    // length and width were set explicitly; stored and copied only

private:
    void SizeFrom(float base);
};
