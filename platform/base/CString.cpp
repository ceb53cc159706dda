/*
 * Implements a UTF-16 string over one std::u16string, m_str: UTF-8 conversion, searching, slicing,
 * trimming, editing in place and printf-style formatting. Positions and lengths count 16-bit
 * units, so a character beyond U+FFFF takes two. Slices are cut by Mid, which clamps its
 * arguments, while GetAt and SetAt refuse a bad index. Direct writes go through GetBuffer, after
 * which ReleaseBuffer settles the length. FormatArgs parses the directives itself and leaves only
 * the numbers to snprintf.
 */
#include "platform/base/CString.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/Exceptions.h"
#include "platform/base/WideCase.h"
#include "resources/StringTable.h"

namespace {
// When hi is below lo the answer is lo.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// Besides the ASCII blanks (tab to carriage return, and space) this takes the ideographic space
// U+3000 and the no-break space U+00A0.
bool IsSpace16(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x3000 || c == 0xA0;
}

// A null set contains nothing, and the terminator is never compared, so a zero character is in no
// set.
bool InSet(char16_t c, const char16_t* set)
{
    for (; set && *set; ++set)
        if (*set == c)
            return true;
    return false;
}

void AppendAscii(std::u16string& out, const char* s)
{
    // The cast keeps a byte of 0x80 or more from being sign-extended: 0xE9 becomes U+00E9, not
    // U+FFE9.
    for (; *s; ++s)
        out.push_back(static_cast<unsigned char>(*s));
}

// printf of one value into out, however long the result (width and precision may be large).
template <typename T>
void AppendPrintf(std::u16string& out, const std::string& directive, T value)
{
    char small[128];
    int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    if (n < 0)
        return;
    // snprintf answers the full length without the terminator, so 127 characters still fit in
    // small and 128 need the second pass.
    if (static_cast<size_t>(n) < sizeof small) {
        AppendAscii(out, small);
        return;
    }
    // One extra byte takes the terminator that snprintf writes; the resize below drops it again.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    big.resize(static_cast<size_t>(n));
    AppendAscii(out, big.c_str());
}

void AppendUtf8(std::u16string& out, const char* s)
{
    // Narrow %S text: taken as code page 949 like the rest of the program's narrow strings.
    out += CString(s).Str();
}
}  // namespace

size_t StrLen16(const char16_t* s)
{
    // Null counts as length 0, which Replace relies on to ignore a null search text.
    size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

CString::CString(const char16_t* s, int length)
{
    // Copies exactly length characters without stopping at a zero, so s must have that many. A
    // null s or a length of zero or less gives an empty string.
    if (s && length > 0)
        m_str.assign(s, static_cast<size_t>(length));
}

CString::CString(char16_t c, int repeat)
{
    if (repeat > 0)
        m_str.assign(static_cast<size_t>(repeat), c);
}

CString CString::FromUtf8(std::string_view utf8)
{
    std::u16string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // This default stands for a byte that can start no sequence, such as a stray continuation
        // byte: it yields one U+FFFD and the loop moves on by one byte.
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the input becomes one U+FFFD, and len shrinks so
            // that i lands exactly on the end.
            if (i + len > utf8.size()) {
                cp = 0xFFFD;
                len = utf8.size() - i;
            } else {
                // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths
                // 2, 3 and 4. For C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is U+00E9.
                cp = c & (0x7F >> len);
                for (size_t k = 1; k < len; ++k) {
                    unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
                    if ((cc & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Only the bytes before the bad one are consumed, so that it is decoded
                        // again as a lead byte: E2 41 42 gives U+FFFD, then A and B.
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        // Above U+FFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, whose upper ten
        // bits give D83D and lower ten DE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else if (cp > 0x10FFFF) {
            // Four-byte sequences can carry values up to 0x1FFFFF, beyond the last code point.
            out.push_back(0xFFFD);
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return CString(std::move(out));
}

std::string CString::ToUtf8() const
{
    std::string out;
    for (size_t i = 0; i < m_str.size(); ++i) {
        char32_t cp = m_str[i];
        // A high surrogate counts as half of a pair only when a low one follows; the extra ++i
        // then skips that second half. D83D DE00 becomes U+1F600, written as F0 9F 98 80.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < m_str.size() && m_str[i + 1] >= 0xDC00 &&
            m_str[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_str[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // An unpaired surrogate has no valid UTF-8 form, so it is replaced, and the conversion
            // back will not restore it.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

char16_t CString::GetAt(int index) const
{
    // An index equal to the length is refused too, so the terminator cannot be read here or
    // overwritten through SetAt.
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    return m_str[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char16_t c)
{
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    m_str[static_cast<size_t>(index)] = c;
}

CString& CString::operator=(const char16_t* s)
{
    m_str = s ? s : u"";
    return *this;
}

CString& CString::operator=(char16_t c)
{
    m_str.assign(1, c);
    return *this;
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(const char16_t* s)
{
    if (s)
        m_str += s;
    return *this;
}

CString& CString::operator+=(char16_t c)
{
    m_str.push_back(c);
    return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
// In the operators that take a pointer, null adds nothing.
CString operator+(const CString& a, const char16_t* b) { return CString(a.m_str + (b ? b : u"")); }
CString operator+(const char16_t* a, const CString& b) { return CString((a ? a : u"") + b.m_str); }
CString operator+(const CString& a, char16_t b) { return CString(a.m_str + b); }
CString operator+(char16_t a, const CString& b) { return CString(a + b.m_str); }

int CString::Compare(const char16_t* s) const
{
    // The library promises only the sign of its result; callers get exactly -1, 0 or 1.
    int r = m_str.compare(s ? s : u"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char16_t* s) const
{
    if (!s)
        s = u"";
    size_t i = 0;
    for (;; ++i) {
        // The end of this string reads as zero, so a shorter string sorts before a longer one that
        // starts with it: "abc" against "ABCD" compares 0 with 'd' and answers -1.
        char16_t a = i < m_str.size() ? ToLowerWide(m_str[i]) : 0;
        char16_t b = ToLowerWide(s[i]);
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

int CString::Find(char16_t c, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t at = m_str.find(c, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char16_t* s, int start) const
{
    // Unlike the search for a character, start may equal the length, where an empty text is still
    // found: Find(u"", 3) in "abc" answers 3.
    if (!s || start < 0 || start > GetLength())
        return -1;
    size_t at = m_str.find(s, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char16_t c) const
{
    size_t at = m_str.rfind(c);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char16_t* set) const
{
    for (size_t i = 0; i < m_str.size(); ++i)
        if (InSet(m_str[i], set))
            return static_cast<int>(i);
    return -1;
}

// The whole length is passed as count, and the other Mid cuts it down to what follows first.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // first is clamped before count, because the room left for count depends on it. A negative
    // first moves to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc".
    first = Clamp(first, 0, GetLength());
    count = Clamp(count, 0, GetLength() - first);
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    count = Clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char16_t* set) const
{
    // Measures the leading run of characters in set, so "12ab3" with the digits as set gives "12";
    // with a null set the result is empty.
    size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], set))
        ++n;
    return Left(static_cast<int>(n));
}

CString CString::SpanExcluding(const char16_t* set) const
{
    size_t n = 0;
    // With a null set nothing stops the scan and the whole string is returned.
    while (n < m_str.size() && !InSet(m_str[n], set))
        ++n;
    return Left(static_cast<int>(n));
}

CString& CString::MakeUpper()
{
    for (auto& c : m_str)
        c = ToUpperWide(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : m_str)
        c = ToLowerWide(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

// The right end goes first, so that TrimLeft has fewer characters to move down.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_str.size() && IsSpace16(m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_str.empty() && IsSpace16(m_str.back()))
        m_str.pop_back();
    return *this;
}

CString& CString::Trim(char16_t c) { return TrimRight(c).TrimLeft(c); }

CString& CString::TrimLeft(char16_t c)
{
    // A one-character set lets the set version do the work; with c zero the set is empty and
    // nothing is trimmed.
    char16_t set[2] = {c, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(char16_t c)
{
    char16_t set[2] = {c, 0};
    return TrimRight(set);
}

CString& CString::TrimLeft(const char16_t* set)
{
    size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], set))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight(const char16_t* set)
{
    while (!m_str.empty() && InSet(m_str.back(), set))
        m_str.pop_back();
    return *this;
}

int CString::Replace(char16_t from, char16_t to)
{
    int n = 0;
    for (auto& c : m_str)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const char16_t* from, const char16_t* to)
{
    size_t fromLen = StrLen16(from);
    // An empty search text would match at every position without advancing pos, and the loop would
    // never end.
    if (fromLen == 0)
        return 0;
    std::u16string replacement = to ? to : u"";
    std::u16string out;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        // The search runs over the untouched m_str while the result grows in out, so inserted text
        // is never searched again: replacing "a" by "aa" in "aba" gives "aabaa" and answers 2.
        size_t at = m_str.find(from, pos, fromLen);
        if (at == std::u16string::npos)
            break;
        out.append(m_str, pos, at - pos);
        out += replacement;
        pos = at + fromLen;
        ++n;
    }
    out.append(m_str, pos, std::u16string::npos);
    m_str = std::move(out);
    return n;
}

int CString::Remove(char16_t c)
{
    size_t before = m_str.size();
    // std::remove only packs the kept characters to the front; erase then cuts off the leftover
    // tail.
    m_str.erase(std::remove(m_str.begin(), m_str.end(), c), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char16_t c)
{
    // An index out of range is moved to the nearer end, so the insertion still takes place there.
    index = Clamp(index, 0, GetLength());
    m_str.insert(m_str.begin() + index, c);
    return GetLength();
}

int CString::Insert(int index, const char16_t* s)
{
    index = Clamp(index, 0, GetLength());
    if (s)
        m_str.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A negative index moves to 0 but count stays as given: Delete(-2, 3) removes the first three
    // characters.
    if (index < 0)
        index = 0;
    if (index < GetLength() && count > 0)
        m_str.erase(static_cast<size_t>(index),
                    static_cast<size_t>(std::min(count, GetLength() - index)));
    return GetLength();
}

char16_t* CString::GetBuffer(int minLength)
{
    // The string only grows here, and its length counts the zero padding until ReleaseBuffer is
    // called. The caller may fill the characters up to the length; the terminator after them must
    // stay zero, and the pointer lasts only until the string is next changed.
    if (minLength > GetLength())
        m_str.resize(static_cast<size_t>(minLength), 0);
    return m_str.data();
}

char16_t* CString::GetBufferSetLength(int length)
{
    m_str.resize(static_cast<size_t>(std::max(length, 0)), 0);
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means to end at the first zero the writer left; without one the length
    // stays. A newLength beyond the current size is ignored.
    if (newLength < 0) {
        size_t end = m_str.find(char16_t(0));
        if (end != std::u16string::npos)
            m_str.resize(end);
    } else if (static_cast<size_t>(newLength) <= m_str.size()) {
        m_str.resize(static_cast<size_t>(newLength));
    }
}

BOOL CString::LoadString(UINT id)
{
    const char16_t* text = melvar::FindStringResource(id);
    // An unknown id empties the string as well as answering FALSE, so old text does not survive a
    // failed load.
    m_str = text ? text : u"";
    return text != nullptr;
}

std::u16string CString::FormatArgs(const char16_t* format, std::initializer_list<FormatArg> args)
{
    std::u16string out;
    if (!format)
        return out;
    auto next = args.begin();
    // Hands out the arguments in order and answers false once they run out; a conversion that then
    // has no argument writes nothing.
    auto takeArg = [&](const FormatArg*& a) {
        if (next == args.end())
            return false;
        a = &*next++;
        return true;
    };
    auto argAsInt = [](const FormatArg& a) -> int64_t {
        switch (a.kind) {
        case FormatArg::Kind::Signed: return a.i;
        case FormatArg::Kind::Unsigned: return static_cast<int64_t>(a.u);
        case FormatArg::Kind::Double: return static_cast<int64_t>(a.d);
        // A pointer under %x or %d is its address, as in the trace lines.
        case FormatArg::Kind::Pointer: return static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.p));
        default: return 0;
        }
    };
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        // start stays on the percent sign so that an unfinished or unknown directive can be copied
        // out whole.
        const char16_t* start = p++;
        if (*p == u'%') {
            out.push_back(u'%');
            continue;
        }
        std::string flags;
        while (*p == u'-' || *p == u'+' || *p == u'0' || *p == u' ' || *p == u'#')
            flags.push_back(static_cast<char>(*p++));
        int width = -1;
        if (*p == u'*') {
            const FormatArg* a = nullptr;
            if (takeArg(a))
                width = static_cast<int>(argAsInt(*a));
            // As in printf, a negative width from an argument means left-justified: -8 becomes the
            // '-' flag and width 8.
            if (width < 0) {
                flags.push_back('-');
                width = -width;
            }
            ++p;
        } else if (*p >= u'0' && *p <= u'9') {
            width = 0;
            // The cap bounds the padding that a format can ask for and keeps width * 10 from
            // overflowing, however many digits follow.
            while (*p >= u'0' && *p <= u'9')
                width = std::min(width * 10 + (*p++ - u'0'), 4096);
        }
        int precision = -1;
        if (*p == u'.') {
            ++p;
            precision = 0;
            if (*p == u'*') {
                const FormatArg* a = nullptr;
                // A negative precision from an argument counts as none, since the precision is
                // used further down only when it is 0 or more.
                if (takeArg(a))
                    precision = static_cast<int>(argAsInt(*a));
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9')
                    precision = std::min(precision * 10 + (*p++ - u'0'), 4096);
            }
        }
        bool narrow = false;
        int longs = 0;
        bool shortSize = false;
        // Size prefixes may come in any number. Only two l's, I64, z, j or t select 64 bits; a
        // single l leaves the value at 32 bits, the size of a Windows long.
        for (;;) {
            if (*p == u'h') {
                narrow = true;
                shortSize = true;
                ++p;
            } else if (*p == u'l') {
                ++longs;
                ++p;
            } else if (*p == u'w') {
                ++p;
            } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
                longs = 2;
                p += 3;
            } else if (*p == u'z' || *p == u'j' || *p == u't') {
                longs = 2;
                ++p;
            } else {
                break;
            }
        }
        char16_t conv = *p;
        // The format ended inside a directive, so \"100%\" keeps its percent sign. The loop must
        // stop here, because its ++p would step past the terminator.
        if (conv == 0) {
            out.append(start, p);
            break;
        }
        const FormatArg* a = nullptr;
        bool have = takeArg(a);
        std::string directive = "%" + flags;
        if (width >= 0)
            directive += std::to_string(width);
        if (precision >= 0)
            directive.append(".").append(std::to_string(precision));
        switch (conv) {
        case u'd':
        case u'i': {
            int64_t v = have ? argAsInt(*a) : 0;
            if (!have)
                break;
            // The value is cut to the size the directive names and then widened for the fixed lld,
            // so 70000 under %hd prints as 4464.
            if (longs < 2)
                v = shortSize ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
            AppendPrintf(out, directive + "lld", static_cast<long long>(v));
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            if (!have)
                break;
            uint64_t v = static_cast<uint64_t>(argAsInt(*a));
            // Cutting to 32 bits removes the sign extension of a negative argument: -1 under %u
            // prints as 4294967295 and under %x as ffffffff.
            if (longs < 2)
                v = shortSize ? static_cast<uint16_t>(v) : static_cast<uint32_t>(v);
            AppendPrintf(out, directive + "ll" + static_cast<char>(conv), static_cast<unsigned long long>(v));
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G': {
            if (!have)
                break;
            // An integer argument is converted to double, so a whole number can be passed to %f.
            double v = a->kind == FormatArg::Kind::Double ? a->d : static_cast<double>(argAsInt(*a));
            AppendPrintf(out, directive + static_cast<char>(conv), v);
            break;
        }
        case u'p': {
            if (!have)
                break;
            // Flags, width and precision are ignored: at least eight upper-case hex digits are
            // written, as in 00001234 for 0x1234.
            AppendPrintf(out, "%08llX", static_cast<unsigned long long>(argAsInt(*a)));
            break;
        }
        case u'c':
        case u'C':
        case u's':
        case u'S': {
            if (!have)
                break;
            // Text is laid out by hand because snprintf would work on narrow characters. A number
            // passed to %s leaves text empty, though its padding is still written.
            std::u16string text;
            if (conv == u'c' || conv == u'C') {
                text.push_back(static_cast<char16_t>(argAsInt(*a)));
            } else if (a->kind == FormatArg::Kind::Text16) {
                text = a->s16 ? a->s16 : u"(null)";
            } else if (a->kind == FormatArg::Kind::Text8) {
                if (a->s8)
                    AppendUtf8(text, a->s8);
                else
                    text = u"(null)";
            }
            (void)narrow;
            // Precision cuts the text before the padding is measured: %-6.3s with \"abcdef\" gives
            // \"abc\" and three spaces.
            if (precision >= 0 && static_cast<size_t>(precision) < text.size())
                text.resize(static_cast<size_t>(precision));
            size_t pad = width > 0 && static_cast<size_t>(width) > text.size()
                             ? static_cast<size_t>(width) - text.size() : 0;
            bool left = flags.find('-') != std::string::npos;
            if (!left)
                out.append(pad, u' ');
            out += text;
            if (left)
                out.append(pad, u' ');
            break;
        }
        default:
            // An unknown conversion is copied as it stands.
            out.append(start, p + 1);
            // The argument taken for the unknown conversion is given back, so the next directive
            // still receives it.
            if (have)
                --next;
            break;
        }
    }
    return out;
}
