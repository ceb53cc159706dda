#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVField.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"

using namespace hwp5test;

namespace {

class Hwp5ParagraphsTest : public ::testing::Test {
protected:
    Hwp5ParagraphsTest()
    {
        m_reader.m_body = std::make_unique<KVContents>();
        m_reader.SetCurrentStream(StandardDocInfo());
        EXPECT_TRUE(m_reader.ConvertDocInfo());
        m_section.SectionStart(PageDef{}, OneColumn());
    }

    // The lines of the first body text frame after the section's own first line.
    std::vector<const KVLine*> Read()
    {
        m_reader.SetCurrentStream(m_section.bytes);
        EXPECT_TRUE(m_reader.ReadSection());
        std::vector<const KVLine*> lines;
        const KVLineList* list = m_reader.m_body->m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
        for (KVLine* line = list->GetNext(list->GetHead()); line; line = list->GetNext(line))
            lines.push_back(line);
        return lines;
    }

    const KVTextAtt& Att(WORD index) const { return m_reader.m_body->m_textAtts->GetAttOrDefault(index); }

    KVHwp5Reader m_reader;
    SectionBuilder m_section;
};

struct Node {
    BYTE kind;
    BYTE flags;
    DWORD value;
};

void ExpectNodes(const KVLine* line, const std::vector<Node>& expected)
{
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetNodeCount(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const KVCharNode& node = *line->GetNode(static_cast<int>(i));
        EXPECT_EQ(node.kind, expected[i].kind) << i;
        EXPECT_EQ(node.flags, expected[i].flags) << i;
        EXPECT_EQ(node.value, expected[i].value) << i;
    }
}

}  // namespace

TEST_F(Hwp5ParagraphsTest, CodesBecomeTheirNodes)
{
    struct Case {
        std::u16string units;
        std::vector<Node> nodes;  // before the paragraph mark
    } cases[] = {
        {Control(9, 0), {{0, 0, 9}}},  // a tab takes 8 units
        {u"\n", {{0, 0, 11}}},  // a line break inside the paragraph
        {std::u16string(1, char16_t{24}), {{0, 0, u'-'}}},
        {std::u16string{char16_t{30}, char16_t{31}}, {{0, 0, u' '}, {0, 0, u' '}}},
        {std::u16string(1, char16_t{0}) + char16_t{25} + char16_t{29}, {}},
        {u"\U00002024", {{0, 0, 0x00B7}}},
        {std::u16string(1, char16_t{0xA80F}), {{0, 0, 0x2013}}},
        {std::u16string(1, char16_t{0xA095}), {{8, 0, 0x97B1}}},
        {std::u16string(1, char16_t{0xA319}), {{8, 0, 0x9DE9}}},
        {std::u16string(1, char16_t{0xA832}), {{8, 0, 0x9DA4}}},
        {std::u16string(1, char16_t{0xA001}), {{0, 0, 0xA001}}},
        // An old-Hangul pair selects an HWP code; one whose jamo are known becomes those jamo
        // (0x9262: initial U+1102, medial U+116D, final U+11A8), any other the white square.
        {std::u16string{char16_t{0xDB80}, char16_t{0xDC00}}, {{7, 0, 0x232D21}}},
        {std::u16string{char16_t{0xDB80}, char16_t{0xDC04}}, {{8, 0, 0x3440}}},
    };
    for (const Case& c : cases)
        m_section.Paragraph(c.units);
    const auto lines = Read();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<Node> nodes = cases[i].nodes;
        nodes.push_back({0, 0, 10});
        SCOPED_TRACE(i);
        ExpectNodes(lines[i], nodes);
    }
}

TEST_F(Hwp5ParagraphsTest, ASpaceTakesHalfTheWidthAndTheOtherSpacesKeepTheirs)
{
    m_section.Paragraph(std::u16string(u"가 ") + char16_t{30});
    const auto lines = Read();
    ASSERT_EQ(lines.size(), 1u);
    const KVLine* line = lines[0];
    ASSERT_EQ(line->GetNodeCount(), 4);
    EXPECT_EQ(Att(line->GetNode(0)->attIndex).widthWide, 100);
    EXPECT_EQ(Att(line->GetNode(1)->attIndex).widthWide, 50);
    EXPECT_EQ(line->GetNode(2)->attIndex, line->GetNode(0)->attIndex);
}

TEST_F(Hwp5ParagraphsTest, AParagraphOfOneUnitIsAParagraphMarkWithoutText)
{
    Record(m_section.bytes, 66, 0, ParaHeader(1, 0, 0, 0));
    m_section.Paragraph(u"뒤");
    const auto lines = Read();
    ASSERT_EQ(lines.size(), 2u);
    ExpectNodes(lines[0], {{0, 0, 10}});
}

TEST_F(Hwp5ParagraphsTest, AParagraphWithoutCharacterShapesKeepsThePreviousParagraphAttribute)
{
    m_section.Paragraph(u"가");
    Record(m_section.bytes, 66, 0, ParaHeader(2, 0, 0, 0));
    Record(m_section.bytes, 67, 1, Units(u"나\r"));
    const auto lines = Read();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->m_paraAtt, lines[0]->m_paraAtt);
    EXPECT_EQ(lines[1]->GetNode(0)->attIndex, 0);  // no runs: the default attribute
    EXPECT_EQ(m_reader.m_body->m_paraAtts->GetSize(), lines[0]->m_paraAtt + 1);
}

TEST_F(Hwp5ParagraphsTest, KeptFieldsMarkTheirTextAndOthersDropIt)
{
    // A hyperlink, a field of a kind that is not kept, and a click-here field whose record is
    // missing (its text is dropped as well).
    m_section.Paragraph(u"가" + Control(3, CtrlId("%hlk")) + u"링크" + Control(4, CtrlId("%hlk")) + u"나");
    m_section.ControlRecord(FieldBody("%hlk", u"http\\://a.kr;1;0;0;"));
    m_section.Paragraph(Control(3, CtrlId("%dte")) + u"날짜" + Control(4, CtrlId("%dte")) + u"다");
    m_section.ControlRecord(FieldBody("%dte", u"date"));
    m_section.ControlData(87, Bytes(12, 0));
    m_section.Paragraph(Control(3, CtrlId("%clk")) + u"빈칸" + Control(4, CtrlId("%clk")) + u"라");
    const auto lines = Read();
    ASSERT_EQ(lines.size(), 3u);
    ExpectNodes(lines[0], {{0, 0, u'가'}, {4, 0xC4, u'링'}, {4, 0xC4, u'크'}, {4, 0xC2, 1}, {0, 0, u'나'}, {0, 0, 10}});
    ExpectNodes(lines[1], {{0, 0, u'다'}, {0, 0, 10}});
    ExpectNodes(lines[2], {{0, 0, u'라'}, {0, 0, 10}});

    // The field end names the field entered in the table, with its command.
    const KVFieldArray& fields = *m_reader.m_body->m_fields;
    ASSERT_EQ(fields.GetSize(), 2);
    const auto* link = dynamic_cast<const KVField_Hyper*>(fields.FindByNumber(1));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_link[0], CString(u"http\\://a.kr;1;0;0"));
    EXPECT_EQ(link->GetResultText(), CString(u"링크"));
}

TEST_F(Hwp5ParagraphsTest, AnchoredFramesGoIntoTheirListInStackingOrder)
{
    struct Case {
        std::vector<LONG> orders;  // as the frames come
        std::vector<LONG> listed;  // the list from its first frame
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{3, 2, 1}, {1, 2, 3}},
        {{2, 5, 1, 4, 3}, {1, 2, 3, 4, 5}},
        {{2, 2, 1}, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        KVContents& body = *m_reader.m_body;
        body.m_bodyFrames->DeleteAll();
        for (LONG order : c.orders) {
            auto* frame = new KVFrame;
            frame->m_order = order;
            m_reader.AddAnchoredFrame(frame);
        }
        std::vector<LONG> listed;
        for (KVFrame* f = body.m_bodyFrames->GetHead(); f; f = body.m_bodyFrames->GetNext(f))
            listed.push_back(f->m_order);
        EXPECT_EQ(listed, c.listed);
    }
    // While a master page is read, the master list takes them.
    m_reader.m_readingMasterPage = true;
    m_reader.AddAnchoredFrame(new KVFrame);
    EXPECT_EQ(m_reader.m_body->m_masterFrames->GetCount(), 1);
}

// Each node takes the character shape of the run its unit lies in, up to the unit where the next
// run starts; a control counts its eight units, and a run starting past the text changes nothing.
TEST(Hwp5ParagraphRuns, EachNodeTakesTheShapeOfTheRunItsUnitLiesIn)
{
    struct Case {
        std::u16string text;  // before the paragraph mark
        std::vector<std::pair<DWORD, DWORD>> runs;  // first unit, character shape
        std::vector<WORD> atts;  // of each node, the paragraph mark's last
    } cases[] = {
        {u"가나다라", {{0, 0}}, {1, 1, 1, 1, 1}},
        {u"가나다라", {{0, 0}, {2, 1}}, {1, 1, 2, 2, 2}},
        {u"가나다", {{0, 0}, {1, 1}, {2, 2}}, {1, 2, 3, 3}},
        {u"가나", {{0, 1}, {50, 2}}, {2, 2, 2}},
        {u"가나", {{0, 2}, {2, 0}}, {3, 3, 1}},
        // A tab takes units 1 to 8: the run starting at 9 begins with the syllable after it.
        {u"가" + Control(9, 0) + u"나다", {{0, 0}, {9, 2}, {10, 1}}, {1, 1, 3, 2, 2}},
        {u"abcd" + Control(9, 0) + u"ef", {{0, 1}, {3, 0}, {5, 2}}, {2, 2, 2, 1, 1, 3, 3, 3}},
        // Runs out of order: a later one starting before an earlier one is passed to at once.
        {u"가나다라", {{0, 0}, {3, 1}, {2, 2}}, {1, 1, 1, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.atts));
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        Bytes info = StandardDocInfo();
        for (DWORD size : {1200u, 1400u}) {
            CharShape shape;
            shape.baseSize = size;
            Record(info, 21, 1, CharShapeBody(shape));
        }
        reader.SetCurrentStream(info);
        ASSERT_TRUE(reader.ConvertDocInfo());

        SectionBuilder section;
        section.SectionStart(PageDef{}, OneColumn());
        const std::u16string units = c.text + u'\r';
        Record(section.bytes, 66, 0,
               ParaHeader(static_cast<DWORD>(units.size()), 0, static_cast<WORD>(c.runs.size()), 1));
        Record(section.bytes, 67, 1, Units(units));
        ByteWriter runs;
        for (const auto& [start, shape] : c.runs) {
            runs.U32(start);
            runs.U32(shape);
        }
        Record(section.bytes, 68, 1, runs.Take());
        Record(section.bytes, 69, 1, LineSegs({1000}));
        reader.SetCurrentStream(section.bytes);
        ASSERT_TRUE(reader.ReadSection());

        const KVLineList* list = reader.m_body->m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
        const KVLine* line = list->GetNext(list->GetHead());
        ASSERT_NE(line, nullptr);
        std::vector<WORD> atts;
        for (int i = 0; i < line->GetNodeCount(); ++i)
            atts.push_back(line->GetNode(i)->attIndex);
        EXPECT_EQ(atts, c.atts);
    }
}
