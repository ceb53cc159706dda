/*
 * Checks how Classify turns a field's instruction text into a numeric kind, negative when it
 * recognises nothing, and which part of the text it leaves in argument. A test points the field at
 * a string it keeps alive, sets the length in 16-bit units and then calls Classify; a kind once
 * found stays with the field.
 */
#include <gtest/gtest.h>

#include <string>

#include "filters/word/KVWordField.h"

TEST(KVWordField, ClassifiesByTheFirstWord)
{
    struct Case {
        std::u16string instruction;
        LONG kind;
        std::u16string argument;
    };
    // Leading spaces are skipped, but case and the following space count: "TOC \o" is 67 and "toc
    // \o" is -1, "PAGE " is 43 and "PAGE" is -1. The lower-case link and page reference yield just
    // their target, the upper-case ones the whole instruction.
    for (const auto& c :
         std::initializer_list<Case>{{u" hyperlink \\l \"_Toc1\" ", 23, u"_Toc1\""},
                                     {u"HYPERLINK \"http://x\"", 23, u"HYPERLINK \"http://x\""},
                                     {u"PAGEREF Mark1 \\h", 44, u"PAGEREF Mark1 \\h"},
                                     {u"pageref _Ref5", 44, u"_Ref5"},
                                     {u"TOC \\o", 67, u""},
                                     {u"toc \\o", -1, u""},
                                     {u"PAGE ", 43, u""},
                                     {u"page \\* MERGEFORMAT", 43, u""},
                                     {u"PAGE", -1, u""},
                                     {u"  INCLUDEPICTURE \"a.png\"", 25, u""},
                                     {u"EQ \\o(a,b)", 18, u""},
                                     {u"eq \\o", -1, u""},
                                     {u"DATE \\@", -1, u""},
                                     {u"", -1, u""}}) {
        KVWordField field;
        field.instruction = c.instruction.data();
        field.instructionLength = static_cast<WORD>(c.instruction.size());
        EXPECT_EQ(field.Classify(), c.kind) << CString(c.instruction).ToUtf8();
        EXPECT_EQ(field.argument.Str(), c.argument) << CString(c.instruction).ToUtf8();
    }
}

TEST(KVWordField, KeepsAKindOnceClassified)
{
    const std::u16string text = u"PAGE ";
    KVWordField field;
    field.instruction = text.data();
    field.instructionLength = static_cast<WORD>(text.size());
    EXPECT_EQ(field.Classify(), 43);
    const std::u16string other = u"TOC \\o";
    // On a new field this text would give 67.
    field.instruction = other.data();
    field.instructionLength = static_cast<WORD>(other.size());
    EXPECT_EQ(field.Classify(), 43);

    KVWordField empty;
    EXPECT_LT(empty.Classify(), 0);
}
