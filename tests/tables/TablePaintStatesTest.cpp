// What of a table is painted in each painting state: on the screen the device's visible area
// decides on the frame and on each cell, and invisible lines show as guides; a master page's
// table and a document painted whole are painted whatever the device shows; a view rendering its
// pages whole takes every frame but still passes over the cells the device leaves out; guides are
// left out of a picture for export and of a view's whole rendering.
#include <QImage>
#include <gtest/gtest.h>

#include "app/CKivView.h"
#include "docmodel/KVPageArray.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/CWnd.h"
#include "tables/TablePainting.h"
#include "tests/layout/PaintFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using table_layout_test::AddTableParagraph;

enum class State { kScreen, kExport, kPaintedWhole, kViewRendersWhole, kMasterPage };

// A table of three cells in a row; the first has invisible lines, the others black ones.
struct ThreeCells : paint_test::Painted {
    KVFrame* table;
    CKivView* view = nullptr;  // deletes itself with its window

    ThreeCells() : Painted(6000, 6000)
    {
        table = AddTableParagraph(*this, 3, 1, 600, 6000, u"");
        LayOut();
        Paint(600, 600);
        for (int side = 0; side < 4; ++side)
            First()->m_borders.Line(static_cast<KVCellBorders::Side>(side)).width = 0;
    }
    ~ThreeCells()
    {
        doc.m_kivOp->m_view = nullptr;
        if (view && view->m_hWnd)
            view->DestroyWindow();
    }
    CTableCell* First() const { return GetFrameTable(table)->GetFirstCell(); }

    void Enter(State state)
    {
        switch (state) {
        case State::kScreen:
            break;
        case State::kExport:
            doc.m_renderingForExport = 1;
            break;
        case State::kPaintedWhole:
            doc.m_renderingWhole = 1;
            break;
        case State::kViewRendersWhole:
            EnsureUiApplication();
            view = new CKivView;
            view->CreateEx(0, u"KivTestView", nullptr, 0, RECT{0, 0, 300, 300}, nullptr, 0);
            view->m_fullRendering = 1;
            doc.m_kivOp->m_view = view;
            break;
        case State::kMasterPage:
            table->m_pPage = doc.m_masterPages->GetAt(0);
            break;
        }
    }
};

// What a paint into an image of the given size with the given context drew.
struct Drawn {
    int result = 0;
    QImage image;
    std::vector<GdiCall> calls;

    Drawn(KVFrame* table, KVDrawContext context, int width, int height)
        : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        StartRecording(dc.GetSafeHdc());
        result = DrawTableFrame(&dc, &context, table, 0);
        calls = GetRecordedCalls(dc.GetSafeHdc());
        DeleteDC(dc.Detach());
    }
    // Whether a line was drawn to a point right of x: the cells there were painted.
    bool DrawnRightOf(LONG x) const
    {
        for (const GdiCall& call : calls) {
            if ((call.name == "LineTo" || call.name == "MoveToEx") && call.args[0] > x)
                return true;
            if ((call.name == "Polyline" || call.name == "Polygon") && (call.args[1] > x || call.args[3] > x))
                return true;
        }
        return false;
    }
    int GreyAcross(int y) const
    {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0xC0, 0xC0, 0xC0))
                ++n;
        return n;
    }
};

TEST(TablePaintStates, EachStatePaintsWhatItShould)
{
    struct Case {
        State state;
        int resultOffTheDevice;  // the table lies wholly outside the device
        bool cellsOffTheDevice;  // the device shows the first cell: the others were painted too
        bool guides;             // the first cell's invisible lines show as grey guides
    };
    KVAppEnv* installed = GetAppEnv();
    KVAppEnv settings;
    settings.newTableOptionB = 1;
    SetAppEnv(&settings);
    for (auto [state, resultOffTheDevice, cellsOffTheDevice, guides] : std::initializer_list<Case>{
             {State::kScreen, 0, false, true},
             {State::kExport, 1, true, false},
             {State::kPaintedWhole, 1, true, true},
             {State::kViewRendersWhole, 1, false, false},
             {State::kMasterPage, 1, true, true}}) {
        ThreeCells t;
        t.Enter(state);
        const RECT first = t.PaintedRect(1, t.First()->GetRect());
        // The device ends 10 pixels before the first cell's right edge, farther than the cells
        // beyond it reach with the margin they are tested with.
        const Drawn shown(t.table, t.Context(1), first.right - 10, first.bottom + 10);
        KVDrawContext away = t.Context(1);
        away.m_originX += 5000;
        const Drawn none(t.table, away, 50, 50);
        const int which = static_cast<int>(state);
        EXPECT_EQ(none.result, resultOffTheDevice) << which;
        EXPECT_EQ(shown.result, 1) << which;
        EXPECT_EQ(shown.DrawnRightOf(first.right + 20), cellsOffTheDevice) << which;
        EXPECT_EQ(shown.GreyAcross(first.top) > 20, guides) << which << " " << shown.GreyAcross(first.top);
    }
    SetAppEnv(installed);
}

}  // namespace
