#pragma once
// How one repaint maps document lengths (twips) to device pixels, and which document and view
// settings are in force. A plain value: built on the stack of the operation that paints, handed
// down unchanged to every page, frame, line and drawing object, never stored.
#include "docmodel/KVViewOptions.h"
#include "platform/base/Types.h"

class CKivDoc;

class KVDrawContext {
public:
    KVDrawContext();

    // device = MulDiv(twips, zoom x resolution, 144000), plus the page origin when asked.
    void TwipsToDeviceRect(RECT* rect, BOOL addOrigin) const;
    void TwipsToDevicePoint(POINT* point, BOOL addOrigin) const;
    void TwipsToDevicePoint(LONG* x, LONG* y, BOOL addOrigin) const;
    // One coordinate without the origin.
    LONG TwipsToDeviceX(LONG v) const;
    LONG TwipsToDeviceY(LONG v) const;

    LONG m_dpiX = 300;
    LONG m_dpiY = 300;
    LONG m_zoom = 100;
    LONG m_originX = 0;          // device position of the page being painted
    LONG m_originY = 0;
    CKivDoc* m_document = nullptr;  // not owned; without one a painter paints nothing
    KVViewOptions m_options;
    LONG m_framePass = 0;        // 0 paints every frame
    LONG m_deviceKind = 0;       // object type of the target device context
};
