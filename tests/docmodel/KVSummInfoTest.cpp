/*
 * Checks the summary property set from three sides: a file on disk read by Python's olefile, the
 * exact bytes of the stored stream, and the loading of intact, damaged or absent streams. The
 * byte-level tests go through StoredBytes, which saves a summary into an in-memory storage and
 * returns its stream, and LoadFromBytes, which does the reverse. PropertyOffset finds a property
 * inside those bytes so that a test can compare or damage it. Save and Load report 1 for success
 * and 0 for failure.
 */
#include "docmodel/KVSummInfo.h"

#include <gtest/gtest.h>

#include "platform/base/ByteIO.h"
#include "platform/base/CString.h"
#include "platform/storage/Storage.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::Bytes;
using storagetest::TempDir;

namespace {
std::u16string StreamName()
{
    return KVSummInfo::StreamName();
}

// The stored bytes of a summary, through an in-memory storage.
Bytes StoredBytes(KVSummInfo& summary)
{
    IStorage* root = nullptr;
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns Bytes.
    EXPECT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
              S_OK);
    EXPECT_EQ(summary.Save(root), 1);
    Bytes bytes;
    EXPECT_EQ(storagetest::ReadStream(root, StreamName(), bytes), S_OK);
    root->Release();
    return bytes;
}

// Puts the bytes under the summary's stream name in a fresh storage and hands back Load's own
// result, so callers can expect 0 as well as 1. The storage is released before returning, so the
// summary is read afterwards without it.
int LoadFromBytes(KVSummInfo& summary, const Bytes& bytes)
{
    IStorage* root = nullptr;
    StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
    storagetest::WriteStream(root, StreamName(), bytes);
    const int ok = summary.Load(root);
    root->Release();
    return ok;
}

// Offset in the stream of property id of the first section.
DWORD PropertyOffset(const Bytes& bytes, DWORD id)
{
    // A 28-byte header and the section's 16-byte format id come first, so the section offset is
    // the u32 at 44. With a section at 48 the property count is at 52 and the id/offset pairs
    // start at 56. Nothing is bounds-checked, so pass only streams that Save produced.
    const DWORD section = LoadU32(bytes.data() + 44);
    const DWORD count = LoadU32(bytes.data() + section + 4);
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* entry = bytes.data() + section + 8 + 8 * i;
        if (LoadU32(entry) == id)
            return section + LoadU32(entry + 4);
    }
    // 0 means the id is absent; no property can start there, since the stream header does.
    return 0;
}
}  // namespace

TEST(KVSummInfo, NewDocumentSummaryIsReadByOlefile)
{
    TempDir dir;
    const std::string path = dir.File("summary.mlv");
    IStorage* root = nullptr;
    // The storage is transacted and the test calls no Commit itself, so what olefile finds must
    // have reached the file through Save and Release.
    ASSERT_EQ(StgCreateDocfile(CString::FromUtf8(path), STGM_CREATE | STGM_READWRITE |
                                                            STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                               0, &root),
              S_OK);
    KVSummInfo summary;
    summary.StampNewDocument();
    const FILETIME created = summary.GetSection()->FindProperty(12)->GetFileTime();
    ASSERT_NE(FileTimeToU64(created), 0u);
    ASSERT_EQ(summary.Save(root), 1);
    root->Release();

    // The creation time is the local wall clock written as a file time; python reads it as a
    // naive date, so the expected text is made from the same value here.
    SYSTEMTIME st;
    FileTimeToSystemTime(&created, &st);
    // Zero padding matches strftime: month 3 has to read "03".
    const std::string expected = std::to_string(st.wYear) + "-" +
                                 (st.wMonth < 10 ? "0" : "") + std::to_string(st.wMonth) + "-" +
                                 (st.wDay < 10 ? "0" : "") + std::to_string(st.wDay);
    // The doubled backslash leaves \x05 for Python to decode. The last line drops id 0, the
    // dictionary, from the printed ids.
    const std::string script =
        "import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "m=o.get_metadata()\n"
        "p=o.getproperties('\\x05SummaryInformation')\n"
        "z=lambda v: v.rstrip(chr(0))\n"  // olefile keeps the stored terminator
        "print(m.codepage, m.num_pages, repr(z(m.title)), repr(z(m.revision_number)))\n"
        "print(z(m.creating_application))\n"
        "print(m.create_time.strftime('%Y-%m-%d'), m.last_saved_time, m.total_edit_time)\n"
        "print(sorted(k for k in p if k))\n";
    TempDir scriptDir;
    const std::string scriptPath = scriptDir.File("check.py");
    {
        std::ofstream out(scriptPath);
        out << script;
    }
    int status = 0;
    // Python's error output is merged into out, so a failing script shows its traceback in the
    // assertion below.
    const std::string out =
        storagetest::RunCommand(std::string(MELVAR_PYTHON) + " " + scriptPath + " '" + path + "' 2>&1",
                                status);
    ASSERT_EQ(status, 0) << out;
    // A last-saved time of zero prints as 1601-01-01, the start of the FILETIME epoch.
    EXPECT_EQ(out, "949 1 '' '0'\n"
                   "채별 Orbita CE\n" +
                       expected + " 1601-01-01 00:00:00 0\n" +
                       "[1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19]\n");
}

TEST(KVSummInfo, StoredLayout)
{
    KVSummInfo summary;
    const Bytes bytes = StoredBytes(summary);
    ASSERT_GE(bytes.size(), 48u);
    EXPECT_EQ(LoadU16(bytes.data()), 0xFFFE);
    EXPECT_EQ(LoadU32(bytes.data() + 4), 0x00020000u);
    EXPECT_EQ(LoadU32(bytes.data() + 8), 0xF29F85E0u) << "class id is the summary format id";
    EXPECT_EQ(LoadU32(bytes.data() + 24), 1u);
    // 48 is the 28-byte header plus one 20-byte table entry (16 for the format id, 4 for the
    // offset).
    EXPECT_EQ(LoadU32(bytes.data() + 44), 48u);
    EXPECT_EQ(LoadU32(bytes.data() + 48), bytes.size() - 48) << "section size";
    ASSERT_EQ(LoadU32(bytes.data() + 52), 18u) << "17 defaults and the dictionary";

    // Creation order, the dictionary last.
    std::vector<DWORD> ids;
    for (DWORD i = 0; i < 18; ++i)
        ids.push_back(LoadU32(bytes.data() + 56 + 8 * i));
    // Id 13 comes before 12, so the writer must not sort; the olefile test prints sorted ids and
    // would not notice.
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 12, 14, 15, 16, 18, 19, 0}));

    // An empty wide string: type, length 1, terminator, two bytes of fill.
    const DWORD title = PropertyOffset(bytes, 2);
    EXPECT_EQ(Bytes(bytes.begin() + title, bytes.begin() + title + 12),
              (Bytes{31, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Properties follow each other without gaps: 4 + 4 + 2 + 2 bytes for the title, then id 3.
    EXPECT_EQ(PropertyOffset(bytes, 3), title + 12);

    // The dictionary: one entry, the empty section name.
    const DWORD dict = PropertyOffset(bytes, 0);
    // The dictionary carries no type field: entry count 1, id 0, name length 1, then the
    // terminator and fill.
    EXPECT_EQ(Bytes(bytes.begin() + dict, bytes.begin() + dict + 16),
              (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(KVSummInfo, RoundTripKeepsValuesNamesAndVectors)
{
    KVSummInfo summary;
    summary.SetPageCount(7);
    summary.SetAppName(u"앱");
    KVPropertySection* section = summary.GetSection();
    section->SetProperty(2, u"제목", VT_LPWSTR);
    section->SetProperty(40, "abc", VT_LPSTR);
    section->SetName(u"이름");
    section->Names()[40] = u"사용자 값";
    // A vector of two variants: an I4 and a string.
    ByteWriter vec;
    vec.U32(2);
    vec.U32(VT_I4);
    vec.U32(99);
    vec.U32(VT_LPSTR);
    vec.U32(2);
    // The length 2 counts "x" and its terminator; two more bytes fill up to a multiple of four.
    vec.Bytes("x\0\0\0", 4);
    section->SetStoredProperty(41, VT_VECTOR | VT_VARIANT, vec.Take());

    const Bytes bytes = StoredBytes(summary);
    KVSummInfo loaded;
    ASSERT_EQ(LoadFromBytes(loaded, bytes), 1);
    KVPropertySection* back = loaded.GetSection();
    // 17 defaults, the new ids 40 and 41, and the dictionary. Setting id 2 replaced the default
    // title and added nothing.
    EXPECT_EQ(back->GetPropertyCount(), 20);
    EXPECT_EQ(back->FindProperty(14)->GetLong(), 7);
    EXPECT_EQ(back->FindProperty(1)->GetLong(), 949);
    EXPECT_EQ(back->FindProperty(18)->GetString(), u"앱");
    EXPECT_EQ(back->FindProperty(2)->GetString(), u"제목");
    EXPECT_EQ(back->FindProperty(40)->GetString(), u"abc");
    EXPECT_EQ(back->FindProperty(41)->GetValue(), section->FindProperty(41)->GetValue());
    EXPECT_EQ(back->GetName(), u"이름");
    EXPECT_EQ(back->Names().at(40), u"사용자 값");
    EXPECT_EQ(StoredBytes(loaded), bytes) << "a loaded set writes back byte for byte";
}

TEST(KVSummInfo, UnwritableTypeFailsTheSave)
{
    KVSummInfo summary;
    summary.GetSection()->SetStoredProperty(50, 0x55, {1, 2, 3, 4});
    IStorage* root = nullptr;
    StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
    EXPECT_EQ(summary.Save(root), 0);
    root->Release();
}

TEST(KVSummInfo, DamagedStreamsAreRefusedAndLeaveTheDefaults)
{
    KVSummInfo good;
    // Five pages, so that a value kept from a refused stream would show as 5 where the check below
    // wants the default 0.
    good.SetPageCount(5);
    const Bytes bytes = StoredBytes(good);
    struct Damage {
        const char* what;
        size_t at;     // offset of the u32 to change, or SIZE_MAX to cut the stream
        DWORD value;   // the new u32, or the length to cut to
    };
    const DWORD section = 48;
    const DWORD title = PropertyOffset(bytes, 2);
    const DWORD dict = PropertyOffset(bytes, 0);
    for (const Damage& d : std::initializer_list<Damage>{
             {"empty", SIZE_MAX, 0},
             {"header only", SIZE_MAX, 28},
             {"inside the section table", SIZE_MAX, 40},
             {"inside a property", SIZE_MAX, title + 6},
             {"section count", 24, 0x10000000},
             {"section offset", 44, 0xFFFFFFF0},
             {"section size", section, 0xFFFFFFFF},
             {"property count", section + 4, 0x20000000},
             {"property offset", section + 12, 0x7FFFFFFF},
             {"string length", title + 4, 0x40000000},
             {"dictionary entries", dict, 0xFFFFFFFF},
             {"dictionary name length", dict + 8, 0xFFFFFF00},
             {"unknown type", title, 0x77},
             {"vector of a huge count", title, VT_VECTOR | VT_I2},
         }) {
        Bytes damaged = bytes;
        if (d.at == SIZE_MAX)
            damaged.resize(d.value);
        else
            StoreU32(damaged.data() + d.at, d.value);
        // Once the type is a vector, the u32 after it is the element count instead of the string
        // length, so this case needs a second write.
        if (std::string(d.what) == "vector of a huge count")
            StoreU32(damaged.data() + title + 4, 0xFFFFFFF0);
        KVSummInfo summary;
        EXPECT_EQ(LoadFromBytes(summary, damaged), 0) << d.what;
        EXPECT_EQ(summary.GetSection()->FindProperty(14)->GetLong(), 0) << d.what;
    }
}

TEST(KVSummInfo, MissingStreamOrSectionIsNotLoaded)
{
    KVSummInfo summary;
    IStorage* root = nullptr;
    StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
    EXPECT_EQ(summary.Load(root), 0);
    root->Release();

    KVPropertySet other;
    // A well-formed set whose only section has a different format id: the stream exists and
    // parses, but holds no summary.
    other.AddSection(GUID{1, 2, 3, {}})->SetProperty(2, u"x", VT_LPWSTR);
    StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
    IStream* s = nullptr;
    root->CreateStream(KVSummInfo::StreamName(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                       0, 0, &s);
    ASSERT_EQ(other.Write(s), 1);
    // The stream was created share-exclusive, so it is let go before Load opens it again.
    s->Release();
    EXPECT_EQ(summary.Load(root), 0) << "no summary section";
    EXPECT_NE(summary.GetSection(), nullptr);
    root->Release();
}
