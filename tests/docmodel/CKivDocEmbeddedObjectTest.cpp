// An object embedded in a document's file is read from the document's own root storage while
// the document loads, and a later save writes the frame without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVOleItem.h"
#include "docmodel/KVPageArray.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/OleItemTestSupport.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace oleitem_test;

namespace {

// Tells whether the file's root storage has a substorage for embedding n. False also covers a file
// that does not open as a storage. Child storages can only be opened with exclusive sharing, hence
// the mode on both calls, and both interfaces are released on the way out.
bool HasEmbedding(const CString& path, DWORD n)
{
    IStorage* root = nullptr;
    if (StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root) != S_OK || !root)
        return false;
    IStorage* embedding = nullptr;
    const bool found =
        root->OpenStorage(EmbeddingStorageName(n), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                          &embedding) == S_OK;
    if (embedding)
        embedding->Release();
    root->Release();
    return found;
}

// Frames of other kinds are skipped; null means that the body has no object frame.
KVFrame* FirstObjectFrame(CKivDoc& doc)
{
    for (KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
        if (f->m_kind == frame_kind::kOleObject)
            return f;
    return nullptr;
}

}  // namespace

// Three documents follow one another, each in its own scope, so that one is destroyed and has let
// go of its file before the next step opens that file.
TEST(CKivDocEmbeddedObject, IsReadFromTheOwnFileAndLeftOutOfTheNextSave)
{
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("kivdoc-ole-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const CString withObject = CString::FromUtf8((folder / "object.mlv").string());
    const CString without = CString::FromUtf8((folder / "without.mlv").string());
    RecordingMessageBoxPresenter boxes;
    {
        // An object carried over from another file, as the older-version converter does.
        auto* item = new KVOleItem;
        // The source root has embedding 7 with the bytes 9, 8, 7, and the item's record below
        // names the same number, which is how the item finds its storage while it loads.
        IStorage* source = RootWithEmbedding(7, {9, 8, 7});
        {
            // Publishes the source as the serializing root for this block only. The item has to
            // load inside it, and the block has to end before the source is released.
            ScopedSerializingRoot root(source);
            textmodel_test::Load(textmodel_test::Record(KVOleItem::kRecordTag, ItemBody(7)),
                                 [&](CArchive& ar) { item->Serialize(ar); });
        }
        // The test's hold on the source ends before the save, so the embedding written to
        // object.mlv has to come from what the item itself keeps.
        source->Release();
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        KVFrame* frame = doc.NewFrame(frame_kind::kOleObject);
        // The content pointer is replaced by hand, so whatever NewFrame put there is deleted
        // first; it would leak otherwise.
        delete frame->m_pContent;
        frame->m_pContent = item;
        frame->m_pageNumber = 1;
        frame->m_pPage = doc.m_bodyPages->GetAt(0);
        frame->m_rect = {1000, 1000, 3000, 2000};
        doc.m_bodyFrames->AddTail(frame);
        ASSERT_TRUE(doc.SaveToStorage(withObject));
    }
    EXPECT_TRUE(HasEmbedding(withObject, 7)) << "the object's storage went into the document's own file";
    EXPECT_EQ(GetSerializingRootStorage(), nullptr) << "published only while the document serializes";
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(withObject));
        KVFrame* frame = FirstObjectFrame(doc);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_pContent, nullptr) << "the object is read and dropped";
        // Saved with the content pointer null: the frame is written, but there is no object left
        // whose storage could go with it.
        ASSERT_TRUE(doc.SaveToStorage(without));
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(HasEmbedding(without, 7));
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(without));
        ASSERT_NE(FirstObjectFrame(doc), nullptr) << "the frame stays, without its object";
    }
    std::filesystem::remove_all(folder);
}
