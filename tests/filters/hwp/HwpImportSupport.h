#pragma once
// What the HWP import tests share: a scratch folder for the files they import, the native file
// read back as the exporters read it, and the independent checker run on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "docmodel/DocStorage.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVLine.h"
#include "platform/base/CArchive.h"
#include "platform/base/CString.h"
#include "platform/storage/COleStreamFile.h"

// The output of the test machine's python running script with path as its argument.
inline std::string RunPython(const std::string& script, const std::string& path)
{
    const std::string command = std::string(MELVAR_PYTHON) + " -c '" + script + "' '" + path + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

inline CString LineText(const KVLine* line)
{
    CString text;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        text += static_cast<WCHAR>(line->GetNode(i)->Code());
    return text;
}

class NativeImportTest : public ::testing::Test {
protected:
    explicit NativeImportTest(const char* folderPrefix) : m_prefix(folderPrefix) {}

    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / (m_prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Host(const char* name) const { return (m_dir / name).string(); }
    CString Path(const char* name) const { return CString::FromUtf8(Host(name)); }
    // Each source under a name of its own: a reader keeps its source open while it lives.
    std::string NextSourceName() { return "in" + std::to_string(++m_files) + ".hwp"; }

    static void ReadBody(KVContents& body, const CString& path)
    {
        body.m_root = OpenCompoundFile(path);
        ASSERT_NE(body.m_root, nullptr);
        COleStreamFile contents;
        ASSERT_TRUE(contents.OpenStream(body.m_root, u"Contents", docfile::kOpenStream));
        {
            CArchive ar(&contents, CArchive::load, 4096);
            body.Serialize(ar);
            ar.Close();
        }
        contents.Close();
        body.m_root->Release();
        body.m_root = nullptr;
    }

private:
    std::string m_prefix;
    std::filesystem::path m_dir;
    int m_files = 0;
};
