/*
 * Runs CKivDoc through real files: new, save, save under another name, copy, reopen, failing
 * saves, damaged input and the undo history around a save. Most tests build a document, save it,
 * close it so that the file is released, then open the file in a second document or compare its
 * bytes. Python with olefile serves as a second reader of the compound file, so the stored streams
 * are judged by something other than the code that wrote them. Message boxes go to a
 * RecordingMessageBoxPresenter, which has to be alive during the call whose boxes are checked.
 */
#include "docmodel/CKivDoc.h"
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "docmodel/CPresentObj.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTextAttArray.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"

namespace {

// Runs a script with the path as its first argument and returns what it prints. Script and path
// stand in single quotes on the shell command line, so neither may contain one; the scripts use
// double quotes throughout. Error output is merged into the result, so a traceback shows up in the
// comparison that follows. If the pipe can't be opened, the result is empty.
std::string RunPython(const std::string& script, const std::string& path)
{
    const std::string command = std::string(MELVAR_PYTHON) + " -c '" + script + "' '" + path + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        // fread returns 0 only once the child has closed its end or reading fails, so the whole
        // output is collected before pclose waits for the process.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Every stream and storage of a compound file with a digest of its bytes, as an independent
// reader sees them.
std::string ListStreams(const std::string& path)
{
    // The entries are sorted so that two listings can be compared as plain strings. A storage has
    // no bytes to hash and prints the word "storage"; a stream prints the first 16 hex digits of
    // its SHA-256.
    return RunPython(
        "import sys, olefile, hashlib\n"
        "f = olefile.OleFileIO(sys.argv[1])\n"
        "for e in sorted(f.listdir(streams=True, storages=True)):\n"
        "    n = \"/\".join(e)\n"
        "    t = f.get_type(n)\n"
        "    d = hashlib.sha256(f.openstream(n).read()).hexdigest()[:16] if t == olefile.STGTY_STREAM else \"storage\"\n"
        "    print(repr(n), d)\n",
        path);
}

std::string ContentsHead(const std::string& path)
{
    // Takes 56 bytes, the length of the document header, as hex digits. Python's print adds a line
    // feed, which the caller has to append to its expected value.
    return RunPython("import sys, olefile\n"
                     "print(olefile.OleFileIO(sys.argv[1]).openstream(\"Contents\").read()[:56].hex())\n",
                     path);
}

// Writes two lower-case digits for each byte, high half first, to match Python's hex(): 0x1A
// becomes "1a".
std::string Hex(const BYTE* bytes, size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// Gives each test a folder of its own for its files and removes it with everything in it
// afterwards. The path helpers only build names; they create nothing.
class CKivDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests in one process reuse the same name, one after the other.
        m_dir = std::filesystem::temp_directory_path() / ("kivdoc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The hook is static and would outlive the test, making saves in later tests fail. It is
        // cleared here because a failed ASSERT leaves the test body early.
        CKivDoc::s_saveStepHook = nullptr;
        std::filesystem::remove_all(m_dir);
    }
    std::string Host(const char* name) const { return (m_dir / name).string(); }
    // The storage layer takes host paths as they are.
    CString Path(const char* name) const { return CString::FromUtf8(Host(name)); }
    std::string Bytes(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const char* name, const std::string& bytes) const
    {
        // The temporary stream is destroyed at the end of the statement, so the bytes are written
        // and the file is closed before the caller opens it.
        std::ofstream(m_dir / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::unique_ptr<CKivDoc> NewDocument()
    {
        auto doc = std::make_unique<CKivDoc>();
        // EXPECT is used because an ASSERT can only stand in a function that returns void.
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
    std::filesystem::path m_dir;
};

}  // namespace

// Saving, opening and saving again must give the same streams. The digests are compared, not the
// two files, so where the container places its sectors doesn't matter.
TEST_F(CKivDocTest, NewDocumentSavesReopensAndSavesTheSameStreams)
{
    auto doc = NewDocument();
    doc->m_storedText = u"보관된 글";
    doc->m_presentObj->m_listA.Add(3);
    doc->m_presentObj->m_listB.Add(4);
    ASSERT_TRUE(doc->DoSave(Path("a.mlv")));
    doc->OnCloseDocument();  // the open document holds its file exclusively
    const std::string first = ListStreams(Host("a.mlv"));
    // AttachFiles is absent from these nine entries, although the save has a step of that name, as
    // the failing-save test shows. The double backslash yields the \x05 that Python prints for the
    // control character in front of SummaryInformation.
    EXPECT_EQ(RunPython("import sys, olefile\n"
                        "f = olefile.OleFileIO(sys.argv[1])\n"
                        "print(sorted(\"/\".join(e) for e in f.listdir(streams=True, storages=True)))\n",
                        Host("a.mlv")),
              "['\\x05SummaryInformation', 'Anchored Frame', 'Attribute', 'Contents', 'Image Stack', "
              "'Master Anchored Frame', 'MasterPAGE0', 'PAGE0', 'WebPAGE0']\n");

    // The expected header is built in memory with the same version text, so this ties the start of
    // "Contents" to docfile::BuildHeader.
    const auto header = docfile::BuildHeader("9.01", 0, 10, 10);
    EXPECT_EQ(ContentsHead(Host("a.mlv")), Hex(header.data(), header.size()) + "\n");

    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("a.mlv")));
    EXPECT_EQ(back.m_storedText, CString(u"보관된 글"));
    EXPECT_EQ(back.m_presentObj->m_listB[0], 4u);
    EXPECT_FALSE(back.IsModified());
    ASSERT_TRUE(back.DoSave(Path("b.mlv")));
    EXPECT_EQ(ListStreams(Host("b.mlv")), first);
}

TEST_F(CKivDocTest, PagesAndMasterPagesRoundTripWithTheirStreams)
{
    auto doc = NewDocument();
    // A new document already has page 0, so the loop adds pages 1 and 2. Their values become 101
    // and 102, which would reveal pages that came back in the wrong order.
    for (int i = 1; i < 3; ++i) {
        auto* page = new KVPage(doc->m_bodyPages.get());
        page->m_storedValue1 = 100 + i;
        doc->m_bodyPages->InsertPage(i, page);
        page->CreateColumnFrames();
    }
    auto* master = new KVPage(doc->m_masterPages.get());
    master->m_flags = 0;
    doc->m_masterPages->InsertPage(1, master);
    master->CreateColumnFrames();
    ASSERT_TRUE(doc->DoSave(Path("pages.mlv")));
    doc->OnCloseDocument();

    const std::string listing = ListStreams(Host("pages.mlv"));
    // The quotes are part of the search text: without them PAGE0 would also be found inside
    // MasterPAGE0 and WebPAGE0.
    for (const char* name : {"'PAGE0'", "'PAGE1'", "'PAGE2'", "'MasterPAGE0'", "'MasterPAGE1'", "'WebPAGE0'"})
        EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
    // Streams are numbered from 0, so three body pages end at PAGE2.
    EXPECT_EQ(listing.find("'PAGE3'"), std::string::npos);

    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("pages.mlv")));
    ASSERT_EQ(back.m_bodyPages->GetSize(), 3);
    ASSERT_EQ(back.m_masterPages->GetSize(), 2);
    EXPECT_EQ(back.m_webPages->GetSize(), 1);
    EXPECT_EQ(back.m_bodyPages->GetAt(2)->m_storedValue1, 102);
    EXPECT_EQ(back.m_masterPages->GetAt(1)->m_flags, 0u);
    EXPECT_NE(back.m_bodyPages->GetAt(1)->GetFirstFrame(), nullptr);
    EXPECT_EQ(back.GetBodyPageCount(), 3);
    // GetPageCount follows the editing mode: with this flag it counts the two master pages,
    // without it the three body pages.
    back.m_flags |= kivdoc_flags::kEditingMaster;
    EXPECT_EQ(back.GetPageCount(), 2);
    // The flag is taken back before the save, so that the second file is written from the state
    // that was loaded and its listing can match the first.
    back.m_flags &= ~kivdoc_flags::kEditingMaster;
    ASSERT_TRUE(back.DoSave(Path("pages2.mlv")));
    back.OnCloseDocument();
    EXPECT_EQ(ListStreams(Host("pages2.mlv")), listing);
}

TEST_F(CKivDocTest, SaveAsRebindsAndACopyLeavesTheDocumentAlone)
{
    auto doc = NewDocument();
    ASSERT_TRUE(doc->DoSave(Path("one.mlv")));
    EXPECT_EQ(doc->GetStorageFile(), Path("one.mlv"));

    // The document is marked as changed first, so that a copy which wrongly cleared the mark would
    // be noticed.
    doc->SetModifiedFlag();
    // FALSE asks for a copy: the file is written, but path, storage file and modified state stay
    // with one.mlv. Without the argument, as below, the document moves over to the new file.
    ASSERT_TRUE(doc->DoSave(Path("copy.mlv"), FALSE));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), Path("one.mlv"));
    EXPECT_EQ(doc->GetStorageFile(), Path("one.mlv"));

    ASSERT_TRUE(doc->DoSave(Path("two.mlv")));
    EXPECT_EQ(doc->GetPathName(), Path("two.mlv"));
    EXPECT_FALSE(doc->IsModified());
    // The following Save writes the new file, not the old one.
    const std::string oldBytes = Bytes("one.mlv");
    doc->m_storedText = u"later";
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(Bytes("one.mlv"), oldBytes);
    // Closing releases two.mlv, which the next document has to open.
    doc->OnCloseDocument();
    CKivDoc check;
    ASSERT_TRUE(check.OnOpenDocument(Path("two.mlv")));
    EXPECT_EQ(check.m_storedText, CString(u"later"));
    CKivDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument(Path("copy.mlv")));
    // The copy was made before the text "later" was set, so its text is still empty.
    EXPECT_TRUE(copy.m_storedText.IsEmpty());
}

TEST_F(CKivDocTest, ReopeningTheOpenFileReleasesItFirst)
{
    auto doc = NewDocument();
    doc->m_frameCounter = 77;
    ASSERT_TRUE(doc->DoSave(Path("open.mlv")));
    doc->OnCloseDocument();
    CKivDoc reader;
    ASSERT_TRUE(reader.OnOpenDocument(Path("open.mlv")));
    // The file holds 77 and memory now holds 1, so finding 77 afterwards proves that the contents
    // were read again.
    reader.m_frameCounter = 1;
    // The reader still holds this file exclusively from the first open. The second open can
    // succeed only if that hold is given up before the file is opened again.
    ASSERT_TRUE(reader.OnOpenDocument(Path("open.mlv")));
    EXPECT_EQ(reader.m_frameCounter, 77u);
    EXPECT_TRUE(reader.m_bOpened);
}

TEST_F(CKivDocTest, ModelObjectsRoundTrip)
{
    auto doc = NewDocument();
    doc->m_flags |= 0x00000800;
    doc->m_flags2 = 0x04;
    doc->m_backgroundRect = RECT{1, 2, 3, 4};
    doc->m_optionWord = 0xBEEF;
    // Starts from the default attribute and changes two fields, so the entry found after loading
    // can be told from the default one.
    KVTextAtt bold = doc->m_textAtts->GetDefault();
    bold.shape = 0x8000;
    bold.sizeWide = 320;
    const UINT index = doc->m_textAtts->FindOrAdd(bold);
    const int face = doc->m_fonts->FindOrAddFaceName(u"돋움");
    ASSERT_TRUE(doc->DoSave(Path("model.mlv")));
    // The count and the pagination are noted while the document is still open, because it is
    // closed before the loaded copy is compared with them.
    const INT_PTR fontCount = doc->m_fonts->GetSize();
    KVPagination pagination;
    pagination.m_arrangement = doc->m_pagination->m_arrangement;
    doc->OnCloseDocument();

    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("model.mlv")));
    EXPECT_EQ(back.m_flags & 0x800, 0x800u);
    EXPECT_EQ(back.m_flags2, 0x04u);
    EXPECT_EQ(back.m_backgroundRect.bottom, 4);
    EXPECT_EQ(back.m_optionWord, 0xBEEF);
    // The index must lie inside the loaded array, otherwise the next check would not be looking at
    // the stored entry.
    ASSERT_GT(back.m_textAtts->GetSize(), static_cast<INT_PTR>(index));
    EXPECT_TRUE(back.m_textAtts->GetAttOrDefault(index).StoredEquals(bold));
    EXPECT_EQ(back.m_fonts->GetSize(), fontCount);
    // The sizes are compared before this call, since the call itself could add the face. Getting
    // the old index back shows that the face was found at its place.
    EXPECT_EQ(back.m_fonts->FindOrAddFaceName(u"돋움"), face);
    EXPECT_TRUE(back.m_pagination->Equals(&pagination));
}

TEST_F(CKivDocTest, FailedSaveLeavesFileAndDocumentSound)
{
    auto doc = NewDocument();
    doc->m_storedText = u"first";
    ASSERT_TRUE(doc->DoSave(Path("keep.mlv")));
    const std::string saved = Bytes("keep.mlv");

    // A failure at each stream of the save, as a full disk would give it.
    static std::u16string s_failAt;
    // The lambda captures nothing and reads the static s_failAt, so the loop below can choose the
    // failing step without installing the hook again. Throwing from the hook ends the save in the
    // middle, with the earlier steps already done.
    CKivDoc::s_saveStepHook = [](LPCTSTR name) {
        if (s_failAt == name)
            AfxThrowFileException(CFileException::diskFull);
    };
    // Each round fails at a different step and then tries Save, Save As to a new name and Save As
    // onto an existing file.
    for (const char16_t* name : {u"Contents", u"Attribute", u"AttachFiles", u"Anchored Frame",
                                 u"Master Anchored Frame", u"Image Stack", u"\005SummaryInformation"}) {
        s_failAt = name;
        // A new presenter in each round starts the box count at zero. The count is checked right
        // after the first save, before the two failing Save As calls can add their own boxes.
        RecordingMessageBoxPresenter boxes;
        doc->m_storedText = u"second";
        doc->SetModifiedFlag();
        EXPECT_FALSE(doc->DoFileSave());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // The image list says in its own words that it could not be written.
        EXPECT_EQ(boxes.boxes[0].text,
                  CString(name == std::u16string(u"Image Stack")
                              ? u"이미지 리스트(ImgStack List)를 저장하는 중 오류가 발생했습니다."
                              : u"문서를 저장하지 못했습니다."));
        // Compared byte by byte: the streams written before the failing step must not have reached
        // the file either.
        EXPECT_EQ(Bytes("keep.mlv"), saved);
        EXPECT_TRUE(doc->IsModified());
        // Save As fails the same way: no file is left behind, and a file that was at the
        // target is not harmed.
        EXPECT_FALSE(doc->DoSave(Path("new.mlv")));
        EXPECT_FALSE(std::filesystem::exists(m_dir / "new.mlv"));
        // Written afresh in each round, so the check doesn't depend on what the round before left
        // there.
        WriteBytes("other.mlv", "precious");
        EXPECT_FALSE(doc->DoSave(Path("other.mlv")));
        EXPECT_EQ(Bytes("other.mlv"), "precious");
        // A failed Save As must not bind the document to its target; the next round's DoFileSave
        // relies on still writing to keep.mlv.
        EXPECT_EQ(doc->GetPathName(), Path("keep.mlv"));
    }
    // No step has an empty name in the list above, so from here on the saves fail because of the
    // target alone and no longer through the hook.
    s_failAt.clear();
    // A target folder that does not exist, and a place where nobody may write.
    for (const CString& target : {Path("no/such/dir.mlv"), CString(u"/proc/kivdoc.mlv")}) {
        RecordingMessageBoxPresenter boxes;
        EXPECT_FALSE(doc->DoSave(target));
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(doc->GetPathName(), Path("keep.mlv"));
    }
    // The document still saves where it belongs.
    ASSERT_TRUE(doc->DoFileSave());
    doc->OnCloseDocument();
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("keep.mlv")));
    // This is the text set before the failing saves, which shows that they cost the document
    // nothing it held in memory.
    EXPECT_EQ(back.m_storedText, CString(u"second"));
}

TEST_F(CKivDocTest, DamagedFilesFailWithAMessageAndLeaveTheFile)
{
    auto doc = NewDocument();
    for (int i = 1; i < 3; ++i) {
        auto* page = new KVPage(doc->m_bodyPages.get());
        doc->m_bodyPages->InsertPage(i, page);
        page->CreateColumnFrames();
    }
    doc->m_presentObj->m_sounds.AddSound(1, 2, u"소리", reinterpret_cast<const BYTE*>("abc"), 3);
    ASSERT_TRUE(doc->DoSave(Path("good.mlv")));
    // Destroys the document so that good.mlv is released before its bytes are read.
    doc.reset();
    const std::string good = Bytes("good.mlv");
    // Makes sure that the fixed cuts below really shorten the file; the largest is 1536.
    ASSERT_GT(good.size(), 2048u);
    int refused = 0;
    // The cuts run from an empty file over a part of the 512-byte compound file header and whole
    // 512-byte blocks to a file that lacks just its last byte.
    for (size_t cut : {size_t{0}, size_t{100}, size_t{512}, size_t{1536}, good.size() / 2, good.size() - 1}) {
        WriteBytes("bad.mlv", good.substr(0, cut));
        RecordingMessageBoxPresenter boxes;
        CKivDoc bad;
        const BOOL opened = bad.OnOpenDocument(Path("bad.mlv"));
        if (!opened) {
            ++refused;
            EXPECT_FALSE(boxes.boxes.empty()) << cut;
            // A refused open must not keep a storage, or the damaged file would stay held.
            EXPECT_EQ(bad.GetRootStorage(), nullptr);
        }
        // Checked for both outcomes: opening must not change the file, whether it succeeds or not.
        EXPECT_EQ(Bytes("bad.mlv"), good.substr(0, cut)) << cut;
    }
    // A cut file may still open if nothing needed was lost, so only one refusal among the six cuts
    // is demanded.
    EXPECT_GT(refused, 0);
    // The step is odd, so the damaged bytes fall on ever different places within the 512-byte
    // blocks, while far fewer files are opened than there are bytes.
    for (size_t at = 0; at < good.size(); at += 31) {
        std::string flipped = good;
        // XOR with a value other than zero changes the byte whatever it was: 0x00 becomes 0xA5 and
        // 0xA5 becomes 0x00.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        WriteBytes("flip.mlv", flipped);
        RecordingMessageBoxPresenter boxes;
        CKivDoc bad;
        // Either outcome is allowed, since damage in unused space or plain data may go unnoticed.
        // A refusal has to come with a message and leave no storage behind.
        if (!bad.OnOpenDocument(Path("flip.mlv"))) {
            EXPECT_FALSE(boxes.boxes.empty()) << at;
            EXPECT_EQ(bad.GetRootStorage(), nullptr);
        }
        EXPECT_EQ(Bytes("flip.mlv"), flipped) << at;
    }
}

TEST_F(CKivDocTest, PlainFileAndEmptyContents)
{
    WriteBytes("plain.mlv", "just some text, not a compound file");
    {
        RecordingMessageBoxPresenter boxes;
        CKivDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("plain.mlv")));
        // Exactly one box: the failure must not be reported again on its way up.
        ASSERT_EQ(boxes.boxes.size(), 1u);
    }
    EXPECT_EQ(Bytes("plain.mlv"), "just some text, not a compound file");
}

TEST_F(CKivDocTest, SerialsAndModifiedBit)
{
    CKivDoc a, b;
    // Serials are handed out on construction, and a is declared before b, so b gets the next
    // number.
    EXPECT_EQ(b.m_serial, a.m_serial + 1);
    a.SetModifiedFlag();
    EXPECT_EQ(a.m_flags & kivdoc_flags::kChangedSinceOpen, kivdoc_flags::kChangedSinceOpen);
    RecordingMessageBoxPresenter boxes;
    // The answer is set before the question is asked. Cancel makes SaveModified return FALSE,
    // which tells the caller not to go on.
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(a.SaveModified());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The document has no path yet, so the question names it as untitled.
    EXPECT_EQ(boxes.boxes[0].text, CString(u"제목 없음의 변경 사항을 저장하시겠습니까?"));
}

TEST(CKivDocPaste, DuplicateFramesMoveOffTheirTwinsAndTheLoopEnds)
{
    struct Case {
        LONG paperWidth, paperHeight;
        RECT at;
        int twins;       // frames already lying at at, at + step, at + 2 step ...
        RECT expected;
    };
    // One inch is 25.4 mm or 1440 twips, so 2 mm are 113.4 twips, cut to 113.
    const LONG d = 113;  // 2 mm in twips
    // One twin at 1000 sends the frame to 1113; a second twin there sends it on to 1226. On paper
    // 2000 wide the right edge would reach 2113, so the frame goes back to 887 instead. A frame
    // that fills its paper can move neither way and stays on its twin, and the call still has to
    // return.
    for (const Case& c : std::initializer_list<Case>{
             {11906, 16838, {1000, 1000, 2000, 2000}, 1, {1000 + d, 1000 + d, 2000 + d, 2000 + d}},
             {11906, 16838, {1000, 1000, 2000, 2000}, 2, {1000 + 2 * d, 1000 + 2 * d, 2000 + 2 * d, 2000 + 2 * d}},
             {2000, 2000, {1000, 1000, 2000, 2000}, 1, {1000 - d, 1000 - d, 2000 - d, 2000 - d}},
             {1000, 1000, {0, 0, 1000, 1000}, 1, {0, 0, 1000, 1000}},  // both moves blocked
         }) {
        CKivDoc doc;
        // The array counts from 0 and m_pageNumber from 1, so this is the page that the frames
        // below name as 1.
        KVPage* page = doc.m_bodyPages->GetAt(0);
        ASSERT_NE(page, nullptr);
        page->m_paper->m_width = c.paperWidth;
        page->m_paper->m_height = c.paperHeight;
        for (int i = 0; i < c.twins; ++i) {
            auto* twin = new KVFrame();
            twin->m_pageNumber = 1;
            twin->m_rect = {c.at.left + i * d, c.at.top + i * d, c.at.right + i * d, c.at.bottom + i * d};
            doc.m_bodyFrames->AddTail(twin);
        }
        auto* pasted = new KVFrame();
        pasted->m_pageNumber = 1;
        pasted->m_rect = c.at;
        // The pasted frame lies in the same list as its twins, so the search must not take it for
        // a twin of itself.
        doc.m_bodyFrames->AddTail(pasted);
        doc.OffsetDuplicateFrame(page, pasted);
        EXPECT_TRUE(EqualRect(&pasted->m_rect, &c.expected))
            << pasted->m_rect.left << "," << pasted->m_rect.top << " twins " << c.twins;
    }
}

TEST_F(CKivDocTest, HeaderOfAnotherVersionIsRefusedAndEmptyContentsOpensEmpty)
{
    {
        auto doc = NewDocument();
        ASSERT_TRUE(doc->DoSave(Path("v7.mlv")));
        doc->OnCloseDocument();
    }
    // The independent reader rewrites the version text in place: "9.01" becomes "7.00".
    const std::string out = RunPython(
        "import sys, olefile\n"
        "f = olefile.OleFileIO(sys.argv[1], write_mode=True)\n"
        "d = bytearray(f.openstream(\"Contents\").read())\n"
        "d[17:21] = b\"7.00\"\n"
        "f.write_stream(\"Contents\", bytes(d))\n"
        "f.close()\n",
        Host("v7.mlv"));
    // Python's errors arrive in the same string, so an empty one means the rewrite went through.
    // Bytes 17 to 20 hold the version, and the new text has the same length because olefile can't
    // resize a stream.
    ASSERT_EQ(out, "");
    {
        RecordingMessageBoxPresenter boxes;
        CKivDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("v7.mlv")));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, CString(u"채별 Orbita 문서가 아닙니다."));
    }
    // A compound file whose "Contents" is empty.
    RunPython("import sys\n"
              "open(sys.argv[1], \"wb\").close()\n", Host("empty.mlv"));
    {
        IStorage* storage = nullptr;
        ASSERT_EQ(StgCreateDocfile(Path("empty.mlv"), 0x11012, 0, &storage), S_OK);
        IStream* stream = nullptr;
        ASSERT_EQ(storage->CreateStream(u"Contents", 0x1012, 0, 0, &stream), S_OK);
        stream->Release();
        // The stream is released and the storage committed before the last release, so that the
        // file holds the empty stream when the document opens it.
        ASSERT_EQ(storage->Commit(0), S_OK);
        storage->Release();
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    // Empty contents have no header that could be refused; the document opens without a box and
    // has its one blank page.
    EXPECT_TRUE(doc.OnOpenDocument(Path("empty.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(doc.m_bodyPages->GetSize(), 1);
}

namespace {
// A record with no content, because the tests only ask whether the history holds anything.
struct EditRecord : CObject {};
}  // namespace

TEST_F(CKivDocTest, ASaveForgetsTheUndoHistoryUnlessShiftIsHeldOrItIsACopy)
{
    struct Case {
        bool shift;
        bool copy;
        bool historyKept;
    };
    // A plain save empties the history. Shift held during the save keeps it, and so does writing a
    // copy, which leaves the document bound as it was.
    for (auto [shift, copy, historyKept] :
         {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        auto doc = NewDocument();
        ASSERT_EQ(doc->GetUndoManager()->Push(1, new EditRecord), 1);
        SetKeyState(VK_SHIFT, shift);
        const BOOL saved = copy ? doc->DoSave(Path("history.mlv"), FALSE) : doc->DoSave(Path("history.mlv"));
        // The key state is global, so it is put back before the assertion below can leave the
        // test.
        SetKeyState(VK_SHIFT, false);
        ASSERT_TRUE(saved);
        EXPECT_EQ(doc->GetUndoManager()->CanUndo(), historyKept) << shift << copy;
    }
}

TEST_F(CKivDocTest, NewContentsStartWithoutTheOldHistory)
{
    auto doc = NewDocument();
    ASSERT_EQ(doc->GetUndoManager()->Push(1, new EditRecord), 1);
    // The same document object is used again here, so OnNewDocument itself has to empty the
    // history.
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_FALSE(doc->GetUndoManager()->CanUndo()) << "its records named the old lines";
}
