// Real HWP 5.0 documents made by a desktop word processor, imported, opened, laid out and their
// first page painted: text shows inside the page's body and nothing lands outside the paper. The
// files are read where they lie.
#include <filesystem>

#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageBox.h"
#include "tests/RealDataFolder.h"

namespace {

// Takes each named HWP file through the whole chain: import to a native file in a temporary
// folder, open, reflow, page positioning, then painting into a QImage whose pixels are counted.
// The order matters, since painting and the paper rectangles both rest on the positions computed
// after the reflow. The view settings are filled in by hand on the document's KVKivOp. The checks
// compare colours only, so they show where ink lies, not which characters it forms.
std::filesystem::path DataFolder()
{
    return RealHwp5Folder();
}

class RealDocumentPaintTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder;
        // cases within one process reuse the path, which TearDown empties between them.
        m_dir = std::filesystem::temp_directory_path() / ("paintreal" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

int NonWhite(const QImage& image, const RECT& r)
{
    // The rectangle is clamped to the image, so callers may pass one that reaches past it; right
    // and bottom are exclusive, and no overlap gives 0.
    int n = 0;
    for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(image.height(), r.bottom); ++y)
        for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(image.width(), r.right); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// The paper of a page as the page painter maps it: the page's corner, then its size as lengths.
RECT PaintedPaper(const KVKivOp& op, const KVPage* page)
{
    // An empty rectangle at the page's own origin comes back as the page's corner in device
    // pixels.
    RECT corner = {0, 0, 0, 0};
    PageRectToDevice(op, page, corner);
    KVDrawContext context;
    op.GetPaintInfo(&context);
    // The origin has to be set before the conversion, so that the paper's size is mapped from that
    // corner.
    context.m_originX = corner.left;
    context.m_originY = corner.top;
    RECT r = {0, 0, page->m_paper->m_width, page->m_paper->m_height};
    context.TwipsToDeviceRect(&r, TRUE);
    return r;
}

}  // namespace

TEST_P(RealDocumentPaintTest, TheFirstPageShowsItsTextInsideThePaper)
{
    const std::string name = GetParam();
    const std::filesystem::path source = DataFolder() / (name + ".hwp");
    // A missing sample skips the case instead of failing it.
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no " << source;
    const CString native = CString::FromUtf8((m_dir / (name + ".mlv")).string());
    {
        // The inner scope ends the reader before the document opens the file it wrote.
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8(source.string()), native), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(native));
    KVKivOp& op = *doc.m_kivOp;
    op.m_document = &doc;
    op.m_caret = doc.GetCaret();
    // At 96 dpi and 100 percent, 1440 twips make 96 pixels, or 15 twips a pixel.
    op.m_dpiX = op.m_dpiY = 96;
    op.m_zoom = 100;
    op.m_options = KVViewOptions{{0, 0, 0, 0}};
    op.m_options.Set(7, 1);  // headers and footers shown
    op.m_options.Set(8, 1);
    if (KVLine* first = GetDocFirstLine(&doc)) {
        KVBulkReflowScope bulk;
        doc.ReflowFrom(first, nullptr, TRUE);
    }
    // Reflow can change the number of pages, so positions are computed only after it.
    op.ComputePagePositions(doc.m_bodyPages.get(), 1);
    op.m_firstVisiblePage = op.m_lastVisiblePage = 1;

    KVPage* page = doc.m_bodyPages->GetAt(0);
    const RECT paper = PaintedPaper(op, page);
    // The 40 spare pixels right and below leave room for stray ink to show. The height stops at
    // 3000, which is why the loops below also stop at the image's height.
    QImage image(paper.right + 40, std::min<LONG>(paper.bottom + 40, 3000), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        doc.DrawPages(&dc);
        // Detaching first leaves the CDC without a handle to the deleted context, and painting is
        // finished before the image is saved and read.
        DeleteDC(dc.Detach());
    }
    const std::filesystem::path out = std::filesystem::current_path() / "painting-output";
    std::filesystem::create_directories(out);
    image.save(QString::fromStdString((out / (name + "-page1.png")).string()));

    // Nothing lands outside the papers painted (this page and the next) and their shadows.
    int onPapers = 0;
    for (int n = 1; n <= std::min(2, doc.m_bodyPages->GetSize()); ++n) {
        KVPage* p = doc.m_bodyPages->GetAt(n - 1);
        const RECT r = PaintedPaper(op, p);
        // Three more pixels right and below take in the shadow.
        onPapers += NonWhite(image, RECT{r.left, r.top, r.right + 3, r.bottom + 3});
    }
    // Ink outside the papers makes the whole-image count larger than the sum; the equality also
    // needs papers that don't overlap, or shared ink would count twice.
    EXPECT_EQ(NonWhite(image, RECT{0, 0, image.width(), image.height()}), onPapers);
    // Inside the paper's outline there is text: more than the light grey corner marks.
    int text = 0;
    // Starting two pixels in keeps the paper's outline out of the count.
    for (int y = paper.top + 2; y < std::min<LONG>(image.height(), paper.bottom - 2); ++y)
        for (int x = paper.left + 2; x < paper.right - 2; ++x)
            text += image.pixel(x, y) != qRgb(255, 255, 255) && image.pixel(x, y) != qRgb(192, 192, 192);
    EXPECT_GT(text, 500) << name;
    // The body text lies in the body frame.
    KVFrame* body = page->GetFirstFrame();
    ASSERT_NE(body, nullptr);
    // A copy, because the conversion writes device pixels into the rectangle it is given.
    RECT frame = body->m_rect;
    PageRectToDevice(op, page, frame);
    int inBody = 0;
    for (int y = frame.top; y < std::min<LONG>(image.height(), frame.bottom); ++y)
        for (int x = frame.left; x < frame.right; ++x)
            inBody += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inBody, 500) << name;
}

INSTANTIATE_TEST_SUITE_P(HwpFiles, RealDocumentPaintTest,
                         ::testing::Values("charshape", "linespacing", "tabdef", "underline-styles",
                                           "facename"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "underline-styles" becomes "underline_styles"; the parameter keeps
                             // its hyphen for the file name.
                             std::string s = info.param;
                             for (char& c : s)
                                 if (c == '-')
                                     c = '_';
                             return s;
                         });
