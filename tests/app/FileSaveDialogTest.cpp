// The save dialog as the document's save routine meets it: the proposed name, the checks of
// OK, and the path it gives, driven with real key events and the soft keys.
#include "app/FileSaveDialog.h"
#include "app/RunFileDialog.h"
#include "app/UserDocumentsFolder.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageBox.h"
#include "tests/app/FileDialogTestSupport.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace file_dialog_test;

// Drives the modal save dialog through RunFileDialog and checks the path it gives, the message
// boxes it raises and what is left on disk. Run arms a script first, because the call comes back
// only after the dialog has closed; the script reads the controls, types a name and presses soft
// keys in the meantime. The checks after Run see the chosen path and the recorded boxes, while the
// questions about an open dialog have to be asked inside the script.
const CString kBadName(u"파일 이름이 잘못되었습니다.");
const CString kReadOnly(u"이 문서는 읽기 전용으로 열었기 때문에 저장을 할 수가 없습니다.");

class FileSaveDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog is a window of the program's screen.
        ASSERT_TRUE(app_test::TheProgram().started);
        // No chooser may answer in place of the dialog, since the scripts need the dialog itself
        // on the screen.
        SetSaveFileChooser(nullptr);
    }
    // Runs the save routine's dialog for the proposal; the script acts on the shown dialog.
    BOOL Run(const CString& proposal, std::function<void(CFileSaveDlg&)> script, CString* path = nullptr)
    {
        WhenShown<CFileSaveDlg>(std::move(script));
        CString chosen = proposal;
        // Starts at a value other than the expected 0, so the check below shows that the dialog
        // wrote the format and did not just leave it alone.
        int format = 5;
        const BOOL ok = RunFileDialog(nullptr, kFileDialogSave, chosen, &format, nullptr, nullptr);
        if (ok) {
            EXPECT_EQ(format, 0) << "the dialog offers the own format only";
        }
        // Handed back after Cancel too, so a test can see that a cancelled run kept the proposal.
        if (path)
            *path = chosen;
        return ok;
    }
    static CString NameShown(CFileSaveDlg& dialog)
    {
        CString text;
        dialog.GetDlgItem(CFileSaveDlg::kNameEdit)->GetWindowText(text);
        return text;
    }
    static void Retype(CFileSaveDlg& dialog, const QString& name)
    {
        CWnd* edit = dialog.GetDlgItem(CFileSaveDlg::kNameEdit);
        // Without this the typed keys would join the offered name instead of replacing it.
        edit->SetWindowText(u"");
        TypeText(edit, name);
    }
    // Save only asks for the checks of OK: after a refusal or a No the dialog is still open, and
    // the script must go on to Save again or Cancel.
    static void Save(CFileSaveDlg& dialog) { dialog.m_wndSoftKeyBar.PressSoftKey(0); }
    static void Cancel(CFileSaveDlg& dialog) { dialog.m_wndSoftKeyBar.PressSoftKey(1); }

    DocumentsFolder documents;
    // Boxes pile up over the runs of one test, so the loops that count them for each case clear
    // them first.
    RecordingMessageBoxPresenter boxes;
};

TEST_F(FileSaveDialog, OffersTheProposedNameWithoutItsExtensionAndGivesTheOwnFormatInTheDocuments)
{
    // Folder and last extension are dropped, whichever slash the path uses. The dot in My.Folder
    // belongs to a folder and cuts nothing, and a.b.hwp loses only .hwp, giving a.b and then
    // a.b.mlv.
    struct Case {
        const char16_t* proposal;
        const char16_t* offered;
    } cases[] = {
        {u"\\My Documents\\notes.txt", u"notes"},
        {u"/home/someone/My.Folder/report", u"report"},
        {u"첫 문단입니다", u"첫 문단입니다"},
        {u"a.b.hwp", u"a.b"},
    };
    for (const Case& c : cases) {
        CString path;
        CString offered;
        ASSERT_TRUE(Run(c.proposal, [&](CFileSaveDlg& dialog) {
            offered = NameShown(dialog);
            Save(dialog);
        }, &path));
        EXPECT_EQ(offered, CString(c.offered)) << CString(c.proposal).ToUtf8();
        EXPECT_EQ(path, GetUserDocumentsFolder() + c.offered + u".mlv");
        // The path is in the program's form; mapped to the host it must name the file inside the
        // test's own folder.
        EXPECT_EQ(HostPathFromHandset(path), documents.File(CString(c.offered).ToUtf8() + ".mlv").string());
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FileSaveDialog, ATypedNameIsTrimmedAndTheListsHoldOnlyTheDocumentsAndTheOwnFormat)
{
    CString path;
    ASSERT_TRUE(Run(u"old.mlv", [&](CFileSaveDlg& dialog) {
        auto* folders = dynamic_cast<CComboBox*>(dialog.GetDlgItem(CFileSaveDlg::kFolderList));
        auto* types = dynamic_cast<CComboBox*>(dialog.GetDlgItem(CFileSaveDlg::kTypeList));
        ASSERT_NE(folders, nullptr);
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(folders->GetCount(), 1);
        EXPECT_EQ(types->GetCount(), 1);
        CString text;
        folders->GetLBText(0, text);
        EXPECT_EQ(text, CString(u"내 문서"));
        types->GetLBText(0, text);
        EXPECT_EQ(text, CString(u"채별 Orbita(*.mlv)"));
        // Only the outer spaces go: the one before the 1 is part of the name and must survive.
        Retype(dialog, QString::fromUtf16(u"  보고서 1 "));
        Save(dialog);
    }, &path));
    EXPECT_EQ(path, GetUserDocumentsFolder() + u"보고서 1.mlv");
}

TEST_F(FileSaveDialog, ANameThatIsEmptyOrCouldLeaveTheFolderIsRefusedAndTheDialogStays)
{
    // The blank names are empty once trimmed; the others hold a separator or are the dot names of
    // a folder.
    for (const char16_t* name : {u"", u"   ", u"../outside", u"a/b", u"a\\b", u"..", u".", u"/etc/x"}) {
        boxes.boxes.clear();
        bool stayed = false;
        // A value that Run has to overwrite, so finding x below proves that the proposal came
        // back.
        CString path(u"unchanged");
        EXPECT_FALSE(Run(u"x", [&](CFileSaveDlg& dialog) {
            Retype(dialog, QString::fromUtf16(name));
            Save(dialog);
            // Asked between Save and Cancel, the only moment that tells a refused name from a
            // closed dialog.
            stayed = dialog.m_hWnd != nullptr && dialog.GetPath().IsEmpty();
            Cancel(dialog);
        }, &path));
        EXPECT_TRUE(stayed) << CString(name).ToUtf8();
        ASSERT_EQ(boxes.boxes.size(), 1u) << CString(name).ToUtf8();
        EXPECT_EQ(boxes.boxes[0].text, kBadName);
        EXPECT_EQ(path, CString(u"x")) << "Cancel leaves the path as it was";
    }
    // With the extension added, ../outside would have landed beside the documents folder under
    // this name.
    EXPECT_FALSE(fs::exists(documents.Path().parent_path() / "outside.mlv"));
}

TEST_F(FileSaveDialog, AnExistingTargetIsReplacedOnlyWhenTheUserSaysSo)
{
    documents.Write("있는 문서.mlv");
    // No keeps the dialog open, Yes closes it with the path.
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    CString path;
    int questions = 0;
    // The proposal ends in .txt, yet it meets the existing file because the target gets .mlv
    // before the check.
    ASSERT_TRUE(Run(u"있는 문서.txt", [&](CFileSaveDlg& dialog) {
        Save(dialog);
        // Counted between the two saves, so one question is known to belong to the first Save and
        // the other to the second.
        questions = static_cast<int>(boxes.boxes.size());
        Save(dialog);
    }, &path));
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // The question shows the host's path, whereas the path returned below is in the program's
    // form.
    const CString question = CString::FromUtf8(documents.File("있는 문서.mlv").string()) +
                             u" 파일이 이미 존재합니다.\n\n기존 파일을 바꾸시겠습니까?";
    EXPECT_EQ(boxes.boxes[0].text, question);
    // The mask keeps the button bits only, so an icon flag would not upset the comparison.
    EXPECT_EQ(boxes.boxes[0].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(path, documents.Program("있는 문서.mlv"));
}

TEST_F(FileSaveDialog, AReadOnlyTargetOrALinkIsRefusedWithoutTheReplaceQuestion)
{
    documents.Write("잠긴.mlv");
    fs::permissions(documents.File("잠긴.mlv"), fs::perms::owner_read, fs::perm_options::replace);
    // The link's target lies outside the documents folder, so saving through the link would
    // overwrite a file there.
    const fs::path outside = documents.Path().parent_path() / "elsewhere.mlv";
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, documents.File("링크.mlv"));
    struct Case {
        const char16_t* name;
        CString message;
    } cases[] = {{u"잠긴", kReadOnly}, {u"링크", kBadName}};
    for (const Case& c : cases) {
        boxes.boxes.clear();
        EXPECT_FALSE(Run(c.name, [&](CFileSaveDlg& dialog) {
            Save(dialog);
            Cancel(dialog);
        }));
        // Both targets exist, so a replace question would show up here as a second box or a
        // different text.
        ASSERT_EQ(boxes.boxes.size(), 1u) << CString(c.name).ToUtf8();
        EXPECT_EQ(boxes.boxes[0].text, c.message);
    }
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(FileSaveDialog, AMissingDocumentsFolderIsMadeOnSave)
{
    // With the folder gone beforehand, finding it afterwards shows that the run made it.
    fs::remove_all(documents.Path());
    CString path;
    ASSERT_TRUE(Run(u"새 문서", [&](CFileSaveDlg& dialog) { Save(dialog); }, &path));
    EXPECT_TRUE(fs::is_directory(documents.Path()));
    EXPECT_EQ(path, documents.Program("새 문서.mlv"));
}

TEST_F(FileSaveDialog, EnterInTheNameSaves)
{
    CString path;
    ASSERT_TRUE(Run(u"엔터", [&](CFileSaveDlg& dialog) {
        // The key goes to the edit's own widget and no soft key is pressed, so Return alone must
        // bring about the save.
        KeyPress(dialog.GetDlgItem(CFileSaveDlg::kNameEdit)->GetWidget(), Qt::Key_Return);
    }, &path));
    EXPECT_EQ(path, documents.Program("엔터.mlv"));
}
}  // namespace
