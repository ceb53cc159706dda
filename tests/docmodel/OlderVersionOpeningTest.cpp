#include "docmodel/OlderVersionOpening.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "platform/base/FileSystem.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"

namespace {
std::string TempFile(const char* name)
{
    std::string path = ::testing::TempDir() + name;
    std::remove(path.c_str());
    return path;
}

CString Wide(const std::string& s) { return CString::FromUtf8(s); }

// A compound file whose "Contents" holds only the header of the given version.
void MakeHeaderOnlyFile(const std::string& path, const char* version)
{
    IStorage* storage = CreateCompoundFile(Wide(path));
    ASSERT_NE(storage, nullptr);
    COleStreamFile stream;
    ASSERT_TRUE(stream.CreateStream(storage, docfile::kContents, docfile::kCreateStream));
    const auto header = docfile::BuildHeader(version, 0, 10, 10);
    stream.Write(header.data(), static_cast<UINT>(header.size()));
    stream.Close();
    ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    storage->Release();
}
}  // namespace

// An opener that has just read a file's header and found the current version spares the
// document's open a second reading of it: only for that file, and only while it says so.
TEST(OlderVersionOpening, AHeaderFoundCurrentIsNotReadAgainWhileThatIsKnown)
{
    const std::string older = TempFile("older-6.mlv");
    const std::string other = TempFile("other.mlv");
    MakeHeaderOnlyFile(older, "6.00");
    MakeHeaderOnlyFile(other, "9.01");
    struct Case {
        const char* known;  // the file marked as found current, or none
        bool takenAsItIs;
    };
    for (auto [known, takenAsItIs] : {Case{nullptr, false}, Case{"older", true}, Case{"other", false}}) {
        RecordingMessageBoxPresenter boxes;
        std::optional<CurrentVersionKnown> marker;
        if (known)
            marker.emplace(Wide(std::string(known) == "older" ? older : other));
        CString converted;
        const int result = ConvertOlderVersionForOpening(Wide(older), converted, nullptr);
        EXPECT_EQ(result == older_opening::kCurrentFormat, takenAsItIs) << (known ? known : "none");
        if (result == older_opening::kConverted)
            DeleteFile(converted);
    }
    // Once the marker has gone, the older file is looked at again.
    {
        CurrentVersionKnown marker(Wide(older));
    }
    RecordingMessageBoxPresenter boxes;
    CString converted;
    const int result = ConvertOlderVersionForOpening(Wide(older), converted, nullptr);
    EXPECT_NE(result, older_opening::kCurrentFormat);
    if (result == older_opening::kConverted)
        DeleteFile(converted);
}

// The document's own open reads a current file's header once: the storage that look opened
// comes back to it for the load, holding the file as the load's open holds it. Only a current
// file nothing else holds gives one; an older file is converted, and a file whose header another
// opener has already read is not looked at.
TEST(OlderVersionOpening, ACurrentFileHandsTheStorageItsHeaderWasReadFrom)
{
    struct Case {
        const char* version;
        bool heldElsewhere;
        bool known;
        bool current;
        bool handed;
    };
    for (auto [version, heldElsewhere, known, current, handed] :
         {Case{"9.01", false, false, true, true}, Case{"9.01", true, false, true, false},
          Case{"9.01", false, true, true, false}, Case{"6.00", false, false, false, false}}) {
        SCOPED_TRACE(std::string(version) + (heldElsewhere ? " held" : "") + (known ? " known" : ""));
        const std::string path = TempFile("handed.mlv");
        MakeHeaderOnlyFile(path, version);
        IStorage* other = nullptr;
        if (heldElsewhere) {
            ASSERT_EQ(StgOpenStorage(Wide(path), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &other), S_OK);
        }
        std::optional<CurrentVersionKnown> marker;
        if (known)
            marker.emplace(Wide(path));
        RecordingMessageBoxPresenter boxes;
        CString converted;
        IStorage* checked = reinterpret_cast<IStorage*>(1);
        const int result = ConvertOlderVersionForOpening(Wide(path), converted, nullptr, &checked);
        EXPECT_EQ(result == older_opening::kCurrentFormat, current);
        EXPECT_EQ(checked != nullptr, handed);
        if (checked) {
            COleStreamFile contents;
            ASSERT_TRUE(contents.OpenStream(checked, docfile::kContents, docfile::kOpenStream));
            const auto header = docfile::BuildHeader(version, 0, 10, 10);
            std::vector<BYTE> read(header.size());
            EXPECT_EQ(contents.Read(read.data(), static_cast<UINT>(read.size())), read.size());
            EXPECT_EQ(read, std::vector<BYTE>(header.begin(), header.end()));
            contents.Close();
            // Held as the load's own open holds it: no second opener may have it to itself.
            IStorage* exclusive = nullptr;
            EXPECT_NE(StgOpenStorage(Wide(path), nullptr, STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                     nullptr, 0, &exclusive),
                      S_OK);
            if (exclusive)
                exclusive->Release();
            checked->Release();
        }
        if (other)
            other->Release();
        if (result == older_opening::kConverted)
            DeleteFile(converted);
    }
}
