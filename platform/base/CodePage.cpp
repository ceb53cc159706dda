#include "platform/base/CodePage.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>

#include "platform/base/CString.h"

namespace {
constexpr char16_t kReplacement = u'?';
constexpr char kDefaultByte = '?';

bool IsLead(BYTE b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(BYTE b)
{
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// The whole code page as two tables, asked of iconv once: decoding every lead/trail pair and
// encoding every UTF-16 unit. 0 marks "no character" (no pair decodes to U+0000 and no
// character encodes to 0x0000).
class Cp949Tables {
public:
    Cp949Tables()
    {
        iconv_t dec = iconv_open("UTF-16LE", "CP949");
        iconv_t enc = iconv_open("CP949", "UTF-16LE");
        if (dec != reinterpret_cast<iconv_t>(-1)) {
            for (int lead = 0x81; lead <= 0xFE; ++lead)
                for (int trail = 0x41; trail <= 0xFE; ++trail) {
                    if (!IsTrail(static_cast<BYTE>(trail)))
                        continue;
                    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                    char out[8];
                    if (Convert(dec, in, 2, out, sizeof out) == 2)
                        m_decode[Index(lead, trail)] = static_cast<char16_t>(
                            static_cast<BYTE>(out[0]) | (static_cast<BYTE>(out[1]) << 8));
                }
            iconv_close(dec);
        }
        if (enc != reinterpret_cast<iconv_t>(-1)) {
            for (uint32_t c = 0x80; c <= 0xFFFF; ++c) {
                if (c >= 0xD800 && c <= 0xDFFF)
                    continue;
                char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
                char out[8];
                // Only a proper pair counts: a single byte above 0x7F is no character here.
                if (Convert(enc, in, 2, out, sizeof out) == 2 && IsLead(static_cast<BYTE>(out[0])) &&
                    IsTrail(static_cast<BYTE>(out[1])))
                    m_encode[c] = static_cast<uint16_t>((static_cast<BYTE>(out[0]) << 8) |
                                                        static_cast<BYTE>(out[1]));
            }
            iconv_close(enc);
        }
    }

    // The character of a lead/trail pair, or 0.
    char16_t Decode(BYTE lead, BYTE trail) const { return m_decode[Index(lead, trail)]; }
    // The pair (lead in the high byte) of a character at or above 0x80, or 0.
    uint16_t Encode(char16_t c) const { return m_encode[c]; }

private:
    static size_t Index(int lead, int trail) { return (lead - 0x81) * 256 + trail; }
    // Converts one unit; the number of output bytes, or 0 when it cannot be converted.
    static size_t Convert(iconv_t cd, char* in, size_t inLen, char* out, size_t outCap)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* pin = in;
        char* pout = out;
        size_t inLeft = inLen, outLeft = outCap;
        if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return 0;
        return outCap - outLeft;
    }

    std::array<char16_t, 126 * 256> m_decode{};
    std::array<uint16_t, 0x10000> m_encode{};
};

const Cp949Tables& Tables()
{
    static const auto tables = std::make_unique<Cp949Tables>();
    return *tables;
}

bool IsUtf8(UINT codePage) { return codePage == CP_UTF8; }

// The number of units the zero-terminated or counted source holds, the terminator included for
// -1.
template <typename Char>
size_t SourceLength(const Char* src, int srcLength)
{
    if (srcLength >= 0)
        return static_cast<size_t>(srcLength);
    size_t n = 0;
    while (src[n])
        ++n;
    return n + 1;
}

// The platform's output convention: size asked, result copied, or 0 when it does not fit.
template <typename Char>
int Deliver(const std::basic_string<Char>& result, Char* dst, int dstLength)
{
    if (result.size() > static_cast<size_t>(INT32_MAX))
        return 0;
    if (dstLength == 0)
        return static_cast<int>(result.size());
    if (!dst || result.size() > static_cast<size_t>(dstLength))
        return 0;
    std::memcpy(dst, result.data(), result.size() * sizeof(Char));
    return static_cast<int>(result.size());
}

std::string EncodeCp949(std::u16string_view text, char defaultByte, bool* usedDefault)
{
    const Cp949Tables& t = Tables();
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        uint16_t pair = t.Encode(c);
        if (pair) {
            out.push_back(static_cast<char>(pair >> 8));
            out.push_back(static_cast<char>(pair & 0xFF));
            continue;
        }
        // A surrogate pair is one character: one default byte for it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
        out.push_back(defaultByte);
        if (usedDefault)
            *usedDefault = true;
    }
    return out;
}
}  // namespace

BOOL IsDBCSLeadByte(BYTE b) { return IsLead(b) ? TRUE : FALSE; }

std::u16string Cp949ToUtf16(std::string_view bytes)
{
    const Cp949Tables& t = Tables();
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const BYTE b = static_cast<BYTE>(bytes[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        const BYTE trail = i + 1 < bytes.size() ? static_cast<BYTE>(bytes[i + 1]) : 0;
        if (IsLead(b) && IsTrail(trail)) {
            const char16_t c = t.Decode(b, trail);
            out.push_back(c ? c : kReplacement);
            i += 2;
        } else {
            out.push_back(kReplacement);
            ++i;
        }
    }
    return out;
}

std::string Utf16ToCp949(std::u16string_view text) { return EncodeCp949(text, kDefaultByte, nullptr); }

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLength, LPWSTR dst, int dstLength)
{
    if (!src || dstLength < 0 || srcLength == 0 || srcLength < -1)
        return 0;
    std::string_view bytes(src, SourceLength(src, srcLength));
    std::u16string wide = IsUtf8(codePage) ? CString::FromUtf8(bytes).Str() : Cp949ToUtf16(bytes);
    return Deliver(wide, dst, dstLength);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLength, LPSTR dst, int dstLength,
                        LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    if (!src || dstLength < 0 || srcLength == 0 || srcLength < -1)
        return 0;
    std::u16string_view text(src, SourceLength(src, srcLength));
    std::string narrow;
    if (IsUtf8(codePage)) {
        narrow = CString(std::u16string(text)).ToUtf8();
    } else {
        bool used = false;
        narrow = EncodeCp949(text, defaultChar ? defaultChar[0] : kDefaultByte, &used);
        if (usedDefaultChar)
            *usedDefaultChar = used ? TRUE : FALSE;
    }
    return Deliver(narrow, dst, dstLength);
}

CString::CString(const char* s) : m_str(s ? Cp949ToUtf16(s) : std::u16string()) {}
