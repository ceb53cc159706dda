#include "platform/ui/CommandBar.h"

#include <QApplication>
#include <QPushButton>

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CCommandBar, CWnd)

namespace {
QString ToQ(const CString& s) { return QString::fromUtf16(static_cast<LPCTSTR>(s)); }

// The update of a soft key: enabling and relabelling act on its button.
class SoftKeyCmdUI : public CCmdUI {
public:
    explicit SoftKeyCmdUI(QPushButton* button) : m_button(button) {}
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        m_button->setEnabled(on != FALSE);
    }
    void SetText(LPCTSTR text) override
    {
        CCmdUI::SetText(text);
        m_button->setText(QString::fromUtf16(text ? text : u""));
    }

private:
    QPushButton* m_button;
};
}  // namespace

CCommandBar::~CCommandBar() = default;

BOOL CCommandBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!parent || !parent->m_hWnd)
        return FALSE;
    RECT rect{0, 0, 0, m_height};
    parent->GetClientRect(&rect);
    rect.top = rect.bottom - m_height;
    if (!CreateEx(0, u"MelvarCommandBar", nullptr, style | WS_CHILD, rect, parent, id))
        return FALSE;
    // The soft keys keep the desktop's font whatever font the dialog they stand in has.
    if (QWidget* w = GetWidget())
        w->setFont(QApplication::font());
    m_barStyle = style & 0xFFFF;
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
        frame->AddControlBar(this);
    return TRUE;
}

BOOL CCommandBar::InsertMenuBar(UINT menuId, WORD button)
{
    CMenu menu;
    if (!m_hWnd || !menu.LoadMenu(menuId))
        return FALSE;
    // Every top-level entry is a soft key: a popup with the command the resource gives it, or
    // a plain command.
    std::vector<SoftKey> keys;
    for (const MenuItemView& item : DescribeMenu(menu.m_hMenu))
        if (item.depth == 0 && !item.separator)
            keys.push_back(SoftKey{item.id, item.text, nullptr});
    for (SoftKey& key : keys) {
        key.button = new QPushButton(ToQ(key.text), GetWidget());
        key.button->setFocusPolicy(Qt::NoFocus);
        const UINT command = key.command;
        QObject::connect(key.button, &QPushButton::clicked, key.button, [this, command] {
            const int index = FindKey(command);
            if (index >= 0)
                PressSoftKey(index);
        });
        key.button->show();
    }
    const size_t at = button == 0xFFFF ? m_keys.size() : std::min<size_t>(button, m_keys.size());
    m_keys.insert(m_keys.begin() + static_cast<ptrdiff_t>(at), keys.begin(), keys.end());
    m_menu.DestroyMenu();
    m_menu.Attach(menu.Detach());
    LayOutKeys();
    return TRUE;
}

BOOL CCommandBar::AddAdornments(DWORD) { return m_hWnd != nullptr; }

bool CCommandBar::IsShown() const
{
    QWidget* w = GetWidget();
    return w && m_shown && !w->isHidden();
}

void CCommandBar::PlaceAt(const RECT& rect)
{
    if (QWidget* w = GetWidget())
        w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

UINT CCommandBar::GetSoftKeyCommand(int index) const
{
    return index >= 0 && index < GetSoftKeyCount() ? m_keys[static_cast<size_t>(index)].command : 0;
}

CString CCommandBar::GetSoftKeyText(int index) const
{
    if (index < 0 || index >= GetSoftKeyCount())
        return CString();
    return CString(m_keys[static_cast<size_t>(index)].button->text().toStdU16String());
}

bool CCommandBar::IsSoftKeyEnabled(int index) const
{
    return index >= 0 && index < GetSoftKeyCount() && m_keys[static_cast<size_t>(index)].button->isEnabled();
}

void CCommandBar::PressSoftKey(int index)
{
    if (index < 0 || index >= GetSoftKeyCount() || !IsSoftKeyEnabled(index))
        return;
    const UINT command = m_keys[static_cast<size_t>(index)].command;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, command, reinterpret_cast<LPARAM>(m_hWnd));
}

void CCommandBar::UpdateSoftKeys(CCmdTarget* target)
{
    for (SoftKey& key : m_keys) {
        SoftKeyCmdUI ui(key.button);
        ui.m_nID = key.command;
        ui.m_pOther = this;
        ui.DoUpdate(target, FALSE);
    }
}

BOOL CCommandBar::TranslateSoftKey(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN || !IsShown())
        return FALSE;
    // With Ctrl or Alt the key is another one (Ctrl+F2 zooms in): it goes to the accelerators.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return FALSE;
    const int index = msg->wParam == static_cast<WPARAM>(VK_TSOFT1) ? 0 : msg->wParam == static_cast<WPARAM>(VK_TSOFT2) ? 1 : -1;
    if (index < 0 || index >= GetSoftKeyCount())
        return FALSE;
    PressSoftKey(index);
    return TRUE;
}

int CCommandBar::FindKey(UINT command) const
{
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].command == command)
            return static_cast<int>(i);
    return -1;
}

BOOL CCommandBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == TB_SETBUTTONINFOW || message == TB_GETBUTTONINFOW) {
        auto* info = reinterpret_cast<TBBUTTONINFO*>(lParam);
        const int index = FindKey(static_cast<UINT>(wParam));
        *pResult = index;
        if (index < 0 || !info)
            return TRUE;
        QPushButton* button = m_keys[static_cast<size_t>(index)].button;
        if (message == TB_SETBUTTONINFOW) {
            if ((info->dwMask & TBIF_TEXT) && info->pszText)
                button->setText(QString::fromUtf16(info->pszText));
            if (info->dwMask & TBIF_STATE)
                button->setEnabled((info->fsState & TBSTATE_ENABLED) != 0);
            if (info->dwMask & TBIF_COMMAND)
                m_keys[static_cast<size_t>(index)].command = static_cast<UINT>(info->idCommand);
            *pResult = TRUE;
        } else {
            if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
                const std::u16string text = button->text().toStdU16String();
                const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(info->cchText - 1));
                std::copy_n(text.data(), n, info->pszText);
                info->pszText[n] = 0;
            }
            if (info->dwMask & TBIF_STATE)
                info->fsState = button->isEnabled() ? TBSTATE_ENABLED : 0;
            if (info->dwMask & TBIF_COMMAND)
                info->idCommand = static_cast<int>(m_keys[static_cast<size_t>(index)].command);
        }
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CCommandBar::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    const bool shown = cx > 0 && cy > 0;
    LayOutKeys();
    if (shown != m_shown) {
        m_shown = shown;
        if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent()))
            frame->RecalcLayout();
    }
}

void CCommandBar::LayOutKeys()
{
    QWidget* w = GetWidget();
    if (!w || m_keys.empty())
        return;
    const int width = w->width() / static_cast<int>(m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_keys[i].button->setGeometry(static_cast<int>(i) * width, 0, width, w->height());
}
