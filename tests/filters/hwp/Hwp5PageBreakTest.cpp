// Page breaks of real HWP 5.0 files: a document whose first paragraph holds only its section
// and column definitions does not open on an empty page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/HwpImportSupport.h"

namespace {

class Hwp5PageBreakTest : public NativeImportTest {
protected:
    Hwp5PageBreakTest() : NativeImportTest("hwp5breaks") {}
};

}  // namespace

TEST_F(Hwp5PageBreakTest, FirstPageOfAMultiColumnDocumentHoldsItsFirstText)
{
    const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / ".." /
                                         "shared" / "data" / "hwp5" / "multicolumns.hwp";
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no data folder";
    {
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8(source.string()), Path("multi.mlv")), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("multi.mlv")));
    ASSERT_GT(doc.m_bodyPages->GetSize(), 0);
    // The first page holds the first text, before any page break.
    const KVPage* first = doc.m_bodyPages->GetAt(0);
    const KVLineList* lines = first->GetFirstFrame() ? first->GetFirstFrame()->GetLineList() : nullptr;
    ASSERT_NE(lines, nullptr);
    bool text = false;
    for (const KVLine* line = lines->GetHead(); line && !text; line = lines->GetNext(line)) {
        for (int i = 0; i < line->GetNodeCount() && !text; ++i) {
            const KVCharNode& node = *line->GetNode(i);
            ASSERT_FALSE(node.IsPageBreak()) << "a page break before the first text";
            text = node.kind == node_kind::kText && node.Code() > 32;
        }
    }
    EXPECT_TRUE(text);
}
