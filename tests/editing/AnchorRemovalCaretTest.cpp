// An object's anchor taken out of a line (the object moved elsewhere, deleted, its move undone)
// leaves the caret on that line at its place in the text. Before, a caret after the anchor kept
// its offset: on a line holding only the anchor and the paragraph end it stood past the end, and
// a letter typed there began a line the flow did not end (random use, seeds 7593 and 7611: an
// ellipse drawn, moved to the last paragraph, a letter typed after it, all undone, then typing).
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

TEST(AnchorRemoval, TheCaretOnTheAnchorsLineKeepsToItsText)
{
    struct Case {
        const char* what;
        int caretOffset;    // in "<anchor>ab" + paragraph end
        int offsetAfter;    // once the anchor is out
    };
    for (const Case& c : {Case{"before the anchor", 0, 0}, Case{"right after it", 1, 0}, Case{"in the text after it", 2, 1},
                          Case{"before the paragraph end", 3, 2}}) {
        SCOPED_TRACE(c.what);
        Layout t(9000, 12000);
        KVLine* line = t.AddParagraph(u"ab");
        KVFrame* shape = t.doc.NewFrame(frame_kind::kRectangle);
        shape->m_rect = {1000, 2000, 3000, 4000};
        t.doc.GetAnchoredFrameList()->AddTail(shape);
        ASSERT_TRUE(shape->ReattachAt(line, 0));
        t.LayOut();
        KVCaret* caret = t.doc.GetCaret();
        caret->SetPos(line, c.caretOffset, caret_mode::kCaret);

        shape->DetachFromText();
        EXPECT_EQ(caret->m_line, line);
        EXPECT_EQ(caret->m_offset, c.offsetAfter);
    }
}

}  // namespace
