#pragma once
// The dialogs of the table commands: a new table's rows, columns and size rules ("새 도표
// 만들기"), inserting and deleting rows or columns ("셀 삽입/삭제"), splitting cells ("셀
// 나누기") and the inner margins of cells ("셀 안 여백 지정"). The opener sets the inputs,
// runs the dialog and on OK reads the outputs.
#include "dialogs/CKivDialog.h"

class CKivDoc;
class KVTableEditor;

// The grid preview of the new table dialog: white, with the grid of the numbers in the
// dialog's rows and columns edits.
class CTableGridPreview : public CWnd {
public:
    void OnPaint() override;
};

class CDlgNewTable : public CKivDialog {
public:
    static constexpr UINT IDD = 777;
    static constexpr UINT kLandscapeTemplate = 9995;
    CDlgNewTable(CKivDoc* document, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DoDataExchange(BOOL saveAndValidate) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    // The numbers now in the rows and columns edits, within 1..10.
    int PreviewRows() const;
    int PreviewColumns() const;

    LONG m_nColumns = 5;
    LONG m_nRows = 4;
    LONG m_nHeight = 0;
    LONG m_nWidth = 0;
    LONG m_nPlacement = -1;   // 0 as a character, 1 as an object
    LONG m_nHeightRule = -1;  // 0 automatic, 1 a given value
    LONG m_nWidthRule = -1;   // 0 the paragraph, 1 the column, 2 a given value
    CKivDoc* m_pDocument;
    LONG m_nMaxRows = 10;
    LONG m_nMaxColumns = 10;

    // What the initialisation reads from the document (ReadDocumentState), or a caller sets
    // without one: the caret's mode (0 none, 1 caret, 2 block), the option that places new
    // tables as objects, the paper of the page that limits the size, the width of the frame
    // that holds the caret's line.
    LONG m_nCaretMode = 1;
    BOOL m_bObjectOption = FALSE;
    LONG m_nPaperWidth = 11906;
    LONG m_nPaperHeight = 16838;
    LONG m_nCaretFrameWidth = 0;

    // The rows and columns last confirmed, for the whole run of the program.
    static LONG s_nLastRows;
    static LONG s_nLastColumns;

private:
    void ReadDocumentState();
    void UpdateSizeControls();
    void OnCountEdited(UINT id);
    bool m_bFilling = false;
};

class CDlgCellInsertDelete : public CKivDialog {
public:
    static constexpr UINT IDD = 468;
    static constexpr UINT kLandscapeTemplate = 9993;
    static constexpr LONG kInsert = 109;
    static constexpr LONG kDelete = 110;
    static constexpr LONG kRows = 111;
    static constexpr LONG kColumns = 112;
    static constexpr LONG kFirstPlace = 8805;
    static constexpr LONG kSecondPlace = 8806;
    explicit CDlgCellInsertDelete(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DoDataExchange(BOOL saveAndValidate) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    // The table editor's classification of the selected block: 2 rows only, 3 columns only.
    virtual int ClassifyBlock();

    LONG m_nMode = kInsert;
    LONG m_nSelectionKind = 1;  // 1 none, 2 no block, 3 block, 4 whole rows, 5 whole columns, 6 whole table
    KVTableEditor* m_pTableEditor = nullptr;
    LONG m_nCount = 1;
    LONG m_bInitialised = 0;

    // The choices kept between uses.
    static LONG s_nDirection;
    static LONG s_nPosition;

private:
    // The caption, texts, checks and disables of the mode; FALSE when the dialog ended at once.
    BOOL ApplyMode(BOOL mayEnd);
    void ShowDirection(LONG direction);
};

class CDlgCellSplit : public CKivDialog {
public:
    static constexpr UINT IDD = 469;
    static constexpr UINT kLandscapeTemplate = 9990;
    explicit CDlgCellSplit(KVTableEditor* editor, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    virtual BOOL IsRectangular();
    virtual BOOL IsOneSplitCell();

    LONG m_bInitialised = 0;
    LONG m_nMaxColumns = 63;
    LONG m_nMaxRows = 63;
    LONG m_nColumns = 2;
    LONG m_nRows = 1;
    LONG m_nMaxRowsNoMerge = 63;
    LONG m_nMaxRowsMerge = 63;
    KVTableEditor* m_pTableEditor;
    LONG m_bMerge = 0;

private:
    void OnCountEdited(UINT id, LONG* member, LONG maximum);
};

class CDlgCellMargin : public CKivDialog {
public:
    static constexpr UINT IDD = 922;
    static constexpr UINT kLandscapeTemplate = 10049;
    explicit CDlgCellMargin(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LONG m_nLeft = 0;
    LONG m_nRight = 0;
    LONG m_nTop = 0;
    LONG m_nBottom = 0;

private:
    LONG m_bGuard = 0;
    LONG m_bInitialised = 0;
};
