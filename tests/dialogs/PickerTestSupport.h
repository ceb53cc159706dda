#pragma once
// What the picker tests share: a parent window that keeps the notified values, real pointer
// events, and a picker of a kind on it.
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"

namespace picker_test {

class Parent : public CWnd {
public:
    std::vector<LONG> values;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        auto* block = reinterpret_cast<NMCONTROLVALUE*>(lParam);
        if (block->hdr.code == static_cast<UINT>(NM_CLICK))
            values.push_back(block->value);
        return TRUE;
    }
};

inline void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

inline void Press(QWidget* w, QPoint at) { Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
inline void Release(QWidget* w, QPoint at) { Send(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }
inline void Click(QWidget* w, QPoint at)
{
    Press(w, at);
    Release(w, at);
}

inline QPoint Centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
inline QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Opens the picker's popup with a click on a part of its face; the palette's window.
inline QWidget* OpenPopup(CKivPickButton& picker, UINT part = kPickMainPart)
{
    RECT left, main, right;
    picker.GetPartRects(&left, &main, &right);
    const RECT& r = part == kPickLeftPart ? left : part == kPickRightPart ? right : main;
    Click(picker.GetWidget(), Centre(r));
    CKivPalette* palette = picker.GetPalette();
    return palette && palette->IsOpen() ? palette->GetWidget() : nullptr;
}

// The popup as a picture, also kept as a PNG under the test folder.
inline QImage Shot(QWidget* popup, const std::string& name)
{
    const QImage shot = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QString::fromStdString(::testing::TempDir() + name));
    return shot;
}

// Every control of the list lies inside the container and none over another.
inline void ExpectLaidOut(CWnd& container, std::initializer_list<UINT> ids, const std::string& what)
{
    RECT outer;
    container.GetWindowRect(&outer);
    std::vector<std::pair<UINT, RECT>> controls;
    for (UINT id : ids) {
        CWnd* control = container.GetDlgItem(static_cast<int>(id));
        ASSERT_NE(control, nullptr) << id << " " << what;
        RECT r;
        control->GetWindowRect(&r);
        EXPECT_TRUE(r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom)
            << id << " " << what;
        controls.emplace_back(id, r);
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const RECT& a = controls[i].second;
            const RECT& b = controls[j].second;
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << controls[i].first << " over " << controls[j].first << " " << what;
        }
}

class PickerFixture : public ::testing::Test {
protected:
    void Make(int kind, RECT rect = RECT{10, 10, 90, 34})
    {
        EnsureUiApplication();
        ASSERT_TRUE(parent.CreateEx(0, u"TestWindow", nullptr, WS_VISIBLE, RECT{0, 0, 480, 800}, nullptr, 0));
        ASSERT_TRUE(picker.Create(kind, rect, &parent, 300));
        ASSERT_NE(picker.GetPalette(), nullptr);
    }
    Parent parent;
    CKivPickButton picker;
};

}  // namespace picker_test
