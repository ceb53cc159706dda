/*
 * Builds the Qt widgets behind the edit, button and static window classes and answers the window
 * messages sent to them. Three factory functions are entered in a table by class name, and
 * CEdit::Create and CButton::Create ask for their windows by the same names. What happens in a
 * widget comes back as Qt signals, which NotifyParent turns into WM_COMMAND; what the program asks
 * arrives in the two DefWindowProc overrides, which act on the widget or hand the message on to
 * CWnd. The dialog functions find a control by its id and read or set it.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)

using namespace ui_internal;

namespace {
int g_beeps = 0;

QString ToQ(LPCTSTR text) { return QString::fromUtf16(text ? text : u""); }

void NotifyParent(HWND control, UINT code)
{
    // Without a live window there is neither an id nor a parent to report, so the signal is
    // dropped.
    if (!IsLive(control))
        return;
    if (auto* edit = dynamic_cast<CEdit*>(control->wnd); edit && edit->OnReflectedNotify(code))
        return;
    // The id goes in the low word and the code in the high word: EN_CHANGE from the edit with id 5
    // arrives as 0x03000005, while BN_CLICKED, being 0, leaves just the id.
    if (HWND parent = GetParent(control))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), static_cast<WORD>(code)),
                    reinterpret_cast<LPARAM>(control));
}

QWidget* MakeEdit(const CREATESTRUCT& cs, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setText(ToQ(cs.lpszName));
    edit->setReadOnly((cs.style & ES_READONLY) != 0);
    // Connected after the first text is set, so creating the edit sends no EN_CHANGE. Later
    // changes do, typed or set by the program, so a handler that sets a different text from
    // EN_CHANGE is entered again.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { NotifyParent(HandleOfWidget(edit), EN_CHANGE); });
    return edit;
}

bool IsRadio(HWND h) { return IsLive(h) && qobject_cast<QRadioButton*>(h->widget.data()) != nullptr; }

// The radio buttons of one group: from the last sibling at or before the button that starts a
// group (WS_GROUP) up to the next that starts one or is no radio button.
std::vector<QRadioButton*> RadioGroupOf(QRadioButton* button)
{
    // One pass collects a run and drops it when a new one starts before the button was met. With A
    // (WS_GROUP), B, C (WS_GROUP), D as siblings, asking for B stops at C with A and B; asking for
    // D clears A and B at C and ends with C and D.
    std::vector<QRadioButton*> group;
    QWidget* parent = button->parentWidget();
    if (!parent)
        return {button};
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        HWND h = w ? HandleOfWidget(w) : nullptr;
        // Children without a window handle, such as layouts, neither join a group nor end one.
        if (!h)
            continue;
        auto* radio = qobject_cast<QRadioButton*>(w);
        // A control that is no radio button also starts a run but is not added to it, so a label
        // between two radio buttons separates them.
        const bool starts = !radio || (h->style & WS_GROUP);
        if (starts && std::find(group.begin(), group.end(), button) != group.end())
            break;  // the button's group is complete
        if (starts)
            group.clear();
        if (radio)
            group.push_back(radio);
    }
    return group;
}

// A check box whose click follows the style its window has at the time of the click. Like every
// button it takes a click anywhere in its window, not only on its mark and its text.
class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // Qt calls this on a click before it emits clicked, so a parent that handles BN_CLICKED
    // already reads the new state.
    void nextCheckState() override
    {
        HWND h = HandleOfWidget(this);
        // The low four bits of the style hold the kind of button. A box with no window handle
        // toggles like an automatic one.
        const DWORD kind = h ? (h->style & 0xF) : BS_AUTOCHECKBOX;
        if (kind == BS_AUTOCHECKBOX) {
            setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else if (kind == BS_AUTO3STATE) {
            setTristate(true);
            setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                          : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
        }
        // BS_CHECKBOX and BS_3STATE: the dialog sets the state.
    }
};

// Takes clicks over its whole rectangle, as CheckBox does. Which buttons end up checked is settled
// in the clicked handler that MakeButton connects.
class RadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QWidget* MakeButton(const CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD kind = cs.style & 0xF;
    if (kind == BS_GROUPBOX)
        return new QGroupBox(ToQ(cs.lpszName), parent);  // a frame with a title, no button
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE) {
        auto* box = new CheckBox(ToQ(cs.lpszName), parent);
        // Qt emits clicked for clicks but not for setChecked or setCheckState, so a state set
        // through BM_SETCHECK sends the parent no BN_CLICKED.
        QObject::connect(box, &QCheckBox::clicked, box, [box] { NotifyParent(HandleOfWidget(box), BN_CLICKED); });
        return box;
    }
    if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
        auto* radio = new RadioButton(ToQ(cs.lpszName), parent);
        radio->setAutoExclusive(false);  // the groups are the dialog's, not Qt's
        // Fixed at creation, unlike a check box's kind, which is read from the window at each
        // click.
        const bool automatic = kind == BS_AUTORADIOBUTTON;
        // With Qt's exclusivity off, the click has already flipped the button when this runs. The
        // automatic case therefore sets every member of the group, which also checks again a
        // button that was clicked while checked; the plain case flips it back. The parent is told
        // last, when the states are settled.
        QObject::connect(radio, &QRadioButton::clicked, radio, [radio, automatic] {
            if (automatic)
                for (QRadioButton* other : RadioGroupOf(radio))
                    other->setChecked(other == radio);
            else
                radio->setChecked(!radio->isChecked());  // a plain radio button leaves it to its dialog
            NotifyParent(HandleOfWidget(radio), BN_CLICKED);
        });
        return radio;
    }
    auto* button = new QPushButton(ToQ(cs.lpszName), parent);
    button->setDefault((cs.style & BS_DEFPUSHBUTTON) != 0);
    QObject::connect(button, &QPushButton::clicked, button,
                     [button] { NotifyParent(HandleOfWidget(button), BN_CLICKED); });
    return button;
}

QWidget* MakeStatic(const CREATESTRUCT& cs, QWidget* parent)
{
    auto* label = new QLabel(ToQ(cs.lpszName), parent);
    label->setAlignment((cs.style & SS_CENTER) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // With a font 15 pixels high, a label wraps from a height of 30; a lower one stays on one
    // line.
    label->setWordWrap(cs.cy >= 2 * label->fontMetrics().height());  // a text of several lines wraps
    return label;
}

// Messages a control answers itself; true when it did.
bool CommonText(HWND h, QWidget* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                const std::function<QString()>& get, const std::function<void(const QString&)>& set)
{
    // The caller supplies how the widget's text is read and written, so the edit and the buttons
    // share the copying and length rules here.
    switch (message) {
    case WM_SETTEXT:
        set(ToQ(reinterpret_cast<LPCTSTR>(lParam)));
        // The window keeps its own copy of the text, which has to follow the widget's.
        h->text = reinterpret_cast<LPCTSTR>(lParam);
        *result = TRUE;
        return true;
    case WM_GETTEXTLENGTH: *result = get().size(); return true;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPTSTR>(lParam);
        const int size = static_cast<int>(wParam);
        if (!buffer || size <= 0) {
            *result = 0;
            return true;
        }
        const std::u16string text = get().toStdU16String();
        // One place is kept for the terminating zero, which the result does not count: "hello"
        // into a buffer of 4 gives "hel" and 3.
        const int n = std::min(size - 1, static_cast<int>(text.size()));
        std::copy_n(text.data(), n, buffer);
        buffer[n] = 0;
        *result = n;
        return true;
    }
    default: (void)w; return false;
    }
}
}  // namespace

void ui_internal::AddTextAndButtonClasses(WidgetClasses& classes)
{
    classes[u"EDIT"] = &MakeEdit;
    classes[u"BUTTON"] = &MakeButton;
    classes[u"STATIC"] = &MakeStatic;
}

BOOL MessageBeep(UINT)
{
    // Counted even when only a QCoreApplication, or none, is running and no sound can be made.
    ++g_beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return TRUE;
}

int GetMessageBeepCount() { return g_beeps; }

// Failure returns 0, which is also a valid number; only translated tells them apart, so it is
// cleared first and set just before the successful return.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    TCHAR buffer[64] = {};
    HWND h = GetDlgItem(dialog, id);
    if (!IsLive(h))
        return 0;
    GetWindowTextW(h, buffer, 64);
    const TCHAR* p = buffer;
    while (*p == u' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == u'-') {
        negative = true;
        ++p;
    }
    // At least one digit is required, so an empty text or a lone "-" fails, as does a "-" when
    // isSigned is false.
    if (*p < u'0' || *p > u'9')
        return 0;
    long long value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        // Checking after each digit also keeps the 64-bit value from overflowing, however many
        // digits follow.
        if (value > 0xFFFFFFFFll)
            return 0;  // too large to read
    }
    while (*p == u' ')
        ++p;
    if (*p != 0)
        return 0;
    // The negative side reaches one further: "-2147483648" reads, "2147483648" does not when
    // signed.
    if (isSigned && value > (negative ? 2147483648ll : 2147483647ll))
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative number comes back as its 32-bit pattern, -5 as 0xFFFFFFFB; the caller casts it to
    // int.
    return static_cast<UINT>(negative ? -value : value);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text)
{
    HWND h = GetDlgItem(dialog, id);
    return IsLive(h) ? SetWindowTextW(h, text) : FALSE;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    HWND h = GetDlgItem(dialog, id);
    if (!IsLive(h))
        return FALSE;
    // The same bits give "-1" when signed and "4294967295" when not.
    const std::string text = isSigned ? std::to_string(static_cast<INT>(value)) : std::to_string(value);
    return SetWindowTextW(h, CString::FromUtf8(text));
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, u"EDIT", nullptr, style | WS_CHILD, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }

// The end is exclusive: "bcd" selected in "abcde" gives 1 and 4. With nothing selected both are
// the caret's position, and without a QLineEdit both are 0.
void CEdit::GetSel(int& start, int& end) const
{
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    start = end = 0;
    if (!edit)
        return;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = start + static_cast<int>(edit->selectedText().size());
    } else {
        start = end = edit->cursorPosition();
    }
}

void CEdit::LimitText(int characters) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(characters), 0); }

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    if (!edit)
        return CWnd::DefWindowProc(message, wParam, lParam);
    LRESULT result = 0;
    if (CommonText(m_hWnd, edit, message, wParam, lParam, &result, [edit] { return edit->text(); },
                   [edit](const QString& t) { edit->setText(t); }))
        return result;
    switch (message) {
    case EM_SETSEL: {
        const int length = static_cast<int>(edit->text().size());
        // The sign has to survive the trip through WPARAM, because a negative start means removing
        // the selection.
        int start = static_cast<int>(static_cast<INT_PTR>(wParam)), end = static_cast<int>(lParam);
        if (start < 0) {
            edit->deselect();
            return 0;
        }
        // A negative or too large end means the end of the text, so 0 and -1 select everything. In
        // a text of 5 characters, 9 and 9 both become 5 and just place the caret there.
        if (end < 0 || end > length)
            end = length;
        start = std::min(start, length);
        edit->setSelection(start, end - start);
        if (start == end)
            edit->setCursorPosition(start);
        return 0;
    }
    case EM_GETSEL: {
        int s, e;
        GetSel(s, e);
        return MAKELONG(static_cast<WORD>(s), static_cast<WORD>(e));
    }
    case EM_SCROLLCARET: return TRUE;
    // A limit of 0 stands for the largest one, 32767, not for an edit that takes nothing.
    case EM_LIMITTEXT: edit->setMaxLength(wParam ? static_cast<int>(wParam) : 32767); return 0;
    case EM_SETINPUTMODE: m_inputMode = static_cast<int>(lParam); return TRUE;
    case EM_GETINPUTMODE: return m_inputMode;
    case WM_CHAR: {
        // The edit types its characters itself, at once, so that a handler that called
        // Default() sees the new text. Control keys other than Backspace keep Qt's meaning. The
        // characters of an input method's result are typed by the field itself, once.
        const char16_t c = static_cast<char16_t>(wParam);
        if (c == u'\b') {
            edit->backspace();
            return 0;
        }
        // The character counts as handled even when the input method types it; only the insertion
        // is left out, since it would appear twice.
        if (c >= 0x20) {
            if (!m_hWnd->controlTypesInputMethod)
                edit->insert(QString(QChar(c)));
            return 0;
        }
        break;
    }
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, u"BUTTON", caption, style | WS_CHILD, rect, parent, id);
}

int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0); }

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    // Ids in the range that are missing or belong to other controls are skipped. WS_GROUP plays no
    // part here, and a check outside the range clears every radio button in it.
    for (int id = first; id <= last; ++id)
        if (HWND h = GetDlgItem(dialog, id); IsRadio(h))
            SendMessage(h, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND h = GetDlgItem(dialog, id);
    if (!IsLive(h))
        return FALSE;
    SendMessage(h, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND h = GetDlgItem(dialog, id);
    // A missing control reads as 0, the same as an unchecked one.
    return IsLive(h) ? static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

int GetCheckedRadioButton(HWND dialog, int first, int last)
{
    // The lowest checked id wins if several are checked.
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return 0;
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Push buttons are not checkable and group boxes are no QAbstractButton, so for both the check
    // messages go on to CWnd.
    if (auto* checkable = qobject_cast<QAbstractButton*>(GetWidget()); checkable && checkable->isCheckable()) {
        auto* box = qobject_cast<QCheckBox*>(checkable);
        if (message == BM_GETCHECK) {
            if (box && box->checkState() == Qt::PartiallyChecked)
                return BST_INDETERMINATE;
            return checkable->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        }
        if (message == BM_SETCHECK) {
            if (box && wParam == BST_INDETERMINATE) {
                box->setTristate(true);
                box->setCheckState(Qt::PartiallyChecked);
            } else {
                // Only BST_CHECKED checks; any other value, including BST_INDETERMINATE sent to a
                // radio button, clears it.
                checkable->setChecked(wParam == BST_CHECKED);
            }
            return 0;
        }
    }
    // Radio buttons and check boxes show their text as push buttons do: a label set while the
    // dialog runs (the sides of a cell insertion) must reach the screen, not only the window.
    auto* button = qobject_cast<QAbstractButton*>(GetWidget());
    LRESULT result = 0;
    if (button && CommonText(m_hWnd, button, message, wParam, lParam, &result, [button] { return button->text(); },
                             [button](const QString& t) { button->setText(t); }))
        return result;
    return CWnd::DefWindowProc(message, wParam, lParam);
}
