#pragma once
// Dialogs: a window made from a dialog template (its controls by class, id, text, place in
// dialog units and style), run modally by DoModal in a nested message loop with the program's
// main window disabled, or modelessly by Create. Enter is OK and Esc is Cancel; the OK and
// Cancel commands end a modal dialog with IDOK or IDCANCEL. On the handset a dialog fills the
// screen.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DialogLayout.h"

struct DialogItemTemplate {
    CString className;  // "EDIT", "BUTTON" ... or a registered control class
    UINT id = 0;
    CString text;
    RECT rect;          // dialog units
    DWORD style = WS_CHILD | WS_VISIBLE;
};
struct DialogTemplate {
    CString caption;
    std::vector<DialogItemTemplate> items;
};
// The templates are data: a dialog asks for its template by id.
void RegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate);
const DialogTemplate* FindDialogTemplate(UINT id);

// A control class that templates name: the object made for each such control and the window
// class its window is made of ("EDIT", "BUTTON" ...). The dialog owns the objects.
using ControlObjectFactory = CWnd* (*)();
void RegisterControlClass(const char16_t* className, ControlObjectFactory make, const char16_t* baseClass);

// Dialog units to pixels of the dialog: its template laid onto the room it has (DialogLayout.h);
// for another window, of the system font (a base unit of 6 by 13 pixels).
BOOL MapDialogRect(HWND dialog, LPRECT rect);

// Moves and sizes the dialog's controls to the items of another template, matched by id, and
// sets their texts again (the relayout on a change of orientation); the dialog units and the
// font follow the new template.
BOOL RelayoutDialog(HWND dialog, UINT templateId);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or the code given to EndDialog; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Modeless: the window stays until DestroyWindow.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(BOOL) {}

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void CenterWindow(CWnd* alternateOwner = nullptr) { (void)alternateOwner; }
    // The dialog's units and the font size they were made for.
    const DialogUnits& GetDialogUnits() const { return m_units; }
    // Lays the template onto the room the dialog has (its client area above the soft keys) and
    // takes the font size of the units; the controls are not moved.
    void TakeUnitsOf(const DialogTemplate& dialogTemplate);
    // The largest font at which every control's text is seen whole (after the texts change).
    void FitText();
    // The debug print of the dialog's size, font and the controls it cuts ("none").
    void TraceLayout() const;
    // The debug print of each control's id, place in the top-level window, size and text.
    void TraceControlPlaces(const CString& caption) const;

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    BOOL CreateDialogWindow(bool modal);
    // The dialog's window and controls as a child of another window (a property page).
    BOOL CreateChildDialog(CWnd* parent, const RECT& rect);
    BOOL CreateFromTemplate(DWORD style, const RECT& rect, CWnd* parent);
    // WM_NEXTDLGCTL: the focus to the next tab stop (wParam 0), the previous one (wParam not
    // 0), or, with lParam's low word set, to the control wParam names.
    void NextDialogControl(WPARAM wParam, LPARAM lParam);
    // The focus to the tab stop after (or before) the one that is or holds FOCUS; the first
    // (or last) when none does.
    void MoveToNextTabStop(const QWidget* focus, bool previous);
    // The dialog shown and made the active window; the text of an edit field that is its first
    // tab stop is selected, so that typing replaces what the field was filled with.
    void ShowAndActivate();
    int m_nModalResult = -1;
    bool m_modal = false;
    bool* m_ended = nullptr;
    bool m_creating = false;  // the window is there, its controls not yet
    std::vector<CWnd*> m_templateControls;
    DialogUnits m_units;
    int m_fontPixelSize = 0;
};
