/*
 * Gives tests a throwaway directory, reproducible stream contents and one-call stream writes and
 * reads, and turns a compound file into sorted lines of text. ListFile walks the elements through
 * the storage interfaces, while OlefileListing takes its lines from a Python script; both sort, so
 * the two lists can be compared directly. Storage and stream pointers are raw, and a helper
 * releases what it opens but leaves the caller's storage open.
 */
#pragma once
// Helpers of the storage tests: scratch folders, patterned bytes, element listings in the form
// the olefile checker prints, and running the independent checkers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/storage/Storage.h"

namespace storagetest {

using Bytes = std::vector<BYTE>;

// Owns its directory and deletes it with everything in it, so it must outlive the storages opened
// below it.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/melvar-storage-XXXXXX";
        m_path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline std::u16string U(const std::string& utf8) { return CString::FromUtf8(utf8).Str(); }

// The same size and seed give the same bytes, so a test can rebuild the expected contents instead
// of keeping them.
inline Bytes Pattern(size_t size, uint32_t seed)
{
    Bytes b(size);
    // The + 1 makes seed 0 start from 1; from a state of 0 the shifts and xors below would yield
    // only zeros.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<BYTE>(x);
    }
    return b;
}

// The CRC-32 of zlib (and of python's zlib.crc32).
inline uint64_t Checksum(const Bytes& data)
{
    static uint32_t table[256] = {};
    // Entry 1 tells whether the table is filled, since entry 0 stays 0 even then.
    if (!table[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    uint32_t crc = 0xFFFFFFFFu;
    for (BYTE b : data)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    // With no data the two inversions cancel out and the result is 0.
    return crc ^ 0xFFFFFFFFu;
}

inline std::string ClsidText(const CLSID& c)
{
    if (c == CLSID_NULL)
        return "-";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", c.Data1, c.Data2,
                  c.Data3, c.Data4[0], c.Data4[1], c.Data4[2], c.Data4[3], c.Data4[4], c.Data4[5], c.Data4[6],
                  c.Data4[7]);
    return buf;
}

// A name as python's unicode_escape prints it (control characters as \xNN).
inline std::string EscapedName(const std::u16string& name)
{
    std::string out;
    for (char16_t c : name) {
        char buf[8];
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (c == u'\\') {
            out += "\\\\";
        } else {
            out += CString(std::u16string(1, c)).ToUtf8();
        }
    }
    return out;
}

inline std::string ToUtf8(const std::u16string& s) { return CString(s).ToUtf8(); }

inline HRESULT WriteStream(IStorage* stg, const std::u16string& name, const Bytes& bytes)
{
    IStream* s = nullptr;
    HRESULT hr = stg->CreateStream(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    hr = s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    s->Release();
    return hr;
}

// Leaves bytes untouched when the stream can't be opened; otherwise sizes it from Stat, and
// reports a short read as E_FAIL.
inline HRESULT ReadStream(IStorage* stg, const std::u16string& name, Bytes& bytes)
{
    IStream* s = nullptr;
    HRESULT hr = stg->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
    if (FAILED(hr))
        return hr;
    STATSTG st;
    // Without the name, Stat allocates nothing that would have to be freed here.
    s->Stat(&st, STATFLAG_NONAME);
    bytes.assign(st.cbSize.QuadPart, 0);
    ULONG read = 0;
    hr = s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    s->Release();
    return FAILED(hr) ? hr : (read == bytes.size() ? S_OK : E_FAIL);
}

// Every element below stg, one line each in the checker's form.
inline void ListStorage(IStorage* stg, const std::string& prefix, std::vector<std::string>& lines)
{
    IEnumSTATSTG* e = nullptr;
    // ASSERT_EQ returns from the function without a value, so this one is void and hands its lines
    // back through a reference.
    ASSERT_EQ(stg->EnumElements(0, nullptr, 0, &e), S_OK);
    STATSTG st;
    ULONG fetched = 0;
    while (e->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        std::u16string name = st.pwcsName;
        // The enumerator allocates the name for its caller, so it is freed once copied.
        CoTaskMemFree(st.pwcsName);
        std::string path = prefix + EscapedName(name);
        if (st.type == STGTY_STREAM) {
            Bytes bytes;
            EXPECT_EQ(ReadStream(stg, name, bytes), S_OK) << path;
            EXPECT_EQ(bytes.size(), st.cbSize.QuadPart) << path;
            char buf[64];
            std::snprintf(buf, sizeof buf, " %zu %llx -", bytes.size(), static_cast<unsigned long long>(Checksum(bytes)));
            lines.push_back("stream " + path + buf);
        } else {
            lines.push_back("storage " + path + " 0 0 " + ClsidText(st.clsid));
            IStorage* sub = nullptr;
            ASSERT_EQ(stg->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub), S_OK);
            ListStorage(sub, path + "/", lines);
            sub->Release();
        }
    }
    e->Release();
}

inline std::vector<std::string> ListFile(IStorage* root)
{
    std::vector<std::string> lines;
    CLSID clsid;
    ReadClassStg(root, &clsid);
    lines.push_back("root - 0 0 " + ClsidText(clsid));
    ListStorage(root, "", lines);
    // Enumeration order need not match the checker's. Sorted, the root line comes first, then
    // storages, then streams.
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // This is the raw wait status: 0 is a clean exit, but exit code 1 arrives as 256.
    status = pclose(p);
    return out;
}

// Drops blank lines and keeps a last line without a newline: "b\n\na" gives "a", "b".
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            nl = text.size();
        if (nl > at)
            lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline std::vector<std::string> OlefileListing(const std::string& path)
{
    int status = 0;
    // Error output is merged in, so a failing script's message shows up in the expectation below.
    std::string out = RunCommand(std::string(MELVAR_PYTHON) + " " + MELVAR_FIXTURES +
                                     "/storage/olefile_dump.py '" + path + "' 2>&1",
                                 status);
    EXPECT_EQ(status, 0) << out;
    return SplitLines(out);
}

} // namespace storagetest
