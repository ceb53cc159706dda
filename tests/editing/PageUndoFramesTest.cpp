/*
 * Checks that pictures are reached, and told when their page leaves, whether they are anchored in
 * body text or sit inside a group. Both tests share a fixture of three pages with the pictures on
 * page 2. One walks the frame lists with a recording callback; the other deletes page 2 with undo
 * and looks at the pictures, the undo record and the floating list.
 */
#include <gtest/gtest.h>

#include "editing/PageOperations.h"
#include "imaging/KVImgObj.h"
#include "tests/editing/PageTestSupport.h"
#include "undo/KVUndoPageRange.h"

namespace {

using page_test::AddNode;
using page_test::Document;
using page_test::TextLine;

// A picture anchored in the body text of page 2, inside a group on page 2's object list and in
// a text frame placed there.
struct Pictures : Document {
    KVImgObj* anchored = new KVImgObj;
    KVImgObj* member = new KVImgObj;
    Pictures() : Document(3)
    {
        for (int n = 1; n <= 3; ++n)
            Add(n, TextLine(u"ab\n"));
        anchored->m_frameNumber = doc.NextFrameNumber();
        anchored->SetPage(Page(2), 0);
        doc.m_bodyFrames->AddTail(anchored);
        // The node's value is the picture's frame number, which ties this place in the text to the
        // floating frame.
        AddNode(d2(), node_kind::kAnchor, 0, anchored->m_frameNumber, 0);
        KVFrame* group = doc.NewFrame(frame_kind::kGroup);
        group->GetMemberList()->AddTail(member);
        Page(2)->m_objectList->AddTail(group);
    }
    KVLine* d2() { return Lines(2)->GetHead(); }
};

// Record is a plain function without state of its own, so the frames gather here and must be
// cleared before a new walk.
std::vector<KVFrame*> g_seen;
void Record(KVFrame* frame) { g_seen.push_back(frame); }

TEST(ForEachFrameInList, ReachesThePicturesAnchoredInTextAndInsideGroups)
{
    Pictures d;
    g_seen.clear();
    d.doc.ForEachFrameInList(d.Page(2)->m_bodyList, Record);
    d.doc.ForEachFrameInList(d.Page(2)->m_objectList, Record);
    // The group itself is not reported, only its member.
    EXPECT_EQ(g_seen, (std::vector<KVFrame*>{d.anchored, d.member}));
    g_seen.clear();
    d.doc.ForEachFrameInList(d.Page(1)->m_bodyList, Record);
    EXPECT_TRUE(g_seen.empty());
}

TEST(DeletePages, ThePicturesOfPagesKeptForUndoAreToldTheyLeft)
{
    Pictures d;
    ASSERT_EQ(d.doc.DeletePages(2, 2, TRUE), 1);
    EXPECT_TRUE(d.anchored->IsRetired());
    EXPECT_TRUE(d.member->IsRetired());
    const auto* record = dynamic_cast<const KVUndoPageRange*>(d.doc.GetUndoManager()->GetUndoStack().top->record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_floatingFrames.GetHead(), d.anchored) << "the floating frame went with its page";
    EXPECT_TRUE(d.doc.m_bodyFrames->IsEmpty());
}

}  // namespace
