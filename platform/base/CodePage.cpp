#include "platform/base/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/CString.h"

namespace {
constexpr char16_t kReplacement = u'?';

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts one unit; false when it cannot be converted.
    bool Convert(const char* in, size_t inLen, char* out, size_t outCap, size_t& outLen)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* pin = const_cast<char*>(in);
        char* pout = out;
        size_t inLeft = inLen, outLeft = outCap;
        size_t r = iconv(m_cd, &pin, &inLeft, &pout, &outLeft);
        outLen = outCap - outLeft;
        return r != static_cast<size_t>(-1) && inLeft == 0;
    }

private:
    iconv_t m_cd;
};

Converter& Decoder()
{
    static Converter c("UTF-16LE", "CP949");
    return c;
}

Converter& Encoder()
{
    static Converter c("CP949", "UTF-16LE");
    return c;
}

bool IsLead(BYTE b) { return b >= 0x81 && b <= 0xFE; }
}  // namespace

BOOL IsDBCSLeadByte(BYTE b) { return IsLead(b) ? TRUE : FALSE; }

std::u16string Cp949ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        BYTE b = static_cast<BYTE>(bytes[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t len = (IsLead(b) && i + 1 < bytes.size()) ? 2 : 1;
        char buf[8];
        size_t got = 0;
        if (len == 2 && Decoder().Ok() && Decoder().Convert(bytes.data() + i, 2, buf, sizeof buf, got) &&
            got == 2) {
            out.push_back(static_cast<char16_t>(static_cast<BYTE>(buf[0]) |
                                                (static_cast<BYTE>(buf[1]) << 8)));
        } else {
            out.push_back(kReplacement);
        }
        i += len;
    }
    return out;
}

std::string Utf16ToCp949(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        char buf[8];
        size_t got = 0;
        if (Encoder().Ok() && Encoder().Convert(in, 2, buf, sizeof buf, got) && got > 0)
            out.append(buf, got);
        else
            out.push_back('?');
    }
    return out;
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLength, LPWSTR dst, int dstLength)
{
    if (!src || dstLength < 0)
        return 0;
    size_t n = srcLength < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcLength);
    std::u16string wide = codePage == CP_UTF8 ? CString::FromUtf8(std::string_view(src, n)).Str()
                                              : Cp949ToUtf16(std::string_view(src, n));
    if (dstLength == 0)
        return static_cast<int>(wide.size());
    if (!dst || wide.size() > static_cast<size_t>(dstLength))
        return 0;
    std::memcpy(dst, wide.data(), wide.size() * sizeof(char16_t));
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLength, LPSTR dst, int dstLength,
                        LPCSTR, BOOL* usedDefaultChar)
{
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    if (!src || dstLength < 0)
        return 0;
    size_t n = srcLength < 0 ? StrLen16(src) + 1 : static_cast<size_t>(srcLength);
    std::u16string_view view(src, n);
    std::string narrow = codePage == CP_UTF8 ? CString(std::u16string(view)).ToUtf8()
                                             : Utf16ToCp949(view);
    if (dstLength == 0)
        return static_cast<int>(narrow.size());
    if (!dst || narrow.size() > static_cast<size_t>(dstLength))
        return 0;
    std::memcpy(dst, narrow.data(), narrow.size());
    return static_cast<int>(narrow.size());
}

CString::CString(const char* s) : m_str(s ? Cp949ToUtf16(s) : std::u16string()) {}
