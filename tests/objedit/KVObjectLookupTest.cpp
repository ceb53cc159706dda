/*
 * Builds small documents by hand and checks how a frame number leads to its frame, to the text
 * position of the node naming it, or to the frame holding that node, and how a point picks a table
 * cell. Text and object are linked by the number alone: an anchor node carries it as its value, so
 * a frame must exist before the line naming it is built. Doc supplies pages, frames and tables,
 * AddLine the text. Some lookups change the document while they search, so the order of calls
 * within a test matters.
 */
#include "docmodel/KVObjectLookup.h"

#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/ProcessFlags.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"
#include "tests/objedit/ObjEditTestSupport.h"

namespace {

using objedit_test::AppendPage;

// The top bit of the search flags. Joined to kEverywhere it limits the search to the page set
// being edited: the master frame is then found only while kEditingMaster is set, the body frame
// only while it is clear.
constexpr LONG kNegative = static_cast<LONG>(0x80000000u);

KVCharNode ObjectNode(DWORD number) { return KVCharNode{node_kind::kAnchor, 0, 0, number}; }
KVCharNode TextNode(WORD code) { return KVCharNode{node_kind::kText, 0, 0, code}; }

// A line holding the nodes, marked as holding anchors (so that the walks look into it) and
// placed at the given position.
KVLine* AddLine(KVFrame* holder, std::initializer_list<KVCharNode> nodes, LONG position = 0)
{
    auto* line = new KVLine;
    for (const KVCharNode& node : nodes)
        line->EnsureNodes().Add(node);
    // Set on text-only lines too, so a test that wants a line passed over has to clear kHasAnchors
    // afterwards.
    line->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd | line_flag::kHasAnchors;
    line->m_position = position;
    holder->GetLineList()->AddTail(line);
    return line;
}

// A document of two body pages and one master page.
struct Doc {
    CKivDoc doc;

    Doc()
    {
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failure here
        // is recorded and the test runs on.
        EXPECT_TRUE(doc.OnNewDocument());
        // The tests put their own lines in; a new document's empty paragraph goes.
        Column(1)->GetLineList()->DeleteAll();
        // Page 1 and the master page come with the new document; only page 2 has to be added.
        AppendPage(*doc.m_bodyPages);
    }
    // Pages count from 1 here and from 0 in the array, so Body(2) is GetAt(1).
    KVPage* Body(int n) { return doc.m_bodyPages->GetAt(n - 1); }
    KVPage* Master() { return doc.m_masterPages->GetAt(0); }
    KVFrame* Column(int n) { return Body(n)->GetFirstFrame(); }

    // The page and the list are separate links: the list says which set the frame is searched in,
    // the page lets a search by page accept or reject it. The caller has to pass a list that fits
    // the page.
    KVFrame* Floating(BYTE kind, KVPage* page, KVFrameList& list)
    {
        KVFrame* frame = doc.NewFrame(kind);
        frame->SetPage(page, 0);
        list.AddTail(frame);
        return frame;
    }
    KVFrame* BodyFloating(BYTE kind, int page) { return Floating(kind, Body(page), *doc.m_bodyFrames); }

    // A table frame of one row of cells with lines, at the rectangles.
    KVFrame* Table(KVPage* page, std::initializer_list<std::initializer_list<RECT>> rows)
    {
        // The finished table is in no list yet. The caller adds it to one, or deletes it as the
        // cell test does.
        KVFrame* frame = doc.NewFrame(frame_kind::kTable);
        // The pointer is overwritten two lines below, so content that NewFrame may have made is
        // released first.
        delete frame->m_pContent;
        CTable* table = CreateTableContent(frame);
        frame->m_pContent = table;
        CTableRow* last = nullptr;
        for (const auto& cells : rows) {
            auto* row = new CTableRow(table, 0);
            for (const RECT& rect : cells) {
                auto* cell = new CTableCell(row);
                cell->m_pFrame = doc.NewFrame(frame_kind::kCellText);
                cell->m_pFrame->m_rect = rect;
                // Cell and frame point at each other, and both links are set by hand because the
                // two objects are created separately.
                cell->m_pFrame->m_pCell = cell;
                cell->m_pFrame->SetPage(page, 0);
                AddLine(cell->m_pFrame, {TextNode(u'a')});
                row->AppendCell(cell);
            }
            // The first row hangs on the table and each later one on the row before it, so the
            // rows keep the order of the list.
            if (last)
                last->InsertAfter(row);
            else
                table->SetFirstRow(row);
            last = row;
        }
        // A null page is allowed and leaves the table and its cells without one, which the loading
        // test relies on.
        frame->SetPage(page, 0);
        return frame;
    }
    // Row and cell counted from 1.
    static KVFrame* Cell(KVFrame* table, int row, int cell)
    {
        // The cast is unchecked: the frame must come from Table(), and row and cell must exist.
        return static_cast<CTable*>(table->m_pContent)->GetRow(row - 1)->GetCell(cell - 1)->m_pFrame;
    }
};

// The text names only the group's number. Looking for the member therefore has to go from the node
// to the group and on into its member list, and the position reported is that of the group's node.
TEST(FindObject, AMemberOfAGroupInACellsTextIsFoundWithTheGroupsNode)
{
    Doc d;
    KVFrame* table = d.Table(d.Body(1), {{{0, 0, 1000, 500}, {1000, 0, 2000, 500}}});
    d.doc.m_bodyFrames->AddTail(table);
    KVFrame* group = d.doc.NewFrame(frame_kind::kGroup);
    KVFrame* member = d.doc.NewFrame(frame_kind::kRectangle);
    group->GetMemberList()->AddTail(member);
    group->m_flags[1] = 1;  // placed as a character
    group->SetPage(d.Body(1), 4);
    d.doc.m_bodyFrames->AddTail(group);
    KVFrame* cell = Doc::Cell(table, 1, 1);
    // The cell already has the line that Table() gave it, so the node sits in the second line. Its
    // offset is 1, behind the x at 0.
    KVLine* line = AddLine(cell, {TextNode(u'x'), ObjectNode(group->m_frameNumber)});

    EXPECT_EQ(FindObjectById(&d.doc, member->m_frameNumber), member);
    KVTextPos pos;
    EXPECT_EQ(FindObjectInDoc(&d.doc, member->m_frameNumber, &pos, find_flags::kEverywhere), member);
    EXPECT_EQ(pos.m_line, line);
    EXPECT_EQ(pos.m_offset, 1);

    // Cleared so that the next check cannot pass on the position left by the member's lookup.
    pos = KVTextPos{};
    EXPECT_EQ(FindObjectInDoc(&d.doc, group->m_frameNumber, &pos, find_flags::kEverywhere), group);
    EXPECT_EQ(pos.m_line, line) << "the group itself, through its node";
    EXPECT_EQ(FindObjectById(&d.doc, cell->m_frameNumber), cell);
    EXPECT_EQ(FindObjectById(&d.doc, table->m_frameNumber), table);
}

// Floating frames of every body page share one document-wide list, so a search by page has to
// compare the page of each frame it meets there.
TEST(FindObject, TheFloatingListCountsOnlyForThePageOfTheFrame)
{
    Doc d;
    KVFrame* onPage2 = d.BodyFloating(frame_kind::kTextFrame, 2);
    KVTextPos pos;
    EXPECT_EQ(FindObjectOnPage(&d.doc, d.Body(1), onPage2->m_frameNumber, &pos, find_flags::kFloatingFrames), nullptr);
    EXPECT_EQ(FindObjectOnPage(&d.doc, d.Body(2), onPage2->m_frameNumber, &pos, find_flags::kFloatingFrames), onPage2);
    EXPECT_FALSE(pos.IsValid()) << "found as a frame, not through a node";
    EXPECT_EQ(FindObjectById(&d.doc, onPage2->m_frameNumber), onPage2);
}

TEST(FindObject, SearchFlagsChooseTheListsAndPageArrays)
{
    Doc d;
    KVFrame* column = d.Column(1);
    // The column is given a fresh number here so that it can be searched for like the frames made
    // by NewFrame.
    column->m_frameNumber = d.doc.NextFrameNumber();
    KVFrame* onMaster = d.Floating(frame_kind::kRectangle, d.Master(), *d.doc.m_masterFrames);
    KVFrame* onBody = d.BodyFloating(frame_kind::kRectangle, 1);
    struct Case {
        KVFrame* frame;
        LONG flags;
        bool editingMaster;
        bool found;
    };
    for (auto [frame, flags, editingMaster, found] : std::initializer_list<Case>{
             {column, find_flags::kEverywhere, false, true},
             {column, find_flags::kPageArray | find_flags::kFloatingFrames, false, false},
             {column, find_flags::kOwnFrames, false, false},  // no page array named
             {onMaster, find_flags::kEverywhere, false, true},  // the master pages first
             {onMaster, find_flags::kPageArray | 0x1F0000, false, false},
             {onMaster, kNegative | find_flags::kEverywhere, true, true},
             {onBody, kNegative | find_flags::kEverywhere, true, false},
             {onMaster, kNegative | find_flags::kEverywhere, false, false},
             {onBody, kNegative | find_flags::kEverywhere, false, true},
         }) {
        // One document serves all the cases, so the flag is set or cleared each time and nothing
        // carries over from the case before.
        if (editingMaster)
            d.doc.m_flags |= kivdoc_flags::kEditingMaster;
        else
            d.doc.m_flags &= ~kivdoc_flags::kEditingMaster;
        KVTextPos pos;
        // Comparing with the expected frame first means that a different frame coming back counts
        // as not found, just as null does.
        EXPECT_EQ(FindObjectInDoc(&d.doc, frame->m_frameNumber, &pos, flags) == frame, found)
            << std::hex << flags << " " << editingMaster;
    }
}

// A missing document, a missing list, the number 0 and a number no frame carries all end in null
// or false instead of a crash.
TEST(FindObject, NothingIsFoundWithoutDocumentOrNumber)
{
    Doc d;
    KVTextPos pos;
    EXPECT_EQ(FindObjectById(nullptr, 1), nullptr);
    EXPECT_EQ(FindObjectById(&d.doc, 0), nullptr);
    EXPECT_EQ(FindObjectById(&d.doc, 99999), nullptr);
    EXPECT_EQ(FindObjectInFrameList(&d.doc, nullptr, 1, &pos), nullptr);
    EXPECT_FALSE(FindIdInDoc(&d.doc, 0, &pos, find_flags::kEverywhere));
    EXPECT_FALSE(FindIdInFrameList(&d.doc, nullptr, 1, &pos, 0));
}

// The number searched for does not exist, so no walk can stop early: it has to get through the
// self-reference, the pair and the whole chain. That the test ends at all is the main check.
TEST(FindObject, ObjectsThatAnchorThemselvesDoNotMakeTheWalkEndless)
{
    Doc d;
    // A damaged document: a text frame whose own text anchors it, and two that anchor each other.
    KVFrame* self = d.BodyFloating(frame_kind::kTextFrame, 1);
    AddLine(self, {ObjectNode(self->m_frameNumber)});
    KVFrame* a = d.BodyFloating(frame_kind::kTextFrame, 1);
    KVFrame* b = d.BodyFloating(frame_kind::kTextFrame, 1);
    AddLine(a, {ObjectNode(b->m_frameNumber)});
    AddLine(b, {ObjectNode(a->m_frameNumber)});
    // A chain of frames each naming the next twice: searched naively, 2^40 visits.
    KVFrame* next = nullptr;
    // The chain grows from its end. The first frame gets no line because next is still null; each
    // later one names the frame made just before it.
    for (int i = 0; i < 40; ++i) {
        KVFrame* frame = d.BodyFloating(frame_kind::kTextFrame, 1);
        if (next)
            AddLine(frame, {ObjectNode(next->m_frameNumber), ObjectNode(next->m_frameNumber)});
        next = frame;
    }
    KVTextPos pos;
    EXPECT_EQ(FindObjectById(&d.doc, 99999), nullptr);
    EXPECT_FALSE(FindIdInDoc(&d.doc, 99999, &pos, find_flags::kEverywhere));
    EXPECT_EQ(FindObjectById(&d.doc, b->m_frameNumber), b);
}

TEST(FindObject, ATableFoundWhileADocumentLoadsTakesItsPageAgain)
{
    Doc d;
    // Made without a page and put straight into page 2's object list, so until the lookup only the
    // list ties the table to that page.
    KVFrame* table = d.Table(nullptr, {{{0, 0, 1000, 500}}});
    d.Body(2)->m_objectList->AddTail(table);
    g_documentBusy = 1;
    EXPECT_EQ(FindObjectById(&d.doc, table->m_frameNumber), table);
    // The flag is global and would reach the tests that follow. EXPECT is used above rather than
    // ASSERT so that a failure still gets to this reset.
    g_documentBusy = 0;
    EXPECT_EQ(table->m_pPage, d.Body(2));
    // The page has to be passed on to the cells' frames, not just set on the table's own frame.
    EXPECT_EQ(Doc::Cell(table, 1, 1)->m_pPage, d.Body(2));
}

TEST(FindId, GivesTheAnchoringNodesPosition)
{
    Doc d;
    KVFrame* inline1 = d.BodyFloating(frame_kind::kRectangle, 1);
    inline1->m_flags[1] = 1;
    KVFrame* textFrame = d.BodyFloating(frame_kind::kTextFrame, 1);
    KVFrame* inner = d.BodyFloating(frame_kind::kEllipse, 1);
    // The object's node is the third in the line, behind a and b, hence the offset 2 expected
    // below.
    KVLine* bodyLine = AddLine(d.Column(1), {TextNode(u'a'), TextNode(u'b'), ObjectNode(inline1->m_frameNumber)});
    KVLine* frameLine = AddLine(textFrame, {ObjectNode(inner->m_frameNumber)});

    KVTextPos pos;
    EXPECT_TRUE(FindIdInDoc(&d.doc, inline1->m_frameNumber, &pos, find_flags::kEverywhere));
    EXPECT_EQ(pos.m_line, bodyLine);
    EXPECT_EQ(pos.m_offset, 2);
    pos = KVTextPos{};
    // The node naming inner stands in the text of a floating frame, so the search has to go
    // through the text of page 1's floating frames to reach it.
    EXPECT_TRUE(FindIdOnPage(&d.doc, d.Body(1), inner->m_frameNumber, &pos, find_flags::kFloatingFrames));
    EXPECT_EQ(pos.m_line, frameLine);
    EXPECT_EQ(pos.m_offset, 0);
    pos = KVTextPos{};
    EXPECT_FALSE(FindIdOnPage(&d.doc, d.Body(2), inline1->m_frameNumber, &pos, find_flags::kAnchorOwner));
    // These lookups look for a node, not a frame: textFrame is in the body list, yet no text names
    // it, so the answer is false.
    EXPECT_FALSE(FindIdInDoc(&d.doc, textFrame->m_frameNumber, &pos, find_flags::kEverywhere))
        << "a floating frame without a node in any text";
}

TEST(FindId, ANodeWhoseObjectIsGoneIsRemoved)
{
    Doc d;
    KVFrame* kept = d.BodyFloating(frame_kind::kRectangle, 1);
    // The stale nodes are neighbours on purpose. A walk that stepped on after removing 4242 would
    // skip 4243, which has moved into its place. With both gone the kept node moves from offset 3
    // to 1.
    KVLine* line = AddLine(d.Column(1), {TextNode(u'a'), ObjectNode(4242), ObjectNode(4243),
                                         ObjectNode(kept->m_frameNumber)});
    // Cleared so that a kNeedsLayout bit seen afterwards can only have been set by the lookup.
    line->m_flags[2] = 0;
    KVTextPos pos;
    EXPECT_TRUE(FindIdOnPage(&d.doc, d.Body(1), kept->m_frameNumber, &pos, find_flags::kOwnFrames));
    // ASSERT, because the next line dereferences node 1.
    ASSERT_EQ(line->GetNodeCount(), 2) << "both stale nodes, one after the other";
    EXPECT_EQ(line->GetNode(1)->value, kept->m_frameNumber);
    EXPECT_EQ(pos.m_offset, 1);
    EXPECT_TRUE(line->m_flags[2] & line_flag::kNeedsLayout);
    // The frame-number walk passes stale nodes by and leaves them.
    AddLine(d.Column(2), {ObjectNode(5555)});
    EXPECT_EQ(FindObjectById(&d.doc, 99999), nullptr);
    EXPECT_EQ(d.Column(2)->GetFirstLine()->GetNodeCount(), 1);
}

// Both objects have a node in the same line and differ only in m_flags[1], so that flag alone
// decides whether the column is reported as the owner.
TEST(FindAnchorOwner, TheHolderOfAnInlineObjectsNode)
{
    Doc d;
    KVFrame* inlineObject = d.BodyFloating(frame_kind::kRectangle, 1);
    inlineObject->m_flags[1] = 1;
    KVFrame* floating = d.BodyFloating(frame_kind::kRectangle, 1);
    AddLine(d.Column(1), {ObjectNode(inlineObject->m_frameNumber), ObjectNode(floating->m_frameNumber)});
    EXPECT_EQ(FindAnchorOwner(&d.doc, inlineObject), d.Column(1));
    EXPECT_EQ(FindAnchorOwner(&d.doc, floating), nullptr) << "not placed in the text";
    EXPECT_EQ(FindAnchorOwner(&d.doc, nullptr), nullptr);
}

TEST(FindInlineObjectHolder, OnlyPlacedLinesWithAnchorsCount)
{
    Doc d;
    KVFrame* object = d.BodyFloating(frame_kind::kRectangle, 1);
    object->m_flags[1] = 1;
    KVFrame* column = d.Column(1);
    // Stands before the line with the node, so a walk that stops here never reaches the object.
    KVLine* unplaced = AddLine(column, {TextNode(u'a')}, KVLine::kUnplaced);
    KVLine* holding = AddLine(column, {ObjectNode(object->m_frameNumber)});
    EXPECT_EQ(FindInlineObjectHolder(&d.doc, object), nullptr) << "the walk stops at an unplaced line";
    unplaced->m_position = 100;
    EXPECT_EQ(FindInlineObjectHolder(&d.doc, object), column);
    // The node is still in the line. Without the flag the line is not looked into, so the flag has
    // to be kept in step with the nodes.
    holding->m_flags[0] &= ~line_flag::kHasAnchors;
    EXPECT_EQ(FindInlineObjectHolder(&d.doc, object), nullptr);
    // Put back first, so that the last check depends on the object's own flag alone.
    holding->m_flags[0] |= line_flag::kHasAnchors;
    object->m_flags[1] = 0;
    EXPECT_EQ(FindInlineObjectHolder(&d.doc, object), nullptr) << "a floating object";
}

TEST(FindCellAtPoint, PrefersACellReachingThePointThenTheLastOnItsLine)
{
    Doc d;
    // Two rows of two cells: 0..1000 and 1000..2000 wide, 0..500 and 500..900 high.
    KVFrame* table = d.Table(d.Body(1), {{{0, 0, 1000, 500}, {1000, 0, 2000, 500}},
                                         {{0, 500, 1000, 900}, {1000, 500, 2000, 900}}});
    KVFrame* a = Doc::Cell(table, 1, 1);
    KVFrame* b = Doc::Cell(table, 1, 2);
    KVFrame* c = Doc::Cell(table, 2, 1);
    KVFrame* e = Doc::Cell(table, 2, 2);
    struct Case {
        // With c excluded, the point (500, 700) still lies in the second row's height, so the
        // row's last cell e is taken although it starts at x = 1000. At y = 5000 no row fits and
        // the first cell that is not excluded wins: a, or b when a is excluded.
        POINT point;
        KVFrame* excluded;
        KVFrame* cell;
    };
    for (auto [point, excluded, cell] : std::initializer_list<Case>{
             {{500, 100}, nullptr, a},
             {{1500, 100}, nullptr, b},
             {{2500, 100}, nullptr, b},   // right of the table: the last cell on that line
             {{500, 500}, nullptr, a},    // the shared edge belongs to the first
             {{500, 700}, nullptr, c},
             {{500, 700}, c, e},
             {{500, 5000}, nullptr, a},   // no cell holds y: the first cell
             {{500, 5000}, a, b},
         }) {
        EXPECT_EQ(FindCellAtPoint(nullptr, table, excluded, point), cell) << point.x << "," << point.y;
    }
    // The table was never put into a list of the document, so the test has to delete it, after the
    // last use of its cells.
    delete table;
}

}  // namespace
