// Saves and exports that meet a full disk or a failing device at every one of their writes,
// syncs, closes and renames in turn: each time the file at the target is as it was before (or
// still absent), nothing is left beside it, the user is told once, and the document stays open
// under its name with its changes.
#include <errno.h>

#include <fstream>
#include <functional>
#include <set>

#include "app/FileSaveDialog.h"
#include "app/RunFileDialog.h"
#include "platform/base/WriteFaults.h"
#include "tests/app/FileDialogTestSupport.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;
using file_dialog_test::DocumentsFolder;
using file_dialog_test::TypeText;
using file_dialog_test::WhenShown;

// No save meets more write-side calls than this; a loop that reaches it has lost its way.
constexpr unsigned kMostCalls = 5000;

std::optional<std::string> Contents(const fs::path& path)
{
    if (!fs::exists(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Texts(const RecordingMessageBoxPresenter& boxes)
{
    std::string texts;
    for (const auto& box : boxes.boxes)
        texts += "[" + box.text.ToUtf8() + "] ";
    return texts;
}

bool HasHangul(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= 0xAC00 && text[i] <= 0xD7A3)
            return true;
    return false;
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct Route {
    const char* name;
    const char* target;    // in the documents folder
    bool targetExists;     // written once before the faults begin
    bool succeeds;         // whether the route ends in a written target when nothing fails
    // Runs the route from the program's command; answers what the route itself answers, or
    // true for a command, whose outcome is read from the file and the document.
    std::function<bool(class FailedWrites&, const fs::path&)> run;
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.name; }

class FailedWrites : public OnANewDocument, public ::testing::WithParamInterface<Route> {
protected:
    void SetUp() override
    {
        SetSaveFileChooser(nullptr);
        OnANewDocument::SetUp();
    }
    void TearDown() override
    {
        write_faults::Plan(0, 0);
        OnANewDocument::TearDown();
    }

public:
    void SaveAsTyping(const QString& name)
    {
        WhenShown<CFileSaveDlg>([name](CFileSaveDlg& dialog) {
            CWnd* edit = dialog.GetDlgItem(CFileSaveDlg::kNameEdit);
            edit->SetWindowText(u"");
            TypeText(edit, name);
            dialog.m_wndSoftKeyBar.PressSoftKey(0);
        });
        Command(CKivView::kIdFileSaveAs);
    }
    void Save() { Command(CKivView::kIdFileSave); }
    BOOL SaveAs(const fs::path& path, int format) { return Doc()->SaveAs(U16(path).c_str(), format); }

    DocumentsFolder documents;
};

TEST_P(FailedWrites, EveryFailingCallLeavesTheTargetAsItWasAndSaysSoOnce)
{
    const Route& route = GetParam();
    const fs::path target = documents.File(route.target);
    TypeLatin("first words");
    if (route.targetExists) {
        SaveAsTyping(QString::fromStdString(fs::path(route.target).stem().string()));
        ASSERT_TRUE(fs::exists(target));
    }
    TypeLatin(" and more");
    const CString name = Doc()->GetPathName();
    const std::optional<std::string> before = Contents(target);
    const std::set<std::string> listed = Names(documents.Path());

    unsigned failed = 0;
    for (unsigned n = 1; n < kMostCalls; ++n) {
        SCOPED_TRACE(std::string(route.name) + ": write-side call " + std::to_string(n) + " fails");
        RecordingMessageBoxPresenter boxes;
        write_faults::Plan(n, n % 2 ? ENOSPC : EIO);
        bool answered = false;
        try {
            answered = route.run(*this, target);
        } catch (...) {
            ADD_FAILURE() << "an exception left the route";
        }
        const bool failedOne = write_faults::Given();
        write_faults::Plan(0, 0);
        if (!failedOne) {
            // The route made fewer calls than n: this run went through untouched.
            if (route.succeeds) {
                EXPECT_TRUE(answered);
                EXPECT_NE(Contents(target), before) << "a save that went through wrote the target";
            }
            break;
        }
        ++failed;
        ASSERT_LT(n + 1, kMostCalls) << "the route never ends";
        EXPECT_FALSE(answered && !route.succeeds);
        ASSERT_EQ(Contents(target), before) << "the target changed";
        EXPECT_EQ(Names(documents.Path()), listed) << "a file was left beside the target";
        EXPECT_EQ(boxes.boxes.size(), 1u) << "the user is told once: " << Texts(boxes);
        for (const auto& box : boxes.boxes)
            EXPECT_TRUE(HasHangul(box.text)) << "not in Korean: " << box.text.ToUtf8();
        ASSERT_NE(Doc(), nullptr);
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetPathName(), name);
        EXPECT_EQ(Text(), u"first words and more\n");
        if (HasFailure())
            break;
    }
    EXPECT_GT(failed, 0u) << "the route made no write-side call";
}

const Route kRoutes[] = {
    {"save", "kept.mlv", true, true,
     [](FailedWrites& t, const fs::path&) { t.Save(); return true; }},
    {"save_as_new", "fresh.mlv", false, true,
     [](FailedWrites& t, const fs::path&) { t.SaveAsTyping(QStringLiteral("fresh")); return true; }},
    {"older_version", "older.mlv", false, false,
     [](FailedWrites& t, const fs::path& p) { return t.SaveAs(p, kivdoc_formats::kOlderVersion56) != FALSE; }},
    {"hwp3_export", "export.hwp", false, true,
     [](FailedWrites& t, const fs::path& p) { return t.SaveAs(p, kivdoc_formats::kHwp) != FALSE; }},
    {"word_export", "export.doc", false, true,
     [](FailedWrites& t, const fs::path& p) { return t.SaveAs(p, kivdoc_formats::kWord) != FALSE; }},
};

INSTANTIATE_TEST_SUITE_P(Routes, FailedWrites, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
