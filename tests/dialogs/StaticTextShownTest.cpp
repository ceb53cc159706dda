// A dialog's static text shows what the dialog gives it after its creation, not the text of its
// template: the save prompt's question named the document only in the text a test could read
// back, while the screen kept the template's "변경된 내용을  저장하시겠습니까?".
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "dialogs/CAskSaveDlg.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {

QString ShownText(CWnd* control)
{
    auto* label = control ? qobject_cast<QLabel*>(control->GetWidget()) : nullptr;
    return label ? label->text() : QStringLiteral("(no label)");
}

TEST(StaticTextShown, TheSavePromptShowsItsQuestion)
{
    EnsureUiApplication();
    const CString question(u"보고서.mlv의 변경 사항을 저장하시겠습니까?");
    CAskSaveDlg prompt(question);
    QString shown;
    QTimer::singleShot(0, [&] {
        shown = ShownText(prompt.GetDlgItem(CAskSaveDlg::kQuestionText));
        prompt.EndDialog(IDCANCEL);
    });
    prompt.DoModal();
    EXPECT_EQ(shown.toStdU16String(), std::u16string(static_cast<LPCTSTR>(question)));
}

// Each way a dialog fills a static text in: the label shows it.
TEST(StaticTextShown, TextsAndNumbersSetInAStaticAreShown)
{
    EnsureUiApplication();
    constexpr UINT kTemplate = 9961;
    constexpr int kText = 1001;
    RegisterDialogTemplate(kTemplate, DialogTemplate{u"static", {{u"STATIC", kText, u"template", RECT{4, 4, 120, 16}}}});
    struct Case {
        const char* name;
        void (*fill)(HWND dialog);
        const char16_t* expected;
    };
    const Case cases[] = {
        {"SetDlgItemText", [](HWND d) { SetDlgItemText(d, kText, u"현재 쪽 3"); }, u"현재 쪽 3"},
        {"SetDlgItemInt", [](HWND d) { SetDlgItemInt(d, kText, 12, FALSE); }, u"12"},
        {"SetWindowText", [](HWND d) { SetWindowTextW(GetDlgItem(d, kText), u""); }, u""},
    };
    for (const Case& c : cases) {
        CDialog dialog(kTemplate);
        QString shown;
        QTimer::singleShot(0, [&] {
            c.fill(dialog.m_hWnd);
            shown = ShownText(dialog.GetDlgItem(kText));
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(shown.toStdU16String(), std::u16string(c.expected)) << c.name;
    }
}

}  // namespace
