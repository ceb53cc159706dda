#pragma once
// A fake view and caret for the object-editing tests: the view answers with set rectangles and
// scroll limits and records what it is asked to do; the caret records where it is put.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "editing/ProvisionalEditServices.h"
#include "objedit/ProvisionalViewServices.h"

namespace objedit_test {

struct FakeView {
    KVKivOp* op = nullptr;
    RECT client{0, 0, 240, 320};
    RECT window{0, 26, 240, 294};
    RECT mainWindow{0, 0, 240, 320};
    LONG scrollLimit[2] = {0, 0};
    // What the view was asked to do.
    std::vector<POINT> scrolls;
    int scrollBarUpdates = 0;
    int invalidations = 0;
    int anchorKeeps = 0;
    int imeMoves = 0;

    CKivView* AsView() { return reinterpret_cast<CKivView*>(this); }
    static FakeView& Of(CKivView* view) { return *reinterpret_cast<FakeView*>(view); }
};

struct FakeCaret {
    int mode = 0;
    KVLine* line = nullptr;
    int offset = -1;
    int setMode = -1;
    int updates = 0;
    int hides = 0;

    KVCaret* AsCaret() { return reinterpret_cast<KVCaret*>(this); }
    static FakeCaret& Of(const KVCaret* caret) { return *reinterpret_cast<FakeCaret*>(const_cast<KVCaret*>(caret)); }
};

// Installs the fake view and caret services while it lives.
class FakeServices {
public:
    FakeServices() : m_savedView(ViewServices()), m_savedEdit(EditServices())
    {
        KVViewServices& v = ViewServices();
        v.getClientRect = [](CKivView* view, RECT* out) {
            *out = FakeView::Of(view).client;
            return TRUE;
        };
        v.getWindowRect = [](CKivView* view, RECT* out) {
            *out = FakeView::Of(view).window;
            return TRUE;
        };
        v.getMainWindowRect = [](CKivView* view, RECT* out) {
            *out = FakeView::Of(view).mainWindow;
            return TRUE;
        };
        v.getScrollLimit = [](CKivView* view, int bar) { return FakeView::Of(view).scrollLimit[bar & 1]; };
        v.scrollBy = [](CKivView* view, int dx, int dy, BOOL) { FakeView::Of(view).scrolls.push_back({dx, dy}); };
        v.updateScrollBars = [](CKivView* view, int) { ++FakeView::Of(view).scrollBarUpdates; };
        v.invalidateDocRect = [](CKivView* view, const RECT*, BOOL) { ++FakeView::Of(view).invalidations; };
        v.keepAnchorAfterZoom = [](CKivView* view) { ++FakeView::Of(view).anchorKeeps; };
        v.moveImeWindowToCaret = [](CKivView* view) { ++FakeView::Of(view).imeMoves; };

        KVEditServices& e = EditServices();
        e.getCaretMode = [](const KVCaret* caret) { return FakeCaret::Of(caret).mode; };
        e.setCaretPos = [](KVCaret* caret, KVLine* line, int offset, int mode, BOOL, BOOL) {
            FakeCaret& c = FakeCaret::Of(caret);
            c.line = line;
            c.offset = offset;
            c.setMode = mode;
        };
        e.updateCaret = [](KVCaret* caret) { ++FakeCaret::Of(caret).updates; };
        e.hideCaret = [](KVCaret* caret) { ++FakeCaret::Of(caret).hides; };
        e.resetCaretModes = [](KVCaret* caret) { FakeCaret::Of(caret).mode = 0; };
    }
    ~FakeServices()
    {
        ViewServices() = m_savedView;
        EditServices() = m_savedEdit;
    }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

private:
    KVViewServices m_savedView;
    KVEditServices m_savedEdit;
};

// A page added at the end of the array, with its column frames.
inline KVPage* AppendPage(KVPageArray& pages)
{
    auto* page = new KVPage(&pages);
    pages.InsertPage(pages.GetSize(), page);
    page->CreateColumnFrames();
    return page;
}

}  // namespace objedit_test
