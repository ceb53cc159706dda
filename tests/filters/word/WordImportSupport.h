#pragma once
// What the Word import tests share: a scratch folder, Word files written by LibreOffice from
// sources the tests make (converted all at once and kept in the build folder between runs), the
// reference text of antiword and catdoc, and the native file read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/DocStorage.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/base/CArchive.h"
#include "platform/base/CString.h"
#include "platform/storage/COleStreamFile.h"

namespace wordimport {

// The output of a command run with its arguments quoted for the shell; every argument is a path
// or a name the tests chose.
inline std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

inline bool HasProgram(const char* name)
{
    return !Run(std::string("command -v ") + name).empty();
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// How often part stands in text.
inline int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A folder of the build's test directory for this process alone: the parts of a sharded suite
// run at once, and two soffice calls sharing one profile or one output folder spoil each other.
inline std::filesystem::path ShardFolder(const std::string& name)
{
    const char* shard = std::getenv("GTEST_SHARD_INDEX");
    return std::filesystem::current_path() / (shard ? name + "-" + shard : name);
}

// Word files LibreOffice writes from the named sources. Sources whose copy in the cache folder
// is unchanged keep their .doc; the others are converted in one soffice call.
inline bool MakeWordFiles(const std::filesystem::path& cache,
                          const std::vector<std::pair<std::string, std::string>>& sources)
{
    std::filesystem::create_directories(cache);
    std::string stale;
    for (const auto& [name, text] : sources) {
        const auto source = cache / name;
        const auto doc = std::filesystem::path(source).replace_extension(".doc");
        if (std::filesystem::exists(doc) && std::filesystem::exists(source) && ReadFile(source) == text)
            continue;
        WriteFile(source, text);
        std::filesystem::remove(doc);
        stale += " '" + source.string() + "'";
    }
    if (!stale.empty()) {
        Run("cd '" + cache.string() + "' && soffice --headless -env:UserInstallation=file://" +
            (cache / "profile").string() + " --convert-to 'doc:MS Word 97' --outdir '" + cache.string() +
            "'" + stale);
    }
    for (const auto& [name, text] : sources) {
        if (!std::filesystem::exists(std::filesystem::path(cache / name).replace_extension(".doc")))
            return false;
    }
    return true;
}

inline void ReadBody(KVContents& body, const CString& path)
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

// The text of a line list: characters as UTF-8, a paragraph end as a new line, generated
// numbering and marks left out.
inline void AppendText(const KVLineList* lines, std::u16string& out)
{
    if (!lines)
        return;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode& node = *line->GetNode(i);
            if (!node.IsTextLike() || (node.flags & 0x08))
                continue;
            const char16_t c = node.Code();
            out += c == 10 ? u'\n' : c;
        }
    }
}

// The body text of every body page in order.
inline std::u16string BodyText(const KVContents& body)
{
    std::u16string text;
    for (int p = 0; p < body.m_bodyPages->GetSize(); ++p) {
        KVPage* page = body.m_bodyPages->GetAt(p);
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
            AppendText(f->GetLineList(), text);
    }
    return text;
}

// The words of a text, split at white space, for comparing texts laid out differently.
inline std::vector<std::u16string> Words(const std::u16string& text)
{
    std::vector<std::u16string> words;
    std::u16string word;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f' || c == u'|' || c == 0xA0) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

} // namespace wordimport
