/*
 * Turns property sets into bytes and back, and keeps a document's summary set in a stream of its
 * root storage. Writing goes from the set header through the section table to the sections, each
 * of which reserves its id and offset table and patches it while the values are appended; reading
 * takes the same path and checks sizes as it goes. Values are held in stored form, and SkipValue
 * decides where one ends for both directions. Load fills a separate set and moves its sections
 * over, after which the cached section pointer has to be looked up again.
 */
#include "docmodel/KVSummInfo.h"

#include <cstring>
#include <string>

#include "platform/base/ByteIO.h"
#include "platform/base/CodePage.h"
#include "platform/storage/StorageInterfaces.h"

namespace {
// 2 + 2 + 4 + 16 + 4 bytes: byte order, format, system id, class id and section count. Read
// refuses a section offset below this.
constexpr DWORD kHeaderSize = 28;
// A 16-byte format id and a u32 offset counted from the start of the set.
constexpr DWORD kSectionEntrySize = 20;
// Counts bytes with the terminator when a name is written, and UTF-16 units when one is read.
constexpr DWORD kMaxNameBytes = 255;
// A summary stream is a few hundred bytes; anything beyond this is not one.
constexpr uint64_t kMaxSetBytes = 16u << 20;

constexpr DWORD PID_DICTIONARY = 0;
constexpr DWORD PID_CODEPAGE = 1;
constexpr DWORD PID_CREATE_DTM = 12;
constexpr DWORD PID_PAGECOUNT = 14;
constexpr DWORD PID_APPNAME = 18;
constexpr UINT kAppNameString = 57344;

// Aligns the whole buffer, which aligns offsets within a section too: header and table take 28 +
// 20n bytes, and each section ends padded.
void Pad4(std::vector<BYTE>& out)
{
    while (out.size() % 4)
        out.push_back(0);
}

// Low byte first whatever the host order: 0x00020000 becomes 00 00 02 00.
void PutU32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// Overwrites four bytes that the caller has already reserved; out does not grow.
void PatchU32(std::vector<BYTE>& out, size_t at, DWORD v)
{
    StoreU32(out.data() + at, v);
}

void PutGuid(ByteWriter& w, const GUID& g)
{
    w.U32(g.Data1);
    w.U16(g.Data2);
    w.U16(g.Data3);
    w.Bytes(g.Data4, 8);
}

GUID GetGuid(ByteReader& r)
{
    GUID g;
    g.Data1 = r.U32();
    g.Data2 = r.U16();
    g.Data3 = r.U16();
    r.Bytes(g.Data4, 8);
    return g;
}

// Bytes of a fixed-size value, -1 for a counted type, -2 for one that cannot be held.
int FixedSize(DWORD base)
{
    switch (base) {
    case VT_EMPTY:
    case VT_NULL:
        return 0;
    case VT_I2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_R4:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_FILETIME:
        return 8;
    case VT_CLSID:
        return 16;
    // These start with a u32 count, which SkipValue reads to learn the length.
    case VT_LPWSTR:
    case VT_LPSTR:
    case VT_BSTR:
    case VT_BLOB:
    case VT_STREAM:
    case VT_STORAGE:
    case VT_STREAMED_OBJECT:
    case VT_STORED_OBJECT:
    case VT_BLOB_OBJECT:
    case VT_CF:
    case 73:
    case 74:
    case 75:
        return -1;
    // VT_VARIANT ends up here too, as its size depends on the type it carries; SkipValue deals
    // with it before asking.
    default:
        return -2;
    }
}

// Marks the types whose text callers pass as UTF-16. What is stored is code page 949 with a byte
// count, so GetString decodes them like VT_LPSTR.
bool IsUtf16StringType(DWORD base)
{
    switch (base) {
    case VT_BSTR:
    case VT_STREAM:
    case VT_STORAGE:
    case VT_STREAMED_OBJECT:
    case VT_STORED_OBJECT:
    case 73:
    case 74:
        return true;
    default:
        return false;
    }
}

// Steps over one stored value of type (scalar or vector) and reports whether it was all there.
bool SkipValue(ByteReader& r, DWORD type, bool inVector)
{
    // The low twelve bits are the element type and VT_VECTOR is a flag above them: 0x101E is a
    // vector of VT_LPSTR (30).
    const DWORD base = type & 0xFFF;
    if (type & VT_VECTOR) {
        if (inVector)
            return false;
        const DWORD count = r.U32();
        if (r.Failed())
            return false;
        // Every element takes at least one byte (a variant at least its type), so a count larger
        // than the bytes left is damage, and a vector of empty values is not a vector at all.
        if (base == VT_EMPTY || base == VT_NULL || !r.CanRead(count))
            return count == 0 && !r.Failed();
        for (DWORD i = 0; i < count; ++i)
            if (!SkipValue(r, base, true))
                return false;
        return true;
    }
    // A variant element brings its own u32 type ahead of its value, so one vector can mix types. A
    // variant outside a vector is refused.
    if (base == VT_VARIANT) {
        if (!inVector)
            return false;
        const DWORD inner = r.U32();
        return !r.Failed() && !(inner & VT_VECTOR) && inner != VT_VARIANT && SkipValue(r, inner, true);
    }
    const int fixed = FixedSize(base);
    if (fixed == -2)
        return false;
    // Fixed-size elements are packed without padding: a vector of three VT_I2 takes 4 + 6 bytes.
    if (fixed >= 0)
        return r.Skip(static_cast<uint64_t>(fixed));
    const DWORD count = r.U32();
    // VT_LPWSTR counts characters, the others bytes. The product is taken in 64 bits, since
    // 0x80000000 characters would wrap to 0 in 32.
    const uint64_t bytes = base == VT_LPWSTR ? uint64_t(count) * 2 : count;
    if (r.Failed() || !r.Skip(bytes))
        return false;
    // Counted elements inside a vector are each padded to four bytes.
    if (inVector)
        r.Skip((4 - (r.Position() % 4)) % 4);
    return !r.Failed();
}

// The count covers the bytes that follow, not its own four.
std::vector<BYTE> CountedBytes(const void* bytes, size_t length)
{
    std::vector<BYTE> out;
    out.reserve(4 + length);
    PutU32(out, static_cast<DWORD>(length));
    const BYTE* p = static_cast<const BYTE*>(bytes);
    out.insert(out.end(), p, p + length);
    return out;
}

// A name in the code page with its terminator, cut to at most 255 bytes at a character edge.
std::string NameBytes(const CString& name)
{
    std::string bytes = Utf16ToCp949(name.Str());
    if (bytes.size() > kMaxNameBytes - 1) {
        size_t cut = 0;
        // Walks whole characters so that a two-byte one is not split. One ASCII character and 127
        // two-byte ones make 255 bytes: the walk stops at 253, as the next step would reach 255
        // and leave no room for the terminator.
        while (cut < bytes.size()) {
            const size_t step = IsDBCSLeadByte(static_cast<BYTE>(bytes[cut])) ? 2 : 1;
            if (cut + step > kMaxNameBytes - 1)
                break;
            cut += step;
        }
        bytes.resize(cut);
    }
    // The terminator is part of the stored length, so an empty name has length 1.
    bytes.push_back('\0');
    return bytes;
}

void PutDictionaryEntry(std::vector<BYTE>& out, DWORD id, const CString& name)
{
    const std::string bytes = NameBytes(name);
    PutU32(out, id);
    PutU32(out, static_cast<DWORD>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

CString NameFromBytes(const BYTE* p, DWORD length)
{
    std::string bytes(reinterpret_cast<const char*>(p), length);
    // The text ends at the first NUL; a stored name without one is taken at its full length.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        bytes.resize(nul);
    std::u16string text = Cp949ToUtf16(bytes);
    if (text.size() > kMaxNameBytes)
        text.resize(kMaxNameBytes);
    return CString(std::move(text));
}
}  // namespace

// Converts the local clock reading without shifting it to UTC, so the result is off from a UTC
// FILETIME by the zone's offset. It is zero when the conversion fails.
FILETIME LocalNowAsFileTime()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft))
        return FILETIME{};
    return ft;
}

// ---------------------------------------------------------------------------------------------

LONG KVProperty::GetLong() const
{
    ByteReader r(m_value);
    // Both two-byte types are read as signed, so a VT_BOOL stored as FF FF comes back as -1.
    if (m_type == VT_I2 || m_type == VT_BOOL)
        return r.I16();
    if (m_type == VT_I4)
        return r.I32();
    return 0;
}

FILETIME KVProperty::GetFileTime() const
{
    if (m_type != VT_FILETIME)
        return FILETIME{};
    ByteReader r(m_value);
    FILETIME ft;
    ft.dwLowDateTime = r.U32();
    ft.dwHighDateTime = r.U32();
    return ft;
}

CString KVProperty::GetString() const
{
    ByteReader r(m_value);
    // Read before the type is looked at; for a type that is not a string the number is dropped and
    // the result is empty.
    const DWORD count = r.U32();
    if (m_type == VT_LPWSTR) {
        // Checked ahead of the loop, so a value shorter than its count gives an empty string and
        // not a partial one.
        if (!r.CanRead(uint64_t(count) * 2))
            return CString();
        std::u16string text;
        for (DWORD i = 0; i < count; ++i)
            text.push_back(r.U16());
        // Drops the terminator and any other trailing NULs; a NUL inside the text stays.
        while (!text.empty() && text.back() == 0)
            text.pop_back();
        return CString(std::move(text));
    }
    if (m_type == VT_LPSTR || IsUtf16StringType(m_type)) {
        if (!r.CanRead(count))
            return CString();
        // Unlike the wide form, this stops at the first NUL and at 255 UTF-16 units.
        return NameFromBytes(r.Current(), count);
    }
    return CString();
}

// ---------------------------------------------------------------------------------------------

KVProperty* KVPropertySection::FindProperty(DWORD id) const
{
    // The first match wins. Read appends properties as they come, so a set with a repeated id
    // holds both, and the later one is not found here.
    for (const auto& p : m_properties)
        if (p->GetId() == id)
            return p.get();
    return nullptr;
}

// Takes the bytes unchecked; a value that does not fit its type shows up when Write refuses the
// section.
BOOL KVPropertySection::SetStoredProperty(DWORD id, DWORD type, std::vector<BYTE> value)
{
    try {
        if (KVProperty* existing = FindProperty(id)) {
            // Changing it in place keeps its position, and so the order of writing, and leaves
            // pointers from FindProperty valid.
            existing->Set(type, std::move(value));
            return TRUE;
        }
        m_properties.push_back(std::make_unique<KVProperty>(id, type, std::move(value)));
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

// Converts the value first and hands it to SetStoredProperty last, so a refused value leaves the
// section as it was. Null stands for an empty string with the string types, is ignored for
// VT_EMPTY and VT_NULL, and is refused for the rest.
BOOL KVPropertySection::SetProperty(DWORD id, const void* value, DWORD type)
{
    const DWORD base = type & 0xFFF;
    std::vector<BYTE> stored;
    try {
        if (type & VT_VECTOR) {
            // A vector is given in stored form: u32 count, then the elements.
            if (!value)
                return FALSE;
            ByteReader probe(value, SIZE_MAX / 2);
            if (!SkipValue(probe, type, false))
                return FALSE;
            const BYTE* p = static_cast<const BYTE*>(value);
            stored.assign(p, p + probe.Position());
        } else if (base == VT_LPWSTR) {
            std::u16string text = value ? static_cast<const char16_t*>(value) : u"";
            text.push_back(u'\0');
            // Counts characters with the terminator: "0" is stored as 02 00 00 00 30 00 00 00.
            PutU32(stored, static_cast<DWORD>(text.size()));
            for (char16_t c : text) {
                stored.push_back(static_cast<BYTE>(c));
                stored.push_back(static_cast<BYTE>(c >> 8));
            }
        } else if (base == VT_LPSTR) {
            const char* text = value ? static_cast<const char*>(value) : "";
            stored = CountedBytes(text, std::strlen(text) + 1);
        } else if (IsUtf16StringType(base)) {
            std::string bytes = Utf16ToCp949(value ? static_cast<const char16_t*>(value) : u"");
            stored = CountedBytes(bytes.c_str(), bytes.size() + 1);
        } else {
            const int fixed = FixedSize(base);
            if (fixed == -2)
                return FALSE;
            // The counted types left over here, such as blobs: value points to a u32 byte count
            // with that many bytes behind it, and the caller must provide them in full.
            if (fixed == -1) {
                if (!value)
                    return FALSE;
                const DWORD count = LoadU32(static_cast<const BYTE*>(value));
                stored = CountedBytes(static_cast<const BYTE*>(value) + 4, count);
            } else if (fixed > 0) {
                if (!value)
                    return FALSE;
                // Scalars arrive in host order; FILETIME and GUID by their fields.
                ByteWriter w;
                if (base == VT_FILETIME) {
                    const FILETIME* ft = static_cast<const FILETIME*>(value);
                    w.U32(ft->dwLowDateTime);
                    w.U32(ft->dwHighDateTime);
                } else if (base == VT_CLSID) {
                    PutGuid(w, *static_cast<const GUID*>(value));
                } else if (fixed == 2) {
                    WORD v;
                    std::memcpy(&v, value, 2);
                    w.U16(v);
                } else if (fixed == 4) {
                    // The bit pattern is carried over, so a float given for VT_R4 keeps its bits.
                    DWORD v;
                    std::memcpy(&v, value, 4);
                    w.U32(v);
                } else {
                    uint64_t v;
                    std::memcpy(&v, value, 8);
                    w.U64(v);
                }
                stored = w.Take();
            }
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return SetStoredProperty(id, type, std::move(stored));
}

BOOL KVPropertySection::Write(std::vector<BYTE>& out)
{
    // The dictionary holds the section's name, so it is added when absent. This must come before
    // the count is taken and the table sized.
    if (!FindProperty(PID_DICTIONARY) && !SetStoredProperty(PID_DICTIONARY, VT_EMPTY, {}))
        return FALSE;
    // Property offsets count from here, not from the start of out, which already holds the set
    // header and any earlier sections.
    const size_t start = out.size();
    m_count = static_cast<DWORD>(m_properties.size());
    PutU32(out, 0);
    PutU32(out, 0);
    const size_t table = out.size();
    // Reserved now because an offset is known once the values before it are appended. With two
    // properties the table covers offsets 8 to 23 and the first value starts at 24.
    for (size_t i = 0; i < m_properties.size(); ++i) {
        PutU32(out, 0);
        PutU32(out, 0);
    }
    for (size_t i = 0; i < m_properties.size(); ++i) {
        const KVProperty& p = *m_properties[i];
        PatchU32(out, table + 8 * i, p.GetId());
        PatchU32(out, table + 8 * i + 4, static_cast<DWORD>(out.size() - start));
        // Built from m_name and m_names rather than from the property's own value, and stored
        // without a type word.
        if (p.GetId() == PID_DICTIONARY) {
            // One more than the names, for the entry with id 0 that carries the section's own
            // name.
            PutU32(out, static_cast<DWORD>(m_names.size() + 1));
            PutDictionaryEntry(out, 0, m_name);
            for (const auto& [id, name] : m_names)
                PutDictionaryEntry(out, id, name);
        } else {
            ByteReader check(p.GetValue());
            if ((p.GetType() & 0xFFF) == VT_VARIANT && !(p.GetType() & VT_VECTOR))
                return FALSE;
            // A value must be exactly as long as its type says. Readers find its end from the
            // type, and SetStoredProperty lets other lengths in.
            if (!SkipValue(check, p.GetType(), false) || check.Remaining() != 0)
                return FALSE;
            PutU32(out, p.GetType());
            out.insert(out.end(), p.GetValue().begin(), p.GetValue().end());
        }
        Pad4(out);
    }
    // Includes the two leading numbers, the table and the padding.
    m_size = static_cast<DWORD>(out.size() - start);
    PatchU32(out, start, m_size);
    PatchU32(out, start + 4, m_count);
    return TRUE;
}

BOOL KVPropertySection::Read(const std::vector<BYTE>& set, DWORD offset)
{
    ByteReader all(set);
    if (!all.Seek(offset))
        return FALSE;
    const DWORD size = all.U32();
    const DWORD count = all.U32();
    // size includes the eight bytes just read, hence the - 8. The table check runs in 64 bits, as
    // a count of 0x20000000 times 8 would wrap to 0 in 32.
    if (all.Failed() || size < 8 || !all.CanRead(uint64_t(size) - 8) ||
        uint64_t(count) * 8 > uint64_t(size) - 8)
        return FALSE;
    // Everything of the section lies inside its declared size.
    ByteReader section(set.data() + offset, size);
    section.Seek(8);
    std::vector<std::unique_ptr<KVProperty>> properties;
    std::map<DWORD, CString> names;
    CString sectionName;
    for (DWORD i = 0; i < count; ++i) {
        const DWORD id = section.U32();
        const DWORD at = section.U32();
        // Each property gets its own reader, since offsets count from the section start and values
        // need not follow the table's order.
        ByteReader value(set.data() + offset, size);
        if (!value.Seek(at))
            return FALSE;
        if (id == PID_DICTIONARY) {
            const DWORD entries = value.U32();
            // An entry takes at least eight bytes, its id and its length, so an impossible count
            // is refused before the loop.
            if (value.Failed() || !value.CanRead(uint64_t(entries) * 8))
                return FALSE;
            for (DWORD e = 0; e < entries; ++e) {
                const DWORD nameId = value.U32();
                const DWORD length = value.U32();
                if (value.Failed() || !value.CanRead(length))
                    return FALSE;
                CString name = NameFromBytes(value.Current(), length);
                value.Skip(length);
                if (nameId == 0)
                    sectionName = name;
                else
                    names[nameId] = name;
            }
            // A placeholder that keeps the dictionary's place in the order; Write rebuilds the
            // content from the names.
            properties.push_back(std::make_unique<KVProperty>(id, VT_EMPTY, std::vector<BYTE>{}));
            continue;
        }
        const DWORD type = value.U32();
        const size_t begin = value.Position();
        if (value.Failed() || ((type & 0xFFF) == VT_VARIANT && !(type & VT_VECTOR)) ||
            !SkipValue(value, type, false))
            return FALSE;
        // Starts behind the type word, which the property keeps separately.
        const BYTE* p = value.Data() + begin;
        properties.push_back(std::make_unique<KVProperty>(
            id, type, std::vector<BYTE>(p, p + (value.Position() - begin))));
    }
    if (section.Failed())
        return FALSE;
    // Members change from here on, so a damaged section leaves the earlier content in place.
    m_size = size;
    m_count = count;
    m_properties = std::move(properties);
    m_names = std::move(names);
    m_name = sectionName;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

KVPropertySet::KVPropertySet() : m_systemId(0x00020000) {}

// The set owns the section. The returned pointer survives further additions, because growing the
// vector moves the owners and not the sections.
KVPropertySection* KVPropertySet::AddSection(const GUID& fmtid)
{
    m_sections.push_back(std::make_unique<KVPropertySection>(fmtid));
    return m_sections.back().get();
}

KVPropertySection* KVPropertySet::FindSection(const GUID& fmtid) const
{
    for (const auto& s : m_sections)
        if (s->GetFmtId() == fmtid)
            return s.get();
    return nullptr;
}

// Destroys the sections held so far, so pointers to them become invalid, and leaves other without
// sections.
void KVPropertySet::TakeSectionsFrom(KVPropertySet& other)
{
    m_byteOrder = other.m_byteOrder;
    m_format = other.m_format;
    m_systemId = other.m_systemId;
    m_clsid = other.m_clsid;
    m_sections = std::move(other.m_sections);
}

// Builds the whole set in memory first, so a refused section or a lack of memory leaves the stream
// untouched. The bytes go to the stream's current position.
int KVPropertySet::Write(IStream* stream)
{
    if (!stream)
        return 0;
    std::vector<BYTE> out;
    try {
        ByteWriter head;
        head.U16(m_byteOrder);
        head.U16(m_format);
        head.U32(m_systemId);
        PutGuid(head, m_clsid);
        head.U32(static_cast<DWORD>(m_sections.size()));
        out = head.Take();
        const size_t table = out.size();
        // Reserves the table so that sections follow it directly: a single one starts at 28 + 20 =
        // 48.
        out.resize(table + kSectionEntrySize * m_sections.size(), 0);
        for (size_t i = 0; i < m_sections.size(); ++i) {
            ByteWriter entry;
            PutGuid(entry, m_sections[i]->GetFmtId());
            // Taken before the section is appended, so it is the section's start.
            entry.U32(static_cast<DWORD>(out.size()));
            std::memcpy(out.data() + table + kSectionEntrySize * i, entry.Data().data(),
                        kSectionEntrySize);
            if (!m_sections[i]->Write(out))
                return 0;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    ULONG written = 0;
    if (FAILED(stream->Write(out.data(), static_cast<ULONG>(out.size()), &written)) ||
        written != out.size())
        return 0;
    return 1;
}

int KVPropertySet::Read(IStream* stream)
{
    if (!stream)
        return 0;
    ULARGE_INTEGER pos;
    if (FAILED(stream->Seek(MakeLargeInteger(0), STREAM_SEEK_SET, &pos)))
        return 0;
    std::vector<BYTE> bytes;
    BYTE buffer[4096];
    for (;;) {
        ULONG got = 0;
        if (FAILED(stream->Read(buffer, sizeof buffer, &got)))
            return 0;
        // Zero bytes mark the end; a read that merely returns less than the buffer goes on.
        if (got == 0)
            break;
        if (bytes.size() + got > kMaxSetBytes)
            return 0;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ByteReader r(bytes);
    const WORD byteOrder = r.U16();
    const WORD format = r.U16();
    const DWORD systemId = r.U32();
    const CLSID clsid = GetGuid(r);
    const DWORD count = r.U32();
    // The section table must fit in the bytes left before its count drives the loop.
    if (r.Failed() || byteOrder != 0xFFFE || !r.CanRead(uint64_t(count) * kSectionEntrySize))
        return 0;
    std::vector<std::unique_ptr<KVPropertySection>> sections;
    for (DWORD i = 0; i < count; ++i) {
        const GUID fmtid = GetGuid(r);
        const DWORD offset = r.U32();
        auto section = std::make_unique<KVPropertySection>(fmtid);
        if (offset < kHeaderSize || !section->Read(bytes, offset))
            return 0;
        sections.push_back(std::move(section));
    }
    m_byteOrder = byteOrder;
    m_format = format;
    m_systemId = systemId;
    m_clsid = clsid;
    m_sections = std::move(sections);
    return 1;
}

// ---------------------------------------------------------------------------------------------

const char16_t* KVSummInfo::StreamName()
{
    return u"\x0005SummaryInformation";
}

// The order of these calls is the order in which the properties are stored. Ids 4 and 17 get no
// default, so FindProperty returns null for them on a fresh object, and the dictionary joins at
// the first Write.
KVSummInfo::KVSummInfo()
{
    SetClassId(FMTID_SummaryInformation);
    m_section = AddSection(FMTID_SummaryInformation);
    const SHORT codePage = 949;  // the system's ANSI code page
    // Has to agree with the conversion NameBytes and SetProperty use for byte strings, which is
    // code page 949.
    m_section->SetProperty(PID_CODEPAGE, &codePage, VT_I2);
    for (DWORD id : {2u, 3u, 5u, 6u, 7u, 8u})
        m_section->SetProperty(id, u"", VT_LPWSTR);
    m_section->SetProperty(9, u"0", VT_LPWSTR);
    const FILETIME zero{};
    for (DWORD id : {10u, 11u, 13u, 12u})
        m_section->SetProperty(id, &zero, VT_FILETIME);
    const LONG none = 0;
    for (DWORD id : {14u, 15u, 16u})
        m_section->SetProperty(id, &none, VT_I4);
    m_section->SetProperty(PID_APPNAME, u"", VT_LPWSTR);
    m_section->SetProperty(19, &none, VT_I4);
}

int KVSummInfo::Save(IStorage* root)
{
    if (!root)
        return 0;
    IStream* stream = nullptr;
    // STGM_CREATE replaces a summary stream that is already there.
    if (FAILED(root->CreateStream(StreamName(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                  0, 0, &stream)) ||
        !stream)
        return 0;
    int ok = Write(stream);
    // Commits after a complete write, while the stream is still open. STGC_ONLYIFCURRENT makes the
    // commit fail if the storage was changed by another opener in the meantime.
    if (ok && FAILED(root->Commit(STGC_ONLYIFCURRENT)))
        ok = 0;
    stream->Release();
    return ok;
}

int KVSummInfo::Load(IStorage* root)
{
    if (!root)
        return 0;
    IStream* stream = nullptr;
    if (FAILED(root->OpenStream(StreamName(), nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream)) ||
        !stream)
        return 0;
    // A separate set, so that one that reads well but lacks the summary section can be turned down
    // without touching this object.
    KVPropertySet loaded;
    const int ok = loaded.Read(stream);
    stream->Release();
    if (!ok || !loaded.FindSection(FMTID_SummaryInformation))
        return 0;
    TakeSectionsFrom(loaded);
    // The old pointer went with the old sections; the setters below use m_section without a check,
    // so it must be renewed here.
    m_section = FindSection(FMTID_SummaryInformation);
    return 1;
}

void KVSummInfo::SetPageCount(LONG pages)
{
    m_section->SetProperty(PID_PAGECOUNT, &pages, VT_I4);
}

void KVSummInfo::SetAppName(const CString& name)
{
    m_section->SetProperty(PID_APPNAME, static_cast<LPCTSTR>(name), VT_LPWSTR);
}

void KVSummInfo::StampCreateTime()
{
    const FILETIME now = LocalNowAsFileTime();
    m_section->SetProperty(PID_CREATE_DTM, &now, VT_FILETIME);
}

// Kept in memory and not in a property, so Save does not store it and Load leaves it as it was.
void KVSummInfo::StampStartTime()
{
    m_startTime = LocalNowAsFileTime();
}

// The two stamps read the clock separately and may differ slightly.
void KVSummInfo::StampNewDocument()
{
    StampStartTime();
    StampCreateTime();
    SetPageCount(1);
    CString name;
    name.LoadString(kAppNameString);
    SetAppName(name);
}
