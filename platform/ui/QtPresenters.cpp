/*
 * Shows message boxes and popup menus through Qt and gives the answer back as a button or command
 * id. Both calls block: a nested event loop runs until the user decides, and PumpDepth is set to 0
 * for that time and put back afterwards. A menu takes one of two paths in Track: an owner-drawn
 * one becomes a widget that paints and tracks its own cells, any other becomes a QMenu tree built
 * by Fill. The owner's top-level window serves as the screen when menus are placed.
 */
#include "platform/ui/QtPresenters.h"

#include <algorithm>

#include <QAction>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowInternal.h"

namespace {
QString ToQ(const CString& s) { return QString::fromUtf16(static_cast<LPCTSTR>(s)); }

// Gives the top-level window that holds the owner. A dead owner, or one without a widget, gives
// null, and the box or menu then has no parent.
QWidget* OwnerWidget(HWND owner)
{
    if (!ui_internal::IsLive(owner) || !owner->widget)
        return nullptr;
    return owner->widget->window();
}

constexpr UINT kDefaultButton3 = 0x0200;  // MB_DEFBUTTON3

struct ButtonSpec {
    int id;
    const char16_t* text;
};
}  // namespace

int QtMessageBoxPresenter::Show(HWND owner, const CString& text, const CString& caption, UINT flags)
{
    QMessageBox box(OwnerWidget(owner));
    box.setWindowTitle(ToQ(caption));
    box.setText(ToQ(text));
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<ButtonSpec> buttons;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, u"확인"}, {IDCANCEL, u"취소"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, u"중단"}, {IDRETRY, u"다시 시도"}, {IDIGNORE, u"무시"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, u"예"}, {IDNO, u"아니요"}, {IDCANCEL, u"취소"}}; break;
    case MB_YESNO: buttons = {{IDYES, u"예"}, {IDNO, u"아니요"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, u"다시 시도"}, {IDCANCEL, u"취소"}}; break;
    default: buttons = {{IDOK, u"확인"}}; break;
    }
    // The ids are kept beside the buttons because exec does not report an id for a button added by
    // text; the clicked button is looked up here afterwards.
    std::vector<std::pair<QPushButton*, int>> made;
    for (const ButtonSpec& b : buttons) {
        const auto role = b.id == IDCANCEL || b.id == IDNO ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        made.emplace_back(box.addButton(QString::fromUtf16(b.text), role), b.id);
    }
    // The first button unless the flags name the second or the third.
    const size_t named = (flags & kDefaultButton3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    // The flags can name a button the box does not have: MB_YESNO with the third button as default
    // gives named 2 against a size of 2, so the first button is taken.
    const size_t defaultIndex = named < made.size() ? named : 0;
    box.setDefaultButton(made[defaultIndex].first);
    // Esc: cancel where there is one, else the cautious answer.
    const int cautious = CautiousAnswer(flags);
    for (auto& [button, id] : made)
        if (id == cautious)
            box.setEscapeButton(button);
    // Messages of the program go on being dispatched while the box is up, as in a dialog.
    const int outer = ui_internal::PumpDepth();
    ui_internal::PumpDepth() = 0;
    box.exec();
    ui_internal::PumpDepth() = outer;
    for (auto& [button, id] : made)
        if (box.clickedButton() == button)
            return id;
    return cautious;
}

namespace {
// Moves each submenu, as it shows, to where PlaceSubmenu puts it inside the program's window.
class SubmenuPlacer : public QObject {
public:
    explicit SubmenuPlacer(QRect screen) : m_screen(screen) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        auto* parent = menu ? qobject_cast<QMenu*>(menu->parentWidget()) : nullptr;
        // Qt has already chosen a position when the show event comes, so the move replaces it.
        // Without an owner window the rectangle is empty and Qt's position stays.
        if (event->type() == QEvent::Show && parent && !m_screen.isEmpty()) {
            const int itemTop = parent->mapToGlobal(parent->actionGeometry(menu->menuAction()).topLeft()).y();
            menu->move(PlaceSubmenu(parent->geometry(), itemTop, menu->size(), m_screen));
        }
        return false;
    }

private:
    QRect m_screen;
};

// AT is shared by all levels of the recursion, so each item is taken once. With depths 0, 1, 1, 0
// and a popup first, the inner call takes the two items of depth 1 and stops at the last one,
// which the outer loop then adds.
void Fill(QMenu* into, const std::vector<MenuItemView>& items, size_t& at, int depth, QObject* submenuPlacer)
{
    while (at < items.size() && items[at].depth == depth) {
        const MenuItemView& item = items[at++];
        if (item.separator) {
            into->addSeparator();
        } else if (item.popup) {
            QMenu* sub = into->addMenu(ToQ(item.text));
            sub->setEnabled(item.enabled);
            sub->installEventFilter(submenuPlacer);
            Fill(sub, items, at, depth + 1, submenuPlacer);
        } else {
            QAction* action = into->addAction(ToQ(item.text));
            action->setData(static_cast<uint>(item.id));
            action->setEnabled(item.enabled);
            // Checkable comes first, as setChecked does nothing on an action that is not
            // checkable.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
    }
}
}  // namespace

namespace {
// The place nearest POS where a window of SIZE lies wholly inside SCREEN (its top left corner
// when it is larger).
QPoint KeptInside(QPoint pos, const QSize& size, const QRect& screen)
{
    // QRect's right() is the last column inside, hence the + 1. On a screen of columns 0 to 239 a
    // popup 100 wide at 200 moves to 140. The left edge is applied last, so a popup 300 wide
    // starts at 0 and not at -60.
    pos.setX(std::max(screen.left(), std::min(pos.x(), screen.right() + 1 - size.width())));
    pos.setY(std::max(screen.top(), std::min(pos.y(), screen.bottom() + 1 - size.height())));
    return pos;
}
}  // namespace

// The flags say which edge or middle of the popup lies on the point: right-aligned at x 200 with a
// width of 80, it starts at 120. An empty SCREEN leaves the position unlimited.
QPoint PlacePopup(POINT at, UINT flags, const QSize& size, const QRect& screen)
{
    QPoint pos(at.x, at.y);
    if (flags & TPM_RIGHTALIGN)
        pos.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN)
        pos.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        pos.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        pos.ry() -= size.height() / 2;
    return screen.isEmpty() ? pos : KeptInside(pos, size, screen);
}

QPoint PlaceSubmenu(const QRect& parentMenu, int itemTop, const QSize& size, const QRect& screen)
{
    int x = parentMenu.right() + 1;
    // Compares last columns. Beside a parent menu over columns 10 to 109, a submenu 100 wide would
    // end at 209; if the screen ends at 199 it goes to x -90 instead, which KeptInside raises to
    // 0, so it can cover part of its parent.
    if (x + size.width() - 1 > screen.right())
        x = parentMenu.left() - size.width();
    return KeptInside(QPoint(x, itemTop), size, screen);
}

namespace {
// A popup whose items its owner draws: each item where the owner's measure puts it, painted by
// the owner into one image, the item under the pointer (or reached with the arrow keys)
// highlighted; a click or Enter chooses it, a click outside or Esc chooses nothing.
class OwnerDrawnPopup : public QWidget {
public:
    OwnerDrawnPopup(QWidget* parent, OwnerDrawnMenuLayout layout, HWND owner)
        : QWidget(parent, Qt::Popup), m_layout(std::move(layout)), m_owner(owner)
    {
        setMouseTracking(true);
        // At least one pixel each way, so an empty layout still gives paintEvent a real image.
        setFixedSize(std::max<int>(m_layout.size.cx, 1), std::max<int>(m_layout.size.cy, 1));
    }

    // Blocks until the popup hides. m_loop points to a local, so it is cleared before the return;
    // m_chosen stays 0 unless Finish set an id.
    UINT Run(const QPoint& pos)
    {
        move(pos);
        show();
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
        return m_chosen;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        if (HDC dc = CreateImageDC(&image)) {
            DrawOwnerDrawnMenu(m_layout, m_owner, dc, m_highlighted);
            DeleteDC(dc);
        }
        QPainter(this).drawImage(0, 0, image);
    }
    void mouseMoveEvent(QMouseEvent* e) override { Highlight(CellAt(e->position().toPoint())); }
    // A release inside the popup but between cells leaves it open.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const int cell = CellAt(e->position().toPoint());
        if (!rect().contains(e->position().toPoint()))
            Finish(0);
        else if (cell >= 0)
            Finish(m_layout.cells[static_cast<size_t>(cell)].id);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!rect().contains(e->position().toPoint()))
            Finish(0);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const int count = static_cast<int>(m_layout.cells.size());
        switch (e->key()) {
        case Qt::Key_Escape: Finish(0); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_highlighted >= 0)
                Finish(m_layout.cells[static_cast<size_t>(m_highlighted)].id);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            // With no highlight (-1) this goes to cell 0, and from the last cell it wraps to 0.
            if (count > 0)
                Highlight((m_highlighted + 1) % count);
            break;
        case Qt::Key_Up:
        case Qt::Key_Left:
            if (count > 0)
                Highlight(m_highlighted <= 0 ? count - 1 : m_highlighted - 1);
            break;
        default: QWidget::keyPressEvent(e); break;
        }
    }
    void hideEvent(QHideEvent* e) override
    {
        QWidget::hideEvent(e);
        // Any way of hiding ends Run, also when Qt closes the popup itself.
        if (m_loop)
            m_loop->quit();
    }

private:
    int CellAt(const QPoint& p) const
    {
        for (size_t i = 0; i < m_layout.cells.size(); ++i) {
            const RECT& r = m_layout.cells[i].rect;
            // The right and bottom edges are outside the cell, so neighbours that share an edge do
            // not both match.
            if (p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom)
                return static_cast<int>(i);
        }
        return -1;
    }
    void Highlight(int cell)
    {
        if (cell == m_highlighted)
            return;
        m_highlighted = cell;
        repaint();  // the highlight shows at once, before a choice that follows closes the popup
    }
    void Finish(UINT chosen)
    {
        m_chosen = chosen;
        hide();
    }

    OwnerDrawnMenuLayout m_layout;
    HWND m_owner;
    int m_highlighted = -1;
    UINT m_chosen = 0;
    QEventLoop* m_loop = nullptr;
};
}  // namespace

UINT QtPopupMenuPresenter::Track(HMENU menu, UINT flags, POINT at, HWND owner)
{
    QWidget* window = OwnerWidget(owner);
    if (IsOwnerDrawnMenu(menu)) {
        OwnerDrawnPopup popup(window, LayOutOwnerDrawnMenu(menu, owner), owner);
        const QPoint pos = PlacePopup(at, flags, popup.size(), window ? window->geometry() : QRect());
        const int outer = ui_internal::PumpDepth();
        ui_internal::PumpDepth() = 0;
        const UINT chosen = popup.Run(pos);
        ui_internal::PumpDepth() = outer;
        return chosen;
    }
    QMenu popup(window);
    const std::vector<MenuItemView> items = DescribeMenu(menu);
    size_t index = 0;
    const QRect screen = window ? window->geometry() : QRect();
    SubmenuPlacer placer(screen);
    Fill(&popup, items, index, 0, &placer);
    const QPoint pos = PlacePopup(at, flags, popup.sizeHint(), screen);
    const int outer = ui_internal::PumpDepth();
    ui_internal::PumpDepth() = 0;
    QAction* chosen = popup.exec(pos);
    ui_internal::PumpDepth() = outer;
    // Fill stored each command id as its action's data; no choice gives 0.
    return chosen ? chosen->data().toUInt() : 0;
}
