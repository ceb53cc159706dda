// A text frame whose text does not fit shows the overflow mark in its bottom corner: only while
// the view shows it (option 16), never in a picture rendered for export.
#include <gtest/gtest.h>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

TEST(OverflowMarkPaint, TheMarkShowsWithOption16AndNeverForExport)
{
    struct Case {
        int option16;
        BYTE forExport;
        bool lastPlaced;
        bool marked;
    };
    for (auto [option16, forExport, lastPlaced, marked] : std::initializer_list<Case>{
             {1, 0, false, true}, {0, 0, false, false}, {1, 1, false, false}, {1, 0, true, false}}) {
        Painted p(4000, 6000);
        KVFrame* box = p.doc.NewFrame(frame_kind::kTextFrame);
        box->SetPage(p.Page(1), 0);
        box->SetRect(RECT{1000, 1000, 3000, 2000}, TRUE);
        auto* line = new KVLine;
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, u'a'});
        line->m_position = lastPlaced ? 300 : KVLine::kUnplaced;
        box->GetLineList()->AddTail(line);
        p.doc.m_kivOp->m_options.Set(16, option16);
        p.doc.m_renderingForExport = forExport;
        p.Paint(600, 600);
        KVDrawContext context = p.Context(1);
        QImage image(600, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        box->Draw(&dc, &context);
        DeleteDC(dc.Detach());
        const RECT r = p.PaintedRect(1, box->m_rect);
        // The mark's black frame starts at the top-left pixel of the 12 x 12 cell.
        EXPECT_EQ(image.pixel(r.right - 12, r.bottom - 12) == qRgb(0, 0, 0), marked)
            << option16 << " " << int(forExport) << " " << lastPlaced;
        delete box;
    }
}
