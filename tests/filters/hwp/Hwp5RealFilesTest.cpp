// Real HWP 5.0 files made by a desktop word processor, with the text an independent parser reads
// from them: each imports, opens as a document, and its text by story holds the reference text
// in order. The files are read where they lie.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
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

namespace {
// How many characters of want have no match of their own in got, counted as multisets.
size_t Unmatched(const std::u16string& want, const std::u16string& got)
{
    std::map<char16_t, long> left;
    for (char16_t c : got)
        ++left[c];
    size_t missing = 0;
    for (char16_t c : want)
        if (left[c]-- <= 0)
            ++missing;
    return missing;
}
}  // namespace

// Each character of the reference text is imported once, none lost and none added but numbers:
// the order test alone lets a generated number stand in for digits of the text that were lost.
TEST_P(Hwp5RealFilesTest, ImportsEachReferenceCharacterOnce)
{
    const std::string name = GetParam();
    const CString temporary = Path((name + "-once.mlv").c_str());
    {
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8((DataFolder() / (name + ".hwp")).string()), temporary), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(temporary));
    const std::u16string reference = storytext::Squeeze(ReadReference(DataFolder() / (name + ".all.txt")));
    // Generated characters (bullets and numbers) are not in the reference.
    const storytext::Stories stories = storytext::Collect(*doc.m_bodyPages, *doc.m_bodyFrames, [](const KVCharNode& node) {
        return node.kind == node_kind::kText && (node.flags & node_flag::kGenerated) ? DWORD{0} : DWORD{node.Code()};
    });
    std::u16string imported = stories.body;
    for (const std::u16string& story : stories.others)
        imported += story;
    std::printf("%-22s reference %5zu imported %5zu lost %4zu added %4zu\n", name.c_str(), reference.size(),
                imported.size(), Unmatched(reference, imported), Unmatched(imported, reference));
    EXPECT_EQ(Unmatched(reference, imported), 0u) << Utf8(imported);
    // Page and caption numbers are fields of the model, generated as well.
    std::u16string withoutDigits;
    for (char16_t c : imported)
        if (c < u'0' || c > u'9')
            withoutDigits.push_back(c);
    EXPECT_EQ(Unmatched(withoutDigits, reference), 0u) << Utf8(imported);
}

// The alignments of the lines of the pages' frames: the body text's, and those of the frames on
// the pages (headers, footers, note areas), each counted by its value.
struct Alignments {
    std::map<int, int> body, onPages;
};

Alignments AlignmentsOf(const CKivDoc& doc)
{
    Alignments a;
    auto count = [&](const KVFrameList* frames, std::map<int, int>& into) {
        for (KVFrame* f = frames ? frames->GetHead() : nullptr; f; f = frames->GetNext(f))
            if (const KVLineList* lines = f->GetLineList())
                for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line))
                    ++into[doc.m_paraAtts->GetAttOrDefault(line->m_paraAtt).GetAlignment()];
    };
    for (int p = 0; p < doc.m_bodyPages->GetSize(); ++p) {
        count(doc.m_bodyPages->GetAt(p)->m_bodyList, a.body);
        count(doc.m_bodyPages->GetAt(p)->m_objectList, a.onPages);
    }
    return a;
}

// Every paragraph shape of these files is justified; none is distributed, whatever automatic tabs
// its tab definition has (the header style's right-end tab once spread the header letter by letter).
TEST_P(Hwp5RealFilesTest, ParagraphsKeepTheirShapesJustifiedAlignment)
{
    const std::string name = GetParam();
    const CString temporary = Path((name + "-align.mlv").c_str());
    {
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8((DataFolder() / (name + ".hwp")).string()), temporary), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(temporary));
    const Alignments a = AlignmentsOf(doc);
    EXPECT_EQ(a.body.count(4) + a.onPages.count(4), 0u) << "distributed lines";
    if (name == "headerfooter") {
        ASSERT_EQ(a.onPages.size(), 1u) << "the header and footer";
        EXPECT_EQ(a.onPages.begin()->first, 3);
        EXPECT_GE(a.onPages.begin()->second, 2);
    }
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
