// An opening that leaves the body pages after the first few to read later gives the same
// document as one that reads them all at once, whatever looks at it first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "imaging/KVImgObj.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/DocumentBuilderSupport.h"

namespace {

constexpr int kPages = 9;

// Nine body pages of text, each of its own paper height; what else a case adds to it.
void BuildDocument(CKivDoc& doc, const std::function<void(CKivDoc&)>& more)
{
    KVPageArray& body = *doc.m_bodyPages;
    while (body.GetSize() < kPages)
        docbuild::AppendPage(body);
    for (int i = 0; i < kPages; ++i) {
        KVPage* page = body.GetAt(i);
        page->m_storedValue1 = 100 + i;
        page->m_paper->m_height += 10 * i;
        docbuild::FillLines(page->GetFirstFrame(), {{u"쪽 " + std::u16string(1, u'A' + i) + u"의 글\n"}, {u""}});
    }
    if (more)
        more(doc);
}

using Bytes = std::vector<BYTE>;

std::map<std::string, Bytes> StoredModel(CKivDoc& doc)
{
    std::map<std::string, Bytes> model;
    auto add = [&](const std::string& name, CObject& object) {
        model[name] = docbuild::StoredBytes([&](CArchive& ar) { object.Serialize(ar); });
    };
    for (int i = 0; i < doc.m_bodyPages->GetSize(); ++i)
        add("body page " + std::to_string(i), *doc.m_bodyPages->GetAt(i));
    add("anchored frames", *doc.m_bodyFrames);
    return model;
}

class LaterPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("later-pages-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        CKivDoc::s_readLaterPagesLater = 0;
        std::filesystem::remove_all(m_dir);
    }
    CString Path(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }

    void Write(const CString& path, const std::function<void(CKivDoc&)>& more)
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        BuildDocument(doc, more);
        ASSERT_TRUE(doc.DoSave(path));
        doc.OnCloseDocument();
    }

    // Each opening has a copy of its own: an open document keeps its file to itself.
    bool Open(CKivDoc& doc, const CString& path, bool later)
    {
        const std::filesystem::path copy = m_dir / ("copy-" + std::to_string(m_copies++) + ".mlv");
        std::filesystem::copy_file(std::filesystem::path(path.ToUtf8()), copy);
        CKivDoc::s_readLaterPagesLater = later ? 1 : 0;
        const bool opened = doc.OnOpenDocument(CString::FromUtf8(copy.string()));
        CKivDoc::s_readLaterPagesLater = 0;
        return opened;
    }

    std::filesystem::path m_dir;
    int m_copies = 0;
};

// A page stream replaced by bytes no page reads from, or cut to its first half (its page record
// still there, what follows it not).
void SpoilPageStream(const CString& path, const char16_t* stream, bool cut)
{
    IStorage* root = OpenOrCreateStorage(path);
    ASSERT_NE(root, nullptr);
    std::string bytes(300, '\xA7');
    if (cut) {
        COleStreamFile whole;
        ASSERT_TRUE(whole.OpenStream(root, stream));
        bytes.resize(static_cast<size_t>(whole.GetLength()));
        ASSERT_EQ(whole.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
        whole.Close();
        bytes.resize(bytes.size() / 2);
    }
    COleStreamFile file;
    ASSERT_TRUE(file.CreateStream(root, stream));
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
}

}  // namespace

// Whatever looks at the document first (the count and paper sizes, a late page, a save), the
// pages left waiting come back as a reading of them all at once gives them; only a document with
// nothing that needs the whole document at once keeps them waiting.
TEST_F(LaterPages, TheDocumentIsTheOneReadAllAtOnceWhateverLooksFirst)
{
    const auto anchoredOnPageSeven = [](CKivDoc& doc) {
        KVFrame* floating = docbuild::MakeTextFrame(frame_kind::kTextFrame, 7, RECT{2000, 3000, 6000, 5000},
                                                    {{u"떠 있는 글상자\n"}});
        floating->SetPage(doc.m_bodyPages->GetAt(6), 0);
        doc.m_bodyFrames->AddTail(floating);
    };
    const auto pictureOnPageTwo = [](CKivDoc& doc) {
        auto* picture = new KVImgObj(u"", doc.m_imageStack.get(), 0, FALSE);
        picture->m_rect = RECT{100, 100, 900, 900};
        doc.m_bodyPages->GetAt(1)->m_objectList->AddTail(picture);
        picture->SetPage(doc.m_bodyPages->GetAt(1), 0);
    };
    enum Look { kCountAndSizes, kLastPage, kSave };
    struct Case {
        const char* name;
        std::function<void(CKivDoc&)> more;
        bool waits;  // pages still wait once the document is open
        Look look;
    };
    const Case cases[] = {
        {"text, the count and sizes", nullptr, true, kCountAndSizes},
        {"text, the last page", nullptr, true, kLastPage},
        {"text, a save", nullptr, true, kSave},
        {"a frame anchored to a later page", anchoredOnPageSeven, false, kLastPage},
        {"a picture on a first page", pictureOnPageTwo, false, kLastPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessageBoxPresenter boxes;
        Write(Path("d.mlv"), c.more);
        CKivDoc whole, later;
        ASSERT_TRUE(Open(whole, Path("d.mlv"), false));
        ASSERT_TRUE(Open(later, Path("d.mlv"), true));
        EXPECT_FALSE(whole.HasUnreadPages());
        EXPECT_EQ(later.HasUnreadPages(), c.waits);
        ASSERT_EQ(later.m_bodyPages->GetSize(), whole.m_bodyPages->GetSize());
        switch (c.look) {
        case kCountAndSizes:
            for (int i = 0; i < whole.m_bodyPages->GetSize(); ++i) {
                EXPECT_EQ(later.m_bodyPages->GetPaperSize(i).cx, whole.m_bodyPages->GetPaperSize(i).cx) << i;
                EXPECT_EQ(later.m_bodyPages->GetPaperSize(i).cy, whole.m_bodyPages->GetPaperSize(i).cy) << i;
            }
            EXPECT_EQ(later.HasUnreadPages(), c.waits);
            break;
        case kLastPage:
            ASSERT_NE(later.m_bodyPages->GetAt(kPages - 1), nullptr);
            EXPECT_EQ(later.m_bodyPages->GetAt(kPages - 1)->m_storedValue1, 100 + kPages - 1);
            EXPECT_FALSE(later.HasUnreadPages());
            break;
        case kSave: {
            ASSERT_TRUE(later.DoSave(Path("saved.mlv")));
            EXPECT_FALSE(later.HasUnreadPages());
            CKivDoc saved;
            ASSERT_TRUE(Open(saved, Path("saved.mlv"), false));
            EXPECT_EQ(StoredModel(saved), StoredModel(whole));
            break;
        }
        }
        EXPECT_EQ(StoredModel(later), StoredModel(whole));
        EXPECT_FALSE(later.m_bodyPages->TakePaperSizesChanged());
        EXPECT_TRUE(boxes.boxes.empty());
        if (c.look != kSave) {
            EXPECT_EQ(later.m_bodyFrames->GetHead() ? later.m_bodyFrames->GetHead()->m_pPage : nullptr,
                      whole.m_bodyFrames->GetHead() ? later.m_bodyPages->GetAt(6) : nullptr);
        }
    }
}

// A later page that cannot be read becomes a blank page in its place, the user told once, as in a
// reading of every page at once. Where its page record could be read before, the paper size it
// told gives way to the blank page's, and the array says so.
TEST_F(LaterPages, AnUnreadablePageReadLaterIsABlankPageAsReadAtOnce)
{
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut in half" : "junk");
        Write(Path("d.mlv"), nullptr);
        SpoilPageStream(Path("d.mlv"), u"PAGE6", cut);
        RecordingMessageBoxPresenter wholeBoxes;
        CKivDoc whole;
        ASSERT_TRUE(Open(whole, Path("d.mlv"), false));
        const size_t toldAtOnce = wholeBoxes.boxes.size();
        EXPECT_GE(toldAtOnce, 1u);

        RecordingMessageBoxPresenter boxes;
        CKivDoc later;
        ASSERT_TRUE(Open(later, Path("d.mlv"), true));
        ASSERT_TRUE(later.HasUnreadPages());
        EXPECT_TRUE(boxes.boxes.empty());
        ASSERT_EQ(later.m_bodyPages->GetSize(), whole.m_bodyPages->GetSize());
        const SIZE told = later.m_bodyPages->GetPaperSize(6);
        later.FinishReadingPages();
        EXPECT_FALSE(later.HasUnreadPages());
        EXPECT_EQ(boxes.boxes.size(), toldAtOnce);
        EXPECT_EQ(StoredModel(later), StoredModel(whole));
        EXPECT_EQ(later.m_bodyPages->GetAt(7)->m_storedValue1, 107);
        const SIZE blank = whole.m_bodyPages->GetPaperSize(6);
        EXPECT_EQ(later.m_bodyPages->GetPaperSize(6).cy, blank.cy);
        EXPECT_EQ(told.cy != blank.cy, cut);
        EXPECT_EQ(later.m_bodyPages->TakePaperSizesChanged(), cut ? TRUE : FALSE);
        EXPECT_FALSE(later.m_bodyPages->TakePaperSizesChanged());
    }
}
