/*
 * Sorts a field by the first word of its instruction and, for hyperlinks and page references,
 * extracts the part from the first underscore as the argument. Classify stores its result in kind,
 * so a recognised field is worked out once, while an unrecognised one is examined again on the
 * next call.
 */
#include "filters/word/KVWordField.h"

#include <string>

namespace {

bool IsFieldSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool EqualsAnyCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    }
    return true;
}

} // namespace

LONG KVWordField::Classify()
{
    if (kind >= 0)
        return kind;
    if (!instruction)
        return kind;
    std::u16string text(instruction, instructionLength);
    size_t begin = 0;
    while (begin < text.size() && IsFieldSpace(text[begin]))
        ++begin;
    size_t end = text.size();
    while (end > begin && IsFieldSpace(text[end - 1]))
        --end;
    // The tail keeps its trailing blanks so that a space can still close the first word: " PAGE "
    // yields PAGE, but " PAGE" has no closing space and stays unclassified.
    const std::u16string_view untrimmedTail = std::u16string_view(text).substr(begin);
    const std::u16string_view trimmed = std::u16string_view(text).substr(begin, end - begin);

    // The first word ends at the first space; an instruction without one has no first word.
    const size_t space = untrimmedTail.find(u' ');
    const std::u16string_view word =
        space == std::u16string_view::npos ? std::u16string_view() : untrimmedTail.substr(0, space);
    // For "PAGEREF _Toc12 \h" the argument is "_Toc12 \h", switches included; without an
    // underscore it is the whole trimmed instruction.
    auto fromUnderscore = [&]() {
        const size_t underscore = trimmed.find(u'_');
        return CString(underscore == std::u16string_view::npos ? trimmed
                                                               : trimmed.substr(underscore));
    };

    // TOC and EQ must be in capitals; the other words match in any case.
    if (word == u"TOC") {
        kind = kTableOfContents;
    } else if (EqualsAnyCase(word, u"HYPERLINK")) {
        kind = kHyperlink;
        argument = fromUnderscore();
    } else if (EqualsAnyCase(word, u"PAGEREF")) {
        kind = kPageRef;
        argument = fromUnderscore();
    } else if (EqualsAnyCase(word, u"INCLUDEPICTURE")) {
        kind = kIncludePicture;
    } else if (EqualsAnyCase(word, u"PAGE")) {
        kind = kPage;
    } else if (word == u"EQ") {
        kind = kEquation;
    }
    return kind;
}
