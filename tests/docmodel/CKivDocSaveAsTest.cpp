/*
 * Saves small documents through SaveAs and OnSaveDocument and checks both sides of the result: the
 * bytes or streams on disk, and what the document still says about its path, storage file and
 * flags. Format codes select the route, from plain text through the own compound format to exports
 * and older versions that fail here. The failure tests point TMPDIR at a folder of their own
 * before they count temporary files, and put the variable back at the end. The last test saves
 * twice into one file and lists its page streams after each save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TempFolderSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

namespace {
// Reads in binary so that line ends and zero bytes arrive unchanged. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the first page's body text with a single line. The ASSERT leaves this helper, not the
// test that called it.
void SetBodyText(CKivDoc& doc, const std::u16string& text)
{
    KVFrame* body = doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead();
    ASSERT_NE(body, nullptr);
    body->GetLineList()->DeleteAll();
    auto* line = new KVLine;
    // One node for each UTF-16 unit, the line end included, so "ab\n" makes three nodes.
    for (char16_t c : text)
        line->EnsureNodes().Add(KVCharNode{0, 0, 0, c});
    body->GetLineList()->AddTail(line);
}

}  // namespace

TEST(CKivDocSaveAs, TextTargetsGetTheDocumentTextInTheirEncoding)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    SetBodyText(doc, u"ab\n");
    // A line end is written as CR LF. The Unicode case needs the explicit length of 10 (a two-byte
    // mark and four two-byte units), because a string built from the bare literal would stop at
    // its first zero byte.
    struct Case {
        int code;
        std::string bytes;
    } cases[] = {
        {kivdoc_formats::kUnicodeText, std::string("\xFF\xFE\x61\0\x62\0\x0D\0\x0A\0", 10)},
        {kivdoc_formats::kCodePageText, "\x61\x62\x0D\x0A"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("out" + std::to_string(c.code) + ".txt");
        EXPECT_TRUE(doc.SaveAs(CString::FromUtf8(path), c.code)) << c.code;
        EXPECT_EQ(ReadFile(path), c.bytes) << c.code;
    }
    EXPECT_FALSE(doc.SaveAs(CString::FromUtf8(dir.File("no/such/dir.txt")),
                            kivdoc_formats::kCodePageText))
        << "an output that cannot be opened is a failed save";
    EXPECT_TRUE(doc.GetPathName().IsEmpty()) << "a text save does not bind the document";
}

TEST(CKivDocSaveAs, OwnFormatWritesACompoundFileAndOtherTargetsFail)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    SetBodyText(doc, u"ab\n");
    const std::string native = dir.File("doc.kiv");
    ASSERT_TRUE(doc.SaveAs(CString::FromUtf8(native), kivdoc_formats::kDocument));
    EXPECT_EQ(ReadFile(native).substr(0, 4), std::string("\xD0\xCF\x11\xE0"));

    // The existence check matters as much as the return value: a refused format must not leave an
    // empty file behind.
    for (int code : {kivdoc_formats::kHtml, kivdoc_formats::kOlderVersion7,
                     kivdoc_formats::kOlderVersion56, 6, 99, -1}) {
        const std::string path = dir.File("other" + std::to_string(code));
        EXPECT_FALSE(doc.SaveAs(CString::FromUtf8(path), code)) << code;
        EXPECT_FALSE(std::filesystem::exists(path)) << code;
    }
}

TEST(CKivDocSaveAs, FailedExportReportsFailureAndLeavesTheDocumentAsItWas)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    SetBodyText(doc, u"ab\n");
    // The state is moved away from that of a new document first, so that a failed export which
    // reset it would be noticed.
    doc.SetModifiedFlag(TRUE);
    doc.m_flags |= kivdoc_flags::kPassword;
    doc.m_checkByte = 0x5A;
    // A temporary folder of the test's own: other test programs running beside this one make
    // and remove their own temporary files in the shared one.
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied into a string because the pointer getenv returned may no longer hold after setenv
    // changes the variable.
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    // Counted after TMPDIR has been switched, so that both counts look at the same folder.
    const int tempsBefore = CountTemporaryFiles("kiv");
    for (int code : {kivdoc_formats::kHwp, kivdoc_formats::kWord}) {
        // An exported file cannot be created in a folder that does not exist.
        const std::string path = dir.File("missing/export" + std::to_string(code));
        EXPECT_FALSE(doc.SaveAs(CString::FromUtf8(path), code)) << code;
        EXPECT_FALSE(std::filesystem::exists(path)) << code;
        EXPECT_EQ(CountTemporaryFiles("kiv"), tempsBefore) << "the temporary native file is removed";
        EXPECT_TRUE(doc.IsModified()) << code;
        EXPECT_TRUE(doc.m_bRemember) << code;
        EXPECT_TRUE(doc.m_flags & kivdoc_flags::kPassword) << "the protection is kept";
        EXPECT_EQ(doc.m_checkByte, 0x5A) << code;
        EXPECT_TRUE(doc.GetStorageFile().IsEmpty()) << "the document stays without a file";
    }
    // The environment belongs to the whole process. A variable that was not set before is removed
    // again, not left as an empty string.
    if (oldTmp)
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(CKivDocSaveAs, AFailedOlderVersionSaveLeavesTheDocumentOnItsOwnFileWithOneMessage)
{
    TempDir dir;
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    {
        // The inner block destroys the document while TMPDIR still names the test's folder, and
        // the folder itself outlives both.
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        SetBodyText(doc, u"ab\n");
        const std::string own = dir.File("own.mlv");
        ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(own)));
        doc.SetPathName(CString::FromUtf8(own), FALSE);
        // Path and storage file are noted separately, because a save through temporary files could
        // move one and leave the other.
        const CString storage = doc.GetStorageFile();
        const CString pathName = doc.GetPathName();
        for (int code : {kivdoc_formats::kOlderVersion7, kivdoc_formats::kOlderVersion56}) {
            // A new recorder for each format, so the count of one message belongs to this save
            // alone.
            RecordingMessageBoxPresenter boxes;
            EXPECT_FALSE(doc.SaveAs(CString::FromUtf8(dir.File("old.mlv")), code)) << code;
            ASSERT_EQ(boxes.boxes.size(), 1u) << code;
            EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), "파일을 변환하는 중 오류가 발생하였습니다.");
            EXPECT_EQ(doc.GetPathName(), pathName) << "the next Save goes to the same file";
            EXPECT_EQ(doc.GetStorageFile(), storage) << code;
            // Zero can be expected outright because the folder is the test's own.
            EXPECT_EQ(CountTemporaryFiles("Tem"), 0) << "the temporary copies are removed";
        }
        RecordingMessageBoxPresenter boxes;
        EXPECT_TRUE(doc.OnSaveDocument(pathName)) << "the document still saves to its own file";
    }
    if (oldTmp)
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(CKivDocSave, ASaveIntoTheOwnFileTakesOutTheStreamsOfPagesDeletedSince)
{
    TempDir dir;
    const std::string own = dir.File("own.mlv");
    // Returns the sorted names of the page streams now in the file. If the copy cannot be opened
    // the list is empty, and the comparison in the test fails.
    auto pageStreams = [&] {
        std::vector<std::string> names;
        // A copy: the document keeps its own file open.
        const std::string copy = dir.File("copy.mlv");
        std::filesystem::copy_file(own, copy, std::filesystem::copy_options::overwrite_existing);
        IStorage* root = nullptr;
        if (FAILED(StgOpenStorage(CString::FromUtf8(copy), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &root)))
            return names;
        std::vector<std::string> lines;
        storagetest::ListStorage(root, "", lines);
        root->Release();
        // The name starts after the seven characters of "stream " and ends at the next space: in
        // "stream PAGE0 ..." that space is at 12, so 12 - 7 = 5 characters give PAGE0.
        for (const std::string& l : lines)
            if (l.rfind("stream PAGE", 0) == 0)
                names.push_back(l.substr(7, l.find(' ', 7) - 7));
        // Sorted, so the order in which the storage lists its streams does not matter.
        std::sort(names.begin(), names.end());
        return names;
    };
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    SetBodyText(doc, u"ab\n");
    for (int i = 1; i < 3; ++i)
        doc.m_bodyPages->InsertPage(i, new KVPage(doc.m_bodyPages.get()));
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(own)));
    doc.SetPathName(CString::FromUtf8(own), FALSE);
    EXPECT_EQ(pageStreams(), (std::vector<std::string>{"PAGE0", "PAGE1", "PAGE2"}));

    doc.m_bodyPages->DeletePages(1, 2, TRUE);
    ASSERT_EQ(doc.m_bodyPages->GetSize(), 1);
    // Saves to the same path as before, so PAGE1 and PAGE2 from the first save are in the file
    // until this save takes them out.
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(own)));
    EXPECT_EQ(pageStreams(), (std::vector<std::string>{"PAGE0"})) << "the deleted pages' text stays in no stream";
}
