// An edit field shows the syllable being composed and types what the input method commits, once:
// the edit class that types the characters of its own window messages typed a commit a second
// time, as the characters the default processing makes of it ("한글" came out "한한글글").
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

#include "platform/ui/Controls.h"

namespace {

struct EditKind {
    const char* name;
    std::function<std::unique_ptr<CWnd>(CWnd& parent)> make;
};

std::unique_ptr<CWnd> PlainWindowOfTheEditClass(CWnd& parent)
{
    auto edit = std::make_unique<CWnd>();
    if (!edit->CreateEx(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 24}, &parent, 77))
        return nullptr;
    return edit;
}

std::unique_ptr<CWnd> EditControl(CWnd& parent)
{
    auto edit = std::make_unique<CEdit>();
    if (!edit->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 24}, &parent, 77))
        return nullptr;
    return edit;
}

void Send(QWidget* widget, const char16_t* preedit, const char16_t* commit)
{
    QInputMethodEvent event(QString::fromUtf16(preedit), {});
    if (commit)
        event.setCommitString(QString::fromUtf16(commit));
    QCoreApplication::sendEvent(widget, &event);
}

TEST(EditInputMethod, TypesEachCommittedSyllableOnce)
{
    EnsureUiApplication();
    for (const EditKind& kind : {EditKind{"a window of the edit class", PlainWindowOfTheEditClass},
                                 EditKind{"an edit control", EditControl}}) {
        SCOPED_TRACE(kind.name);
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 200, 100}, nullptr, 0));
        std::unique_ptr<CWnd> edit = kind.make(parent);
        ASSERT_NE(edit, nullptr);
        auto* field = qobject_cast<QLineEdit*>(edit->GetWidget());
        ASSERT_NE(field, nullptr);
        Send(field, u"하", nullptr);
        Send(field, u"한", nullptr);
        Send(field, u"그", u"한");
        EXPECT_EQ(field->text(), QString::fromUtf16(u"한"));
        Send(field, u"", u"글");
        EXPECT_EQ(field->text(), QString::fromUtf16(u"한글"));
        edit->DestroyWindow();
        parent.DestroyWindow();
    }
}

}  // namespace
