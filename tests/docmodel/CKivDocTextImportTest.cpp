/*
 * Checks that a text file becomes the body text of a new document, from UTF-16 through one import
 * method and from code page 949 or UTF-8 through the other. The tests write a file, call
 * OnNewDocument, import, and read the text back from the lines of the first page's first body
 * frame. Both methods return the document itself on success and null for a file they don't take,
 * so a caller can try one after the other.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

namespace {
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The body text of the document, one '\n' per paragraph end.
std::u16string BodyText(CKivDoc& doc)
{
    // Nothing is added for the paragraph ends, because each one is stored as a node with the value
    // 10. Only the low 16 bits of a node are taken as the character, and only the first frame is
    // read, which is enough for these short texts.
    std::u16string text;
    KVFrame* body = doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead();
    KVLineList* lines = body->GetLineList();
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        for (int i = 0; i < line->GetNodeCount(); ++i)
            text.push_back(static_cast<char16_t>(line->GetNode(i)->value & 0xFFFF));
    }
    return text;
}
}  // namespace

TEST(CKivDocTextImport, FilesBecomeTheTextOfTheDocument)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    // CR LF, a lone CR and a lone LF each end one paragraph. Text without a final break still gets
    // its paragraph end, while "a" with a break gives just one paragraph and no empty one after
    // it. Zero characters are dropped. Byte strings with zeros inside are given with their length,
    // which a plain literal would lose at the first zero.
    struct Case {
        const char* name;
        bool unicode;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"utf16", true, std::string("\xFF\xFE\x61\0\x62\0\x0D\0\x0A\0\x63\0", 12), u"ab\nc\n"},
        {"bom only", true, "\xFF\xFE", u"\n"},  // the new document's empty paragraph stays
        {"korean cp949", false, "\xC7\xD1\xB1\xDB\r\nx", u"한글\nx\n"},
        {"korean utf8", false, "\xED\x95\x9C\xEA\xB8\x80\r\nx", u"한글\nx\n"},
        {"utf8 with its mark", false, "\xEF\xBB\xBF\xED\x95\x9C", u"한\n"},
        {"utf8 with a nul", false, std::string("\xED\x95\x9C\0a", 5), u"한a\n"},
        {"nul inside", false, std::string("ab\0cd", 5), u"abcd\n"},
        {"lone cr and lf", false, "a\rb\nc", u"a\nb\nc\n"},
        {"break at the end", false, "a\r\n", u"a\n"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("in.txt");
        WriteBytes(path, c.bytes);
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // Set by hand so that the check below can see the import clear it.
        doc.m_bNewDocument = TRUE;
        const CString p = CString::FromUtf8(path);
        CKivDoc* result = c.unicode ? doc.ImportUnicodeText(p) : doc.ImportCodePageText(p);
        ASSERT_EQ(result, &doc) << c.name;
        EXPECT_FALSE(doc.m_bNewDocument) << c.name;
        EXPECT_EQ(BodyText(doc), c.text) << c.name;
        // Comes after the text has been compared, because this second import runs on the same
        // document.
        EXPECT_EQ(c.unicode ? doc.ImportCodePageText(p) : doc.ImportUnicodeText(p), nullptr)
            << "a file of the other kind is refused: " << c.name;
    }
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // A file that doesn't exist also gives null.
    EXPECT_EQ(doc.ImportCodePageText(CString::FromUtf8(dir.File("missing.txt"))), nullptr);
}

// Each line of an imported text is a whole paragraph as the new document's own one is: its
// attributes, its flags, its own line feed; no line without nodes is left (layout would remove
// it under a caret standing on it).
TEST(CKivDocTextImport, EveryParagraphIsMadeLikeTheNewDocumentsOwn)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    const std::string path = dir.File("in.txt");
    WriteBytes(path, "first\r\n\r\nthird\r\n");
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVLine* own = doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList()->GetHead();
    ASSERT_NE(own, nullptr);
    ASSERT_GT(own->GetNodeCount(), 0);
    // Copied as values before the import, which may replace the line they come from.
    const WORD paraAtt = own->m_paraAtt, textAtt = own->GetNode(own->GetNodeCount() - 1)->attIndex;
    ASSERT_EQ(doc.ImportCodePageText(CString::FromUtf8(path)), &doc);
    EXPECT_EQ(BodyText(doc), u"first\n\nthird\n");
    KVLineList* lines = doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
    // The break after "third" adds no fourth paragraph, and the empty one in the middle counts as
    // a line of its own.
    ASSERT_EQ(lines->GetCount(), 3);
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        // Guards the index below, which would be -1 for a line without nodes.
        ASSERT_GT(line->GetNodeCount(), 0);
        const KVCharNode* end = line->GetNode(line->GetNodeCount() - 1);
        EXPECT_EQ(end->value, 10u);
        for (int i = 0; i < line->GetNodeCount(); ++i)
            EXPECT_EQ(line->GetNode(i)->attIndex, textAtt);
        EXPECT_EQ(line->m_paraAtt, paraAtt);
        EXPECT_TRUE(line->IsParagraphStart());
        // The import only places the text in the lines; each is left marked for layout to deal
        // with later.
        EXPECT_NE(line->m_flags[2] & line_flag::kNeedsLayout, 0);
    }
}

TEST(CKivDocTextImport, Utf16WrittenByIconvOpensAsTheSameText)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    const std::string source = dir.File("utf8.txt");
    const std::string target = dir.File("utf16.txt");
    WriteBytes(source, "가나다 abc\n둘째 줄\n");
    // iconv's UTF-16 on this little-endian host starts with FF FE.
    const std::string command = "iconv -f UTF-8 -t UTF-16 '" + source + "' > '" + target + "'";
    // The test needs the iconv program; a nonzero result means that the target was not written as
    // expected.
    ASSERT_EQ(std::system(command.c_str()), 0);
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.ImportUnicodeText(CString::FromUtf8(target)), &doc);
    EXPECT_EQ(BodyText(doc), u"가나다 abc\n둘째 줄\n");
}
