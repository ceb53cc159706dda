// A document with a table of three columns and forty rows over three pages, as a user has it:
// saved, opened again, laid out, painted (the edges of every cell on every page part), saved back
// byte for byte and written as text (TAB between cells, CR LF between rows).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextWriter.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "tests/editing/StreamsSupport.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace {
namespace fs = std::filesystem;
using layout_test::Layout;

// Counts a point outside the image as light, so the probes that step one pixel past an edge never
// read outside it.
bool Dark(const QImage& image, LONG x, LONG y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

// The first table frame of the body text.
KVFrame* FirstTable(CKivDoc& doc)
{
    for (KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
        if (f->m_kind == frame_kind::kTable)
            return f;
    return nullptr;
}

// Paints the pages and checks the four edges of every cell of every part on its own page.
void ExpectEdgesOnEveryPart(CKivDoc& doc, const std::vector<KVFrame*>& parts, const fs::path& png)
{
    KVKivOp& op = *doc.m_kivOp;
    // At 96 dots per inch and 100 % fifteen twips make a pixel. The scale is set before the page
    // positions are computed, and PageRectToDevice takes the same op, so the painting and the
    // probes below agree on it.
    op.m_dpiX = op.m_dpiY = 96;
    op.m_zoom = 100;
    op.ComputePagePositions(doc.m_bodyPages.get(), 1);
    op.m_firstVisiblePage = 1;
    op.m_lastVisiblePage = 3;
    KVPage* lastPage = doc.m_bodyPages->GetAt(2);
    RECT last = {0, 0, lastPage->m_paper->m_width, lastPage->m_paper->m_height};
    PageRectToDevice(op, lastPage, last);
    QImage image(last.right + 20, last.bottom + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // Detach takes the handle out of the wrapper before DeleteDC, so the wrapper holds no
        // deleted handle when the block ends; the pixels are read only after that.
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        doc.DrawPages(&dc);
        DeleteDC(dc.Detach());
    }
    image.save(QString::fromStdString(png.string()));
    int rows = 0;
    for (size_t n = 0; n < parts.size(); ++n) {
        // A failed ASSERT leaves only this helper, and the test that called it goes on. Part n has
        // to lie on page n, since its rectangles are converted with that page.
        ASSERT_EQ(parts[n]->m_pPage, doc.m_bodyPages->GetAt(static_cast<int>(n))) << n;
        for (CTableRow* row = GetFrameTable(parts[n])->m_pFirstRow; row; row = row->m_pNext, ++rows)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                RECT r = cell->GetRect();
                PageRectToDevice(op, parts[n]->m_pPage, r);
                const LONG midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
                // Tries the pixel before, on and after the edge to allow for rounding, stepping in
                // x for a vertical edge and in y for a horizontal one. A RECT ends before its
                // right and bottom, so those edges are probed around right - 1 and bottom - 1.
                auto near = [&](LONG x, LONG y, bool vertical) {
                    for (LONG d = -1; d <= 1; ++d)
                        if (Dark(image, vertical ? x + d : x, vertical ? y : y + d))
                            return true;
                    return false;
                };
                EXPECT_TRUE(near(r.left, midY, true)) << "left of row " << rows << " on part " << n;
                EXPECT_TRUE(near(r.right - 1, midY, true)) << "right of row " << rows;
                EXPECT_TRUE(near(midX, r.top, false)) << "top of row " << rows;
                EXPECT_TRUE(near(midX, r.bottom - 1, false)) << "bottom of row " << rows;
            }
    }
    EXPECT_EQ(rows, 40);
}

TEST(TableOverThreePages, OpensLaysOutPaintsSavesBackAndWritesItsText)
{
    const fs::path dir = fs::temp_directory_path() / ("table-3x40-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto path = [&](const char* name) { return CString::FromUtf8((dir / name).string()); };
    {
        Layout l(6000, 3000);
        // Forty rows of 200 make 8000 over pages 3000 high: two pages hold 6000, so the table
        // needs a third.
        table_layout_test::AddTableParagraph(l, 3, 40, 200, 6000, u"셀");
        l.AddParagraph(u"표 뒤");
        l.LayOut();
        ASSERT_EQ(l.Pages(), 3);
        ASSERT_TRUE(l.doc.DoSave(path("first.mlv")));
        l.doc.OnCloseDocument();
    }
    Layout host(6000, 3000);  // the measuring hooks of the layout tests
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path("first.mlv")));
    // No view connects these objects here, so the document, its m_kivOp and the caret are linked
    // by hand before anything is laid out or painted.
    doc.m_kivOp->m_document = &doc;
    doc.m_kivOp->m_caret = doc.GetCaret();
    doc.GetCaret()->m_context = doc.m_kivOp.get();
    doc.ReflowFrom(GetDocFirstLine(&doc), nullptr, TRUE);
    KVFrame* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    const std::vector<KVFrame*> parts = table_layout_test::PartsOf(doc, table);
    ASSERT_EQ(parts.size(), 3u);
    ASSERT_EQ(doc.m_bodyPages->GetSize(), 3);
    ASSERT_TRUE(doc.DoSave(path("second.mlv")));
    using table_commands_test::StreamsOf;
    table_commands_test::TableCommandDoc::ExpectSame(StreamsOf(dir / "first.mlv"), StreamsOf(dir / "second.mlv"),
                                                     "saved back after opening and laying out");

    const fs::path out = fs::current_path() / "painting-output";
    fs::create_directories(out);
    ExpectEdgesOnEveryPart(doc, parts, out / "table-3x40-opened.png");
    // Painting changes nothing but the view's state (zoom, visible pages) the file keeps.
    ASSERT_TRUE(doc.DoSave(path("painted.mlv")));
    auto first = StreamsOf(dir / "first.mlv"), painted = StreamsOf(dir / "painted.mlv");
    first.erase(u"Attribute");
    painted.erase(u"Attribute");
    table_commands_test::TableCommandDoc::ExpectSame(first, painted, "saved after painting");

    ASSERT_EQ(SaveDocumentAsText(&doc, path("text.txt"), TRUE), 2);
    std::ifstream in(dir / "text.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    std::u16string text;
    // Decoding starts behind the first two bytes and takes the low byte first: 0x40 0xC1 gives
    // 0xC140, the letter 셀. Without the BYTE casts a signed char such as 0xC1 would spread its
    // sign over the upper bits.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8)));
    // One unbroken run of forty rows is looked for, so that anything written between two parts of
    // the table fails the match.
    std::u16string expected;
    for (int r = 0; r < 40; ++r)
        expected += u"셀\t셀\t셀\r\n";
    const size_t at = text.find(expected);
    EXPECT_NE(at, std::u16string::npos) << CString(text.c_str()).ToUtf8();
    // Searching from at puts the paragraph behind the start of the table; if the table was not
    // found, at is npos and this search fails too.
    EXPECT_NE(text.find(u"표 뒤", at), std::u16string::npos);
    // An ASSERT that fails earlier returns before this point and leaves the directory behind.
    doc.OnCloseDocument();
    fs::remove_all(dir);
}
}  // namespace
