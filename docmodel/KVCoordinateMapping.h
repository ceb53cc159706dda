#pragma once
// The four coordinate systems of the view and the conversions between them:
// - device: pixels of the view's client area, after the view's DC is prepared;
// - document: twips on the surface on which the view lays out the pages, shown from the edit
//   context's scroll origin on;
// - page: twips from a page's top-left corner (the page's origin on the document surface comes
//   from the edit context's page-origin table);
// - frame: twips from the left and top of a frame's rectangle, which is held in page twips.
// Each axis scales by zoom percent x dots per inch against 144000 (1440 twips x 100 percent)
// through MulDiv, so results round to the nearest integer. To device, origins are added before
// scaling; to page, the pixel value is scaled first and the whole-twip origins added after.
// Without a page, page conversions leave their values as they are.
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVPage;

// The stored origin of the page numbered from 1; (0, 0) outside the table.
POINT GetPageOrigin(const KVKivOp& op, int pageNumber);

// Lengths: no origin.
LONG DeviceToDocX(const KVKivOp& op, LONG v);
LONG DeviceToDocY(const KVKivOp& op, LONG v);
LONG DocToDeviceX(const KVKivOp& op, LONG v);
LONG DocToDeviceY(const KVKivOp& op, LONG v);
void DevicePointToDoc(const KVKivOp& op, POINT& point);
void DeviceToDocXYSize(const KVKivOp& op, LONG& x, LONG& y);
void DocPointToDevice(const KVKivOp& op, POINT& point);

// Device and document positions: the scroll origin.
LONG DeviceXToDoc(const KVKivOp& op, LONG v);
LONG DeviceYToDoc(const KVKivOp& op, LONG v);
void DeviceToDocXY(const KVKivOp& op, LONG& x, LONG& y);
LONG DocXToDevice(const KVKivOp& op, LONG v);
LONG DocYToDevice(const KVKivOp& op, LONG v);

// Page positions and device pixels.
void PageRectToDevice(const KVKivOp& op, const KVPage* page, RECT& rect);
void PagePointToDevice(const KVKivOp& op, const KVPage* page, POINT& point);
void PageXYToDevice(const KVKivOp& op, const KVPage* page, LONG& x, LONG& y);
LONG PageXToDevice(const KVKivOp& op, const KVPage* page, LONG v);
LONG PageYToDevice(const KVKivOp& op, const KVPage* page, LONG v);
void DeviceRectToPage(const KVKivOp& op, const KVPage* page, RECT& rect);
void DevicePointToPage(const KVKivOp& op, const KVPage* page, POINT& point);
void DeviceXYToPage(const KVKivOp& op, const KVPage* page, LONG& x, LONG& y);
LONG DeviceXToPage(const KVKivOp& op, const KVPage* page, LONG v);
LONG DeviceYToPage(const KVKivOp& op, const KVPage* page, LONG v);

// Frame positions: offsets from the frame's left and top, on the frame's page.
void PageToFramePoint(const KVFrame& frame, LONG& x, LONG& y);
void PageToFramePt(const KVFrame& frame, POINT& point);
void PageToFrameRect(const KVFrame& frame, RECT& rect);
void FrameToPagePoint(const KVFrame& frame, LONG& x, LONG& y);
void FrameToPageRect(const KVFrame& frame, RECT& rect);
void FramePointToDevice(const KVKivOp& op, const KVFrame& frame, LONG& x, LONG& y);
LONG FrameXToDevice(const KVKivOp& op, const KVFrame& frame, LONG v);
LONG FrameYToDevice(const KVKivOp& op, const KVFrame& frame, LONG v);
void DevicePointToFrame(const KVKivOp& op, const KVFrame& frame, LONG& x, LONG& y);
LONG DeviceXToFrame(const KVKivOp& op, const KVFrame& frame, LONG v);
LONG DeviceYToFrame(const KVKivOp& op, const KVFrame& frame, LONG v);

// Clamps into the page's paper (0..width, 0..height); nothing without a page or paper.
void ClampXYToPage(const KVPage* page, LONG& x, LONG& y);
void ClampOnePointToPage(const KVPage* page, POINT& point);
// Both corner points of a rectangle given as two points.
void ClampPointToPage(const KVPage* page, POINT& first, POINT& second);
// Pulls the device point into the page's paper rectangle converted to device pixels.
void ClampDevicePointToPage(const KVKivOp& op, const KVPage* page, LONG& x, LONG& y);
