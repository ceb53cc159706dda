/*
 * Checks how frames that text runs around cut a line's band into the segments left for text.
 * Entries turns rectangles and wrap modes into a page's run-around array, and the functions under
 * test subtract these from the band and leave the result in one shared segment table. Segments
 * reads that table back, so it has to run before the next computation overwrites it. The last test
 * uses a two-column document to check which anchored frames count for a given line.
 */
#include "docmodel/KVTextWrap.h"

#include <gtest/gtest.h>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVRunAroundArray.h"
#include "tests/editing/PageTestSupport.h"

namespace {
// A page's run-around entries made from frames {rect, wrap mode}.
struct Wrap {
    RECT rect;
    int mode;
};

KVRunAroundArray Entries(std::initializer_list<Wrap> wraps)
{
    KVFrameList frames;
    DWORD number = 1;
    for (const Wrap& w : wraps) {
        auto* frame = new KVFrame;
        frame->m_frameNumber = number++;
        frame->m_rect = w.rect;
        frame->SetWrapMode(w.mode);
        frames.AddTail(frame);
    }
    // The frame list ends with this function while the array is returned, so callers work with the
    // entries that Rebuild made and not with the list.
    KVRunAroundArray array;
    array.Rebuild(frames);
    return array;
}

// Reads the first count slots of the shared table and turns start and length into start and end,
// which compare directly with the frame edges in the cases.
std::vector<std::pair<LONG, LONG>> Segments(int count)
{
    std::vector<std::pair<LONG, LONG>> out;
    for (int i = 0; i < count; ++i) {
        LONG start = 0, length = 0;
        EXPECT_TRUE(GetLineSegment(i, &start, &length));
        out.emplace_back(start, start + length);
    }
    return out;
}

using Ranges = std::vector<std::pair<LONG, LONG>>;
const RECT kBand = {1000, 5000, 9000, 5300};
}  // namespace

TEST(TextWrap, BodyBandSegments)
{
    struct Case {
        const char* what;
        std::initializer_list<Wrap> wraps;
        Ranges segments;
    };
    // Touching edges do not overlap: the frame ending at y 5000 leaves a band that starts there
    // whole. The side-by-side frames are given right one first, yet the segments must come out
    // left to right. A mode 2 frame takes the whole line, however narrow it is.
    const std::initializer_list<Case> cases = {
        {"no wrapping frame", {}, {{1000, 9000}}},
        {"a mode-2 frame across the band", {{{3000, 5100, 4000, 5200}, 2}}, {}},
        {"two mode-1 frames side by side",
         {{{6000, 4000, 7000, 6000}, 1}, {{2000, 5200, 3000, 5400}, 1}},
         {{1000, 2000}, {3000, 6000}, {7000, 9000}}},
        {"a frame above the band does not count", {{{2000, 4000, 3000, 5000}, 1}}, {{1000, 9000}}},
        {"a frame over the left end", {{{0, 5000, 1500, 5300}, 1}}, {{1500, 9000}}},
        {"a frame over the right end", {{{8000, 5000, 9500, 5300}, 1}}, {{1000, 8000}}},
        {"a frame over the whole band", {{{0, 0, 10000, 10000}, 1}}, {}},
        {"overlapping frames", {{{2000, 5000, 4000, 5300}, 1}, {{3000, 5000, 5000, 5300}, 1}},
         {{1000, 2000}, {5000, 9000}}},
        {"mode 0 entries are not wrapped around", {{{2000, 5000, 4000, 5300}, 0}}, {{1000, 9000}}},
    };
    for (const Case& c : cases) {
        KVRunAroundArray array = Entries(c.wraps);
        const int count = GetBodyLineSegments(&array, kBand, FALSE);
        EXPECT_EQ(Segments(count), c.segments) << c.what;
    }
    // Without an array nothing is cut away, and the band stays one segment.
    EXPECT_EQ(GetBodyLineSegments(nullptr, kBand, FALSE), 1);
}

TEST(TextWrap, VerticalWritingUsesTheYRanges)
{
    // The line now runs along y. The frame meets the band in x (1000-1100), so its y range
    // 2000-3000 is taken out of 0-8000.
    const RECT band = {1000, 0, 1300, 8000};
    KVRunAroundArray array = Entries({{{900, 2000, 1100, 3000}, 1}});
    const int count = GetBodyLineSegments(&array, band, TRUE);
    EXPECT_EQ(Segments(count), (Ranges{{0, 2000}, {3000, 8000}}));
}

TEST(TextWrap, TheTableNeverHoldsMoreThan51Segments)
{
    // Sixty separate gaps would leave 61 segments: one before the first, 59 between and one after
    // the last. That is more than the table can hold.
    std::vector<RECT> exclusions;
    for (LONG i = 0; i < 60; ++i)
        exclusions.push_back({100 + 100 * i, 0, 150 + 100 * i, 10});
    const int count = SubtractWrapSegments({0, 0, 100000, 10}, exclusions);
    EXPECT_LE(count, kLineSegmentCount);
    EXPECT_EQ(GetLineSegmentTable()[0].start, 0);
    EXPECT_EQ(GetLineSegmentTable()[0].end, 100);

    // The same sixty rectangles as frames on a page, where the number of collected rectangles is
    // limited as well.
    KVFrameList frames;
    for (DWORD i = 0; i < 60; ++i) {
        auto* frame = new KVFrame;
        frame->m_frameNumber = i + 1;
        frame->m_rect = {static_cast<LONG>(100 + 100 * i), 0, static_cast<LONG>(150 + 100 * i), 10};
        frame->SetWrapMode(1);
        frames.AddTail(frame);
    }
    KVRunAroundArray array;
    array.Rebuild(frames);
    std::vector<RECT> collected;
    EXPECT_EQ(CollectPageWrapRects(&array, {0, 0, 100000, 10}, collected), kMaxWrapExclusions);
    EXPECT_EQ(GetBodyLineSegments(&array, {0, 0, 100000, 10}, FALSE), 51);
}

TEST(TextWrap, TableAccess)
{
    // Leaves 0-100 in slot 0 and 200-1000 in slot 1.
    SubtractWrapSegments({0, 0, 1000, 10}, {{100, 0, 200, 10}});
    EXPECT_EQ(FindFilledLineSegment(2, 0), 0);
    EXPECT_EQ(FindFilledLineSegment(2, 1), 1);
    EXPECT_EQ(FindFilledLineSegment(2, 2), -1);
    EXPECT_EQ(FindFilledLineSegment(60, 51), -1);
    // Slot 3 is inside the table and below the count, but empty. The test before this one filled
    // far more slots, so each computation has to clear what it does not use.
    EXPECT_EQ(FindFilledLineSegment(60, 3), -1);
    LONG start = 0, length = 0;
    EXPECT_FALSE(GetLineSegment(51, &start, &length));
    // 50 is the last valid index: an unused slot there still reads successfully, with length 0,
    // while 51 is refused.
    EXPECT_TRUE(GetLineSegment(50, &start, &length));
    EXPECT_EQ(length, 0);
    // Replaces slot 0 with the range -5 to 5, hence length 10; a negative start is allowed.
    SetLineSegmentBand(-5, 5);
    ASSERT_TRUE(GetLineSegment(0, &start, &length));
    EXPECT_EQ(start, -5);
    EXPECT_EQ(length, 10);
}

namespace {
// Page 1 has two body columns, x 1000-5000 and 5500-9500, page 2 one body frame like the second
// column; each holds two lines. A floating frame anchored to the page lies at x 4000-6000,
// y 1200-2000, across the gap between the columns.
struct TwoColumns : page_test::Document {
    KVFrame* columns[2];
    KVFrame* nextPage;
    KVFrame* frame;
    TwoColumns() : Document(2)
    {
        columns[0] = Body(1);
        columns[1] = doc.NewFrame(frame_kind::kBodyText);
        columns[1]->SetPage(Page(1), 0);
        // Added behind the existing body frame, so list order is column order.
        Page(1)->m_bodyList->AddTail(columns[1]);
        nextPage = Body(2);
        const RECT rects[3] = {{1000, 1000, 5000, 15000}, {5500, 1000, 9500, 15000}, {5500, 1000, 9500, 15000}};
        KVFrame* holders[3] = {columns[0], columns[1], nextPage};
        for (int i = 0; i < 3; ++i) {
            holders[i]->m_rect = rects[i];
            for (LONG position : {300, 600}) {
                KVLine* line = page_test::TextLine(u"ab");
                line->m_position = position;
                line->m_height = 250;
                holders[i]->GetLineList()->AddTail(line);
            }
        }
        frame = doc.NewFrame(frame_kind::kTextFrame);
        frame->SetPage(Page(1), 0);
        frame->SetRect(RECT{4000, 1200, 6000, 2000}, TRUE);
        frame->m_anchorKind = anchor_kind::kPage;
        // Repeats the rectangle's top left corner, so that anchor data and rectangle agree on the
        // place.
        frame->m_anchorOffset = {4000, 1200};
        doc.m_bodyFrames->AddTail(frame);
    }
    KVLine* Line(const KVFrame* holder, int n) const
    {
        KVLine* line = holder->GetFirstLine();
        // Each holder has two lines, so any n other than 0 means the second.
        return n == 0 ? line : holder->GetLineList()->GetNext(line);
    }
};
}  // namespace

// Frames anchored in an earlier column of the page wrap the text of a later one; frames of
// other pages and of later lines do not, nor do frames of the body text wrap a text frame's.
TEST(TextWrap, FramesAnchoredInEarlierColumnsOfThePageWrapTheText)
{
    struct Case {
        const char* what;
        int mode;
        int anchorHolder;  // 0, 1 the columns of page 1, 2 the body of page 2
        int anchorLine;
        int bandHolder;  // 0-2 as above, 3 a text frame on page 1
        Ranges segments;
    };
    // The band lies in the second column and overlaps the floating frame in y (1250-1550 within
    // 1200-2000). Where the frame counts in mode 1, its right edge at 6000 becomes the start of
    // the text.
    const RECT band = {5500, 1250, 9500, 1550};
    for (const Case& c : std::initializer_list<Case>{
             {"around, first column", 1, 0, 0, 1, {{6000, 9500}}},
             {"above and below, first column", 2, 0, 1, 1, {}},
             {"around, same column", 1, 1, 0, 1, {{6000, 9500}}},
             {"around, later line of the column", 1, 1, 1, 1, {{5500, 9500}}},
             {"around, the page before", 1, 0, 0, 2, {{5500, 9500}}},
             {"around, a text frame's text", 1, 0, 0, 3, {{5500, 9500}}}}) {
        // A new document for each case, because setting the mode and moving the anchor change it.
        TwoColumns d;
        d.frame->SetWrapMode(c.mode);
        KVFrame* text = d.doc.NewFrame(frame_kind::kTextFrame);
        text->SetPage(d.Page(1), 0);
        text->m_rect = {5500, 1000, 9500, 3000};
        text->GetLineList()->AddTail(page_test::TextLine(u"ab"));
        d.Page(1)->m_objectList->AddTail(text);
        KVFrame* holders[4] = {d.columns[0], d.columns[1], d.nextPage, text};
        // Moves only the anchor: the frame's place on the page is the same in all cases, so the
        // differing segments come from the anchor, the wrap mode and the holder of the text.
        d.frame->ReattachAt(d.Line(holders[c.anchorHolder], c.anchorLine), 0);
        KVFrame* holder = holders[c.bandHolder];
        EXPECT_EQ(Segments(GetLineSegments(nullptr, holder, holder->GetFirstLine(), band)), c.segments) << c.what;
    }
}
