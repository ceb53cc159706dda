#pragma once
// What the HWP import tests share: a scratch folder for the files they import, the native file
// read back as the exporters read it, and the independent checker run on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/DocStorage.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVLine.h"
#include "platform/base/CArchive.h"
#include "platform/base/CString.h"
#include "platform/storage/COleStreamFile.h"
#include "tests/filters/hwp/Hwp5StoryText.h"
#include "tests/RealDataFolder.h"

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

// The start of a LibreOffice call run in folder. The calls of one test program share one
// profile, made by the first and removed when the program ends: making a profile is most of a
// start of LibreOffice. Test programs run side by side each have their own.
inline std::string LibreOfficeIn(const std::string& folder)
{
    struct Profile {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("melvar-lo-profile-" + std::to_string(::getpid()));
        ~Profile()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Profile profile;
    return "cd '" + folder + "' && soffice -env:UserInstallation=file://" + profile.path.string() + " --headless";
}

// LibreOffice converts the files to the format in one call, into FOLDER/lo; false when it failed.
inline bool LibreOfficeConverts(const std::vector<std::string>& files, const std::string& folder,
                                const std::string& format)
{
    std::string command = LibreOfficeIn(folder) + " --convert-to '" + format + "' --outdir '" + folder + "/lo'";
    for (const std::string& file : files)
        command += " '" + file + "'";
    command += " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline CString LineText(const KVLine* line)
{
    CString text;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        text += static_cast<WCHAR>(line->GetNode(i)->Code());
    return text;
}

// The text LibreOffice reads from each file, by way of its own document format: the body with
// its frames and notes from content.xml, headers and footers from styles.xml; without white
// space and note numbers; empty for a file it could not read. (Its HTML export shows frames as
// pictures, its plain text leaves headers and notes out.) The files are converted in one call,
// since each start of LibreOffice costs seconds; their names must differ in more than the
// extension.
inline std::vector<std::u16string> LibreOfficeOdtTexts(const std::vector<std::string>& files,
                                                       const std::string& folder)
{
    std::vector<std::u16string> texts(files.size());
    if (!LibreOfficeConverts(files, folder, "odt"))
        return texts;
    const std::string script =
        "import re, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for part in (\"content.xml\", \"styles.xml\"):\n"
        "    s = z.read(part).decode()\n"
        "    s = re.sub(r\"<office:automatic-styles>.*?</office:automatic-styles>\", \"\", s, flags=re.S)\n"
        "    s = re.sub(r\"<text:note-citation>.*?</text:note-citation>\", \"\", s)\n"
        "    sys.stdout.write(re.sub(r\"<[^>]*>\", \"\", s))\n";
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string odt = folder + "/lo/" + std::filesystem::path(files[i]).stem().string() + ".odt";
        if (!std::filesystem::exists(odt))
            continue;
        std::string text = RunPython(script, odt);
        text = std::regex_replace(text, std::regex("[0-9]"), "");
        texts[i] = storytext::Squeeze(CString::FromUtf8(text).Str());
    }
    return texts;
}

inline std::u16string LibreOfficeOdtText(const std::string& file, const std::string& folder)
{
    return LibreOfficeOdtTexts({file}, folder).front();
}

// The paragraphs of the body of each file as LibreOffice's plain-text export gives them, one a
// line, blank lines (empty paragraphs) left out; empty for a file LibreOffice could not read.
// The files are converted in one call, since each start of LibreOffice costs seconds; their
// names must differ in more than the extension.
inline std::vector<std::vector<std::u16string>> LibreOfficeTextLinesOfFiles(const std::vector<std::string>& files,
                                                                             const std::string& folder)
{
    std::vector<std::vector<std::u16string>> texts(files.size());
    if (!LibreOfficeConverts(files, folder, "txt:Text (encoded):UTF8"))
        return texts;
    for (size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(folder + "/lo/" + std::filesystem::path(files[i]).stem().string() + ".txt", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
                line.erase(0, 3);
            std::u16string text = storytext::Squeeze(CString::FromUtf8(line).Str());
            if (!text.empty())
                texts[i].push_back(std::move(text));
        }
    }
    return texts;
}

inline std::vector<std::u16string> LibreOfficeTextLines(const std::string& file, const std::string& folder)
{
    return LibreOfficeTextLinesOfFiles({file}, folder).front();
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
