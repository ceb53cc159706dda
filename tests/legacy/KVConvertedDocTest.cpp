/*
 * Saves converted documents into a compound file in a temporary folder and reads the result back,
 * stream by stream, as tagged records. WriterFixture supplies the target storage, the compressed
 * stream, a zeroed document record and the attribute records; a test changes the document, calls
 * Save and then Written, which gives up the storage so that the file can be opened. A page or
 * attribute record that cannot be written costs its own stream or the rest of it, while a missing
 * storage, missing form information or a broken image stack makes Save throw. The last tests store
 * single records and frames into memory.
 */
#include "legacy/KVConvertedDoc.h"

#include <gtest/gtest.h>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "docmodel/KVCompressedStream.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"

using converted_file::ParseRecords;
using converted_file::Tags;
using legacy_fixture::TempFolder;

namespace {
// A converted document writing into a new compound file; the file is complete once the
// object is gone.
class WriterFixture {
public:
    explicit WriterFixture(const TempFolder& folder) : m_path(folder.Path("out.mlv"))
    {
        *m_target.Out() = CreateStorageFile(m_path);
        doc.m_targetStorage = m_target.Get();
        doc.m_stream = &m_stream;
        // With all bytes zero the record also says that no form information follows, so Save works
        // without m_formInfo.
        doc.m_docRecord.assign(KVConvertedDoc::kDocRecordSize, 0);
        // The attribute records of a document whose "Attribute" held nothing.
        KVLegacyDoc empty;
        // The conversion puts its results into the document behind this pointer, so it must be set
        // before the call.
        empty.m_convertedDoc = &doc;
        empty.ConvertAttributeRecords();
    }
    // Releases the target so that it can be read.
    converted_file::File Written()
    {
        // The document's pointer is cleared first because Reset gives up the fixture's own
        // reference to the storage. From here on a Save would throw for want of a target.
        doc.m_targetStorage = nullptr;
        m_target.Reset();
        return converted_file::File(m_path);
    }

    KVConvertedDoc doc;

private:
    CString m_path;
    ComRef<IStorage> m_target;
    KVCompressedStream m_stream;
};

// Lists the streams and storages with Python's olefile, a reader independent of converted_file.
// The storage has to be released before this is called.
std::string Names(const TempFolder& folder)
{
    return legacy_fixture::RunPython("import sys, olefile\n"
                                     "f = olefile.OleFileIO(sys.argv[1])\n"
                                     "print(sorted(\"/\".join(e) for e in f.listdir(streams=True, storages=True)))\n",
                                     folder.Host("out.mlv"));
}

// The tags of one style object without attributes, in file order; 0x11010800 really comes twice. A
// page holds this run after each of its two 0x11011300 records.
const std::vector<DWORD> kBlankStyleObject = {0x11010400, 0x11010500, 0x11010600, 0x11010700,
                                              0x11010900, 0x11010800, 0x11010800};
}  // namespace

TEST(KVConvertedDoc, WithoutTargetStorageNothingIsWritten)
{
    KVConvertedDoc doc;
    EXPECT_THROW(doc.Save(), CUserException);
}

TEST(KVConvertedDoc, DefaultWebPage)
{
    TempFolder folder;
    {
        WriterFixture writer(folder);
        writer.doc.Save();
        converted_file::File file = writer.Written();
        const auto records = ParseRecords(file.Decompressed(u"WebPAGE0"));
        // Twenty records in all: the page, two areas of eight records each, and three closing
        // ones. Indexes 3 to 5 below therefore lie in the first area's style object, and the last
        // three are reached from the end.
        std::vector<DWORD> expected = {0x11000000, 0x11011300};
        expected.insert(expected.end(), kBlankStyleObject.begin(), kBlankStyleObject.end());
        expected.push_back(0x11011300);
        expected.insert(expected.end(), kBlankStyleObject.begin(), kBlankStyleObject.end());
        expected.insert(expected.end(), {0x11020000, 0x11010000, 0x11020000});
        ASSERT_EQ(Tags(records), expected);
        for (const auto& record : records)
            EXPECT_TRUE(record.checksumOk) << std::hex << record.tag;

        const BYTE* page = records[0].body.data();
        ASSERT_EQ(records[0].body.size(), 652u);
        EXPECT_EQ(LoadU32(page), 11906u);
        EXPECT_EQ(LoadU32(page + 4), 16838000u);
        EXPECT_EQ(LoadU16(page + 28), 1);
        EXPECT_EQ(LoadU16(page + 30), 1);
        EXPECT_EQ(LoadU32(page + 32), 1u);
        // The usable extent is the page less a margin of 113 twips on both sides: 11906 - 226 =
        // 11680 across and 16838000 - 226 = 16837774 down.
        const BYTE* def = page + 132;
        for (size_t offset : {0, 2, 4, 6})
            EXPECT_EQ(LoadU16(def + offset), 113) << offset;
        EXPECT_EQ(LoadU32(def + 16), 16837774u);
        EXPECT_EQ(LoadU32(def + 64), 11680u);
        EXPECT_EQ(def[8], 1);
        EXPECT_EQ(page[648], 0);
        EXPECT_EQ(page[649], 0);

        EXPECT_EQ(records[1].body, std::vector<BYTE>(20, 0));
        EXPECT_EQ(records[3].body[12], 255);  // pen
        EXPECT_EQ(records[4].body[28], 255);  // brush
        EXPECT_TRUE(records[4].extra.empty());
        EXPECT_EQ(records[5].body[4], 255);   // shade

        const auto& bodyList = records[records.size() - 3];
        EXPECT_EQ(LoadU32(bodyList.body.data()), 1u);
        // The one frame counted by the list before it starts at the margins and carries the same
        // extent as the page definition.
        const BYTE* frame = records[records.size() - 2].body.data();
        EXPECT_EQ(frame[12], 2);
        EXPECT_EQ(LoadU32(frame + 24), 113u);
        EXPECT_EQ(LoadU32(frame + 28), 113u);
        EXPECT_EQ(LoadU32(frame + 32), 11680u);
        EXPECT_EQ(LoadU32(frame + 36), 16837774u);
        EXPECT_EQ(LoadU32(records.back().body.data()), 0u);
    }
    EXPECT_EQ(Names(folder),
              "['Anchored Frame', 'Attribute', 'Contents', 'Image Stack', 'Master Anchored Frame', "
              "'WebPAGE0']\n");
}

TEST(KVConvertedDoc, PageStreamsCountFromZeroInEachList)
{
    TempFolder folder;
    {
        WriterFixture writer(folder);
        // Page numbers start at 1 but stream names at 0, so page 3 is looked for in PAGE2.
        for (int i = 0; i < 3; ++i)
            writer.doc.m_bodyPages.Append()->m_pageNumber = static_cast<WORD>(i + 1);
        // A page without its header and footer bodies cannot be written: its stream is
        // abandoned and the save goes on.
        for (KVConvPage* page : {writer.doc.m_bodyPages.GetAt(0), writer.doc.m_bodyPages.GetAt(1),
                                 writer.doc.m_bodyPages.GetAt(2)}) {
            if (page->m_pageNumber == 2)
                continue;
            for (KVConvHeaderFooter* area : {&page->m_header, &page->m_footer}) {
                // Called for its effect alone: a record whose body was never asked for is refused
                // when it is stored.
                area->m_record.Body();
                area->m_style = std::make_unique<KVConvDrawObj>();
                InitBlankAttributes(*area->m_style);
            }
        }
        writer.doc.Save();
        converted_file::File file = writer.Written();
        const auto contents = ParseRecords(file.Plain(u"Contents"), 56);
        ASSERT_EQ(contents.size(), 5u);
        EXPECT_EQ(LoadU32(contents[2].body.data()), 0u);
        // Three pages were appended, and the count stays 3 although the second one's stream was
        // abandoned.
        EXPECT_EQ(LoadU32(contents[3].body.data()), 3u);
        EXPECT_EQ(LoadU32(contents[4].body.data()), 1u);
        const auto third = ParseRecords(file.Decompressed(u"PAGE2"));
        ASSERT_FALSE(third.empty());
        EXPECT_EQ(LoadU16(third[0].body.data() + 28), 3);
        // The default page definition: A4 with 25 and 20 mm margins.
        const BYTE* def = third[0].body.data() + 132;
        EXPECT_EQ(LoadU32(third[0].body.data() + 4), 16838u);
        EXPECT_EQ(LoadU16(def), 1417);
        EXPECT_EQ(LoadU16(def + 4), 1134);
        // 16838 - 2 * 1417 = 14004 down, and 11906 - 2 * 1134 = 9638 across.
        EXPECT_EQ(LoadU32(def + 16), 14004u);
        EXPECT_EQ(LoadU32(def + 64), 9638u);
        EXPECT_EQ(def[448], 1);
        EXPECT_EQ(def[496], 1);
        EXPECT_EQ(def[497], 1);
    }
    const std::string names = Names(folder);
    EXPECT_NE(names.find("'PAGE0'"), std::string::npos) << names;
    EXPECT_NE(names.find("'PAGE2'"), std::string::npos) << names;
    EXPECT_EQ(names.find("MasterPAGE"), std::string::npos) << names;
}

TEST(KVConvertedDoc, FormInformationOnlyWhenTheDocumentRecordSaysSo)
{
    for (BYTE follows : {0, 1}) {
        TempFolder folder;
        WriterFixture writer(folder);
        writer.doc.m_docRecord[KVConvertedDoc::kFormFollowsOffset] = follows;
        // Form information is held in both rounds, so the byte in the document record alone
        // decides whether it is written.
        writer.doc.m_formInfo = KVConvertedDoc::NewFormInfo();
        // One position in the first table and none in the second announce 4 bytes of extra data,
        // just what SetExtra gets; any shorter and the record would be refused.
        StoreU16(writer.doc.m_formInfo->Body() + 64, 1);
        writer.doc.m_formInfo->SetExtra({5, 0, 0, 0});
        writer.doc.Save();
        const auto contents = ParseRecords(writer.Written().Plain(u"Contents"), 56);
        ASSERT_GE(contents.size(), 2u);
        EXPECT_EQ(contents[1].tag == 0x13000000, follows == 1);
        if (follows) {
            EXPECT_EQ(contents[1].extra, (std::vector<BYTE>{5, 0, 0, 0}));
        }
    }
    TempFolder folder;
    WriterFixture writer(folder);
    // Form information is announced but m_formInfo was not set, and Save throws rather than leave
    // the record out.
    writer.doc.m_docRecord[KVConvertedDoc::kFormFollowsOffset] = 1;
    EXPECT_THROW(writer.doc.Save(), CUserException);
}

TEST(KVConvertedDoc, ScriptsAreAlwaysWrittenEmpty)
{
    TempFolder folder;
    WriterFixture writer(folder);
    // A count and extra data are planted here so that an empty record in the file proves they were
    // ignored.
    StoreU32(writer.doc.m_scripts.Body(), 5);
    writer.doc.m_scripts.SetExtra({1, 2, 3});
    writer.doc.Save();
    const auto records = ParseRecords(writer.Written().Decompressed(u"Attribute"));
    const auto tags = Tags(records);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.front(), 0x11012100u);
    const auto scripts = std::find(tags.begin(), tags.end(), 0x11011f00u);
    ASSERT_NE(scripts, tags.end());
    const auto& record = records[scripts - tags.begin()];
    EXPECT_EQ(record.body, std::vector<BYTE>(4, 0));
    EXPECT_TRUE(record.extra.empty());
}

TEST(KVConvertedDoc, AnUnwritableAttributeRecordCutsTheStreamButNotTheSave)
{
    TempFolder folder;
    WriterFixture writer(folder);
    // Without its body the font record cannot be stored. That ends "Attribute" early, yet "Image
    // Stack" must still be written.
    writer.doc.m_fonts.m_record.DropBody();
    writer.doc.Save();
    converted_file::File file = writer.Written();
    const auto tags = Tags(ParseRecords(file.Decompressed(u"Attribute")));
    EXPECT_EQ(std::find(tags.begin(), tags.end(), 0x11011500u), tags.end());  // nothing after the fonts
    EXPECT_FALSE(file.Decompressed(u"Image Stack").empty());
}

// Unlike a bad attribute record, a bad image stack is not passed over: the exception leaves Save.
TEST(KVConvertedDoc, AFailedNamedStreamFailsTheSave)
{
    TempFolder folder;
    WriterFixture writer(folder);
    StoreU32(writer.doc.m_imageStack.m_count.Body(), 1);  // one item counted, none held
    EXPECT_THROW(writer.doc.Save(), CUserException);
}

TEST(KVConvRecordHolder, AnExtraShorterThanItsBodyAnnouncesIsNotWritten)
{
    KVConvRecordHolder holder(0x13000000, 68, extra_rule::U16SumTimes(64, 66, 4));
    // The body now announces (3 + 0) * 4 = 12 bytes, while only 4 are supplied.
    StoreU16(holder.Body() + 64, 3);
    holder.SetExtra({1, 2, 3, 4});
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(holder.Store(ar), CUserException);
    // The archive buffers what it is given, so it is closed before the length is read; 0 then
    // shows that the refusal came before the first byte was stored.
    ar.Close();
    EXPECT_EQ(file.GetLength(), 0u);

    // Body() is never called on this holder, so there is nothing to store.
    KVConvRecordHolder empty(0x15000000, 4);
    CMemFile other;
    CArchive ar2(&other, CArchive::store);
    EXPECT_THROW(empty.Store(ar2), CUserException);
    ar2.Close();
}

TEST(KVConvFrame, WritesWhatItsFlagsAnnounce)
{
    struct Case {
        const char* what;
        BYTE byte120, byte121;
        bool withRecInf;
        std::vector<DWORD> tags;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"record only", 0, 0, false, {0x11020000, 0x11010000}},
             {"presentation block", 1, 0, false, {0x11020000, 0x11010000, 0x11060000}},
             {"RecInf", 0, 1, true, {0x11020000, 0x11010000, 0x11012200}}}) {
        KVConvFrameList list;
        auto frame = std::make_unique<KVConvFrame>();
        frame->m_record.Body()[120] = c.byte120;
        frame->m_record.Body()[121] = c.byte121;
        // The block is ready in every case, so its absence from the file is due to byte 120 and
        // not to missing data.
        frame->m_presentInfo.Body();
        if (c.withRecInf) {
            StoreU16(frame->m_recInf.Body() + 66, 2);
            StoreU16(frame->m_recInf.Body() + 64, 1);
            frame->m_recInf.SetExtra(std::vector<BYTE>(4, 7));
        }
        list.Add(std::move(frame));
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            list.Serialize(ar);
            ar.Close();
        }
        // The length is taken first because Detach leaves the file empty. The block then belongs
        // to the caller, hence the copy and the free.
        const auto length = static_cast<size_t>(file.GetLength());
        BYTE* block = file.Detach();
        std::vector<BYTE> bytes(block, block + length);
        std::free(block);
        const auto records = ParseRecords(bytes);
        EXPECT_EQ(Tags(records), c.tags) << c.what;
        EXPECT_EQ(LoadU32(records[0].body.data()), 1u) << c.what;
        if (c.withRecInf) {
            EXPECT_EQ(records.back().extra.size(), 4u);
        }
    }
    // Content announced but not held: refused instead of a file that promises a record.
    KVConvFrame frame;
    frame.m_record.Body()[122] = 1;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(frame.SerializeBody(ar), CUserException);
    // Drops whatever was buffered before the exception instead of flushing it as Close would.
    ar.Abort();
}
