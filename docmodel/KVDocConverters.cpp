/*
 * Each conversion or export forwards to a function pointer held in one process-wide table, read at
 * the moment of the call, so a converter installed later is picked up by the next call.
 * PasswordDialogInUse swaps the password dialog factory in its constructor and swaps it back in
 * its destructor.
 */
#include "docmodel/KVDocConverters.h"

#include <utility>

#include "docmodel/KVDocPassword.h"

KVDocConverters& DocConverters()
{
    static KVDocConverters converters;
    return converters;
}

int ConvertLegacyFile(LPCTSTR sourcePath, LPCTSTR targetPath)
{
    auto convert = DocConverters().convertLegacy;
    return convert ? convert(sourcePath, targetPath) : legacy_result::kFailed;
}

int ConvertFlatFile(LPCTSTR sourcePath, LPCTSTR targetPath)
{
    auto convert = DocConverters().convertFlatThroughOlderVersion;
    return convert ? convert(sourcePath, targetPath) : legacy_result::kFailed;
}

int ExportHwp3File(LPCTSTR nativePath, LPCTSTR targetPath)
{
    auto write = DocConverters().exportHwp3;
    return write ? write(nativePath, targetPath) : 0;
}

int ExportWordFile(LPCTSTR nativePath, LPCTSTR targetPath)
{
    auto write = DocConverters().exportWord;
    return write ? write(nativePath, targetPath) : 0;
}

PasswordDialogInUse::PasswordDialogInUse(const PasswordDialogFactory& factory)
{
    auto exchange = DocConverters().exchangePasswordDialog;
    if (factory && exchange) {
        m_previous = exchange(factory);
        m_exchanged = true;
    }
}

PasswordDialogInUse::~PasswordDialogInUse()
{
    // The flag decides, not m_previous, because the factory in use before may have been empty and
    // still has to be put back.
    if (m_exchanged)
        DocConverters().exchangePasswordDialog(std::move(m_previous));
}
