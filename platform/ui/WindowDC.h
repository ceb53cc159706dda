#pragma once
// Device contexts that paint into a window. A window keeps its picture in an off-screen image;
// the DCs draw into that image and the window shows it on the screen with its next paint.
#include "platform/base/Types.h"
#include "platform/gdi/CDC.h"

class CWnd;

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;  // TRUE when WM_ERASEBKGND did not erase
    RECT rcPaint;         // the part to paint
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Starts painting the invalid part of the window: a DC clipped to it, the background erased
// first when that was asked for; the window counts as painted from here.
HDC BeginPaint(HWND wnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps);

// The DC of an OnPaint handler.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

// A DC over the whole client area, outside painting.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};
using CWindowDC = CClientDC;
