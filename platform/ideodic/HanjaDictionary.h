#pragma once
// The Hanja dictionary of the dictionary library, over libhangul's Hanja table: the Hanja words
// of a Hangul word, the Hanja of one syllable, the reading of one Hanja, and the words the user
// registered (kept in a file of the same form in the user's configuration folder).
#include <map>
#include <string>
#include <vector>

typedef struct _HanjaTable HanjaTable;

namespace ideodic {

struct Candidate {
    std::u16string hanja;
    std::u16string comment;
};

class HanjaDictionary {
public:
    // The system table (libhangul's hanja.txt) and the user's words; each read on first use.
    static HanjaDictionary& Instance();

    explicit HanjaDictionary(std::string systemPath, std::string userPath);
    ~HanjaDictionary();
    HanjaDictionary(const HanjaDictionary&) = delete;
    HanjaDictionary& operator=(const HanjaDictionary&) = delete;

    // False when the system table cannot be read.
    bool IsLoaded();
    // The Hanja words of exactly the word's length, the user's first; at most limit.
    std::vector<Candidate> Words(const std::u16string& hangul, size_t limit);
    // The reading of one Hanja (the first syllable the table gives it); 0 for none.
    char16_t Reading(char16_t hanja);
    // Registers a word; false for an empty or unsafe entry or when the file cannot be written.
    bool AddUserWord(const std::u16string& hangul, const std::u16string& hanja);

    const std::string& UserPath() const { return m_userPath; }

private:
    void Load();
    // The readings are read from the table file on the first look-up of one.
    void LoadReadings();

    std::string m_systemPath;
    std::string m_userPath;
    bool m_loadTried = false;
    bool m_readingsTried = false;
    HanjaTable* m_table = nullptr;
    std::map<std::u16string, std::vector<std::u16string>> m_userWords;
    std::map<char16_t, char16_t> m_readings;
};

// Character classes of the library's tests.
bool IsHangulSyllable(char32_t code);
bool IsHanjaCode(char32_t code);
bool IsExtHanjaCode(char32_t code);

// The user's word file: $XDG_CONFIG_HOME (or ~/.config) /melvar-adept/hanja-user.txt.
std::string DefaultUserDictionaryPath();

}  // namespace ideodic
