#pragma once
// The column page ("단 지정") and the region page ("구역 지정") of the page-layout sheet, twins
// over the sheet's working record: the column page edits the columns of one block or of all
// blocks, the region page the blocks; both set the writing direction and the separator lines
// and open the body order dialog ("본문 순서 지정"), in which the columns are clicked in the
// order body text flows through them.
#include <vector>

#include "dialogs/CKivDialog.h"
#include "dialogs/PageSetupData.h"
#include "platform/ui/PropertySheet.h"

// What tells the two pages apart.
struct LayoutPageKind {
    UINT portraitTemplate, landscapeTemplate;
    UINT leftBox, rightBox, horizontalRadio, verticalRadio;
    UINT lineWidth, lineStyle, lineColor;
    UINT countEdit, countSpin, gapEdit, gapSpin;
    UINT labels[3];
    UINT scroll, equalSplit, order;
    UINT blockList;  // 0: the page always edits every block
    int maxCount;
    UINT countCommand;
    UINT labelText;   // the text after a label's number
    LONG smallest;    // mm kept when an overflow is taken back
    bool region;
    int unexpectedLimit, unexpectedStore;  // error codes of an unknown size field
};

class KVDlgPCLayoutPage : public CPropertyPage {
public:
    explicit KVDlgPCLayoutPage(const LayoutPageKind& kind);
    void SetData(KVPageSetupData* data) { m_pData = data; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKillActive() override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    // The body order dialog on a copy of the shown definition; virtual so that a test can
    // answer for it. TRUE on OK with the new order in the copy.
    virtual BOOL RunBodyOrder(KVPageDef* copy);

    // The sizes (widths and gaps, in order) of the shown block or of the blocks, and their count.
    std::vector<LONG> ShownSizes() const;
    int ShownCount() const;
    // The limit (mm) of a size field for the shown block.
    LONG FieldLimit(UINT field) const;

    BYTE m_nFirst = 0;  // the first of the three columns shown
    BYTE m_nShownCount = 0;
    UINT m_nLastEdited = 0;
    bool m_bEditing = false;
    int m_nLastCount = -1;
    int m_nLastOrientation = 0;

protected:
    const LayoutPageKind& m_kind;
    KVPageSetupData* m_pData = nullptr;

private:
    void Fill(UINT skipField);
    void FillBlockList();
    int ShownBlock() const;  // 0-based
    bool AllBlocksChosen() const;
    LONG Extent(const KVPageDef& def) const;
    void OnCount(LPARAM how);
    void OnSizeEdited(UINT field, LONG twips);
    void EqualSplit();
    void OnSide(UINT id);
    LONG GapField() const;
    int FieldIndex(UINT field) const;
    bool m_bFilling = false;
    int m_nListedBlocks = -1;
};

class KVDlgPCColumn : public KVDlgPCLayoutPage {
public:
    static constexpr UINT IDD = 407;
    static const LayoutPageKind kKind;
    KVDlgPCColumn() : KVDlgPCLayoutPage(kKind) {}
};

class KVDlgPCRegion : public KVDlgPCLayoutPage {
public:
    static constexpr UINT IDD = 417;
    static const LayoutPageKind kKind;
    KVDlgPCRegion() : KVDlgPCLayoutPage(kKind) {}
};

class CDlgBodyOrder : public CKivDialog {
public:
    static constexpr UINT IDD = 408;
    static constexpr UINT kLandscapeTemplate = 10004;
    explicit CDlgBodyOrder(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    // The column of a point of the dialog, or false.
    bool ColumnAt(POINT point, int* block, int* column) const;
    RECT GetColumnRect(int block, int column) const { return m_rects[block * kMaxBlockColumns + column]; }

    LONG m_nPaperWidth = 1;
    LONG m_nPaperHeight = 1;
    KVPageDef m_def;
    RECT m_rects[kMaxColumns]{};
    RECT m_preview{};
    float m_fScale = 1.0f;
    int m_nClicks = 0;

private:
    void ComputePreview();
};
