#pragma once
// The paragraph format sheet ("단락 형식 지정"): the paragraph format page, the tab stops page
// and the cancel page over one paragraph-attribute change. The opener fills the change with the
// merge of the selection (a clear mask bit: the field differs and is shown empty), lets the
// sheet convert its lengths to whole points, runs it and, on OK, converts back and applies the
// fields whose bits are set.
#include "dialogs/CDlgPropertySheetCancelPage.h"
#include "dialogs/LineSpacingControls.h"
#include "platform/ui/PropertySheet.h"

// "단락 형식": alignment, word protection, baseline, letter and word spacing, the spaces and
// margins in points and the line spacing.
class KVDlgPara : public CPropertyPage {
public:
    static constexpr UINT IDD = 416;
    static constexpr UINT kLandscapeTemplate = 9999;
    KVDlgPara();
    void SetChange(KVParaAttChange* change) { m_pChange = change; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKillActive() override { return TRUE; }
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    LineSpacingControls m_spacing;
    UINT m_nLastAlignButton = 0;
    int m_nAlignToggle = 0;
    int m_nLastOrientation = 0;

private:
    KVParaAttChange* m_pChange = nullptr;
    bool m_bInitialised = false;
};

// "탭 위치/속성": the ten tab stops and the default tab width, written into the change as they
// are edited.
class KVDlgTab : public CPropertyPage {
public:
    static constexpr UINT IDD = 528;
    static constexpr UINT kLandscapeTemplate = 9997;
    KVDlgTab();
    void SetChange(KVParaAttChange* change) { m_pChange = change; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnKillActive() override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;

    int m_nLastOrientation = 0;

private:
    void FillList();
    void ShowSelectedStop();
    // The fill character the radios choose; 0 for none (with a beep when the own character is
    // chosen but its edit is empty).
    WORD ReadFillChoice(bool* missing = nullptr);
    int Selection() const;
    void SuggestPosition(int position);
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    void OnAlignment(UINT id);
    void OnFill(UINT id);

    KVParaAttChange* m_pChange = nullptr;
    bool m_bInitialised = false;
    bool m_bFilling = false;  // the page's own writes into its edits are no user's typing
};

// The pages come first, so that they outlive the sheet's part that still lists them.
struct KVDlgParaSheetPages {
    KVDlgPara m_paraPage;
    KVDlgTab m_tabPage;
    CDlgPropertySheetCancelPage m_cancelPage;
};

class KVDlgParaSheet : public KVDlgParaSheetPages, public CPropertySheet {
public:
    static constexpr UINT kCaption = 476;
    explicit KVDlgParaSheet(CWnd* parent = nullptr, UINT selectPage = 0);

    // Step before the run: the lengths into whole points, the two spacings remembered.
    void PrepareForEditing();
    // Step after OK: the lengths back into twips; a spacing whose bit was set on opening stays
    // in the change only when its value changed.
    void FinishEditing();

    KVParaAttChange m_change;

private:
    DWORD m_openingMask = 0;
    SHORT m_openingLetter = 0;
    WORD m_openingWord = 0;
};
