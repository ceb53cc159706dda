// A document with a table of three columns and forty rows over three pages: laid out, saved,
// opened and saved again with the same bytes; its text export keeps the table's shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextWriter.h"
#include "tests/docmodel/DocumentBuilderSupport.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

class TableDocumentLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("table-layout-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    CString Path(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }
    std::string Read(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path m_dir;
};

std::vector<BYTE> ModelBytes(CKivDoc& doc)
{
    // The table parts with their cells, then each page's body frames with their lines.
    return docbuild::StoredBytes([&](CArchive& ar) {
        doc.m_bodyFrames->Serialize(ar);
        for (int i = 0; i < doc.m_bodyPages->GetSize(); ++i)
            doc.m_bodyPages->GetAt(i)->m_bodyList->Serialize(ar);
    });
}

TEST_F(TableDocumentLayout, ATableOverThreePagesSavesBackByteForByte)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 3, 40, 200);
    l.LayOut();
    ASSERT_EQ(PartsOf(l, table).size(), 3u);
    ASSERT_EQ(l.Pages(), 3);
    // Saving gives each part the number of the page it lies on; the model is compared as saved.
    ASSERT_TRUE(l.doc.DoSave(Path("first.mlv")));
    const std::vector<BYTE> first = ModelBytes(l.doc);
    l.doc.OnCloseDocument();  // the document lets go of its file

    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("first.mlv")))
        << (l.boxes.boxes.empty() ? std::string() : CString(l.boxes.boxes.back().text).ToUtf8());
    EXPECT_EQ(ModelBytes(back), first);
    ASSERT_TRUE(back.DoSave(Path("second.mlv")));
    back.OnCloseDocument();
    CKivDoc again;
    ASSERT_TRUE(again.OnOpenDocument(Path("second.mlv")));
    EXPECT_EQ(ModelBytes(again), first);
}

TEST_F(TableDocumentLayout, TheTextExportHasATabBetweenCellsAndALineEndBetweenRows)
{
    Layout l(6000, 3000);
    l.AddParagraph(u"ab");
    AddTableParagraph(l, 3, 40, 200, 6000, u"x");
    l.LayOut();
    ASSERT_EQ(l.Pages(), 3);
    ASSERT_EQ(SaveDocumentAsText(&l.doc, Path("table.txt"), FALSE), 2);
    std::string expected = "ab\r\n";
    for (int row = 0; row < 40; ++row)
        expected += "x\tx\tx\r\n";
    expected += "\r\n";  // the end of the paragraph that holds the table
    EXPECT_EQ(Read("table.txt"), expected);
}

}  // namespace
