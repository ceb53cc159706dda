// With nothing selected the text flow forms show and change the document's defaults: its wrap
// bits and the outer margins new objects keep to the text.
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFramePropsInfo.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"

namespace {

// The RECT serves as four separate distances here, not as the corners of a rectangle.
bool Margins(const KVFramePropsInfo& info, const RECT& r)
{
    return info.marginLeft == r.left && info.marginTop == r.top && info.marginRight == r.right &&
           info.marginBottom == r.bottom;
}

TEST(SelectionFrameProps, AnEmptySelectionReportsAndChangesTheDefaultMargins)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVSelectionSet selection;
    KVFramePropsInfo info;
    ASSERT_EQ(selection.GetFrameProps(&doc, &info), 1);
    EXPECT_TRUE(Margins(info, RECT{0, 0, 0, 0})) << "a new document keeps no distance";

    // The mask names the groups SetFrameProps may apply; the other fields in info are ignored.
    info.changeMask = frame_props::kMargins;
    info.marginLeft = 120;
    info.marginTop = 60;
    info.marginRight = 240;
    info.marginBottom = 30;
    // Cleared first, so that the flag seen below can come only from SetFrameProps and not from
    // setting up the document.
    doc.SetModifiedFlag(FALSE);
    selection.SetFrameProps(&doc, &info);
    EXPECT_TRUE(doc.IsModified());
    // A fresh struct, so the margins compared must have come back from the document and not from
    // the values just filled in.
    KVFramePropsInfo again;
    ASSERT_EQ(selection.GetFrameProps(&doc, &again), 1);
    EXPECT_TRUE(Margins(again, RECT{120, 60, 240, 30}));

    // Another group of the mask leaves the margins alone.
    again.changeMask = frame_props::kWrap;
    // If the mask were ignored, the left margin would read back as 999 instead of 120.
    again.marginLeft = 999;
    selection.SetFrameProps(&doc, &again);
    KVFramePropsInfo third;
    selection.GetFrameProps(&doc, &third);
    EXPECT_TRUE(Margins(third, RECT{120, 60, 240, 30}));
}

TEST(SelectionFrameProps, SelectedObjectsTakeTheMarginsAndTheDefaultsStay)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVFrame* frame = doc.NewFrame(frame_kind::kRectangle);
    frame->SetRect(RECT{1000, 1000, 2000, 2000}, TRUE);
    frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
    doc.m_bodyFrames->AddTail(frame);
    // These differ from the frame's zero margins, so the first check can tell which of the two
    // GetFrameProps reported.
    doc.m_defaultOuterMargins = RECT{10, 20, 30, 40};
    KVSelectionSet selection;
    selection.AddTail(frame);
    KVFramePropsInfo info;
    ASSERT_EQ(selection.GetFrameProps(&doc, &info), 1);
    EXPECT_TRUE(Margins(info, RECT{0, 0, 0, 0})) << "the object's own margins";
    info.changeMask = frame_props::kMargins;
    // Only the left margin changes; the other three keep the values GetFrameProps filled in.
    info.marginLeft = 77;
    selection.SetFrameProps(&doc, &info);
    EXPECT_EQ(frame->m_outerMargins.left, 77);
    EXPECT_EQ(doc.m_defaultOuterMargins.left, 10);
    // The frame is also in the document's body list, so the selection lets go of it while both
    // still exist.
    selection.RemoveAll(FALSE);
}

}  // namespace
