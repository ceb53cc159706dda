/*
 * Sets the pen and brush of a drawing object's attributes, one whole setting per call. Both pen
 * setters refresh the width metrics last, once style and width are stored.
 */
#include "filters/hwp/HwpDrawingAttributes.h"

void Hwp5SetNoPen(KVGrapAtt& object)
{
    object.m_pen.style = KVDPen::kNoLine;
    object.m_pen.width = 0;
    object.m_pen.foreColor = static_cast<COLORREF>(-1);
    object.m_pen.pattern = 0;
    object.m_pen.UpdateWidthMetrics();
}

void Hwp5SetPen(KVGrapAtt& object, LONG style, LONG width, COLORREF colour)
{
    object.m_pen.style = style;
    object.m_pen.width = width;
    object.m_pen.foreColor = colour;
    // A visible line takes pen pattern 2; style kNoLine takes 0, as in Hwp5SetNoPen.
    object.m_pen.pattern = style == KVDPen::kNoLine ? 0 : 2;
    object.m_pen.UpdateWidthMetrics();
}

void Hwp5SetSolidFill(KVGrapAtt& object, COLORREF colour)
{
    object.m_brush.fillKind = KVDBrush::kSolidOrPattern;
    object.m_brush.fillMode = 2;
    object.m_brush.foreColor = colour;
    object.m_brush.backColor = colour;
}

void Hwp5SetPatternFill(KVGrapAtt& object, COLORREF fore, COLORREF back, BYTE pattern)
{
    object.m_brush.fillKind = KVDBrush::kSolidOrPattern;
    // Fill modes 3 to 63 are the patterns 2 to 62.
    object.m_brush.fillMode = static_cast<int8_t>(pattern + 1);
    object.m_brush.foreColor = fore;
    // A back of -1 means no colour is given, so the brush keeps the back colour it had.
    if (back != static_cast<COLORREF>(-1))
        object.m_brush.backColor = back;
}
