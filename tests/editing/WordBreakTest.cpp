/*
 * Checks which characters may end a word or may not stand at a line's start, and which nodes count
 * as plain spaces. The list lookups get their settings as an argument, while IsWordBreakChar takes
 * none and depends on the installed application settings and the global language id. Tests that
 * need this shared state hold a DefaultSettings object, which installs it and puts it back at the
 * end.
 */
#include "docmodel/WordBreak.h"

#include <gtest/gtest.h>

#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/LanguageId.h"
#include "docmodel/LineBreakLists.h"

namespace {
// Installs settings with the default break lists while it lives.
class DefaultSettings {
public:
    DefaultSettings()
    {
        m_env.SetDefaultLineBreakRules();
        SetAppEnv(&m_env);
    }
    // The global pointer is cleared before m_env is destroyed, so it doesn't outlive its object.
    // The language goes back to 0x0412 because a test may have changed it.
    ~DefaultSettings()
    {
        SetAppEnv(nullptr);
        g_wLanguageId = 0x0412;
    }
    KVAppEnv m_env;
};
}  // namespace

TEST(WordBreak, FixedCodesBreakAlwaysAndTheListsOnlyWhenNotStrict)
{
    // One row holds a code, its flags and the answers expected with strict off and on. Code 128
    // shows that flags count: it breaks with flags 2 and not with 0.
    struct Case {
        UINT code;
        UINT flags;
        bool loose;   // strict off
        bool strict;  // strict on
    } cases[] = {
        {u' ', 0, true, true},      {u'\t', 0, true, true},  {12, 0, true, true},
        {140, 0, true, true},       {128, 2, true, true},    {128, 0, false, false},
        {u'a', 0, false, false},    {u'가', 0, false, false}, {u'。', 0, true, false},
        {u'(', 0, true, false},     {u')', 0, true, false},  {u'!', 0, true, false},
        {u'%', 0, false, false},  // only in the second line-start list
    };
    DefaultSettings settings;
    for (const Case& c : cases) {
        EXPECT_EQ(IsWordBreakChar(c.code, c.flags, FALSE) != FALSE, c.loose) << c.code;
        EXPECT_EQ(IsWordBreakChar(c.code, c.flags, TRUE) != FALSE, c.strict) << c.code;
    }
}

TEST(WordBreak, TheSecondListsCountOnlyForJapaneseAndChinese)
{
    DefaultSettings settings;
    // These are the Windows language ids of Korean, Japanese, Simplified Chinese and US English;
    // the second lists must count for the middle two alone.
    for (WORD language : {WORD{0x0412}, WORD{1041}, WORD{2052}, WORD{1033}}) {
        g_wLanguageId = language;
        const bool cjk = language == 1041 || language == 2052;
        EXPECT_EQ(IsNoLineStartChar(&settings.m_env, u'%') != FALSE, cjk) << language;
        EXPECT_EQ(IsInLineBreakList(&settings.m_env, u'$') != FALSE, cjk) << language;
        EXPECT_EQ(IsWordBreakChar(u'%', 0, FALSE) != FALSE, cjk) << language;
        // The first lists count in every language.
        EXPECT_TRUE(IsNoLineStartChar(&settings.m_env, u'」')) << language;
        EXPECT_TRUE(IsInLineBreakList(&settings.m_env, u'「')) << language;
    }
    EXPECT_FALSE(IsNoLineStartChar(nullptr, u'.'));
    EXPECT_FALSE(IsInLineBreakList(nullptr, u'('));
}

TEST(WordBreak, AListEndsAtItsCapacityWithoutATerminator)
{
    KVAppEnv env;
    // Every element is filled, so no terminator is left and the search for y has to stop at the
    // array's size. With a capacity of 0 even the x in the first element is not found.
    for (TCHAR& c : env.notAtLineStart)
        c = u'x';
    EXPECT_TRUE(IsNoLineStartChar(&env, u'x'));
    EXPECT_FALSE(IsNoLineStartChar(&env, u'y'));
    EXPECT_FALSE(IsInCharacterList(env.notAtLineStart, 0, u'x'));
}

// A space needs code 32 in a text node or in a field node with the text-like flag. A symbol node,
// other field flags or the no-break space 160 do not qualify.
TEST(WordBreak, PlainSpaceNodes)
{
    EXPECT_TRUE(IsPlainSpaceNode(KVCharNode{node_kind::kText, 0, 0, 32}));
    EXPECT_TRUE(IsPlainSpaceNode(KVCharNode{node_kind::kField, node_flag::kFieldTextLike, 0, 32}));
    EXPECT_FALSE(IsPlainSpaceNode(KVCharNode{node_kind::kField, 0x24, 0, 32}));
    EXPECT_FALSE(IsPlainSpaceNode(KVCharNode{node_kind::kSymbol, 0, 0, 32}));
    EXPECT_FALSE(IsPlainSpaceNode(KVCharNode{node_kind::kText, 0, 0, 160}));
}
