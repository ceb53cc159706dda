// Flat files of the oldest version: the reader, the conversion into the older model written as
// a 5.00 document, and the whole way into a document that opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FlatFileSupport.h"
#include "LegacyPasswordFixture.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVTextWriter.h"
#include "legacy/ConvertLegacyDocument.h"
#include "legacy/KVLegacyFrames.h"
#include "legacy/KVLegacyTable.h"

using namespace flat_fixture;
using legacy_fixture::TempFolder;

namespace {
// Both at() calls throw on a missing page or frame, which gtest reports as a failure instead of a
// read past the end. The reference points into older.doc, so the document must be loaded and older
// must outlive the reference.
const KVLegacyFrame& BodyFrame(const Older& older, size_t page = 0, size_t index = 0)
{
    return *older.doc->m_bodyPages.at(page)->m_bodyFrames.m_frames.at(index);
}
}  // namespace

// The four combinations of body and directory form must give the same document. Each case gets its
// own folder, so an old.mlv left by an earlier case cannot be loaded by mistake.
TEST(FlatFile, ConvertsPlainCompressedAndWithEveryDirectoryForm)
{
    struct Case {
        const char* what;
        bool compressed, zeroDirectory;
    };
    for (const Case& c : {Case{"plain", false, false}, Case{"plain, markers in sequence", false, true},
                          Case{"compressed", true, false}, Case{"compressed, markers in sequence", true, true}}) {
        TempFolder folder;
        File file;
        file.compressed = c.compressed;
        file.zeroDirectory = c.zeroDirectory;
        // A default File already holds a master page and one body page, so this one becomes the
        // second body page.
        Page second = MakePage(2);
        second.first.push_back(TextObject(flat::kBodyText, {Text(u"둘째 쪽")}));
        file.pages.push_back(second);
        // The header has to announce the page just added, as the checks below expect two body
        // pages.
        PutU16(file.header.data() + 272, 2);
        ASSERT_EQ(ConvertToOlder(file, folder), 1) << c.what;
        Older older = LoadOlder(folder.Path("old.mlv"));
        ASSERT_TRUE(older.doc) << c.what;
        ASSERT_EQ(older.doc->m_masterPages.size(), 1u) << c.what;
        ASSERT_EQ(older.doc->m_bodyPages.size(), 2u) << c.what;
        // A frame without text may have no line list, so the pointer is asserted before LineText
        // dereferences it.
        ASSERT_TRUE(BodyFrame(older).m_lines) << c.what;
        EXPECT_EQ(LineText(*BodyFrame(older).m_lines), u"한글 text") << c.what;
        ASSERT_TRUE(BodyFrame(older, 1).m_lines) << c.what;
        EXPECT_EQ(LineText(*BodyFrame(older, 1).m_lines), u"둘째 쪽") << c.what;
    }
}

TEST(FlatFile, OpensThroughTheOlderVersionAsADocument)
{
    TempFolder folder;
    File file;
    file.compressed = true;
    ASSERT_TRUE(file.Write(folder.Host("flat.mlv")));
    // Taken after the write and before the conversion, so an equal time afterwards shows that
    // converting did not write to the source.
    const auto before = std::filesystem::last_write_time(folder.Host("flat.mlv"));
    ASSERT_EQ(DetectDocumentVersion(folder.Path("flat.mlv")), docfile::kVersionFlat);
    // One call runs both steps, flat file to 5.00 document and that to the current format, with
    // the 5.00 document in a temporary file beside them.
    ASSERT_EQ(ConvertOldDocument(folder.Path("flat.mlv"), folder.Path("tmp1.mlv")), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Host("m701.mlv")));  // the intermediate is gone
    EXPECT_EQ(std::filesystem::last_write_time(folder.Host("flat.mlv")), before);
    ExpectOpensWithoutMessage(folder.Path("tmp1.mlv"));
}

// The user's own flat file handed to the document opens through its conversion, and the file
// itself is left as it was.
TEST(FlatFile, TheDocumentOpensAFlatFileByConvertingIt)
{
    TempFolder folder;
    File file;
    file.compressed = true;
    ASSERT_TRUE(file.Write(folder.Host("flat.mlv")));
    const auto before = std::filesystem::last_write_time(folder.Host("flat.mlv"));
    ExpectOpensWithoutMessage(folder.Path("flat.mlv"));
    EXPECT_EQ(std::filesystem::last_write_time(folder.Host("flat.mlv")), before);
}
