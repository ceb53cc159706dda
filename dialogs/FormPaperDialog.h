#pragma once
// " 원고지/모눈 양식 설정": the document's paper form (command 4622): manuscript paper of 200,
// 400, 600 or 1000 squares, letter paper, graph paper or a grid of the user's, with its paper,
// orientation, margins and options. The dialog edits a copy of the form; every change is laid
// out again by the form's own operations and shown, so it always shows a consistent form.
#include "dialogs/CKivDialog.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVPagination.h"

class CDlgFormPaper : public CKivDialog {
public:
    static constexpr UINT IDD = 429;
    static constexpr UINT kLandscapeTemplate = 9986;
    explicit CDlgFormPaper(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    KVFormInfo m_form;
    KVPagination m_pagination;  // carried, not edited
    LONG m_bPortrait = 1;       // 1 "세로", 0 "가로"
    LONG m_nCurrentPage = 1;
    LONG m_nPageCount = 1;

private:
    // ComputeGrid, then every field shown again but the one being typed in (0 for none).
    void LayOut(UINT typedIn = 0);
    void ShowFields(UINT typedIn);
    void OnStyle(BYTE style);
    void OnCountTyped(UINT id);
    void OnPaperChosen();
    void OnSizeTyped(UINT id, LONG value);
    void OnOrientation(bool portrait);
    void OnGapTyped();
    bool m_bInitialising = false;
    bool m_bShowing = false;
};
