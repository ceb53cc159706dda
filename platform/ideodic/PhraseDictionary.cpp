/*
 * Keeps a map from abbreviations to phrases, backed by a UTF-8 text file. Each public call that
 * touches the map first runs Load, which reads the file once per object, so later outside edits to
 * the file go unseen. Add and Remove change a copy of the map, hand it to Save and take it over
 * only once the file is written, so a failed write leaves the map as it was. There is no locking
 * here, so callers on several threads must guard the object themselves.
 */
#include "platform/ideodic/PhraseDictionary.h"

#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include "platform/ideodic/HanjaDictionary.h"

namespace ideodic {
namespace {
std::u16string FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String(); }
std::string ToUtf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// U+FFFD counts too: QString::fromUtf8 puts it in place of bytes that are not valid UTF-8, so Load
// refuses such a damaged line.
bool HasControl(const std::u16string& text)
{
    for (char16_t c : text)
        if (c < 0x20 || c == 0x7F || c == 0xFFFD)
            return true;
    return false;
}

// What the line form can hold: the abbreviation has no white space, neither part a control
// character (a tab or a line break would split the line).
bool IsSafeEntry(const std::u16string& abbreviation, const std::u16string& phrase)
{
    // Sizes are in UTF-16 units, so a character outside the basic plane counts as two.
    if (abbreviation.empty() || abbreviation.size() > PhraseDictionary::kMaxAbbreviation || phrase.empty() ||
        phrase.size() > PhraseDictionary::kMaxPhrase || HasControl(abbreviation) || HasControl(phrase))
        return false;
    for (char16_t c : abbreviation)
        if (c == u' ' || c == 0x3000)
            return false;
    return true;
}
}  // namespace

std::string DefaultPhraseFilePath()
{
    const std::string words = DefaultUserDictionaryPath();
    const size_t slash = words.rfind('/');
    // "/a/b/words.txt" gives "/a/b/phrase-user.txt"; a path without a slash gives an empty path,
    // which Save refuses.
    return slash == std::string::npos ? std::string() : words.substr(0, slash + 1) + "phrase-user.txt";
}

PhraseDictionary& PhraseDictionary::Instance()
{
    static PhraseDictionary dictionary(DefaultPhraseFilePath());
    return dictionary;
}

PhraseDictionary::PhraseDictionary(std::string path) : m_path(std::move(path)) {}

void PhraseDictionary::Load()
{
    if (m_loaded)
        return;
    // Set before the file is opened, so a missing file means an empty dictionary and is not tried
    // again.
    m_loaded = true;
    std::ifstream in(m_path);
    std::string line;
    // Lines that are damaged or too long are passed over; the rest stay usable.
    while (std::getline(in, line)) {
        // The limit is in bytes, 4 * (16 + 255) + 1 = 1085: four for each unit and one for the
        // tab, more than an accepted entry can need.
        if (line.empty() || line[0] == '#' || line.size() > 4 * (kMaxAbbreviation + kMaxPhrase) + 1)
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::u16string abbreviation = FromUtf8(line.substr(0, tab));
        const std::u16string phrase = FromUtf8(line.substr(tab + 1));
        // When an abbreviation comes twice, the later line wins.
        if (IsSafeEntry(abbreviation, phrase))
            m_entries[abbreviation] = phrase;
    }
}

const std::map<std::u16string, std::u16string>& PhraseDictionary::Entries()
{
    Load();
    return m_entries;
}

std::u16string PhraseDictionary::Lookup(const std::u16string& abbreviation)
{
    Load();
    const auto found = m_entries.find(abbreviation);
    return found == m_entries.end() ? std::u16string() : found->second;
}

bool PhraseDictionary::Save(const std::map<std::u16string, std::u16string>& entries) const
{
    if (m_path.empty())
        return false;
    // The folders of the file, each made when missing.
    for (size_t slash = m_path.find('/', 1); slash != std::string::npos; slash = m_path.find('/', slash + 1))
        mkdir(m_path.substr(0, slash).c_str(), 0700);
    // The side file lies in the same folder, so the rename stays on one file system and replaces
    // the old file in one step.
    const std::string side = m_path + ".saving~";
    {
        std::ofstream out(side, std::ios::trunc);
        if (!out)
            return false;
        for (const auto& [abbreviation, phrase] : entries)
            out << ToUtf8(abbreviation) << '\t' << ToUtf8(phrase) << '\n';
        // Brings out errors of still buffered data before the check, while the old file is
        // untouched.
        out.flush();
        if (!out) {
            out.close();
            std::remove(side.c_str());
            return false;
        }
    }
    chmod(side.c_str(), 0600);
    if (std::rename(side.c_str(), m_path.c_str()) != 0) {
        std::remove(side.c_str());
        return false;
    }
    return true;
}

bool PhraseDictionary::Add(const std::u16string& abbreviation, const std::u16string& phrase)
{
    Load();
    if (!IsSafeEntry(abbreviation, phrase))
        return false;
    auto entries = m_entries;
    entries[abbreviation] = phrase;
    if (!Save(entries))
        return false;
    m_entries = std::move(entries);
    return true;
}

bool PhraseDictionary::Remove(const std::u16string& abbreviation)
{
    Load();
    auto entries = m_entries;
    // The erase comes first, so an unknown abbreviation returns without writing the file.
    if (entries.erase(abbreviation) == 0 || !Save(entries))
        return false;
    m_entries = std::move(entries);
    return true;
}

}  // namespace ideodic
