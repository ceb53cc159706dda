/*
 * Checks a Win32-style clipboard laid over Qt's, from both sides: calls made by an owner window,
 * and QMimeData as another program would set or read it. The owner announces formats with null
 * data; a later request sends it WM_RENDERFORMAT, its handler supplies the block with
 * SetClipboardData, and further requests are answered from what was kept. The owner's renders and
 * destroyed counters let the tests see when this happens. Window-side access keeps the order open,
 * empty, set or get, close.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/gdi/Gdi.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Clipboard.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// The caller owns the block until SetClipboardData takes it over; after that it must not be freed
// here.
HGLOBAL Block(const void* data, size_t size)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    return h;
}

// A 5 x 3 screen bitmap, red but for a blue top-left pixel.
HBITMAP RedBitmap()
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen DC, not the memory DC, whose initial bitmap is monochrome and would
    // give a monochrome result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 5, 3);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all = {0, 0, 5, 3};
    FillRect(memory, &all, red);
    // Set after the fill, which would paint over it. One odd corner reveals a flipped picture or
    // swapped red and blue.
    SetPixel(memory, 0, 0, RGB(0, 0, 255));
    // Takes the bitmap out of the DC before the DC is deleted, so the caller gets one that is
    // selected nowhere.
    SelectObject(memory, old);
    DeleteObject(red);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The owner of delayed renderings: it renders on WM_RENDERFORMAT and counts what it was asked.
class Owner : public CWnd {
public:
    UINT privateFormat = 0;
    int renders = 0;
    int destroyed = 0;
    // Sets the data without opening the clipboard, as Win32 prescribes for this message. The text
    // block has 6 bytes: two UTF-16 characters and the terminating zero. CF_BITMAP and CF_DIB are
    // both answered with a bitmap, and the clipboard has to derive the DIB. CF_TEXT has no branch,
    // yet the request still counts as a render.
    LRESULT OnRender(WPARAM format, LPARAM)
    {
        ++renders;
        if (format == privateFormat)
            SetClipboardData(privateFormat, Block("\x01\x02\x00\x03", 4));
        else if (format == CF_UNICODETEXT)
            SetClipboardData(CF_UNICODETEXT, Block(u"가나", 6));
        else if (format == CF_BITMAP || format == CF_DIB)
            SetClipboardData(CF_BITMAP, RedBitmap());
        return 0;
    }
    LRESULT OnDestroyClipboard(WPARAM, LPARAM)
    {
        ++destroyed;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Owner, CWnd)
    ON_MESSAGE(WM_RENDERFORMAT, OnRender)
    ON_MESSAGE(WM_DESTROYCLIPBOARD, OnDestroyClipboard)
END_MESSAGE_MAP()

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::Init();
        ASSERT_TRUE(owner.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 10, 10}, nullptr, 0));
        owner.privateFormat = RegisterClipboardFormatW(u"Melvar Orbita format");
    }
    // Emptying makes the opening window the owner, so it must come before the null handles that
    // promise formats. CF_TEXT is promised although the owner does not render it, which the code
    // page test needs. A failed ASSERT here leaves only this helper, not the calling test.
    void Offer()
    {
        ASSERT_TRUE(OpenClipboard(owner));
        ASSERT_TRUE(EmptyClipboard());
        SetClipboardData(owner.privateFormat, nullptr);
        SetClipboardData(CF_TEXT, nullptr);
        SetClipboardData(CF_UNICODETEXT, nullptr);
        ASSERT_TRUE(CloseClipboard());
    }
    // Copies the block before closing, since the handle belongs to the clipboard. GlobalSize
    // covers the whole block, so text comes back with its terminating zero; a null handle gives an
    // empty string.
    std::string Read(UINT format)
    {
        EXPECT_TRUE(OpenClipboard(owner));
        HANDLE h = GetClipboardData(format);
        std::string bytes = h ? std::string(static_cast<const char*>(GlobalLock(h)), GlobalSize(h)) : std::string();
        CloseClipboard();
        return bytes;
    }
    Owner owner;
};

TEST_F(ClipboardTest, RegisteredFormatKeepsItsIdAndHasItsOwnMimeType)
{
    // Windows keeps registered formats at 0xC000 and above, apart from the predefined ones.
    EXPECT_GE(owner.privateFormat, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(u"Melvar Orbita format"), owner.privateFormat);
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
    EXPECT_STREQ(ClipboardFormatMimeType(owner.privateFormat), "application/x-melvar-melvar-orbita-format");
}

TEST_F(ClipboardTest, NothingIsRenderedUntilAskedAndThenOnlyTheFormatAsked)
{
    Offer();
    EXPECT_EQ(owner.renders, 0);
    EXPECT_TRUE(IsClipboardFormatAvailable(owner.privateFormat));
    // Asking whether a format is there must not cost a rendering.
    EXPECT_EQ(owner.renders, 0);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray bytes = data->data(ClipboardFormatMimeType(owner.privateFormat));
    EXPECT_EQ(bytes, QByteArray("\x01\x02\x00\x03", 4));
    EXPECT_EQ(owner.renders, 1);
    EXPECT_EQ(data->text(), QString::fromUtf16(u"가나"));
    // Text is another format than the private one, so it costs a second rendering; asking for the
    // private bytes again costs none.
    EXPECT_EQ(owner.renders, 2);
    EXPECT_EQ(data->data(ClipboardFormatMimeType(owner.privateFormat)).size(), 4);
    EXPECT_EQ(owner.renders, 2);  // rendered once
}

TEST_F(ClipboardTest, TextFormatThatTheOwnerDoesNotRenderComesFromTheOtherText)
{
    Offer();
    // The owner renders only UTF-16 text; 8-bit text is the same text in code page 949.
    EXPECT_EQ(Read(CF_TEXT), std::string("\xB0\xA1\xB3\xAA\0", 5));
}

TEST_F(ClipboardTest, AnotherProgramTakingTheClipboardTellsTheOwner)
{
    Offer();
    auto* other = new QMimeData;
    other->setText(QString::fromUtf16(u"다른 글"));
    // Qt takes ownership of the mime data, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(other);
    // Exactly one: EmptyClipboard in Offer ran before this window was the owner, so it must not
    // have told it anything.
    EXPECT_EQ(owner.destroyed, 1);
    EXPECT_FALSE(IsClipboardFormatAvailable(owner.privateFormat));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    const std::string unicode = Read(CF_UNICODETEXT);
    // Four characters, the space included, and the terminating zero make 5; the size is halved
    // because Read counts bytes.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(unicode.data()), unicode.size() / 2),
              std::u16string(u"다른 글\0", 5));
}

TEST_F(ClipboardTest, EightBitTextIsOfferedOnlyForTextTheCodePageHoldsWhole)
{
    struct Case {
        const char16_t* text;
        bool cp949;
    };
    // Code page 949 has the Hangul but neither the emoji nor the accented letter. A lossy
    // conversion would drop characters unnoticed, so CF_TEXT is then not offered at all.
    for (auto [text, cp949] : std::initializer_list<Case>{{u"abc 한글", true}, {u"emoji \U0001F600", false},
                                                          {u"\u00E9t\u00E9", false}}) {
        auto* data = new QMimeData;
        data->setText(QString::fromUtf16(text));
        QGuiApplication::clipboard()->setMimeData(data);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT) != 0, cp949) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(Read(CF_TEXT).empty(), !cp949);
    }
}

TEST_F(ClipboardTest, CodePageBytesOfAnotherProgramAreTakenAsTheyAre)
{
    auto* data = new QMimeData;
    data->setData("text/plain;charset=cp949", QByteArray("\xC7\xD1", 2));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(Read(CF_TEXT), std::string("\xC7\xD1\0", 3));
}

TEST_F(ClipboardTest, PictureTravelsAsAPackedBitmap)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    auto* data = new QMimeData;
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    const std::string dib = Read(CF_DIB);
    // A 40-byte header and two rows: 3 pixels of 3 bytes are 9, padded to a multiple of 4, so 12
    // each.
    ASSERT_GE(dib.size(), 40u + 2 * 12);
    int32_t width, height;
    // Width and height stand at offsets 4 and 8 of the header; they are copied out because the
    // string's bytes need not be aligned for an int32_t.
    std::memcpy(&width, dib.data() + 4, 4);
    std::memcpy(&height, dib.data() + 8, 4);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // Bottom-up rows of blue, green, red: the top-left pixel is the first of the second row.
    EXPECT_EQ(static_cast<unsigned char>(dib[40 + 12 + 2]), 255);
    // The first byte after the header is the blue of the bottom-left pixel, which still has the
    // fill colour.
    EXPECT_EQ(static_cast<unsigned char>(dib[40]), 30);
}

TEST_F(ClipboardTest, ABitmapRenderedOnDemandReachesOtherProgramsAsAnImage)
{
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_BITMAP, nullptr);
    SetClipboardData(CF_DIB, nullptr);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(owner.renders, 0);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(owner.renders, 1);
    ASSERT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(4, 2), qRgb(255, 0, 0));
    // The one rendering answers the bitmap, the DIB and the BMP file alike.
    EXPECT_TRUE(data->data(ClipboardFormatMimeType(CF_DIB)).startsWith("BM"));
    // Unlike the BMP file, the CF_DIB block starts directly with the info header, so the width is
    // at offset 4.
    const std::string dib = Read(CF_DIB);
    ASSERT_GE(dib.size(), 40u);
    int32_t width;
    std::memcpy(&width, dib.data() + 4, 4);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(owner.renders, 1);
}

TEST_F(ClipboardTest, AskingForAPromisedBitmapHasItRenderedAtOnce)
{
    // Bitmaps are given only: the request answers nothing but the rendering is done and kept.
    for (UINT announced : {CF_BITMAP, CF_DIB}) {
        // The same owner serves both rounds, so its count starts over.
        owner.renders = 0;
        ASSERT_TRUE(OpenClipboard(owner));
        ASSERT_TRUE(EmptyClipboard());
        SetClipboardData(announced, nullptr);
        ASSERT_TRUE(CloseClipboard());
        ASSERT_TRUE(OpenClipboard(owner));
        EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
        // With CF_BITMAP announced, this request renders. With only CF_DIB announced it finds no
        // promise, and the rendering waits for the CF_DIB request below. Either way the total is
        // one.
        EXPECT_EQ(owner.renders, announced == CF_BITMAP ? 1 : 0) << announced;
        EXPECT_NE(GetClipboardData(CF_DIB), nullptr) << announced;
        CloseClipboard();
        EXPECT_EQ(owner.renders, 1) << announced;
        EXPECT_EQ(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()).size(), QSize(5, 3));
        EXPECT_EQ(owner.renders, 1) << announced;
    }
}

TEST_F(ClipboardTest, OnlyTheWindowThatOpenedItMayUseItUntilClosed)
{
    ASSERT_TRUE(OpenClipboard(owner));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 10, 10}, nullptr, 0));
    EXPECT_FALSE(OpenClipboard(other));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(other));
    EXPECT_TRUE(CloseClipboard());
    // The clipboard is already closed, so a second close has to fail.
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // not open
}

}  // namespace
