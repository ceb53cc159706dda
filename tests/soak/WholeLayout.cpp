#include "tests/soak/WholeLayout.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVViewOptions.h"
#include "docmodel/LayoutSettings.h"
#include "editing/WaitingFrameLayout.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

namespace soak {

void LayOutWhole(CKivDoc& doc)
{
    // The check is no typing: a key the run sent that still waits in the program's queue (a
    // character a pointer loop left behind) must not cut its layout short as typing would.
    struct NoKeyWaiting {
        BOOL (*saved)() = LayoutHooks().isKeyInputPending;
        NoKeyWaiting() { LayoutHooks().isKeyInputPending = [] { return BOOL(FALSE); }; }
        ~NoKeyWaiting() { LayoutHooks().isKeyInputPending = saved; }
    } noKey;
    doc.ReflowFrom(doc.GetFirstTextLine(), nullptr, TRUE);
    // A frame that takes its text's size moves the text round its anchor, which the program lays
    // out again only as far as it sees a change: the body is laid out whole again after the
    // frames, and again while a frame still waits (a few rounds at most).
    for (int round = 0; round < 3; ++round) {
        if (ReflowWaitingFrames(doc, WaitingLines::kMarkedOrUnplaced) == 0)
            return;
        doc.ReflowFrom(doc.GetFirstTextLine(), nullptr, TRUE);
    }
}

void PaintWhole(CKivDoc& doc)
{
    KVPageArray* pages = doc.GetPageArray();
    HDC screen = GetDC(nullptr);
    HDC memory = screen ? CreateCompatibleDC(screen) : nullptr;
    // What is drawn is never looked at: a small bitmap takes it, clipped.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, 64, 64) : nullptr;
    if (pages && bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        CDC dc;
        dc.Attach(memory);
        KVDrawContext context;
        context.m_dpiX = context.m_dpiY = 96;
        context.m_zoom = 100;
        context.m_document = &doc;
        context.m_options.InitForBitmap();
        const BYTE rendering = doc.m_renderingForExport;
        doc.m_renderingForExport = 1;
        for (int i = 0; i < pages->GetSize(); ++i)
            if (KVPage* page = pages->GetAt(i); page && page->m_paper)
                page->Draw(&dc, &context, (page->m_flags & 1) != 0, TRUE);
        doc.m_renderingForExport = rendering;
        dc.Detach();
        SelectObject(memory, previous);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    if (screen)
        ReleaseDC(nullptr, screen);
}

}  // namespace soak
