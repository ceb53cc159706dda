#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include "platform/ui/CDialog.h"
#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

using namespace ui_internal;

namespace {
QString ToQ(LPCTSTR text) { return QString::fromUtf16(text ? text : u""); }

// Tells the combo object first, then, unless it kept the notification, the parent.
void Notify(HWND combo, UINT code)
{
    if (!IsLive(combo))
        return;
    if (auto* object = dynamic_cast<CComboBox*>(combo->wnd); object && object->OnReflectedNotify(code))
        return;
    if (IsLive(combo))
        if (HWND parent = GetParent(combo))
            SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(combo->id), static_cast<WORD>(code)),
                        reinterpret_cast<LPARAM>(combo));
}

// The edit field of a drop-down takes the focus; its leaving is the combo's.
class EditFocusFilter : public QObject {
public:
    explicit EditFocusFilter(QComboBox* combo) : QObject(combo), m_combo(combo) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            Notify(HandleOfWidget(m_combo), CBN_KILLFOCUS);
        return false;
    }

private:
    QComboBox* m_combo;
};

QWidget* MakeCombo(const CREATESTRUCT& cs, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable((cs.style & 0x3) == CBS_DROPDOWN);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->installEventFilter(new EditFocusFilter(combo));
        QObject::connect(edit, &QLineEdit::textEdited, combo,
                         [combo](const QString&) { Notify(HandleOfWidget(combo), CBN_EDITCHANGE); });
    }
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [combo](int) {
        HWND h = HandleOfWidget(combo);
        Notify(h, CBN_SELCHANGE);
        Notify(h, CBN_SELENDOK);
    });
    return combo;
}

}  // namespace

void ui_internal::AddComboBoxClass(WidgetClasses& classes) { classes[u"COMBOBOX"] = &MakeCombo; }

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, u"COMBOBOX", nullptr, style | WS_CHILD, rect, parent, id);
}

int CComboBox::AddString(LPCTSTR text)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CComboBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
int CComboBox::GetLBTextLen(int index) const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}
int CComboBox::GetLBText(int index, CString& text) const
{
    text.Empty();
    auto* combo = qobject_cast<QComboBox*>(GetWidget());
    if (!combo || index < 0 || index >= combo->count())
        return CB_ERR;
    text = CString(combo->itemText(index).toStdU16String().c_str());
    return text.GetLength();
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
DWORD_PTR CComboBox::GetItemData(int index) const
{
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }
int CComboBox::SetDroppedWidth(UINT width)
{
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0));
}
int CComboBox::GetDroppedWidth() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETDROPPEDWIDTH, 0, 0)); }
int CComboBox::SetExtendedUI(BOOL extended)
{
    return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, static_cast<WPARAM>(extended), 0));
}
BOOL CComboBox::LimitText(int characters)
{
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(characters), 0));
}

int CComboBox::GetListCurSel() const
{
    auto* combo = qobject_cast<QComboBox*>(GetWidget());
    if (!combo || !combo->view())
        return CB_ERR;
    const QModelIndex index = combo->view()->currentIndex();
    return index.isValid() ? index.row() : CB_ERR;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* combo = qobject_cast<QComboBox*>(GetWidget());
    if (!combo)
        return CWnd::DefWindowProc(message, wParam, lParam);
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool valid = index >= 0 && index < combo->count();
    switch (message) {
    case CB_ADDSTRING:
        combo->addItem(ToQ(reinterpret_cast<LPCTSTR>(lParam)), QVariant::fromValue<qulonglong>(0));
        return combo->count() - 1;
    case CB_GETCOUNT: return combo->count();
    case CB_GETCURSEL: return combo->currentIndex();
    case CB_SETCURSEL:
        // A programmatic selection sends no notification; -1 (or a bad index) clears it.
        combo->setCurrentIndex(valid ? index : -1);
        if (!valid && combo->isEditable())
            combo->setEditText(QString());
        return valid ? index : CB_ERR;
    case CB_GETLBTEXTLEN: return valid ? combo->itemText(index).size() : CB_ERR;
    case CB_GETLBTEXT: {
        if (!valid || !lParam)
            return CB_ERR;
        const std::u16string text = combo->itemText(index).toStdU16String();
        auto* buffer = reinterpret_cast<LPTSTR>(lParam);
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        return static_cast<LRESULT>(text.size());
    }
    case CB_RESETCONTENT: combo->clear(); return 0;
    case CB_GETITEMDATA:
        return valid ? static_cast<LRESULT>(combo->itemData(index).toULongLong()) : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid)
            return CB_ERR;
        combo->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam)
            combo->showPopup();
        else
            combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE: return combo->view() && combo->view()->isVisible() ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
        m_droppedWidth = static_cast<int>(wParam);
        if (combo->view())
            combo->view()->setMinimumWidth(m_droppedWidth);
        return m_droppedWidth;
    case CB_GETDROPPEDWIDTH: return m_droppedWidth ? m_droppedWidth : combo->width();
    case CB_SETEXTENDEDUI: m_extendedUI = wParam != 0; return 0;
    case CB_LIMITTEXT:
        if (QLineEdit* edit = combo->lineEdit())
            edit->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
        return TRUE;
    case WM_SETTEXT:
        if (combo->isEditable())
            combo->setEditText(ToQ(reinterpret_cast<LPCTSTR>(lParam)));
        return TRUE;
    case WM_GETTEXTLENGTH: return combo->currentText().size();
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPTSTR>(lParam);
        const int size = static_cast<int>(wParam);
        if (!buffer || size <= 0)
            return 0;
        const std::u16string text = combo->currentText().toStdU16String();
        const int n = std::min(size - 1, static_cast<int>(text.size()));
        std::copy_n(text.data(), n, buffer);
        buffer[n] = 0;
        return n;
    }
    case WM_KILLFOCUS:
        if (!combo->isEditable())
            Notify(m_hWnd, CBN_KILLFOCUS);
        break;
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
