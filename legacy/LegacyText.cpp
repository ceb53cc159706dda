/*
 * Carries 8-bit texts and character codes of older documents over to UTF-16. WidenLegacyText does
 * the conversion for whole texts, and the field and append functions build on it, writing each
 * unit low byte first. Single character codes and the choice of code page are handled separately.
 */
#include "legacy/LegacyText.h"

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"

std::u16string WidenLegacyText(const BYTE* text, size_t length, UINT codePage)
{
    if (!text || length == 0)
        return {};
    const auto* chars = reinterpret_cast<const char*>(text);
    const size_t used = std::find(chars, chars + length, '\0') - chars;
    if (used == 0)
        return {};
    std::string bytes(chars, used);  // zero-terminated copy, as the conversion reads up to it
    // The length -1 makes the count include the terminator, so 1 means an empty result and 0 a
    // failure; both give an empty text.
    const int needed = MultiByteToWideChar(codePage, MB_PRECOMPOSED, bytes.c_str(), -1, nullptr, 0);
    if (needed <= 1)
        return {};
    std::u16string wide(static_cast<size_t>(needed), u'\0');
    const int got = MultiByteToWideChar(codePage, MB_PRECOMPOSED, bytes.c_str(), -1, wide.data(), needed);
    // Drops the terminator that the conversion wrote as the last unit.
    wide.resize(got > 0 ? static_cast<size_t>(got - 1) : 0);
    return wide;
}

std::vector<BYTE> WidenLegacyField(const BYTE* field, size_t width, UINT codePage)
{
    std::vector<BYTE> out(width * 2, 0);
    const std::u16string wide = WidenLegacyText(field, width, codePage);
    // A text that fills the whole field leaves no zero unit behind it.
    const size_t units = std::min(wide.size(), width);
    for (size_t i = 0; i < units; ++i) {
        out[2 * i] = static_cast<BYTE>(wide[i] & 0xFF);
        out[2 * i + 1] = static_cast<BYTE>(wide[i] >> 8);
    }
    return out;
}

WORD ConvertLegacyCharCode(WORD code, UINT codePage)
{
    if ((code >> 8) == 0 || code == 0x2013 || code == 0x201C || code == 0x201D)
        return code;
    // The high byte is the lead byte and goes first: 0xB0A1 becomes the bytes B0 A1, which code
    // page 949 maps to 0xAC00.
    const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    WCHAR unit = 0;
    // A pair that is no character of the code page becomes the replacement mark, never a
    // terminator in the middle of the text.
    if (MultiByteToWideChar(codePage, MB_PRECOMPOSED, pair, 2, &unit, 1) != 1)
        return u'?';
    return unit;
}

UINT CodePageOfCharSet(BYTE charSet)
{
    switch (charSet) {
    case 128:
        return 932;
    case 134:
        return 936;
    default:
        return 949;
    }
}

UINT FaceNameCodePage(BYTE charSet)
{
    // 129 is listed although it falls to the default in CodePageOfCharSet, since it must give 949
    // here and not CP_ACP.
    return charSet == 128 || charSet == 129 || charSet == 134 ? CodePageOfCharSet(charSet) : CP_ACP;
}

size_t AppendUtf16(std::vector<BYTE>& to, const std::u16string& text)
{
    to.reserve(to.size() + 2 * text.size());
    for (char16_t unit : text) {
        to.push_back(static_cast<BYTE>(unit & 0xFF));
        to.push_back(static_cast<BYTE>(unit >> 8));
    }
    return text.size();
}

size_t AppendWidened(std::vector<BYTE>& to, const BYTE* text, size_t length, UINT codePage)
{
    return AppendUtf16(to, WidenLegacyText(text, length, codePage));
}
