// A page number on a master page shows the number of the body page it is painted with, which
// can be wider than the place the master's layout gave it: the rest of its line moves on.
#include <gtest/gtest.h>

#include "docmodel/KVFrameList.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

TEST(MasterPageNumber, AWiderNumberMovesTheRestOfItsLineOn)
{
    Painted p(8000, 8000);
    KVPage* master = p.doc.m_masterPages->GetAt(0);
    ASSERT_NE(master, nullptr);
    p.Page(1)->m_masterNumber = 1;
    p.Page(1)->m_flags |= 1;  // the master page applies
    p.Page(1)->m_pageNumber = 1;
    KVFrame* frame = p.doc.CreateTextFrame(master, RECT{1440, 1440, 6000, 3000});
    ASSERT_NE(frame, nullptr);
    p.doc.m_masterFrames->AddTail(frame);
    KVLine* line = frame->GetFirstLine();
    ASSERT_NE(line, nullptr);
    KVCharNodeArray& nodes = line->EnsureNodes();
    nodes.RemoveAt(0, nodes.Count());
    nodes.Add(KVCharNode{node_kind::kText, node_flag::kPageNumber, 0, 0});
    nodes.Add(KVCharNode{node_kind::kText, 0, 0, u'x'});
    nodes.Add(KVCharNode{node_kind::kText, 0, 0, 10});
    p.doc.ReflowFrame(frame);
    ASSERT_EQ(line->GetNodeCount(), 3);

    const KVTextAtt& att = p.doc.GetDefaultTextAtt();
    const int number = p.doc.MeasureString(u"1", att.faceWide, att.sizeWide, att.shape, att.widthWide);
    ASSERT_GT(number, 20);
    struct Case {
        LONG slot;     // the place layout left the number, twips
        LONG shifted;  // how far the "x" moves on, twips
    };
    for (auto [slot, shifted] : std::initializer_list<Case>{{10, number - 10}, {number + 50, 0}}) {
        line->m_xPositions = {0, slot, slot + 100, slot + 100};
        p.doc.m_kivOp->ComputePagePositions(p.doc.m_bodyPages.get(), 1);
        p.doc.m_kivOp->m_firstVisiblePage = p.doc.m_kivOp->m_lastVisiblePage = 1;
        CDC dc;
        dc.Attach(CreateRecordingDC(900, 1300));
        p.doc.DrawPages(&dc);
        const KVDrawContext context = p.Context(1);
        LONG left = frame->m_rect.left, top = frame->m_rect.top;
        context.TwipsToDevicePoint(&left, &top, TRUE);
        int at = -1;
        for (const GdiCall& c : GetRecordedCalls(dc.GetSafeHdc()))
            if (c.name == "ExtTextOut" && c.text == u"x")
                at = static_cast<int>(c.args[0]);
        DeleteDC(dc.Detach());
        EXPECT_EQ(at, left + context.TwipsToDeviceX(slot) + context.TwipsToDeviceX(shifted)) << slot;
    }
}
