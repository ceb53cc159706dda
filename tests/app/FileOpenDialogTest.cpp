// The open dialog: which files it lists from the documents folder and below, their date column,
// sorting by a click on a heading, and what OK gives.
#include <QHeaderView>
#include <QTreeWidget>

#include "app/FileOpenDialog.h"
#include "platform/base/Registry.h"
#include "platform/ui/MessageBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FileDialogTestSupport.h"

namespace {
using namespace file_dialog_test;

TEST(FileOpenDialogRules, TheModesListTheirFilesByExtension)
{
    // Each name is tried in all three modes. The program's own kind counts as a document too, so
    // "a.mlv" is listed in two modes, while "b.hwp" is a document only. A name without a dot, or
    // with nothing after it, belongs to no mode, and "png" alone is a name and not an extension.
    struct Case {
        const char16_t* name;
        bool documents, pictures, own;
    } cases[] = {
        {u"a.MLV", true, false, true},   {u"a.mlv", true, false, true}, {u"a", false, false, false},
        {u"a.", false, false, false},    {u"b.hwp", true, false, false}, {u"c.DOC", true, false, false},
        {u"d.txt", false, false, false}, {u"e.jpg", false, true, false}, {u"f.JPG", false, true, false},
        {u"g.png", false, true, false},  {u"h.html", false, false, false},
        // Every kind a picture reader reads, in any case; only whole extensions.
        {u"i.bmp", false, true, false},  {u"j.CLP", false, true, false}, {u"k.ico", false, true, false},
        {u"l.cut", false, true, false},  {u"m.Gif", false, true, false}, {u"n.jpeg", false, true, false},
        {u"o.bmpx", false, false, false}, {u"p.wmf", false, false, false}, {u"q.emf", false, false, false},
        {u"r.msp", false, false, false}, {u"png", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileOpenDlg::Matches(CFileOpenDlg::kDocuments, c.name), c.documents) << CString(c.name).ToUtf8();
        EXPECT_EQ(CFileOpenDlg::Matches(CFileOpenDlg::kPictures, c.name), c.pictures) << CString(c.name).ToUtf8();
        EXPECT_EQ(CFileOpenDlg::Matches(CFileOpenDlg::kOwnDocuments, c.name), c.own) << CString(c.name).ToUtf8();
    }
}

TEST(FileOpenDialogRules, OnlyTheSystemFoldersAtTheRootAreSkipped)
{
    // The folder is given as a whole path with a backslash at both ends, and the whole of it is
    // compared.
    EXPECT_FALSE(CFileOpenDlg::IsWalkedFolder(u"\\Windows\\"));
    EXPECT_FALSE(CFileOpenDlg::IsWalkedFolder(u"\\Program Files\\"));
    EXPECT_FALSE(CFileOpenDlg::IsWalkedFolder(u"\\프로그램 파일\\"));
    // The same name deeper in the tree is walked, and so is a root folder whose name merely begins
    // like a system folder's.
    EXPECT_TRUE(CFileOpenDlg::IsWalkedFolder(u"\\My Documents\\Windows\\"));
    EXPECT_TRUE(CFileOpenDlg::IsWalkedFolder(u"\\Windows2\\"));
}

TEST(FileOpenDialogRules, TheDateColumnFallsBackToFixedForms)
{
    // The third field of SYSTEMTIME is the day of the week, so this is 15 December 2026, a
    // Tuesday, at 18:00.
    const SYSTEMTIME today{2026, 12, 2, 15, 18, 0, 0, 0};
    // A file written on the same day shows its time, and one from any other day, even the day
    // before, shows its date with a two-digit year. From 13 o'clock on 12 is taken off the hour:
    // 13:05 becomes 01:05 and 23:59 becomes 11:59. The year 2005 becomes 05.
    struct Case {
        WORD year, month, day, hour, minute;
        const char16_t* shown;
    } cases[] = {
        {2026, 12, 15, 12, 30, u"12:30 오전"}, {2026, 12, 15, 13, 5, u"01:05 오후"},
        {2026, 12, 15, 0, 7, u"00:07 오전"},   {2026, 12, 15, 23, 59, u"11:59 오후"},
        {2026, 12, 14, 12, 30, u"26-12-14"},   {2005, 3, 15, 9, 0, u"05-03-15"},
    };
    for (const Case& c : cases) {
        SYSTEMTIME written{};
        written.wYear = c.year;
        written.wMonth = c.month;
        written.wDay = c.day;
        written.wHour = c.hour;
        written.wMinute = c.minute;
        // The last argument turns the locale's own form off, so the result is the same on every
        // machine.
        EXPECT_EQ(FileDateText(written, today, false), CString(c.shown)) << CString(c.shown).ToUtf8();
    }
    SYSTEMTIME noon{};
    noon.wYear = 2026;
    noon.wMonth = 12;
    noon.wDay = 15;
    noon.wHour = 12;
    noon.wMinute = 30;
    // Here the locale decides the form, so the exact text cannot be fixed and only what holds for
    // any locale is checked.
    const CString local = FileDateText(noon, today);
    EXPECT_FALSE(local.IsEmpty()) << "the locale's own form";
    // The time is 12:30:00, so seconds, if shown, would appear as "30:00".
    EXPECT_EQ(local.Find(u"30:00"), -1) << "without seconds: " << local.ToUtf8();
}

class FileOpenDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets cannot be made before the application object exists.
        EnsureUiApplication();
        // The names mix listed and unlisted kinds, capitals, Hangul and two subfolders. The
        // "Windows" folder lies below the documents folder and not at the root, so its file must
        // be listed.
        for (const char* name : {"나.mlv", "b.hwp", "a.MLV", "c.doc", "d.txt", "e", "f.", "g.jpg",
                                 "Windows/안쪽.mlv", "깊은/곳/z.mlv"})
            documents.Write(name);
        // A link inside the folder that points back at the folder. A walk that followed it would
        // meet the same files again and again.
        fs::create_symlink(documents.Path(), documents.File("돌아가기"));
    }
    // The dialog in a mode; the script acts on it once it is shown.
    CString Run(int mode, std::function<void(CFileOpenDlg&)> script, INT_PTR* result = nullptr)
    {
        // DoModal returns only after the dialog has closed, so a script may capture the caller's
        // locals by reference. It must also close the dialog itself, as nothing else here does and
        // the test would hang.
        CFileOpenDlg dialog;
        dialog.SetMode(mode);
        WhenShown<CFileOpenDlg>(std::move(script));
        const INT_PTR r = dialog.DoModal();
        if (result)
            *result = r;
        return dialog.GetPathBuffer();
    }
    // Gives the first column in the order shown, so the result tells both what is listed and how
    // it is sorted.
    static std::vector<std::string> Names(CFileOpenDlg& dialog)
    {
        std::vector<std::string> names;
        KVSortListCtrl* list = dialog.List();
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            names.push_back(list->GetItemText(i, 0).ToUtf8());
        return names;
    }
    static void ClickHeading(CFileOpenDlg& dialog, int column)
    {
        // Qt delivers a header's mouse events to its viewport, so the click is sent there and not
        // to the header widget. The point lies 4 pixels inside the section and halfway down, and
        // press and release at the same place make one click.
        QHeaderView* header = dialog.List()->m_tree->header();
        const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &release);
    }

    DocumentsFolder documents;
    RecordingMessageBoxPresenter boxes;
};

TEST_F(FileOpenDialog, ListsTheDocumentsOfTheFolderTreeSortedByNameWithTheFirstSelected)
{
    std::vector<std::string> names;
    CString firstDate;
    INT_PTR result = 0;
    const CString path = Run(CFileOpenDlg::kDocuments, [&](CFileOpenDlg& dialog) {
        names = Names(dialog);
        firstDate = dialog.List()->GetItemText(0, 1);
        EXPECT_EQ(dialog.List()->GetFirstSelected(), 0);
        dialog.m_wndSoftKeyBar.PressSoftKey(0);
    }, &result);
    EXPECT_EQ(result, IDOK);
    // Each file once: the link back into the folder is not followed.
    EXPECT_EQ(names, (std::vector<std::string>{"a.MLV", "b.hwp", "c.doc", "z.mlv", "나.mlv", "안쪽.mlv"}));
    EXPECT_FALSE(firstDate.IsEmpty());
    // The first row was selected from the start, so OK without any choice gives that file, in the
    // program's form of the path.
    EXPECT_EQ(path, documents.Program("a.MLV"));
}

TEST_F(FileOpenDialog, ClickingTheNameHeadingOfAFreshDialogSortsDescendingAndAgainAscending)
{
    std::vector<std::string> afterFirst, afterSecond;
    bool ascendingAtStart = false;
    Run(CFileOpenDlg::kOwnDocuments, [&](CFileOpenDlg& dialog) {
        // The list already sorts ascending by name when it opens. That is why the first click on
        // this heading turns the order round instead of setting it.
        ascendingAtStart = dialog.List()->IsAscending() && dialog.List()->GetSortColumn() == 0;
        ClickHeading(dialog, 0);
        afterFirst = Names(dialog);
        ClickHeading(dialog, 0);
        afterSecond = Names(dialog);
        dialog.m_wndSoftKeyBar.PressSoftKey(1);
    });
    EXPECT_TRUE(ascendingAtStart);
    EXPECT_EQ(afterFirst, (std::vector<std::string>{"안쪽.mlv", "나.mlv", "z.mlv", "a.MLV"}));
    EXPECT_EQ(afterSecond, (std::vector<std::string>{"a.MLV", "z.mlv", "나.mlv", "안쪽.mlv"}));
}

TEST_F(FileOpenDialog, PicturesAreTheReadableKindsWithoutIcons)
{
    // With g.jpg from SetUp these make four readable pictures in mixed case, and one .wmf file
    // that must stay out.
    documents.Write("사진.JPG");
    documents.Write("그림.png");
    documents.Write("움직임.GIF");
    documents.Write("도면.wmf");
    std::vector<std::string> names;
    int image = 0;
    Run(CFileOpenDlg::kPictures, [&](CFileOpenDlg& dialog) {
        names = Names(dialog);
        image = dialog.List()->GetItemImage(0);
        dialog.m_wndSoftKeyBar.PressSoftKey(1);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"g.jpg", "그림.png", "사진.JPG", "움직임.GIF"}));
    // An image index of -1 means the row has no icon.
    EXPECT_EQ(image, -1);
}

TEST_F(FileOpenDialog, OkWithNothingSelectedGivesAnEmptyPathAndEnterOnARowOpensIt)
{
    INT_PTR result = 0;
    CString path = Run(CFileOpenDlg::kDocuments, [&](CFileOpenDlg& dialog) {
        // The dialog opens with its first row selected, so the selection has to be taken away
        // first.
        dialog.List()->m_tree->clearSelection();
        dialog.m_wndSoftKeyBar.PressSoftKey(0);
    }, &result);
    // OK is answered even with nothing chosen. A caller must therefore look at the path as well as
    // at the result.
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(path.IsEmpty());

    path = Run(CFileOpenDlg::kDocuments, [&](CFileOpenDlg& dialog) {
        // Row 1 is b.hwp, since a.MLV sorts before it.
        dialog.List()->SelectOnly(1);
        KeyPress(dialog.List()->m_tree, Qt::Key_Return);
    }, &result);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(path, documents.Program("b.hwp"));
}

TEST_F(FileOpenDialog, AnIconRegisteredForTheExtensionIsReadOnceAndShared)
{
    app_test::ScratchProfile profile;
    // The file type's icon as the registry names it: a picture file and an icon index.
    const fs::path icon = documents.Path().parent_path() / "icon.png";
    // At 32 pixels the picture has neither of the two sizes checked below, so both images must
    // have been scaled.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(icon.string())));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, u".hwp", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    // The lookup takes two steps: the default value of the extension's key names a type, and the
    // default value of DefaultIcon below that type holds the picture's path, a comma and the icon
    // index.
    const CString type(u"MelvarTestHwp");
    // The size is in bytes and counts the terminating null: 13 characters and the null make 14
    // units of two bytes, 28 in all.
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(type)),
                  static_cast<DWORD>((type.GetLength() + 1) * 2));
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, u"MelvarTestHwp\\DefaultIcon", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             nullptr),
              0);
    const CString location = HandsetPathFromHost(icon.string()) + u",0";
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(location)),
                  static_cast<DWORD>((location.GetLength() + 1) * 2));
    RegCloseKey(key);

    KVFileIconCache cache;
    cache.Create();
    // The key was registered as ".hwp", so finding it for ".HWP" shows that case does not matter.
    // The second name shares the extension and gets the same index, with still only one image in
    // the list.
    EXPECT_EQ(cache.GetIconIndex(u"\\a\\b.HWP"), 0);
    EXPECT_EQ(cache.GetIconIndex(u"other.hwp"), 0);
    EXPECT_EQ(cache.Small().images.size(), 1u);
    EXPECT_EQ(cache.Large().images[0].width(), 30);
    EXPECT_EQ(cache.Small().images[0].width(), 16);
    EXPECT_EQ(cache.GetIconIndex(u"x.unknownext"), -1);
    // The dot belongs to the folder here, so the file has no extension to look up.
    EXPECT_EQ(cache.GetIconIndex(u"\\with.dot\\noextension"), -1);
    // Deleted from the innermost key outwards, so that no key still has a subkey when its turn
    // comes.
    RegDeleteKey(HKEY_CLASSES_ROOT, u"MelvarTestHwp\\DefaultIcon");
    RegDeleteKey(HKEY_CLASSES_ROOT, u"MelvarTestHwp");
    RegDeleteKey(HKEY_CLASSES_ROOT, u".hwp");
}
}  // namespace
