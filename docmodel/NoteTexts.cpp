// Generated texts of the document: note marks and page numbers.
#include <algorithm>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/NumberStyles.h"

namespace {

// FormatNoteMark zeroes this many units before its later checks, so an unknown mark type or
// missing note settings leave an empty string, not old buffer contents.
constexpr int kClearedMarkUnits = 15;
// These page number codes are separate from the KVNumberStyle values; FormatPageNumber prints
// every other code in decimal.
constexpr int kRomanUpperCode = 133;
constexpr int kRomanLowerCode = 134;
constexpr int kLargestRoman = 3999;

// The result is null when the document has no typeset info, so callers test it before use.
const KVNote* NoteSettings(const CKivDoc& doc, bool footnote)
{
    const KVTypesetInfo* info = doc.m_typesetInfo.get();
    if (!info)
        return nullptr;
    return footnote ? info->m_footnote : info->m_endnote;
}

// Works greedily from the largest value down, with the subtractive pairs listed as digits of their
// own: 1994 takes M, CM, XC and IV. Numbers above 3999 all read as 3999.
std::u16string Roman(int n, bool upper)
{
    if (n <= 0)
        return u"0";
    n = std::min(n, kLargestRoman);
    static const struct { int value; const char16_t* text; } kDigits[] = {
        {1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"},
        {50, u"L"},   {40, u"XL"},  {10, u"X"},  {9, u"IX"},   {5, u"V"},   {4, u"IV"}, {1, u"I"}};
    std::u16string text;
    for (const auto& d : kDigits)
        for (; n >= d.value; n -= d.value)
            text += d.text;
    // A fixed offset is enough because only the capitals from the table can be here; the "0" text
    // has already returned.
    if (!upper)
        for (char16_t& c : text)
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return text;
}

// The capacity counts the terminator and must be at least 1: with 0 the subtraction would wrap
// around and lift the limit.
void CopyOut(const std::u16string& text, TCHAR* buffer, size_t capacity)
{
    const size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
}

}  // namespace

int CKivDoc::GetShownPageNumber(int pageIndex) const
{
    return m_pagination ? m_pagination->GetShownNumber(pageIndex + 1, 1) : 0;
}

void CKivDoc::FormatPageNumber(int pageIndex, int numberStyle, TCHAR* buffer) const
{
    if (!buffer)
        return;
    // The buffer holds the longest Roman numeral (15 letters) and its terminator.
    constexpr size_t kUnits = 16;
    // While the master is edited there is no one page to number, so the placeholder is written
    // without looking at pageIndex.
    if (m_flags & kivdoc_flags::kEditingMaster) {
        CopyOut(u"#", buffer, kUnits);
        return;
    }
    const int shown = GetShownPageNumber(pageIndex);
    std::u16string text;
    if (numberStyle == kRomanUpperCode || numberStyle == kRomanLowerCode) {
        text = Roman(shown, numberStyle == kRomanUpperCode);
    } else {
        const std::string digits = std::to_string(shown);
        text.assign(digits.begin(), digits.end());
    }
    CopyOut(text, buffer, kUnits);
}

int CKivDoc::IsSuperscriptNoteMark(const KVCharNode* node) const
{
    if (!node)
        return 0;
    // The whole flags value is compared, not single bits, so a node carrying a further flag beside
    // one of these falls to the default and gives 0.
    switch (node->flags) {
    case node_flag::kFootnoteAnchor:
    case node_flag::kEndnoteAnchor:
        return 1;
    case node_flag::kFootnoteMark:
    case node_flag::kEndnoteMark: {
        const KVNote* note = NoteSettings(*this, node->flags == node_flag::kFootnoteMark);
        return note && note->m_reserved != 0 ? 1 : 0;
    }
    default:
        return 0;
    }
}

void CKivDoc::FormatNoteMark(DWORD noteValue, TCHAR* output, int markType) const
{
    if (!output)
        return;
    std::fill_n(output, kClearedMarkUnits, TCHAR(0));
    // Types 1 and 2 read the footnote settings, 4 and 8 the endnote settings; any other type
    // leaves the cleared output.
    const bool footnote = markType == 1 || markType == 2;
    if (!footnote && markType != 4 && markType != 8)
        return;
    const KVNote* note = NoteSettings(*this, footnote);
    if (!note)
        return;
    const std::u16string& pattern = note->m_formatText.Str();
    // Only the first # is replaced; later ones stay as text. A pattern without one is shown as it
    // is, with no number.
    const size_t hash = pattern.find(u'#');
    if (hash == std::u16string::npos) {
        CopyOut(pattern, output, kMaxNoteMarkText + 1);
        return;
    }
    // Footnotes numbered page by page show the number within the page, kept in the high word.
    const int number = footnote && !IsFootnoteNumberingContinuous()
                           ? static_cast<int>(noteValue >> 16)
                           : static_cast<int>(noteValue & 0xFFFF) + note->m_startNumber - 1;
    // For a noteValue of 0x00020005 and a start number of 3, page-by-page footnotes show 2;
    // endnotes and continuous footnotes show 5 + 3 - 1 = 7.
    TCHAR digits[kMaxNumberStyleText + 1] = {};
    FormatNumberByStyle(number, digits, note->m_numberStyle);
    CopyOut(pattern.substr(0, hash) + digits + pattern.substr(hash + 1), output, kMaxNoteMarkText + 1);
}
