#pragma once
// The property-set model of a compound file (a set of sections, each a list of typed properties
// with a name dictionary) and the summary-information set every document file carries, so that
// other programs can read its title, times and page count.
#include <map>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Time.h"
#include "platform/base/Types.h"

class IStream;
class IStorage;

// Variant type codes of stored properties.
enum : DWORD {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_I8 = 20,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_FILETIME = 64,
    VT_BLOB = 65,
    VT_STREAM = 66,
    VT_STORAGE = 67,
    VT_STREAMED_OBJECT = 68,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CF = 71,
    VT_CLSID = 72,
    VT_VERSIONED_STREAM = 73,
    VT_VECTOR = 0x1000,
};

// {F29F85E0-4FF9-1068-AB91-08002B27B3D9}
inline constexpr GUID FMTID_SummaryInformation{
    0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};

// One property: its id, its variant type and its value in stored form (for a vector the element
// count first; strings as a u32 length and the characters with their terminator).
class KVProperty {
public:
    KVProperty(DWORD id, DWORD type, std::vector<BYTE> value)
        : m_id(id), m_type(type), m_value(std::move(value)) {}
    virtual ~KVProperty() = default;

    DWORD GetId() const { return m_id; }
    DWORD GetType() const { return m_type; }
    const std::vector<BYTE>& GetValue() const { return m_value; }
    void Set(DWORD type, std::vector<BYTE> value)
    {
        m_type = type;
        m_value = std::move(value);
    }

    // The value read as the given scalar or string type; the defaults when the type differs.
    LONG GetLong() const;
    FILETIME GetFileTime() const;
    CString GetString() const;

private:
    DWORD m_id;
    DWORD m_type;
    std::vector<BYTE> m_value;
};

// A section: its format id, its properties in the order they were created and its names.
class KVPropertySection {
public:
    explicit KVPropertySection(const GUID& fmtid = GUID_NULL) : m_fmtid(fmtid) {}
    virtual ~KVPropertySection() = default;

    // Replaces the type and value of property id, or appends it. value points to the value
    // (a NUL-terminated char16_t string for VT_LPWSTR and the UTF-16 string types, a char
    // string for VT_LPSTR, the stored form for blobs and vectors, else the scalar). 0 when
    // memory runs out or the type cannot be held.
    BOOL SetProperty(DWORD id, const void* value, DWORD type);
    // The same with a value already in stored form.
    BOOL SetStoredProperty(DWORD id, DWORD type, std::vector<BYTE> value);

    KVProperty* FindProperty(DWORD id) const;
    int GetPropertyCount() const { return static_cast<int>(m_properties.size()); }
    const KVProperty& GetProperty(int index) const { return *m_properties[index]; }

    const GUID& GetFmtId() const { return m_fmtid; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    std::map<DWORD, CString>& Names() { return m_names; }
    const std::map<DWORD, CString>& Names() const { return m_names; }

    // Appends the section's stored bytes; FALSE when a property cannot be written.
    BOOL Write(std::vector<BYTE>& out);
    // Reads the section that starts at offset in the bytes of a whole set; FALSE for a damaged
    // section.
    BOOL Read(const std::vector<BYTE>& set, DWORD offset);

private:
    GUID m_fmtid;
    DWORD m_size = 0;
    DWORD m_count = 0;
    std::vector<std::unique_ptr<KVProperty>> m_properties;
    std::map<DWORD, CString> m_names;
    CString m_name;
};

// A version 0 property set: byte order mark, system id, class id and its sections.
class KVPropertySet {
public:
    KVPropertySet();
    virtual ~KVPropertySet() = default;

    // 1 on success, 0 when a property cannot be written or the stream takes fewer bytes.
    int Write(IStream* stream);
    // Reads a whole set from the start of the stream, replacing the present sections only when
    // it succeeds; 0 for a short or damaged set.
    int Read(IStream* stream);

    KVPropertySection* AddSection(const GUID& fmtid);
    KVPropertySection* FindSection(const GUID& fmtid) const;
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }

    DWORD GetSystemId() const { return m_systemId; }
    const CLSID& GetClassId() const { return m_clsid; }
    void SetClassId(const CLSID& clsid) { m_clsid = clsid; }

protected:
    void TakeSectionsFrom(KVPropertySet& other);

private:
    WORD m_byteOrder = 0xFFFE;
    WORD m_format = 0;
    DWORD m_systemId;
    CLSID m_clsid{};
    std::vector<std::unique_ptr<KVPropertySection>> m_sections;
};

// The summary information of a document: one section of FMTID_SummaryInformation filled with
// the defaults, stored in the root storage as "\005SummaryInformation".
class KVSummInfo : public KVPropertySet {
public:
    KVSummInfo();

    // 1 when the stream was written and the storage committed.
    int Save(IStorage* root);
    // 1 when the stream was read and holds the summary section; on 0 the object is unchanged.
    int Load(IStorage* root);

    void SetPageCount(LONG pages);
    void SetAppName(const CString& name);
    void StampCreateTime();
    void StampStartTime();
    // What a new document gets: both stamps, one page and the application's name.
    void StampNewDocument();

    KVPropertySection* GetSection() const { return m_section; }
    const FILETIME& GetStartTime() const { return m_startTime; }

    static const char16_t* StreamName();

private:
    KVPropertySection* m_section = nullptr;
    FILETIME m_startTime{};
};

// Now, as the local wall-clock time in FILETIME form.
FILETIME LocalNowAsFileTime();
