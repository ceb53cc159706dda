#pragma once
// The user's phrases of the dictionary library: a short abbreviation stands for a phrase typed
// often. They are kept beside the user's Hanja words, one "abbreviation<TAB>phrase" line each
// in UTF-8, in $XDG_CONFIG_HOME (or ~/.config) /melvar-adept/phrase-user.txt.
#include <map>
#include <string>

namespace ideodic {

class PhraseDictionary {
public:
    static constexpr size_t kMaxAbbreviation = 16;
    static constexpr size_t kMaxPhrase = 255;

    // The user's phrases; the file is read on first use.
    static PhraseDictionary& Instance();
    explicit PhraseDictionary(std::string path);

    // The phrase of an abbreviation; empty when none is registered.
    std::u16string Lookup(const std::u16string& abbreviation);
    // Registers (or replaces) a phrase. False for an entry the file's line form cannot hold (an
    // empty or over-long abbreviation or phrase, white space in the abbreviation, control
    // characters in either) or when the file cannot be written; nothing changes then.
    bool Add(const std::u16string& abbreviation, const std::u16string& phrase);
    // Removes a phrase; false when there is none or the file cannot be written.
    bool Remove(const std::u16string& abbreviation);
    const std::map<std::u16string, std::u16string>& Entries();

    const std::string& Path() const { return m_path; }

private:
    void Load();
    // Writes every entry to a new file beside the old one and renames it over it.
    bool Save(const std::map<std::u16string, std::u16string>& entries) const;

    std::string m_path;
    bool m_loaded = false;
    std::map<std::u16string, std::u16string> m_entries;
};

// The phrase file beside the user's Hanja words.
std::string DefaultPhraseFilePath();

}  // namespace ideodic
