// A document's contents go while its edit context still names selected objects.
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "objedit/KVPointerRouting.h"

namespace {

// A floating frame on the first body page, selected in the document's edit context.
KVFrame* SelectNewFrame(CKivDoc& doc, KVSelectionSet* selection)
{
    auto* frame = new KVFrame();
    frame->m_kind = frame_kind::kRectangle;
    frame->m_pageNumber = 1;
    frame->m_pPage = doc.m_bodyPages->GetAt(0);
    frame->m_rect = {1000, 1000, 2000, 2000};
    doc.m_bodyFrames->AddTail(frame);
    selection->AddTail(frame);
    frame->m_flags[2] |= KVSelectionSet::kSelectedMark;
    return frame;
}

}  // namespace

// The sanitizer watches: neither way of emptying reads a frame after it was deleted.
TEST(CKivDocLifetime, ContentsGoWhileAnObjectIsSelected)
{
    enum { kDestroy, kDeleteContents, kNewDocument };
    for (int how : {kDestroy, kDeleteContents, kNewDocument}) {
        for (bool ownedByContext : {false, true}) {
            SCOPED_TRACE(testing::Message() << how << " " << ownedByContext);
            auto doc = std::make_unique<CKivDoc>();
            KVKivOp* op = doc->m_kivOp.get();
            // The lazily made set of the context, or one the context owns as a view's does.
            if (ownedByContext)
                AttachViewSelection(*op);
            SelectNewFrame(*doc, op->Selection());
            ASSERT_FALSE(op->Selection()->IsEmpty());
            switch (how) {
            case kDestroy:
                doc.reset();
                break;
            case kDeleteContents:
                doc->DeleteContents();
                EXPECT_TRUE(doc->m_kivOp->Selection()->IsEmpty());
                break;
            case kNewDocument:
                ASSERT_TRUE(doc->OnNewDocument());
                EXPECT_TRUE(doc->m_kivOp->Selection()->IsEmpty());
                break;
            }
        }
    }
}
