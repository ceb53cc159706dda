/*
 * Swaps a document of an older format for a temporary file in the current one before it is opened,
 * and remembers paths already found to be current. ConvertOlderVersionForOpening asks the living
 * CurrentVersionKnown objects first, and a path they cover skips both detection and conversion.
 * These objects form a stack through g_currentVersionKnown, searched from the innermost outwards,
 * so they must be destroyed in the reverse order of their construction. A storage held by one is
 * either handed over once or released by its holder.
 */
#include "docmodel/OlderVersionOpening.h"

#include <utility>

#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/FileNameServices.h"
#include "docmodel/KVDocConverters.h"
#include "docmodel/KVDocPassword.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kConversionFailed = 161;
CurrentVersionKnown* g_currentVersionKnown = nullptr;
}  // namespace

CurrentVersionKnown::CurrentVersionKnown(LPCTSTR path, IStorage* checked)
    : m_path(path ? path : u""), m_checked(checked), m_outer(g_currentVersionKnown)
{
    g_currentVersionKnown = this;
}

CurrentVersionKnown::~CurrentVersionKnown()
{
    ReleaseCheckedStorage();
    g_currentVersionKnown = m_outer;
}

IStorage* CurrentVersionKnown::TakeCheckedStorage(LPCTSTR path)
{
    if (!path || !*path)
        return nullptr;
    // The exchange empties the holder, so its destructor does not release what the caller now
    // owns, and a second request cannot get the same pointer from it.
    for (CurrentVersionKnown* known = g_currentVersionKnown; known; known = known->m_outer)
        if (known->m_checked && known->m_path == CString(path))
            return std::exchange(known->m_checked, nullptr);
    return nullptr;
}

void CurrentVersionKnown::ReleaseCheckedStorage()
{
    if (IStorage* checked = std::exchange(m_checked, nullptr))
        checked->Release();
}

bool CurrentVersionKnown::Covers(LPCTSTR path)
{
    if (!path || !*path)
        return false;
    for (const CurrentVersionKnown* known = g_currentVersionKnown; known; known = known->m_outer)
        if (known->m_path == CString(path))
            return true;
    return false;
}

int ConvertOlderVersionForOpening(LPCTSTR path, CString& converted,
                                  const std::function<std::unique_ptr<KVPasswordDlg>()>& passwordDialog,
                                  IStorage** checked)
{
    if (checked)
        *checked = nullptr;
    // checked stays null on this path; a storage held for the file is fetched through
    // TakeCheckedStorage instead.
    if (CurrentVersionKnown::Covers(path))
        return older_opening::kCurrentFormat;
    // The detection sees a flat file of the oldest version as the plain file it is, and an empty
    // "Contents" beside the page streams as a 5.00 document to repair on a private copy.
    const int version = DetectDocumentVersion(path, checked);
    // Every other detection result, not just the current version, sends the caller on to open the
    // file itself.
    if (version != docfile::kVersion500 && version != docfile::kVersion600 && version != docfile::kVersionFlat)
        return older_opening::kCurrentFormat;
    CString target;
    if (!MakeTempFileName(target, u"tmp")) {
        AfxMessageBox(kConversionFailed);
        return older_opening::kRefused;
    }
    // Declared outside the block so that the dialog's use ends before the result is judged and a
    // failure box can appear.
    int result = 0;
    {
        // The converter asks for the password through the opening document's dialog.
        PasswordDialogInUse dialog(passwordDialog);
        result = ConvertOldDocument(path, target);
    }
    if (result != legacy_result::kConverted) {
        DeleteFile(target);
        if (result != legacy_result::kPasswordRefused)
            AfxMessageBox(kConversionFailed);
        return older_opening::kRefused;
    }
    // Written only on success; the temporary file stays on disk for the caller to open.
    converted = target;
    return older_opening::kConverted;
}
