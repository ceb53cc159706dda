/*
 * Turns section and entry names into registry paths under HKEY_CURRENT_USER\Software and reads or
 * writes integers and texts there through a SettingsStore. Reads check the stored type and fall
 * back to the caller's default; writes create the key first, because SetValue refuses a key that
 * does not exist. ReadSection keeps a copy of the last section it read, valid while the store, its
 * revision count and the key path stay the same.
 */
#include "platform/base/Profile.h"

#include <vector>

#include "platform/base/LastError.h"

namespace {
// The class library's id of the application title in the string table.
constexpr UINT kAppTitleId = 0xE000;

// Entry names are found regardless of case, as the store finds them.
std::u16string FoldedName(std::u16string_view name)
{
    // ReadSection stores its names through this and GetInt looks them up through it; both must
    // fold alike or no entry would be found.
    CString folded{std::u16string(name)};
    folded.MakeUpper();
    return folded.Str();
}

// Low byte first: 2C 01 00 00 gives 300. The caller must have checked that there are four bytes.
// The top byte is cast before the shift so that it does not run into the sign bit of an int.
UINT DwordOf(const std::vector<BYTE>& data)
{
    return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<UINT>(data[3]) << 24);
}
} // namespace

void CProfile::SetRegistryKey(LPCTSTR key)
{
    m_registryKey = key ? key : u"";
}

void CProfile::SetProfileName(LPCTSTR name)
{
    m_profileName = name ? name : u"";
    // Set for a null name too, so an explicitly empty name stays empty instead of giving way to
    // the title, and GetSectionKey then leaves that level out.
    m_profileNameSet = true;
}

CString CProfile::GetProfileName() const
{
    if (m_profileNameSet)
        return m_profileName;
    CString title;
    title.LoadString(kAppTitleId);
    return title;
}

CString CProfile::GetSectionKey(LPCTSTR section) const
{
    CString path(u"HKEY_CURRENT_USER\\Software");
    if (!m_registryKey.IsEmpty())
        path += u"\\" + m_registryKey;
    const CString name = GetProfileName();
    if (!name.IsEmpty())
        path += u"\\" + name;
    // A null or empty section gives the application's own key.
    if (section && *section)
        path += CString(u"\\") + section;
    return path;
}

UINT CProfile::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!section || !entry ||
        Store().QueryValue(GetSectionKey(section).Str(), entry, type, data) != ERROR_SUCCESS ||
        type != REG_DWORD || data.size() != 4)
        return static_cast<UINT>(defaultValue);
    return DwordOf(data);
}

CProfileSection CProfile::ReadSection(LPCTSTR section)
{
    CProfileSection read;
    if (!section)
        return read;
    SettingsStore& store = Store();
    const CString key = GetSectionKey(section);
    // Revision looks at the file first, so a change made by another process moves the count and
    // the copy below is not used.
    const uint64_t revision = store.Revision();
    if (m_lastSection && m_lastSection->store == &store && m_lastSection->revision == revision &&
        m_lastSection->key == key)
        return m_lastSection->section;
    std::vector<SettingsStore::NamedValue> values;
    if (store.QueryValues(key.Str(), values) == ERROR_SUCCESS) {
        // Values of another type or size are left out, so GetInt answers them with the default, as
        // GetProfileInt does.
        for (const SettingsStore::NamedValue& v : values)
            if (v.type == REG_DWORD && v.data.size() == 4)
                read.m_ints.emplace(FoldedName(v.name), DwordOf(v.data));
    }
    // A query that reads the file again moves the count; the copy is kept only for the count
    // its values were read at.
    if (store.Revision() == revision)
        m_lastSection = ReadSectionCopy{&store, revision, key, read};
    return read;
}

UINT CProfileSection::GetInt(LPCTSTR entry, int defaultValue) const
{
    if (!entry)
        return static_cast<UINT>(defaultValue);
    const auto found = m_ints.find(FoldedName(entry));
    return found == m_ints.end() ? static_cast<UINT>(defaultValue) : found->second;
}

BOOL CProfile::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    if (!section || !entry)
        return FALSE;
    const UINT v = static_cast<UINT>(value);
    const BYTE bytes[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8),
                           static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
    const CString key = GetSectionKey(section);
    // Two separate changes of the store; the value is not tried when the key could not be made.
    return Store().CreateKey(key.Str()) == ERROR_SUCCESS &&
           Store().SetValue(key.Str(), entry, REG_DWORD, bytes, 4) == ERROR_SUCCESS;
}

CString CProfile::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!section || !entry ||
        Store().QueryValue(GetSectionKey(section).Str(), entry, type, data) != ERROR_SUCCESS ||
        type != REG_SZ)
        return CString(defaultValue);
    std::u16string text;
    // Stops at the first zero unit; an odd last byte is ignored.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0)
            break;
        text.push_back(c);
    }
    return CString(std::move(text));
}

BOOL CProfile::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    if (!section)
        return FALSE;
    const CString key = GetSectionKey(section);
    if (!entry) {
        const LONG rc = Store().DeleteKey(key.Str());
        // A section already gone counts as success, since nothing is left to remove.
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    if (!value) {
        const LONG rc = Store().DeleteValue(key.Str(), entry);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    const std::u16string text(value);
    std::vector<BYTE> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    // The terminating zero is part of the stored value; without it the store would write the text
    // to its file as hex bytes.
    bytes.push_back(0);
    bytes.push_back(0);
    return Store().CreateKey(key.Str()) == ERROR_SUCCESS &&
           Store().SetValue(key.Str(), entry, REG_SZ, bytes.data(),
                            static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

CProfile& GetAppProfile()
{
    static CProfile profile;
    return profile;
}
