/*
 * Checks the texts CKivDoc builds for footnote marks, endnote marks and page numbers, and which
 * note characters count as superscript marks. Every table row writes its settings into a fresh
 * CKivDoc before calling it, so no row depends on the one before. The texts come back through a
 * caller's buffer that the formatter has to terminate.
 */
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/NumberStyles.h"

namespace {

std::u16string Mark(const CKivDoc& doc, DWORD value, int type)
{
    // Filled with question marks so that a missing terminator, or a call that writes nothing,
    // cannot pass for a short or empty text.
    TCHAR out[CKivDoc::kMaxNoteMarkText + 1];
    std::fill(std::begin(out), std::end(out), TCHAR(u'?'));
    doc.FormatNoteMark(value, out, type);
    return out;
}

TEST(FormatNoteMark, ReplacesTheFirstHashByTheNumberInTheSettingsStyle)
{
    struct Case {
        const char16_t* pattern;
        BYTE style;
        WORD start;
        BYTE placement;  // 0: footnotes numbered page by page
        DWORD value;
        int type;
        const char16_t* expected;
    };
    // The number shown is start + value - 1: start 5 and value 3 give 7. With placement 0 a
    // footnote takes the high word of the value, otherwise the low word, so (2 << 16) | 9 reads as
    // 2 or 9. Type 7 gives an empty text.
    for (const Case& c : std::initializer_list<Case>{
             {u"(#)", kNumberDecimal, 1, 1, 3, 1, u"(3)"},
             {u"(#)", kNumberDecimal, 1, 1, 3, 2, u"(3)"},
             {u"[#]", kNumberDecimal, 5, 1, 3, 1, u"[7]"},
             {u"#-#", kNumberRomanLower, 1, 1, 4, 1, u"iv-#"},
             {u"note", kNumberDecimal, 1, 1, 3, 1, u"note"},
             {u"", kNumberDecimal, 1, 1, 3, 1, u""},
             {u"<#>", kNumberDecimal, 1, 0, (2u << 16) | 9, 1, u"<2>"},  // the number in the page
             {u"<#>", kNumberDecimal, 1, 1, (2u << 16) | 9, 1, u"<9>"},
             {u"(#)", kNumberDecimal, 1, 1, 3, 7, u""}}) {
        CKivDoc doc;
        KVNote& note = *doc.m_typesetInfo->m_footnote;
        note.SetFormatText(c.pattern);
        note.m_numberStyle = c.style;
        note.m_startNumber = c.start;
        note.m_placement = c.placement;
        EXPECT_EQ(Mark(doc, c.value, c.type), c.expected) << static_cast<int>(c.value);
    }
}

TEST(FormatNoteMark, EndnotesUseTheirOwnSettingsAndIgnoreThePageNumbering)
{
    CKivDoc doc;
    KVNote& note = *doc.m_typesetInfo->m_endnote;
    note.SetFormatText(u"#)");
    note.m_numberStyle = kNumberRomanUpper;
    note.m_placement = 0;
    // The low word counts here even with placement 0: the result is II, not V.
    EXPECT_EQ(Mark(doc, (5u << 16) | 2, 4), u"II)");
    EXPECT_EQ(Mark(doc, 3, 8), u"III)");
}

TEST(IsSuperscriptNoteMark, AnchorsAlwaysNumberMarksByTheirSettings)
{
    struct Case {
        BYTE kind, flags;
        WORD footnoteWord, endnoteWord;
        int expected;
    };
    // Flags 1 and 4 give 1 with both words zero. Flag 2 follows the footnote word and flag 8 the
    // endnote word; their rows give the two words opposite values, so reading the wrong one fails.
    for (auto [kind, flags, footnoteWord, endnoteWord, expected] : std::initializer_list<Case>{
             {2, 1, 0, 0, 1}, {2, 4, 0, 0, 1}, {2, 2, 0, 1, 0}, {2, 2, 1, 0, 1},
             {2, 8, 1, 0, 0}, {2, 8, 0, 1, 1}, {2, 16, 1, 1, 0}}) {
        CKivDoc doc;
        doc.m_typesetInfo->m_footnote->m_reserved = footnoteWord;
        doc.m_typesetInfo->m_endnote->m_reserved = endnoteWord;
        const KVCharNode node{kind, flags, 0, 1};
        EXPECT_EQ(doc.IsSuperscriptNoteMark(&node), expected) << int(flags);
    }
}

TEST(FormatPageNumber, DecimalOrRomanWithinOneTo3999AndAHashOnMasterPages)
{
    struct Case {
        SHORT start;
        int code;
        const char16_t* expected;
    };
    // Page 0 shows the start number itself. Roman codes clamp 4000 to 3999 and write 0 as a digit.
    // 3888 gives 15 letters, which with the terminator just fill the 16 units of out.
    for (auto [start, code, expected] : std::initializer_list<Case>{
             {7, 0, u"7"}, {7, 133, u"VII"}, {7, 134, u"vii"}, {1994, 133, u"MCMXCIV"},
             {4000, 133, u"MMMCMXCIX"}, {3888, 133, u"MMMDCCCLXXXVIII"}, {0, 133, u"0"}, {0, 134, u"0"}}) {
        CKivDoc doc;
        KVPageNumberInfo info;
        info.startNumber = start;
        doc.m_pagination->ApplyInfo(info, TRUE);
        TCHAR out[16];
        doc.FormatPageNumber(0, code, out);
        EXPECT_EQ(std::u16string(out), expected) << start << " " << code;
        doc.m_flags |= kivdoc_flags::kEditingMaster;
        doc.FormatPageNumber(0, code, out);
        EXPECT_EQ(std::u16string(out), u"#");
    }
}

}  // namespace
