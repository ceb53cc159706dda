// Real HWP 5.0 files laid out: a document whose first paragraph holds only its section and
// column definitions does not open on an empty page, and the text after a table that keeps the
// text above and below it (not beside it) starts below the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "editing/TextFlow.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "layout/LayoutSettings.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/HwpImportSupport.h"

namespace {

std::filesystem::path RealFile(const char* name)
{
    return RealHwp5Folder() / name;
}

class Hwp5PageBreakTest : public NativeImportTest {
protected:
    Hwp5PageBreakTest() : NativeImportTest("hwp5breaks") {}

    // The real file imported, opened and laid out from its first line.
    bool OpenLaidOut(const char* name, CKivDoc& doc)
    {
        const std::filesystem::path source = RealFile(name);
        if (!std::filesystem::exists(source))
            return false;
        {
            KVHwp5Reader reader;
            EXPECT_EQ(reader.Import(CString::FromUtf8(source.string()), Path("laid.mlv")), 1);
        }
        EXPECT_TRUE(doc.OnOpenDocument(Path("laid.mlv")));
        if (KVLine* first = GetDocFirstLine(&doc)) {
            KVBulkReflowScope bulk;
            doc.ReflowFrom(first, nullptr, TRUE);
        }
        return true;
    }
};

}  // namespace

TEST_F(Hwp5PageBreakTest, FirstPageOfAMultiColumnDocumentHoldsItsFirstText)
{
    const std::filesystem::path source = RealFile("multicolumns.hwp");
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

TEST_F(Hwp5PageBreakTest, TextAfterATableThatTakesItsPlaceStartsBelowIt)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("table.hwp", doc))
        GTEST_SKIP() << "no data folder";
    // The table is anchored in the first paragraph, to the text line, keeping the text above
    // and below it; the empty paragraph after it starts below the table and its outer margin.
    const KVFrame* table = nullptr;
    for (const KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
        if (f->m_kind == frame_kind::kTable)
            table = f;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetWrapMode(), 2);
    const KVFrame* body = doc.m_bodyPages->GetAt(0)->GetFirstFrame();
    ASSERT_NE(body, nullptr);
    const KVLine* anchorLine = body->GetFirstLine();
    ASSERT_NE(anchorLine, nullptr);
    const KVLine* after = body->GetLineList()->GetNext(anchorLine);
    ASSERT_NE(after, nullptr);
    EXPECT_GE(body->m_rect.top + after->m_position - after->m_height, table->m_rect.bottom + table->m_outerMargins.bottom);
    EXPECT_EQ(doc.m_bodyPages->GetSize(), 1);
}

TEST_F(Hwp5PageBreakTest, LaidOutMultiColumnDocumentStartsWithItsTextOnTheFirstPage)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("multicolumns.hwp", doc))
        GTEST_SKIP() << "no data folder";
    ASSERT_GT(doc.m_bodyPages->GetSize(), 1);
    // The first page's first body frame holds text characters once the document is laid out.
    const KVFrame* first = doc.m_bodyPages->GetAt(0)->GetFirstFrame();
    ASSERT_NE(first, nullptr);
    int characters = 0;
    for (const KVLine* line = first->GetFirstLine(); line; line = first->GetLineList()->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            characters += line->GetNode(i)->kind == node_kind::kText && line->GetNode(i)->Code() > 32;
    EXPECT_GT(characters, 100);
}
