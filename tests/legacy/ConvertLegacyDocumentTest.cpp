/*
 * Converts old documents built by the legacy fixture and checks the result code, the source file
 * and the streams of the new file. A test sets the fields of a Document, Build writes it as a
 * compound file in a temporary folder, and the converter is run from old.mlv to new.mlv. The
 * output is read back through converted_file and in places through Python's olefile, so the check
 * does not rest on one reader. The codes seen are 1 for success, -1 for a source that cannot be
 * opened, -10 for refused or incomplete content, -11 for a target that cannot be made and -100 for
 * a failed password.
 */
#include "legacy/ConvertLegacyDocument.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "LegacyPasswordFixture.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVDocPassword.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/ui/MessageBox.h"

using converted_file::ParseRecords;
using converted_file::Tags;
using legacy_fixture::Document;
using legacy_fixture::Protected;
using legacy_fixture::ScriptedPasswordDlg;
using legacy_fixture::TempFolder;

namespace {
// Binary mode keeps line ends as they are, so two results can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns two lines: the sorted list of streams and storages, with nested names joined by a slash,
// and the class id of the root. The order is by character code, which a new expected name has to
// follow.
std::string StreamNames(const std::string& path)
{
    return legacy_fixture::RunPython(
        "import sys, olefile\n"
        "f = olefile.OleFileIO(sys.argv[1])\n"
        "print(sorted(\"/\".join(e) for e in f.listdir(streams=True, storages=True)))\n"
        "print(f.root.clsid)\n",
        path);
}

// Answers the password dialogs of a conversion from a list. The factory is a static shared by all
// documents and captures this object, so just one may live at a time, it must not be copied or
// moved, and it must outlive the conversion.
class PasswordEntries {
public:
    explicit PasswordEntries(std::deque<std::u16string> entries) : m_entries(std::move(entries))
    {
        KVLegacyDoc::s_passwordDialogFactory = [this] {
            // The dialogs get a pointer to the one list rather than a copy, so they all work on
            // the same answers.
            return std::make_unique<ScriptedPasswordDlg>(&m_entries);
        };
    }
    ~PasswordEntries() { KVLegacyDoc::s_passwordDialogFactory = nullptr; }

private:
    std::deque<std::u16string> m_entries;
};

}  // namespace

TEST(ConvertLegacyDocument, FailuresAreReportedByTheirCodes)
{
    struct Case {
        const char* what;
        std::function<void(Document&)> change;
        int expected;
    };
    const std::vector<BYTE> notADocument = {'h', 'e', 'l', 'l', 'o'};
    // Some cases build the Contents bytes first and change the Document afterwards, so that stream
    // and file disagree: Contents is written for 3 body pages and the file is then built with 2,
    // which leaves a counted page without its stream. Not all damage is refused: a short document
    // record and an unreadable Attribute stream still convert with 1.
    const std::vector<Case> cases = {
        {"6.00 converts", [](Document& d) { d.version = "6.00"; }, 1},
        {"7.00 is not taken", [](Document& d) { d.version = "7.00"; }, -10},
        {"9.01 is not taken", [](Document& d) { d.version = "9.01"; }, -10},
        {"empty Contents", [](Document& d) { d.rawContents = std::vector<BYTE>{}; }, -10},
        {"header only", [](Document& d) { d.rawContents = legacy_fixture::ContentsBytes(d); d.rawContents->resize(56); }, -10},
        {"short document record", [](Document& d) { d.docRecordSize = 200; }, 1},
        {"missing Attribute", [](Document& d) { d.attribute = false; }, -10},
        {"damaged Attribute", [](Document& d) { d.rawAttribute = std::vector<BYTE>(300, 0xEE); }, 1},
        {"missing page stream", [](Document& d) { d.bodyPages = 3; d.rawContents = legacy_fixture::ContentsBytes(d); d.bodyPages = 2; }, -10},
        {"negative page count", [](Document& d) { d.masterPages = -1; }, -10},
        {"form tail not as counted",
         [](Document& d) {
             // The numbers at bytes 64 and 66 count the four-byte positions in the tail. Here 2 +
             // 0 call for 8 bytes and the tail has 4.
             d.formBody = std::vector<BYTE>(68, 0);
             (*d.formBody)[64] = 2;
             d.formTail = std::vector<BYTE>(4, 0);
         },
         -10},
        {"attachment texts not as counted", [](Document& d) { d.attachments = {{1, 0, "abc", "File1", 200}}; }, -10},
        {"attachment texts as counted",
         [](Document& d) {
             d.attachments = {{1, 0, "abc", "File1"}};
             // The file data matters as much as the texts: the next case is the same list without
             // it and is refused.
             d.attachFileData = "x";
         },
         1},
        {"attachments listed without their storage", [](Document& d) { d.attachments = {{1, 0, "abc", "File1"}}; }, -10},
    };
    for (const Case& c : cases) {
        // A fresh folder and Document per case keep one change from reaching the next.
        TempFolder folder;
        Document doc;
        c.change(doc);
        ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc)) << c.what;
        EXPECT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), c.expected) << c.what;
    }
}

TEST(ConvertLegacyDocument, SourcesThatCannotBeConvertedStayUntouched)
{
    TempFolder folder;
    EXPECT_EQ(ConvertLegacyDocument(folder.Path("missing.mlv"), folder.Path("new.mlv")), -1);

    std::ofstream(folder.Host("plain.txt"), std::ios::binary) << "TALVERN but not a document at all";
    // The storage layer does not present a plain file as a compound file: it is refused as one.
    EXPECT_EQ(ConvertLegacyDocument(folder.Path("plain.txt"), folder.Path("new.mlv")), -1);
    EXPECT_EQ(ReadAll(folder.Host("plain.txt")), "TALVERN but not a document at all");

    // A compound file without "Contents": the stream is made only in the uncommitted storage.
    Document doc;
    doc.version = "9.01";
    ASSERT_TRUE(legacy_fixture::Build(folder.Host("current.mlv"), doc));
    // Taken before the conversion, so the comparison at the end shows that a refused source was
    // not written to.
    const std::string before = ReadAll(folder.Host("current.mlv"));
    EXPECT_EQ(ConvertLegacyDocument(folder.Path("current.mlv"), folder.Path("new.mlv")), -10);
    EXPECT_EQ(ReadAll(folder.Host("current.mlv")), before);
}

TEST(ConvertLegacyDocument, TargetThatCannotBeCreated)
{
    TempFolder folder;
    ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), Document{}));
    // The source is a default document that would convert, so the code can come from the target
    // alone.
    EXPECT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("no/such/folder/new.mlv")), -11);
}

TEST(ConvertLegacyDocument, ConvertedFileHasTheStreamsOfTheCurrentFormat)
{
    TempFolder folder;
    Document doc;
    doc.masterPages = 2;
    doc.bodyPages = 3;
    ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
    const std::string source = ReadAll(folder.Host("old.mlv"));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);
    EXPECT_EQ(ReadAll(folder.Host("old.mlv")), source);
    // Two master and three body pages give MasterPAGE0 to 1 and PAGE0 to 2. WebPAGE0 appears
    // although the test asks for no web page: the converter adds it.
    EXPECT_EQ(StreamNames(folder.Host("new.mlv")),
              "['Anchored Frame', 'Attribute', 'Contents', 'Image Stack', 'Master Anchored Frame', "
              "'MasterPAGE0', 'MasterPAGE1', 'PAGE0', 'PAGE1', 'PAGE2', 'WebPAGE0']\n"
              "89F415C0-07BE-11D0-BDC0-0000F061043F\n");
}

TEST(ConvertLegacyDocument, ContentsCarriesTheDocumentRecord)
{
    TempFolder folder;
    Document doc;
    doc.flags = 0x80000000u | 0x400u | 0x21u;
    doc.flags &= ~0x400u;  // a password flag is tested on its own
    ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);

    converted_file::File file(folder.Path("new.mlv"));
    ASSERT_TRUE(file.IsOpen());
    const std::vector<BYTE> contents = file.Plain(u"Contents");
    ASSERT_GE(contents.size(), 56u);
    const auto header = docfile::BuildHeader("9.01", 0, 10, 10);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), contents.begin()));

    // The records start after the 56 bytes of header. Their order is fixed: the document record,
    // the attachment count, then the lists of master, body and web pages.
    const auto records = ParseRecords(contents, 56);
    EXPECT_EQ(Tags(records), (std::vector<DWORD>{0x10000000, 0x11011100, 0x12000000, 0x12000000, 0x12000000}));
    for (const auto& record : records)
        EXPECT_TRUE(record.checksumOk) << std::hex << record.tag;
    const BYTE* body = records[0].body.data();
    ASSERT_EQ(records[0].body.size(), 572u);
    EXPECT_EQ(LoadU32(body), 0x21u);  // the password and top bits are cleared
    EXPECT_EQ(LoadU32(body + 4), 0u);
    EXPECT_EQ(LoadU32(body + 8), 7u);
    // Six numbers of four bytes, 100 to 105, fill bytes 12 to 35, and the four single bytes from
    // 0xA0 follow at 36. They show that the fields keep their values and places.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(LoadU32(body + 12 + 4 * i), static_cast<DWORD>(100 + i));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(body[36 + i], 0xA0 + i);
    EXPECT_EQ(LoadU16(body + 40), 0x1234);
    // The text is stored as UTF-16 with a terminating zero, so its two syllables take bytes 44 to
    // 47 and the zero follows at 48.
    EXPECT_EQ(LoadU16(body + 44), 0xC81C);  // 제
    EXPECT_EQ(LoadU16(body + 46), 0xBAA9);  // 목
    EXPECT_EQ(LoadU16(body + 48), 0);
    // This byte tells whether form information follows; it is 0 here and 1 when the source has a
    // form.
    EXPECT_EQ(body[564], 0);
    // Page counts: one master and one body page as in the source; the web list has its one page.
    EXPECT_EQ(LoadU32(records[2].body.data()), 1u);
    EXPECT_EQ(LoadU32(records[3].body.data()), 1u);
    EXPECT_EQ(LoadU32(records[4].body.data()), 1u);
    EXPECT_EQ(LoadU16(records[1].body.data()), 0u);
}

TEST(ConvertLegacyDocument, FormInformationFollowsTheDocumentRecord)
{
    TempFolder folder;
    Document doc;
    doc.formBody = std::vector<BYTE>(68, 0);
    (*doc.formBody)[0] = 0x11;
    (*doc.formBody)[24] = 1;  // one column and no rows: two column positions and one row position
    (*doc.formBody)[28] = 4;
    StoreU16(doc.formBody->data() + 64, 2);
    StoreU16(doc.formBody->data() + 66, 1);
    // Three values of four bytes, matching the counts 2 and 1 set just above; a tail of another
    // length would be refused.
    doc.formTail = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);

    converted_file::File file(folder.Path("new.mlv"));
    const auto records = ParseRecords(file.Plain(u"Contents"), 56);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].body[564], 1);
    // The form record stands directly after the document record, ahead of the attachments, with
    // body and tail unchanged.
    EXPECT_EQ(records[1].tag, 0x13000000u);
    EXPECT_EQ(records[1].body, *doc.formBody);
    EXPECT_EQ(records[1].extra, doc.formTail);
}

TEST(ConvertLegacyDocument, AttachmentsAreWidenedAndTheirFilesCopied)
{
    TempFolder folder;
    Document doc;
    // The first entry names a stored file, File1; the second has an empty name and a path with one
    // double-byte Korean character.
    doc.attachments = {{1, 0, "C:\\a.txt", "File1"}, {2, 1, "\xC7\xD1.doc", ""}};
    doc.attachFileData = "attached bytes";
    ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
    const std::string source = ReadAll(folder.Host("old.mlv"));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);
    EXPECT_EQ(ReadAll(folder.Host("old.mlv")), source);

    converted_file::File file(folder.Path("new.mlv"));
    const auto records = ParseRecords(file.Plain(u"Contents"), 56);
    ASSERT_EQ(Tags(records), (std::vector<DWORD>{0x10000000, 0x11011100, 0x11011101, 0x11011101, 0x12000000,
                                                 0x12000000, 0x12000000}));
    EXPECT_EQ(LoadU16(records[1].body.data()), 2);
    const auto& first = records[2];
    EXPECT_EQ(LoadU32(first.body.data()), 1u);
    // Lengths are in bytes of the widened text: 8 characters take 16 and the 5 of File1 take 10.
    // The two texts follow each other without a terminator, so the extra part is 16 + 10 = 26
    // bytes.
    EXPECT_EQ(LoadU16(first.body.data() + 8), 16);  // 8 single-byte characters
    EXPECT_EQ(LoadU16(first.body.data() + 10), 10);
    ASSERT_EQ(first.extra.size(), 26u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(first.extra.data()), 13), u"C:\\a.txtFile1");
    const auto& second = records[3];
    EXPECT_EQ(LoadU32(second.body.data() + 4), 1u);
    EXPECT_EQ(LoadU16(second.body.data() + 8), 10);  // "한.doc": 6 bytes, 5 units
    EXPECT_EQ(LoadU16(second.body.data() + 10), 0);
    EXPECT_EQ(LoadU16(second.extra.data()), 0xD55C);

    // Texts are widened but file contents are not: the attached bytes must arrive as they were.
    EXPECT_EQ(legacy_fixture::RunPython("import sys, olefile\n"
                                        "print(olefile.OleFileIO(sys.argv[1]).openstream(\"AttachFiles/File1\").read())\n",
                                        folder.Host("new.mlv")),
              "b'attached bytes'\n");
}

TEST(ConvertLegacyDocument, PasswordProtectedDocuments)
{
    struct Case {
        std::deque<std::u16string> entries;
        int expected;
    };
    // Three wrong entries end the conversion, so the correct fourth one in the last case is never
    // used. An empty list fails with the same code.
    for (const auto& [entries, expected] : std::vector<Case>{
             {{u"secret"}, 1},
             {{u"wrong", u"secret"}, 1},
             {{}, -100},
             {{u"wrong", u"wrong", u"wrong", u"secret"}, -100}}) {
        TempFolder folder;
        ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), Protected("secret")));
        PasswordEntries answers(entries);
        EXPECT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), expected);
        if (expected == -100) {
            // The target is created before the password is settled, so a failed conversion leaves
            // an empty file behind rather than none.
            EXPECT_TRUE(std::filesystem::exists(folder.Host("new.mlv")));
            EXPECT_EQ(std::filesystem::file_size(folder.Host("new.mlv")), 0u);
        } else {
            // The converted file has no password: flag cleared, streams without key.
            converted_file::File file(folder.Path("new.mlv"));
            const auto records = ParseRecords(file.Plain(u"Contents"), 56);
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(LoadU32(records[0].body.data()) & 0x400u, 0u);
            // Decompressing without a key and finding the expected first tag shows that the stream
            // is no longer encrypted.
            const auto attribute = ParseRecords(file.Decompressed(u"Attribute"));
            ASSERT_FALSE(attribute.empty());
            EXPECT_EQ(attribute[0].tag, 0x11012100u);
        }
    }
}

TEST(ConvertLegacyDocument, FailedAnchoredFramesOrPicturesStillWriteWhatWasRead)
{
    // One of the two streams is missing in each pass: first the anchored frames, then the
    // pictures.
    for (bool missingFrames : {true, false}) {
        TempFolder folder;
        Document doc;
        doc.anchoredFrame = !missingFrames;
        doc.imageStack = missingFrames;
        ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
        // A result of -10 does not mean there is no target: the file has a valid header, and its
        // Image Stack stream has content even in the pass where the source had none.
        EXPECT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), -10);
        converted_file::File file(folder.Path("new.mlv"));
        ASSERT_TRUE(file.IsOpen()) << missingFrames;
        const auto contents = file.Plain(u"Contents");
        const auto header = docfile::BuildHeader("9.01", 0, 10, 10);
        ASSERT_GE(contents.size(), header.size());
        EXPECT_TRUE(std::equal(header.begin(), header.end(), contents.begin()));
        EXPECT_FALSE(file.Decompressed(u"Image Stack").empty());
    }
}

TEST(ConvertLegacyDocument, ConvertedDocumentOpens)
{
    TempFolder folder;
    Document doc;
    doc.attachments = {{1, 0, "C:\\a.txt", "File1"}};
    doc.attachFileData = "attached bytes";
    ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);
    // Must exist before the document is opened, so that a message box raised on opening is
    // recorded; one with any text at all then fails the test.
    RecordingMessageBoxPresenter boxes;
    CKivDoc opened;
    EXPECT_TRUE(opened.OnOpenDocument(folder.Path("new.mlv")));
    for (const auto& box : boxes.boxes)
        ADD_FAILURE() << box.text.ToUtf8();
}

TEST(ConvertLegacyDocument, EveryCutOfContentsIsRefusedCleanly)
{
    Document doc;
    doc.formBody = std::vector<BYTE>(68, 0);
    StoreU16(doc.formBody->data() + 64, 1);
    doc.formTail = {1, 0, 0, 0};
    doc.attachments = {{1, 0, "a", "File1"}};
    doc.attachFileData = "x";
    const std::vector<BYTE> whole = legacy_fixture::ContentsBytes(doc);
    // Cuts fall at 0, 13, 26 and so on rather than at each byte. Those up to 52 end inside the
    // 56-byte header and the later ones among the records.
    for (size_t length = 0; length < whole.size(); length += 13) {
        TempFolder folder;
        doc.rawContents = std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(length));
        ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
        EXPECT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), -10) << length;
    }
    TempFolder folder;
    doc.rawContents = whole;
    ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
    // The uncut bytes convert, which shows that the refusals above came from the cuts and not from
    // the document itself.
    EXPECT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);
}

TEST(ConvertLegacyDocument, DamagedCountsAndSizesInContentsAreRefused)
{
    Document doc;
    doc.attachments = {{1, 0, "a", "File1"}};
    const std::vector<BYTE> whole = legacy_fixture::ContentsBytes(doc);
    // The tag, sizes and first body word (the counts) of every record, set to values a damaged
    // file may hold; the checksum is left as it was, as damage would leave it.
    std::vector<size_t> offsets;
    size_t start = 56;
    for (const auto& record : ParseRecords(whole, 56)) {
        for (size_t field : {0, 4, 8, 12})
            offsets.push_back(start + field);
        // A record takes 13 bytes besides its body and extra part, so this steps to the start of
        // the next one.
        start += 13 + record.body.size() + record.extra.size();
    }
    // If the walk did not end exactly at the last byte, the offsets would not lie on record fields
    // and the damage below would hit arbitrary bytes.
    ASSERT_EQ(start, whole.size());
    for (size_t offset : offsets) {
        // Zero, the largest signed value, and all bits set, which reads as -1 when signed: the
        // values at which size arithmetic tends to overflow.
        for (DWORD value : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            TempFolder folder;
            // Copied anew each time, so a single field is damaged per conversion.
            std::vector<BYTE> damaged = whole;
            StoreU32(damaged.data() + offset, value);
            doc.rawContents = damaged;
            ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
            const int result = ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv"));
            // Either outcome is accepted, since some damage leaves a document that can still be
            // read; another code, or a crash, is a failure.
            EXPECT_TRUE(result == -10 || result == 1) << offset << " " << value << " " << result;
        }
    }
}

TEST(ConvertLegacyDocument, DocumentOpeningReachesTheConverter)
{
    for (const char* version : {"5.00", "6.00"}) {
        TempFolder folder;
        Document doc;
        doc.version = version;
        ASSERT_TRUE(legacy_fixture::Build(folder.Host("old.mlv"), doc));
        // Goes through ConvertOldDocument instead of the converter itself, and shows that 5.00 is
        // taken as well as 6.00.
        EXPECT_EQ(ConvertOldDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1) << version;
        converted_file::File file(folder.Path("new.mlv"));
        EXPECT_FALSE(file.Plain(u"Contents").empty()) << version;
    }
}
