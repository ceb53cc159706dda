#include "tests/soak/WholeLayout.h"

#include <set>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVViewOptions.h"
#include "docmodel/LayoutSettings.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

namespace soak {
namespace {

bool Waits(const KVLine* line)
{
    return line->m_position == KVLine::kUnplaced || (line->m_flags[2] & line_flag::kNeedsLayout);
}

// The first frame other than the body text and its note areas (laid out with the body) whose
// text holds a line waiting for layout, passing over those already laid out (a text too long
// for its frame keeps a line unplaced). Asked again after each layout: laying a frame out may
// join the parts of a table and free another part's frame.
class WaitingFrame : public KVDocWalker {
public:
    explicit WaitingFrame(const std::set<const KVFrame*>& done) : m_done(done) {}
    KVFrame* found = nullptr;

protected:
    void OnFrameBegin(KVFrame* frame) override
    {
        if (found || !frame || !frame->HoldsLines() || frame->m_kind == frame_kind::kBodyText ||
            frame->m_kind == frame_kind::kNoteArea || m_done.count(frame))
            return;
        frame->PrepareContent();
        const KVLineList* lines = frame->GetLineList();
        int count = lines ? lines->GetCount() : 0;
        for (const KVLine* l = lines ? lines->GetHead() : nullptr; l && count-- > 0; l = lines->GetNext(l))
            if (Waits(l)) {
                found = frame;
                return;
            }
    }

private:
    const std::set<const KVFrame*>& m_done;
};

KVFrame* FrameWaiting(CKivDoc& doc, const std::set<const KVFrame*>& done)
{
    WaitingFrame walker(done);
    if (walker.Init(&doc, 1, walk_flag::kDefault | walk_flag::kMasterPagesFirst) == 1)
        walker.Run();
    return walker.found;
}

}  // namespace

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
        // Only compared, never read: a frame the layout freed is not met again.
        std::set<const KVFrame*> done;
        while (KVFrame* frame = FrameWaiting(doc, done)) {
            done.insert(frame);
            doc.ReflowFrame(frame);
        }
        if (done.empty())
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
