/*
 * Checks that a document finds a bookmark's two marks by id in body text, in a note area, in a
 * footer and in a frame anchored on a page. One helper builds a line with a pair of marks and
 * another hangs an area on a page; the single test then looks each id up and compares the line and
 * offsets it gets. An id that no line carries must give false.
 */
#include <gtest/gtest.h>

#include "docmodel/KVTextRange.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::AddNode;
using page_test::Document;
using page_test::TextLine;

// Marks are nodes and take up offsets, and the end mark goes in after the start mark, so end
// counts it: with 1 and 3 the line reads a, start, b, end, c, d.
KVLine* Marked(WORD id, int begin, int end)
{
    KVLine* line = TextLine(u"abcd", line_flag::kHasBookmarks);
    AddNode(line, node_kind::kBookmark, 1, id, begin);
    AddNode(line, node_kind::kBookmark, 2, id, end);
    return line;
}

KVFrame* AreaOn(Document& d, int page, BYTE kind)
{
    KVFrame* area = d.doc.NewFrame(kind);
    area->SetPage(d.Page(page), 0);
    d.Page(page)->m_objectList->AddTail(area);
    return area;
}

TEST(FindBookmarkRange, FindsTheMarksInBodyTextNotesHeadersFootersAndAnchoredFrames)
{
    Document d(2);
    KVLine* body = d.Add(2, Marked(1, 1, 3));
    KVLine* note = Marked(2, 0, 2);
    AreaOn(d, 1, frame_kind::kNoteArea)->GetLineList()->AddTail(note);
    KVLine* footer = Marked(3, 2, 4);
    AreaOn(d, 2, frame_kind::kFooter)->GetLineList()->AddTail(footer);
    KVFrame* floating = d.doc.NewFrame(frame_kind::kTextFrame);
    floating->SetPage(d.Page(1), 0);
    d.doc.m_bodyFrames->AddTail(floating);
    KVLine* inFrame = Marked(4, 0, 1);
    floating->GetLineList()->AddTail(inFrame);

    struct Case {
        WORD id;
        KVLine* line;
        int begin, end;
    };
    for (auto [id, line, begin, end] : std::initializer_list<Case>{
             {1, body, 1, 3}, {2, note, 0, 2}, {3, footer, 2, 4}, {4, inFrame, 0, 1}}) {
        KVTextRange range;
        ASSERT_TRUE(d.doc.FindBookmarkRange(id, &range)) << id;
        EXPECT_EQ(range.m_start.m_line, line) << id;
        EXPECT_EQ(range.m_start.m_offset, begin) << id;
        EXPECT_EQ(range.m_end.m_line, line) << id;
        EXPECT_EQ(range.m_end.m_offset, end) << id;
    }
    KVTextRange none;
    EXPECT_FALSE(d.doc.FindBookmarkRange(9, &none));
}

}  // namespace
