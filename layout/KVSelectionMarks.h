#pragma once
// The marks that show what is selected: eight square handles around a frame, two on a line,
// diamonds on a connector's points, a block at a floating frame's anchor character, point handles in shape-edit mode and diamonds on an outline
// shape's adjust handles. Square handles are erased by invalidating their areas; diamonds are
// drawn in XOR, so drawing them again erases them. DrawFeedbackRect is the rectangle primitive
// of every handle and rubber band.
#include <vector>

#include "platform/base/Types.h"

class CDC;
class KVFrame;
class KVKivOp;
class KVPage;
class KVSelectionSet;

// A rectangle with the context's pen and brush; nothing without a context.
void DrawFeedbackRect(CDC* dc, LONG left, LONG top, LONG right, LONG bottom);

// Points marked in one style: 1 diamonds filled 0xFF0000, 2 diamonds filled 0xFFFF00, any other
// black squares.
class KVMarkList {
public:
    struct Entry {
        LONG x = 0;
        LONG y = 0;
        LONG kind = 0;
    };
    void Allocate(int count) { m_entries.assign(static_cast<size_t>(count > 0 ? count : 0), Entry{}); }
    void SetPoints(const POINT* points, int count, LONG kind);
    // In XOR with drawFlag, in copy mode without; offset by (dx, dy).
    void Draw(CDC* dc, BOOL drawFlag, LONG dx, LONG dy) const;

    std::vector<Entry> m_entries;
    int m_style = 1;
    int m_halfSize = 3;
};

// drawFlag 1 draws the marks of the set now, 0 erases them.
void DrawSelectionMarks(KVKivOp& op, CDC* dc, KVSelectionSet* set, int drawFlag);
// The same for the edit context's selection.
void DrawSelectionMarks(KVKivOp& op, CDC* dc, int drawFlag);
// The eight handles of a frame's device rectangle.
void DrawFrameHandles(KVKivOp& op, CDC* dc, const KVPage* page, const RECT& rect, int drawFlag, BOOL locked);
void DrawLineHandles(KVKivOp& op, CDC* dc, POINT start, POINT end, int drawFlag, BOOL locked);
// The block at a floating frame's anchor character in its line; nothing when the frame's anchor
// offset lies beyond the line's measured positions.
void DrawAnchorMark(KVKivOp& op, CDC* dc, KVFrame* frame, int drawFlag);
