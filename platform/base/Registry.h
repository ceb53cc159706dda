#pragma once
// The registry: keys and typed values under HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, kept in one settings file of the user's configuration folder.
//
// The file is $MELVAR_CONFIG_DIR/settings.txt, else $XDG_CONFIG_HOME/melvar/settings.txt, else
// ~/.config/melvar/settings.txt. It is UTF-8 text:
//   [HKEY_CURRENT_USER\Software\TALVERN\MelvarOrbitaCE\채별 Orbita CE\Melvar Adept]
//   "FontQuality"=dword:5
//   @=sz:"the key's default value"
//   "Other"=hex(3):00ff10
// Text values are quoted with \\ \" \n \r \t and \xHH for other control characters; values that
// are not clean text are written as hex. Every change rewrites the whole file: a temporary file
// beside it, flushed to disk, then renamed over it, so the file is always either the old or the
// new one. Changes of another process are picked up: the file is read again when it changed.
// Key and value names are compared without regard to case, as the handset does.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/LastError.h"
#include "platform/base/Types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Largest value the store keeps, in bytes.
inline constexpr DWORD kMaxRegistryValueBytes = 1u << 20;

// The tree of keys and values over one settings file. Keys are full paths beginning with the
// root's name ("HKEY_CURRENT_USER\Software\TALVERN"). Results are the registry's error codes.
class SettingsStore {
public:
    explicit SettingsStore(std::string filePath);
    // Where the process's settings live (see above); empty when there is no home folder.
    static std::string DefaultFilePath();
    const std::string& FilePath() const { return m_path; }

    bool KeyExists(std::u16string_view key);
    LONG CreateKey(std::u16string_view key, bool* created = nullptr);
    LONG QueryValue(std::u16string_view key, std::u16string_view name, DWORD& type,
                    std::vector<BYTE>& data);
    // Every value of the key with one look at the file, each under its name as first written.
    struct NamedValue {
        std::u16string name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };
    LONG QueryValues(std::u16string_view key, std::vector<NamedValue>& values);
    LONG SetValue(std::u16string_view key, std::u16string_view name, DWORD type, const BYTE* data,
                  DWORD size);
    LONG DeleteValue(std::u16string_view key, std::u16string_view name);
    // Removes the key with everything below it.
    LONG DeleteKey(std::u16string_view key);
    // The names of the key's direct subkeys, in order.
    LONG EnumSubKeys(std::u16string_view key, std::vector<std::u16string>& names);

    // A key path in its stored form: components separated by single backslashes, a known root
    // first. Empty when the path is not acceptable (unknown root, control characters, a name
    // longer than 255 characters, a lone surrogate).
    static std::u16string NormaliseKey(std::u16string_view key);

    // Between these two, changes are kept in the store (its reads see them) under one lock of
    // the file, and written in one save at the end: several keys written together then flush
    // one file instead of one per change. Groups nest; the outermost end saves, and tells
    // whether that save worked (ERROR_WRITE_FAULT, and the changes are gone, when it did not).
    void BeginWriteGroup();
    LONG EndWriteGroup();

    // A count that moves whenever what the store holds may have changed (the file read again, a
    // change kept here), with the file looked at first: what was read at one count is still
    // what the store holds while the count stays.
    uint64_t Revision();

    // Test hook: the next save stops after the temporary file is written and flushed, before the
    // rename, as though the program died there. The change is reported as failed.
    void FailNextSaveBeforeRenameForTest() { m_failBeforeRename = true; }

private:
    struct Value {
        std::u16string name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        bool operator==(const Value&) const = default;
    };
    struct Key {
        std::u16string path;                    // as first written
        std::map<std::u16string, Value> values; // by upper-case name
    };
    using Tree = std::map<std::u16string, Key>; // by upper-case path

    bool Refresh(); // reads the file again when it changed; false when it cannot be read
    // The key at `key` of the file as it is now, or the error a query of it answers (null then).
    const Key* FindForQuery(std::u16string_view key, LONG& error);
    template <typename Change> LONG Modify(Change change);
    bool Save(const Tree& tree);
    static Tree Parse(std::string_view text);
    static std::string Serialise(const Tree& tree);
    static void AddKeyWithParents(Tree& tree, const std::u16string& path);

    std::string m_path;
    Tree m_tree;
    bool m_readable = true;
    bool m_failBeforeRename = false;
    struct Signature {
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtimeSec = 0, mtimeNsec = 0;
        bool exists = false;
        bool operator==(const Signature&) const = default;
    };
    Signature m_loaded;
    bool m_everLoaded = false;
    uint64_t m_revision = 0;
    int m_groupDepth = 0;
    bool m_groupChanged = false;
    std::shared_ptr<void> m_groupLock; // the file's lock, held from a group's first change
};

// The process-wide store's changes kept and written in one save while it lives (see
// SettingsStore::BeginWriteGroup).
class SettingsWriteGroup {
public:
    SettingsWriteGroup();
    ~SettingsWriteGroup();
    SettingsWriteGroup(const SettingsWriteGroup&) = delete;
    SettingsWriteGroup& operator=(const SettingsWriteGroup&) = delete;
};

// The process-wide store at SettingsStore::DefaultFilePath(), made on first use.
SettingsStore& GetSettingsStore();
// Test hook: forget the process-wide store, so the next use looks at the environment again.
void ResetSettingsStoreForTest();

LONG RegOpenKeyEx(HKEY key, LPCTSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyEx(HKEY key, LPCTSTR subKey, DWORD reserved, LPTSTR keyClass, DWORD options,
                    REGSAM access, void* security, PHKEY result, LPDWORD disposition);
// With data null, only the type and the size are answered; a buffer too small gives
// ERROR_MORE_DATA with the size needed in *size.
LONG RegQueryValueEx(HKEY key, LPCTSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD size);
LONG RegSetValueEx(HKEY key, LPCTSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
LONG RegDeleteValue(HKEY key, LPCTSTR valueName);
LONG RegDeleteKey(HKEY key, LPCTSTR subKey);
LONG RegCloseKey(HKEY key);

inline LONG RegOpenKeyExW(HKEY k, LPCTSTR s, DWORD o, REGSAM a, PHKEY r)
{
    return RegOpenKeyEx(k, s, o, a, r);
}
inline LONG RegCreateKeyExW(HKEY k, LPCTSTR s, DWORD r0, LPTSTR c, DWORD o, REGSAM a, void* sa,
                            PHKEY r, LPDWORD d)
{
    return RegCreateKeyEx(k, s, r0, c, o, a, sa, r, d);
}
inline LONG RegQueryValueExW(HKEY k, LPCTSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD s)
{
    return RegQueryValueEx(k, n, r, t, d, s);
}
inline LONG RegSetValueExW(HKEY k, LPCTSTR n, DWORD r, DWORD t, const BYTE* d, DWORD s)
{
    return RegSetValueEx(k, n, r, t, d, s);
}
