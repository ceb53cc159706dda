#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/ui/QtPresenters.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Clicks the button of the given text in the message dialog once it is up.
void ClickWhenShown(const QString& text, QString* seenText, QString* seenTitle)
{
    QTimer::singleShot(20, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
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
    const QRect window(100, 50, 480, 800);  // left 100 .. 579, top 50 .. 849
    const QSize menu(160, 270);
    struct Case {
        const char* name;
        POINT at;
        UINT flags;
        QPoint expected;
    };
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
