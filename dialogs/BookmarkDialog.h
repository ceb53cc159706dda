#pragma once
// "책갈피": the document's bookmarks, to go to one, delete one or register a new one at the
// caret (command 4247). Going and deleting happen inside the dialog; registering is the
// opener's, after the dialog ends with kRegister and the name in m_strName. Names that begin
// with "_" belong to the program and are never listed.
#include <vector>

#include "dialogs/CKivDialog.h"

class KVBkMkArray;
class KVKivOp;

class CDlgBookmark : public CKivDialog {
public:
    static constexpr UINT IDD = 354;
    static constexpr UINT kLandscapeTemplate = 10050;
    static constexpr INT_PTR kRegister = 1686;
    static constexpr INT_PTR kGoTo = 1011;
    static constexpr UINT kSoftKeyMenu = 2010;

    CDlgBookmark(KVKivOp* context, KVBkMkArray* bookmarks, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    KVKivOp* m_pContext;
    KVBkMkArray* m_pBookmarks;  // none when the document has no bookmark table
    CString m_strName;
    // The caret's mode (0 none); read from the context when there is one.
    BYTE m_nCaretMode = 0;

private:
    void UpdateButtons();
    void GoTo();
    void DeleteNamed();
    CString ReadName() const;
    bool IsListedName(const CString& name) const;
};
