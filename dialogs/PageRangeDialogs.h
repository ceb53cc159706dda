#pragma once
// The dialogs of the page commands: copying (4238), deleting (4237), adding (4236) and pasting
// (4255) pages and going to a page (4102). The caller sets the public members, runs DoModal and
// on IDOK reads them back and carries out the command; the dialogs only collect and check page
// numbers. They have no soft keys: their own "확인" and "취소" end them.
#include "dialogs/CKivDialog.h"

class CDlgCopyPage : public CKivDialog {
public:
    static constexpr UINT IDD = 615;
    static constexpr UINT kLandscapeTemplate = 10047;
    explicit CDlgCopyPage(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nFirstPage = 1;
    LONG m_nLastPage = 1;
    LONG m_nCurrentPage = 1;
    LONG m_bInitialised = 0;
    LONG m_nRange = -1;  // 0 the current page, 1 every page, 2 some pages
    LONG m_nStart = 1;
    LONG m_nEnd = 1;

private:
    void ShowRange(LONG start, LONG end);
    bool m_bUpdating = false;
};

class CDlgDeletePage : public CKivDialog {
public:
    static constexpr UINT IDD = 388;
    static constexpr UINT kLandscapeTemplate = 10023;
    explicit CDlgDeletePage(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nFirstPage = 1;
    LONG m_nLastPage = 1;
    LONG m_nStart = 1;
    LONG m_nEnd = 1;
};

class CDlgAddPage : public CKivDialog {
public:
    static constexpr UINT IDD = 9976;
    static constexpr UINT kLandscapeTemplate = 10022;
    explicit CDlgAddPage(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nCount = 2;
    LONG m_nPosition = 1;
    LONG m_nSide = 1;  // 0 before ("앞에"), 1 after ("뒤에")
    LONG m_nLastPage = 1;

private:
    bool m_bInitialised = false;
};

class CDlgPastePage : public CKivDialog {
public:
    static constexpr UINT IDD = 616;
    static constexpr UINT kLandscapeTemplate = 10015;
    explicit CDlgPastePage(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nCurrentPage = 1;
    LONG m_nLastPage = 1;
    LONG m_nFirstPage = 1;
    // 0 before the current page, 1 after it, 2 before the given page, 3 after it.
    LONG m_nPlace = 1;
    LONG m_nPage = 1;

private:
    bool m_bInitialised = false;
};

class CDlgGoToPage : public CKivDialog {
public:
    static constexpr UINT IDD = 389;
    static constexpr UINT kLandscapeTemplate = 10021;
    explicit CDlgGoToPage(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nLastPage = 1;
    LONG m_nCurrentPage = 1;
    LONG m_nPage = 1;
};
