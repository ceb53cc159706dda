#pragma once
// The discs that thick curved strokes lay along their points, one per pixel step, painted as one
// shape. Every disc is the same figure moved to its centre, so the device covers them with the
// pixels of one disc, stamped at each centre; their union is painted in rectangles of the
// current brush. That gives the pixels one Ellipse call per disc would give whenever painting a
// pixel twice changes nothing (plain copy), the rim pen is absent or of the brush's colour, and
// the brush is solid or a pattern; in any other case each disc is still drawn by its own call.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "drawing/StrokeSteps.h"
#include "platform/base/Types.h"

class CDC;

class KVDiscChain {
public:
    // Each disc is the figure Ellipse(x - lead, y - lead, x + trail, y + trail) of its centre.
    KVDiscChain(LONG lead, LONG trail) : m_lead(lead), m_trail(trail) {}
    // A centre whose disc lies wholly outside the box KeepWithin set is not kept, nor one that
    // painting would leave out (see KeepWithin).
    void Add(POINT centre);
    // From now on keeps only the discs the DC's clip box can show (with its current pen): a stroke
    // far larger than the device would otherwise lay millions of discs. Discs wider than the stamp
    // under a plain copy are from now on also kept only where painting draws them (a disc closer
    // than 2 * sqrt(radius) to the last one drawn is left out, and one covering the whole clip box
    // after one that did), and laid a few pixels apart: a pen millions of pixels wide draws its
    // discs along a centre line millions of pixels long.
    void KeepWithin(CDC* dc);
    // Whether the next disc of a run from p towards q lies farther on than one step: one pixel,
    // or sqrt(radius) / 8 pixels for discs kept apart as KeepWithin says.
    bool IsFar(POINT p, POINT q) const
    {
        return std::max(std::llabs(int64_t{q.x} - p.x), std::llabs(int64_t{q.y} - p.y)) > m_step;
    }
    // Whether the discs of a run from p to q can reach that box (always, before KeepWithin).
    bool Reaches(POINT p, POINT q) const { return m_reach.Meets(p, q); }
    bool IsEmpty() const { return m_centres.empty(); }
    // The discs kept so far.
    size_t Count() const { return m_centres.size(); }
    // Paints the discs with the DC's current pen and brush and forgets them.
    void Paint(CDC* dc);

private:
    // Whether the disc about the centre paints all of the clip box (after KeepWithin).
    bool CoversClipBox(POINT centre) const;
    // One Ellipse call per disc.
    void PaintEach(CDC* dc) const;
    // Forgets the discs that lie wholly outside the DC's clip box: a stroke far larger than the
    // device would otherwise cost one call per pixel of its length.
    void DropInvisible(CDC* dc);

    LONG m_lead;
    LONG m_trail;
    stroke::Reach m_reach;  // the clip box grown by a disc's reach
    int64_t m_apart = 0;     // the squared distance below which a disc is left out; 0: none is
    LONG m_step = 1;         // the pixel steps of a run
    std::vector<POINT> m_centres;
};
