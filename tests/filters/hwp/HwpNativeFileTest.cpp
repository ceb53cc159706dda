// The native file an import writes reaches the disk once, with all its streams.
#include <gtest/gtest.h>

#include "docmodel/DocStorage.h"
#include "docmodel/KVContents.h"
#include "filters/hwp/HwpNativeFile.h"
#include "platform/base/CArchive.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/StorageInterfaces.h"
#include "tests/filters/hwp/HwpImportSupport.h"

namespace {

class HwpNativeFileTest : public NativeImportTest {
protected:
    HwpNativeFileTest() : NativeImportTest("hwpnative") {}

    static bool HasStream(const CString& path, const char16_t* name)
    {
        IStorage* root = OpenCompoundFile(path);
        if (!root)
            return false;
        IStream* stream = nullptr;
        const bool found = SUCCEEDED(root->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream));
        if (stream)
            stream->Release();
        root->Release();
        return found;
    }
};

}  // namespace

TEST_F(HwpNativeFileTest, StreamsOfTheBodyAreNotCommittedOneByOne)
{
    // Serialized with per-stream commits off and let go without the final commit, nothing of
    // the body has reached the file: no stream was committed on its own.
    KVContents body;
    IStorage* root = CreateCompoundFile(Path("uncommitted.mlv"));
    ASSERT_NE(root, nullptr);
    body.m_root = root;
    body.m_commitEachStream = false;
    {
        COleStreamFile contents;
        ASSERT_TRUE(contents.CreateStream(root, u"Contents", docfile::kCreateStream));
        CArchive ar(&contents, CArchive::store, 4096);
        body.Serialize(ar);
        ar.Close();
        contents.Close();
    }
    body.m_root = nullptr;
    root->Release();
    EXPECT_FALSE(HasStream(Path("uncommitted.mlv"), u"Attribute"));
    EXPECT_FALSE(HasStream(Path("uncommitted.mlv"), u"Contents"));

    // The import's writer commits once at the end: every stream is there, and the body is
    // left committing per stream for any later user.
    KVContents written;
    ASSERT_TRUE(WriteNativeFile(written, Path("written.mlv")));
    EXPECT_TRUE(HasStream(Path("written.mlv"), u"Contents"));
    EXPECT_TRUE(HasStream(Path("written.mlv"), u"Attribute"));
    EXPECT_TRUE(written.m_commitEachStream);
    KVContents back;
    ReadBody(back, Path("written.mlv"));
}
