/*
 * Checks three lookups on documents built by hand: from a point to a text position, from a point
 * to the frame that takes a placed object, and from a point to an object anchored in text. The
 * document helper sets the edit context up so that a device point equals a page position, then
 * adds frames, tables and lines with fixed node boundaries, so expected offsets can be worked out
 * on paper. Lines refer to frames by frame number, so a frame must exist before a line can anchor
 * it. The last test anchors frames in a circle to show that the searches end.
 */
#include "layout/KVTextHitTest.h"
#include "tables/KVTextFrameAtPoint.h"

#include <gtest/gtest.h>

#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"
#include "tests/objedit/ObjEditTestSupport.h"

namespace {

KVCharNode Text(WORD code) { return KVCharNode{node_kind::kText, 0, 0, code}; }
// The generated flag marks number text: a hit between two such nodes is moved behind the last of
// them, unlike a hit between plain text nodes.
KVCharNode Generated(WORD code) { return KVCharNode{node_kind::kText, node_flag::kGenerated, 0, code}; }
// The last field carries a frame number here instead of a character code. A number that no frame
// has is allowed, and the inline object search then removes the node.
KVCharNode Object(DWORD number) { return KVCharNode{node_kind::kAnchor, 0, 0, number}; }

// A laid-out line at the position with its node boundaries (one per node plus one).
KVLine* AddLine(KVFrame* holder, std::initializer_list<KVCharNode> nodes, LONG position,
                std::vector<LONG> boundaries = {})
{
    // The line goes into the holder's list at the end and the tests never delete it; the returned
    // pointer is for comparing and for changing flags.
    auto* line = new KVLine;
    for (const KVCharNode& node : nodes)
        line->EnsureNodes().Add(node);
    line->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd;
    for (const KVCharNode& node : nodes)
        if (node.IsObjectAnchor())
            line->m_flags[0] |= line_flag::kHasAnchors;
    // The position is the line's bottom measured from the holder's top. A line at 600 after one at
    // 300 therefore covers 300 to 600.
    line->m_position = position;
    // Without explicit boundaries each node is 100 wide: two nodes give 0, 100, 200, and an empty
    // line gets the single boundary 0.
    if (boundaries.empty())
        for (size_t i = 0; i <= nodes.size(); ++i)
            boundaries.push_back(static_cast<LONG>(i * 100));
    line->m_xPositions = boundaries;
    // This assigns the whole byte, so a kNeedsLayout bit in it is cleared too. The hand-made
    // boundaries then count as ready instead of waiting for a layout.
    line->m_flags[2] = line_flag::kXPositionsValid;
    holder->GetLineList()->AddTail(line);
    return line;
}

// A document whose edit context maps device pixels one to one onto page twips (1440 dots per
// inch at 100 percent, the first page at the document's origin).
struct Doc {
    CKivDoc doc;
    KVKivOp op;
    KVCaret caret;

    Doc()
    {
        // A fatal assertion cannot be used in a constructor, so a failure is recorded here and the
        // set-up goes on.
        EXPECT_TRUE(doc.OnNewDocument());
        op.m_document = &doc;
        op.m_zoom = 100;
        op.m_dpiX = op.m_dpiY = 1440;
        op.m_pageOrigins->SetCount(1);
        // The entry is chosen by page number, which counts from 1, while Page() takes the same
        // page from the array at index 0.
        op.m_pageOrigins->SetAt(1, POINT{0, 0});
        op.m_caret = &caret;
        Column()->m_rect = {1000, 1000, 10000, 14000};
        // The tests put their own lines in; a new document's empty paragraph goes.
        Column()->GetLineList()->DeleteAll();
    }
    KVPage* Page() { return doc.m_bodyPages->GetAt(0); }
    KVFrame* Column() { return Page()->GetFirstFrame(); }

    // Both floating frames and frames placed in the text go into the body frame list; inText alone
    // tells them apart. Adding at the tail puts each new frame in front of the earlier ones, which
    // the stacking tests rely on. A frame placed in the text also needs a line that anchors its
    // number.
    KVFrame* Frame(BYTE kind, RECT rect, BOOL inText)
    {
        KVFrame* frame = doc.NewFrame(kind);
        frame->m_rect = rect;
        frame->m_flags[1] = inText ? 1 : 0;
        frame->SetPage(Page(), 0);
        doc.m_bodyFrames->AddTail(frame);
        return frame;
    }
    // A table of one row whose cells have a line each.
    KVFrame* Table(RECT rect, std::initializer_list<RECT> cells, BOOL inText)
    {
        KVFrame* frame = Frame(frame_kind::kTable, rect, inText);
        // The content pointer is overwritten below, so whatever the new frame already holds is
        // released first.
        delete frame->m_pContent;
        CTable* table = CreateTableContent(frame);
        frame->m_pContent = table;
        auto* row = new CTableRow(table, 0);
        for (const RECT& r : cells) {
            auto* cell = new CTableCell(row);
            cell->m_pFrame = doc.NewFrame(frame_kind::kCellText);
            // Cell rectangles are page coordinates like the table's own, not offsets from its
            // corner.
            cell->m_pFrame->m_rect = r;
            // The text frame points back to its cell, so the link between the two runs both ways.
            cell->m_pFrame->m_pCell = cell;
            cell->m_pFrame->SetPage(Page(), 0);
            AddLine(cell->m_pFrame, {Text(u'a')}, 200);
            row->AppendCell(cell);
        }
        table->SetFirstRow(row);
        return frame;
    }
    // Cells are counted from 1 here and from 0 in the row: Cell(table, 2) reads GetCell(1).
    static KVFrame* Cell(KVFrame* table, int n)
    {
        return static_cast<CTable*>(table->m_pContent)->GetRow(0)->GetCell(n - 1)->m_pFrame;
    }

    // The position under a point given relative to the holder's top-left corner.
    BOOL HitAt(KVFrame* holder, LONG x, LONG y, KVTextPos& pos, BOOL allowParts = FALSE, BOOL keep = FALSE,
               BOOL relayout = FALSE)
    {
        // Adding the corner gives a page position, which is also the device point in this context:
        // for a frame at 2000, 2000 the offset 49, 100 becomes 2049, 2100.
        return HitTestTextPos(op, holder, POINT{holder->m_rect.left + x, holder->m_rect.top + y}, pos, allowParts,
                              keep, relayout);
    }
};

TEST(HitTestTextPos, PointsFindTheNearestBoundaryInTheirLine)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    KVLine* first = AddLine(frame, {Text(u'a'), Text(u'b'), Text(u'c'), Text(10)}, 300);
    KVLine* second = AddLine(frame, {Text(u'd'), Text(u'e')}, 600);
    // This line has no place yet. It comes last in the list, so the case below the text shows that
    // the search stops at the last placed line and not at the last line.
    KVLine* unplaced = AddLine(frame, {Text(u'f')}, KVLine::kUnplaced);
    (void)unplaced;
    struct Case {
        LONG x, y;
        KVLine* line;
        int offset;
        const char* what;
    };
    // The first line has boundaries 0, 100, 200, 300, 400, with the paragraph mark between 300 and
    // 400. x 49 is nearer 0, and x 50 lies half way and goes to 100. x 350 would go to 400, behind
    // the mark, and is held at offset 3. Above the frame x is ignored and the line's start is
    // taken: x 140 gives 0, not 1.
    for (const Case& c : std::initializer_list<Case>{
             {-50, 100, first, 0, "left of the first character"},
             {49, 100, first, 0, "nearer the left boundary"},
             {50, 100, first, 1, "half way goes right"},
             {130, 300, first, 1, "the line's bottom still counts"},
             {350, 100, first, 3, "past the text stops before the paragraph mark"},
             {3999, 100, first, 3, "just inside the frame"},
             {4500, 100, first, 3, "beyond the frame's width: the end before the mark"},
             {140, -10, first, 0, "above the frame"},
             {160, 450, second, 2, "second line"},
             {900, 450, second, 2, "past a line without mark: its end"},
             {100, 9000, second, 2, "below the last placed line: its end"},
         }) {
        // A new position for each case keeps a result of the previous case from passing as this
        // one's.
        KVTextPos pos;
        ASSERT_TRUE(d.HitAt(frame, c.x, c.y, pos)) << c.what;
        EXPECT_EQ(pos.m_line, c.line) << c.what;
        EXPECT_EQ(pos.m_offset, c.offset) << c.what;
    }
}

TEST(HitTestTextPos, VerticalWritingRunsLinesFromTheRightEdge)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    frame->m_direction = 1;
    KVLine* first = AddLine(frame, {Text(u'a'), Text(u'b')}, 300);
    KVLine* second = AddLine(frame, {Text(u'c'), Text(u'd')}, 600);
    KVTextPos pos;
    // In this direction the distance from the right edge picks the line and y picks the boundary.
    // 450 from the edge falls in the second line's 300 to 600, and y 140 is nearest to boundary
    // 100, so offset 1.
    ASSERT_TRUE(d.HitAt(frame, 4000 - 450, 140, pos));
    EXPECT_EQ(pos.m_line, second);
    EXPECT_EQ(pos.m_offset, 1);
    ASSERT_TRUE(d.HitAt(frame, 4000 - 100, 160, pos));
    EXPECT_EQ(pos.m_line, first);
    EXPECT_EQ(pos.m_offset, 2);
    // Right of the frame lies before the first line, as above the frame does in horizontal
    // writing, so y 160 is ignored and the offset is 0.
    ASSERT_TRUE(d.HitAt(frame, 4100, 160, pos)) << "right of the frame";
    EXPECT_EQ(pos.m_line, first);
    EXPECT_EQ(pos.m_offset, 0);
}

TEST(HitTestTextPos, ALineWaitingForLayoutIsReflowedOnlyWhenAsked)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    AddLine(frame, {Text(u'a'), Text(u'b')}, 300);
    KVLine* pending = AddLine(frame, {Text(u'c'), Text(u'd')}, 600);
    pending->MarkForLayout();
    KVTextPos pos;
    // y 450 falls in the waiting line. Without the relayout argument the call gives no position
    // and must leave the line's state alone.
    EXPECT_FALSE(d.HitAt(frame, 150, 450, pos));
    EXPECT_TRUE(pending->NeedsLayout()) << "not composed unless asked";

    // Below the text: the walk composes the waiting line and ends at its end.
    ASSERT_TRUE(d.HitAt(frame, 10, 2900, pos, FALSE, FALSE, TRUE));
    EXPECT_FALSE(pending->NeedsLayout());
    // The offset is 2 although x is only 10: below the last line its end is taken, whatever x
    // says.
    EXPECT_EQ(pos.m_line, pending);
    EXPECT_EQ(pos.m_offset, 2);
}

TEST(HitTestTextPos, HoldersWithoutPlacedTextGiveNoPosition)
{
    Doc d;
    KVTextPos pos;
    KVFrame* empty = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    EXPECT_FALSE(d.HitAt(empty, 10, 10, pos));
    KVFrame* unplaced = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    AddLine(unplaced, {Text(u'a')}, KVLine::kUnplaced);
    EXPECT_FALSE(d.HitAt(unplaced, 10, 10, pos));
    KVFrame* noNodes = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    // A line without nodes has a place but nothing to stand before or behind, so it gives no
    // position either when hit directly or when taken as the last line above the point.
    AddLine(noNodes, {}, 300);
    EXPECT_FALSE(d.HitAt(noNodes, 10, 10, pos));
    EXPECT_FALSE(d.HitAt(noNodes, 10, 900, pos)) << "below it, the last line has no nodes either";
}

TEST(HitTestTextPos, BodyTextWithoutLinesStandsForThePagesLastTextLine)
{
    Doc d;
    KVFrame* second = d.doc.NewFrame(frame_kind::kBodyText);
    second->m_rect = {1000, 8000, 10000, 14000};
    second->SetPage(d.Page(), 0);
    // Being in the page's body list makes this frame body text, so it can answer for the column,
    // whose own list was emptied by the constructor.
    d.Page()->m_bodyList->AddTail(second);
    KVLine* line = AddLine(second, {Text(u'a'), Text(u'b')}, 300);
    KVTextPos pos;
    // The holder passed is the empty column. Taken from the second frame's corner the point is
    // 150, 100, half way between boundaries 100 and 200, so it goes right to offset 2.
    ASSERT_TRUE(HitTestTextPos(d.op, d.Column(), POINT{1150, 8100}, pos, FALSE, FALSE, FALSE));
    EXPECT_EQ(pos.m_line, line);
    EXPECT_EQ(pos.m_offset, 2) << "the point is taken in the frame of that line";
}

TEST(HitTestTextPos, PositionsLeaveMarkTextAndCharacterGroups)
{
    Doc d;
    // A value no hit here would produce, so that the reset to -1 can be seen.
    d.caret.m_groupHitOffset = 99;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    KVLine* line = AddLine(frame, {Generated(u'1'), Generated(u'.'), Text(u'a'), Text(u'b'), Text(u'c')}, 300);
    KVTextPos pos;
    // x 110 is nearest to boundary 100, between the two generated nodes. The position moves on to
    // offset 2, the first place behind the number text.
    ASSERT_TRUE(d.HitAt(frame, 110, 100, pos));
    EXPECT_EQ(pos.m_offset, 2) << "inside the number text";
    EXPECT_EQ(d.caret.m_groupHitOffset, -1) << "the pending group is cleared first";

    // "abc" becomes one ruby group: a its start, c its end.
    for (auto [index, flags] : std::initializer_list<std::pair<int, BYTE>>{{2, 0x1 | 0x4}, {3, 0x1}, {4, 0x1 | 0x8}}) {
        KVTextAtt att;
        // The defaults come first so that the ruby flags are the one thing set apart. All three
        // nodes carry 0x1; 0x4 is added for the start and 0x8 for the end.
        att.SetDefault();
        att.rubyFlags = flags;
        line->m_pNodes->ElementAt(index).attIndex = static_cast<WORD>(d.doc.m_textAtts->FindOrAdd(att));
    }
    // x 310 is nearest to boundary 300, between a and b. A position may not stay inside the group,
    // so it moves behind c to offset 5, while the caret keeps the line and the offset 3 that was
    // really hit.
    ASSERT_TRUE(d.HitAt(frame, 310, 100, pos));
    EXPECT_EQ(pos.m_offset, 5);
    EXPECT_EQ(d.caret.m_groupHitLine, line);
    EXPECT_EQ(d.caret.m_groupHitOffset, 3);
}

TEST(HitTestTextPos, PositionsBetweenSplitTablePartsAreRefusedOrMovedOff)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    KVFrame* part1 = d.Frame(frame_kind::kTable, {2000, 2000, 6000, 2200}, TRUE);
    KVFrame* part2 = d.Frame(frame_kind::kTable, {2000, 2200, 6000, 2400}, TRUE);
    KVLine* parts = AddLine(frame, {Object(part1->m_frameNumber), Object(part2->m_frameNumber)}, 300);
    // The second byte is set after AddLine, which writes the first and third. The flag here and
    // the one on the next line mark where the table is split across lines.
    parts->m_flags[1] = line_flag::kHasTable | line_flag::kSplitTableAfter;
    KVLine* more = AddLine(frame, {Object(part2->m_frameNumber)}, 400);
    more->m_flags[1] = line_flag::kSplitTableBefore;
    KVLine* after = AddLine(frame, {Text(u'x'), Text(u'y')}, 700);

    KVTextPos pos;
    EXPECT_FALSE(d.HitAt(frame, 100, 100, pos)) << "table parts not allowed";
    // x 100 is the boundary between the two anchors. With parts allowed and keep set, the position
    // stays in this line but at its start.
    ASSERT_TRUE(d.HitAt(frame, 100, 100, pos, TRUE, TRUE));
    EXPECT_EQ(pos.m_line, parts);
    EXPECT_EQ(pos.m_offset, 0);
    // Without keep the search leaves the table. It passes the next line, which is marked as
    // continuing the split, and takes the text line after it, where x 100 is offset 1.
    ASSERT_TRUE(d.HitAt(frame, 100, 100, pos, TRUE, FALSE));
    EXPECT_EQ(pos.m_line, after);
    EXPECT_EQ(pos.m_offset, 1);

    ASSERT_TRUE(d.HitAt(frame, 10, 100, pos)) << "before the first part is not between parts";
    EXPECT_EQ(pos.m_line, parts);
    EXPECT_EQ(pos.m_offset, 0);

    // Now every later line is marked as continuing the split, so there is nowhere to move to and
    // the call fails even with parts allowed.
    after->m_flags[1] = line_flag::kSplitTableBefore;
    EXPECT_FALSE(d.HitAt(frame, 100, 100, pos, TRUE, FALSE)) << "no line follows the parts";
}

TEST(HitTestTextPos, AShortBoundaryTableStaysInsideTheLine)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 6000, 5000}, FALSE);
    // Three nodes would need four boundaries and only two are given. A point far to the right must
    // still give an offset within the three nodes; the exact value is left open.
    KVLine* line = AddLine(frame, {Text(u'a'), Text(u'b'), Text(u'c')}, 300, {0, 100});
    KVTextPos pos;
    ASSERT_TRUE(d.HitAt(frame, 2000, 100, pos));
    EXPECT_EQ(pos.m_line, line);
    EXPECT_LE(pos.m_offset, 3);
}

TEST(FindTextFrameAtPoint, AFrameDroppedOnATableInFrontOfTheTextAnchorsInTheCell)
{
    Doc d;
    AddLine(d.Column(), {Text(u'a')}, 300);
    KVFrame* table = d.Table({2000, 2000, 6000, 3000}, {{2000, 2000, 4000, 3000}, {4000, 2000, 6000, 3000}}, FALSE);
    KVFrame* placed = d.Frame(frame_kind::kRectangle, {4500, 2500, 5000, 3000}, FALSE);
    // The placed frame was added after the table and so lies in front of it. The point falls in
    // the second cell, 4000 to 6000.
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{4500, 2500}, FALSE), Doc::Cell(table, 2));
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{4500, 2500}, TRUE), d.Column())
        << "own list only passes over the floating frames";
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{2000, 2000}, FALSE), d.Column())
        << "a frame whose corner is the point itself does not count";

    // Moved to the back of the stacking order, the frame lies behind the table.
    d.doc.m_bodyFrames->Unlink(placed);
    // The head of the list is the back. A floating table takes the frame only when it lies behind
    // it, so the same point now gives the column.
    d.doc.m_bodyFrames->AddHead(placed);
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{4500, 2500}, FALSE), d.Column());
}

TEST(FindTextFrameAtPoint, TextFramesPlacedInTheTextTakeTheFrame)
{
    Doc d;
    KVFrame* inline1 = d.Frame(frame_kind::kTextFrame, {3000, 3000, 5000, 4000}, TRUE);
    AddLine(inline1, {Text(u'b')}, 200);
    AddLine(d.Column(), {Text(u'a'), Object(inline1->m_frameNumber)}, 3000);
    // This frame is in no list, so the test deletes it itself.
    KVFrame* placed = d.doc.NewFrame(frame_kind::kRectangle);
    // The column's line reaches down to 1000 + 3000 = 4000 on the page, so y 3500 falls in it, and
    // the point lies inside the frame that the line anchors.
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{3500, 3500}, TRUE), inline1);
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{6000, 3500}, TRUE), d.Column());
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), inline1, POINT{3500, 3500}, TRUE), d.Column())
        << "the frame being placed is never its own holder";
    delete placed;
}

TEST(FindTextFrameAtPoint, ATableInBodyTextAnswersTheCellOfItsBand)
{
    Doc d;
    KVFrame* table = d.Table({1000, 5000, 5000, 6000}, {{1000, 5000, 3000, 6000}, {3000, 5000, 5000, 6000}}, TRUE);
    // The line ends at 1000 + 6000 = 7000 on the page. y 5500 is thus in the table's line, and y
    // 8000 is below it and gives the column.
    AddLine(d.Column(), {Object(table->m_frameNumber)}, 6000);
    KVFrame* placed = d.doc.NewFrame(frame_kind::kRectangle);
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{3500, 5500}, TRUE), Doc::Cell(table, 2));
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{8000, 5500}, TRUE), Doc::Cell(table, 2))
        << "right of the table in the last column: the band's last cell";
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{3500, 8000}, TRUE), d.Column());
    delete placed;
}

TEST(FindTextFrameAtPoint, APageWithoutTextAnswersItsFirstFrame)
{
    Doc d;
    KVFrame* placed = d.doc.NewFrame(frame_kind::kRectangle);
    // The constructor removed the column's lines, so no text is there to choose by. Without a page
    // there is no first frame either, and the answer is null.
    EXPECT_EQ(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{3500, 5500}, FALSE), d.Page()->GetFirstFrame());
    EXPECT_EQ(FindTextFrameAtPoint(d.op, nullptr, placed, POINT{3500, 5500}, FALSE), nullptr);
    delete placed;
}

TEST(FindInlineObjectAtPoint, ObjectsAreFoundWithinSixtyTwipsAndThroughTablesAndTextFrames)
{
    Doc d;
    KVFrame* rect = d.Frame(frame_kind::kRectangle, {2000, 2000, 3000, 3000}, TRUE);
    KVFrame* table = d.Table({4000, 2000, 8000, 3000}, {{4000, 2000, 6000, 3000}, {6000, 2000, 8000, 3000}}, TRUE);
    KVFrame* picture = d.Frame(frame_kind::kRectangle, {6200, 2200, 6800, 2800}, TRUE);
    // This is the cell's second line, below the one Table() made. Finding the picture means going
    // from the column through the table into the cell's text.
    AddLine(Doc::Cell(table, 2), {Object(picture->m_frameNumber)}, 900);
    KVFrame* textFrame = d.Frame(frame_kind::kTextFrame, {2000, 5000, 3000, 6000}, TRUE);
    AddLine(textFrame, {Text(u'x')}, 300);
    // The unknown number stands between valid anchors on purpose: the search has to drop that node
    // and still reach the table and the text frame behind it.
    KVLine* line = AddLine(d.Column(), {Object(rect->m_frameNumber), Object(424242), Object(table->m_frameNumber),
                                        Object(textFrame->m_frameNumber)},
                           6000);
    struct Case {
        POINT point;
        KVFrame* expected;
        const char* what;
    };
    // The point at 1950 is 50 left of the rectangle's edge and still counts; at 1930 it is 70 away
    // and does not. The cases share one line, so a node dropped by one search stays gone for the
    // next.
    for (const Case& c : std::initializer_list<Case>{
             {{1950, 2500}, rect, "within the tolerance"},
             {{1930, 2500}, nullptr, "beyond it"},
             {{6500, 2500}, picture, "an object in a cell"},
             {{4500, 2500}, table, "the table where its cells hold nothing"},
             {{2500, 5500}, textFrame, "a text frame holding no object"},
         })
        EXPECT_EQ(FindInlineObjectAtPoint(&d.doc, &d.op, d.Column(), c.point), c.expected) << c.what;
    EXPECT_EQ(line->GetNodeCount(), 3) << "the node of the missing frame is gone";
    // Removing a node makes the stored boundaries out of date, so the line must be marked for
    // layout again.
    EXPECT_TRUE(line->m_flags[2] & line_flag::kNeedsLayout);
    EXPECT_EQ(FindInlineObjectInTableAtPoint(&d.doc, &d.op, table, POINT{6500, 2500}), picture);
    EXPECT_EQ(FindInlineObjectAtPoint(&d.doc, &d.op, rect, POINT{2500, 2500}), nullptr) << "not a text holder";
}

TEST(FindInlineObjectAtPoint, TextFramesThatAnchorEachOtherEndTheWalk)
{
    Doc d;
    KVFrame* a = d.Frame(frame_kind::kTextFrame, {2000, 2000, 3000, 3000}, TRUE);
    KVFrame* b = d.Frame(frame_kind::kTextFrame, {2000, 2000, 3000, 3000}, TRUE);
    // a anchors b twice, and b anchors both a and itself, so a search that followed each anchor
    // without limit would never return. Only an end with some frame is required, not a particular
    // one.
    AddLine(a, {Object(b->m_frameNumber), Object(b->m_frameNumber)}, 300);
    AddLine(b, {Object(a->m_frameNumber), Object(b->m_frameNumber)}, 300);
    AddLine(d.Column(), {Object(a->m_frameNumber)}, 3000);
    EXPECT_NE(FindInlineObjectAtPoint(&d.doc, &d.op, d.Column(), POINT{2500, 2500}), nullptr);
    KVFrame* placed = d.doc.NewFrame(frame_kind::kRectangle);
    EXPECT_NE(FindTextFrameAtPoint(d.op, d.Page(), placed, POINT{2500, 2500}, TRUE), nullptr);
    delete placed;
}

}  // namespace
