#include "platform/base/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/CString.h"

namespace {
constexpr char16_t kReplacement = u'?';
constexpr char kDefaultByte = '?';

bool IsLead(BYTE b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(BYTE b)
{
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// The code page as two tables asked of iconv a row at a time, each row when it is first needed:
// the decodings of every trail byte after one lead byte, and the encodings of the 256 UTF-16
// units that share a high byte. Asking for the whole code page at once took some 85,000 iconv
// calls, on every start, for text that is mostly plain ASCII and needs no row at all. 0 marks
// "no character" (no pair decodes to U+0000 and no character encodes to 0x0000).
class Cp949Tables {
public:
    Cp949Tables() = default;
    ~Cp949Tables()
    {
        for (iconv_t cd : {m_decoder, m_encoder})
            if (cd != kNoDescriptor)
                iconv_close(cd);
    }
    Cp949Tables(const Cp949Tables&) = delete;
    Cp949Tables& operator=(const Cp949Tables&) = delete;

    // The character of a lead/trail pair, or 0.
    char16_t Decode(BYTE lead, BYTE trail)
    {
        if (!m_decodeRowReady[lead - 0x81].load(std::memory_order_acquire))
            FillDecodeRow(lead);
        return m_decode[Index(lead, trail)];
    }
    // The pair (lead in the high byte) of a character at or above 0x80, or 0.
    uint16_t Encode(char16_t c)
    {
        if (!m_encodeRowReady[c >> 8].load(std::memory_order_acquire))
            FillEncodeRow(c >> 8);
        return m_encode[c];
    }

private:
    static inline const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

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

    void FillDecodeRow(int lead)
    {
        std::lock_guard<std::mutex> lock(m_filling);
        std::atomic<bool>& ready = m_decodeRowReady[lead - 0x81];
        if (ready.load(std::memory_order_relaxed))
            return;
        if (!m_decoderOpened) {
            m_decoderOpened = true;
            m_decoder = iconv_open("UTF-16LE", "CP949");
        }
        if (m_decoder != kNoDescriptor) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                if (!IsTrail(static_cast<BYTE>(trail)))
                    continue;
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char out[8];
                if (Convert(m_decoder, in, 2, out, sizeof out) == 2)
                    m_decode[Index(lead, trail)] =
                        static_cast<char16_t>(static_cast<BYTE>(out[0]) | (static_cast<BYTE>(out[1]) << 8));
            }
        }
        ready.store(true, std::memory_order_release);
    }

    void FillEncodeRow(unsigned row)
    {
        std::lock_guard<std::mutex> lock(m_filling);
        std::atomic<bool>& ready = m_encodeRowReady[row];
        if (ready.load(std::memory_order_relaxed))
            return;
        if (!m_encoderOpened) {
            m_encoderOpened = true;
            m_encoder = iconv_open("CP949", "UTF-16LE");
        }
        if (m_encoder != kNoDescriptor) {
            for (uint32_t c = std::max<uint32_t>(row << 8, 0x80); c <= (row << 8) + 0xFF; ++c) {
                if (c >= 0xD800 && c <= 0xDFFF)
                    continue;
                char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
                char out[8];
                // Only a proper pair counts: a single byte above 0x7F is no character here.
                if (Convert(m_encoder, in, 2, out, sizeof out) == 2 && IsLead(static_cast<BYTE>(out[0])) &&
                    IsTrail(static_cast<BYTE>(out[1])))
                    m_encode[c] = static_cast<uint16_t>((static_cast<BYTE>(out[0]) << 8) | static_cast<BYTE>(out[1]));
            }
        }
        ready.store(true, std::memory_order_release);
    }

    std::mutex m_filling;  // one row filled at a time: an iconv descriptor serves one caller
    bool m_decoderOpened = false, m_encoderOpened = false;
    iconv_t m_decoder = kNoDescriptor, m_encoder = kNoDescriptor;
    std::array<std::atomic<bool>, 126> m_decodeRowReady{};
    std::array<std::atomic<bool>, 256> m_encodeRowReady{};
    std::array<char16_t, 126 * 256> m_decode{};
    std::array<uint16_t, 0x10000> m_encode{};
};

Cp949Tables& Tables()
{
    static const auto tables = std::make_unique<Cp949Tables>();
    return *tables;
}

bool IsUtf8(UINT codePage) { return codePage == CP_UTF8; }
// The system's own code page (ANSI, OEM and the thread's) is the Korean one.
bool IsKorean(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP ||
           codePage == 949;
}

// An iconv descriptor closed when it goes out of scope; invalid when the C library lacks the
// code page.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (Valid())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

std::string IconvName(UINT codePage) { return "CP" + std::to_string(codePage); }

// Runs iconv over the whole input; at each input unit it cannot convert (not a character, cut
// short at the end, or lacking in the target) it calls skip, which says how many input bytes
// to pass over and appends its replacement to out. False when the conversion stalls.
template <typename Skip>
bool RunIconv(iconv_t cd, std::string_view in, std::string& out, Skip skip)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* pin = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* pout = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (r != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno != EILSEQ && errno != EINVAL)
            return false;
        const size_t step = std::min(skip(std::string_view(pin, inLeft), out), inLeft);
        if (step == 0)
            return false;
        pin += step;
        inLeft -= step;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

// Bytes of another code page as UTF-16; a byte that starts no character becomes one '?' and
// the bytes after it are read anew. Empty optional when the C library lacks the code page.
std::optional<std::u16string> DecodeOther(UINT codePage, std::string_view bytes)
{
    IconvHandle cd("UTF-16LE", IconvName(codePage).c_str());
    if (!cd.Valid())
        return std::nullopt;
    std::string utf16;
    const bool ok = RunIconv(cd.Get(), bytes, utf16, [](std::string_view, std::string& out) {
        out.push_back(static_cast<char>(kReplacement));
        out.push_back('\0');
        return size_t{1};
    });
    if (!ok)
        return std::nullopt;
    std::u16string wide(utf16.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<BYTE>(utf16[2 * i]) |
                                        (static_cast<BYTE>(utf16[2 * i + 1]) << 8));
    return wide;
}

// UTF-16 in another code page; a character it lacks (a surrogate pair is one) becomes the
// default byte.
std::optional<std::string> EncodeOther(UINT codePage, std::u16string_view text, char defaultByte,
                                       bool* usedDefault)
{
    IconvHandle cd(IconvName(codePage).c_str(), "UTF-16LE");
    if (!cd.Valid())
        return std::nullopt;
    std::string utf16;
    utf16.reserve(text.size() * 2);
    for (char16_t c : text) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    std::string out;
    const bool ok = RunIconv(cd.Get(), utf16, out, [&](std::string_view rest, std::string& to) {
        to.push_back(defaultByte);
        if (usedDefault)
            *usedDefault = true;
        if (rest.size() >= 4) {
            const unsigned hi = static_cast<BYTE>(rest[0]) | (static_cast<BYTE>(rest[1]) << 8);
            const unsigned lo = static_cast<BYTE>(rest[2]) | (static_cast<BYTE>(rest[3]) << 8);
            if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF)
                return size_t{4};
        }
        return size_t{2};
    });
    if (!ok)
        return std::nullopt;
    return out;
}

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
    Cp949Tables& t = Tables();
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
    Cp949Tables& t = Tables();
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

std::optional<std::u16string> StrictUtf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const BYTE b = static_cast<BYTE>(bytes[i]);
        const int length = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                                       : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > bytes.size())
            return std::nullopt;
        char32_t code = length == 1 ? b : b & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            const BYTE next = static_cast<BYTE>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = code << 6 | (next & 0x3F);
        }
        const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        if (code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

std::string Utf16ToCp949(std::u16string_view text) { return EncodeCp949(text, kDefaultByte, nullptr); }

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLength, LPWSTR dst, int dstLength)
{
    if (!src || dstLength < 0 || srcLength == 0 || srcLength < -1)
        return 0;
    std::string_view bytes(src, SourceLength(src, srcLength));
    std::u16string wide;
    if (IsUtf8(codePage)) {
        wide = CString::FromUtf8(bytes).Str();
    } else if (IsKorean(codePage)) {
        wide = Cp949ToUtf16(bytes);
    } else {
        std::optional<std::u16string> other = DecodeOther(codePage, bytes);
        if (!other)
            return 0;  // a code page this system does not have
        wide = std::move(*other);
    }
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
        const char defaultByte = defaultChar ? defaultChar[0] : kDefaultByte;
        if (IsKorean(codePage)) {
            narrow = EncodeCp949(text, defaultByte, &used);
        } else {
            std::optional<std::string> other = EncodeOther(codePage, text, defaultByte, &used);
            if (!other)
                return 0;
            narrow = std::move(*other);
        }
        if (usedDefaultChar)
            *usedDefaultChar = used ? TRUE : FALSE;
    }
    return Deliver(narrow, dst, dstLength);
}

CString::CString(const char* s) : m_str(s ? Cp949ToUtf16(s) : std::u16string()) {}
