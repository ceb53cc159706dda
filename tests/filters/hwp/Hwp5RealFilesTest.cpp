// Real HWP 5.0 files made by a desktop word processor, with the text an independent parser reads
// from them: each imports, opens as a document, and its text by story holds the reference text
// in order. The files are read where they lie.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "docmodel/CKivDoc.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp5StoryText.h"
#include "tests/filters/hwp/HwpImportSupport.h"

namespace {

std::filesystem::path DataFolder()
{
    return RealHwp5Folder();
}

std::u16string ReadReference(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return CString::FromUtf8(text.str()).Str();
}

std::string Utf8(const std::u16string& s) { return CString(s.c_str()).ToUtf8(); }

class Hwp5RealFilesTest : public NativeImportTest, public ::testing::WithParamInterface<const char*> {
protected:
    Hwp5RealFilesTest() : NativeImportTest("hwp5real") {}
};

TEST_P(Hwp5RealFilesTest, ImportsOpensAndHoldsTheReferenceTextInOrder)
{
    const std::string name = GetParam();
    const std::filesystem::path source = DataFolder() / (name + ".hwp");
    ASSERT_TRUE(std::filesystem::exists(source)) << source;
    const CString temporary = Path((name + ".mlv").c_str());
    {
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8(source.string()), temporary), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(temporary));
    EXPECT_TRUE(boxes.boxes.empty()) << Utf8(boxes.boxes.empty() ? u"" : boxes.boxes[0].text.Str());

    const std::u16string reference = storytext::Squeeze(ReadReference(DataFolder() / (name + ".all.txt")));
    const storytext::Stories stories = storytext::Collect(*doc.m_bodyPages, *doc.m_bodyFrames);
    const size_t missing = storytext::FirstMissing(reference, stories);
    EXPECT_EQ(missing, std::u16string::npos)
        << "first missing: \"" << Utf8(reference.substr(missing == std::u16string::npos ? 0 : missing, 20))
        << "\"\nbody: " << Utf8(stories.body) << "\nother stories: " << [&] {
               std::string all;
               for (const std::u16string& story : stories.others)
                   all += "[" + Utf8(story) + "]";
               return all;
           }();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Hwp5RealFilesTest,
                         ::testing::Values("aligns", "borderfill", "charshape", "charstyle", "facename",
                                           "headerfooter", "linespacing", "lists", "multicolumns", "pagedefs",
                                           "paragraph-split-page", "sample-5017", "shaperect", "tabdef", "table",
                                           "textbox", "underline-styles", "viewtext"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

}  // namespace
