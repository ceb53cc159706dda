// A floating frame finds its page again after the document is saved and opened: the record keeps
// the number of the page the frame lies on, also for a frame made in the editor, whose stored
// number was never set, and for one whose stored number no longer fits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"

namespace {
namespace fs = std::filesystem;

TEST(FramePageReference, AFloatingFrameComesBackOnItsBodyPage)
{
    const fs::path path = fs::temp_directory_path() / ("frame-page-" + std::to_string(::getpid()) + ".mlv");
    DWORD numbers[2] = {};
    const LONG stored[2] = {0, 7};  // never set; left from before the pages changed
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_NE(doc.InsertPage(doc.GetPageCount(), FALSE), nullptr);
        ASSERT_EQ(doc.m_bodyPages->GetSize(), 2);
        for (int i = 0; i < 2; ++i) {
            KVFrame* frame = doc.NewFrame(frame_kind::kRectangle);
            frame->SetRect(RECT{1000, 1000, 2000, 2000}, TRUE);
            frame->SetPage(doc.m_bodyPages->GetAt(i), 0);
            frame->m_pageNumber = stored[i];
            doc.m_bodyFrames->AddTail(frame);
            numbers[i] = frame->m_frameNumber;
        }
        doc.m_bRemember = FALSE;
        ASSERT_TRUE(doc.DoSave(CString::FromUtf8(path.string())));
        doc.OnCloseDocument();
    }
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString::FromUtf8(path.string())));
    for (int i = 0; i < 2; ++i) {
        KVFrame* frame = doc.m_bodyFrames->FindByNumber(numbers[i]);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_pPage, doc.m_bodyPages->GetAt(i)) << "frame " << i;
    }
    doc.OnCloseDocument();
    fs::remove(path);
}

}  // namespace
