#pragma once
// "찾기 / 바꾸기": the modeless front of the program's find and replace state. It shows the two
// texts with their histories and the options, writes them into the state and starts one find,
// one replace or one replace-all, after which it closes itself. Its window going deletes it.
#include "dialogs/CKivDialog.h"

class KVCaret;
class KVFindReplace;
class KVKivOp;

class CDlgFindReplace : public CKivDialog {
public:
    static constexpr UINT IDD = 369;
    static constexpr UINT kLandscapeTemplate = 10045;
    static constexpr UINT kSoftKeyMenu = 2012;
    static constexpr int kMaxText = 50;

    CDlgFindReplace(KVFindReplace& finder, CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { Find(); }
    void OnCancel() override { DestroyWindow(); }
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }

    // What the buttons do. Each that reaches the document closes the dialog.
    void Find();
    void Replace();
    void ReplaceAll();
    void Stop();

    WCHAR m_searchText[260] = {};
    WCHAR m_replaceText[260] = {};

private:
    KVFindReplace& m_finder;
    void ReadControls();
    void UpdateControls();
    void FillCombos();
    // Reads the controls into the state: both texts (each to the front of its history).
    void StoreTexts();
    KVKivOp* Context() const;
    KVCaret* Caret() const;
    bool ReadOnly() const;
};

// Makes and shows the dialog over the parent; null when it could not be made.
CDlgFindReplace* OpenFindReplaceDialog(KVFindReplace& finder, CWnd* parent);
