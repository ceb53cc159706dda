// The page background picture: tiled over each page from its corner, one picture pixel per
// zoom / 100 device pixels; set from a file, dropped again for a colour, and shown again when a
// saved document is opened.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "imaging/KVImgStack.h"
#include "layout/PageBackground.h"
#include "tests/layout/PaintFixture.h"
#include "tests/platform/storage/StorageTestSupport.h"

using paint_test::Painted;

namespace {
constexpr QRgb kWhite = qRgb(255, 255, 255);

// The colours of a 2 x 3 picture, by column and row from the top.
COLORREF PictureColour(int column, int row)
{
    static const COLORREF colours[3][2] = {{0x0000FF, 0x00FF00}, {0xFF0000, 0x00FFFF}, {0xFF00FF, 0x000000}};
    return colours[row][column];
}

QRgb Expected(int column, int row) { return ColorRefToRgb(PictureColour(column, row)); }

// The picture as a 24-bit BMP file.
void WritePicture(const std::string& path)
{
    std::vector<unsigned char> b;
    auto u16 = [&](unsigned v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    const unsigned rowBytes = 8;  // 2 pixels of 3 bytes, padded to 4
    b.push_back('B'), b.push_back('M');
    u32(54 + 3 * rowBytes), u32(0), u32(54);
    u32(40), u32(2), u32(3), u16(1), u16(24), u32(0), u32(3 * rowBytes), u32(2835), u32(2835), u32(0), u32(0);
    for (int row = 2; row >= 0; --row) {  // bottom row first
        for (int column = 0; column < 2; ++column) {
            const COLORREF c = PictureColour(column, row);
            b.push_back((c >> 16) & 0xFF), b.push_back((c >> 8) & 0xFF), b.push_back(c & 0xFF);
        }
        b.push_back(0), b.push_back(0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The pixels of r that do not show the picture tiled from the corner (x, y) at scale s.
int Mismatches(const QImage& image, const RECT& r, int x0, int y0, int s)
{
    int wrong = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            wrong += image.pixel(x, y) != Expected((x - x0) / s % 2, (y - y0) / s % 3);
    return wrong;
}
}  // namespace

TEST(PageBackground, ThePictureIsTiledFromThePagesCornerAtTheZoomsScale)
{
    struct Case {
        int width, height;
        LONG zoom;
        int scale, copies;
    };
    // A page of 150 x 140 pixels. Tiles of a few pixels go out in blocks of at least 64 pixels a
    // side (here 64 x 66, 64 x 66 and 66 x 72); larger tiles one by one, the last row and column
    // cut at the page's edges.
    const Case cases[] = {{2, 3, 100, 1, 3 * 3}, {2, 3, 200, 2, 3 * 3}, {2, 3, 300, 3, 3 * 2},
                          {40, 30, 200, 2, 2 * 3}, {70, 50, 100, 1, 3 * 3}};
    for (auto [width, height, zoom, scale, copies] : cases) {
        auto colour = [&](int x, int y) { return qRgb(x * 37 % 256, y * 53 % 256, (x * 7 + y * 11) % 256); };
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, colour(x, y));
        QImage target(170, 160, QImage::Format_RGB32);
        target.fill(Qt::white);
        HDC source = CreateImageDC(&picture);
        HDC dc = CreateImageDC(&target);
        const RECT page = {5, 4, 155, 144};
        EXPECT_EQ(TilePageBackground(dc, source, width, height, page, zoom), copies) << width << " " << zoom;
        DeleteDC(dc);
        DeleteDC(source);
        int wrong = 0, outside = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                if (x >= page.left && x < page.right && y >= page.top && y < page.bottom)
                    wrong += target.pixel(x, y) !=
                             colour((x - page.left) / scale % width, (y - page.top) / scale % height);
                else
                    outside += target.pixel(x, y) != kWhite;
            }
        EXPECT_EQ(wrong, 0) << width << " " << zoom;
        EXPECT_EQ(outside, 0) << width << " " << zoom;
    }
}

TEST(PageBackground, APictureFromAFileIsPaintedAndAColourTakesItsPlace)
{
    storagetest::TempDir dir;
    WritePicture(dir.File("tile.bmp"));
    Painted p(6000, 6000, 96, 200);
    CKivDoc& doc = p.doc;
    // A file that is not there changes nothing.
    EXPECT_EQ(doc.SetPageBackground(CString::FromUtf8(dir.File("missing.bmp")), static_cast<COLORREF>(-1), 0), 0);
    EXPECT_EQ(doc.m_flags & kBackgroundPictureBits, 0u);
    EXPECT_EQ(doc.m_pageBackground.Bitmap(), nullptr);

    ASSERT_EQ(doc.SetPageBackground(CString::FromUtf8(dir.File("tile.bmp")), static_cast<COLORREF>(-1), 0), 1);
    EXPECT_EQ(doc.m_flags & kBackgroundPictureBits, kBackgroundPictureFlag);
    const LONG id = doc.m_backgroundPicture;
    ASSERT_NE(doc.m_imageStack->FindItem(id), nullptr);
    EXPECT_EQ(doc.m_pageBackground.Width(), 2);
    EXPECT_EQ(doc.m_pageBackground.Height(), 3);
    p.Paint(1400, 2400);
    const RECT paper = p.PaperRect(1);
    // A corner of the paper, inside its outline and away from the text's corner marks.
    EXPECT_EQ(Mismatches(p.image, RECT{paper.left + 1, paper.top + 1, paper.left + 61, paper.top + 61}, paper.left,
                         paper.top, 2),
              0);

    ASSERT_EQ(doc.SetPageBackground(nullptr, 0x00FF00, 0), 1);
    EXPECT_EQ(doc.m_flags & kBackgroundPictureBits, 0u);
    EXPECT_EQ(doc.m_backgroundPicture, 0);
    EXPECT_EQ(doc.m_imageStack->FindItem(id), nullptr) << "the picture's reference is given back";
    p.Paint(1400, 2400);
    EXPECT_EQ(p.At(paper.left + 10, paper.top + 10), qRgb(0, 255, 0));
}

TEST(PageBackground, AnOpenedDocumentShowsItsStoredBackgroundPicture)
{
    storagetest::TempDir dir;
    WritePicture(dir.File("tile.bmp"));
    {
        Painted p(6000, 6000);
        p.AddParagraph(u"배경 그림");
        p.LayOut();
        ASSERT_EQ(p.doc.SetPageBackground(CString::FromUtf8(dir.File("tile.bmp")), static_cast<COLORREF>(-1), 0), 1);
        ASSERT_TRUE(p.doc.DoSave(CString::FromUtf8(dir.File("background.mlv"))));
    }
    std::filesystem::remove(dir.File("tile.bmp"));  // the picture lives in the document now
    Painted back(6000, 6000, 96, 100);
    ASSERT_TRUE(back.doc.OnOpenDocument(CString::FromUtf8(dir.File("background.mlv"))));
    back.doc.m_kivOp->m_document = &back.doc;
    back.doc.m_kivOp->m_caret = back.doc.GetCaret();
    back.doc.m_kivOp->m_dpiX = back.doc.m_kivOp->m_dpiY = 96;
    back.doc.m_kivOp->m_zoom = 100;
    back.doc.m_kivOp->m_options = KVViewOptions{{0, 0, 0, 0}};
    ASSERT_NE(back.doc.m_pageBackground.Bitmap(), nullptr);
    EXPECT_EQ(back.doc.m_flags & kBackgroundPictureBits, kBackgroundPictureFlag);
    back.Paint(900, 1300);
    const RECT paper = back.PaperRect(1);
    EXPECT_EQ(Mismatches(back.image, RECT{paper.left + 1, paper.top + 1, paper.left + 41, paper.top + 41}, paper.left,
                         paper.top, 1),
              0);
}
