#pragma once
// The program's own open dialog: every matching file of the user's documents folder and the
// folders below it, with its icon, name and date or time, in a list sorted by name that a click
// on a heading sorts again.
#include <memory>
#include <vector>

#include "app/KVFileIconCache.h"
#include "app/KVSortListCtrl.h"
#include "dialogs/CKivDialog.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Time.h"

class CFileOpenDlg : public CKivDialog {
    DECLARE_DYNAMIC(CFileOpenDlg)

public:
    static constexpr UINT IDD = 838;
    static constexpr UINT kSoftKeyMenu = 840;
    static constexpr UINT kList = 10046;
    enum Mode { kDocuments = 0, kPictures = 1, kOwnDocuments = 2 };

    explicit CFileOpenDlg(CWnd* parent = nullptr);
    ~CFileOpenDlg() override;

    void SetMode(int mode) { m_mode = mode; }
    // The folder the walk starts in (the user's documents folder unless set).
    void SetRootFolder(const CString& folder) { m_root = folder; }
    const CString& GetPathBuffer() const { return m_filePath; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    KVSortListCtrl* List() const;

    // Whether a file of this name is listed in the mode.
    static bool Matches(int mode, const CString& fileName);
    // Whether the walk enters the folder (its full path ending with a separator).
    static bool IsWalkedFolder(const CString& folderPath);

    CString m_filePath;
    int m_mode = kDocuments;
    int m_rowCount = 0;

private:
    void Walk(const CString& folder, int depth);
    void AddFile(const CString& folder, const WIN32_FIND_DATA& data);

    CString m_root;
    KVFileIconCache m_icons;
    std::vector<std::unique_ptr<CString>> m_paths;  // the rows' full paths
};

// The date column of a file's last write, in local calendar fields: the time when it was written
// today, else the date. useLocale false gives the fallback forms ("%02d:%02d 오전/오후",
// "%02d-%02d-%02d").
CString FileDateText(const SYSTEMTIME& written, const SYSTEMTIME& today, bool useLocale = true);

// The open dialog in a mode; TRUE with the chosen path (empty when nothing was chosen).
BOOL RunFileOpenDialog(int mode, CString& path);
