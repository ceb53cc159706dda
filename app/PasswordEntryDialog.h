#pragma once
// The window of the document password flows: a caption, a prompt and an entry whose characters
// are not shown, in a portrait and a landscape layout.
#include "dialogs/CKivDialog.h"

class CPasswordEntryDlg : public CKivDialog {
    DECLARE_DYNAMIC(CPasswordEntryDlg)

public:
    static constexpr UINT IDD = 9501;
    static constexpr UINT kLandscapeTemplate = 10016;
    static constexpr UINT kEntry = 1000;
    static constexpr UINT kPrompt = 1001;

    CPasswordEntryDlg(const CString& caption, const CString& prompt, int maxLength);
    ~CPasswordEntryDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    // The entry given on OK; cleared by the destructor.
    CString& Entry() { return m_entry; }

private:
    void HideEntry();

    CString m_caption;
    CString m_prompt;
    int m_maxLength;
    CString m_entry;
};

// Shows the entry window over the program's main window; TRUE with what was typed (at most
// maxLength characters) on OK. Without a main window nothing is shown and the answer is Cancel.
BOOL RunPasswordEntry(const CString& caption, const CString& prompt, int maxLength, CString& entry);
