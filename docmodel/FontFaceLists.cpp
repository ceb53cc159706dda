/*
 * Supplies groups of font face names from fixed tables and compares such names without regard to
 * case. The serif and sans tables are built once, on first use, and the decorative lists copy
 * ranges out of them by index, so the order of their names matters. Lists go out as spans over
 * storage that lives as long as the process, and InListNoCase and InListExact search such spans
 * for a name.
 */
#include "docmodel/FontFaceLists.h"

#include <algorithm>
#include <string>
#include <vector>

namespace font_faces {
namespace {

// Adding 0x20 gives the small letter in three blocks: A to Z, the Latin-1 capitals and the
// full-width capitals. Other characters, Greek and Cyrillic capitals among them, come back
// unchanged and so compare by exact code.
char16_t Fold(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 0x20);
    // 0x00D7 is the multiplication sign; adding 0x20 would turn it into the division sign and make
    // the two compare equal.
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0xFF21 && c <= 0xFF3A)  // full-width Latin capitals
        return static_cast<char16_t>(c + 0x20);
    return c;
}

// A list of names kept for the life of the process: fixed names first, then numbered ones.
class NameList {
public:
    NameList(std::initializer_list<const char16_t*> fixed) { Add(fixed); }
    void Add(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* n : names)
            m_storage.emplace_back(n);
    }
    // base01 .. baseNN with two digits.
    void AddNumbered(std::u16string_view base, int last)
    {
        // 7 gives the digits 07 and 37 gives 37. last must not exceed 99: at 100 the first digit
        // would become the character after 9.
        for (int i = 1; i <= last; ++i) {
            std::u16string n(base);
            n += static_cast<char16_t>(u'0' + i / 10);
            n += static_cast<char16_t>(u'0' + i % 10);
            m_storage.push_back(std::move(n));
        }
    }
    void AddSuffixed(std::u16string_view base, std::initializer_list<const char16_t*> suffixes)
    {
        for (const char16_t* s : suffixes)
            m_storage.push_back(std::u16string(base) + s);
    }
    void AddRange(const NameList& other, size_t from, size_t to)
    {
        for (size_t i = from; i < to && i < other.m_storage.size(); ++i)
            m_storage.push_back(other.m_storage[i]);
    }
    std::span<const char16_t* const> View()
    {
        // Growing m_storage can move the strings and invalidate their c_str(), so the pointers are
        // taken here and not while adding. Names are only ever added, so a difference in size is
        // enough to show that the pointers are out of date.
        if (m_pointers.size() != m_storage.size()) {
            m_pointers.clear();
            for (const std::u16string& s : m_storage)
                m_pointers.push_back(s.c_str());
        }
        return m_pointers;
    }

private:
    std::vector<std::u16string> m_storage;
    std::vector<const char16_t*> m_pointers;
};

NameList& SerifList()
{
    static NameList list = [] {
        // The 13 fixed names take indexes 0 to 12 and the numbered ones 13 to 30; DecorativeSerif
        // relies on that split.
        NameList l{u"바탕", u"바탕체", u"명조", u"궁서", u"궁서체", u"도래명조1", u"도래궁서1",
                   u"도래명조2", u"견명조", u"순명조", u"옛체", u"신명조", u"SinMyungJo Old Hangul"};
        l.AddNumbered(u"도래장식명조", 18);
        return l;
    }();
    return list;
}

NameList& SansList()
{
    static NameList list = [] {
        NameList l{u"돋움", u"돋움체", u"고딕", u"굴림", u"굴림체", u"도래고딕1", u"도래고딕2",
                   u"VeltGothic Old Hangul", u"견고딕", u"샘물체", u"신그래픽", u"엽서체",
                   u"한양샘물", u"헤드라인"};
        l.AddNumbered(u"도래장식고딕", 37);
        return l;
    }();
    return list;
}

}  // namespace

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return CompareNoCase(a, b) == 0;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i]);
        const char16_t y = Fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the shared length matches, the shorter name sorts first: Gulim against GULIMCHE agrees
    // on five characters, then gives -1.
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Windows lists the vertical variant of a face under its name with a leading @.
std::u16string_view WithoutAtSign(std::u16string_view name)
{
    if (!name.empty() && name.front() == u'@')
        name.remove_prefix(1);
    return name;
}

// A completely filled field has no terminator, so size bounds the scan. The view points into field
// and is valid only while that buffer lives.
std::u16string_view FieldName(const WCHAR* field, size_t size)
{
    size_t n = 0;
    while (n < size && field[n])
        ++n;
    return std::u16string_view(field, n);
}

bool InListNoCase(std::span<const char16_t* const> list, std::u16string_view name)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const char16_t* n) { return EqualsNoCase(n, name); });
}

bool InListExact(std::span<const char16_t* const> list, std::u16string_view name)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const char16_t* n) { return std::u16string_view(n) == name; });
}

std::span<const char16_t* const> SerifFamily() { return SerifList().View(); }
std::span<const char16_t* const> SansFamily() { return SansList().View(); }

std::span<const char16_t* const> DecorativeSerif()
{
    static NameList list = [] {
        NameList l{};
        // These are the 18 numbered names; a fixed name added to SerifList would shift them, and
        // the bounds must move with it.
        l.AddRange(SerifList(), 13, 31);
        return l;
    }();
    return list.View();
}

std::span<const char16_t* const> DecorativeSans()
{
    static NameList list = [] {
        NameList l{u"한양샘물"};
        // Likewise the 37 numbered names, at 14 to 50 behind the 14 fixed ones.
        l.AddRange(SansList(), 14, 51);
        return l;
    }();
    return list.View();
}

std::span<const char16_t* const> BrushFaces()
{
    static const char16_t* const names[] = {u"궁서", u"궁서체"};
    return names;
}

std::span<const char16_t* const> SerifDisplay()
{
    static const char16_t* const names[] = {u"견명조", u"옛체", u"궁서", u"궁서체", u"순명조", u"HY부활L"};
    return names;
}

std::span<const char16_t* const> SansDisplay()
{
    static const char16_t* const names[] = {u"견고딕",     u"굴림",       u"굴림체",     u"샘물체",
                                            u"신그래픽",   u"엽서체",     u"헤드라인",   u"HY울릉도L",
                                            u"HY수평선B", u"HY수평선L", u"HY수평선E"};
    return names;
}

std::span<const char16_t* const> MakerSerifText()
{
    static const char16_t* const names[] = {u"도래명조1", u"도래궁서1", u"도래명조2"};
    return names;
}

std::span<const char16_t* const> MakerSansText()
{
    static const char16_t* const names[] = {u"도래고딕1", u"도래고딕2"};
    return names;
}

std::span<const char16_t* const> SaemmulFaces()
{
    static const char16_t* const names[] = {u"샘물체", u"한양샘물"};
    return names;
}

std::span<const char16_t* const> SymbolFaces()
{
    static const char16_t* const names[] = {
        u"Q_SYMBOLA", u"Q_SYMBOLB", u"Q_SYMBOLC", u"Q_SYMBOLD",      u"Q_SYMBOLE",
        u"Q_SYMBOLF", u"Wingdings", u"약물",      u"영문꾸미기(가)", u"영문꾸미기(나)",
        u"영문꾸미기(다)", u"쪽자", u"화살표"};
    return names;
}

std::span<const char16_t* const> SkippedFaces()
{
    static const char16_t* const names[] = {u"HY특수문자1", u"HY특수문자2", u"HY특수문자3",
                                            u"HY특수문자4", u"HY특수문자5", u"HY특수문자6",
                                            u"HY특수문자7", u"HY특수문자8"};
    return names;
}

std::span<const char16_t* const> DoubleByteLatinFaces()
{
    static const char16_t* const names[] = {u"Batang",   u"Dotum",     u"DotumChe",  u"Gulim",
                                            u"GulimChe", u"New Gulim", u"GungSuh",   u"MS Mincho",
                                            u"SimSun",   u"MS Gothic", u"MS PMincho", u"MS PGothic"};
    return names;
}

// Six suffixes on each of seven bases give 42 names, and their order defines the index: 7 is the
// second base with the second suffix, 24 the first HY신명조 name. Outside 0 to 41 the result is null.
const char16_t* ExtensionFace(int index)
{
    static NameList list = [] {
        NameList l{};
        for (const char16_t* base : {u"신명조", u"한양신명조", u"한양해서", u"팔만대장경체"})
            l.AddSuffixed(base, {u"확장하나", u"확장둘", u"확장셋", u"확장넷", u"확장다섯", u"확장여섯"});
        for (const char16_t* base : {u"HY신명조", u"HY해서M", u"신명조"})
            l.AddSuffixed(base, {u"확장1", u"확장2", u"확장3", u"확장4", u"확장5", u"확장6"});
        return l;
    }();
    std::span<const char16_t* const> names = list.View();
    if (index < 0 || static_cast<size_t>(index) >= names.size())
        return nullptr;
    return names[static_cast<size_t>(index)];
}

bool IsHiddenFace(std::u16string_view name)
{
    static const char16_t* const names[] = {u"SinMyungJo Old Hangul", u"VeltGothic Old Hangul",
                                            u"SinMyungJo Symbol",     u"도래일본어체",
                                            u"도래옛글명조",          u"Fixedsys",
                                            u"System",                u"Terminal"};
    // The listed names must match exactly, case included, while WST_ hides a name wherever it
    // occurs in it.
    return InListExact(names, name) || name.find(u"WST_") != std::u16string_view::npos;
}

std::span<const FaceAlias> FaceAliases()
{
    static const FaceAlias pairs[] = {
        {u"바탕", u"Batang"},     {u"굴림", u"Gulim"},       {u"돋움", u"Dotum"},
        {u"궁서", u"GungSuh"},    {u"바탕체", u"BatangChe"}, {u"굴림체", u"GulimChe"},
        {u"돋움체", u"DotumChe"}, {u"궁서체", u"GungSuhChe"}};
    return pairs;
}

}  // namespace font_faces
