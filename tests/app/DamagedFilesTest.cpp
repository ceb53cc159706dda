// Files the program cannot open, in the running program: damaged or password-protected HWP and
// Word files, cut documents of the own format, and the document already shown handed over again.
// Each is told by exactly one message of plain text, opens nothing and leaves the shown document
// and the file itself as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CKivApp.h"
#include "app/SingleInstance.h"
#include "docmodel/CKivDoc.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageInterfaces.h"
#include "tests/RealDataFolder.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr char16_t kCannotRead[] = u"파일을 읽을 수 없습니다.";
constexpr char16_t kHasPassword[] = u"문서가 암호화되어 있거나 암호가 설정되어 읽을 수 없습니다.";

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first `size` bytes of source, as a file of the given name in the test's folder.
fs::path CutCopy(const fs::path& folder, const fs::path& source, size_t size, const char* name)
{
    std::vector<char> bytes = ReadAll(source);
    bytes.resize(std::min(bytes.size(), size));
    const fs::path path = folder / name;
    WriteAll(path, bytes);
    return path;
}

// A real HWP 5.0 file whose file header says the document has a password. The header is a small
// stream kept whole in the compound file's mini stream, so its bytes stand in the file as read;
// a file may hold a stale copy beside it, so every copy is marked.
fs::path WithPasswordBit(const fs::path& folder, const fs::path& source)
{
    std::vector<char> bytes = ReadAll(source);
    const std::string signature("HWP Document File\0", 18);
    int marked = 0;
    for (auto at = bytes.begin();
         (at = std::search(at, bytes.end(), signature.begin(), signature.end())) != bytes.end() &&
         bytes.end() - at > 40;
         at += 40, ++marked)
        *(at + 36) = static_cast<char>(*(at + 36) | 0x02);
    if (marked == 0)
        return {};
    const fs::path path = folder / "locked.hwp";
    WriteAll(path, bytes);
    return path;
}

// An HWP 3.0 file head: the signature, then the document information with a password.
fs::path Hwp3WithPassword(const fs::path& folder)
{
    std::vector<char> bytes(30 + 128 + 1008, 0);
    const char signature[] = "HWP Document File V3.00 \x1A\x01\x02\x03\x04\x05";
    std::copy(signature, signature + 30, bytes.begin());
    bytes[30 + 96] = 0x34;  // the password word
    bytes[30 + 125] = 1;    // sub-revision
    const fs::path path = folder / "locked3.hwp";
    WriteAll(path, bytes);
    return path;
}

// A compound file whose "Contents" starts with a signature of no version this system reads.
fs::path UnknownSignatureDocument(const fs::path& folder)
{
    const fs::path path = folder / "changed.mlv";
    IStorage* storage = nullptr;
    if (FAILED(StgCreateDocfile(U16(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                &storage)) ||
        !storage)
        return {};
    IStream* stream = nullptr;
    if (SUCCEEDED(storage->CreateStream(u"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                        &stream)) &&
        stream) {
        const std::string text(64, 'Z');
        ULONG written = 0;
        stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
        stream->Release();
    }
    storage->Commit(0);
    storage->Release();
    return path;
}

// TMPDIR names a fresh folder while it lives, and what it named before afterwards.
class OwnTempFolder {
public:
    OwnTempFolder()
    {
        if (const char* before = std::getenv("TMPDIR"))
            m_before = before;
        m_had = std::getenv("TMPDIR") != nullptr;
        m_folder = fs::temp_directory_path() / ("melvar-damaged-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        ::setenv("TMPDIR", m_folder.c_str(), 1);
    }
    ~OwnTempFolder()
    {
        if (m_had)
            ::setenv("TMPDIR", m_before.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    OwnTempFolder(const OwnTempFolder&) = delete;
    OwnTempFolder& operator=(const OwnTempFolder&) = delete;

private:
    fs::path m_folder;
    std::string m_before;
    bool m_had = false;
};

class DamagedFiles : public Application {
protected:
    // Opens the file as a start hands it over and expects one box with the text, the shown
    // document still shown and the file unchanged.
    void ExpectRefused(const fs::path& path, const std::u16string& expected)
    {
        ASSERT_FALSE(path.empty());
        const std::vector<char> before = ReadAll(path);
        const size_t boxes = P().boxes.boxes.size();
        // The open's temporary files go to a folder of this check's own: test programs running
        // beside it make and remove theirs in the shared one while it looks.
        const OwnTempFolder ownTemp;
        const auto tempBefore = TempFiles();
        P().app.OpenChosenFile(CString(U16(path)));
        ASSERT_EQ(P().boxes.boxes.size(), boxes + 1) << path << " " << Dump();
        EXPECT_EQ(P().boxes.boxes.back().text, CString(expected)) << path;
        ASSERT_NE(P().Doc(), nullptr);
        EXPECT_EQ(P().Doc()->GetPathName(), CString(U16(P().document))) << path;
        EXPECT_FALSE(P().Doc()->IsModified());
        ASSERT_NE(P().Doc()->m_bodyPages, nullptr);
        EXPECT_EQ(P().Doc()->m_bodyPages->GetSize(), P().pages) << "the shown document keeps its pages: " << path;
        EXPECT_EQ(ReadAll(path), before) << path;
        EXPECT_EQ(TempFiles(), tempBefore) << "no temporary file stays behind: " << path;
    }
    static std::vector<std::string> TempFiles()
    {
        std::vector<std::string> names;
        WCHAR folder[MAX_PATH + 1] = {};
        if (GetTempPath(MAX_PATH + 1, folder) == 0)
            return names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(HostPathFromHandset(folder), ec))
            if (entry.path().filename().string().rfind("kiv", 0) == 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DamagedFiles, AnImportThatFailsIsToldOnceAndOpensNothing)
{
    const fs::path real = RealHwp5Folder() / "sample-5017.hwp";
    if (!fs::exists(real))
        GTEST_SKIP() << "no " << real;
    const fs::path word = fs::path(MELVAR_FIXTURES) / "word" / "dark-cell-many-attributes.doc";
    const fs::path notWord = P().folder / "letter.doc";
    WriteAll(notWord, {'p', 'l', 'a', 'i', 'n'});
    const fs::path emptyHwp = P().folder / "empty.hwp";
    WriteAll(emptyHwp, {});
    for (const fs::path& path : {CutCopy(P().folder, real, 20000, "cut.hwp"), CutCopy(P().folder, real, 600, "head.hwp"),
                                 emptyHwp, CutCopy(P().folder, word, fs::file_size(word) / 2, "cut.doc"), notWord})
        ExpectRefused(path, kCannotRead);
}

TEST_F(DamagedFiles, AnHwpFileWithAPasswordIsToldSo)
{
    const fs::path real = RealHwp5Folder() / "linespacing.hwp";
    if (!fs::exists(real))
        GTEST_SKIP() << "no " << real;
    ExpectRefused(WithPasswordBit(P().folder, real), kHasPassword);
    ExpectRefused(Hwp3WithPassword(P().folder), kHasPassword);
}

TEST_F(DamagedFiles, ACutDocumentGetsThePlainMessage)
{
    const std::vector<char> whole = ReadAll(P().second);
    ASSERT_GT(whole.size(), 2048u);
    for (size_t size : {size_t{512}, whole.size() / 4, whole.size() / 2, whole.size() - 512}) {
        const std::string name = "cut-" + std::to_string(size) + ".mlv";
        ExpectRefused(CutCopy(P().folder, P().second, size, name.c_str()), kCannotRead);
    }
}

TEST_F(DamagedFiles, AnUnknownHeaderShowsNoBinaryBytesAsText)
{
    const fs::path path = UnknownSignatureDocument(P().folder);
    ASSERT_FALSE(path.empty());
    const size_t boxes = P().boxes.boxes.size();
    P().app.OpenChosenFile(CString(U16(path)));
    ASSERT_EQ(P().boxes.boxes.size(), boxes + 1) << Dump();
    const CString text = P().boxes.boxes.back().text;
    const int header = text.Find(u"문서 헤더 정보");
    ASSERT_NE(header, -1) << text.ToUtf8();
    EXPECT_EQ(text.Mid(header), CString(u"문서 헤더 정보 ")) << "the compound file's header bytes are no text";
    EXPECT_EQ(P().Doc()->GetPathName(), CString(U16(P().document)));
}

// A file of the own format whose streams the program does not take (the document-to-text
// library's small fixture): the load fails after the shown document's contents were let go, and
// an empty document takes their place. The view works on that document as on a new one: its
// text is laid out as it is shown and a key types into it.
TEST_F(DamagedFiles, AFailedLoadLeavesAnEmptyDocumentTheViewWorksOn)
{
    const fs::path path = P().folder / "unreadable.mlv";
    fs::copy_file(fs::path(MELVAR_FIXTURES) / "mlv2txt" / "v9-ga.mlv", path, fs::copy_options::overwrite_existing);
    const size_t boxes = P().boxes.boxes.size();
    P().app.OpenFromCommandLine(CString(U16(path)));
    ASSERT_EQ(P().boxes.boxes.size(), boxes + 1) << Dump();
    CKivDoc* doc = P().Doc();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    CKivView* view = P().View();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetKivOp(), nullptr);
    EXPECT_EQ(view->GetKivOp()->m_document, doc);
    ASSERT_NE(doc->GetCaret(), nullptr);
    EXPECT_EQ(doc->GetCaret()->m_context, view->GetKivOp()) << "the caret moves in the view's edit context";
    KVLine* first = doc->GetFirstTextLine();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(RunUntil([&] { return first->m_position != KVLine::kUnplaced; }, 2000))
        << "the empty document's line is laid out as it is shown";
    if (view->m_mode == view_mode::kView)
        view->SendMessage(WM_COMMAND, view_command::kEditMode, 0);
    GiveTheViewTheKeyboard(P());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, "g");
    QCoreApplication::sendEvent(view->GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_G, Qt::NoModifier, "g");
    QCoreApplication::sendEvent(view->GetWidget(), &release);
    ASSERT_EQ(doc->GetFirstTextLine(), first);
    ASSERT_GE(first->GetNodeCount(), 1);
    EXPECT_EQ(first->GetNode(0)->Code(), u'g') << "a key types into the empty document";
    doc->SetModifiedFlag(FALSE);
}

TEST_F(DamagedFiles, TheShownDocumentHandedOverAgainIsAlreadyOpen)
{
    const size_t boxes = P().boxes.boxes.size();
    const std::vector<char> before = ReadAll(P().document);
    ASSERT_TRUE(KVInstanceChannel::HandOver(CString(U16(P().document))));
    ASSERT_TRUE(RunUntil([&] { return P().boxes.boxes.size() > boxes; })) << Dump();
    RunUntil([] { return false; }, 200);
    ASSERT_EQ(P().boxes.boxes.size(), boxes + 1) << Dump();
    CString expected;
    expected.Format(u"'%s'(은)는 이미 열려 있는 문서입니다.", static_cast<LPCTSTR>(CString(U16(P().document))));
    EXPECT_EQ(P().boxes.boxes.back().text, expected);
    EXPECT_EQ(P().Doc()->GetPathName(), CString(U16(P().document)));
    EXPECT_EQ(ReadAll(P().document), before);
}

}  // namespace
