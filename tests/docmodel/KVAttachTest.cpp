/*
 * Runs an attachment list against a real compound file in a temporary directory and checks both
 * the bytes it writes and the streams it leaves behind. Save reproduces the two-step order of a
 * save: the list goes into a byte record first, and only then does the pending work touch the
 * "AttachFiles" storage. Expected records are put together by hand in Head and ItemRecord, so the
 * list's writer is not compared with itself. Attached and HasAttachStorage then look into the same
 * root storage that Save handed to the list.
 */
#include "docmodel/KVAttach.h"

#include <gtest/gtest.h>

#include <fstream>

#include "docmodel/KVCompressedStream.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace textmodel_test;
using storagetest::TempDir;

namespace {
class AttachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(StgCreateDocfile(CString::FromUtf8(m_dir.File("doc.mlv")),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE |
                                       STGM_TRANSACTED,
                                   0, &m_root),
                  S_OK);
    }
    void TearDown() override { m_root->Release(); }

    std::string Plant(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of its statement and
        // the file is complete before its path is handed out. Binary mode keeps the byte count
        // equal to the string's length, which the size checks depend on.
        const std::string path = m_dir.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // What a save does: the list into "Contents", then the pending states.
    std::vector<BYTE> Save(KVAttachArray& list)
    {
        // Set on every save, because a list that was just loaded from bytes has not been given a
        // root storage yet.
        list.SetRootStorage(m_root);
        std::vector<BYTE> contents = Stored([&](CArchive& ar) { list.Serialize(ar); });
        // ApplyPending gets an archive over a throwaway memory file, so the returned bytes hold
        // only what Serialize wrote.
        CMemFile none;
        CArchive ar(&none, CArchive::store);
        list.ApplyPending(ar);
        ar.Close();
        return contents;
    }

    bool HasAttachStorage()
    {
        // Failure to open is taken as absence. The reference is released at once because a
        // substorage of a compound file is opened exclusively, and a later open would fail while
        // this one is held.
        IStorage* s = nullptr;
        if (FAILED(m_root->OpenStorage(u"AttachFiles", nullptr, attachfiles::kOpenStorage, nullptr,
                                       0, &s)))
            return false;
        s->Release();
        return true;
    }

    // The decompressed bytes of an attachment stream, or "<none>".
    std::string Attached(const char16_t* name)
    {
        IStorage* s = nullptr;
        if (FAILED(m_root->OpenStorage(u"AttachFiles", nullptr, attachfiles::kOpenStorage, nullptr,
                                       0, &s)))
            return "<none>";
        std::string out = "<none>";
        KVCompressedStream stream;
        if (stream.OpenStream(s, name, CFile::modeRead | CFile::shareExclusive)) {
            stream.OpenForRead(1, nullptr, 0);
            out.clear();
            char block[256];
            // A read of 0 bytes ends the loop. An attachment of 5000 bytes needs at least 20
            // rounds with this 256-byte block.
            while (UINT got = stream.Read(block, sizeof block))
                out.append(block, got);
            stream.Close();
        }
        s->Release();
        return out;
    }

    TempDir m_dir;
    // Holds the reference handed out by StgCreateDocfile; TearDown gives it back.
    IStorage* m_root = nullptr;
};

// Builds the expected record of one attachment. The two lengths count bytes, not characters, and
// the strings follow back to back in the extra block without terminators: path "p" and stream
// "File1" give lengths 2 and 10 and 12 extra bytes.
std::vector<BYTE> ItemRecord(LONG size, DWORD state, const std::u16string& path,
                             const std::u16string& stream)
{
    ByteWriter body, extra;
    body.I32(size);
    body.U32(state);
    body.U16(static_cast<WORD>(path.size() * 2));
    body.U16(static_cast<WORD>(stream.size() * 2));
    for (char16_t c : path + stream)
        extra.U16(c);
    return Record(KVAttachFile::kRecordTag, body.Data(), extra.Data());
}

// Builds the record that opens a list: the count in little-endian order, then two zero bytes.
// Head(3) has the body 3, 0, 0, 0.
std::vector<BYTE> Head(WORD count)
{
    return Record(KVAttachArray::kRecordTag, {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8), 0, 0});
}

void LoadList(KVAttachArray& list, const std::vector<BYTE>& bytes)
{
    Load(bytes, [&](CArchive& ar) { list.Serialize(ar); });
}

std::u16string U(const std::string& s)
{
    return CString::FromUtf8(s).Str();
}
}  // namespace

TEST_F(AttachTest, EmptyListWritesCountZeroAndNoStorage)
{
    KVAttachArray list;
    EXPECT_EQ(Save(list), Head(0));
    EXPECT_FALSE(HasAttachStorage());
}

TEST_F(AttachTest, StoresRemovesAndKeepsStreamNames)
{
    KVAttachArray list;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        list.AttachFile(CString::FromUtf8(Plant(name, std::string(5000, name[0]))));
    const std::vector<BYTE> first = Save(list);
    // These bytes were taken before ApplyPending ran, so sizes and stream names are already
    // settled while the list is being written. Names count up from File1 in list order.
    EXPECT_EQ(first, Concat({Head(3), ItemRecord(5000, 1, U(m_dir.File("a.txt")), u"File1"),
                             ItemRecord(5000, 1, U(m_dir.File("b.txt")), u"File2"),
                             ItemRecord(5000, 1, U(m_dir.File("c.txt")), u"File3")}));
    EXPECT_EQ(Attached(u"File2"), std::string(5000, 'b'));

    // Reopened, the second removed: the third keeps its own stream.
    KVAttachArray reopened;
    LoadList(reopened, first);
    // The index is zero-based, so this marks b.txt.
    reopened.MarkForRemoval(1);
    const std::vector<BYTE> second = Save(reopened);
    ASSERT_EQ(reopened.GetSize(), 2);
    // The body starts 12 bytes into the record, so this is the written count. It already leaves
    // out the marked item, although the streams are dealt with only after the list is written.
    EXPECT_EQ(LoadU16(second.data() + 12), 2);
    EXPECT_EQ(reopened.GetAt(1)->m_streamName, u"File3");
    EXPECT_EQ(Attached(u"File2"), "<none>");
    EXPECT_EQ(Attached(u"File1"), std::string(5000, 'a'));
    EXPECT_EQ(Attached(u"File3"), std::string(5000, 'c'));

    // A new attachment at position 3 does not take the name of the kept third stream.
    reopened.AttachFile(CString::FromUtf8(Plant("d.txt", "dd")));
    Save(reopened);
    // The new item stands third, but File3 is in use, so it gets File4. File2 is free again by now
    // and is still not reused.
    EXPECT_EQ(reopened.GetAt(2)->m_streamName, u"File4");
    EXPECT_EQ(Attached(u"File4"), "dd");
    EXPECT_EQ(Attached(u"File3"), std::string(5000, 'c'));
}

// Both loaded records carry state 1 and the path of a file that really exists here. The first has
// size -1 and no stream name, so it was never stored and the save drops it. The second names a
// stream and is written back unchanged. In neither case may the file's content end up in the
// document, and no storage is created.
TEST_F(AttachTest, LoadedRequestsNeverReadTheirPaths)
{
    const std::string planted = Plant("secret.txt", "planted secret");
    KVAttachArray list;
    LoadList(list, Concat({Head(2), ItemRecord(-1, 1, U(planted), u""),
                           ItemRecord(0, 1, U(planted), u"File2")}));
    ASSERT_EQ(list.GetSize(), 2);
    const std::vector<BYTE> saved = Save(list);
    EXPECT_EQ(saved, Concat({Head(1), ItemRecord(0, 1, U(planted), u"File2")}))
        << "the unstored request is dropped, the stored item kept as it was";
    for (const char16_t* name : {u"File1", u"File2"})
        EXPECT_NE(Attached(name), "planted secret");
    EXPECT_FALSE(HasAttachStorage());
}

TEST_F(AttachTest, UnreadableSourceIsReportedAndNotListed)
{
    RecordingMessageBoxPresenter boxes;
    KVAttachArray list;
    const std::string missing = m_dir.File("gone.txt");
    list.AttachFile(CString::FromUtf8(missing));
    EXPECT_EQ(Save(list), Head(0));
    // Counted after the save, so the failure is reported once over attaching and saving together.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString::FromUtf8(missing + " 파일을 열 수 없습니다. (오류:2)"));
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_FALSE(HasAttachStorage());
}

TEST_F(AttachTest, DamagedRecordsAbortWithTheirMessage)
{
    const std::vector<BYTE> good = ItemRecord(3, 0, u"p", u"File1");
    ByteWriter oddBody;
    oddBody.I32(3);
    oddBody.U32(0);
    // A length of 3 bytes cannot be a whole number of 16-bit characters. The case supplies 4 extra
    // bytes, so the length is wrong only by being odd.
    oddBody.U16(3);
    oddBody.U16(0);
    ByteWriter longBody;
    longBody.I32(3);
    longBody.U32(0);
    // Both lengths are even, so they pass as character data, but together they ask for 131068
    // bytes where the case supplies 2. The sum no longer fits 16 bits.
    longBody.U16(0xFFFE);
    longBody.U16(0xFFFE);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        const char16_t* message;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"head checksum", [] { auto h = Head(1); h.back() ^= 1; return h; }(),
              u"첨부 파일 목록을 읽는 중 오류가 발생하였습니다."},
             {"odd string length", Concat({Head(1), Record(KVAttachFile::kRecordTag, oddBody.Data(), {1, 2, 3, 4})}),
              u"첨부 파일을 읽는 중 오류가 발생하였습니다."},
             {"strings beyond the extra block",
              Concat({Head(1), Record(KVAttachFile::kRecordTag, longBody.Data(), {1, 2})}),
              u"첨부 파일을 읽는 중 오류가 발생하였습니다."},
             {"fewer items than counted", Concat({Head(2), good}), nullptr},
         }) {
        // A fresh recorder for every case, so that the count of one box below belongs to this case
        // alone.
        RecordingMessageBoxPresenter boxes;
        KVAttachArray list;
        bool threw = false;
        try {
            LoadList(list, c.bytes);
        } catch (CException&) {
            threw = true;
        }
        EXPECT_TRUE(threw) << c.what;
        // Holds for the short list as well: its first item is intact, yet it does not stay in the
        // list when the second is missing.
        EXPECT_EQ(list.GetSize(), 0) << c.what << ": nothing half-built";
        // A null message means that only the exception is required, whatever is shown to the user.
        if (c.message) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes.boxes[0].text, c.message) << c.what;
        }
    }
}
