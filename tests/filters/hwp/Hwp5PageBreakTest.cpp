// Real HWP 5.0 files laid out: a document whose first paragraph holds only its section and
// column definitions does not open on an empty page, the text after a table that keeps the
// text above and below it (not beside it) starts below the table, each column definition's text
// goes on where the band before it ends, with the band's divider painted, and tables are as high
// as their cells' text.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp5LaidOut.h"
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
    bool OpenLaidOut(const char* name, CKivDoc& doc) { return OpenRealHwp5LaidOut(name, Path("laid.mlv"), doc); }

    // Page 1 of the document as the view paints it at 96 dpi and 100 %.
    static QImage PaintFirstPage(CKivDoc& doc)
    {
        KVKivOp& op = *doc.m_kivOp;
        op.m_dpiX = op.m_dpiY = 96;
        op.m_zoom = 100;
        op.m_options = KVViewOptions{{0, 0, 0, 0}};
        op.ComputePagePositions(doc.m_bodyPages.get(), 1);
        op.m_firstVisiblePage = op.m_lastVisiblePage = 1;
        QImage image(1000, 1300, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        doc.DrawPages(&dc);
        DeleteDC(dc.Detach());
        return image;
    }

    // The top-level tables of the document, in the order they were read.
    static std::vector<const KVFrame*> Tables(const CKivDoc& doc)
    {
        std::vector<const KVFrame*> tables;
        for (const KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
            if (f->m_kind == frame_kind::kTable)
                tables.push_back(f);
        std::sort(tables.begin(), tables.end(),
                  [](const KVFrame* a, const KVFrame* b) { return a->m_frameNumber < b->m_frameNumber; });
        return tables;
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
    // The first page's body frames (its column bands) hold text characters once the document
    // is laid out.
    const KVFrameList* frames = doc.m_bodyPages->GetAt(0)->m_bodyList;
    ASSERT_NE(frames->GetHead(), nullptr);
    int characters = 0;
    for (const KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f))
        for (const KVLine* line = f->GetFirstLine(); line; line = f->GetLineList()->GetNext(line))
            for (int i = 0; i < line->GetNodeCount(); ++i)
                characters += line->GetNode(i)->kind == node_kind::kText && line->GetNode(i)->Code() > 32;
    EXPECT_GT(characters, 100);
}

TEST_F(Hwp5PageBreakTest, EachColumnDefinitionOfASectionOpensABandOfItsColumns)
{
    // One section with column definitions of 1, 2 and 3 columns of one width each, each at the
    // start of its paragraph: the first page holds the one-column band and below it the
    // two-column band, a later page the three columns, and every column frame lies on its page.
    const std::filesystem::path source = RealFile("multicolumns.hwp");
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no data folder";
    {
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8(source.string()), Path("bands.mlv")), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("bands.mlv")));
    ASSERT_GT(doc.m_bodyPages->GetSize(), 1);
    const KVPage* first = doc.m_bodyPages->GetAt(0);
    EXPECT_EQ(first->m_pageDef->columnCount[0], 1);
    EXPECT_EQ(first->m_pageDef->columnCount[1], 2);
    ASSERT_EQ(first->m_bodyList->GetCount(), 1 + 2);
    // The one-column band holds only the first paragraph's line; the two columns share the
    // text width less one gap and start where it ends.
    const KVFrame* whole = first->m_bodyList->GetHead();
    const KVFrame* left = first->m_bodyList->GetNext(whole);
    const KVFrame* right = first->m_bodyList->GetNext(left);
    EXPECT_LT(whole->m_rect.bottom - whole->m_rect.top, 1000);
    EXPECT_LT(left->m_rect.right - left->m_rect.left, (whole->m_rect.right - whole->m_rect.left) / 2);
    EXPECT_EQ(left->m_rect.top, whole->m_rect.bottom);
    EXPECT_EQ(right->m_rect.top, left->m_rect.top);
    EXPECT_GT(right->m_rect.left, left->m_rect.right);
    bool threeColumns = false;
    for (int i = 0; i < doc.m_bodyPages->GetSize(); ++i) {
        const KVPage* page = doc.m_bodyPages->GetAt(i);
        threeColumns = threeColumns || page->m_pageDef->columnCount[0] == 3 || page->m_pageDef->columnCount[1] == 3 ||
                       page->m_pageDef->columnCount[2] == 3;
        for (const KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
            EXPECT_LT(f->m_rect.top, f->m_rect.bottom) << "page " << i + 1;
            EXPECT_LE(f->m_rect.bottom, page->m_paper->m_height) << "page " << i + 1;
        }
    }
    EXPECT_TRUE(threeColumns);
}

TEST_F(Hwp5PageBreakTest, TheThreeColumnTextGoesOnWhereTheTwoColumnTextEnds)
{
    // The two columns fill the first page and spill a few lines; the three-column definition
    // arrives while the second page's band holds nothing of its own, so that band becomes three
    // columns and the text goes on there, not a page later.
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("multicolumns.hwp", doc))
        GTEST_SKIP() << "no data folder";
    ASSERT_GE(doc.m_bodyPages->GetSize(), 2);
    const KVPage* second = doc.m_bodyPages->GetAt(1);
    EXPECT_EQ(second->m_pageDef->columnCount[0], 3);
    ASSERT_EQ(second->m_bodyList->GetCount(), 3);
    for (const KVFrame* f = second->m_bodyList->GetHead(); f; f = second->m_bodyList->GetNext(f))
        EXPECT_GT(f->GetLineList() ? f->GetLineList()->GetCount() : 0, 30);
}

TEST_F(Hwp5PageBreakTest, TheTwoColumnBandOfTheFirstPageShowsItsDivider)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("multicolumns.hwp", doc))
        GTEST_SKIP() << "no data folder";
    const KVPage* first = doc.m_bodyPages->GetAt(0);
    const KVPageDef& def = *first->m_pageDef;
    // The file's divider: a solid line of 0.12 mm, black.
    EXPECT_EQ(def.columnLineStyle, 1);
    EXPECT_EQ(def.columnLineWidth, 6);
    EXPECT_EQ(def.columnLineColor, 0);
    const QImage image = PaintFirstPage(doc);
    // Between the two columns of band 1 no text is drawn: dark pixels there are the divider.
    const KVFrame* left = first->m_bodyList->GetNext(first->m_bodyList->GetHead());
    const KVFrame* right = first->m_bodyList->GetNext(left);
    RECT gap{left->m_rect.right, left->m_rect.top, right->m_rect.left, left->m_rect.bottom};
    PageRectToDevice(*doc.m_kivOp, first, gap);
    int darkRows = 0;
    for (int y = gap.top; y < gap.bottom && y < image.height(); ++y) {
        bool dark = false;
        for (int x = gap.left; x < gap.right && x < image.width(); ++x)
            dark = dark || qGray(image.pixel(x, y)) < 128;
        darkRows += dark;
    }
    EXPECT_GT(darkRows, (gap.bottom - gap.top) * 9 / 10);
}

TEST_F(Hwp5PageBreakTest, TablesAreAsHighAsTheirCellsText)
{
    // sample-5017.hwp stores cell heights of 282 units (the least height) in its first and
    // third tables; the file's own table heights, 4164 and 2564 units, are their cells' text
    // with the inner margins. The floating third table stays below the second.
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("sample-5017.hwp", doc))
        GTEST_SKIP() << "no data folder";
    const std::vector<const KVFrame*> tables = Tables(doc);
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_NEAR(tables[0]->GetHeight(), 4164 / 5, 1);
    EXPECT_NEAR(tables[1]->GetHeight(), 4112 / 5, 1);
    EXPECT_NEAR(tables[2]->GetHeight(), 2564 / 5, 1);
    EXPECT_FALSE(tables[2]->IsPlacedInText());
    EXPECT_GE(tables[2]->m_rect.top, tables[1]->m_rect.bottom);
}
