/*
 * Checks that an autoshape used as the outline of a text frame survives a save and a reopen, and
 * that cloning the loaded frame gives the clone a shape object of its own. The recorder stands in
 * for message boxes, so an error reported to the user during the round trip fails the test too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "drawing/KVTemplate.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

TEST(CKivDocOutlineShapes, AFrameWithAnAutoshapeOutlineSavesAndOpensAgain)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
    frame->SetRect(RECT{1000, 1000, 4000, 3000}, TRUE);
    auto* shape = new KVTemplate;
    frame->m_pOutlineShape = shape;
    frame->m_outlineShapeTag = KVTemplate::kRecordTag;
    frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
    doc.m_bodyFrames->AddTail(frame);
    ASSERT_TRUE(doc.DoSave(CString::FromUtf8(dir.File("shape.mlv"))));
    // Opened through a copy, since doc is still alive and holds the file it saved.
    const std::string copy = dir.File("opened.mlv");
    std::filesystem::copy_file(dir.File("shape.mlv"), copy);

    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(CString::FromUtf8(copy)));
    ASSERT_EQ(back.m_bodyFrames->GetCount(), 1);
    const KVFrame* loaded = back.m_bodyFrames->GetHead();
    ASSERT_NE(loaded->m_pOutlineShape, nullptr);
    EXPECT_NE(dynamic_cast<const KVTemplate*>(loaded->m_pOutlineShape), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    // A copy of the frame copies its shape.
    std::unique_ptr<KVFrame> copied(loaded->CloneWithContent());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(dynamic_cast<const KVTemplate*>(copied->m_pOutlineShape), nullptr);
    // Two frames pointing at one shape would let a change made through either show in the other.
    EXPECT_NE(copied->m_pOutlineShape, loaded->m_pOutlineShape);
}
