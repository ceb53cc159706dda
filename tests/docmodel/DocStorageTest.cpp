/*
 * Checks version detection, repair, conversion and named-stream access on small compound files
 * that each test builds for itself. MakeFile writes the chosen streams, HeaderBytes supplies a
 * signature block for "Contents", and the result is read back through GetStream or, for
 * byte-for-byte comparison, ReadAll. Detection answers with a positive code for a known version
 * and a negative one for a failure. It can also hand back the storage it opened, which
 * CurrentVersionKnown then holds until the load takes it or it is let go. Several tests therefore
 * care about who holds the file at a given moment, and OpensExclusively is the probe for that.
 */
#include "docmodel/DocStorage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "docmodel/DocFileLayout.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/OlderVersionOpening.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CObject.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"

namespace {
std::string TempFile(const char* name)
{
    // A file left by an earlier case or run is removed, so a path nobody writes to afterwards is
    // really missing and a reused name starts fresh.
    std::string path = ::testing::TempDir() + name;
    std::remove(path.c_str());
    return path;
}

CString Wide(const std::string& s) { return CString::FromUtf8(s); }

std::vector<BYTE> ReadAll(const std::string& path)
{
    // A path that cannot be opened yields an empty vector, the same as an empty file;
    // ConvertOldDocumentTakesOnlyTheOlderVersions relies on this for its target.
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void PutStream(IStorage* storage, LPCTSTR name, const std::vector<BYTE>& bytes)
{
    COleStreamFile stream;
    // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on with the stream
    // missing.
    ASSERT_TRUE(stream.CreateStream(storage, name, docfile::kCreateStream));
    // An empty vector still creates the stream, with length zero. The repair tests need exactly
    // that: "Contents" present but empty, which is a different case from "Contents" absent.
    if (!bytes.empty())
        stream.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    stream.Close();
}

std::vector<BYTE> GetStream(IStorage* storage, LPCTSTR name)
{
    COleStreamFile stream;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(stream.OpenStream(storage, name, docfile::kOpenStream));
    std::vector<BYTE> bytes(static_cast<size_t>(stream.GetLength()));
    stream.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// A compound file with the given streams, committed.
void MakeFile(const std::string& path, std::initializer_list<std::pair<LPCTSTR, std::vector<BYTE>>> streams)
{
    IStorage* storage = CreateCompoundFile(Wide(path));
    ASSERT_NE(storage, nullptr);
    for (const auto& [name, bytes] : streams)
        PutStream(storage, name, bytes);
    ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    storage->Release();
}

std::vector<BYTE> HeaderBytes(const char* version)
{
    // Only the version text varies between callers; the other arguments stay at 0, 10, 10 even for
    // old versions, so detection in these tests has to depend on the version text.
    auto header = docfile::BuildHeader(version, 0, 10, 10);
    return std::vector<BYTE>(header.begin(), header.end());
}

// The smallest serializable object: one DWORD each way, so a round trip through a named stream can
// be judged by a single value.
class Note : public CObject {
    DECLARE_SERIAL(Note)
public:
    DWORD value = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
};
IMPLEMENT_SERIAL(Note, CObject, 1)
}  // namespace

TEST(DocStorage, DetectsTheVersionOfEverySignature)
{
    struct Case {
        const char* version;
        int code;
    };
    // Versions 9.01 and 9.00 share code 10, the current one, and 7.00 down to 5.00 count down from
    // 9 to 7. 4.00 has a header too but is not supported, so it gets -3, the same answer as a file
    // with no signature at all.
    for (auto [version, code] :
         {Case{"9.01", 10}, Case{"9.00", 10}, Case{"7.00", 9}, Case{"6.00", 8}, Case{"5.00", 7}, Case{"4.00", -3}}) {
        auto path = TempFile("detect.mlv");
        MakeFile(path, {{docfile::kContents, HeaderBytes(version)}});
        EXPECT_EQ(DetectDocumentVersion(Wide(path)), code) << version;
    }
}

TEST(DocStorage, DetectionFailures)
{
    // The failures stay distinguishable: -1 for no file, -4 for a compound file without
    // "Contents", -3 for content whose signature is not recognised.
    EXPECT_EQ(DetectDocumentVersion(Wide(TempFile("missing.mlv"))), -1);
    auto noContents = TempFile("nocontents.mlv");
    MakeFile(noContents, {{u"Other", {1, 2, 3}}});
    EXPECT_EQ(DetectDocumentVersion(Wide(noContents)), -4);
    // A plain file that starts with a current signature is seen through its converted view.
    auto plain = TempFile("plain.mlv");
    {
        auto bytes = HeaderBytes("9.01");
        // The temporary ofstream is destroyed at the end of the statement, which flushes and
        // closes the file before detection opens it. 56 bytes is the length of the header block.
        std::ofstream(plain, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 56);
    }
    EXPECT_EQ(DetectDocumentVersion(Wide(plain)), 10);
    auto text = TempFile("plain.txt");
    std::ofstream(text) << "hello";
    EXPECT_EQ(DetectDocumentVersion(Wide(text)), -3);
}

namespace {
// Whether the file can be opened now as a load opens it first: read-write, shared with nothing.
bool OpensExclusively(const std::string& path)
{
    IStorage* storage = nullptr;
    // STGM_SHARE_EXCLUSIVE makes the open fail while any other open of the file exists, so a FALSE
    // answer means somebody still holds it.
    const HRESULT hr = StgOpenStorage(Wide(path), nullptr, STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                      nullptr, 0, &storage);
    // The probe must let go at once, or it would itself block the next open of the same path.
    if (storage)
        storage->Release();
    return SUCCEEDED(hr);
}
}  // namespace

// The version check hands its open storage to the load only where the load's own open would
// open the file the same way now: a current file nothing else holds. A file another open holds
// is opened by the load itself, as before, in whatever mode is left to it.
TEST(DocStorage, TheVersionCheckKeepsItsStorageOnlyWhereTheLoadWouldOpenItSo)
{
    struct Case {
        const char* version;  // nullptr: no file
        bool heldElsewhere;
        int code;
        bool kept;
    };
    for (auto [version, heldElsewhere, code, kept] :
         {Case{"9.01", false, 10, true}, Case{"9.01", true, 10, false}, Case{"7.00", false, 9, false},
          Case{"6.00", false, 8, false}, Case{nullptr, false, -1, false}}) {
        auto path = TempFile("checked.mlv");
        if (version)
            MakeFile(path, {{docfile::kContents, HeaderBytes(version)}});
        IStorage* other = heldElsewhere ? OpenCompoundFile(Wide(path)) : nullptr;
        // A non-null starting value proves that the check clears the pointer when it keeps
        // nothing. Left untouched, it would fail the comparison with kept.
        IStorage* keep = reinterpret_cast<IStorage*>(1);
        EXPECT_EQ(DetectDocumentVersion(Wide(path), &keep), code) << (version ? version : "none");
        EXPECT_EQ(keep != nullptr, kept) << (version ? version : "none") << " " << heldElsewhere;
        if (other)
            other->Release();
        // A kept storage belongs to the caller, who has to release it; until then the exclusive
        // probe fails.
        if (keep) {
            EXPECT_FALSE(OpensExclusively(path));  // held as the load's open holds it
            EXPECT_EQ(GetStream(keep, docfile::kContents), HeaderBytes(version));
            keep->Release();
        }
        if (version) {
            // With both references gone the file must open exclusively again, which shows that the
            // check left no open of its own behind, whether or not it handed a storage over.
            EXPECT_TRUE(OpensExclusively(path)) << version;
        }
    }
}

// The load takes the checked storage of its own path, once; one nobody takes goes with the
// check's scope or when let go, and the file is free again.
TEST(DocStorage, ACheckedStorageIsTakenOnceByItsPathOrLetGo)
{
    auto path = TempFile("taken.mlv");
    // This file is never created. Only its name matters, as a path the checked storage does not
    // belong to.
    auto otherPath = TempFile("other.mlv");
    MakeFile(path, {{docfile::kContents, HeaderBytes("9.01")}});
    IStorage* checked = nullptr;
    ASSERT_EQ(DetectDocumentVersion(Wide(path), &checked), 10);
    ASSERT_NE(checked, nullptr);
    {
        CurrentVersionKnown known(Wide(path), checked);
        EXPECT_TRUE(CurrentVersionKnown::Covers(Wide(path)));
        // Asking with the wrong path must neither return the storage nor use it up; the next call
        // with the right path still gets it.
        EXPECT_EQ(CurrentVersionKnown::TakeCheckedStorage(Wide(otherPath)), nullptr);
        IStorage* taken = CurrentVersionKnown::TakeCheckedStorage(Wide(path));
        EXPECT_EQ(taken, checked);
        EXPECT_EQ(CurrentVersionKnown::TakeCheckedStorage(Wide(path)), nullptr);
        // Taking the storage passes the reference to the taker, so it is released here and not by
        // the scope object.
        if (taken)
            taken->Release();
    }
    EXPECT_TRUE(OpensExclusively(path));

    // The same variable is filled again; the storage it pointed to before has already been
    // released by its taker.
    ASSERT_EQ(DetectDocumentVersion(Wide(path), &checked), 10);
    {
        CurrentVersionKnown known(Wide(path), checked);
        // Nobody takes the storage this time, so the scope object holds the file until its
        // destructor runs at the closing brace.
        EXPECT_FALSE(OpensExclusively(path));
    }
    EXPECT_TRUE(OpensExclusively(path));

    ASSERT_EQ(DetectDocumentVersion(Wide(path), &checked), 10);
    CurrentVersionKnown known(Wide(path), checked);
    // Letting go early frees the file while the scope object is still alive, and a later take
    // finds nothing.
    known.ReleaseCheckedStorage();
    EXPECT_TRUE(OpensExclusively(path));
    EXPECT_EQ(CurrentVersionKnown::TakeCheckedStorage(Wide(path)), nullptr);
}

TEST(DocStorage, AnEmptyContentsBesidePageStreamsIsRebuilt)
{
    auto path = TempFile("repair.mlv");
    MakeFile(path, {{docfile::kContents, {}},
                    {u"PAGE0", {1}},
                    {u"PAGE1", {2}},
                    {u"MasterPAGE0", {3}},
                    {docfile::kAttribute, {4}},
                    {docfile::kAnchoredFrame, {5}}});
    // The repair itself, on a storage opened for it (opening a user's file never does this).
    IStorage* writable = OpenOrCreateStorage(Wide(path));
    ASSERT_NE(writable, nullptr);
    // The repair changes only the open storage; the commit that follows is what puts the new
    // "Contents" into the file.
    ASSERT_TRUE(RebuildContentsStream(writable));
    ASSERT_EQ(writable->Commit(STGC_OVERWRITE), S_OK);
    writable->Release();

    // The file is opened anew so that the checks see what was committed, not the state of the
    // writable storage.
    IStorage* storage = OpenCompoundFile(Wide(path));
    ASSERT_NE(storage, nullptr);
    auto contents = GetStream(storage, docfile::kContents);
    storage->Release();
    // A 56-byte header, then four records of 13 bytes of framing plus a body: 572 bytes, then
    // three bodies of 4 bytes. In all 56 + 585 + 17 + 34 = 692.
    ASSERT_EQ(contents.size(), 56u + (13 + 572) + (13 + 4) + 2 * (13 + 4));
    auto header = docfile::BuildHeader("5.00", 0, 7, 7);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), contents.begin()));
    ByteReader r(contents.data() + 56, contents.size() - 56);
    EXPECT_EQ(r.U32(), 0x10000000u);
    EXPECT_EQ(r.U32(), 572u);
    EXPECT_EQ(r.U32(), 0u);
    // The framing is 12 bytes before the body (tag, length, a zero DWORD) and one byte after it,
    // which is why each record ends with a skip of 1.
    ByteReader body = r.Sub(572);
    body.Skip(8);
    EXPECT_EQ(body.U32(), 32767u);  // frame-number counter
    EXPECT_EQ(body.I32(), 0);       // background picture
    EXPECT_EQ(body.I32(), -1);      // background colour
    r.Skip(1);
    EXPECT_EQ(r.U32(), 0x11011100u);
    r.Skip(4 + 4 + 4 + 1);
    // The master page count comes before the body page count: the file has one MasterPAGE stream
    // and two PAGE streams.
    for (DWORD pages : {1u, 2u}) {
        EXPECT_EQ(r.U32(), 0x12000000u);
        r.Skip(8);
        EXPECT_EQ(r.U32(), pages);
        r.Skip(1);
    }
    // The reads above add up to exactly the 692 bytes, so a failed reader means a record was
    // shorter than expected.
    EXPECT_FALSE(r.Failed());
}

// A file whose "Contents" is empty beside its page streams is a 5.00 document to the detection
// and the converter, which repair a private copy: the user's file, writable or read-only, stays
// byte for byte as it was.
TEST(DocStorage, DetectingAndConvertingNeverWriteTheUsersFile)
{
    for (bool readOnly : {false, true}) {
        auto path = TempFile(readOnly ? "repair-ro.mlv" : "repair-rw.mlv");
        MakeFile(path, {{docfile::kContents, {}},
                        {u"PAGE0", {1}},
                        {u"MasterPAGE0", {3}},
                        {docfile::kAttribute, {4}},
                        {docfile::kAnchoredFrame, {5}}});
        if (readOnly) {
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        }
        // The comparison covers the whole compound file, so even a commit that left the streams
        // alone but touched the file's own bookkeeping would show.
        const auto before = ReadAll(path);
        // 7 is the code of a 5.00 document, the version the rebuilt header carries.
        EXPECT_EQ(DetectDocumentVersion(Wide(path)), 7) << readOnly;
        EXPECT_EQ(ReadAll(path), before) << readOnly;
        auto target = TempFile(readOnly ? "repair-ro-out.mlv" : "repair-rw-out.mlv");
        ConvertOldDocument(Wide(path), Wide(target));  // the streams are not a real document
        EXPECT_EQ(ReadAll(path), before) << readOnly;
        ::chmod(path.c_str(), 0644);
    }
}

TEST(DocStorage, AnEmptyContentsWithoutPagesIsLeftAlone)
{
    auto path = TempFile("norepair.mlv");
    MakeFile(path, {{docfile::kContents, {}}, {docfile::kAttribute, {4}}});
    auto before = ReadAll(path);
    // Without a PAGE or MasterPAGE stream there is nothing to rebuild from, and "Attribute" alone
    // does not count. The empty "Contents" then has no signature, hence -3.
    EXPECT_EQ(DetectDocumentVersion(Wide(path)), -3);
    EXPECT_EQ(ReadAll(path), before);
}

TEST(DocStorage, ConvertOldDocumentTakesOnlyTheOlderVersions)
{
    auto current = TempFile("current.mlv");
    MakeFile(current, {{docfile::kContents, HeaderBytes("9.01")}});
    auto old = TempFile("old.mlv");
    MakeFile(old, {{docfile::kContents, HeaderBytes("5.00")}});
    auto target = TempFile("converted.mlv");
    EXPECT_EQ(ConvertOldDocument(Wide(old), u""), -12);
    EXPECT_EQ(ConvertOldDocument(Wide(current), Wide(target)), -12);
    EXPECT_NE(ConvertOldDocument(Wide(old), Wide(target)), 1);  // no converter yet
    EXPECT_TRUE(ReadAll(target).empty());
}

TEST(DocStorage, UnicodeTextFiles)
{
    auto yes = TempFile("u.txt"), no = TempFile("a.txt");
    // The literal is split because a hex escape takes every hex digit that follows it: written as
    // one piece, the "a" would become part of the second escape. FF FE is the little-endian UTF-16
    // mark; the big-endian order below is refused.
    std::ofstream(yes, std::ios::binary) << "\xFF\xFE" "a";
    std::ofstream(no, std::ios::binary) << "\xFE\xFF";
    EXPECT_TRUE(IsUnicodeTextFile(Wide(yes)));
    EXPECT_FALSE(IsUnicodeTextFile(Wide(no)));
    EXPECT_FALSE(IsUnicodeTextFile(Wide(TempFile("none.txt"))));
}

TEST(DocStorage, EmptyRecords)
{
    struct Case {
        DWORD tag;
        size_t bytes;
    };
    // The sizes include the 13 bytes of framing, so a 17-byte record has a 4-byte body and a
    // 65-byte one has 52.
    for (auto [tag, bytes] : {Case{0x11010300, 17}, Case{0x11011100, 17}, Case{0x11011f00, 17},
                              Case{0x11011e00, 65}, Case{0x20000000, 89 + 21}, Case{0x11012000, 21}}) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        WriteEmptyRecord(ar, tag);
        // Closing the archive flushes its buffer into the memory file; before that the length
        // could come out too small.
        ar.Close();
        EXPECT_EQ(file.GetLength(), bytes) << std::hex << tag;
    }
    // The recorder has to exist before the failing call, so that the message box lands in its
    // list.
    RecordingMessageBoxPresenter boxes;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(WriteEmptyRecord(ar, 0x11010100), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"아직 지원하지 않는 DummyElement를 쓰려고 했습니다."));
}

TEST(DocStorage, NamedStreamsRoundTripAndAMissingOneIsABadSchema)
{
    auto path = TempFile("named.mlv");
    IStorage* storage = CreateCompoundFile(Wide(path));
    ASSERT_NE(storage, nullptr);
    // One stream object serves all the calls below, so it must stay usable after a write, a read
    // and a failed open.
    KVCompressedStream stream;
    const BYTE key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Note out;
    out.value = 0xA5A5F00D;
    WriteNamedStream(storage, docfile::kImageStack, stream, out, key, 8);
    Note in;
    EXPECT_TRUE(ReadNamedStream(storage, docfile::kImageStack, stream, in, key, 8));
    EXPECT_EQ(in.value, 0xA5A5F00Du);
    try {
        ReadNamedStream(storage, docfile::kAnchoredFrame, stream, in, key, 8);
        // Reached only if the missing stream raised no exception.
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    }
    // A stream too short for the object: the read fails and reports FALSE.
    PutStream(storage, docfile::kAttribute, {});
    // An existing but empty stream is reported by the return value, unlike the missing one above,
    // which throws.
    EXPECT_FALSE(ReadNamedStream(storage, docfile::kAttribute, stream, in, nullptr, 0));
    storage->Release();
}

TEST(DocStorage, HighestPageStreamIndexReadsOnlyPageStreamNames)
{
    const std::string path = TempFile("highest-page.mlv");
    // PAGE013 has a leading zero, PAGE4x a trailing letter and PAGE no number, so none of them
    // counts and 12 is the highest body page.
    MakeFile(path, {{u"PAGE0", {1}}, {u"PAGE12", {1}}, {u"PAGE013", {1}}, {u"PAGE4x", {1}},
                    {u"MasterPAGE40", {1}}, {u"PAGE", {1}}, {u"Contents", {1}}});
    IStorage* storage = OpenCompoundFile(Wide(path));
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(HighestPageStreamIndex(storage, u""), 12);
    // The prefix has to match as well: MasterPAGE40 counts here but did not raise the body page
    // result above.
    EXPECT_EQ(HighestPageStreamIndex(storage, u"Master"), 40);
    // -1 means no page stream, since 0 is a valid index; a null storage gets the same answer.
    EXPECT_EQ(HighestPageStreamIndex(storage, u"Web"), -1);
    storage->Release();
    EXPECT_EQ(HighestPageStreamIndex(nullptr, u""), -1);
}
