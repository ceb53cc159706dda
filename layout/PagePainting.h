#pragma once
// Which pages a repaint visits and the page grid.
#include <utility>

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

class KVDrawContext;

inline constexpr COLORREF kDefaultGridColour = 0xC0C0C0;

// The pages (1-based, inclusive) painted when pages first..last are visible: one page more on
// each side, or as many as view option 13 says while several pages are shown side by side
// (option 12). An empty range (first > last) when there is no page.
std::pair<int, int> PaintedPageRange(const KVDrawContext& context, int firstVisible,
                                     int lastVisible, int pageCount);

// The grid's step in twips for a spacing in millimetres at a zoom: 0 when no grid is drawn
// (zoom below 50 %, no spacing); a 1 mm grid is drawn every 2 mm below 300 %.
LONG GridStepTwips(int spacingMm, LONG zoom);

// The grid of view options 9 (shown), 11 (spacing in mm) and 21 (1 lines, 0 dots) over the
// page rectangle pageRect (device pixels, origin included) in colour. Returns the number of
// lines or marks drawn.
int DrawPageGrid(HDC dc, const KVDrawContext& context, const RECT& pageRect, COLORREF colour);

// A plus sign of (2 half + 1) pixels each way centred on (x, y), in the current pen.
void DrawCrossMark(HDC dc, int x, int y, int half);

class CDC;
class KVFrame;
class KVFrameList;
class KVPage;

// The page a repaint is limited to while a part of one page is painted at once (null: every
// page of the range). The view sets it around its own repaint.
void SetPaintOnlyPage(KVPage* page);
KVPage* GetPaintOnlyPage();
// Whether the items of a master page are being painted (page numbers of its lines then show
// the number of the body page being painted).
BOOL IsPaintingMasterItems();

// Every frame of the list through its own painter; with layer 0 or 1 only the frames of that
// layer (1 behind the text, 0 in front), with -1 all.
void DrawFrameList(KVFrameList* frames, CDC* dc, KVDrawContext* context, int layer);
// The frames of a document-level floating list that belong to the page and are not placed in
// the text, for one layer or all (-1); in web layout frames outside the visible area are passed.
void DrawVisibleFrames(KVFrameList* frames, CDC* dc, KVPage* page, KVDrawContext* context, int layer);
