/*
 * Answers LB_ messages by working on a QListWidget, which holds the texts and the selection
 * itself. Changes arrive through DefWindowProc, which marks the widget while it alters it; the
 * row-change handler connected in MakeList sees the mark and stays silent. Only unmarked changes
 * go to the parent, as LBN_SELCHANGE.
 */
#include "platform/ui/ListBox.h"

#include <QListWidget>

#include "platform/ui/CDialog.h"
#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

using namespace ui_internal;

namespace {
constexpr const char* kProgramChange = "melvarProgramChange";

QWidget* MakeList(const CREATESTRUCT& cs, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Read once at creation and captured by the handler, so a later style change does not alter
    // whether the list notifies.
    const bool notify = (cs.style & LBS_NOTIFY) != 0;
    QObject::connect(list, &QListWidget::currentRowChanged, list, [list, notify](int) {
        if (!notify || list->property(kProgramChange).toBool())
            return;
        HWND h = HandleOfWidget(list);
        if (IsLive(h))
            if (HWND parent = GetParent(h))
                SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(h->id), static_cast<WORD>(LBN_SELCHANGE)),
                            reinterpret_cast<LPARAM>(h));
    });
    return list;
}

// Null when there is no widget or it is not a list; callers check for this before using it.
QListWidget* ListOf(const CWnd* wnd) { return qobject_cast<QListWidget*>(wnd->GetWidget()); }

// A change the program makes: no notification.
struct Quiet {
    // Qt emits currentRowChanged inside the call that changes the row, so the mark has to be set
    // before the change and last until the scope ends.
    explicit Quiet(QListWidget* l) : list(l) { list->setProperty(kProgramChange, true); }
    ~Quiet() { list->setProperty(kProgramChange, false); }
    QListWidget* list;
};
}  // namespace

void ui_internal::AddListBoxClass(WidgetClasses& classes) { classes[u"LISTBOX"] = &MakeList; }

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, u"LISTBOX", nullptr, style | WS_CHILD, rect, parent, id);
}

int CListBox::GetCount() const { return ListOf(this) ? ListOf(this)->count() : 0; }

int CListBox::GetCurSel() const
{
    QListWidget* l = ListOf(this);
    // Qt can have a current row that is not selected; that counts as no selection.
    if (!l || l->currentRow() < 0 || !l->currentItem() || !l->currentItem()->isSelected())
        return LB_ERR;
    return l->currentRow();
}

void CListBox::GetText(int index, CString& text) const
{
    QListWidget* l = ListOf(this);
    text = l && index >= 0 && index < l->count() ? CString(reinterpret_cast<LPCTSTR>(l->item(index)->text().utf16()))
                                                : CString();
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QListWidget* l = ListOf(this);
    if (!l)
        return CWnd::DefWindowProc(message, wParam, lParam);
    switch (message) {
    case LB_ADDSTRING: {
        Quiet q(l);
        auto* text = reinterpret_cast<LPCTSTR>(lParam);
        l->addItem(QString::fromUtf16(text ? text : u""));
        return l->count() - 1;
    }
    case LB_DELETESTRING: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= l->count())
            return LB_ERR;
        Quiet q(l);
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete l->takeItem(index);
        return l->count();
    }
    case LB_RESETCONTENT: {
        Quiet q(l);
        l->clear();
        return 0;
    }
    case LB_SETCURSEL: {
        Quiet q(l);
        // SetCurSel(-1) arrives as a huge unsigned WPARAM; going through INT_PTR makes it -1
        // again.
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (index < 0 || index >= l->count()) {
            l->clearSelection();
            l->setCurrentRow(-1);
            // Any index out of range clears the selection, but only -1 asks for that and succeeds.
            return index == -1 ? 0 : LB_ERR;
        }
        l->setCurrentRow(index);
        return index;
    }
    case LB_GETCURSEL: return GetCurSel();
    case LB_GETCOUNT: return l->count();
    case LB_GETTEXTLEN: {
        const int index = static_cast<int>(wParam);
        return index >= 0 && index < l->count() ? l->item(index)->text().size() : LB_ERR;
    }
    case LB_GETTEXT: {
        const int index = static_cast<int>(wParam);
        auto* buffer = reinterpret_cast<LPTSTR>(lParam);
        if (index < 0 || index >= l->count() || !buffer)
            return LB_ERR;
        const std::u16string text = l->item(index)->text().toStdU16String();
        // No size comes with the message: the buffer must hold the LB_GETTEXTLEN count plus one
        // unit for the terminator.
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        return static_cast<LRESULT>(text.size());
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
