#pragma once
// The converters the document hands a file to without knowing them: the older versions' readers
// make a file of the current format from an older document, and the HWP 3.0 and Word writers
// make an export from a native file. Their folders install them at start-up (the shell calls
// each folder's Install function); a missing converter fails as a conversion that could not be
// done.
#include <functional>
#include <memory>

#include "platform/base/Types.h"

class KVPasswordDlg;

// Result codes of the conversion of an older document.
namespace legacy_result {
inline constexpr int kConverted = 1;
inline constexpr int kNotACompoundFile = -1;
inline constexpr int kNoContents = -4;
inline constexpr int kContentsUnreadable = -5;
inline constexpr int kFailed = -10;          // wrong version, or any failure of load, mapping, writing
inline constexpr int kTargetNotCreated = -11;
inline constexpr int kNoMemory = -14;
inline constexpr int kPasswordRefused = -100;
}  // namespace legacy_result

// What makes the dialog an older document's password is asked through.
using PasswordDialogFactory = std::function<std::unique_ptr<KVPasswordDlg>()>;

struct KVDocConverters {
    // A document of version 5.00 or 6.00 at sourcePath into a new file at targetPath; one of
    // the legacy_result codes.
    int (*convertLegacy)(LPCTSTR sourcePath, LPCTSTR targetPath) = nullptr;
    // A flat file of the oldest version, through a 5.00 document beside the target.
    int (*convertFlatThroughOlderVersion)(LPCTSTR sourcePath, LPCTSTR targetPath) = nullptr;
    // Makes the older versions' readers ask for a password through dialogs of the factory;
    // answers the factory they used before.
    PasswordDialogFactory (*exchangePasswordDialog)(PasswordDialogFactory factory) = nullptr;
    // The native file at nativePath written to targetPath as an HWP 3.0 or a Word file; nonzero
    // when it was written.
    int (*exportHwp3)(LPCTSTR nativePath, LPCTSTR targetPath) = nullptr;
    int (*exportWord)(LPCTSTR nativePath, LPCTSTR targetPath) = nullptr;
};

// The process-wide converters; their owners fill them in at start-up.
KVDocConverters& DocConverters();

// The converters as the document calls them: kFailed, or 0 for an export, when one is missing.
int ConvertLegacyFile(LPCTSTR sourcePath, LPCTSTR targetPath);
int ConvertFlatFile(LPCTSTR sourcePath, LPCTSTR targetPath);
int ExportHwp3File(LPCTSTR nativePath, LPCTSTR targetPath);
int ExportWordFile(LPCTSTR nativePath, LPCTSTR targetPath);

// For its lifetime the older versions' readers ask for a password through the factory's dialogs
// (an empty factory changes nothing); the factory used before comes back at its end.
class PasswordDialogInUse {
public:
    explicit PasswordDialogInUse(const PasswordDialogFactory& factory);
    ~PasswordDialogInUse();
    PasswordDialogInUse(const PasswordDialogInUse&) = delete;
    PasswordDialogInUse& operator=(const PasswordDialogInUse&) = delete;

private:
    bool m_exchanged = false;
    PasswordDialogFactory m_previous;
};
