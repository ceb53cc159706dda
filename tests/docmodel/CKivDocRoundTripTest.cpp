/*
 * Fills a document through its model, saves it, opens the file in a second CKivDoc and requires
 * both models to match. BuildDocument puts text, attributes, pages and anchored frames into a new
 * document. StoredModel then serializes the model objects one by one into named byte strings,
 * before the save and again after the reopening, so that a mismatch names the object that differs.
 * The remaining checks read chosen values through the loaded objects, so the literals in
 * BuildDocument and in the test have to be changed together.
 */
#include "docmodel/CKivDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/DocumentBuilderSupport.h"

using docbuild::LineText;

namespace {

// Indexes into the document's attribute tables, as FindOrAdd returned them. They mean something
// for that one document, since lines and characters refer to their attributes by index.
struct Attributes {
    WORD plain = 0, bold = 0, large = 0;
    WORD normal = 0, centred = 0, indented = 0;
};

// One text and one paragraph attribute are changed step by step and added after each step, so
// later entries keep the earlier changes: large also has the shape bits of bold, and indented also
// has the alignment bits and spacing of centred.
Attributes AddAttributes(CKivDoc& doc)
{
    Attributes a;
    KVTextAtt text = doc.m_textAtts->GetDefault();
    a.plain = static_cast<WORD>(doc.m_textAtts->FindOrAdd(text));
    text.shape = 0x8000;
    a.bold = static_cast<WORD>(doc.m_textAtts->FindOrAdd(text));
    text.sizeWide = 400;
    // The attribute stores a font table index, not a name, so the face has to be in the table
    // first.
    text.faceWide = static_cast<WORD>(doc.m_fonts->FindOrAddFaceName(u"궁서"));
    a.large = static_cast<WORD>(doc.m_textAtts->FindOrAdd(text));
    KVParaAtt para = doc.m_paraAtts->GetDefault();
    a.normal = static_cast<WORD>(doc.m_paraAtts->FindOrAdd(para));
    // Replaces the low four bits with 3 and keeps the high four; the test reads the 3 back through
    // the mask 0x0F.
    para.options = static_cast<BYTE>((para.options & 0xF0) | 3);
    para.spaceAfter = 240;
    a.centred = static_cast<WORD>(doc.m_paraAtts->FindOrAdd(para));
    para.leftIndent = 720;
    para.firstIndent = -360;
    para.tabPos[0] = 1440;
    a.indented = static_cast<WORD>(doc.m_paraAtts->FindOrAdd(para));
    return a;
}

// Three body pages with text in their column frames, a header on each, two master pages with
// text, and floating text frames anchored to body and master pages.
void BuildDocument(CKivDoc& doc)
{
    const Attributes a = AddAttributes(doc);
    KVPageArray& body = *doc.m_bodyPages;
    // A new document already has one body page, so two more make the three the test expects.
    docbuild::AppendPage(body);
    docbuild::AppendPage(body);
    const std::u16string texts[3] = {u"첫째 쪽의 한글 문장입니다.", u"둘째 쪽: 가나다라마바사",
                                     u"셋째 쪽 — 끝."};
    for (int i = 0; i < body.GetSize(); ++i) {
        KVPage* page = body.GetAt(i);
        // Differs from page to page, so pages that came back in the wrong order would show: index
        // 2 holds 12.
        page->m_storedValue1 = 10 + i;
        // The entries become one line each. The second has no line end, so its paragraph runs on
        // into the third, which is how the test finds the large attribute two lines after the
        // first.
        docbuild::FillLines(page->GetFirstFrame(),
                            {{texts[i] + u"\n", a.bold, a.centred},
                             {u"보통 글자와 ", a.plain, a.indented},
                             {u"큰 글자가 섞인 줄\n", a.large, a.indented},
                             {u"", a.plain, a.normal}});
        page->m_objectList->AddTail(docbuild::MakeTextFrame(
            frame_kind::kHeader, i + 1, RECT{1000, 500, 9000, 900}, {{u"머리말 " + std::u16string(1, u'1' + i) + u"\n"}}));
    }
    KVPageArray& masters = *doc.m_masterPages;
    docbuild::AppendPage(masters);
    for (int i = 0; i < masters.GetSize(); ++i)
        docbuild::FillLines(masters.GetAt(i)->GetFirstFrame(),
                            {{u"바탕쪽 " + std::u16string(1, u'A' + i) + u"\n", a.large, a.centred}});
    KVFrame* floating = docbuild::MakeTextFrame(
        frame_kind::kTextFrame, 2, RECT{2000, 3000, 6000, 5000},
        {{u"떠 있는 글상자\n", a.bold, a.normal}, {u"두 번째 줄\n", a.plain, a.centred}});
    // The frame was made with page number 2, which counts from one, while GetAt(1) counts from
    // zero; both mean the second page.
    floating->SetPage(body.GetAt(1), 0);
    doc.m_bodyFrames->AddTail(floating);
    KVFrame* onMaster = docbuild::MakeTextFrame(frame_kind::kTextFrame, 1, RECT{100, 200, 3000, 1200},
                                                {{u"바탕 글상자\n", a.large, a.indented}});
    onMaster->SetPage(masters.GetAt(0), 0);
    doc.m_masterFrames->AddTail(onMaster);
    doc.m_storedText = u"보관된 글";
    doc.m_frameCounter = 40;
}

using Bytes = std::vector<BYTE>;

// Every model object of a document by what it stores.
std::map<std::string, Bytes> StoredModel(CKivDoc& doc)
{
    // Serializing the objects separately leaves out how the file arranges them, so the comparison
    // is about content alone.
    std::map<std::string, Bytes> model;
    auto add = [&](const std::string& name, CObject& object) {
        model[name] = docbuild::StoredBytes([&](CArchive& ar) { object.Serialize(ar); });
    };
    const struct {
        const char* prefix;
        KVPageArray* pages;
    } arrays[] = {{"body", doc.m_bodyPages.get()}, {"master", doc.m_masterPages.get()},
                  {"web", doc.m_webPages.get()}};
    for (const auto& array : arrays)
        for (int i = 0; i < array.pages->GetSize(); ++i)
            add(std::string(array.prefix) + " page " + std::to_string(i), *array.pages->GetAt(i));
    add("anchored frames", *doc.m_bodyFrames);
    add("master anchored frames", *doc.m_masterFrames);
    add("fonts", *doc.m_fonts);
    add("paragraph attributes", *doc.m_paraAtts);
    add("character attributes", *doc.m_textAtts);
    // Set on the document passed in, and left set, so that both sides of the comparison write
    // their styles under the same filter.
    doc.m_styles->m_writeFilter = 6;
    add("styles", *doc.m_styles);
    return model;
}

class CKivDocRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("kivdoc-rt-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    CString Path(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(CKivDocRoundTrip, EveryModelObjectComesBackEqual)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    BuildDocument(doc);
    // Taken before the save, so a change that saving itself makes to the model cannot hide in both
    // copies.
    const auto before = StoredModel(doc);
    ASSERT_TRUE(doc.DoSave(Path("rt.mlv")));
    // The first document is closed before the second one opens the same path.
    doc.OnCloseDocument();

    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("rt.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
    const auto after = StoredModel(back);
    // The loop finds objects that are missing or different; the size check after it finds extra
    // ones.
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name), bytes) << name;
    }
    EXPECT_EQ(after.size(), before.size());

    // The same seen through the objects themselves.
    ASSERT_EQ(back.m_bodyPages->GetSize(), 3);
    ASSERT_EQ(back.m_masterPages->GetSize(), 2);
    EXPECT_EQ(docbuild::FrameText(back.m_bodyPages->GetAt(1)->GetFirstFrame()),
              u"둘째 쪽: 가나다라마바사\n보통 글자와 큰 글자가 섞인 줄\n");
    EXPECT_EQ(back.m_bodyPages->GetAt(2)->m_storedValue1, 12);
    const KVFrame* header = back.m_bodyPages->GetAt(2)->m_objectList->GetHead();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->m_kind, frame_kind::kHeader);
    EXPECT_EQ(docbuild::FrameText(header), u"머리말 3\n");
    EXPECT_EQ(docbuild::FrameText(back.m_masterPages->GetAt(1)->GetFirstFrame()), u"바탕쪽 B\n");
    const KVFrame* floating = back.m_bodyFrames->GetHead();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->m_pageNumber, 2);
    EXPECT_EQ(floating->m_rect.right, 6000);
    // Compares pointers: the loaded frame must be attached to the page object of the loaded
    // document, which an equal page number alone would not show.
    EXPECT_EQ(floating->m_pPage, back.m_bodyPages->GetAt(1));
    EXPECT_EQ(docbuild::FrameText(floating), u"떠 있는 글상자\n두 번째 줄\n");
    ASSERT_NE(back.m_masterFrames->GetHead(), nullptr);
    EXPECT_EQ(back.m_masterFrames->GetHead()->m_pPage, back.m_masterPages->GetAt(0));
    const KVLine* line = back.m_bodyPages->GetAt(0)->GetFirstFrame()->GetLineList()->GetHead();
    ASSERT_NE(line, nullptr);
    // The line holds an index, so it is resolved through the loaded table, which tests the index
    // and the entry together.
    const KVParaAtt& para = back.m_paraAtts->GetAttOrDefault(line->m_paraAtt);
    EXPECT_EQ(para.options & 0x0F, 3);
    EXPECT_EQ(para.spaceAfter, 240);
    const KVLine* third = line->m_pNext->m_pNext;
    const KVTextAtt& large = back.m_textAtts->GetAttOrDefault(third->GetNode(0)->attIndex);
    EXPECT_EQ(large.sizeWide, 400);
    // Looking the name up again must give the index the loaded attribute holds; a font table in
    // another order would fail here.
    EXPECT_EQ(back.m_fonts->FindOrAddFaceName(u"궁서"), large.faceWide);
    EXPECT_EQ(back.m_storedText, CString(u"보관된 글"));
    EXPECT_EQ(back.m_frameCounter, 40u);
}
