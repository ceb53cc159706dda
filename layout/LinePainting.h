#pragma once
// Pieces of line painting that do not need a laid-out document: where tab leaders go.
#include <vector>

#include "platform/base/Types.h"

// The positions (twips) at which a tab's leader character is painted: at the tab's position and
// every leader advance further, as long as the next advance still ends at or before the next
// node's position. A leader without advance is painted once.
std::vector<LONG> LeaderPositions(LONG tabPosition, LONG nextPosition, LONG advance);

class CDC;
class KVDrawContext;
class KVDrawLine;
class KVDrawRectangle;
class KVFrame;
class KVLine;

// Needs the runs pass reports to the decorations pass.
namespace line_needs {
inline constexpr BYTE kRunLines = 0x01;          // underline or strike-out
inline constexpr BYTE kVerticalLineTabs = 0x02;  // the paragraph has vertical-line tab stops
}  // namespace line_needs

// The three passes over one line in horizontal writing: x is the device x of the frame's left
// edge (node positions count from there) and y the device y of the line's bottom; segments is
// the number of entries of the shared line-segment table.
void DrawLineBackgrounds(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                         int segments);
void DrawLineRuns(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                  int columnWidth, int segments, BYTE* needs);
void DrawLineDecorations(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                         int segments, BYTE needs);
// The twins in vertical writing: x is the device x of the line's column (its left edge), y the
// device y of the frame's top; positions run down the column.
void DrawLineBackgroundsVertical(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                                 int segments);
void DrawLineRunsVertical(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                          int columnWidth, int segments, BYTE* needs);
void DrawLineDecorationsVertical(CDC* dc, KVDrawContext* context, KVFrame* frame, KVLine* line, int x, int y,
                                 int segments, BYTE needs);
// The shading of the frame's paragraphs, block by block; marks the frame (flag byte 2 bit 4)
// when one of its paragraphs has a border.
void DrawParagraphShading(CDC* dc, KVDrawContext* context, KVFrame* frame);
// The borders of the paragraphs of a marked frame, with their shadow bars.
void DrawParagraphBorders(KVDrawRectangle* rectangle, KVDrawLine* lineObject, CDC* dc,
                          KVDrawContext* context, KVFrame* frame);
void UnionRects(RECT* out, const RECT& a, const RECT& b);
