#pragma once
// The program's own save dialog: a name, the folder (the user's documents folder only) and the
// type (the own document format only), so that it always gives documents folder + name +
// ".mlv".
#include <vector>

#include "dialogs/CKivDialog.h"

class CFileSaveDlg : public CKivDialog {
    DECLARE_DYNAMIC(CFileSaveDlg)

public:
    static constexpr UINT IDD = 101;
    static constexpr UINT kSoftKeyMenu = 850;
    static constexpr UINT kFolderList = 1689;
    static constexpr UINT kTypeList = 1690;
    static constexpr UINT kNameEdit = 1691;

    explicit CFileSaveDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(BOOL saveAndValidate) override;
    void OnOK() override;
    void OnShowWindow(BOOL show, UINT status) override;
    const CString& GetPath() const { return m_filePath; }

    CString m_fileName;
    CString m_filePath;

private:
    void SelectWholeName();
    // The data of the selected entry of one of the two lists.
    CString SelectedData(UINT listId, const std::vector<CString>& data) const;

    std::vector<CString> m_folders;
    std::vector<CString> m_types;
};
