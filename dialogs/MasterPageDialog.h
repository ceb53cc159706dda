#pragma once
// "마스터 쪽 설정": which master page the body pages of a range use, for left-hand and
// right-hand pages apart in a two-sided document (command 4246). The caller fills the public
// members, runs DoModal and on IDOK applies the checks, the range and the two master numbers
// to the pages. Master numbers count from 1; 0 means no master page.
#include "dialogs/CKivDialog.h"

class KVPageArray;

class CDlgMasterPage : public CKivDialog {
public:
    static constexpr UINT IDD = 549;
    static constexpr UINT kLandscapeTemplate = 10028;
    explicit CDlgMasterPage(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    // The master count and the current page's master number from the two page arrays.
    void ReadPages(const KVPageArray* bodyPages, const KVPageArray* masterPages);
    // Whether a body page is a left-hand page by the document's parity rule.
    bool IsLeftHandPage(int page) const;

    LONG m_bInitialised = 0;
    LONG m_bUpdating = 1;
    LONG m_nLastPage = 1;
    LONG m_nFirstPage = 1;
    LONG m_nCurrentPage = 1;
    // The pagination's odd/even setting: two-sided, and the side of the first page (1 left).
    BYTE m_bTwoSided = 0;
    BYTE m_nStartSide = 0;
    LONG m_nMasterCount = 0;
    LONG m_nCurrentMaster = 1;

    LONG m_bLeft = 0;
    LONG m_bRight = 0;
    LONG m_nStart = 1;
    LONG m_nEnd = 1;
    LONG m_nLeftMaster = 1;   // for left-hand pages, or every page of a one-sided document
    LONG m_nRightMaster = 1;  // for right-hand pages
    LONG m_nRange = -1;

private:
    void ShowRange(LONG start, LONG end);
    void EnableSides(BOOL enable);
};

