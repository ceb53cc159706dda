// The table editor's stored record: the table-id counter, written back byte for byte as a file
// brought it, and refused with its message when damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "docmodel/KVTableEditor.h"

using Bytes = std::vector<BYTE>;

namespace {

Bytes Stored(KVTableEditor& editor)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        editor.Serialize(ar);
        // The archive buffers what it writes, so it is closed before the file's length is taken;
        // otherwise the tail of the record could be missing.
        ar.Close();
    }
    const auto size = static_cast<size_t>(file.GetLength());
    Bytes out(size);
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(size));
    return out;
}

// The bytes are taken by value because CMemFile wants a writable buffer, and the caller's record
// must stay as it was for later comparison. Whatever Serialize throws passes through to the test.
void Load(KVTableEditor& editor, Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    editor.Serialize(ar);
}

// A record 0x15000000 of the body and extra block, with its checksum.
Bytes Record(const Bytes& body, const Bytes& extra = {})
{
    // The total covers both blocks and the second size only the extra one, so the body's length is
    // their difference. A body of 6 and an extra block of 2 are stored as 8 and 2.
    const DWORD total = static_cast<DWORD>(body.size() + extra.size());
    const DWORD extraSize = static_cast<DWORD>(extra.size());
    // The tag is stored low byte first, which puts 0x15 at index 3. With the two sizes after it,
    // the header takes 12 bytes.
    Bytes out = {0, 0, 0, 0x15};
    for (DWORD v : {total, extraSize})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<BYTE>(v >> (8 * i)));
    unsigned sum = 0;
    for (const Bytes* block : {&body, &extra})
        for (BYTE b : *block) {
            out.push_back(b);
            sum += b;
        }
    // Only the low byte of the sum is kept, and the header is not part of it: four bytes of 0xFF
    // add up to 0x3FC and are stored as 0xFC.
    out.push_back(static_cast<BYTE>(sum));
    return out;
}

TEST(TableEditorRecord, NewTablesAreNumberedFromTheCounter)
{
    KVTableEditor editor;
    EXPECT_EQ(editor.NewTableId(), 0);
    EXPECT_EQ(editor.NewTableId(), 1);
    // This member holds the last id handed out, while the record stores the next one, here 2.
    EXPECT_EQ(editor.m_newTableId, 1);
    EXPECT_EQ(Stored(editor), Record({2, 0, 0, 0}));

    KVTableEditor reopened;
    Load(reopened, Stored(editor));
    // Numbering goes on where the stored editor stopped, so ids 0 and 1 are not given out a second
    // time.
    EXPECT_EQ(reopened.NewTableId(), 2);
}

TEST(TableEditorRecord, WritesBackWhatTheFileBrought)
{
    struct Case {
        const char* what;
        Bytes stored;
        int counter;
        Bytes unchanged;   // written back before a new table is made
        Bytes afterNewId;  // written back after one
    };
    // A short body is read with its missing high bytes as zero: {3, 1} is 0x103. It is written
    // back in its own two bytes until a new id makes the counter 0x104, which then takes all four.
    // An empty body differs: it is written as four zero bytes at once.
    for (const Case& c : std::initializer_list<Case>{
             {"plain", Record({5, 0, 0, 0}), 5, Record({5, 0, 0, 0}), Record({6, 0, 0, 0})},
             {"longer body and extra block", Record({5, 0, 0, 0, 7, 9}, {0x41, 0x42}), 5,
              Record({5, 0, 0, 0, 7, 9}, {0x41, 0x42}), Record({6, 0, 0, 0, 7, 9}, {0x41, 0x42})},
             {"short body", Record({3, 1}), 0x103, Record({3, 1}), Record({4, 1, 0, 0})},
             {"only an extra block", Record({}, {0x41}), 0, Record({0, 0, 0, 0}, {0x41}),
              Record({1, 0, 0, 0}, {0x41})},
             {"negative counter", Record({0xFF, 0xFF, 0xFF, 0xFF}), -1, Record({0xFF, 0xFF, 0xFF, 0xFF}),
              Record({0, 0, 0, 0})}}) {
        KVTableEditor editor;
        Load(editor, c.stored);
        EXPECT_EQ(editor.GetTableIdCounter(), c.counter) << c.what;
        EXPECT_EQ(Stored(editor), c.unchanged) << c.what;
        editor.NewTableId();
        // A new id replaces only the counter's four bytes. Body bytes behind them and the extra
        // block stay, and the checksum is computed afresh.
        EXPECT_EQ(Stored(editor), c.afterNewId) << c.what;
    }
}

TEST(TableEditorRecord, DamagedRecordStopsTheLoad)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool message;
    };
    Bytes spoiled = Record({2, 0, 0, 0});
    // The last byte is the checksum, so the content is intact and only the sum disagrees.
    spoiled.back() ^= 1;
    Bytes otherTag = Record({2, 0, 0, 0});
    otherTag[3] = 0x14;
    Bytes cutBody = Record({2, 0, 0, 0});
    // Of 17 bytes, 14 are left: the header and two bytes of the body, while the sizes still
    // promise four.
    cutBody.resize(14);
    for (const Case& c : std::initializer_list<Case>{{"checksum", spoiled, true},
                                                     {"cut in the body", cutBody, true},
                                                     {"another record", otherTag, false}}) {
        // Made anew for each case and before the load, so that it catches the message and its
        // count starts at zero.
        RecordingMessageBoxPresenter boxes;
        KVTableEditor editor;
        // Raises the counter to 1, while the records hold 2. A failed load that had already taken
        // over the value would show in the last check.
        editor.NewTableId();
        EXPECT_THROW(Load(editor, c.bytes), CUserException) << c.what;
        // All three cases throw the same exception type; only the wrong tag does so without a
        // message box.
        ASSERT_EQ(boxes.boxes.size(), c.message ? 1u : 0u) << c.what;
        if (c.message) {
            CString expected;
            expected.LoadString(20166);
            EXPECT_EQ(boxes.boxes[0].text, expected) << c.what;
        }
        EXPECT_EQ(editor.GetTableIdCounter(), 1) << c.what << ": the counter stays";
    }
}

TEST(TableEditorRecord, DiscardedContentsKeepTheCounterButNotTheFileBytes)
{
    KVTableEditor editor;
    Load(editor, Record({5, 0, 0, 0, 7}, {0x41}));
    editor.OnContentsDiscarded();
    // The body's fifth byte and the extra block are gone, but the counter is still 5, so later
    // tables do not reuse earlier ids.
    EXPECT_EQ(Stored(editor), Record({5, 0, 0, 0}));
    EXPECT_EQ(editor.GetViewContext(), nullptr);
    EXPECT_EQ(editor.GetCurrentTableId(), -1);
}

TEST(TableEditorRecord, DiscardedContentsDoNotTouchTheDeletedCellFrames)
{
    // The document deletes its frames before the editor hears that its contents went.
    auto* frame = new KVFrame;
    auto* row = new KVSelectionSet;
    row->AddTail(frame);
    KVTableEditor editor;
    editor.m_selectedRows.Add(row);
    editor.SetSelectionState(1);
    // From here on the selected row holds a pointer to a deleted frame. The editor may drop the
    // row but must not follow the pointers in it.
    delete frame;
    editor.OnContentsDiscarded();
    EXPECT_EQ(editor.m_selectedRows.GetSize(), 0);
    EXPECT_EQ(editor.m_selectionState, 0);

    auto* alive = new KVFrame;
    auto* again = new KVSelectionSet;
    again->AddTail(alive);
    {
        // The same rule for the destructor: this editor goes out of scope with a selected row
        // whose frame is already deleted, without being told that the contents were discarded.
        KVTableEditor dying;
        dying.m_selectedRows.Add(again);
        delete alive;
    }
}

// ---- whole documents ----

// The raw bytes of a stream of a document file, read through a copy.
Bytes StreamBytes(const std::filesystem::path& file, const char16_t* name)
{
    // The copy is placed beside the file, so that folder has to be writable. The original is never
    // opened as a storage.
    const std::filesystem::path peek = file.string() + ".peek";
    std::filesystem::copy_file(file, peek, std::filesystem::copy_options::overwrite_existing);
    ComRef<IStorage> root;
    const HRESULT opened = StgOpenStorage(CString::FromUtf8(peek.string()), nullptr,
                                          STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                                          nullptr, 0, root.Out());
    // Removed before the result is looked at, so no return below leaves the copy behind.
    std::filesystem::remove(peek);
    Bytes out;
    ComRef<IStream> stream;
    // A file or stream that cannot be opened gives an empty result and no error, so callers have
    // to check for emptiness themselves.
    if (FAILED(opened) || FAILED(root->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Out())))
        return out;
    BYTE block[512];
    ULONG got = 0;
    // A read may deliver less than a full block, so only the bytes reported are appended; a read
    // of zero bytes ends the stream.
    while (SUCCEEDED(stream->Read(block, sizeof block, &got)) && got > 0)
        out.insert(out.end(), block, block + got);
    return out;
}

class TableEditorDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("table-editor-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    CString Path(const std::string& name) const { return CString::FromUtf8((m_dir / name).string()); }
    static std::filesystem::path Fixture(const char* name)
    {
        return std::filesystem::path(MELVAR_FIXTURES) / "tables" / name;
    }
    std::filesystem::path m_dir;
};

TEST_F(TableEditorDocument, CounterContinuesAfterSavingAndReopening)
{
    RecordingMessageBoxPresenter boxes;
    {
        // The block ends the first document's life before the file is opened again, so the counter
        // can only come from the file.
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.m_tableEditor.NewTableId(), 0);
        EXPECT_EQ(doc.m_tableEditor.NewTableId(), 1);
        ASSERT_TRUE(doc.DoSave(Path("counter.mlv")));
        doc.OnCloseDocument();
    }
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("counter.mlv")));
    EXPECT_EQ(back.m_tableEditor.NewTableId(), 2);
    back.OnCloseDocument();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TableEditorDocument, FilesSavedBeforeTheEditorSaveBackByteForByte)
{
    for (const char* name : {"editor-counter.mlv", "editor-extra.mlv"}) {
        RecordingMessageBoxPresenter boxes;
        const std::filesystem::path copy = m_dir / name;
        // The document is opened from a copy in the temporary folder, which leaves the fixture as
        // it was for the comparison.
        std::filesystem::copy_file(Fixture(name), copy, std::filesystem::copy_options::overwrite_existing);
        CKivDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path(name))) << name;
        EXPECT_EQ(doc.m_tableEditor.GetTableIdCounter(), 2) << name;
        const std::string again = std::string("again-") + name;
        ASSERT_TRUE(doc.DoSave(Path(again), FALSE)) << name;
        doc.OnCloseDocument();
        EXPECT_TRUE(boxes.boxes.empty()) << name;
        // Streams are compared one by one and not the whole files, so the storage around them may
        // be laid out differently.
        for (const char16_t* stream : {docfile::kContents, docfile::kAttribute, docfile::kAnchoredFrame}) {
            const Bytes before = StreamBytes(Fixture(name), stream);
            // Without this check, a stream that could not be read from either file would compare
            // as equal.
            EXPECT_FALSE(before.empty()) << name;
            EXPECT_EQ(StreamBytes(m_dir / again, stream), before) << name << " " << CString(stream).ToUtf8();
        }
    }
}

TEST_F(TableEditorDocument, ImportBodyCarriesTheRecord)
{
    // The import body reads and writes the same record through the same editor.
    KVContents body;
    Load(body.m_tableEditor, Record({9, 0, 0, 0, 1}, {0x42}));
    // No document or view context is involved: numbering needs only the loaded counter. It hands
    // out 9 and leaves 10 to be stored, with the fifth body byte and the extra block unchanged.
    EXPECT_EQ(body.m_tableEditor.NewTableId(), 9);
    EXPECT_EQ(Stored(body.m_tableEditor), Record({10, 0, 0, 0, 1}, {0x42}));
}

}  // namespace
