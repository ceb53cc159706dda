// Find and replace over a laid-out document: case folding below 256 only, overlapping matches,
// whole words, the two histories and replace-all as one undo step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <string>

#include <QString>

#include "docmodel/ActiveDocument.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "editing/KVFindReplace.h"
#include "platform/base/Registry.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

struct Find : ::testing::Test {
    Layout l{20000, 40000};
    std::unique_ptr<KVFindReplace> finder;
    std::filesystem::path config;

    // The histories live in the program's settings: a folder of the test's own.
    void SetUp() override
    {
        char pattern[] = "/tmp/find-test-XXXXXX";
        config = ::mkdtemp(pattern);
        ::setenv("MELVAR_CONFIG_DIR", config.c_str(), 1);
        ResetSettingsStoreForTest();
    }

    void Make(const std::vector<std::u16string>& paragraphs)
    {
        for (const auto& p : paragraphs)
            l.AddParagraph(p);
        l.LayOut();
        SetActiveKivDoc(&l.doc);
        finder = std::make_unique<KVFindReplace>(l.doc.m_kivOp.get());
        finder->m_searchHistory.RemoveAll();
        finder->m_replaceHistory.RemoveAll();
        finder->InitRange(nullptr);
    }
    void TearDown() override
    {
        finder.reset();
        SetActiveKivDoc(nullptr);
        ::unsetenv("MELVAR_CONFIG_DIR");
        ResetSettingsStoreForTest();
        std::error_code ec;
        std::filesystem::remove_all(config, ec);
    }
    // Every match of the text from the document start: the offsets of their starts.
    std::vector<int> FindAll(const std::u16string& text, UINT options = find_option::kWholeDocument)
    {
        finder->m_options = options;
        finder->SetSearchText(text.c_str());
        finder->m_range.SetToDocumentStart(&l.doc);
        std::vector<int> starts;
        for (int guard = 0; guard < 100 && finder->FindNext() == 1; ++guard)
            starts.push_back(finder->m_range.m_start.m_offset);
        return starts;
    }
    std::u16string All() const
    {
        std::u16string all;
        for (const std::u16string& t : l.Texts())
            all += t;
        return all;
    }
};

TEST_F(Find, CaseFoldsOnlyBelow256)
{
    Make({u"ABC abc Дд 한국"});
    struct Case {
        std::u16string text;
        UINT options;
        std::vector<int> expected;
    };
    for (const auto& [text, options, expected] : std::initializer_list<Case>{
             {u"abc", find_option::kWholeDocument, {0, 4}},
             {u"abc", find_option::kWholeDocument | find_option::kExactCase, {4}},
             {u"д", find_option::kWholeDocument, {9}},   // a code above 255 is always exact
             {u"한국", find_option::kWholeDocument, {11}},
         })
        EXPECT_EQ(FindAll(text, options), expected) << std::string(QString::fromStdU16String(text).toUtf8());
}

TEST_F(Find, OverlappingMatchesAreFoundInTurn)
{
    Make({u"aaa"});
    EXPECT_EQ(FindAll(u"aa"), (std::vector<int>{0, 1}));
}

TEST_F(Find, WholeWordsNeedSeparatorsOnBothSides)
{
    Make({u"xaby ab ab. abc"});
    EXPECT_EQ(FindAll(u"ab"), (std::vector<int>{1, 5, 8, 12}));
    EXPECT_EQ(FindAll(u"ab", find_option::kWholeDocument | find_option::kWholeWords), (std::vector<int>{5, 8}));
}

TEST_F(Find, SearchingUpFindsTheLastMatchFirst)
{
    Make({u"ab ab ab"});
    finder->m_options = find_option::kUp;
    finder->SetSearchText(u"ab");
    finder->m_range.Set(l.First(), 8);
    std::vector<int> starts;
    while (starts.size() < 5 && finder->FindNext() == 1)
        starts.push_back(finder->m_range.m_start.m_offset);
    EXPECT_EQ(starts, (std::vector<int>{6, 3, 0}));
}

TEST_F(Find, AnEmptySearchTextAnswersMinusOne)
{
    Make({u"abc"});
    finder->SetSearchText(u"");
    EXPECT_EQ(finder->FindNext(), -1);
}

TEST_F(Find, ReplaceAllIsOneUndoStepWhateverTheDirection)
{
    Make({u"a cat, a hat", u"and a bat"});
    finder->m_options = find_option::kUp | find_option::kWholeWords;
    finder->SetSearchText(u"a");
    finder->SetReplaceText(u"one");
    const int before = l.doc.GetUndoManager()->GetUndoStack().count;
    EXPECT_EQ(finder->ReplaceAll(), 3);
    EXPECT_EQ(All(), u"one cat, one hat|and one bat|");
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()));
    EXPECT_EQ(All(), u"a cat, a hat|and a bat|");
    EXPECT_EQ(l.doc.GetUndoManager()->GetUndoStack().count, before);
    EXPECT_EQ(finder->m_options & find_option::kDirectionMask, find_option::kUp);
}

TEST_F(Find, ReplacingTheMatchTypesTheReplacementWhereItStood)
{
    Make({u"one two three"});
    finder->SetSearchText(u"two");
    finder->SetReplaceText(u"2");
    ASSERT_EQ(finder->FindNext(), 1);
    EXPECT_TRUE(finder->ReplaceCurrent(true));
    EXPECT_EQ(All(), u"one 2 three|");
    // The match is gone: a second replace without a search does nothing.
    EXPECT_FALSE(finder->ReplaceCurrent(true));
}

// A paragraph "x", a ruby group (base 가나 over the ruby text ab), then "y".
struct FindInRuby : Find {
    WORD baseStart = 0, base = 0, text = 0, textEnd = 0;
    KVLine* line = nullptr;
    void SetUp() override
    {
        Find::SetUp();
        auto add = [&](BYTE bits) {
            KVTextAtt att;
            att.rubyFlags = bits;
            return static_cast<WORD>(l.doc.m_textAtts->FindOrAdd(att));
        };
        baseStart = add(0x01 | 0x04);
        base = add(0x01);
        text = add(0x02);
        textEnd = add(0x02 | 0x08);
        line = l.AddParagraph(u"");
        KVCharNodeArray& nodes = line->EnsureNodes();
        nodes.RemoveAt(0, nodes.Count());
        for (auto [code, att] : std::initializer_list<std::pair<char16_t, WORD>>{
                 {u'x', 0}, {u'가', baseStart}, {u'나', base}, {u'a', text}, {u'b', textEnd}, {u'y', 0}, {10, 0}})
            nodes.Add(KVCharNode{node_kind::kText, 0, att, code});
        Make({});
        line = l.First();
        l.doc.GetCaret()->m_context = l.doc.m_kivOp.get();
    }
    BYTE RubyFlagsAt(int offset) const
    {
        return l.doc.m_textAtts->GetAttOrDefault(l.First()->GetNode(offset)->attIndex).rubyFlags;
    }
    // Finds the text from the start and selects it as the dialog does.
    void FindAndSelect(const std::u16string& search, const std::u16string& replacement)
    {
        finder->m_options = find_option::kWholeDocument;
        finder->SetSearchText(search.c_str());
        finder->SetReplaceText(replacement.c_str());
        finder->m_range.SetToDocumentStart(&l.doc);
        ASSERT_EQ(finder->FindNext(), 1) << QString::fromStdU16String(search).toStdString();
        finder->SelectMatch(l.doc.GetCaret());
    }
};

TEST_F(FindInRuby, AMatchNeverMixesRubyBaseAndRubyText)
{
    EXPECT_EQ(FindAll(u"나a"), std::vector<int>{});
    EXPECT_EQ(FindAll(u"가나"), std::vector<int>{1});
    EXPECT_EQ(FindAll(u"ab"), std::vector<int>{3});
}

TEST_F(FindInRuby, AMatchInsideAGroupIsShownWithTheWholeGroup)
{
    FindAndSelect(u"나", u"");
    EXPECT_TRUE(finder->m_options & find_option::kWidened);
    KVCaret* caret = l.doc.GetCaret();
    ASSERT_EQ(caret->m_mode, caret_mode::kBlock);
    EXPECT_EQ(std::min(caret->m_anchorOffset, caret->m_offset), 1);
    EXPECT_EQ(std::max(caret->m_anchorOffset, caret->m_offset), 5);
    EXPECT_EQ(finder->m_savedMatch.m_start.m_offset, 2) << "the match itself is kept";
    // A character inside the group may go: it is no edge.
    EXPECT_TRUE(finder->ReplaceCurrent(true));
    EXPECT_EQ(All(), u"x가aby|");
    EXPECT_EQ(RubyFlagsAt(1), 0x01 | 0x04);
}

TEST_F(FindInRuby, AGroupEdgeIsNeverDeletedWithoutReplacement)
{
    for (const char16_t* edge : {u"가", u"ab"}) {
        FindAndSelect(edge, u"");
        EXPECT_FALSE(finder->ReplaceCurrent(true)) << QString::fromStdU16String(edge).toStdString();
        EXPECT_EQ(All(), u"x가나aby|");
    }
}

TEST_F(FindInRuby, AReplacementAtAGroupEdgeTakesTheEdgeOver)
{
    // The ruby text's end goes with its last character; the replacement's last becomes the end.
    FindAndSelect(u"ab", u"c");
    ASSERT_TRUE(finder->ReplaceCurrent(true));
    EXPECT_EQ(All(), u"x가나cy|");
    EXPECT_EQ(RubyFlagsAt(3), 0x02 | 0x08);
    // The search goes on after the group, not inside it.
    EXPECT_EQ(finder->m_range.m_start.m_offset, 4);
    // The group's start: the new first character starts it.
    FindAndSelect(u"가나", u"다");
    ASSERT_TRUE(finder->ReplaceCurrent(true));
    EXPECT_EQ(All(), u"x다cy|");
    EXPECT_EQ(RubyFlagsAt(1), 0x01 | 0x04);
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()));
    EXPECT_EQ(All(), u"x가나cy|") << "one replacement, one undo step";
}

// Paragraphs written with marks: '[' and ']' a bookmark's begin and end, '{' and '}' a field's
// begin and end markers, '~' before a character makes it a field's shown character, '@' a field
// marker standing for an object, '#' the anchor of the frame numbered ownFrame (the frame the
// text is in); every other character is text.
std::vector<KVCharNode> MarkedNodes(const std::u16string& text, DWORD ownFrame)
{
    std::vector<KVCharNode> nodes;
    for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case u'[': nodes.push_back({node_kind::kBookmark, 1, 0, 7}); break;
        case u']': nodes.push_back({node_kind::kBookmark, 2, 0, 7}); break;
        case u'{': nodes.push_back({node_kind::kField, 1, 0, 0}); break;
        case u'}': nodes.push_back({node_kind::kField, 2, 0, 0}); break;
        case u'@': nodes.push_back({node_kind::kField, node_flag::kFieldObjectLike, 0, 0x7777}); break;
        case u'~': nodes.push_back({node_kind::kField, node_flag::kFieldTextLike, 0, text[++i]}); break;
        case u'#': nodes.push_back({node_kind::kAnchor, 0, 0, ownFrame}); break;
        default: nodes.push_back({node_kind::kText, 0, 0, text[i]}); break;
        }
    }
    nodes.push_back({node_kind::kText, 0, 0, 10});
    return nodes;
}

// Where each match starts and ends: line number in flow order and offset.
using Spot = std::pair<int, int>;

// Each case in a document of its own, laid out in a frame narrow enough for ten Latin
// characters a line when narrow is set.
struct FindMarked : Find {
    struct Document {
        Layout layout{20000, 40000};
        std::unique_ptr<KVFindReplace> finder;
        Document(const std::vector<std::u16string>& paragraphs, bool narrow)
        {
            if (narrow)
                Layout::Resize(layout.Body(1), 10 * kDefaultTextSize / 2, 40000);
            for (const auto& p : paragraphs) {
                KVLine* line = layout.AddParagraph(u"", 0, false);
                for (const KVCharNode& node : MarkedNodes(p, layout.Body(1)->m_frameNumber))
                    line->EnsureNodes().Add(node);
            }
            layout.LayOut();
            SetActiveKivDoc(&layout.doc);
            finder = std::make_unique<KVFindReplace>(layout.doc.m_kivOp.get());
        }
        ~Document()
        {
            finder.reset();
            SetActiveKivDoc(nullptr);
        }
        int LineNumber(const KVLine* line) const
        {
            int n = 0;
            for (KVLine* at = layout.First(); at; at = GetNextLineInFlow(at), ++n)
                if (at == line)
                    return n;
            return -1;
        }
        std::vector<std::pair<Spot, Spot>> Matches(const std::u16string& text, UINT options)
        {
            finder->m_options = options;
            finder->SetSearchText(text.c_str());
            finder->m_range.SetToDocumentStart(&layout.doc);
            std::vector<std::pair<Spot, Spot>> found;
            for (int guard = 0; guard < 100 && finder->FindNext() == 1; ++guard)
                found.push_back({{LineNumber(finder->m_range.m_start.m_line), finder->m_range.m_start.m_offset},
                                 {LineNumber(finder->m_range.m_end.m_line), finder->m_range.m_end.m_offset}});
            return found;
        }
        std::string Lines() const
        {
            std::u16string all;
            for (const std::u16string& t : layout.Texts())
                all += t + u"/";
            return QString::fromStdU16String(all).toStdString();
        }
    };
};

TEST_F(FindMarked, MatchesRunOverMarksAndLineEndsAsTheStepsDo)
{
    constexpr UINT kAll = find_option::kWholeDocument;
    struct Case {
        std::vector<std::u16string> paragraphs;
        bool narrow;
        std::u16string text;
        UINT options;
        std::vector<std::pair<Spot, Spot>> expected;
    };
    for (const auto& [paragraphs, narrow, text, options, expected] : std::initializer_list<Case>{
             // A bookmark and field markers inside a match are passed over; the match ends after
             // its last character.
             {{u"xab[c abc"}, false, u"abc", kAll, {{{0, 1}, {0, 5}}, {{0, 6}, {0, 9}}}},
             {{u"a{b}c ab]c"}, false, u"abc", kAll, {{{0, 0}, {0, 5}}, {{0, 6}, {0, 10}}}},
             // A field's shown character is compared like text, at a match's start or inside it.
             {{u"~ab ~a~bc"}, false, u"ab", kAll, {{{0, 0}, {0, 2}}, {{0, 3}, {0, 5}}}},
             // An object marker is no character: it breaks a match, and the search goes on past it.
             {{u"a@b ab@ab"}, false, u"ab", kAll, {{{0, 4}, {0, 6}}, {{0, 7}, {0, 9}}}},
             // An anchor of the frame the text is in (only a damaged file has one) is passed over
             // like any anchor whose frame has no text: entering that frame would find the same
             // text again and again.
             {{u"a#b ab#ab", u"ab"}, false, u"ab", kAll, {{{0, 4}, {0, 6}}, {{0, 7}, {0, 9}}, {{1, 0}, {1, 2}}}},
             // A match running over the end of a wrapped line, and one at a line's start.
             {{u"aaaa bbbb cccc dddd"}, true, u"b cc", kAll, {{{0, 8}, {1, 2}}}},
             {{u"aaaa bbbb cccc dddd"}, true, u"cccc", kAll, {{{1, 0}, {1, 4}}}},
             // Case folded and whole words at the edges of lines and paragraphs.
             {{u"Abcd efgh ABCD", u"abcd"}, true, u"abcd", kAll | find_option::kWholeWords,
              {{{0, 0}, {0, 4}}, {{1, 0}, {1, 4}}, {{2, 0}, {2, 4}}}},
             {{u"Abcd efgh ABCD", u"abcd"}, true, u"abcd", kAll | find_option::kExactCase, {{{2, 0}, {2, 4}}}},
             // A match overlapping the one before it.
             {{u"xaaaa"}, false, u"aaa", kAll, {{{0, 1}, {0, 4}}, {{0, 2}, {0, 5}}}},
         }) {
        Document doc(paragraphs, narrow);
        EXPECT_EQ(doc.Matches(text, options), expected)
            << QString::fromStdU16String(text).toStdString() << " in " << doc.Lines();
    }
}

TEST_F(Find, TheHistoryKeepsFourteenNewestFirstWithoutDuplicates)
{
    Make({u"x"});
    for (int i = 0; i < 15; ++i)
        finder->SetSearchText(std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str());
    ASSERT_EQ(finder->m_searchHistory.GetCount(), 14);
    EXPECT_EQ(finder->m_searchHistory.GetHead(), CString(u"o"));
    EXPECT_EQ(finder->m_searchHistory.GetTail(), CString(u"b"));
    finder->SetSearchText(u"f");
    EXPECT_EQ(finder->m_searchHistory.GetCount(), 14);
    EXPECT_EQ(finder->m_searchHistory.GetHead(), CString(u"f"));
    // Written to the profile when the finder goes, read back whole by the next one.
    finder.reset();
    finder = std::make_unique<KVFindReplace>(l.doc.m_kivOp.get());
    EXPECT_EQ(finder->m_searchHistory.GetCount(), 14);
    EXPECT_EQ(finder->m_searchHistory.GetHead(), CString(u"f"));
}

}  // namespace
