/*
 * Drives the Qt message box and popup menu presenters with simulated clicks and keys, and checks
 * the placing of menus by plain arithmetic. Showing a dialog or a popup blocks the caller, so the
 * test arms a timer first and the timer acts from inside the nested event loop. The presenters are
 * installed for the whole program, so each test puts the previous one back before its local
 * presenter goes.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "platform/ui/CWnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QtPresenters.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Clicks the button of the given text in the message dialog once it is up.
void ClickWhenShown(const QString& text, QString* seenText, QString* seenTitle)
{
    // Runs inside the dialog's own event loop. The two pointers are written then, so the strings
    // must live until the message box has returned.
    QTimer::singleShot(20, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The dialog is not up yet, so another 20 ms timer is armed. There is no limit on the
        // tries.
        if (!box)
            return ClickWhenShown(text, seenText, seenTitle);
        *seenText = box->text();
        *seenTitle = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == text)
                b->click();
    });
}

TEST(QtMessageBoxPresenter, ShowsARealDialogAndAnswersWithTheButtonClicked)
{
    uitest::Init();
    QtMessageBoxPresenter presenter;
    MessageBoxPresenter* previous = SetMessageBoxPresenter(&presenter);
    struct Case {
        UINT flags;
        const char16_t* click;
        int expected;
    };
    for (auto [flags, click, expected] : std::initializer_list<Case>{{MB_YESNO | MB_DEFBUTTON2, u"예", IDYES},
                                                                     {MB_YESNOCANCEL, u"취소", IDCANCEL},
                                                                     {MB_OK | MB_ICONINFORMATION, u"확인", IDOK}}) {
        QString text, title;
        // Has to come before MessageBoxW, which does not return until a button is clicked.
        ClickWhenShown(QString::fromUtf16(click), &text, &title);
        EXPECT_EQ(MessageBoxW(nullptr, u"계속 하시겠습니까?", u"알림", flags), expected);
        EXPECT_EQ(text, QString::fromUtf16(u"계속 하시겠습니까?"));
        EXPECT_EQ(title, QString::fromUtf16(u"알림"));
    }
    SetMessageBoxPresenter(previous);
}

}  // namespace

TEST(PlacePopup, KeepsTheMenuOnTheScreenTheWindowStandsFor)
{
    // QRect's right and bottom are the last pixels inside, left + width - 1, so the edges that a
    // menu may touch are x = 580 and y = 850.
    const QRect window(100, 50, 480, 800);  // left 100 .. 579, top 50 .. 849
    const QSize menu(160, 270);
    struct Case {
        const char* name;
        POINT at;
        UINT flags;
        QPoint expected;
    };
    // Alignment is applied to the point first, then the result is moved into the window. Bottom
    // aligned: 849 - 270 = 579. Right aligned: 580 - 160 = 420. Past the foot: 850 - 270 = 580.
    // Centred: 340 - 80 = 260 and 450 - 135 = 315.
    const Case cases[] = {
        {"inside as asked", {200, 300}, 0, {200, 300}},
        {"bottom aligned above the point", {200, 849}, TPM_BOTTOMALIGN, {200, 579}},
        {"right aligned to the window's right edge", {580, 849}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {420, 579}},
        {"left aligned at the right edge moves in", {580, 849}, TPM_BOTTOMALIGN, {420, 579}},
        {"past the foot moves up", {300, 800}, 0, {300, 580}},
        {"left of the window moves right", {20, 10}, 0, {100, 50}},
        {"centred", {340, 450}, TPM_CENTERALIGN | TPM_VCENTERALIGN, {260, 315}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlacePopup(c.at, c.flags, menu, window), c.expected);
    }
    // A menu taller than the screen starts at its top; without a window the point holds.
    EXPECT_EQ(PlacePopup({200, 300}, 0, QSize(160, 900), window), QPoint(200, 50));
    EXPECT_EQ(PlacePopup({900, 900}, 0, menu, QRect()), QPoint(900, 900));
}

TEST(PlaceSubmenu, OpensBesideItsMenuInsideTheWindow)
{
    const QRect window(100, 50, 480, 800);  // left 100 .. 579, top 50 .. 849
    const QSize sub(130, 200);
    struct Case {
        const char* name;
        QRect parent;
        int itemTop;
        QPoint expected;
    };
    // At the right: 150 + 160 = 310, and 310 + 130 still fits before 580. At the left: 420 - 130 =
    // 290. Low item: 850 - 200 = 650. Neither side: 550 + 130 passes 580 and 110 - 130 = -20 lies
    // left of the window, so x becomes 100.
    const Case cases[] = {
        {"room at the right", {150, 100, 160, 300}, 140, {310, 140}},
        {"no room at the right opens at the left", {420, 530, 160, 270}, 590, {290, 590}},
        {"a low item moves up to stay on the window", {420, 580, 160, 270}, 800, {290, 650}},
        {"no room either side keeps it inside", {110, 100, 440, 300}, 120, {100, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceSubmenu(c.parent, c.itemTop, sub, window), c.expected);
    }
}

namespace {
// A window that measures its menu's owner-drawn items by their data and notes every paint.
class OwnerDrawingWnd : public CWnd {
public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_MEASUREITEM) {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Item data 0 to 3 gives widths 20 to 23, so a test can tell from a column's width
            // which items were measured. The value 99 asks for an absurd height on purpose.
            item->itemWidth = static_cast<UINT>(20 + item->itemData);
            item->itemHeight = item->itemData == 99 ? 100000 : 30;
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The values are copied because the structure belongs to the sender of the message and
            // is read again only after the menu has closed.
            painted.push_back({item->itemID, item->itemState, item->rcItem});
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
    struct Paint {
        UINT id, state;
        RECT rect;
    };
    std::vector<Paint> painted;
};
}  // namespace

// The owner measures and paints the items, a menu break starts the second column, the arrow
// keys move the highlight and Enter chooses; Esc chooses nothing.
TEST(QtPopupMenuPresenter, OwnerDrawnItemsAreMeasuredPaintedAndChosenByTheOwnersRules)
{
    uitest::Init();
    OwnerDrawingWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, u"TestWindow", u"owner", WS_VISIBLE, RECT{0, 0, 300, 300}, nullptr, 0));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // For an owner-drawn item the text argument carries the item data, here 0 to 3, and not a
    // string. The break at the third item puts ids 70 and 71 in the first column, 72 and 73 in the
    // second.
    for (UINT i = 0; i < 4; ++i)
        menu.AppendMenu(MF_OWNERDRAW | (i == 2 ? MF_MENUBREAK : 0u), 70 + i,
                        reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(i)));
    // The first column is as wide as its widest item, 21, so the second starts at x = 21. That one
    // is 23 wide, which makes 44 in all, and two rows of 30 make the height 60.
    const OwnerDrawnMenuLayout layout = LayOutOwnerDrawnMenu(menu, owner.m_hWnd);
    ASSERT_EQ(layout.cells.size(), 4u);
    EXPECT_EQ(layout.cells[1].rect.top, 30);
    EXPECT_EQ(layout.cells[2].rect.left, 21) << "the second column starts past the widest of the first";
    EXPECT_EQ(layout.cells[2].rect.top, 0);
    EXPECT_EQ(layout.size.cx, 21 + 23);
    EXPECT_EQ(layout.size.cy, 60);

    QtPopupMenuPresenter presenter;
    PopupMenuPresenter* previous = SetPopupMenuPresenter(&presenter);
    // Called before TrackPopupMenu, which blocks. The timer fires after this lambda has returned,
    // so it holds its own copy of the keys.
    auto press = [](std::vector<int> keys) {
        QTimer::singleShot(50, [keys] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr) << "no popup on the screen";
            for (int key : keys) {
                QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(popup, &e);
            }
        });
    };
    // Nothing is highlighted at first: the three Down keys go to 70, 71 and 72, moving on into the
    // second column, and Return chooses 72.
    press({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 72);
    bool highlighted = false;
    for (const auto& p : owner.painted)
        highlighted |= p.id == 72 && (p.state & ODS_SELECTED);
    EXPECT_TRUE(highlighted) << "the chosen item was painted highlighted";
    // An item is highlighted when Escape arrives, so the 0 shows that the highlight alone does not
    // count as a choice.
    press({Qt::Key_Down, Qt::Key_Escape});
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
    SetPopupMenuPresenter(previous);

    CMenu odd;
    ASSERT_TRUE(odd.CreatePopupMenu());
    // The owner answers data 99 with a height of 100000, which the layout must cut to at most
    // 4096.
    odd.AppendMenu(MF_OWNERDRAW, 80, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(99)));
    EXPECT_LE(LayOutOwnerDrawnMenu(odd, owner.m_hWnd).size.cy, 4096) << "a size no screen holds is cut";
    odd.AppendMenu(MF_STRING, 81, u"text");
    EXPECT_TRUE(LayOutOwnerDrawnMenu(odd, owner.m_hWnd).cells.empty()) << "a menu with text items is Qt's";
    owner.DestroyWindow();
}
