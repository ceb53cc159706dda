// Inserting pictures into a document: floating frames in the visible part of the page or frames
// placed in the text at the caret; the page painted into a PNG shows each picture's pixels at its
// frame (judged by Pillow against its own decoding of the file), the GIF animates, a save and a
// reopening keep the stored pictures byte for byte and undo takes an insertion back.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/FileOpenDialog.h"
#include "app/ShellServices.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/TextFlow.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/PictureFileDialog.h"
#include "imaging/codecs/PictureKinds.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageBox.h"
#include "tests/app/FileDialogTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The picture prompt reaches the shell's file dialog through the hook the program fills at
// start-up.
class ShellServicesEnvironment : public ::testing::Environment {
public:
    // googletest calls this before the first test of the run, so the hook is in place before any
    // test can open the dialog.
    void SetUp() override { InstallShellServices(); }
};
// The variable exists only to have the registration run during static initialisation, before the
// tests start. googletest takes ownership of the environment, so nothing here may delete it.
const auto* const g_shellServices = ::testing::AddGlobalTestEnvironment(new ShellServicesEnvironment);

// Pictures made by Pillow: a PNG, a JPEG and a three-frame GIF, each of its own size.
const char* kMakePictures = R"(
import sys
from PIL import Image
out = sys.argv[1]
def gradient(w, h, seed):
    im = Image.new('RGB', (w, h))
    im.putdata([((x * 7 + seed) % 256, (y * 5 + seed) % 256, ((x + y) * 3) % 256) for y in range(h) for x in range(w)])
    return im
gradient(120, 80, 10).save(out + '/a.png')
gradient(200, 150, 60).save(out + '/b.jpg', quality=95)
frames = [Image.new('RGB', (60, 40), c) for c in ((200, 20, 20), (20, 200, 20), (20, 20, 200))]
frames[0].save(out + '/c.gif', save_all=True, append_images=frames[1:], duration=100, loop=0)
)";

// Compares each listed region of the painted page with the picture scaled by Pillow to it.
const char* kCompare = R"(
import sys
from PIL import Image
page = Image.open(sys.argv[1]).convert('RGB')
worst = 0
for line in open(sys.argv[2]):
    path, l, t, r, b = line.split()
    l, t, r, b = int(l), int(t), int(r), int(b)
    pic = Image.open(path).convert('RGB').resize((r - l, b - t), Image.BOX)
    got = page.crop((l, t, r, b))
    for p, q in zip(pic.getdata(), got.getdata()):
        worst = max(worst, max(abs(p[i] - q[i]) for i in range(3)))
print(worst)
)";

// Returns what the command writes to its standard output, gathered in pieces of at most 255
// characters. A pipe that cannot be opened gives an empty string, just as a command that prints
// nothing does, and the exit status is not passed on, so the caller has to check for an empty
// result.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Each test gets its own folder of freshly made pictures, a new document, and a selection that is
// bound to the document's operation object. Message boxes are recorded in boxes, where a test can
// count them and read their text.
class PictureInsertionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number in the name keeps test programs running side by side out of each
        // other's folder. Within one process TearDown removes the folder before the next test
        // makes it again.
        m_dir = fs::temp_directory_path() / ("pictinsert" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // on disk when Python starts on the next line.
        std::ofstream(m_dir / "make.py") << kMakePictures;
        ASSERT_EQ(std::system((std::string(MELVAR_PYTHON) + " " + (m_dir / "make.py").string() + " " + m_dir.string()).c_str()), 0);
        ASSERT_TRUE(doc.OnNewDocument());
        // Without a caret, pictures are inserted as floating frames. The test that wants a picture
        // in the text switches the caret on itself.
        doc.GetCaret()->m_mode = caret_mode::kNone;
        Bind(doc);
    }
    void TearDown() override
    {
        // The selection is emptied while the document still owns its frames; both are destroyed
        // after TearDown.
        selection.RemoveAll(FALSE);
        fs::remove_all(m_dir);
    }

    // Does by hand the wiring that painting and inserting need: document, caret, selection,
    // resolution, view options and page positions. At 96 pixels per inch and a zoom of 100 a pixel
    // is 1440 / 96 = 15 twips, the factor that At uses.
    void Bind(CKivDoc& d)
    {
        KVKivOp& op = *d.m_kivOp;
        op.m_document = &d;
        op.m_caret = d.GetCaret();
        op.m_selection = &selection;
        op.m_dpiX = op.m_dpiY = 96;
        op.m_zoom = 100;
        op.m_options = KVViewOptions{{0, 0, 0, 0}};
        op.m_options.Set(5, 1);  // pictures shown
        op.ComputePagePositions(d.m_bodyPages.get(), 1);
        // Page numbers count from 1 here, while GetAt counts from 0, so this range names the page
        // that PaintFirstPage fetches with GetAt(0).
        op.m_firstVisiblePage = op.m_lastVisiblePage = 1;
    }
    KVKivOp& Op() { return *doc.m_kivOp; }
    CString File(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }
    // Gives null when the insertion fails and also when it returns another kind of frame, so a
    // caller that uses the result must check it first.
    KVImgObj* Insert(const char* name, RECT rect)
    {
        return dynamic_cast<KVImgObj*>(Op().InsertPicture(nullptr, File(name), &rect, TRUE));
    }
    // Twips of a picture w x h pixels at 96 pixels per inch, placed at (x, y) twips.
    static RECT At(LONG x, LONG y, LONG w, LONG h) { return RECT{x, y, x + w * 15, y + h * 15}; }

    // Paints through the document's own DrawPages into an image. The paper's size in twips is
    // turned into device pixels in place, and the image reaches 20 pixels beyond its right and
    // bottom edges.
    QImage PaintFirstPage(CKivDoc& d)
    {
        KVPage* page = d.m_bodyPages->GetAt(0);
        RECT paper = {0, 0, page->m_paper->m_width, page->m_paper->m_height};
        PageRectToDevice(*d.m_kivOp, page, paper);
        QImage image(paper.right + 20, paper.bottom + 20, QImage::Format_RGB32);
        // A new QImage has undefined contents. The white ground makes every pixel that the painter
        // leaves alone predictable.
        image.fill(Qt::white);
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        d.DrawPages(&dc);
        // The handle is detached before it is deleted, so the CDC's destructor does not delete it
        // a second time, and the device context is gone before the image is returned.
        DeleteDC(dc.Detach());
        return image;
    }
    // Where the page painter puts a frame: the page's corner, then the frame's twips.
    RECT DeviceRect(CKivDoc& d, const KVFrame* frame)
    {
        // An empty rectangle at the page's origin: after the conversion its left and top are the
        // page corner in device pixels, which then becomes the origin of the paint context.
        RECT corner = {0, 0, 0, 0};
        PageRectToDevice(*d.m_kivOp, frame->m_pPage, corner);
        KVDrawContext context;
        d.m_kivOp->GetPaintInfo(&context);
        context.m_originX = corner.left;
        context.m_originY = corner.top;
        // A copy, because the conversion below works in place and the frame's own rectangle must
        // stay in twips.
        RECT r = frame->m_rect;
        context.TwipsToDeviceRect(&r, TRUE);
        return r;
    }

    fs::path m_dir;
    CKivDoc doc;
    // Declared after the document and therefore destroyed before it.
    KVSelectionSet selection;
    RecordingMessageBoxPresenter boxes;
};

}  // namespace

// The whole path is tested from file to painted pixel. The page is painted to an image, the device
// rectangle of each frame is listed in a text file, and a Python script compares those regions
// with its own decoding of the same files and prints the largest difference it finds.
TEST_F(PictureInsertionTest, PicturesFloatOnThePageAndPaintTheirPixels)
{
    // The three frames must not overlap, or one would hide pixels of another. The PNG takes 1800
    // by 1200 twips and so ends at y 2200, above the JPEG at 3000; the JPEG ends at x 4000, left
    // of the GIF at 5000.
    KVImgObj* png = Insert("a.png", At(1000, 1000, 120, 80));
    KVImgObj* jpeg = Insert("b.jpg", At(1000, 3000, 200, 150));
    KVImgObj* gif = Insert("c.gif", At(5000, 1000, 60, 40));
    ASSERT_TRUE(png && jpeg && gif);
    EXPECT_EQ(doc.m_bodyFrames->GetCount(), 3);
    EXPECT_EQ(selection.GetHeadObject(), gif) << "the new frame is the selection";
    EXPECT_FALSE(png->IsPlacedInText());
    EXPECT_TRUE(gif->IsAnimated());
    EXPECT_FALSE(png->IsAnimated());

    const QImage page = PaintFirstPage(doc);
    // The screenshot goes to a folder below the working directory and not to the test's own
    // folder, so it is still there to look at after TearDown.
    const fs::path out = fs::current_path() / "painting-output";
    fs::create_directories(out);
    const fs::path shot = out / "inserted-pictures.png";
    ASSERT_TRUE(page.save(QString::fromStdString(shot.string())));
    {
        // The surrounding braces close the stream, and so flush the list, before the script reads
        // it.
        std::ofstream list(m_dir / "regions.txt");
        for (auto [frame, name] : {std::pair<KVFrame*, const char*>{png, "a.png"}, {jpeg, "b.jpg"}, {gif, "c.gif"}}) {
            const RECT r = DeviceRect(doc, frame);
            // One region a line, with the fields in the order in which the script splits them:
            // path, left, top, right, bottom.
            list << (m_dir / name).string() << " " << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
        }
    }
    std::ofstream(m_dir / "compare.py") << kCompare;
    const std::string worst = RunCommand(std::string(MELVAR_PYTHON) + " " + (m_dir / "compare.py").string() + " " +
                                  shot.string() + " " + (m_dir / "regions.txt").string());
    // A script that could not run leaves no output, and std::stoi would throw on an empty string.
    ASSERT_FALSE(worst.empty());
    EXPECT_LE(std::stoi(worst), 2) << "largest channel difference against Pillow";
}

// The GIF's frames are plain colours, so one pixel in the middle tells which frame is showing: red
// 200 for the first, green 200 with red 20 for the second.
TEST_F(PictureInsertionTest, TheGifStepsToItsNextFrameAtATimerTick)
{
    KVImgObj* gif = Insert("c.gif", At(2000, 2000, 60, 40));
    ASSERT_TRUE(gif && gif->IsAnimated());
    QImage page = PaintFirstPage(doc);
    const RECT r = DeviceRect(doc, gif);
    const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(qRed(page.pixel(middle.x, middle.y)), 200);
    // The animation waits its delay, then paints the next frame over the page.
    int ticks = 0;
    // Counts ticks until the animation reports that its delay is over. The limit of ten ends the
    // loop even if that never happens.
    while (!gif->AnimationTick() && ticks < 10)
        ++ticks;
    gif->AdvanceAnimation();
    CDC dc;
    // The step is drawn into the image that already shows the first frame, so the changed pixel
    // proves that the new frame covers the old one.
    dc.Attach(CreateImageDC(&page));
    KVDrawContext context;
    Op().GetPaintInfo(&context);
    // The same origin as in DeviceRect, so that the step lands where the page painter put the
    // picture.
    RECT corner = {0, 0, 0, 0};
    PageRectToDevice(Op(), gif->m_pPage, corner);
    context.m_originX = corner.left;
    context.m_originY = corner.top;
    gif->DrawAnimationStep(dc.GetSafeHdc(), &context);
    DeleteDC(dc.Detach());
    EXPECT_EQ(qGreen(page.pixel(middle.x, middle.y)), 200);
    EXPECT_EQ(qRed(page.pixel(middle.x, middle.y)), 20);
}

// The stored bytes are collected before saving and again from a reopened copy, and compared
// picture by picture. The order of the frames must survive as well, since the comparison goes by
// position.
TEST_F(PictureInsertionTest, ASavedDocumentKeepsItsPicturesByteForByte)
{
    Insert("a.png", At(1000, 1000, 120, 80));
    Insert("b.jpg", At(1000, 3000, 200, 150));
    Insert("c.gif", At(5000, 1000, 60, 40));
    // The stored pictures of a document, in frame order.
    auto stored = [](CKivDoc& d) {
        std::vector<std::vector<BYTE>> pictures;
        for (KVFrame* f = d.m_bodyFrames->GetHead(); f; f = d.m_bodyFrames->GetNext(f)) {
            auto* picture = dynamic_cast<KVImgObj*>(f);
            // Other frames are passed over, so an index in the result counts pictures only.
            if (!picture)
                continue;
            // The picture is requested from the document's storage before its bytes are taken, so
            // the same lambda serves both the document that made the pictures and the one that
            // read them from a file.
            d.LoadImageFromStorage(u"Image Stack", d.m_imageStack.get(), picture->m_imageId);
            const BYTE* dib = d.m_imageStack->GetDIB(picture->m_imageId);
            // If there is no DIB, both ends of the range are null and the entry is an empty
            // vector. It still takes its place in the list, so later pictures do not shift.
            pictures.emplace_back(dib, dib ? dib + LocalSize(const_cast<BYTE*>(dib)) : dib);
        }
        return pictures;
    };
    const std::vector<std::vector<BYTE>> before = stored(doc);
    const CString saved = CString::FromUtf8((m_dir / "pictures.mlv").string());
    ASSERT_TRUE(doc.DoSave(saved));
    // The saving document keeps its file open; the copy is opened beside it.
    fs::copy_file(m_dir / "pictures.mlv", m_dir / "copy.mlv");
    // Local to the test, so this document is destroyed before TearDown removes the folder with its
    // file.
    CKivDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(CString::FromUtf8((m_dir / "copy.mlv").string())));
    const std::vector<std::vector<BYTE>> after = stored(reopened);
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Needed beside the comparison, because two pictures that both failed to load would be
        // empty and therefore equal.
        EXPECT_FALSE(after[i].empty()) << i;
        EXPECT_EQ(after[i], before[i]) << i;
    }
    // The GIF was inserted last and so is the last frame of the list.
    auto* gif = dynamic_cast<KVImgObj*>(reopened.m_bodyFrames->GetTail());
    ASSERT_NE(gif, nullptr);
    EXPECT_TRUE(gif->IsAnimated()) << "the animation is saved with the picture";
}

// The document starts without floating frames, so the count alone follows the insertion: 1, then 0
// after the undo, then 1 again after the redo.
TEST_F(PictureInsertionTest, UndoTakesAnInsertionBack)
{
    Insert("a.png", At(1000, 1000, 120, 80));
    ASSERT_EQ(doc.m_bodyFrames->GetCount(), 1);
    ASSERT_EQ(doc.GetUndoManager()->Undo(&Op()), 1);
    EXPECT_EQ(doc.m_bodyFrames->GetCount(), 0);
    ASSERT_EQ(doc.GetUndoManager()->Redo(&Op()), 1);
    EXPECT_EQ(doc.m_bodyFrames->GetCount(), 1);
}

TEST_F(PictureInsertionTest, WithACaretThePictureBecomesACharacterScaledToTheColumn)
{
    KVLine* line = GetDocFirstLine(&doc);
    ASSERT_NE(line, nullptr);
    KVCaret* caret = doc.GetCaret();
    // Switches on the caret that SetUp had turned off; this is what sends the picture into the
    // text.
    caret->SetPos(line, 0, caret_mode::kCaret);
    // The column is the frame that owns the list in which the line stands, and its width is the
    // limit for the picture.
    KVFrame* holder = line->m_pOwner->m_pOwnerFrame;
    const LONG column = holder->m_rect.right - holder->m_rect.left;
    // A picture much wider than the column: 2000 pixels are 30000 twips.
    std::ofstream(m_dir / "wide.py") << "from PIL import Image\nimport sys\nImage.new('RGB', (2000, 100), (9, 99, 199)).save(sys.argv[1])\n";
    ASSERT_EQ(std::system((std::string(MELVAR_PYTHON) + " " + (m_dir / "wide.py").string() + " " + (m_dir / "wide.png").string()).c_str()), 0);
    // No rectangle is passed, so the size is left to the insertion itself.
    auto* frame = dynamic_cast<KVImgObj*>(Op().InsertPicture(nullptr, File("wide.png"), nullptr, TRUE));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsPlacedInText());
    const LONG w = frame->m_rect.right - frame->m_rect.left, h = frame->m_rect.bottom - frame->m_rect.top;
    EXPECT_LE(w, column);
    // The file is 2000 by 100 pixels, a ratio of 20. In a column of 9000 twips, for example, the
    // height would be 450; the tolerance allows for rounding to whole twips.
    EXPECT_NEAR(static_cast<double>(w) / h, 20.0, 0.5) << "the aspect is kept";
    EXPECT_EQ(frame->m_textMargins.left, 57);
    EXPECT_EQ(caret->m_line, frame->m_pAnchorLine);
    // The picture counts as one character in its line, so the position after it is its own index
    // plus one.
    EXPECT_EQ(caret->m_offset, frame->m_anchorIndex + 1) << "the caret goes after the picture";
}

TEST_F(PictureInsertionTest, TheOwnOpenDialogListsPicturesAndCancellingInsertsNothing)
{
    // The picture mode of the open dialog lists the picture files of the documents folder, of
    // every kind a reader reads, and nothing else.
    ::setenv("XDG_DOCUMENTS_DIR", m_dir.c_str(), 1);
    // The upper-case extension tests that names are matched without regard to case.
    fs::copy_file(m_dir / "b.jpg", m_dir / "photo.JPG");
    // PNG data under a JPEG name: the dialog lists it by its name, but reading it has to fail.
    fs::copy_file(m_dir / "a.png", m_dir / "broken.jpg");
    // Chooses the row of that name (none: Cancel) once the dialog is shown.
    std::vector<std::string> listed;
    // Has to be called before InsertPicture, since it only prepares what will happen once the
    // dialog is shown. It notes each listed name, selects the wanted row, and then cancels or
    // presses the first soft key.
    auto choose = [&](const std::string& name) {
        // The name is captured by value because the callback runs after choose has returned, when
        // its argument may be gone; listed outlives the dialog and is captured by reference.
        file_dialog_test::WhenShown<CFileOpenDlg>([&listed, name](CFileOpenDlg& dialog) {
            listed.clear();
            KVSortListCtrl* list = dialog.List();
            for (int i = 0; i < list->GetItemCount(); ++i) {
                listed.push_back(list->GetItemText(i, 0).ToUtf8());
                if (list->GetItemText(i, 0).ToUtf8() == name)
                    list->SelectOnly(i);
            }
            if (name.empty())
                dialog.EndDialog(IDCANCEL);
            else
                dialog.m_wndSoftKeyBar.PressSoftKey(0);
        });
    };
    // Remembered to show that cancelling also adds nothing to the image stack.
    const int images = doc.m_imageStack->GetSize();
    choose("");
    // With a null file name InsertPicture asks for the file through the dialog.
    EXPECT_EQ(Op().InsertPicture(nullptr, nullptr, nullptr, TRUE), nullptr);
    // std::binary_search below needs a sorted range, and the order of the dialog's list does not
    // matter here.
    std::sort(listed.begin(), listed.end());
    for (const char* name : {"a.png", "b.jpg", "broken.jpg", "photo.JPG"})
        EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), std::string(name))) << name;
    // The folder also holds the script make.py, so this loop has something that the dialog must
    // have left out.
    for (const std::string& name : listed)
        EXPECT_TRUE(IsReadablePictureName(CString::FromUtf8(name))) << "only picture names: " << name;
    EXPECT_EQ(doc.m_imageStack->GetSize(), images);
    EXPECT_TRUE(boxes.boxes.empty()) << "a cancelled dialog shows no message";
    // A JPEG named in upper case is read by the JPEG reader; a PNG named as a JPEG cannot be read.
    choose("photo.JPG");
    EXPECT_NE(Op().InsertPicture(nullptr, nullptr, nullptr, TRUE), nullptr);
    choose("broken.jpg");
    EXPECT_EQ(Op().InsertPicture(nullptr, nullptr, nullptr, TRUE), nullptr);
    // One box for the whole test: neither the cancelled dialog nor the picture that was read
    // successfully has added one.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), "이미지의 용량이 크거나 지원하지 않는 형식의 이미지입니다.");
    ::unsetenv("XDG_DOCUMENTS_DIR");
}

// The return value says how the call went: 0 when the text was written, otherwise the size needed,
// with the buffer left alone. A caller can thus ask once, enlarge its buffer and ask again.
TEST(PictureFilter, TheTextComesBackOnlyWhenItFits)
{
    std::vector<TCHAR> small(100, u'x');
    const int needed = GetOpenPictureFilter(small.data(), 100);
    EXPECT_GT(needed, 100);
    EXPECT_EQ(small[0], u'x') << "the buffer is left untouched";
    std::vector<TCHAR> large(2000, 0);
    EXPECT_EQ(GetOpenPictureFilter(large.data(), 2000), 0);
    // rfind with position 0 can match only at the very start, so this checks the beginning of the
    // filter text.
    EXPECT_EQ(std::u16string(large.data()).rfind(u"Windows Clipboard 파일(*.clp)|*.clp|CompuServe GIF", 0), 0u);
}
