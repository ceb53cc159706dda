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
