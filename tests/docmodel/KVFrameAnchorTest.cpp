#include <gtest/gtest.h>

#include <map>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTextWrap.h"
#include "tests/docmodel/FrameTestSupport.h"

using namespace frames_test;

namespace {
// A page with a body text frame of three laid-out lines, frames found by number, a line gap of
// 100 and paper margins (1440, 720). Installs the hooks for its lifetime.
class AnchorPage {
public:
    AnchorPage() : m_saved(FrameServices())
    {
        s_current = this;
        FrameServices().findFrameByNumber = [](const KVLine*, DWORD number) -> KVFrame* {
            auto it = s_current->frames.find(number);
            return it == s_current->frames.end() ? nullptr : it->second;
        };
        FrameServices().getLineGap = [](const KVLine*) -> LONG { return 100; };
        FrameServices().getPaperMargins = [](const KVPage*, LONG* left, LONG* top) -> BOOL {
            *left = 1440;
            *top = 720;
            return TRUE;
        };
        FrameServices().getPageObjectFrames = [](const KVPage*) { return &s_current->objects; };

        body.m_kind = frame_kind::kBodyText;
        body.m_pPage = page;
        body.m_rect = {1440, 720, 10000, 15000};
        body.m_pContent = KVFrame::CreateContent(&body, body.m_kind);
        for (LONG position : {300, 600, 900}) {
            KVLine* line = TextLine({u'a', u'b', 10});
            line->m_position = position;
            line->m_height = 250;
            body.GetLineList()->AddTail(line);
        }
    }
    ~AnchorPage() { FrameServices() = m_saved; }
    AnchorPage(const AnchorPage&) = delete;
    AnchorPage& operator=(const AnchorPage&) = delete;

    KVLine* Line(int n) const
    {
        KVLine* line = body.GetFirstLine();
        while (n-- > 0)
            line = body.GetLineList()->GetNext(line);
        return line;
    }
    std::unique_ptr<KVFrame> Floating(DWORD number, BYTE anchor, RECT rect)
    {
        auto frame = std::make_unique<KVFrame>();
        frame->m_kind = frame_kind::kTextFrame;
        frame->m_frameNumber = number;
        frame->m_anchorKind = anchor;
        frame->m_pPage = page;
        frame->m_rect = rect;
        frames[number] = frame.get();
        return frame;
    }

    // A page of no document: what looks for the line's document finds none.
    KVPage ownPage;
    KVPage* page = &ownPage;
    KVFrame body;
    KVFrameList objects;
    std::map<DWORD, KVFrame*> frames;

private:
    inline static AnchorPage* s_current = nullptr;
    KVFrameServices m_saved;
};

CRect Placed(const KVLine* line, const KVFrame& frame, BOOL withMargins = FALSE, BOOL below = FALSE)
{
    RECT r;
    ComputeAnchoredFrameRect(line, &r, &frame, withMargins, below);
    return CRect(r);
}
}  // namespace

TEST(FrameAnchor, OffsetsAndPlacementAreInverse)
{
    struct Case {
        BYTE anchor;
        int line;  // the anchor line
        POINT offset;
    };
    const RECT rect = {3000, 2500, 5000, 3500};
    for (auto [anchor, line, offset] : std::initializer_list<Case>{
             {anchor_kind::kPage, 1, {3000, 2500}},
             {anchor_kind::kMargins, 1, {3000 - 1440, 2500 - 720}},
             // Line 1 follows line 0: 2500 - 720 - (300 + 100).
             {anchor_kind::kParagraph, 1, {3000 - 1440, 2500 - 720 - 400}},
             // The first line has no line before it: from the holder's top.
             {anchor_kind::kParagraph, 0, {3000 - 1440, 2500 - 720}}}) {
        AnchorPage page;
        auto frame = page.Floating(5, anchor, rect);
        frame->m_pAnchorLine = page.Line(line);
        frame->UpdateAnchorOffset();
        EXPECT_EQ(frame->m_anchorOffset.x, offset.x) << int(anchor) << " " << line;
        EXPECT_EQ(frame->m_anchorOffset.y, offset.y) << int(anchor) << " " << line;
        EXPECT_EQ(Placed(page.Line(line), *frame), CRect(rect)) << int(anchor) << " " << line;
        frame->m_outerMargins = {1, 2, 3, 4};
        EXPECT_EQ(Placed(page.Line(line), *frame, TRUE), CRect(2999, 2498, 5003, 3504));
    }
}

TEST(FrameAnchor, AFrameKeepingTheLinesFreeNeverRisesAboveItsParagraph)
{
    AnchorPage page;
    auto frame = page.Floating(5, anchor_kind::kParagraph, {3000, 0, 4000, 500});
    frame->m_anchorOffset = {100, -300};
    frame->SetWrapMode(2);
    // Line 2 follows line 1: its paragraph starts at 720 + 600 + 100.
    EXPECT_EQ(Placed(page.Line(2), *frame), CRect(1540, 1420, 2540, 1920));
    frame->SetWrapMode(1);
    EXPECT_EQ(Placed(page.Line(2), *frame).top, 1120);
    // Without a line before, the offset counts even when negative.
    frame->SetWrapMode(2);
    EXPECT_EQ(Placed(page.Line(0), *frame).top, 420);
}

TEST(FrameAnchor, BodyTextStartsBelowTheHeaderArea)
{
    AnchorPage page;
    auto* header = new KVFrame;
    header->m_kind = frame_kind::kHeader;
    header->m_rect = {1440, 0, 10000, 1000};
    page.objects.AddTail(header);
    auto frame = page.Floating(5, anchor_kind::kParagraph, {3000, 1500, 4000, 2000});
    frame->m_pAnchorLine = page.Line(0);
    frame->UpdateAnchorOffset();
    EXPECT_EQ(frame->m_anchorOffset.y, 500);
    EXPECT_EQ(Placed(page.Line(0), *frame).top, 1500);
}

TEST(FrameAnchor, AParagraphPushedBelowAnEarlierFrameTakesItsFramesAlong)
{
    // Line 1's paragraph starts at 720 + 300 + 100 = 1120. A frame anchored in line 0 that keeps
    // the lines beside it free and covers that place with its bottom margin of 100 pushes the
    // paragraph below it: the frame anchored to the paragraph follows, its own top margin of 30
    // added.
    struct Case {
        const char* name;
        int wrap;       // of the earlier frame
        RECT earlier;   // its rectangle
        LONG top;       // of the frame anchored in line 1
    };
    for (const Case& c : {Case{"covering", 2, {1440, 720, 10000, 1500}, 1630},
                          Case{"its margin covering", 2, {1440, 720, 10000, 1100}, 1230},
                          Case{"above", 2, {1440, 720, 10000, 1000}, 1120},
                          Case{"below", 2, {1440, 1200, 10000, 1500}, 1120},
                          Case{"beside the holder", 2, {10500, 720, 11000, 1500}, 1120},
                          Case{"wrapped around", 1, {1440, 720, 10000, 1500}, 1120}}) {
        AnchorPage page;
        auto earlier = page.Floating(7, anchor_kind::kParagraph, c.earlier);
        earlier->SetWrapMode(c.wrap);
        earlier->m_outerMargins = {0, 0, 0, 100};
        ASSERT_TRUE(earlier->ReattachAt(page.Line(0), 0));
        auto frame = page.Floating(5, anchor_kind::kParagraph, {3000, 0, 4000, 500});
        frame->SetWrapMode(2);
        frame->m_outerMargins = {0, 30, 0, 0};
        frame->m_anchorOffset = {100, 0};
        EXPECT_EQ(Placed(page.Line(1), *frame), CRect(1540, c.top, 2540, c.top + 500)) << c.name;
        // Moved by the user, the frame keeps its place from the paragraph.
        frame->m_pAnchorLine = page.Line(1);
        frame->m_rect = {2000, 2000, 3000, 2500};
        frame->UpdateAnchorOffset();
        EXPECT_EQ(frame->m_anchorOffset.y, 2000 - c.top) << c.name;
        EXPECT_EQ(Placed(page.Line(1), *frame), CRect(2000, 2000, 3000, 2500)) << c.name;
    }
}

TEST(FrameAnchor, AParagraphThatIsNotFoundKeepsTheRectangle)
{
    AnchorPage page;
    auto frame = page.Floating(5, anchor_kind::kParagraph, {1, 2, 3, 4});
    EXPECT_EQ(Placed(nullptr, *frame), CRect(1, 2, 3, 4));
    frame->m_pPage = nullptr;
    EXPECT_EQ(Placed(nullptr, *frame), CRect(0, 0, 0, 0));
}

TEST(FrameAnchor, AnchorsInOneLineKeepTheirIndexesInStep)
{
    AnchorPage page;
    KVLine* line = page.Line(1);
    auto a = page.Floating(11, anchor_kind::kPage, {0, 0, 10, 10});
    auto b = page.Floating(12, anchor_kind::kPage, {0, 0, 10, 10});
    auto c = page.Floating(13, anchor_kind::kPage, {0, 0, 10, 10});
    EXPECT_TRUE(a->ReattachAt(line, 2));
    EXPECT_TRUE(b->ReattachAt(line, 1));  // before a: a moves on by one
    EXPECT_TRUE(c->ReattachAt(line, 0));
    EXPECT_TRUE((line->m_flags[0] & line_flag::kHasAnchors) != 0);
    for (KVFrame* f : {a.get(), b.get(), c.get()}) {
        ASSERT_EQ(f->m_pAnchorLine, line);
        const KVCharNode* node = line->GetNode(f->m_anchorIndex);
        EXPECT_EQ(node->kind, 3);
        EXPECT_EQ(node->value, f->m_frameNumber) << f->m_frameNumber;
    }
    EXPECT_EQ(line->GetNodeCount(), 6);

    b->DetachFromText();
    EXPECT_EQ(b->m_pAnchorLine, nullptr);
    EXPECT_EQ(line->GetNodeCount(), 5);
    for (KVFrame* f : {a.get(), c.get()})
        EXPECT_EQ(line->GetNode(f->m_anchorIndex)->value, f->m_frameNumber);

    // Moving an anchor within the line.
    EXPECT_TRUE(a->ReattachAt(line, 0));
    EXPECT_EQ(line->GetNode(a->m_anchorIndex)->value, 11u);
    EXPECT_EQ(line->GetNode(c->m_anchorIndex)->value, 13u);
}

TEST(FrameAnchor, DetachLeavesALineThatNoLongerHoldsTheAnchor)
{
    AnchorPage page;
    KVLine* line = page.Line(0);
    auto frame = page.Floating(7, anchor_kind::kPage, {0, 0, 10, 10});
    frame->m_pAnchorLine = line;
    frame->m_anchorIndex = 1;  // a text node, not this frame's anchor
    frame->DetachFromText();
    EXPECT_EQ(line->GetNodeCount(), 3);
    EXPECT_EQ(frame->m_pAnchorLine, nullptr);
    frame->m_pAnchorLine = line;
    frame->m_anchorIndex = 40;  // beyond the line
    frame->DetachFromText();
    EXPECT_EQ(line->GetNodeCount(), 3);
}

TEST(FrameAnchor, FloatingFramesAnchoredInTheTextTakeRoomFromTheBand)
{
    struct Case {
        int mode;
        int anchorLine;
        int bandLine;
        std::vector<std::pair<LONG, LONG>> segments;
    };
    // The frame lies at x 3000-4000 (with margins) and y 1000-2000 once placed; bands are the
    // body width 1440-10000.
    for (const Case& c : std::initializer_list<Case>{
             {1, 0, 1, {{1440, 3000}, {4000, 10000}}},
             {2, 0, 1, {}},
             {0, 0, 1, {{1440, 10000}}},
             {1, 2, 1, {{1440, 10000}}}}) {  // anchored in a later line: not yet there
        AnchorPage page;
        auto frame = page.Floating(5, anchor_kind::kPage, {3000, 1000, 4000, 2000});
        frame->m_anchorOffset = {3000, 1000};
        frame->SetWrapMode(c.mode);
        frame->ReattachAt(page.Line(c.anchorLine), 0);
        const RECT band = {1440, 1200, 10000, 1500};
        const int count = GetLineSegments(nullptr, &page.body, page.Line(c.bandLine), band);
        std::vector<std::pair<LONG, LONG>> got;
        for (int i = 0; i < count; ++i)
            got.emplace_back(GetLineSegmentTable()[i].start, GetLineSegmentTable()[i].end);
        EXPECT_EQ(got, c.segments) << c.mode << " " << c.anchorLine;
    }
}

TEST(FrameAnchor, BodyTextWithoutPageHasNoSegments)
{
    AnchorPage page;
    page.body.m_pPage = nullptr;
    EXPECT_EQ(GetLineSegments(nullptr, &page.body, page.Line(0), {0, 0, 100, 100}), 0);
}
