#pragma once
// Opening a document of an older version (5.00, 6.00): the document opens the file that the
// conversion writes in the current format, in place of the file the user chose.
#include <functional>
#include <memory>

#include "platform/base/CString.h"
#include "platform/storage/StorageInterfaces.h"

class KVPasswordDlg;

namespace older_opening {
inline constexpr int kCurrentFormat = 0;  // not an older version: open the file itself
inline constexpr int kConverted = 1;      // open `converted` instead
inline constexpr int kRefused = -1;       // not converted; the user has been told (or cancelled)
}  // namespace older_opening

// Converts path into a new temporary file when its "Contents" header is that of 5.00 or 6.00,
// asking for a document password through passwordDialog. A failed conversion shows the
// conversion-failure message (not after a cancelled or refused password) and removes the file.
// For a file of the current version whose header was read here, checked (when given) receives
// the storage that look opened when it is the one the load would open now (DetectDocumentVersion's
// keep), the caller's to release; otherwise null.
int ConvertOlderVersionForOpening(LPCTSTR path, CString& converted,
                                  const std::function<std::unique_ptr<KVPasswordDlg>()>& passwordDialog,
                                  IStorage** checked = nullptr);

// Tells the opening of a document, while it lives, that its opener has just read the header of
// the file at path and found the current version, so the file is opened as it is without its
// header being read again (a look at the header reads and parses the whole compound file).
// It may hold the storage that look opened (DetectDocumentVersion's keep), which the load
// takes in place of opening the file again; one not taken is let go with it or at
// ReleaseCheckedStorage.
class CurrentVersionKnown {
public:
    explicit CurrentVersionKnown(LPCTSTR path, IStorage* checked = nullptr);
    ~CurrentVersionKnown();
    CurrentVersionKnown(const CurrentVersionKnown&) = delete;
    CurrentVersionKnown& operator=(const CurrentVersionKnown&) = delete;

    static bool Covers(LPCTSTR path);
    // The storage checked for path, now the caller's; null when none is held for it.
    static IStorage* TakeCheckedStorage(LPCTSTR path);
    void ReleaseCheckedStorage();

private:
    CString m_path;
    IStorage* m_checked;
    CurrentVersionKnown* m_outer;
};
