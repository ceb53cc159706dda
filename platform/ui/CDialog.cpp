/*
 * Builds dialogs from templates registered by id and runs them modally or modelessly.
 * CreateFromTemplate makes the window, lays the template onto its client area and makes the
 * controls; DoModal and Create then send WM_INITDIALOG, which fills the fields and fits the text
 * before the dialog is shown. PreTranslateMessage turns Enter and Esc into WM_COMMAND, OnCommand
 * turns that into OnOK or OnCancel, and those call EndDialog. Templates and control classes sit in
 * two maps shared by all dialogs, so they have to be registered before a dialog that names them is
 * made.
 */
#include "platform/ui/CDialog.h"

#include <algorithm>
#include <map>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "platform/base/DebugPrint.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {
// A function-local static is built on first use, so a template may be registered from another
// file's static initialiser whatever the order of initialisation.
std::map<UINT, DialogTemplate>& Templates()
{
    static std::map<UINT, DialogTemplate> templates;
    return templates;
}
// The object to make for a control and the window class passed to its CreateEx; the two differ
// when a registered class is built on a standard one.
struct ControlClass {
    ControlObjectFactory make;
    CString baseClass;
};
// Keys are upper case, so both registration and lookup go through Upper. The four standard classes
// are there from the start, and registering one of these names again replaces its entry.
std::map<std::u16string, ControlClass>& ControlClasses()
{
    static std::map<std::u16string, ControlClass> classes = {
        {u"EDIT", {[]() -> CWnd* { return new CEdit; }, u"EDIT"}},
        {u"BUTTON", {[]() -> CWnd* { return new CButton; }, u"BUTTON"}},
        {u"COMBOBOX", {[]() -> CWnd* { return new CComboBox; }, u"COMBOBOX"}},
        {u"LISTBOX", {[]() -> CWnd* { return new CListBox; }, u"LISTBOX"}},
    };
    return classes;
}
// Folds only a to z, which makes class names match without regard to case: "Edit" and "EDIT" give
// the same key. Other letters stay as they are.
std::u16string Upper(const CString& s)
{
    std::u16string u(static_cast<LPCTSTR>(s));
    for (char16_t& c : u)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return u;
}
// Base unit of the fallback in MapDialogRect: 4 horizontal units are 6 pixels and 8 vertical units
// are 13.
constexpr int kBaseX = 6;
constexpr int kBaseY = 13;
// A top-level dialog keeps the bottom of the screen for its soft keys.
constexpr int kSoftKeyRoom = 32;

// Null for a dead handle as well as for a live window that is not a CDialog; callers use that to
// choose their fallback.
CDialog* DialogOf(HWND h) { return ui_internal::IsLive(h) ? dynamic_cast<CDialog*>(h->wnd) : nullptr; }
}  // namespace

void RegisterControlClass(const char16_t* className, ControlObjectFactory make, const char16_t* baseClass)
{
    ControlClasses()[Upper(CString(className))] = ControlClass{make, baseClass};
}

void RegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate) { Templates()[id] = std::move(dialogTemplate); }

// The pointer refers into the map, whose nodes do not move, so it stays good while other ids are
// registered. Registering the same id again changes the template it points to.
const DialogTemplate* FindDialogTemplate(UINT id)
{
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : &it->second;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect)
        return FALSE;
    if (const CDialog* d = DialogOf(dialog)) {
        *rect = MapDialogUnits(d->GetDialogUnits(), *rect);
        return TRUE;
    }
    // Multiplies before dividing so that little is lost to whole numbers: left 10 gives 60 / 4 =
    // 15, top 10 gives 130 / 8 = 16.
    rect->left = rect->left * kBaseX / 4;
    rect->right = rect->right * kBaseX / 4;
    rect->top = rect->top * kBaseY / 8;
    rect->bottom = rect->bottom * kBaseY / 8;
    return TRUE;
}

BOOL RelayoutDialog(HWND dialog, UINT templateId)
{
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (!t || !IsWindow(dialog))
        return FALSE;
    // The units must be taken before the loop, because MapDialogRect reads them from the dialog. A
    // window that is not a CDialog still gets its controls moved, with the fallback units.
    CDialog* d = DialogOf(dialog);
    if (d)
        d->TakeUnitsOf(*t);
    for (const DialogItemTemplate& item : t->items) {
        HWND control = GetDlgItem(dialog, static_cast<int>(item.id));
        // An item the dialog has no control for is passed over; controls the new template does not
        // name keep their place.
        if (!control)
            continue;
        RECT rc = item.rect;
        MapDialogRect(dialog, &rc);
        MoveWindow(control, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
        // Edits are left out so that a relayout does not overwrite what the user typed. An empty
        // template text also leaves the control's text alone.
        if (!item.text.IsEmpty() && item.className.CompareNoCase(u"EDIT") != 0)
            SetWindowTextW(control, item.text);
    }
    // Runs after the moves and the new texts, since both decide which font fits.
    if (d)
        d->FitText();
    return TRUE;
}

void CDialog::TakeUnitsOf(const DialogTemplate& dialogTemplate)
{
    RECT client{};
    GetClientRect(&client);
    // Only a top-level dialog gives up the 32 pixels for soft keys: a client area 320 high leaves
    // 288 for the template, while a child dialog uses all 320.
    const bool topLevel = !(GetStyle() & WS_CHILD);
    const int height = static_cast<int>(client.bottom - client.top) - (topLevel ? kSoftKeyRoom : 0);
    m_units = DialogUnitsFor(dialogTemplate, static_cast<int>(client.right - client.left), height);
    m_fontPixelSize = DialogFontPixelSize(m_units);
    if (QWidget* w = GetWidget()) {
        QFont font = w->font();
        font.setPixelSize(m_fontPixelSize);
        w->setFont(font);
    }
}

void CDialog::TraceLayout() const
{
    if (!IsDebugPrintEnabled() || !GetWidget())
        return;
    QWidget* w = GetWidget();
    CString cut;
    // Gathers the ids as " 12 15"; an empty list is printed as " none".
    for (UINT id : ControlsNotSeenWhole(w)) {
        cut += u' ';
        cut += CString::FromUtf8(std::to_string(id));
    }
    CString caption;
    GetWindowText(caption);
    OutputDebugString(CString(u"dialog layout: [") + caption + u"] " +
                      CString::FromUtf8(std::to_string(w->width()) + "x" + std::to_string(w->height()) + " font " +
                                        std::to_string(w->font().pixelSize()) + " cut:") +
                      (cut.IsEmpty() ? CString(u" none") : cut) + u"\n");
    TraceControlPlaces(caption);
}

void CDialog::TraceControlPlaces(const CString& caption) const
{
    // Where each control lies in the top-level window, so that a driver of the program finds a
    // control by its id or text instead of by a place worked out from one template's layout.
    QWidget* w = GetWidget();
    for (QObject* o : w->children()) {
        auto* control = qobject_cast<QWidget*>(o);
        HWND h = control ? ui_internal::HandleOfWidget(control) : nullptr;
        // Visibility is asked relative to the dialog, because this runs during WM_INITDIALOG,
        // before the dialog itself is shown. Controls with id 0 and widgets that are windows of
        // their own are left out.
        if (!h || h->id == 0 || control->isWindow() || !control->isVisibleTo(w))
            continue;
        const QPoint at = control->mapTo(control->window(), QPoint(0, 0));
        char16_t text[256] = {};
        ::GetWindowTextW(h, text, 256);
        CString shown(text);
        // Line breaks become spaces so that each control stays on one line of the trace.
        shown.Replace(u"\n", u" ");
        shown.Replace(u"\r", u" ");
        OutputDebugString(CString(u"dialog control: [") + caption + u"] " +
                          CString::FromUtf8(std::to_string(h->id) + " " + std::to_string(at.x()) + "," +
                                            std::to_string(at.y()) + " " + std::to_string(control->width()) +
                                            "x" + std::to_string(control->height()) + " ") +
                          shown + u"\n");
    }
}

void CDialog::FitText()
{
    // The size is 0 until TakeUnitsOf has run, so a dialog made without a template is not fitted.
    if (m_fontPixelSize > 0)
        FitDialogText(GetWidget(), m_fontPixelSize);
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

// The window goes first, while the control objects are still there; then the dialog deletes the
// objects, which it owns.
CDialog::~CDialog()
{
    if (m_hWnd)
        DestroyWindow();
    for (CWnd* control : m_templateControls)
        delete control;
}

// A top-level dialog covers the whole handset screen. m_modal is set before the window exists, so
// a handler that runs during creation already sees the right mode.
BOOL CDialog::CreateDialogWindow(bool modal)
{
    EnsureUiApplication();
    const HandsetScreen& screen = GetHandsetScreen();
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    m_modal = modal;
    return CreateFromTemplate(WS_POPUP, RECT{0, 0, screen.width, screen.height}, owner);
}

BOOL CDialog::CreateChildDialog(CWnd* parent, const RECT& rect)
{
    EnsureUiApplication();
    m_modal = false;
    return CreateFromTemplate(WS_CHILD, rect, parent);
}

// An unknown template id is not a failure: the window is made with no caption and no controls.
// Only a window that cannot be made, or is gone by the end, gives FALSE.
BOOL CDialog::CreateFromTemplate(DWORD style, const RECT& rect, CWnd* parent)
{
    const DialogTemplate* t = FindDialogTemplate(m_nIDHelp);
    // While this is set OnWndMsg swallows WM_SIZE, so a resize handler does not look for controls
    // that are not made yet.
    m_creating = true;
    if (!CreateEx(0, u"MelvarDialog", t ? static_cast<LPCTSTR>(t->caption) : u"", style, rect, parent, 0)) {
        m_creating = false;
        return FALSE;
    }
    if (t) {
        // Comes before the loop, because each MapDialogRect below uses the units set here.
        TakeUnitsOf(*t);
        for (const DialogItemTemplate& item : t->items) {
            RECT rc = item.rect;
            MapDialogRect(m_hWnd, &rc);
            auto it = ControlClasses().find(Upper(item.className));
            // A class nobody registered gets a plain CWnd, with the item's own class name as its
            // window class.
            CWnd* control = it != ControlClasses().end() ? it->second.make() : new CWnd;
            const CString windowClass = it != ControlClasses().end() ? it->second.baseClass : item.className;
            // A control that cannot be made is dropped and the dialog goes on without it, so code
            // that looks up a control by id may find none.
            if (!control->CreateEx(0, windowClass, item.text, item.style | WS_CHILD, rc, this, item.id)) {
                delete control;
                continue;
            }
            m_templateControls.push_back(control);
        }
    }
    // The dialog's first size message comes with its controls in place.
    m_creating = false;
    RECT client;
    GetClientRect(&client);
    // Stands in for the size messages swallowed above, so the handler runs once with all controls
    // made.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    return m_hWnd != nullptr;
}

// The dialog object must outlive the call, since the result is read from it after DestroyWindow.
INT_PTR CDialog::DoModal()
{
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // Remembered so that an owner already disabled, say by an outer dialog, is not enabled when
    // this one ends.
    const bool ownerWasEnabled = owner && owner->m_hWnd && owner->IsWindowEnabled();
    if (!CreateDialogWindow(true))
        return -1;
    if (ownerWasEnabled)
        owner->EnableWindow(FALSE);
    // Set before WM_INITDIALOG: if the handler returns -1 the loop is skipped and -1 is the
    // result, and a code given to EndDialog during initialisation is not overwritten.
    m_nModalResult = -1;
    bool ended = false;
    // Lets EndDialog reach this local flag during initialisation; once it is set, the dialog is
    // neither shown nor looped.
    m_ended = &ended;
    if (SendMessage(WM_INITDIALOG, 0, 0) != -1 && !ended) {
        ShowAndActivate();
        m_nModalResult = RunModalLoop();
    }
    m_ended = nullptr;
    // The owner's window may have been destroyed during the loop, so its handle is checked again
    // here and before the activation below.
    if (ownerWasEnabled && owner->m_hWnd)
        owner->EnableWindow(TRUE);
    DestroyWindow();
    if (ownerWasEnabled && owner->m_hWnd)
        owner->SetForegroundWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDHelp = templateId;
    m_pParentWnd = parent;
    if (!CreateDialogWindow(false))
        return FALSE;
    SendMessage(WM_INITDIALOG, 0, 0);
    // A modeless dialog becomes the active window too: the keys typed next are its own, not the
    // document's behind it.
    ShowAndActivate();
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// TRUE reads the controls into the members, as OnOK does; FALSE fills the controls, as
// OnInitDialog does. The work is in the DoDataExchange override.
BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    DoDataExchange(saveAndValidate);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result)
{
    // Stored in both modes. A modeless dialog stops here, so the base OnOK records IDOK and leaves
    // the window open.
    m_nModalResult = result;
    if (!m_modal)
        return;
    if (m_ended && !*m_ended && ModalLoopDepth() == 0) {
        *m_ended = true;  // ended during its own initialisation: the loop never starts
        return;
    }
    EndModalLoop(result);
}

namespace {
constexpr DWORD kPushButton = 0x0000, kDefaultPushButton = 0x0001;  // BS_PUSHBUTTON, BS_DEFPUSHBUTTON

bool IsPushButton(HWND h)
{
    if (!ui_internal::IsLive(h) || h->className.CompareNoCase(u"BUTTON") != 0)
        return false;
    // The low four bits hold the button kind: style 0x50010001 gives 1, a default push button,
    // while a check box gives 2 or 3 and is refused.
    const DWORD kind = h->style & 0xF;
    return kind == kPushButton || kind == kDefaultPushButton;
}

// The command Enter gives in a dialog: the push button that has the keyboard, else the dialog's
// default push button, else IDOK; nothing when the default button is disabled.
UINT EnterCommand(HWND dialog, HWND focus)
{
    if (focus != dialog && IsPushButton(focus) && focus->widget && focus->widget->isEnabled())
        return focus->id;
    if (ui_internal::IsLive(dialog) && dialog->widget)
        for (QObject* o : dialog->widget->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            HWND h = w ? ui_internal::HandleOfWidget(w) : nullptr;
            // The first default button decides. When it is disabled the result is 0, and
            // PreTranslateMessage then eats Enter without sending a command.
            if (IsPushButton(h) && (h->style & 0xF) == kDefaultPushButton)
                return w->isEnabled() ? h->id : 0;
        }
    return IDOK;
}

// Selects the whole text of the edit a control is or holds, as a field reached by the keyboard
// shows it, ready to be typed over.
void SelectEditText(QWidget* control)
{
    if (!control)
        return;
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        if (auto* combo = qobject_cast<QComboBox*>(control))
            edit = combo->lineEdit();
    // Reached for a control that is no edit and for a combo without an editable line; a composite
    // control may still hold an edit among its children.
    if (!edit)
        edit = control->findChild<QLineEdit*>();
    if (edit)
        edit->selectAll();
}
}  // namespace

// TRUE means the key is used up; FALSE leaves it to the control. Tab yields to DLGC_WANTTAB or
// DLGC_WANTALLKEYS, Enter and Esc only to DLGC_WANTALLKEYS.
BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(VK_TAB)) {
        // Tab moves to the next field, Shift+Tab to the one before, unless the control takes
        // the key itself.
        if (msg->hwnd != m_hWnd &&
            (::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, 0) & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
            return FALSE;
        const QWidget* from = msg->hwnd != m_hWnd && ui_internal::IsLive(msg->hwnd) ? msg->hwnd->widget.data()
                                                                                : QApplication::focusWidget();
        // A negative key state means Shift is down, which asks for the previous stop.
        MoveToNextTabStop(from, GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && (msg->wParam == static_cast<WPARAM>(VK_RETURN) ||
                                       msg->wParam == static_cast<WPARAM>(VK_ESCAPE))) {
        // A control that wants the key itself (a picker, a combo) takes it first.
        if (msg->hwnd != m_hWnd && (::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, 0) & DLGC_WANTALLKEYS))
            return FALSE;
        if (msg->wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            SendMessage(WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
        if (const UINT command = EnterCommand(m_hWnd, msg->hwnd))
            SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // Only notification code 0, which BN_CLICKED is, counts as a command. An EN_CHANGE from a
    // control with id 1 (wParam 0x03000001) must not act as OK.
    if (HIWORD(wParam) != 0)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}

void CDialog::ShowAndActivate()
{
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    for (QObject* o : GetWidget() ? GetWidget()->children() : QObjectList()) {
        auto* w = qobject_cast<QWidget*>(o);
        HWND h = w ? ui_internal::HandleOfWidget(w) : nullptr;
        if (!h || !(h->style & WS_TABSTOP) || !w->isVisibleTo(GetWidget()) || !w->isEnabled())
            continue;
        // Only the first usable tab stop is considered; if it holds no edit, nothing is selected.
        SelectEditText(w);
        break;
    }
}

void CDialog::NextDialogControl(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(lParam) != 0) {
        // wParam names the control to focus.
        if (IsWindow(reinterpret_cast<HWND>(wParam)))
            ::SetFocus(reinterpret_cast<HWND>(wParam));
        return;
    }
    MoveToNextTabStop(QApplication::focusWidget(), wParam != 0);
}

void CDialog::MoveToNextTabStop(const QWidget* focus, bool previous)
{
    // The tab stops in the order the controls were made; the focus may lie in a part of one.
    std::vector<HWND> stops;
    HWND current = nullptr;
    for (QObject* o : GetWidget() ? GetWidget()->children() : QObjectList()) {
        auto* w = qobject_cast<QWidget*>(o);
        HWND h = w ? ui_internal::HandleOfWidget(w) : nullptr;
        if (!h || !(h->style & WS_TABSTOP) || !w->isVisibleTo(GetWidget()) || !w->isEnabled())
            continue;
        // The focus is often on an inner widget, such as the line edit of a combo, so the stop
        // that contains it counts as current.
        if (focus && (focus == w || w->isAncestorOf(focus)))
            current = h;
        stops.push_back(h);
    }
    // Also guards the remainder and the indexing below against an empty list.
    if (stops.empty())
        return;
    const auto at = std::find(stops.begin(), stops.end(), current);
    size_t index = 0;
    if (at != stops.end()) {
        const size_t i = static_cast<size_t>(at - stops.begin());
        // Wraps at both ends. With three stops, back from 0 gives (0 + 3 - 1) % 3 = 2 and on from
        // 2 gives 0; adding the size first keeps the unsigned value from going below zero.
        index = previous ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
    } else if (previous) {
        index = stops.size() - 1;
    }
    ::SetFocus(stops[index]);
    SelectEditText(stops[index]->widget);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_INITDIALOG) {
        *pResult = OnInitDialog();
        // The texts and values the dialog filled in are seen whole.
        FitText();
        // Traced after the fit, so the print shows the final font and what is still cut.
        TraceLayout();
        return TRUE;
    }
    if (message == WM_SIZE && m_creating) {
        *pResult = 0;
        return TRUE;
    }
    // Closing the window takes the same way out as Esc, so an OnCancel override covers both.
    if (message == WM_CLOSE) {
        OnCancel();
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NEXTDLGCTL) {
        NextDialogControl(wParam, lParam);
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
