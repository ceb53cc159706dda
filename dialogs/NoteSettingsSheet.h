#pragma once
// "각주/미주 환경 설정": the footnote page, the endnote page and the cancel page over the
// document's two note settings (command 4251). Each page works on its own copy of one setting
// and of its separator line; RunNoteSettingsSheet writes the pages back into the settings given
// only on OK.
#include <memory>

#include "dialogs/CDlgPropertySheetCancelPage.h"
#include "platform/ui/PropertySheet.h"

class KVDrawObj;
class KVNote;

// One design for both pages: the number format, style, start number, numbering scheme and
// position, the space above the notes and the separator line.
class KVNoteEnvPage : public CPropertyPage {
public:
    KVNoteEnvPage(UINT portraitTemplate, UINT landscapeTemplate, bool footnote);
    ~KVNoteEnvPage() override;

    // The page's fields from a setting, and back into it (the line only when it was changed).
    void LoadFrom(const KVNote& note);
    void StoreInto(KVNote& note) const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKillActive() override;
    void OnSize(UINT type, int cx, int cy) override;
    // The line dialog on the page's line copy; TRUE when it changed it. Virtual so that a test
    // can answer for it.
    virtual BOOL RunLineDialog(KVDrawObj* line);

    LONG m_bSeparator = 1;
    LONG m_bColumnWidth = 0;
    LONG m_nNumberStyle = -1;
    CString m_strFormat;
    WORD m_nStartNumber = 1;
    LONG m_nSpace = 57;
    LONG m_nSeparatorLength = 2835;
    LONG m_nScheme = 0;    // 0 the first radio: the note's continuous flag set
    LONG m_nPosition = 0;  // 0 "보통", 1 "위첨자"
    std::unique_ptr<KVDrawObj> m_pLine;
    LONG m_bLineChanged = 0;
    LONG m_bInitialised = 0;
    int m_nLastOrientation = 0;

private:
    BOOL ReadControls(BOOL validate);
    void ApplySeparatorEnables();
    UINT m_portraitTemplate;
    UINT m_landscapeTemplate;
    bool m_bFootnote;
    bool m_bFilling = false;
};

class KVFEnvPage : public KVNoteEnvPage {
public:
    static constexpr UINT IDD = 521;
    static constexpr UINT kLandscapeTemplate = 10001;
    KVFEnvPage() : KVNoteEnvPage(IDD, kLandscapeTemplate, true) {}
};

class KVEEnvPage : public KVNoteEnvPage {
public:
    static constexpr UINT IDD = 523;
    static constexpr UINT kLandscapeTemplate = 10003;
    KVEEnvPage() : KVNoteEnvPage(IDD, kLandscapeTemplate, false) {}
};

// The pages come first, so that they outlive the sheet's part that still lists them.
struct KVNoteEnvSheetPages {
    KVFEnvPage m_footnotePage;
    KVEEnvPage m_endnotePage;
    CDlgPropertySheetCancelPage m_cancelPage;
};

class KVNoteEnvSheet : public KVNoteEnvSheetPages, public CPropertySheet {
public:
    static constexpr UINT kCaption = 21708;
    explicit KVNoteEnvSheet(CWnd* parent = nullptr, UINT selectPage = 0);
};

// Command 4251: the sheet over the two settings; on OK (the result) both are written back.
INT_PTR RunNoteSettingsSheet(KVNote* footnote, KVNote* endnote, CWnd* parent = nullptr);
