#pragma once
// The geometry of the placard shapes: per shape code, the figures of one outline from the
// rectangle's size and the handle points, and with the stroke outline its shaded folds and its
// text box. Sums are taken in 64 bits and kept in 32 with wrap-round (ShapePath), so handle
// points read from a file cannot overflow them.
#include <cstdint>

#include "autoshapes/ShapePath.h"

class KVPlacard;

struct PlacardFigures {
    bool fill;           // outline 2; otherwise outline 1 with outline 3 and the text box
    ShapePath& out;
    ShapePath& shading;  // outline 3, written only with outline 1
    int64_t W, H;        // the rectangle's size
    int64_t hx[3], hy[3];  // the handle points (those the code has)
    int64_t m;           // the measure
    int64_t text[4] = {};  // left, top, right, bottom

    void Text(int64_t l, int64_t t, int64_t r, int64_t b) { text[0] = l, text[1] = t, text[2] = r, text[3] = b; }
};

// How many handle points the code's geometry reads: 1 or 3, 0 for a code of no placard.
int PlacardHandleCount(LONG code);
bool IsRibbon(LONG code);
// Code 129, the scrolls 302, 311 and 316 and the waves 307 and 312; false for another code.
bool BuildSheetFigures(LONG code, PlacardFigures& f);
// The ribbons 300, 301, 305, 306, 310 and 315; false for another code.
bool BuildRibbonFigures(LONG code, PlacardFigures& f);
