/*
 * Exercises the registry-style calls and the SettingsStore class against real text files in
 * scratch folders. The handle-based calls run on the process-wide store, which RegistryInFolder
 * redirects through an environment variable and resets before and after the test. Most other tests
 * build SettingsStore objects directly on a file path, so two objects on one file show what has
 * really reached the disk and what one writer sees of another. Values travel as raw bytes with a
 * type code, and the checks compare bytes, return codes and sometimes the file's text itself.
 */
#include "platform/base/Registry.h"

#include <fstream>
#include <initializer_list>
#include <iterator>

#include <dirent.h>
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "platform/base/LastError.h"

namespace {

// Packs UTF-16 units low byte first, the layout of registry string data. For example, "A" gives 41
// 00 00 00 with the terminator and 41 00 without it, while the single unit D55C gives 5C D5 before
// its terminator.
std::vector<BYTE> Text(std::u16string s, bool terminator = true)
{
    std::vector<BYTE> b;
    if (terminator)
        s.push_back(0);
    for (char16_t c : s) {
        b.push_back(static_cast<BYTE>(c & 0xFF));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    return b;
}

// Binary mode keeps line ends as they are on disk, so two results can be compared byte for byte. A
// file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names beginning with a dot are left out, which drops "." and ".." but would also hide a dot
// file. A folder that cannot be opened counts as 0.
int CountEntries(const std::string& folder)
{
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// The process-wide store in a folder of its own for one test.
class RegistryInFolder {
public:
    // The variable takes its value from m_dir, so m_dir has to stay declared before m_env: members
    // are built in declaration order, whatever the initialiser list says. The reset comes last,
    // when the new folder is already in the environment.
    RegistryInFolder() : m_env("MELVAR_CONFIG_DIR", m_dir.Path().c_str())
    {
        ResetSettingsStoreForTest();
    }
    // The body runs before the members are destroyed, so the store is reset while its folder and
    // variable still exist. After that m_env restores the variable and m_dir removes the folder.
    ~RegistryInFolder() { ResetSettingsStoreForTest(); }
    std::string File() const { return m_dir / "settings.txt"; }

private:
    ScratchFolder m_dir;
    ScopedEnv m_env;
};

// Five levels below the root, with spaces and Hangul in one name. Creating it in an empty store
// therefore also tests that missing parents are made and that key names survive the file's
// encoding.
constexpr const char16_t* kUserKey =
    u"HKEY_CURRENT_USER\\Software\\TALVERN\\MelvarOrbitaCE\\채별 Orbita CE\\Melvar Adept";

} // namespace

// The order of precedence is MELVAR_CONFIG_DIR, used as it stands, then XDG_CONFIG_HOME with
// "melvar" added, then HOME with ".config/melvar" added.
TEST(Registry, ConfigurationFolderComesFromTheEnvironment)
{
    {
        ScopedEnv dir("MELVAR_CONFIG_DIR", "/x/cfg");
        EXPECT_EQ(SettingsStore::DefaultFilePath(), "/x/cfg/settings.txt");
    }
    // A null value unsets the variable. It stays unset to the end of the test, since otherwise it
    // would win over the two fallbacks checked below.
    ScopedEnv dir("MELVAR_CONFIG_DIR", nullptr);
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x/xdg");
        EXPECT_EQ(SettingsStore::DefaultFilePath(), "/x/xdg/melvar/settings.txt");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative"); // ignored, as the convention says
    ScopedEnv home("HOME", "/x/home");
    EXPECT_EQ(SettingsStore::DefaultFilePath(), "/x/home/.config/melvar/settings.txt");
}

TEST(Registry, KeysAreCreatedOpenedAndQueried)
{
    RegistryInFolder registry;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opening must not create: the key is still missing here, and the create call that follows has
    // to report it as new.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u"kivara.doc", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // One call makes the whole chain. The levels in between become real keys too, as the later
    // opening of "kivara.doc" by itself shows.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, u"kivara.doc\\shell\\open\\command", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const auto command = Text(u"\"/opt/melvar-adept\" \"%1\"");
    EXPECT_EQ(
        RegSetValueEx(key, nullptr, 0, REG_SZ, command.data(), static_cast<DWORD>(command.size())),
        ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle that has been closed must be recognised as stale and refused, not used again.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    HKEY again = nullptr;
    // The same path in other letter case has to find the existing key, so the disposition changes
    // from created to opened.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, u"KIVARA.DOC\\Shell\\Open\\Command", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    DWORD type = 0, size = 0;
    // A null data pointer asks for the type and size only. An empty name and a null name both mean
    // the default value. The command has 24 characters, so with its terminator the size is 25 * 2
    // = 50 bytes.
    EXPECT_EQ(RegQueryValueEx(again, u"", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, command.size());
    std::vector<BYTE> small(4), data(size);
    // With room for 4 of the 50 bytes the call fails, but it still writes the needed size back, so
    // a caller can allocate and ask again.
    DWORD smallSize = 4;
    EXPECT_EQ(RegQueryValueEx(again, nullptr, nullptr, &type, small.data(), &smallSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, command.size());
    EXPECT_EQ(RegQueryValueEx(again, nullptr, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(data, command);
    EXPECT_EQ(RegQueryValueEx(again, u"NullFile", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(again);

    HKEY parent = nullptr;
    // This handle is opened before the deletion and outlives its key. Later calls through it must
    // say that the key is deleted, which is a different answer from the one for an invalid handle.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u"kivara.doc", 0, KEY_READ, &parent), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, u"kivara.doc"),
              ERROR_SUCCESS); // with what is below it
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u"kivara.doc\\shell", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(parent, nullptr, nullptr, &type, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(parent, nullptr, 0, REG_SZ, command.data(), 2), ERROR_KEY_DELETED);
    RegCloseKey(parent);
    // The address of a local is a plausible non-null pointer that was never handed out as a
    // handle, so it must be refused.
    int bogus = 0;
    EXPECT_EQ(RegSetValueEx(reinterpret_cast<HKEY>(&bogus), nullptr, 0, REG_SZ, command.data(), 2),
              ERROR_INVALID_HANDLE);
}

TEST(Registry, EveryKindOfValueSurvivesTheFile)
{
    ScratchFolder dir;
    const std::string file = dir / "settings.txt";
    struct ValueCase {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Several entries do not fit a plain string or number and must still come back byte for byte:
    // text without a terminator, a lone low surrogate that UTF-8 cannot encode, a two-byte dword
    // and the unknown type 99. Strings with an inner NUL give their length explicitly, because
    // construction from the literal alone would stop at the first NUL. The last name holds the
    // file format's own punctuation.
    const std::vector<ValueCase> values = {
        {u"", REG_SZ, Text(u"Melvar Orbita Document")},
        {u"Text", REG_SZ, Text(u"quote \" back \\ line\nfeed\ttab 한글 😀 \x01")},
        {u"Empty", REG_SZ, Text(u"")},
        {u"NoTerminator", REG_SZ, Text(u"abc", false)},
        {u"Inner NUL", REG_SZ, Text(std::u16string(u"a\0b", 3))},
        {u"Lone", REG_SZ, Text(std::u16string(1, char16_t(0xDC00)))},
        {u"Path", REG_EXPAND_SZ, Text(u"%HOME%\\x")},
        {u"FontQuality", REG_DWORD, {5, 0, 0, 0}},
        {u"Minus", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
        {u"Odd dword", REG_DWORD, {1, 2}},
        {u"Blob", REG_BINARY, {0, 1, 0xFE, 0xFF}},
        {u"Nothing", REG_BINARY, {}},
        {u"List", REG_MULTI_SZ, Text(std::u16string(u"a\0b\0", 4))},
        {u"name \"with\" = and ]", 99, {7}},
    };
    {
        // The writing store lives in its own scope and is gone before the second one is built, so
        // the values read below can only come from the file.
        SettingsStore first(file);
        ASSERT_EQ(first.CreateKey(kUserKey), ERROR_SUCCESS);
        for (const auto& [name, type, data] : values)
            ASSERT_EQ(
                first.SetValue(kUserKey, name, type, data.data(), static_cast<DWORD>(data.size())),
                ERROR_SUCCESS)
                << CString(name).ToUtf8();
    }
    SettingsStore second(file);
    for (const auto& [name, type, data] : values) {
        DWORD t = 0;
        std::vector<BYTE> d;
        ASSERT_EQ(second.QueryValue(kUserKey, name, t, d), ERROR_SUCCESS) << CString(name).ToUtf8();
        EXPECT_EQ(t, type) << CString(name).ToUtf8();
        EXPECT_EQ(d, data) << CString(name).ToUtf8();
    }
    // A round trip would also pass if writer and reader changed together. Searching the raw text
    // pins the format: a UTF-8 key header in brackets, a typed value, and "@" for the default
    // value's name.
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\TALVERN\\MelvarOrbitaCE\\채별 Orbita "
                        "CE\\Melvar Adept]\n"),
              std::string::npos);
    EXPECT_NE(text.find("\"FontQuality\"=dword:5\n"), std::string::npos);
    EXPECT_NE(text.find("@=sz:\"Melvar Orbita Document\"\n"), std::string::npos);
}

TEST(Registry, DamagedLinesAreSkippedAndTheRestIsRead)
{
    ScratchFolder dir;
    const std::string file = dir / "settings.txt";
    // Good and bad lines are mixed, some with CR LF ends. The bad ones include an unknown root, a
    // number beyond 32 bits, a negative one, a non-hex digit, an odd count of hex digits, an
    // unknown escape and the byte FF, which is never valid UTF-8. The temporary stream closes at
    // the end of this statement, so the file is complete before the store opens it.
    std::ofstream(file, std::ios::binary)
        << "garbage\n[HKEY_NOWHERE\\x]\n\"lost\"=dword:1\n"
        << "[HKEY_CURRENT_USER\\Software\\A]\r\n"
        << "\"ok\"=dword:7\r\n\"big\"=dword:99999999999\n\"neg\"=dword:-1\n\"hex\"=hex(3):0g\n"
        << "\"odd\"=hex(3):012\n\"unterminated=sz:\"x\"\n\"bad "
           "escape\"=sz:\"\\q\"\n\"badutf\"=sz:\"\xff\"\n"
        << "\"s\"=sz:\"fine\"\n[unclosed\n\"after\"=dword:2\n";
    SettingsStore store(file);
    const std::u16string key = u"HKEY_CURRENT_USER\\Software\\A";
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(store.QueryValue(key, u"ok", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, (std::vector<BYTE>{7, 0, 0, 0}));
    EXPECT_EQ(store.QueryValue(key, u"s", type, data), ERROR_SUCCESS);
    // "after" is well formed but follows a broken header. It must not fall into the last good key,
    // so a bad header ends the section before it.
    for (const char16_t* name :
         {u"big", u"neg", u"hex", u"odd", u"unterminated", u"bad escape", u"badutf", u"after"})
        EXPECT_EQ(store.QueryValue(key, name, type, data), ERROR_FILE_NOT_FOUND)
            << CString(name).ToUtf8();
    EXPECT_FALSE(store.KeyExists(u"HKEY_NOWHERE\\x"));
    // Doubled and trailing backslashes disappear and the root gets its standard spelling. A line
    // break in a key is refused with an empty result, since a header occupies one line of the
    // file.
    EXPECT_EQ(SettingsStore::NormaliseKey(u"hkey_current_user\\\\Software\\"),
              u"HKEY_CURRENT_USER\\Software");
    EXPECT_TRUE(SettingsStore::NormaliseKey(u"HKEY_CURRENT_USER\\a\nb").empty());
}

TEST(Registry, AWriteInterruptedBeforeTheRenameLeavesThePreviousFile)
{
    ScratchFolder dir;
    const std::string file = dir / "settings.txt";
    const BYTE one[4] = {1, 0, 0, 0}, two[4] = {2, 0, 0, 0}, three[4] = {3, 0, 0, 0};
    SettingsStore store(file);
    ASSERT_EQ(store.CreateKey(kUserKey), ERROR_SUCCESS);
    ASSERT_EQ(store.SetValue(kUserKey, u"FontQuality", REG_DWORD, one, 4), ERROR_SUCCESS);
    const std::string before = ReadText(file);

    // The fault applies to one save only, as the successful write at the end of this test shows.
    store.FailNextSaveBeforeRenameForTest();
    EXPECT_EQ(store.SetValue(kUserKey, u"FontQuality", REG_DWORD, two, 4), ERROR_WRITE_FAULT);
    EXPECT_EQ(ReadText(file), before);
    EXPECT_EQ(CountEntries(dir.Path()), 3); // the file, its lock and the abandoned temporary file

    // The store that failed must have dropped the value 2 from memory as well, and a fresh store
    // must read 1 from the file. The checks here do not leave the loop on failure, so the
    // allocated reader is always deleted.
    for (SettingsStore* reader : {&store, new SettingsStore(file)}) {
        DWORD type = 0;
        std::vector<BYTE> data;
        EXPECT_EQ(reader->QueryValue(kUserKey, u"FontQuality", type, data), ERROR_SUCCESS);
        EXPECT_EQ(data, std::vector<BYTE>(one, one + 4));
        if (reader != &store)
            delete reader;
    }
    EXPECT_EQ(store.SetValue(kUserKey, u"FontQuality", REG_DWORD, three, 4), ERROR_SUCCESS);
    EXPECT_EQ(CountEntries(dir.Path()), 2); // the abandoned file was cleared away
}

TEST(Registry, ChangesOfAnotherStoreAreSeen)
{
    ScratchFolder dir;
    const std::string file = dir / "settings.txt";
    // Both stores are built before the file exists, so neither can answer correctly from what it
    // loaded at the start.
    SettingsStore a(file), b(file);
    const auto x = Text(u"from a"), y = Text(u"from b");
    ASSERT_EQ(a.CreateKey(kUserKey), ERROR_SUCCESS);
    ASSERT_EQ(a.SetValue(kUserKey, u"A", REG_SZ, x.data(), static_cast<DWORD>(x.size())),
              ERROR_SUCCESS);
    // This store did not create the key itself. It has to pick up the key from the file first, and
    // its save must keep the value "A" written by the other store.
    ASSERT_EQ(b.SetValue(kUserKey, u"B", REG_SZ, y.data(), static_cast<DWORD>(y.size())),
              ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    // Asking for "b" where "B" was stored also checks that value names ignore letter case.
    EXPECT_EQ(a.QueryValue(kUserKey, u"b", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, y);
    EXPECT_EQ(b.QueryValue(kUserKey, u"a", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, x);
    std::vector<std::u16string> subkeys;
    // Only direct children are listed, by name alone: the deeper levels of kUserKey do not appear.
    EXPECT_EQ(a.EnumSubKeys(u"HKEY_CURRENT_USER\\Software\\TALVERN", subkeys), ERROR_SUCCESS);
    EXPECT_EQ(subkeys, std::vector<std::u16string>{u"MelvarOrbitaCE"});
}

// Changes made together are seen at once by the store's own reads and reach the file in one
// save at the end of their group; a failed save leaves the file as it was and forgets them.
TEST(Registry, ChangesMadeTogetherAreWrittenInOneSave)
{
    const BYTE one[4] = {1, 0, 0, 0}, two[4] = {2, 0, 0, 0};
    // The same steps run once with a good save and once with a failing one, each time in a new
    // folder.
    for (const bool failTheSave : {false, true}) {
        ScratchFolder dir;
        const std::string file = dir / "settings.txt";
        SettingsStore store(file);
        ASSERT_EQ(store.CreateKey(kUserKey), ERROR_SUCCESS);
        ASSERT_EQ(store.SetValue(kUserKey, u"FontQuality", REG_DWORD, one, 4), ERROR_SUCCESS);
        const std::string before = ReadText(file);

        // Groups nest, so two begins need two ends, and only the outer end saves.
        store.BeginWriteGroup();
        store.BeginWriteGroup();
        // A key born inside the group shows that a failed save takes back new keys as well as
        // changed values.
        const std::u16string sub = std::u16string(kUserKey) + u"\\Later";
        EXPECT_EQ(store.CreateKey(sub), ERROR_SUCCESS);
        EXPECT_EQ(store.SetValue(sub, u"Value", REG_DWORD, two, 4), ERROR_SUCCESS);
        EXPECT_EQ(store.SetValue(kUserKey, u"FontQuality", REG_DWORD, two, 4), ERROR_SUCCESS);
        EXPECT_TRUE(store.KeyExists(sub));
        DWORD type = 0;
        std::vector<BYTE> data;
        EXPECT_EQ(store.QueryValue(kUserKey, u"FontQuality", type, data), ERROR_SUCCESS);
        EXPECT_EQ(data, std::vector<BYTE>(two, two + 4));
        EXPECT_EQ(store.EndWriteGroup(), ERROR_SUCCESS);  // an inner group: nothing written yet
        EXPECT_EQ(ReadText(file), before);
        if (failTheSave)
            store.FailNextSaveBeforeRenameForTest();
        EXPECT_EQ(store.EndWriteGroup(), failTheSave ? ERROR_WRITE_FAULT : ERROR_SUCCESS);

        SettingsStore reader(file);
        // After a good save both stores see 2 and the new key; after a failed one both see 1 and
        // no new key. The writer is checked beside the fresh reader because its memory must agree
        // with the file.
        for (SettingsStore* s : {&store, &reader}) {
            EXPECT_EQ(s->QueryValue(kUserKey, u"FontQuality", type, data), ERROR_SUCCESS);
            EXPECT_EQ(data, std::vector<BYTE>(failTheSave ? one : two, (failTheSave ? one : two) + 4)) << failTheSave;
            EXPECT_EQ(s->KeyExists(sub), !failTheSave) << failTheSave;
        }
        // The file's lock is let go with the group: another store writes at once.
        EXPECT_EQ(reader.SetValue(kUserKey, u"Other", REG_DWORD, one, 4), ERROR_SUCCESS);
    }
}
