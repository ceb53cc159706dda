/*
 * Picks a free numbered name beside an export's target, and removes such a file quietly.
 */
#include "filters/hwp/ExportBeside.h"

#include <sys/stat.h>

#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"

CString ExportBesideName(LPCTSTR target)
{
    for (int n = 1; n < 1000; ++n) {
        CString suffix;
        suffix.Format(u".%d.part", n);
        const CString name = CString(target) + suffix;
        struct stat st {};
        // lstat does not follow links, so a dangling symbolic link also counts as taken.
        if (::lstat(HostPathFromHandset(name).c_str(), &st) != 0)
            return name;
    }
    return CString();
}

void RemoveExportBeside(const CString& path)
{
    try {
        CFile::Remove(path);
    } catch (const CException&) {
        // Nothing was left there.
    }
}
