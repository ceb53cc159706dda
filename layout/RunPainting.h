#pragma once
// The run painter: a character node and its attribute become a run record (text, font, size,
// style, colours), the device context's font and colours change only where the run differs
// from the last one, and the text goes out placed in its line by the paragraph's character
// alignment, with its shadow and outline.
#include "platform/base/Types.h"

class CDC;
class KVCharNodeArray;
class KVDrawContext;
class KVTextAtt;
class LinePositions;
struct KVCharNode;

struct KVRunInfo {
    SHORT font = -1;      // document font index, or a special face code with flag bit 0
    SHORT size = -1;      // twips while filled, device pixels (at least 2) when done
    SHORT style = -1;     // attribute bits without underline and strike-out
    SHORT rotation = -1;  // tenths of a degree
    SHORT width = -1;     // width ratio in percent
    BYTE flags = 0;       // bit 0 face code, bit 1 special-font codes
    WCHAR text[256] = {};
    int length = 0;
    int backgroundMode = 0;  // 1 (transparent) once filled
    COLORREF textColour = 0xFFFF;
    COLORREF backColour = 0xFFFF;

    // Everything cleared and the compared members made impossible, so that the next run
    // always selects its objects.
    void Reset();
    BOOL DiffersFrom(const KVRunInfo& other) const;
};

// The pixel size of the font that paints characters of a size in twips: the exact scaled size
// rounded down. Glyphs are placed at the positions layout measured at the exact scale, so a font
// rounded up would draw each glyph wider than the place it is given, and neighbours would touch.
int FontPixelSize(int twips, LONG zoom, LONG dpi);

// The switches the frame painter sets before a frame's lines: paragraph marks and typesetting
// marks (blanks and tabs) shown.
void SetRunMarkSwitches(BOOL paragraphMarks, BOOL typesettingMarks);
// Forgets the run painted last; the line painters call it before each line.
void ResetLastRun();

// 1 when the node is painted; the run then holds its text, font and colours.
int FillRunInfo(const KVDrawContext& context, const KVCharNode& node, const KVTextAtt& att,
                KVRunInfo* run, BOOL vertical);
// One node in horizontal writing: y is the line's bottom, h the line height and c the descent
// below the baseline (baseline alignment), all in pixels.
void PaintRun(CDC* dc, const KVDrawContext& context, int x, int y, int h, int c,
              const KVCharNode& node, const KVTextAtt& att, int alignment);
// One node in vertical writing: x is the left edge of the column of width b, y the character's
// top (pixels); the alignment's bits 8 and 9 move the first and second character of a pair of
// ASCII characters placed side by side.
void PaintRunVertical(CDC* dc, const KVDrawContext& context, int x, int y, int b, int c,
                      const KVCharNode& node, const KVTextAtt& att, int alignment);
// PaintRun, then the width of the run's text in twips (generated texts of page numbers and
// dates).
int PaintRunAndMeasure(CDC* dc, const KVDrawContext& context, int x, int y, int h, int c,
                       const KVCharNode& node, const KVTextAtt& att, int alignment);
int PaintRunVerticalAndMeasure(CDC* dc, const KVDrawContext& context, int x, int y, int b, int c,
                               const KVCharNode& node, const KVTextAtt& att, int alignment);
// n nodes from index in one text output with advances from the line's twips positions.
void PaintRunSpaced(CDC* dc, const KVDrawContext& context, int x, int y, int h, int c,
                    const KVTextAtt& att, int alignment, const KVCharNodeArray& nodes, int index,
                    int n, const LinePositions& positions);
// Pixels below the baseline of the line's largest characters, for baseline alignment.
int MeasureLineDescent(CDC* dc, const KVDrawContext& context, const KVCharNodeArray& nodes);
// Pixels by which the glyph cells of the line's largest fonts reach beyond their character
// height, the box the runs are placed in; 0 when they do not.
int MeasureGlyphOverhang(CDC* dc, const KVDrawContext& context, const KVCharNodeArray& nodes);
// The characters of a run at (x, y), single characters spaced where the attribute asks.
void DrawCharRun(CDC* dc, const KVDrawContext& context, int x, int y, const WCHAR* text, int length,
                 const KVTextAtt& att, int size);
// Background and lines of one ruby cell: the underline along its bottom, the strike-out across
// its middle; the vertical twin draws the underline down its right side.
void DrawRunDecorations(CDC* dc, const KVTextAtt& att, int x1, int y1, int x2, int y2);
void DrawRunDecorationsVertical(CDC* dc, const KVTextAtt& att, int x1, int y1, int x2, int y2);
