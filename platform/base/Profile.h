#pragma once
// The application's profile: integers and texts by section and entry, kept in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>, the class library's
// rule. The application object holds one (or uses GetAppProfile()) and forwards its
// SetRegistryKey and Get/WriteProfile* calls to it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/base/Types.h"

// The integers of one section as they were when it was read, for a caller that takes many of
// its entries at once: each entry is found as GetProfileInt finds it.
class CProfileSection {
public:
    UINT GetInt(LPCTSTR entry, int defaultValue) const;

private:
    friend class CProfile;
    std::map<std::u16string, UINT> m_ints;  // REG_DWORD values by upper-case name
};

class CProfile {
public:
    // Over the process-wide store, or over the given one (which must outlive the profile).
    explicit CProfile(SettingsStore* store = nullptr) : m_store(store) {}

    // "TALVERN\MelvarOrbitaCE". Before it is set, sections live under Software\<application name>.
    void SetRegistryKey(LPCTSTR key);
    // The application name; until it is set, the application title (string 0xE000).
    void SetProfileName(LPCTSTR name);
    CString GetProfileName() const;

    // The stored REG_DWORD, else the default.
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    // Every integer of the section with one look at the store; a section read again while the
    // store holds what it held is the one read before (every new document takes its defaults
    // from one).
    CProfileSection ReadSection(LPCTSTR section);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    // The stored REG_SZ, else the default (empty for null).
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    // A null entry removes the whole section; a null value removes the entry.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

    // The full registry path of a section.
    CString GetSectionKey(LPCTSTR section) const;

private:
    SettingsStore& Store() const { return m_store ? *m_store : GetSettingsStore(); }

    SettingsStore* m_store;
    struct ReadSectionCopy {
        const SettingsStore* store = nullptr;
        uint64_t revision = 0;
        CString key;
        CProfileSection section;
    };
    std::optional<ReadSectionCopy> m_lastSection;
    CString m_registryKey;
    CString m_profileName;
    bool m_profileNameSet = false;
};

// The process's profile, over the process-wide settings store.
CProfile& GetAppProfile();
