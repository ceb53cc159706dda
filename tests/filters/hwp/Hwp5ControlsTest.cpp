/*
 * Checks how KVHwp5Reader handles the control characters in HWP 5.0 body text: headers, footers,
 * notes, automatic numbers, ruby text and controls it passes over. A test builds a section as
 * bytes: a paragraph whose text holds control codes, then the records for those codes in the same
 * order, with nested lists for controls that have text of their own. Read() runs the reader over
 * the bytes, and the test inspects the resulting pages, frames, lines and nodes. Codes and records
 * have to stay in step, or a code would take another one's record and spoil the text after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/Exceptions.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"

using namespace hwp5test;

namespace {

// A4 as the fixtures give it: header from 1134 to 1134 + 850, footer from 16838 - 850 - 850
// to 16838 - 850, body text 13154 twips high. A line of text height 1000 is 200 twips.
constexpr LONG kTopMargin = 1134;
constexpr LONG kBand = 850;
constexpr LONG kPaperHeight = 16838;
// The footer's top, 16838 - 850 - 850 = 15138, less the header's bottom, 1134 + 850 = 1984. Tests
// multiply twips by 5 to get the line height to put in a paragraph.
constexpr LONG kA4Capacity = 13154;

// Joins the codes of a line's nodes. The mark that ends a paragraph is a node as well, with code
// 10, which is why the expected texts end in a line feed.
CString Text(const KVLine* line)
{
    CString text;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        text += static_cast<WCHAR>(line->GetNode(i)->Code());
    return text;
}

class Hwp5ControlsTest : public ::testing::Test {
protected:
    Hwp5ControlsTest()
    {
        m_reader.m_body = std::make_unique<KVContents>();
        // The document information has to be converted before a section is read, since paragraphs
        // refer to its character shapes by number.
        m_reader.SetCurrentStream(StandardDocInfo());
        EXPECT_TRUE(m_reader.ConvertDocInfo());
        // Opens the section with a line of its own, the one BodyLines() leaves out on page 0.
        m_section.SectionStart(PageDef{}, OneColumn());
    }

    void Read()
    {
        // Called once the test has added its last record. A failed ASSERT ends only Read() itself,
        // so the checks that follow in the test still run.
        m_reader.SetCurrentStream(m_section.bytes);
        ASSERT_TRUE(m_reader.ReadSection());
    }

    KVPageArray& Pages() { return *m_reader.m_body->m_bodyPages; }
    // The lines of a page's body text after the section's own first line.
    std::vector<const KVLine*> BodyLines(int page)
    {
        // Walks the first frame of the page's body. Leaving out the section's line on page 0 lets
        // a test count its own paragraphs from index 0.
        std::vector<const KVLine*> lines;
        const KVLineList* list = Pages().GetAt(page)->m_bodyList->GetHead()->GetLineList();
        for (KVLine* line = list->GetHead(); line; line = list->GetNext(line))
            if (page > 0 || line != list->GetHead())
                lines.push_back(line);
        return lines;
    }
    // A footnote whose first paragraph starts with its number.
    void Footnote(const std::u16string& anchorText, WORD number, std::u16string noteText,
                  std::initializer_list<DWORD> heights = {1000})
    {
        // Code 17 anchors the note in the body text, and code 18 stands for the number at the
        // start of the note's own text. The number's record goes into the nested list after its
        // paragraph, and the finished list then becomes the record of code 17. The final 1 is the
        // number of paragraphs in the list; an endnote of two paragraphs further down passes 2.
        m_section.Paragraph(anchorText + Control(17, CtrlId("fn  ")));
        SectionBuilder note = m_section.Nested();
        note.Paragraph(Control(18, CtrlId("atno")) + noteText, heights);
        note.ControlRecord(AutoNumberBody(1, number));
        m_section.ControlWithList(NoteBody("fn  "), note, 1);
    }

    KVHwp5Reader m_reader;
    SectionBuilder m_section;
};

}  // namespace

TEST_F(Hwp5ControlsTest, HeadersAndFootersGrowWithTheirTextAndRepeatOnLaterPages)
{
    // A header of five lines and a footer of six (1000 and 1200 twips, more than their bands).
    m_section.Paragraph(Control(16, CtrlId("head")) + Control(16, CtrlId("foot")) + u"본문");
    SectionBuilder header = m_section.Nested();
    header.Paragraph(u"머리말", {1000, 1000, 1000, 1000, 1000});
    m_section.ControlWithList(HeaderFooterBody("head"), header, 1);
    SectionBuilder footer = m_section.Nested();
    footer.Paragraph(u"꼬리말", {1000, 1000, 1000, 1000, 1000, 1000});
    m_section.ControlWithList(HeaderFooterBody("foot"), footer, 1);
    // Two more pages of text.
    m_section.Paragraph(u"긴 문단", {5 * (kA4Capacity * 2 + 200)});
    Read();
    // The long paragraph is 2 * 13154 + 200 = 26508 twips high, just more than two pages hold, so
    // a third is needed.
    ASSERT_EQ(Pages().GetSize(), 3);
    EXPECT_EQ(BodyLines(0).size(), 2u);  // the header's text went to its own frame

    const KVPage* first = Pages().GetAt(0);
    const KVFrame* head = first->GetHeaderArea();
    const KVFrame* foot = first->GetFooterArea();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(foot, nullptr);
    // The header keeps its top and grows down to 1134 + 1000 = 2134. The footer keeps its bottom
    // at 15988 and grows up to 15988 - 1200 = 14788.
    EXPECT_EQ(head->m_rect.top, kTopMargin);
    EXPECT_EQ(head->m_rect.bottom, kTopMargin + 1000);
    EXPECT_EQ(foot->m_rect.bottom, kPaperHeight - kBand);
    EXPECT_EQ(foot->m_rect.top, kPaperHeight - kBand - 1200);
    EXPECT_EQ(head->m_rect.left, 1701);
    EXPECT_EQ(head->m_rect.right, 11906 - 1701);
    EXPECT_EQ(Text(head->GetFirstLine()), CString(u"머리말\n"));
    // The number kept is that of the first page's footer, the last one read, even after two more
    // pages have been given theirs.
    EXPECT_EQ(m_reader.m_lastHeaderFooter, static_cast<LONG>(foot->m_frameNumber));

    // Later pages hold frames of their own, not pointers to the first page's. Position, text and
    // paragraph attribute agree with the original, while the page number is the copy's own and
    // counts from 1.
    for (int i = 1; i < 3; ++i) {
        const KVPage* page = Pages().GetAt(i);
        for (const KVFrame* original : {head, foot}) {
            const KVFrame* copy = original == head ? page->GetHeaderArea() : page->GetFooterArea();
            ASSERT_NE(copy, nullptr) << i;
            EXPECT_NE(copy, original);
            EXPECT_EQ(copy->m_rect.top, original->m_rect.top);
            EXPECT_EQ(copy->m_rect.bottom, original->m_rect.bottom);
            EXPECT_EQ(copy->m_pageNumber, i + 1);
            // The source paragraphs list five and six heights, yet each is a single KVLine.
            ASSERT_EQ(copy->GetLineList()->GetCount(), 1);
            EXPECT_EQ(Text(copy->GetFirstLine()), Text(original->GetFirstLine()));
            EXPECT_EQ(copy->GetFirstLine()->m_paraAtt, original->GetFirstLine()->m_paraAtt);
        }
    }
}

TEST_F(Hwp5ControlsTest, CopiedHeadersResetNodeKindsAndLeaveMarksOut)
{
    m_section.Paragraph(Control(16, CtrlId("head")));
    SectionBuilder header = m_section.Nested();
    // Puts plain text, a symbol and a note anchor into one header line. The note is nested one
    // level deeper, and it has to be attached to the header before the header is attached to the
    // section, because ControlWithList takes the list as built so far.
    header.Paragraph(u"쪽" + std::u16string(1, char16_t{0xA095}) + Control(17, CtrlId("fn  ")));
    SectionBuilder note = header.Nested();
    note.Paragraph(Control(18, CtrlId("atno")) + u"주");
    note.ControlRecord(AutoNumberBody(1, 1));
    header.ControlWithList(NoteBody("fn  "), note, 1);
    m_section.ControlWithList(HeaderFooterBody("head"), header, 1);
    m_section.Paragraph(u"넘김", {5 * (kA4Capacity + 200)});
    Read();
    ASSERT_EQ(Pages().GetSize(), 2);
    const KVLine* original = Pages().GetAt(0)->GetHeaderArea()->GetFirstLine();
    const KVLine* copy = Pages().GetAt(1)->GetHeaderArea()->GetFirstLine();
    ASSERT_EQ(original->GetNodeCount(), 4);  // 쪽, the symbol, the note anchor, the mark
    EXPECT_EQ(original->GetNode(1)->kind, node_kind::kSymbol);
    EXPECT_EQ(original->GetNode(2)->kind, node_kind::kNote);
    // The copy leaves out the note anchor, so the closing mark, with value 10, moves from index 3
    // to 2. The symbol turns into plain text by kind and has the value 0x97B1.
    ASSERT_EQ(copy->GetNodeCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->GetNode(i)->kind, node_kind::kText) << i;
    EXPECT_EQ(copy->GetNode(1)->value, 0x97B1u);
    EXPECT_EQ(copy->GetNode(2)->value, 10u);
}

TEST_F(Hwp5ControlsTest, FootnotesOfAllPagesGoToOneNoteAreaOnTheLastPage)
{
    Footnote(u"가", 1, u"첫 주석", {1000, 1000});
    m_section.Paragraph(u"넘김", {5 * (kA4Capacity + 200)});
    Footnote(u"나", 2, u"둘째 주석");
    Read();
    ASSERT_EQ(Pages().GetSize(), 2);
    // Footnotes and endnotes are counted apart, so two footnotes leave the endnote count at 0.
    EXPECT_EQ(m_reader.m_body->m_typesetInfo->m_footnote->m_noteCount, 2);
    EXPECT_EQ(m_reader.m_body->m_typesetInfo->m_endnote->m_noteCount, 0);

    // The anchors in the text: kind 2, flags 1, the number; their lines stay outside the notes.
    const auto first = BodyLines(0);
    ASSERT_GE(first.size(), 1u);
    ASSERT_EQ(first[0]->GetNodeCount(), 3);
    EXPECT_EQ(first[0]->GetNode(1)->kind, node_kind::kNote);
    EXPECT_EQ(first[0]->GetNode(1)->flags, node_flag::kFootnoteAnchor);
    EXPECT_EQ(first[0]->GetNode(1)->value, 1u);
    // A body line carries 0 even when it holds an anchor; the lines of a note carry the note's
    // number.
    EXPECT_EQ(first[0]->m_noteNumber, 0);

    KVFrame* area = m_reader.m_footnoteArea;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_kind, frame_kind::kNoteArea);
    const KVLineList& notes = *area->GetLineList();
    // One line for each note: the two heights given for the first note do not split it into two
    // lines.
    ASSERT_EQ(notes.GetCount(), 2);
    const KVLine* note = notes.GetHead();
    EXPECT_EQ(note->GetNode(0)->kind, node_kind::kNote);
    EXPECT_EQ(note->GetNode(0)->flags, node_flag::kFootnoteMark);
    EXPECT_EQ(note->m_noteNumber, 1);
    EXPECT_EQ(notes.GetTail()->m_noteNumber, 2);
    // The area starts as a line at the bottom of the column and grows up by each note's text.
    const KVFrame* column = Pages().GetAt(0)->m_bodyList->GetHead();
    EXPECT_EQ(area->m_rect.bottom, column->m_rect.bottom);
    // The first note is two text lines high and the second one, so the area is 3 * 200 = 600 twips
    // high.
    EXPECT_EQ(area->m_rect.top, column->m_rect.bottom - 600);
}

TEST_F(Hwp5ControlsTest, EveryLineOfANoteCarriesItsNumber)
{
    m_section.Paragraph(u"가" + Control(17, CtrlId("en  ")));
    SectionBuilder note = m_section.Nested();
    note.Paragraph(Control(18, CtrlId("atno")) + u"첫 줄");
    // Kind 2 is an endnote number. The 4 has to come from this record, not from counting, since
    // this is the only endnote. The second paragraph has no number code and must still get 4 from
    // the note it belongs to.
    note.ControlRecord(AutoNumberBody(2, 4));
    note.Paragraph(u"둘째 줄");
    m_section.ControlWithList(NoteBody("en  "), note, 2);
    m_section.Paragraph(u"뒤");
    Read();
    EXPECT_EQ(m_reader.m_body->m_typesetInfo->m_endnote->m_noteCount, 1);
    const auto lines = BodyLines(0);
    // Just the anchor paragraph and the one after the note; the note's own two lines are in the
    // endnote frame.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->GetNode(1)->flags, node_flag::kEndnoteAnchor);
    EXPECT_EQ(lines[0]->GetNode(1)->value, 4u);
    EXPECT_EQ(Text(lines[1]), CString(u"뒤\n"));
    ASSERT_NE(m_reader.m_endnoteFrame, nullptr);
    const KVLineList& notes = *m_reader.m_endnoteFrame->GetLineList();
    ASSERT_EQ(notes.GetCount(), 2);
    EXPECT_EQ(notes.GetHead()->GetNode(0)->flags, node_flag::kEndnoteMark);
    EXPECT_EQ(notes.GetHead()->m_noteNumber, 4);
    EXPECT_EQ(notes.GetTail()->m_noteNumber, 4);
}

TEST_F(Hwp5ControlsTest, ANoteInsideACellOrTextBoxKeepsThePlainCode)
{
    // Set by hand, so the reader acts as if it were inside a cell or text box without a fixture
    // that builds one.
    m_reader.m_readingNested = true;
    Footnote(u"가", 1, u"주석");
    Read();
    const auto lines = BodyLines(0);
    // The note's record and nested list still have to be passed over, or the note's text would
    // appear here as a second line. The anchor stays as its bare control code, 17.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetNode(1)->kind, node_kind::kText);
    EXPECT_EQ(lines[0]->GetNode(1)->value, 17u);
    EXPECT_EQ(m_reader.m_body->m_typesetInfo->m_footnote->m_noteCount, 0);
    // The number code inside the note must not leave an open number behind for a later paragraph
    // to pick up.
    EXPECT_FALSE(m_reader.m_autoNumber.pending);
}

TEST_F(Hwp5ControlsTest, AutoNumbersOfOtherKindsBecomeTheirDigitsOrThePlainCode)
{
    // The record's number is written out in decimal, so 12 takes two characters, and 0 counts as a
    // number and gives "0". For the unknown kind 6 the number 7 is ignored and code 18, \x12,
    // stays.
    struct Case {
        DWORD kind;
        WORD number;
        CString text;
    } cases[] = {
        {3, 3, u"3"},      // figure
        {0, 12, u"12"},    // page
        {5, 0, u"0"},      // equation
        {6, 7, u"\x12"},   // an unknown kind stays the control's code
    };
    // One paragraph for each case with its record straight after it, so line i of the result
    // belongs to case i.
    for (const Case& c : cases) {
        m_section.Paragraph(u"[" + Control(18, CtrlId("atno")) + u"]");
        m_section.ControlRecord(AutoNumberBody(c.kind, c.number));
    }
    Read();
    const auto lines = BodyLines(0);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(Text(lines[i]), u"[" + cases[i].text + u"]\n") << i;
}

TEST_F(Hwp5ControlsTest, DutmalBecomesRubyBaseAndRubyTextAndOverlapsTheirCharacters)
{
    m_section.Paragraph(u"<" + Control(23, CtrlId("tdut")) + Control(23, CtrlId("tcps")) + u">");
    m_section.ControlRecord(TextControlBody("tdut", {u"AB", u"x"}, 20));
    m_section.ControlRecord(TextControlBody("tcps", {u"12"}, 6));
    Read();
    const auto lines = BodyLines(0);
    ASSERT_EQ(lines.size(), 1u);
    const KVLine* line = lines[0];
    // Both controls expand in place: nodes 1 and 2 are the ruby base AB, node 3 is the ruby text
    // x, and nodes 4 and 5 are the overlapping characters 1 and 2. The node indexes below depend
    // on this order.
    EXPECT_EQ(Text(line), CString(u"<ABx12>\n"));
    const KVTextAttArray& atts = *m_reader.m_body->m_textAtts;
    const KVTextAtt& plain = atts.GetAttOrDefault(line->GetNode(0)->attIndex);
    const KVTextAtt& a = atts.GetAttOrDefault(line->GetNode(1)->attIndex);
    const KVTextAtt& b = atts.GetAttOrDefault(line->GetNode(2)->attIndex);
    const KVTextAtt& x = atts.GetAttOrDefault(line->GetNode(3)->attIndex);
    // Base characters carry 0x01 and ruby text 0x02. 0x04 is on the first base character and not
    // on the second, which tells A from B.
    EXPECT_EQ(a.rubyFlags, 0x01 | 0x04);
    EXPECT_EQ(b.rubyFlags, 0x01);
    EXPECT_EQ(x.rubyFlags, 0x02 | 0x08);
    EXPECT_TRUE(a.IsStackedRuby());
    EXPECT_TRUE(x.IsStackedRubyText());
    EXPECT_EQ(a.sizeWide, plain.sizeWide);
    // Ruby text is half the size of the text around it, in both the wide and the Latin size, while
    // the base keeps its size.
    EXPECT_EQ(x.sizeWide, plain.sizeWide / 2);
    EXPECT_EQ(x.sizeLatin, plain.sizeLatin / 2);
    EXPECT_EQ((x.ruby >> 8) & 0xF, 2);
    EXPECT_EQ(a.faceWide, plain.faceWide);
    // Overlapping characters take the default attribute.
    EXPECT_EQ(line->GetNode(4)->attIndex, 0);
}

TEST_F(Hwp5ControlsTest, ControlsWithRecordsBeneathThemKeepTheTextInStep)
{
    // A bookmark with its data, an index mark, a page number position, a hidden comment with
    // a paragraph of its own, a comment and a header of a kind not handled.
    m_section.Paragraph(u"가" + Control(22, CtrlId("bokm")) + Control(22, CtrlId("idxm")) +
                        Control(21, CtrlId("pgnp")) + Control(15, CtrlId("tcmt")) + u"나" +
                        Control(23, CtrlId("tcmt")) + Control(16, CtrlId("xxxx")));
    // The records come in the order of their codes. Passing over a control has to include what
    // lies beneath it, such as the data record under the bookmark; otherwise the next code would
    // meet a leftover record instead of its own.
    m_section.ControlRecord(CtrlBody("bokm"));
    m_section.ControlData(87, Bytes(20, 0));
    m_section.ControlRecord(TextControlBody("idxm", {u"키", u"값"}, 4));
    m_section.ControlRecord(CtrlBody("pgnp", Bytes(12, 0)));
    // The same list serves three controls: the hidden comment on code 15, the comment on code 23
    // and the unknown header. Its text must not turn up in the body through any of them.
    SectionBuilder hidden = m_section.Nested();
    hidden.Paragraph(u"숨은 설명");
    m_section.ControlWithList(CtrlBody("tcmt", Bytes(4, 0)), hidden, 1);
    m_section.ControlWithList(CtrlBody("tcmt", Bytes(4, 0)), hidden, 1);
    m_section.ControlWithList(HeaderFooterBody("xxxx"), hidden, 1);
    m_section.Paragraph(u"다");
    Read();
    const auto lines = BodyLines(0);
    ASSERT_EQ(lines.size(), 2u);
    // Code 15 stays in the text as \x0F. The other controls leave nothing behind, and 나 keeps its
    // place among them.
    EXPECT_EQ(Text(lines[0]), CString(u"가\x0F나\n"));
    EXPECT_EQ(Text(lines[1]), CString(u"다\n"));
    // The xxxx control uses the header code 16 but is neither head nor foot, so it makes no header
    // frame.
    EXPECT_EQ(Pages().GetAt(0)->GetHeaderArea(), nullptr);
}

TEST_F(Hwp5ControlsTest, MissingControlRecordsLeaveTheNextRecordsToTheParagraphs)
{
    // Every control code without its record: the next paragraph is still read as one.
    m_section.Paragraph(u"가" + Control(16, CtrlId("head")) + Control(17, CtrlId("fn  ")) +
                        Control(18, CtrlId("atno")) + Control(22, CtrlId("bokm")) +
                        Control(23, CtrlId("tdut")) + Control(3, CtrlId("%hlk")) + u"링크" +
                        Control(4, CtrlId("%hlk")));
    m_section.Paragraph(u"나");
    Read();
    const auto lines = BodyLines(0);
    // The first paragraph's codes are followed directly by the next paragraph. The reader has to
    // see that this is not a control record before taking it, or 나 would be swallowed by one of
    // the codes.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Text(lines[0]), CString(u"가\x11\x12\n"));
    EXPECT_EQ(Text(lines[1]), CString(u"나\n"));
}

TEST_F(Hwp5ControlsTest, DamagedControlsNeverReadOutsideTheData)
{
    // Brings header, footer, hyperlink, ruby, bookmark and footnote together in one sound section,
    // with an over-long paragraph to force a new page. The closing field code 4 has no record of
    // its own, so the six codes of this paragraph are served by five control records.
    m_section.Paragraph(Control(16, CtrlId("head")) + Control(16, CtrlId("foot")) + u"가" +
                        Control(3, CtrlId("%hlk")) + u"링크" + Control(4, CtrlId("%hlk")) +
                        Control(23, CtrlId("tdut")) + Control(22, CtrlId("bokm")));
    SectionBuilder text = m_section.Nested();
    text.Paragraph(u"머리말");
    m_section.ControlWithList(HeaderFooterBody("head"), text, 1);
    m_section.ControlWithList(HeaderFooterBody("foot"), text, 1);
    m_section.ControlRecord(FieldBody("%hlk", u"http://a.kr;"));
    m_section.ControlRecord(TextControlBody("tdut", {u"AB", u"x"}, 20));
    m_section.ControlRecord(CtrlBody("bokm"));
    m_section.ControlData(87, Bytes(20, 0));
    Footnote(u"나", 1, u"주석");
    m_section.Paragraph(u"넘김", {5 * (kA4Capacity + 200)});
    m_section.Paragraph(u"끝");
    const Bytes good = m_section.bytes;

    // Each attempt gets a fresh reader, so state left by one damaged section cannot reach the
    // next. What ReadSection returns is not looked at, since a damaged section may be read or
    // refused. CInvalidArgException is accepted as well, while another exception would leave the
    // lambda and fail the test. ASSERT_TRUE contains a bare return, so the lambda must return
    // nothing.
    auto attempt = [](const Bytes& section) {
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        reader.SetCurrentStream(StandardDocInfo());
        ASSERT_TRUE(reader.ConvertDocInfo());
        reader.SetCurrentStream(section);
        try {
            reader.ReadSection();
        } catch (const CInvalidArgException&) {
            // a character shape number beyond the table
        }
    };
    // Cuts the section after 0, 7, 14 and so on bytes, beginning with an empty one. The trace
    // names the length at which a check failed.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        SCOPED_TRACE(cut);
        attempt(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    // A fixed seed makes the generator give the same sequence in each run, so a failure can be
    // repeated.
    std::mt19937 random(77);
    for (int round = 0; round < 300; ++round) {
        // Damage starts from the sound bytes in each round and does not pile up. The three places
        // may coincide, so a round changes at most three bytes.
        Bytes damaged = good;
        for (int i = 0; i < 3; ++i)
            damaged[random() % damaged.size()] = static_cast<BYTE>(random());
        attempt(damaged);
    }
}
