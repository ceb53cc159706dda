#pragma once
// The geometry of the basic and flowchart shapes: per shape code, the figures of one outline on
// the code's own grid, and with the stroke outline its shading figures and its text box. The
// shape's frame scales the grid to the object's rectangle afterwards.
#include "autoshapes/ShapePath.h"

class KVBorder;

struct BorderFigures {
    KVBorder& shape;
    bool fill;           // outline 2; otherwise outline 1 with outline 3 and the text box
    ShapePath& out;
    ShapePath& shading;  // outline 3, written only with outline 1
    LONG w, h;           // the rectangle's size in twips
    LONG gw = 0, gh = 0; // the grid the figures are written on
    RECT text = {};      // the text box on the grid

    void Grid(LONG gridW, LONG gridH) { gw = gridW, gh = gridH; }
    void Text(LONG l, LONG t, LONG r, LONG b) { text = {l, t, r, b}; }
};

// Codes 0 and 100-128; false for any other code.
bool BuildBasicFigures(BorderFigures& f);
// Codes 200-241, 313 and 318; false for any other code.
bool BuildFlowchartFigures(BorderFigures& f);
// The circle of a 1000 x 1000 grid, from the top round counter-clockwise back to it (the ellipse
// of code 107 and the circles of the flowchart symbols).
inline void GridCircle(ShapePath& p)
{
    p.M(500, 0).ArcF(500, 500, 500, shape_angle::k90, shape_angle::k90, shape_angle::kStep15).Z(500, 0);
}

// The upright cylinder (codes 121 and 223): the near half of the top ellipse, its far half and
// the near half of the bottom, or for the fill the silhouette.
void UprightDrum(BorderFigures& f);

// The point at angle a (radians, counter-clockwise on the page) and radius r about centre, each
// product truncated toward zero.
void PointOnCircle(POINT* out, POINT centre, int r, double a);
// Degrees in radians as the shapes compute them (times 6.283185307 / 360).
double DegreesToRadians(int degrees);
// Offsets from a centre of a ray's tip at angle a and radius rTip, and of its two sides at the
// angles a + d and a - d and radius rBase + rExtra.
void AngleSpreadOffsets(double a, double d, double rBase, double rTip, double rExtra, POINT* side1,
                        POINT* tip, POINT* side2);
