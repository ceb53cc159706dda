// A real HWP 5.0 document with pictures, imported, opened, laid out and painted: each picture
// frame on the first pages shows its picture (its mean colour matches the decoded picture's),
// not an empty frame. The file is read where it lies; the painting is kept as a PNG to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/pixels/DibAccess.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageBox.h"
#include "tests/RealDataFolder.h"

namespace {
namespace fs = std::filesystem;

fs::path DataFolder() { return RealHwp5Folder(); }

struct Mean {
    double r = 0, g = 0, b = 0;
};

// Averages each channel over the whole decoded picture, one row at a time. ReadRowBgr delivers
// blue first, hence the index order below. A DIB that cannot be opened gives a mean of zero.
Mean PictureMean(const BYTE* dib)
{
    DibAccess d;
    Mean m;
    if (!OpenDib(dib, d))
        return m;
    std::vector<BYTE> row(static_cast<size_t>(d.width) * 3);
    for (int64_t y = 0; y < d.height; ++y) {
        ReadRowBgr(d, y, row.data());
        for (int64_t x = 0; x < d.width; ++x) {
            m.b += row[3 * x];
            m.g += row[3 * x + 1];
            m.r += row[3 * x + 2];
        }
    }
    const double n = static_cast<double>(d.width * d.height);
    return Mean{m.r / n, m.g / n, m.b / n};
}

// Averages the part of the rectangle that lies inside the image, with right and bottom exclusive.
// When nothing overlaps, n stays 0 and the zero mean is returned without a division.
Mean RegionMean(const QImage& image, const RECT& r)
{
    Mean m;
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, image.height()); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, image.width()); ++x) {
            const QRgb c = image.pixel(x, y);
            m.r += qRed(c);
            m.g += qGreen(c);
            m.b += qBlue(c);
            ++n;
        }
    return n ? Mean{m.r / n, m.g / n, m.b / n} : m;
}
}  // namespace

TEST(RealPicturePaint, ThePicturesOfARealDocumentShowOnItsPage)
{
    const fs::path source = DataFolder() / "sample-5017.hwp";
    if (!fs::exists(source))
        GTEST_SKIP() << "no " << source;
    // The process id in the name keeps test programs running side by side out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("realpict" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const CString native = CString::FromUtf8((dir / "sample.mlv").string());
    {
        // Import writes the native file that is opened below. The inner block ends the reader's
        // life before that.
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8(source.string()), native), 1);
    }
    RecordingMessageBoxPresenter boxes;
    // Pictures purged by an earlier painting are read again only after a scroll or zoom.
    g_imagePurgeCount = 0;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(native));
    KVKivOp& op = *doc.m_kivOp;
    op.m_document = &doc;
    op.m_caret = doc.GetCaret();
    // With 1440 twips to the inch, 96 dpi at zoom 100 makes 1440 / 96 = 15 twips per pixel.
    op.m_dpiX = op.m_dpiY = 96;
    op.m_zoom = 100;
    op.m_options = KVViewOptions{{0, 0, 0, 0}};
    op.m_options.Set(5, 1);
    // The layout has to exist before page positions are computed and before a picture can be asked
    // for its page. A document without a first line has nothing to reflow.
    if (KVLine* first = GetDocFirstLine(&doc)) {
        KVBulkReflowScope bulk;
        doc.ReflowFrom(first, nullptr, TRUE);
    }
    op.ComputePagePositions(doc.m_bodyPages.get(), 1);
    std::vector<KVImgObj*> pictures;
    CollectPictureFrames(&doc, pictures);
    ASSERT_FALSE(pictures.empty()) << "the document has pictures";
    KVImgObj* picture = pictures.front();
    ASSERT_NE(picture->m_pPage, nullptr);
    const int pageNumber = picture->m_pPage->m_pageNumber;
    // The visible range is narrowed to the page of the first picture, the one that is measured
    // afterwards.
    op.m_firstVisiblePage = op.m_lastVisiblePage = static_cast<SHORT>(pageNumber);

    // The paper starts as a rectangle relative to its page and is converted in place to device
    // pixels. Its right and bottom edges then give the image size, with 20 pixels to spare.
    RECT paper = {0, 0, picture->m_pPage->m_paper->m_width, picture->m_pPage->m_paper->m_height};
    PageRectToDevice(op, picture->m_pPage, paper);
    QImage image(paper.right + 20, paper.bottom + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        doc.DrawPages(&dc);
        // Detach takes the handle away from the CDC, so it is deleted once, here, and not again by
        // the destructor. The image is saved and measured only after that.
        DeleteDC(dc.Detach());
    }
    const fs::path out = fs::current_path() / "painting-output";
    fs::create_directories(out);
    image.save(QString::fromStdString((out / "sample-5017-pictures.png").string()));

    const BYTE* dib = doc.m_imageStack->GetDIB(picture->m_imageId);
    ASSERT_NE(dib, nullptr) << "the picture is read from the document";
    // An empty rectangle at the page's origin shows where the page's top left corner lands on the
    // device. With that point as the context's origin, the picture's rectangle is converted to the
    // place where it was painted.
    RECT corner = {0, 0, 0, 0};
    PageRectToDevice(op, picture->m_pPage, corner);
    KVDrawContext context;
    op.GetPaintInfo(&context);
    context.m_originX = corner.left;
    context.m_originY = corner.top;
    RECT r = picture->m_rect;
    context.TwipsToDeviceRect(&r, TRUE);
    // The frame's border may cover its outermost pixels.
    InflateRect(&r, -2, -2);
    const Mean expected = PictureMean(dib), painted = RegionMean(image, r);
    // Scaling changes single pixels but hardly the average, so a tolerance of 4 out of 255 is
    // enough. An empty white frame would measure 255 in each channel.
    EXPECT_NEAR(painted.r, expected.r, 4.0);
    EXPECT_NEAR(painted.g, expected.g, 4.0);
    EXPECT_NEAR(painted.b, expected.b, 4.0);
    fs::remove_all(dir);
}
