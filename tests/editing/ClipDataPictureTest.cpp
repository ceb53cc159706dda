// Copied objects as a picture for other programs: the bitmap and the DIB of the clip data are
// exactly the objects' painted bounds at 96 dots per inch, on white, with the objects' pixels;
// through the clipboard they reach other programs as an image, and copied text offers none.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <memory>

#include "docmodel/KVClipData.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVSystemEnv.h"
#include "drawing/KVDrawObj.h"
#include "editing/ClipboardRender.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/pixels/DibAccess.h"
#include "platform/base/LocalHeap.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Clipboard.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

const QRgb kWhite = qRgb(255, 255, 255);

// Builds a 24-bit picture of one colour. Rows are stepped by DibStride because DIB rows are padded
// to four bytes, and the bytes of a pixel are stored in the order blue, green, red. As all pixels
// are alike, the order of the rows does not matter.
PackedDib SolidPicture(LONG width, LONG height, BYTE r, BYTE g, BYTE b)
{
    PackedDib dib = CreateDirectDib(width, height, 24);
    const size_t stride = DibStride(width, 24);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            BYTE* p = DibRows(dib) + stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
            p[0] = b, p[1] = g, p[2] = r;
        }
    return dib;
}

// A document with objects on its first page and the clip data that copying a selection of them
// makes, as the copy command makes it.
struct Objects {
    Layout l{20000, 40000};
    KVSelectionSet selection;

    Objects() { l.AddParagraph(u"text"); l.LayOut(); }
    // The selection is declared after the layout and so is destroyed before it; the pointer to it
    // is cleared here, so that the document does not go down holding a dangling one.
    ~Objects() { l.doc.m_kivOp->m_selection = nullptr; }

    // Puts the frame on the first page and into two lists: the document's, as for any anchored
    // object, and the selection that Copy hands to the copying code.
    void Place(KVFrame* frame, RECT rect)
    {
        frame->ResetCorners();
        frame->SetRect(rect, TRUE);
        frame->SetPage(l.Page(1), 0);
        l.doc.GetAnchoredFrameList()->AddTail(frame);
        selection.AddTail(frame);
    }
    // A rectangle filled in colour, without a line.
    void AddRectangle(RECT rect, COLORREF colour)
    {
        KVFrame* frame = l.doc.NewFrame(frame_kind::kRectangle);
        auto* box = dynamic_cast<KVDrawObj*>(frame->m_pContent);
        // The shape's corners are relative to its frame, so they run from 0, 0 to the width and
        // height; Place gives the frame its position on the page.
        box->MakeRectangle({0, 0}, {rect.right - rect.left, rect.bottom - rect.top});
        box->m_pen.style = 0;
        box->m_brush.fillKind = KVDBrush::kSolidOrPattern;
        box->m_brush.fillMode = 2;
        box->m_brush.foreColor = colour;
        Place(frame, rect);
    }
    void AddPicture(RECT rect, PackedDib picture)
    {
        // The picture goes into the document's image stack and the frame refers to it by the
        // returned id, which is why the copy later has to bring its own stack.
        const LONG id = l.doc.m_imageStack->AddDIB(picture, TRUE);
        KVFrame* frame = l.doc.NewImageFrame(u"picture.bmp", l.doc.m_imageStack.get(), id, TRUE);
        Place(frame, rect);
    }
    // Gives clip data with an object list and an image stack of its own, filled from the
    // selection. The caller owns the result, but it still points to the document through m_source,
    // so it must be handed over before the document goes if it is to live longer.
    std::unique_ptr<KVClipData> Copy()
    {
        l.doc.m_kivOp->m_selection = &selection;
        auto clip = std::make_unique<KVClipData>(clip_kind::kObjects, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr, new KVFrameList,
                                                 nullptr, nullptr, new KVImgStack);
        clip->m_mode = KVClipData::kCopyMode;
        EXPECT_GT(CopySelectedObjectsTo(&selection, &l.doc, clip->m_objects, clip.get()), 0);
        // The copies are taken off the page, since frames in clip data belong to none.
        clip->m_objects->SetPage(nullptr, nullptr, 5);
        clip->m_source = &l.doc;
        return clip;
    }
};

// The bitmap of the clip data as the image it holds.
QImage BitmapImage(HBITMAP bitmap)
{
    // The image is reached through the bitmap, so a copy is taken before DeleteObject. A null
    // bitmap gives a null image, whose size fails the callers' size check before a pixel is read.
    // The RGB32 format makes pixel() return opaque values that compare equal to qRgb.
    QImage* image = bitmap ? GdiBitmapImage(bitmap) : nullptr;
    QImage copy = image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
    if (bitmap)
        DeleteObject(bitmap);
    return copy;
}

// Here y counts from the top, while the rows of the DIB are counted from the bottom: in a picture
// 33 high, y 30 is row 2. A block that cannot be opened gives 0, which is transparent and so
// differs from every qRgb value.
QRgb DibPixel(const BYTE* dib, int x, int y)
{
    DibAccess d;
    if (!OpenDib(dib, d))
        return 0;
    BYTE bgr[3];
    DibPixelBgr(d, d.Row(d.height - 1 - y), x, bgr);
    return qRgb(bgr[2], bgr[1], bgr[0]);
}

// 1440 twips are 96 pixels: the object at (1440, 1440)-(2400, 1920) twips is 64 x 32 pixels;
// the painted bounds reach one twip further, and the bitmap starts a pixel above them.
constexpr RECT kBox = {1440, 1440, 2400, 1920};

}  // namespace

TEST(ClipDataPicture, ACopiedRectangleIsItsBoundsOnWhiteAt96DotsPerInch)
{
    Objects o;
    o.AddRectangle(kBox, RGB(255, 0, 0));
    auto clip = o.Copy();
    const QImage image = BitmapImage(clip->RenderBitmap(&o.l.doc));
    ASSERT_EQ(image.size(), QSize(64, 33));
    EXPECT_EQ(image.pixel(0, 0), kWhite) << "the row above the bounds";
    // The samples span columns 0 to 62 and rows 1 to 31; the last column, 63, and the last row,
    // 32, are left out of the check.
    for (QPoint p : {QPoint(0, 1), QPoint(62, 1), QPoint(32, 16), QPoint(0, 31), QPoint(62, 31)})
        EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0)) << p.x() << ", " << p.y();
}

TEST(ClipDataPicture, TwoObjectsMakeOneBitmapOfTheirUnitedBounds)
{
    Objects o;
    o.AddRectangle(kBox, RGB(255, 0, 0));
    o.AddRectangle(RECT{2880, 2400, 3360, 2880}, RGB(0, 0, 255));  // 32 x 32 pixels, below right
    auto clip = o.Copy();
    const QImage image = BitmapImage(clip->RenderBitmap(&o.l.doc));
    // At 15 twips to a pixel the union is 3360 - 1440 = 1920 twips or 128 pixels wide, and 2880 -
    // 1440 = 1440 twips or 96 pixels high, with the extra row on top making 97.
    ASSERT_EQ(image.size(), QSize(128, 97));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    // The blue square starts at column (2880 - 1440) / 15 = 96 and at row (2400 - 1440) / 15 + 1 =
    // 65, so this point lies well inside it, and the two white points below lie beside one object
    // and outside the other.
    EXPECT_EQ(image.pixel(120, 90), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(120, 10), kWhite) << "between the objects the page stays white";
    EXPECT_EQ(image.pixel(10, 90), kWhite);
}

TEST(ClipDataPicture, ACopiedPictureGivesADibOfItsPixels)
{
    Objects o;
    // The picture of 16 x 8 pixels is stretched four times each way to fill the 64 x 32 pixels of
    // the box.
    o.AddPicture(kBox, SolidPicture(16, 8, 0, 160, 0));
    auto clip = o.Copy();
    // The copy shows the picture from the clip data's own image list.
    ASSERT_NE(dynamic_cast<KVImgObj*>(clip->m_objects->GetHead()), nullptr);
    // If the copy still used the document's stack, its picture would be lost with the document.
    EXPECT_EQ(dynamic_cast<KVImgObj*>(clip->m_objects->GetHead())->GetImageStack(), clip->m_pImageStack);
    // The block belongs to the caller, who frees it with LocalFree after the last pixel has been
    // read.
    HLOCAL block = clip->RenderDib(&o.l.doc);
    ASSERT_NE(block, nullptr);
    const auto* dib = static_cast<const BYTE*>(block);
    const DibInfoHeader h = DibHeader(dib);
    EXPECT_EQ(h.biWidth, 64);
    EXPECT_EQ(h.biHeight, 33);
    EXPECT_EQ(DibPixel(dib, 32, 16), qRgb(0, 160, 0));
    EXPECT_EQ(DibPixel(dib, 1, 30), qRgb(0, 160, 0));
    LocalFree(block);
}

TEST(ClipDataPicture, NothingToDrawRendersNoPicture)
{
    Objects o;
    o.AddRectangle(kBox, RGB(255, 0, 0));
    auto clip = o.Copy();
    EXPECT_EQ(clip->RenderBitmap(nullptr), nullptr) << "no source document";
    EXPECT_EQ(clip->RenderDib(nullptr), nullptr);
    // An object far larger than any paper (a damaged document's) gives no picture.
    clip->m_objects->GetHead()->SetRect(RECT{0, 0, 2000000000, 2000000000}, FALSE);
    // Two thousand million twips are about 133 million pixels a side, so the size has to be
    // refused before a bitmap is made.
    EXPECT_EQ(clip->RenderBitmap(&o.l.doc), nullptr) << "too large";
    EXPECT_EQ(clip->RenderDib(&o.l.doc), nullptr) << "too large";
    clip->m_objects->DeleteAll();
    EXPECT_EQ(clip->RenderBitmap(&o.l.doc), nullptr) << "no objects";
    KVClipData text(clip_kind::kTextBlock, nullptr, nullptr, nullptr, nullptr, new KVLineList, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(text.RenderBitmap(&o.l.doc), nullptr) << "copied text";
    // The text clip data has a null object list, and the picture formats must report failure for
    // it instead of reaching into that list.
    EXPECT_FALSE(RenderClipDataFormat(&text, CF_DIB, 0xC123));
    EXPECT_FALSE(RenderClipDataFormat(&text, CF_BITMAP, 0xC123));
}

namespace {
// The clipboard with the program's render window as the owner of what the copy announces.
class ClipboardCopy : public ::testing::Test {
protected:
    // The window must exist before the render procedure can be installed on it. A failed ASSERT
    // here also keeps the test body from running without a clipboard owner.
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(window.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 10, 10}, nullptr, 0));
        RegisterPrivateClipboardFormat();
        InstallClipboardRenderProc(window.m_hWnd);
    }
    void TearDown() override
    {
        // Another program's data takes the clipboard: the held clip data goes.
        QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
        // This is checked while the window still exists, because the window is the clipboard's
        // owner.
        EXPECT_EQ(g_heldClipData, nullptr);
        window.DestroyWindow();
    }
    // What the copy command puts on the clipboard for the clip data.
    void Offer(std::unique_ptr<KVClipData> clip)
    {
        // EmptyClipboard makes the opening window the owner, which a null handle in
        // SetClipboardData needs: it only announces a format, to be rendered when asked for. The
        // clip data is therefore put into g_heldClipData before the first format is announced.
        ASSERT_TRUE(OpenClipboard(window.m_hWnd));
        EmptyClipboard();
        delete g_heldClipData;
        // From here on the global pointer owns the clip data. Whatever was held before has been
        // deleted just above, where a null pointer does no harm.
        g_heldClipData = clip.release();
        SetClipboardData(g_privateClipboardFormat, nullptr);
        if (g_heldClipData->m_kind == clip_kind::kTextBlock) {
            SetClipboardData(CF_TEXT, nullptr);
            SetClipboardData(CF_UNICODETEXT, nullptr);
        }
        // The object list decides whether pictures are announced, so text clip data, whose list is
        // null, offers none.
        if (g_heldClipData->m_objects) {
            SetClipboardData(CF_BITMAP, nullptr);
            SetClipboardData(CF_DIB, nullptr);
        }
        CloseClipboard();
    }
    CWnd window;
};
}  // namespace

TEST_F(ClipboardCopy, CopiedObjectsReachOtherProgramsAsAnImageOfTheirPixels)
{
    Objects o;
    o.AddRectangle(kBox, RGB(255, 0, 0));
    auto clip = o.Copy();
    clip->m_sourceBound = 1;
    clip->m_sourceSerial = o.l.doc.m_serial;
    Offer(std::move(clip));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasImage());
    // Offer put nothing but null handles on the clipboard, so these pixels can only come from
    // rendering the held clip data.
    const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(64, 33));
    EXPECT_EQ(image.pixel(32, 16), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(32, 0), kWhite);
    EXPECT_FALSE(data->hasText()) << "copied objects offer no text";
}

TEST_F(ClipboardCopy, TheImageOutlivesTheDocumentItWasCopiedFrom)
{
    {
        // The inner scope ends the document's life before the image is read; the hand-over has to
        // happen inside it, while the document can still be drawn from.
        Objects o;
        o.AddRectangle(kBox, RGB(0, 0, 255));
        auto clip = o.Copy();
        clip->m_sourceBound = 1;
        clip->m_sourceSerial = o.l.doc.m_serial;
        Offer(std::move(clip));
        // Before the document is closed the clip data is made independent of it.
        HandClipDataOver(&o.l.doc);
        ASSERT_NE(g_heldClipData, nullptr);
        // The hand-over keeps the clip data itself and clears only its link to the document.
        EXPECT_EQ(g_heldClipData->m_source, nullptr);
    }
    const QImage image =
        qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(64, 33));
    EXPECT_EQ(image.pixel(32, 16), qRgb(0, 0, 255));
}

TEST_F(ClipboardCopy, CopiedTextPutsNoImage)
{
    Layout l{20000, 40000};
    l.AddParagraph(u"plain");
    l.LayOut();
    auto* body = new KVLineList;
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    // The last node is the paragraph end, so the block stops before it and holds the word alone.
    caret->SetPos(l.First(), l.First()->GetNodeCount() - 1, caret_mode::kBlock);
    caret->SetAnchor(l.First(), 0);
    caret->CopyBlockLines(body);
    // The twelfth argument, the object list, is null here, and Offer therefore announces text
    // formats and no picture.
    auto clip = std::make_unique<KVClipData>(clip_kind::kTextBlock, nullptr, nullptr, nullptr, nullptr, body, nullptr,
                                             nullptr, new KVFieldArray(&l.doc), new KVBkMkArray, new KVFrameList,
                                             nullptr, nullptr, nullptr, new KVImgStack);
    clip->m_source = &l.doc;
    Offer(std::move(clip));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(data->hasText());
    EXPECT_FALSE(data->hasImage());
    EXPECT_TRUE(qvariant_cast<QImage>(data->imageData()).isNull());
}

TEST(ClipDataPicture, ACopiedTextFrameIsDrawnWithItsText)
{
    Objects o;
    KVFrame* frame = o.l.doc.NewFrame(frame_kind::kTextFrame);
    auto* line = new KVLine;
    for (char16_t c : std::u16string(u"글자 text\n"))
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, static_cast<WORD>(c == u'\n' ? 10 : c)});
    frame->GetLineList()->AddTail(line);
    line->MarkForLayout();
    o.Place(frame, RECT{1440, 1440, 4320, 2160});
    // Place has given the frame its rectangle and page by now, so the line marked above can be
    // laid out in it; without a layout there would be no text to draw.
    o.l.doc.ReflowFrame(frame);
    auto clip = o.Copy();
    const QImage image = BitmapImage(clip->RenderBitmap(&o.l.doc));
    // The frame is 2880 x 720 twips, which is 192 x 48 pixels, and the extra row on top makes 49.
    ASSERT_EQ(image.size(), QSize(192, 49));
    int dark = 0;
    // Only the number of dark pixels is checked, as the exact shapes depend on the font.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20) << "the text is drawn";
}
