// Picture frames inside a document: saved with it and opened again with their pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "imaging/CAnimateImage.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "platform/ui/MessageBox.h"
#include "tests/imaging/PictureFrameSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace picframetest;
using storagetest::TempDir;

namespace {
// Builds by hand an animation block with a single 4 x 3 frame. The header and the frame record are
// constructed in place inside one zero-filled local block, with the record at the address that
// Frames() gives. Releasing the block with LocalFree runs no destructors and leaves the DIB that
// the record points to alone.
HLOCAL OneFrameGif(PackedDib dib)
{
    auto* gif = static_cast<KVGifAnimation*>(LocalAlloc(LMEM_ZEROINIT, KVGifAnimation::BlockSize(1)));
    new (gif) KVGifAnimation;
    gif->count = gif->capacity = 1;
    KVGifFrameInfo& info = *new (gif->Frames()) KVGifFrameInfo;
    info.width = 4;
    info.height = 3;
    info.delay = 50;
    info.dib = dib;
    return gif;
}

class PictureFrameDocumentTest : public ::testing::Test {
protected:
    CString Path(const std::string& name) const { return CString::FromUtf8(m_dir.File(name)); }

    // A picture frame floating on the first body page of doc.
    KVImgObj* AddPicture(CKivDoc& doc, PackedDib picture, BOOL embedded)
    {
        // The list hands out the id by which the frame refers to its picture. The tests do not
        // free a DIB after passing it here, so one that needs the pixels later must copy them
        // first.
        const LONG id = doc.m_imageStack->AddDIB(picture, embedded);
        auto* frame = new KVImgObj(u"\\My Documents\\꽃.bmp", doc.m_imageStack.get(), id, embedded);
        frame->m_frameNumber = doc.NextFrameNumber();
        frame->m_pageNumber = 1;
        frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
        doc.m_bodyFrames->AddTail(frame);
        return frame;
    }

    static KVImgObj* FirstPicture(const CKivDoc& doc)
    {
        // Walks the body list alone. Pictures placed on a page's object list or inside a group are
        // not found here; the tests for those use CollectPictureFrames.
        for (KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
            if (auto* picture = dynamic_cast<KVImgObj*>(f))
                return picture;
        return nullptr;
    }

    // Records message boxes, so that a test can require that saving and opening raised none.
    RecordingMessageBoxPresenter m_boxes;
    // Documents are locals of the test bodies and are gone before this member is destroyed, so the
    // folder outlasts them.
    TempDir m_dir;
};
}  // namespace

TEST_F(PictureFrameDocumentTest, SavedPictureOpensAgainWithItsPicture)
{
    PackedDib original = Picture(12, 9, 3);
    // The copy is taken before the original is handed to the document's list, and it is what the
    // reloaded picture is compared with at the end. It comes from LocalAlloc, so the deleter must
    // be LocalFree.
    std::unique_ptr<BYTE, void (*)(BYTE*)> kept(static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, LocalSize(original))),
                                               [](BYTE* p) { LocalFree(p); });
    std::memcpy(kept.get(), original, LocalSize(original));
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        KVImgObj* frame = AddPicture(doc, original, TRUE);
        // Crop, brightness and rotation are given distinct values so that a field lost or swapped
        // in the file shows up below.
        frame->m_crop = RECT{0, 0, 50000, 100000};
        frame->m_brightness = -20;
        frame->SetRotationAngle(90);
        ASSERT_TRUE(doc.DoSave(Path("picture.mlv")));
    }
    // The first document has been destroyed by now, so what this one holds can come just from the
    // file.
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("picture.mlv")));
    EXPECT_TRUE(m_boxes.boxes.empty());
    KVImgObj* frame = FirstPicture(back);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetImageStack(), back.m_imageStack.get()) << "bound to the document's list";
    EXPECT_EQ(frame->m_fileName, CString(u"\\My Documents\\꽃.bmp"));
    EXPECT_EQ(frame->m_brightness, -20);
    EXPECT_EQ(frame->m_crop.right, 50000);
    EXPECT_EQ(frame->GetRotationAngle(), 90);
    // The pixels are fetched by an explicit call after opening, with the id that the frame read
    // from the file. A result of 1 means that the picture is there for GetDIB.
    ASSERT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), frame->m_imageId), 1);
    EXPECT_TRUE(SamePicture(back.m_imageStack->GetDIB(frame->m_imageId), kept.get()));
    // One reference means that the frame's own use was counted once while opening, and that
    // loading the pixels did not add another.
    EXPECT_EQ(back.m_imageStack->FindItem(frame->m_imageId)->m_refs, 1);

    // Closing the document gives the frame's reference back before the list goes.
    back.DeleteContents();
    EXPECT_EQ(back.m_imageStack->GetSize(), 0);
}

TEST_F(PictureFrameDocumentTest, PicturesOnPagesAndInGroupsAreReadBackToo)
{
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        KVPage* page = doc.m_bodyPages->GetAt(0);
        KVImgObj* onPage = AddPicture(doc, Picture(6, 6, 1), TRUE);
        // AddPicture puts the frame on the body list, so it has to be unlinked before it joins
        // another list. The group member below is moved in the same way.
        doc.m_bodyFrames->Unlink(onPage);
        page->m_objectList->AddTail(onPage);
        KVFrame* group = doc.NewFrame(frame_kind::kGroup);
        group->m_pageNumber = 1;
        KVImgObj* member = AddPicture(doc, Picture(7, 7, 2), TRUE);
        doc.m_bodyFrames->Unlink(member);
        group->GetMemberList()->AddTail(member);
        group->SetPage(page, 4);
        doc.m_bodyFrames->AddTail(group);
        ASSERT_TRUE(doc.DoSave(Path("placed.mlv")));
    }
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("placed.mlv")));
    std::vector<KVImgObj*> frames;
    // The widths checked at the end fix the order of the result: the group on the body list is
    // visited before the page's own objects, although the page object was created first.
    CollectPictureFrames(&back, frames);
    ASSERT_EQ(frames.size(), 2u);
    for (KVImgObj* frame : frames) {
        EXPECT_EQ(frame->GetImageStack(), back.m_imageStack.get());
        ASSERT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), frame->m_imageId), 1);
    }
    EXPECT_EQ(DibHeader(back.m_imageStack->GetDIB(frames[0]->m_imageId)).biWidth, 7) << "the group member";
    EXPECT_EQ(DibHeader(back.m_imageStack->GetDIB(frames[1]->m_imageId)).biWidth, 6) << "the page object";
}

TEST_F(PictureFrameDocumentTest, AnimatedPictureKeepsItsFramesAcrossASave)
{
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        KVImgObj* frame = AddPicture(doc, Picture(4, 3, 1), TRUE);
        // The animation frame uses a different last argument from the still picture, 99 against 1,
        // so the two can be told apart after loading.
        HLOCAL block = OneFrameGif(Picture(4, 3, 99));
        frame->SetAnimatedGif(block, 20);
        // The block is released before the document is saved, so the frame must not depend on it
        // once SetAnimatedGif has returned.
        LocalFree(block);
        ASSERT_TRUE(frame->IsAnimated());
        ASSERT_TRUE(doc.DoSave(Path("moving.mlv")));
    }
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("moving.mlv")));
    KVImgObj* frame = FirstPicture(back);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsAnimated());
    EXPECT_EQ(frame->GetAnimation()->GetImageStack(), back.m_imageStack.get());
    EXPECT_EQ(frame->AnimationTick(), 1) << "20 hundredths are over after one tick";
    // Advancing switches the frame to the animation's picture. That picture has an id of its own
    // in the document's list, apart from m_imageId, and is loaded from storage like the still one.
    frame->AdvanceAnimation();
    const LONG shown = frame->GetCurrentImageId();
    EXPECT_NE(shown, frame->m_imageId);
    ASSERT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), shown), 1);
    PackedDib expected = Picture(4, 3, 99);
    EXPECT_TRUE(SamePicture(back.m_imageStack->GetDIB(shown), expected));
    LocalFree(expected);
}

TEST_F(PictureFrameDocumentTest, LinkedPictureIsReadFromItsFileAgain)
{
    // The picture file beside the document: a BMP written from a packed DIB.
    PackedDib dib = Picture(5, 4, 7);
    const size_t dibSize = LocalSize(dib);
    // A BMP file is a 14-byte file header followed by the packed DIB. Bytes 2 to 5 hold the file
    // size and bytes 10 to 13 the offset of the pixels: 14 + 40 = 54, which puts them straight
    // after the 40-byte info header with no colour table between.
    std::vector<BYTE> bmp(14, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    StoreU32(bmp.data() + 2, static_cast<DWORD>(14 + dibSize));
    StoreU32(bmp.data() + 10, 14 + 40);
    bmp.insert(bmp.end(), dib, dib + dibSize);
    LocalFree(dib);
    {
        std::FILE* out = std::fopen(m_dir.File("linked.bmp").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bmp.data(), 1, bmp.size(), out);
        std::fclose(out);
    }
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        KVImgObj* frame = AddPicture(doc, Picture(5, 4, 7), FALSE);
        // AddPicture gives the frame a made-up path, so it is replaced by the real file before
        // saving. A linked picture has nothing but this name to be found by later.
        frame->SetFileName(Path("linked.bmp"));
        ASSERT_TRUE(doc.DoSave(Path("linked.mlv")));
    }
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("linked.mlv")));
    KVImgObj* frame = FirstPicture(back);
    ASSERT_NE(frame, nullptr);
    // After opening, a linked frame has no image yet: its id is 0 and the list is empty.
    EXPECT_EQ(frame->m_imageId, 0);
    EXPECT_EQ(back.m_imageStack->GetSize(), 0) << "a linked picture is not stored";
    // This reads the file and adds the picture to the list under a new id. The second call at the
    // end must return the same id and not add the picture again.
    const LONG id = frame->LoadLinkedImage(&back);
    ASSERT_GT(id, 0);
    PackedDib picture = back.m_imageStack->GetDIB(id);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(DibHeader(picture).biWidth, 5);
    EXPECT_EQ(frame->LoadLinkedImage(&back), id) << "once read it is there";
}

TEST_F(PictureFrameDocumentTest, PictureWhoseStoredImageIsMissingGetsAnEmptyOne)
{
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        KVImgObj* frame = AddPicture(doc, Picture(4, 4, 1), TRUE);
        // The frame names an image the list does not hold, as in a file whose list was lost.
        doc.m_imageStack->ReleaseItem(frame->m_imageId, TRUE, FALSE);
        // Id 7 is not in the list, which had held a single picture that has just been released.
        frame->m_imageId = 7;
        ASSERT_TRUE(doc.DoSave(Path("lost.mlv")));
        // Closing the document gives back the reference for the id that the frame names, so the
        // made-up id is cleared first.
        frame->m_imageId = 0;
    }
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("lost.mlv")));
    KVImgObj* frame = FirstPicture(back);
    ASSERT_NE(frame, nullptr);
    // Opening creates an entry under the missing id, without a picture. That keeps the id
    // reserved; otherwise the next picture added could receive it and appear in this frame.
    ASSERT_NE(back.m_imageStack->FindItem(frame->m_imageId), nullptr);
    EXPECT_EQ(back.m_imageStack->GetDIB(frame->m_imageId), nullptr) << "the stored image is empty";
    const LONG added = back.m_imageStack->AddDIB(Picture(3, 3, 2), TRUE);
    EXPECT_NE(added, frame->m_imageId) << "a new picture never takes the frame's id";
}

namespace {
// The stored bytes of the picture list of a saved document.
std::vector<BYTE> ImageStackBytes(const CString& path)
{
    // The storage is opened for reading and released before returning, so a later save to the same
    // path is not held up by it. Failure to open or to read gives an empty vector, which is why
    // the test first requires the bytes not to be empty.
    IStorage* root = nullptr;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)) || !root)
        return {};
    storagetest::Bytes bytes;
    const HRESULT hr = storagetest::ReadStream(root, docfile::kImageStack, bytes);
    root->Release();
    return SUCCEEDED(hr) ? std::vector<BYTE>(bytes.begin(), bytes.end()) : std::vector<BYTE>{};
}
}  // namespace

TEST_F(PictureFrameDocumentTest, TwoPicturesSurviveSavingAnOpenedDocumentAgain)
{
    // Saving an opened document reads its pictures back from the file it came from, one after
    // the other. A picture that cannot be decoded (damaged, or of a kind without a reader) once
    // made that read drop the pictures read before it, which the save then stored without
    // their data.
    struct Case {
        const char* target;
        bool secondDecodes;
    };
    // The first two cases save over the file that the pictures are being read from, with and
    // without a decodable second picture. The third saves under another name, so the source file
    // stays as it was.
    for (const Case& c : {Case{"twice.mlv", true}, Case{"twice.mlv", false}, Case{"other.mlv", false}}) {
        SCOPED_TRACE(std::string(c.target) + (c.secondDecodes ? " decodable" : " undecodable"));
        const std::vector<BYTE> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
        {
            CKivDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            AddPicture(doc, Picture(6, 5, 1), TRUE);
            KVImgObj* second = AddPicture(doc, Picture(9, 4, 2), TRUE);
            if (!c.secondDecodes) {
                // The second picture is swapped for 13 bytes of plain text stored under a .jpg
                // name. The old image is released first, and the frame then takes the id of the
                // new entry. The block passes to the list and is not freed here.
                doc.m_imageStack->ReleaseItem(second->m_imageId, TRUE, FALSE);
                HLOCAL block = LocalAlloc(LMEM_FIXED, junk.size());
                std::memcpy(block, junk.data(), junk.size());
                second->m_imageId = doc.m_imageStack->AddNamedDIB(u"broken.jpg", block, TRUE, FALSE);
            }
            ASSERT_TRUE(doc.DoSave(Path("twice.mlv")));
        }
        // These bytes must be read now, because the next save may overwrite the same file.
        const std::vector<BYTE> first = ImageStackBytes(Path("twice.mlv"));
        ASSERT_FALSE(first.empty());
        {
            // No picture is loaded between opening and saving, so the save itself has to fetch
            // both from the source file. The scope closes the document before its output is
            // examined.
            CKivDoc again;
            ASSERT_TRUE(again.OnOpenDocument(Path("twice.mlv")));
            ASSERT_TRUE(again.DoSave(Path(c.target)));
        }
        // Comparing the raw stream catches a picture stored without its data, even where opening
        // the file would still succeed.
        EXPECT_TRUE(ImageStackBytes(Path(c.target)) == first) << "the same picture list is stored";
        CKivDoc back;
        ASSERT_TRUE(back.OnOpenDocument(Path(c.target)));
        std::vector<KVImgObj*> frames;
        CollectPictureFrames(&back, frames);
        ASSERT_EQ(frames.size(), 2u);
        // The first picture is the one at risk, as it is read before the second fails to decode;
        // its pixels must still be complete.
        ASSERT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), frames[0]->m_imageId), 1);
        PackedDib one = Picture(6, 5, 1);
        EXPECT_TRUE(SamePicture(back.m_imageStack->GetDIB(frames[0]->m_imageId), one));
        LocalFree(one);
        KVImgItem* second = back.m_imageStack->FindItem(frames[1]->m_imageId);
        ASSERT_NE(second, nullptr);
        if (c.secondDecodes) {
            ASSERT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), frames[1]->m_imageId), 1);
            PackedDib two = Picture(9, 4, 2);
            EXPECT_TRUE(SamePicture(back.m_imageStack->GetDIB(frames[1]->m_imageId), two));
            LocalFree(two);
        } else {
            // The return value is left unchecked because the bytes cannot be decoded. What counts
            // is that the attempt keeps the encoded block, at its full 13 bytes.
            back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), frames[1]->m_imageId);
            ASSERT_NE(second->EncodedBlock(), nullptr) << "the undecodable picture keeps its bytes";
            EXPECT_EQ(LocalSize(second->EncodedBlock()), junk.size());
        }
        // Even the undecodable picture must go through opening, saving and loading without a
        // message to the user.
        EXPECT_TRUE(m_boxes.boxes.empty());
    }
}
