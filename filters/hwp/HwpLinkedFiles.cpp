/*
 * Turns a file name found in a document into a full path, or into an empty string when it is
 * refused. ResolveLinkedFile first rejects names by their text, then makes folder and target
 * canonical so that Inside can compare them part by part.
 */
#include "filters/hwp/HwpLinkedFiles.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// True when the canonical path lies inside the canonical folder (not the folder itself).
bool Inside(const fs::path& path, const fs::path& folder)
{
    // Whole parts are compared, not characters, so "/docs2/a.bmp" does not count as inside
    // "/docs".
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue;  // a trailing separator of the folder
        if (p == path.end() || *p != *f)
            return false;
    }
    return p != path.end();
}

}  // namespace

CString DocumentFolderOf(LPCTSTR path)
{
    if (!path)
        return CString();
    const fs::path parent = fs::path(CString(path).ToUtf8()).parent_path();
    return parent.empty() ? CString() : CString::FromUtf8(parent.string());
}

CString ResolveLinkedFile(const CString& name, const CString& documentFolder)
{
    if (name.IsEmpty() || documentFolder.IsEmpty())
        return CString();
    std::string relative = name.ToUtf8();
    // Backslashes are changed first, so the root test and the split into parts below see one kind
    // of separator.
    for (char& c : relative) {
        if (c == '\\')
            c = '/';
    }
    // No root, no drive letter ("C:"), no network share.
    if (relative.front() == '/' || relative.find(':') != std::string::npos)
        return CString();
    const fs::path named(relative);
    for (const fs::path& part : named) {
        // Only a part that is exactly ".." is refused; a name such as "a..b.bmp" passes.
        if (part == "..")
            return CString();
    }
    std::error_code error;
    const fs::path folder = fs::canonical(fs::path(documentFolder.ToUtf8()), error);
    if (error)
        return CString();
    // The canonical form needs an existing path, so a missing file ends as an error. It also
    // resolves symbolic links, which must happen before Inside compares the paths.
    const fs::path target = fs::canonical(folder / named, error);
    if (error || !Inside(target, folder) || !fs::is_regular_file(target, error) || error)
        return CString();
    return CString::FromUtf8(target.string());
}
