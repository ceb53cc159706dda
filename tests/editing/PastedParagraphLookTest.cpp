// Text pasted into a paragraph leaves each paragraph one look. Pasted text without a paragraph
// end stays inside the paragraph it went into: its lines took that paragraph's look while the
// paragraph's lines before the paste took the pasted line's, and the paragraph's lines disagreed
// (random use, a paste into a text frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/KVClipData.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// A pasted line as the clip holds it: its text (a trailing '|' a paragraph end) and its flags.
struct PastedLine {
    std::u16string text;
    BYTE flags;
};

struct PasteCase {
    const char* name;
    std::vector<PastedLine> pasted;
    // The attribute of each paragraph afterwards, in order: 'd' the document paragraph's, 'c' the
    // clip's.
    std::string looks;
};

void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }

class PastedParagraphLook : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PastedParagraphLook, EveryParagraphCutByThePasteHasOneLook)
{
    const PasteCase& c = GetParam();
    Layout t(3000, 40000);
    KVParaAtt indented = t.doc.m_paraAtts->GetDefault();
    indented.leftIndent = 300;
    const WORD document = t.Para(indented);
    KVParaAtt centred = t.doc.m_paraAtts->GetDefault();
    centred.rightIndent = 500;
    const WORD clip = t.Para(centred);
    t.AddParagraph(std::u16string(70, u'x'), document);
    t.LayOut();
    KVLine* into = GetNextLineInFlow(t.First());
    ASSERT_NE(into, nullptr) << "the paragraph takes several lines";

    KVLineList pasted;
    for (const PastedLine& p : c.pasted) {
        auto* line = new KVLine;
        for (char16_t ch : p.text)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, ch == u'|' ? char16_t(10) : ch});
        line->m_paraAtt = clip;
        line->m_flags[0] = p.flags;
        line->MarkForLayout();
        pasted.AddTail(line);
    }
    KVLine* first = pasted.GetHead();
    KVLine* last = pasted.GetTail();
    into->m_pOwner->InsertListAt(into, 5, pasted);
    KVClipData().SpreadParaAttrs(first, last);

    std::string looks;
    bool startsParagraph = true;
    WORD look = 0;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l)) {
        if (startsParagraph)
            looks.push_back(l->m_paraAtt == document ? 'd' : l->m_paraAtt == clip ? 'c' : '?');
        else
            EXPECT_EQ(l->m_paraAtt, look) << "a line of paragraph " << looks.size() << " disagrees";
        look = l->m_paraAtt;
        startsParagraph = l->GetNodeCount() > 0 && l->GetLastNode()->IsLineFeed();
    }
    EXPECT_EQ(looks, c.looks);
}

constexpr BYTE kStart = line_flag::kParaStart;
constexpr BYTE kEnd = line_flag::kParaEnd;

INSTANTIATE_TEST_SUITE_P(
    , PastedParagraphLook,
    ::testing::Values(PasteCase{"WordsWithoutAParagraphEnd", {{u"pq", 0}}, "d"},
                      PasteCase{"WordsCopiedFromAParagraphsStart", {{u"pq", kStart}}, "d"},
                      PasteCase{"AParagraphEndAndTheNextWords", {{u"pq|", kStart | kEnd}, {u"rs", kStart}}, "cd"},
                      PasteCase{"AParagraphEndLast", {{u"pq|", kStart | kEnd}}, "cd"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
