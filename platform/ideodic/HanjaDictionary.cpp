/*
 * Looks up Hanja words and readings for Hangul from two sources: libhangul's table and the user's
 * own word file. Load opens both once for word look-ups and registration, while LoadReadings scans
 * the table file separately to build a reverse map from Hanja to syllable. Words merges the
 * sources, user entries first, and AddUserWord appends to the file and then to the map in memory.
 * One shared object serves the process, and its load flags decide when the files are touched.
 */
#include "platform/ideodic/HanjaDictionary.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <hangul.h>
#include <sys/stat.h>

#include <QString>

namespace ideodic {
namespace {
constexpr const char* kSystemTable = "/usr/share/libhangul/hanja/hanja.txt";

std::u16string FromUtf8(const char* text) { return text ? QString::fromUtf8(text).toStdU16String() : u""; }
std::string ToUtf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// A user entry is one word of Hangul syllables and one of Hanja, of the same length: nothing
// that could break the line form of the file.
bool IsSafeEntry(const std::u16string& hangul, const std::u16string& hanja)
{
    // Sizes count UTF-16 units. Eight is also what the dialogs' nine-unit output buffers hold
    // beside the terminating zero.
    if (hangul.empty() || hangul.size() > 8 || hanja.size() != hangul.size())
        return false;
    for (char16_t c : hangul)
        if (!IsHangulSyllable(c))
            return false;
    // A surrogate half fails both tests, so in an accepted word one unit is one character.
    for (char16_t c : hanja)
        if (!IsHanjaCode(c) && !IsExtHanjaCode(c))
            return false;
    return true;
}
}  // namespace

// Composed syllables only: a lone letter such as U+3131 answers false.
bool IsHangulSyllable(char32_t code) { return code >= 0xAC00 && code <= 0xD7A3; }
bool IsHanjaCode(char32_t code) { return (code >= 0x4E00 && code <= 0x9FAF) || (code >= 0xF900 && code <= 0xFAFF); }
bool IsExtHanjaCode(char32_t code) { return code >= 0x3400 && code <= 0x4DBF; }

std::string DefaultUserDictionaryPath()
{
    // A relative or empty XDG_CONFIG_HOME is passed over for HOME. With neither absolute the path
    // is empty, and AddUserWord then refuses every word.
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        base = std::string(home) + "/.config";
    else
        return std::string();
    return base + "/melvar-adept/hanja-user.txt";
}

HanjaDictionary& HanjaDictionary::Instance()
{
    static HanjaDictionary dictionary(kSystemTable, DefaultUserDictionaryPath());
    return dictionary;
}

HanjaDictionary::HanjaDictionary(std::string systemPath, std::string userPath)
    : m_systemPath(std::move(systemPath)), m_userPath(std::move(userPath))
{
}

HanjaDictionary::~HanjaDictionary()
{
    if (m_table)
        hanja_table_delete(m_table);
}

void HanjaDictionary::Load()
{
    if (m_loadTried)
        return;
    // Set before the attempt, so a missing table is not tried again on each look-up.
    m_loadTried = true;
    m_table = hanja_table_load(m_systemPath.c_str());
    std::string line;
    std::ifstream user(m_userPath);
    while (std::getline(user, line)) {
        const size_t a = line.find(':');
        if (line.empty() || line[0] == '#' || a == std::string::npos)
            continue;
        // In "가족:家族:" the colons are at bytes 6 and 13, so the value is the 6 bytes from 7.
        // Without a second colon the rest of the line is the value.
        const size_t b = line.find(':', a + 1);
        const std::u16string key = FromUtf8(line.substr(0, a).c_str());
        const std::u16string value = FromUtf8(line.substr(a + 1, b == std::string::npos ? b : b - a - 1).c_str());
        if (IsSafeEntry(key, value))
            m_userWords[key].push_back(value);
    }
}

void HanjaDictionary::LoadReadings()
{
    if (m_readingsTried)
        return;
    m_readingsTried = true;
    // The readings of single Hanja: the table lists each syllable's Hanja as one-character
    // entries; the first syllable that lists a Hanja is its reading.
    std::ifstream in(m_systemPath);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // One syllable and one Hanja are three bytes each in UTF-8; longer entries are words.
        const size_t a = line.find(':');
        // "가:家:" has its colons at bytes 3 and 7; the size test comes first so that line[7]
        // exists.
        if (a != 3 || line.size() < 8 || line[7] != ':')
            continue;
        const size_t b = 7;
        const std::u16string key = FromUtf8(line.substr(0, a).c_str());
        const std::u16string value = FromUtf8(line.substr(a + 1, b - a - 1).c_str());
        // emplace leaves an existing key alone: if 樂 stood under 낙 before 악, its reading would
        // stay 낙.
        if (key.size() == 1 && value.size() == 1 && IsHangulSyllable(key[0]))
            m_readings.emplace(value[0], key[0]);
    }
}

bool HanjaDictionary::IsLoaded()
{
    Load();
    return m_table != nullptr;
}

std::vector<Candidate> HanjaDictionary::Words(const std::u16string& hangul, size_t limit)
{
    Load();
    std::vector<Candidate> out;
    if (hangul.empty())
        return out;
    if (auto it = m_userWords.find(hangul); it != m_userWords.end())
        for (const std::u16string& hanja : it->second)
            if (out.size() < limit)
                out.push_back({hanja, u""});
    if (!m_table)
        return out;
    // The caller owns the returned list. The candidates are copies, so they outlive its deletion
    // below.
    HanjaList* list = hanja_table_match_exact(m_table, ToUtf8(hangul).c_str());
    if (!list)
        return out;
    const int n = hanja_list_get_size(list);
    for (int i = 0; i < n && out.size() < limit; ++i) {
        Candidate c{FromUtf8(hanja_list_get_nth_value(list, static_cast<unsigned>(i))),
                    FromUtf8(hanja_list_get_nth_comment(list, static_cast<unsigned>(i)))};
        // Callers rely on equal lengths: HJCSelDlg takes the first unit of a one-syllable match
        // unchecked.
        if (c.hanja.size() != hangul.size())
            continue;
        // A word the user also registered is kept once, as the user's entry with its empty
        // comment.
        bool seen = false;
        for (const Candidate& o : out)
            seen = seen || o.hanja == c.hanja;
        if (!seen)
            out.push_back(std::move(c));
    }
    hanja_list_delete(list);
    return out;
}

char16_t HanjaDictionary::Reading(char16_t hanja)
{
    LoadReadings();
    auto it = m_readings.find(hanja);
    return it == m_readings.end() ? 0 : it->second;
}

bool HanjaDictionary::AddUserWord(const std::u16string& hangul, const std::u16string& hanja)
{
    // Must precede the append: loading afterwards would read the new line from the file and then
    // add the word a second time below.
    Load();
    if (!IsSafeEntry(hangul, hanja) || m_userPath.empty())
        return false;
    // The folders of the file, each made when missing.
    for (size_t slash = m_userPath.find('/', 1); slash != std::string::npos; slash = m_userPath.find('/', slash + 1))
        mkdir(m_userPath.substr(0, slash).c_str(), 0700);
    std::ofstream out(m_userPath, std::ios::app);
    if (!out)
        return false;
    out << ToUtf8(hangul) << ':' << ToUtf8(hanja) << ":\n";
    if (!out)
        return false;
    m_userWords[hangul].push_back(hanja);
    return true;
}

}  // namespace ideodic
