#pragma once
// CString: the class library's string, holding UTF-16 (char16_t) text. It converts to
// LPCTSTR implicitly, as the code written against the class library expects.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Types.h"

// One argument of CString::Format, captured with its type so that formatting never reads an
// argument as something it is not.
struct FormatArg {
    enum class Kind { Signed, Unsigned, Double, Text16, Text8, Pointer };
    Kind kind;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    const char16_t* s16 = nullptr;
    const char* s8 = nullptr;
    const void* p = nullptr;
};

class CString;
FormatArg MakeFormatArg(const CString& s);
template <typename T>
FormatArg MakeFormatArg(const T& v)
{
    FormatArg a{FormatArg::Kind::Signed};
    if constexpr (std::is_same_v<T, bool>) {
        a.i = v ? 1 : 0;
    } else if constexpr (std::is_enum_v<T>) {
        a.i = static_cast<int64_t>(v);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        a.i = v;
    } else if constexpr (std::is_integral_v<T>) {
        a.kind = FormatArg::Kind::Unsigned;
        a.u = v;
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = FormatArg::Kind::Double;
        a.d = v;
    } else if constexpr (std::is_convertible_v<T, const char16_t*>) {
        a.kind = FormatArg::Kind::Text16;
        a.s16 = v;
    } else if constexpr (std::is_convertible_v<T, const char*>) {
        a.kind = FormatArg::Kind::Text8;
        a.s8 = v;
    } else if constexpr (std::is_convertible_v<T, const std::u16string&>) {
        a.kind = FormatArg::Kind::Text16;
        a.s16 = static_cast<const std::u16string&>(v).c_str();
    } else if constexpr (std::is_pointer_v<T>) {
        a.kind = FormatArg::Kind::Pointer;
        a.p = v;
    } else {
        static_assert(sizeof(T) == 0, "CString::Format: unsupported argument type");
    }
    return a;
}

class CString {
public:
    CString() = default;
    CString(const char16_t* s) : m_str(s ? s : u"") {}
    CString(const char16_t* s, int length);
    CString(char16_t c, int repeat = 1);
    CString(std::u16string s) : m_str(std::move(s)) {}
    CString(std::u16string_view s) : m_str(s) {}
    // Narrow text is code page 949, as in the handset's ANSI calls.
    explicit CString(const char* s);

    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    operator LPCTSTR() const { return m_str.c_str(); }
    const std::u16string& Str() const { return m_str; }
    std::u16string& Str() { return m_str; }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // Out-of-range indexes throw CInvalidArgException.
    char16_t GetAt(int index) const;
    void SetAt(int index, char16_t c);
    char16_t operator[](int index) const { return GetAt(index); }

    CString& operator=(const char16_t* s);
    CString& operator=(char16_t c);
    CString& operator+=(const CString& s);
    CString& operator+=(const char16_t* s);
    CString& operator+=(char16_t c);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);
    friend CString operator+(char16_t a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }

    // <0, 0, >0 as the comparison of UTF-16 code units.
    int Compare(const char16_t* s) const;
    // Case-insensitive for ASCII and for the Latin, Greek and Cyrillic letters.
    int CompareNoCase(const char16_t* s) const;

    // Index of the first match at or after start, or -1.
    int Find(char16_t c, int start = 0) const;
    int Find(const char16_t* s, int start = 0) const;
    int ReverseFind(char16_t c) const;
    int FindOneOf(const char16_t* set) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char16_t* set) const;
    CString SpanExcluding(const char16_t* set) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(char16_t c);
    CString& TrimLeft(char16_t c);
    CString& TrimRight(char16_t c);
    CString& TrimLeft(const char16_t* set);
    CString& TrimRight(const char16_t* set);

    // Returns the number of replacements or removals.
    int Replace(char16_t from, char16_t to);
    int Replace(const char16_t* from, const char16_t* to);
    int Remove(char16_t c);
    // Return the new length.
    int Insert(int index, char16_t c);
    int Insert(int index, const char16_t* s);
    int Delete(int index, int count = 1);

    // A writable buffer of at least minLength characters; ReleaseBuffer(-1) takes the length
    // up to the first terminator.
    char16_t* GetBuffer(int minLength = 0);
    char16_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // printf-style formatting with the conversions the program's format strings use:
    // %d %i %u %x %X %o %c %s %S %f %e %g %p %%, flags - + 0 space #, width and precision
    // (also *), and the size prefixes h l ll I64. %s takes UTF-16 text (CString or char16_t*),
    // %S or %hs narrow text. A missing argument formats as nothing.
    template <typename... Args>
    void Format(const char16_t* format, const Args&... args)
    {
        m_str = FormatArgs(format, {MakeFormatArg(args)...});
    }
    template <typename... Args>
    void AppendFormat(const char16_t* format, const Args&... args)
    {
        m_str += FormatArgs(format, {MakeFormatArg(args)...});
    }
    // The format string comes from the string table.
    template <typename... Args>
    void Format(UINT formatId, const Args&... args)
    {
        CString format;
        format.LoadString(formatId);
        m_str = FormatArgs(format, {MakeFormatArg(args)...});
    }

    // Loads string id from the string table; false (and an empty string) when there is none.
    BOOL LoadString(UINT id);

    static std::u16string FormatArgs(const char16_t* format, std::initializer_list<FormatArg> args);

private:
    std::u16string m_str;
};

inline FormatArg MakeFormatArg(const CString& s)
{
    FormatArg a{FormatArg::Kind::Text16};
    a.s16 = static_cast<LPCTSTR>(s);
    return a;
}

// Length of a UTF-16 zero-terminated string.
size_t StrLen16(const char16_t* s);
