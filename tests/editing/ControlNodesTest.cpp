/*
 * Checks the walks that gather control marks from text, move anchored frames out of the document,
 * and save and restore attribute indexes over a range. A collecting walk sorts nodes by kind into
 * the arrays it is given and enters a frame when it meets its anchor, so marks come out in reading
 * order. The detaching calls look frames up by the number held in an anchor node and hand them
 * over in a target list. The fixtures give marks distinct values so that the expected lists show
 * which nodes were taken.
 */
#include "docmodel/ControlNodes.h"

#include <gtest/gtest.h>

#include "docmodel/KVCharNodeArray.h"
#include "tables/CTable.h"
#include "tables/TableFrameContent.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::AddNode;
using page_test::Document;
using page_test::TextLine;

// Copies the values in the order they were collected, so a comparison checks order and duplicates
// as well as contents.
std::vector<DWORD> Values(const KVCharNodeArray& nodes)
{
    std::vector<DWORD> values;
    for (int i = 0; i < nodes.Count(); ++i)
        values.push_back(nodes.NodeAt(i)->value);
    return values;
}

// A text frame anchored in the body text, holding a bookmark begin and a field begin of its own.
struct AnchoredText : Document {
    KVFrame* frame;
    AnchoredText()
    {
        frame = doc.NewFrame(frame_kind::kTextFrame);
        frame->SetPage(Page(1), 0);
        doc.m_bodyFrames->AddTail(frame);
        KVLine* inner = TextLine(u"in");
        // For bookmark and field nodes the third argument tells a begin, 1, from an end, 2. The
        // inner values 21 and 31 differ from those in the body, so a result shows where it was
        // found.
        AddNode(inner, node_kind::kBookmark, 1, 21);
        AddNode(inner, node_kind::kField, 1, 31);
        frame->GetLineList()->AddTail(inner);

        KVLine* body = Add(1, TextLine(u"a"));
        AddNode(body, node_kind::kBookmark, 1, 11);
        AddNode(body, node_kind::kNote, node_flag::kFootnoteAnchor, 5);
        AddNode(body, node_kind::kNote, node_flag::kFootnoteMark, 6);  // not an anchor
        AddNode(body, node_kind::kAnchor, 0, frame->m_frameNumber);
        AddNode(body, node_kind::kField, 1, 32);
        AddNode(body, node_kind::kField, 2, 32);  // an end is not collected
        AddNode(body, node_kind::kBookmark, 2, 11);
        AddNode(body, node_kind::kNote, node_flag::kEndnoteAnchor, 7);
    }
};

TEST(CollectControlNodes, SortsTheMarksAndDescendsIntoAnchoredFramesWithoutTheirFields)
{
    AnchoredText d;
    KVCharNodeArray bookmarks, notes, objects, fields;
    EXPECT_TRUE(d.doc.CollectControlNodes(d.Lines(1), &bookmarks, &notes, &objects, &fields));
    // The order shows when the frame is entered: begin 11 in the body, then 21 inside the frame at
    // its anchor, then end 11. Both ends of a bookmark are collected, whereas a field gives only
    // its begin.
    EXPECT_EQ(Values(bookmarks), (std::vector<DWORD>{11, 21, 11}));
    EXPECT_EQ(Values(notes), (std::vector<DWORD>{5, 7}));
    EXPECT_EQ(Values(objects), (std::vector<DWORD>{d.frame->m_frameNumber}));
    // Field 31 sits in the anchored frame and is left out, although bookmark 21 from the same line
    // is collected.
    EXPECT_EQ(Values(fields), (std::vector<DWORD>{32}));
}

TEST(CollectControlNodes, PagesFramesAndSelectionsCollectThroughTheirFrames)
{
    AnchoredText d;
    KVCharNodeArray bookmarks, notes, objects;
    EXPECT_EQ(d.doc.CollectPageControlNodes(d.Page(1), &bookmarks, &notes, &objects), 1);
    EXPECT_EQ(bookmarks.Count(), 3);

    KVCharNodeArray fromSelection, none;
    d.selection.AddTail(d.frame);
    EXPECT_EQ(d.doc.CollectSelectionControlNodes(&d.selection, &fromSelection, &none, &none), 1);
    // The selection holds the frame and not the body around it, so only the bookmark inside the
    // frame is found and both marks of 11 are absent.
    EXPECT_EQ(Values(fromSelection), (std::vector<DWORD>{21}));

    KVFrame* picture = d.doc.NewFrame(frame_kind::kRectangle);
    KVCharNodeArray empty;
    // A rectangle has no text to walk, which is reported as 0. The frame was never put into a
    // list, so the test deletes it itself.
    EXPECT_EQ(d.doc.CollectFrameControlNodes(picture, &empty, &empty, &empty), 0);
    delete picture;
}

TEST(CollectControlNodes, AFrameAnchoredInItsOwnTextStopsTheWalk)
{
    Document d;
    KVFrame* frame = d.doc.NewFrame(frame_kind::kTextFrame);
    frame->SetPage(d.Page(1), 0);
    d.doc.m_bodyFrames->AddTail(frame);
    frame->GetLineList()->AddTail(AddNode(TextLine(u"x"), node_kind::kAnchor, 0, frame->m_frameNumber));
    KVCharNodeArray bookmarks, notes, objects;
    EXPECT_EQ(d.doc.CollectFrameControlNodes(frame, &bookmarks, &notes, &objects), 1);
    // The frame's only anchor is collected more than once, so the walk did enter the frame again
    // before it stopped. The exact number of rounds is not fixed here.
    EXPECT_GT(objects.Count(), 1);
}

TEST(DetachInlineObjects, MovesTheAnchoredFramesOfObjectNodesOnly)
{
    AnchoredText d;
    KVFrameList target;
    KVCharNodeArray nodes;
    // This bookmark carries the frame's number as its value. Going by the value alone would detach
    // the frame, so the node kind has to be checked first.
    nodes.Add(KVCharNode{node_kind::kBookmark, 1, 0, d.frame->m_frameNumber});
    EXPECT_EQ(d.doc.DetachInlineObjects(&nodes, &target), 0) << "no object nodes";
    EXPECT_TRUE(target.IsEmpty());
    nodes.Add(KVCharNode{node_kind::kAnchor, 0, 0, d.frame->m_frameNumber});
    // No frame has this number. The node is passed over and the call still reports success for the
    // frame it did move.
    nodes.Add(KVCharNode{node_kind::kAnchor, 0, 0, 999});
    EXPECT_EQ(d.doc.DetachInlineObjects(&nodes, &target), 1);
    EXPECT_EQ(target.GetHead(), d.frame);
    EXPECT_TRUE(d.doc.m_bodyFrames->IsEmpty());
}

KVFrame* TablePart(Document& d, LONG tableId)
{
    KVFrame* frame = d.doc.NewFrame(frame_kind::kTable);
    frame->SetPage(d.Page(1), 0);
    // The content the frame was created with is deleted because the pointer is about to be
    // replaced by the table, and it would leak otherwise.
    delete frame->m_pContent;
    CTable* table = CreateTableContent(frame);
    table->m_tableId = tableId;
    frame->m_pContent = table;
    d.doc.m_bodyFrames->AddTail(frame);
    return frame;
}

TEST(DetachTablePartAnchors, TakesTheFollowingPartsOfTheSameTableAcrossLines)
{
    Document d;
    KVFrame* first = TablePart(d, 5);
    KVFrame* second = TablePart(d, 5);
    KVFrame* third = TablePart(d, 5);
    KVFrame* other = TablePart(d, 6);
    // This line has no text, so its nodes are just the two anchors and the walk can run past its
    // end into the next line.
    KVLine* a = d.Add(1, TextLine(u""));
    AddNode(a, node_kind::kAnchor, 0, first->m_frameNumber);
    AddNode(a, node_kind::kAnchor, 0, second->m_frameNumber);
    KVLine* b = d.Add(1, TextLine(u"x"));
    AddNode(b, node_kind::kAnchor, 0, third->m_frameNumber, 0);
    AddNode(b, node_kind::kAnchor, 0, other->m_frameNumber, 1);
    second->m_pAnchorLine = a;
    KVFrameList target;
    // From the second anchor on: the second part, then at the next line the third; the part of
    // the other table stops the walk.
    EXPECT_EQ(DetachTablePartAnchors(a, 1, first, &target), 2);
    EXPECT_EQ(target.GetHead(), third) << "each part goes to the head";
    EXPECT_EQ(target.GetTail(), second);
    EXPECT_EQ(second->m_pAnchorLine, nullptr);
    // Each part taken also loses its anchor node: the first line goes from two nodes to one, the
    // second from three to two, and the other table's anchor moves up to index 0.
    EXPECT_EQ(a->GetNodeCount(), 1);
    EXPECT_EQ(b->GetNodeCount(), 2);
    EXPECT_EQ(b->GetNode(0)->value, other->m_frameNumber);
    EXPECT_EQ(d.doc.m_bodyFrames->GetCount(), 2);
    KVFrameList none;
    EXPECT_EQ(DetachTablePartAnchors(b, 0, first, &none), 0);
    EXPECT_EQ(DetachTablePartAnchors(b, 1, first, &none), 0) << "a character stops it too";
}

TEST(SaveRangeAttrIndexes, SaveAndRestoreSkipObjectNodesAndPutBackExactly)
{
    Document d;
    KVLine* first = d.Add(1, TextLine(u"abc"));
    KVLine* last = d.Add(1, TextLine(u"de\n"));
    // The nodes are now a, anchor, b, c and then d, e, line feed. Numbering them in that order
    // gives the indexes 1 to 4 on the first line and 5 to 7 on the last.
    AddNode(first, node_kind::kAnchor, 0, 77, 1);
    WORD att = 1;
    for (KVLine* line : {first, last})
        for (int i = 0; i < line->GetNodeCount(); ++i)
            line->m_pNodes->GetAt(i).attIndex = att++;
    CWordArray saved;
    // From offset 1 of the first line (the anchor, skipped) up to offset 2 of the last line.
    EXPECT_EQ(SaveRangeAttrIndexes(first, 1, last, 2, saved, 0), 1);
    // The end offset is exclusive, so b, c, d and e are saved as 3, 4, 5, 6. The anchor's 2 is not
    // stored, and the restore must skip it too or each later value would land one node off.
    ASSERT_EQ(saved.GetSize(), 4);
    EXPECT_EQ(saved[0], 3);
    EXPECT_EQ(saved[3], 6);
    for (KVLine* line : {first, last})
        for (int i = 0; i < line->GetNodeCount(); ++i)
            line->m_pNodes->GetAt(i).attIndex = 0;
    EXPECT_EQ(SaveRangeAttrIndexes(first, 1, last, 2, saved, 1), 1);
    EXPECT_EQ(first->GetNode(0)->attIndex, 0);
    EXPECT_EQ(first->GetNode(1)->attIndex, 0) << "the anchor keeps its own";
    EXPECT_EQ(first->GetNode(2)->attIndex, 3);
    EXPECT_EQ(first->GetNode(3)->attIndex, 4);
    EXPECT_EQ(last->GetNode(1)->attIndex, 6);
    // The line feed stands at the end offset, outside the range, and keeps the 0 written above.
    EXPECT_EQ(last->GetNode(2)->attIndex, 0);
    // The last argument selects saving with 0 and restoring with 1; another value, a start offset
    // beyond the line, or a null first line gives 0.
    EXPECT_EQ(SaveRangeAttrIndexes(first, 1, last, 2, saved, 2), 0);
    EXPECT_EQ(SaveRangeAttrIndexes(first, 9, last, 2, saved, 0), 0);
    EXPECT_EQ(SaveRangeAttrIndexes(nullptr, 0, last, 2, saved, 0), 0);
}

}  // namespace
