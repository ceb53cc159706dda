/*
 * Works out the documents folder in host form and hands it out in the program's backslash form;
 * the functions that look at the disk convert back first. Nothing is cached here, so each call
 * reads the environment again. The name test looks at the text alone.
 */
#include "app/UserDocumentsFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <QDir>
#include <QStandardPaths>

#include "platform/base/FileSystem.h"

namespace {
std::string HostDocumentsFolder()
{
    if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && env[0] == '/')
        return env;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!desktop.isEmpty() && QDir::isAbsolutePath(desktop))
        return desktop.toStdString();
    const char* home = std::getenv("HOME");
    // With HOME as /home/u this gives /home/u/Documents; with HOME unset or relative,
    // /tmp/Documents.
    return std::string(home && home[0] == '/' ? home : "/tmp") + "/Documents";
}
}  // namespace

CString GetUserDocumentsFolder()
{
    std::string host = HostDocumentsFolder();
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    CString folder = HandsetPathFromHost(host);
    if (folder.IsEmpty())
        folder = HandsetPathFromHost("/tmp");
    if (folder.Right(1) != CString(u"\\"))
        folder += u"\\";
    return folder;
}

BOOL EnsureUserDocumentsFolder()
{
    const CString folder = GetUserDocumentsFolder();
    const std::string host = HostPathFromHandset(folder);
    if (host.empty())
        return FALSE;
    struct stat st {};
    // stat follows links, so a link to a folder counts; a plain file of that name gives FALSE and
    // is left as it is.
    if (::stat(host.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return QDir().mkpath(QString::fromStdString(host)) ? TRUE : FALSE;
}

BOOL IsPlainFileName(const CString& name)
{
    if (name.IsEmpty() || name == CString(u".") || name == CString(u".."))
        return FALSE;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = name[i];
        if (c == u'\\' || c == u'/' || c < 0x20 || c == 0x7F)
            return FALSE;
    }
    return TRUE;
}

BOOL IsSymbolicLink(const CString& path)
{
    const std::string host = HostPathFromHandset(path);
    struct stat st {};
    // lstat examines the link itself, so one whose target is missing still counts.
    return !host.empty() && ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
