#pragma once
// Temporary folders, outside programs and conversions for the converter's tests.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "MlvBuilder.h"
#include "mlv2txt/KVOutputLine.h"

namespace mlvtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mlv2txt-XXXXXX").string();
        if (char* p = ::mkdtemp(pattern.data()))
            m_path = p;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Runs a shell command; its exit status (-1 when it could not run), standard output in out.
inline int RunCommand(const std::string& command, std::string* out = nullptr)
{
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        if (out)
            out->append(buf, n);
    int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Converts a document (bytes) written to dir/name; the output bytes in out.
inline int ConvertBytes(const TempDir& dir, const Bytes& file, Bytes* out = nullptr,
                        const std::string& name = "doc.mlv")
{
    std::string src = dir / name, dst = dir / "out.txt";
    WriteFile(src, file);
    int r = ConvertFile(src.c_str(), dst.c_str());
    if (out)
        *out = ReadFile(dst);
    return r;
}

inline Bytes Utf16Line(const std::u16string& s)
{
    Bytes b;
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    b.insert(b.end(), {0x0D, 0x00, 0x0A, 0x00});
    return b;
}
// The output of a version 9 document: the mark, then each paragraph and its line end.
inline Bytes Utf16Text(std::initializer_list<std::u16string> lines)
{
    Bytes b = {0xFF, 0xFE};
    for (const auto& l : lines)
        Append(b, Utf16Line(l));
    return b;
}

}  // namespace mlvtest
