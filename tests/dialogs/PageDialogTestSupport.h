#pragma once
// What the page dialog tests share: the layout check of a dialog at the handset's small and
// large screens in both orientations, with a picture of each, and pressing an up-down arrow.
#include <string>

#include "tests/dialogs/DialogTestSupport.h"

namespace page_dialog_test {
using namespace dialog_test;

// The screens the layouts are checked at: the small and the large handset upright, and the
// large one turned.
inline const HandsetScreen kLayoutScreens[] = {HandsetScreen{240, 320}, HandsetScreen{480, 800},
                                               HandsetScreen{800, 480}};

// Makes the dialog at each of those screens, checks that the controls lie inside it and none
// over another, and keeps a picture of each under the test folder.
template <typename Make>
void ExpectLayouts(Make make, std::initializer_list<UINT> ids, const std::string& name)
{
    for (HandsetScreen screen : kLayoutScreens) {
        SetHandsetScreen(screen);
        auto dialog = make();
        ASSERT_TRUE(dialog->Create(dialog->IDD)) << name;
        const std::string what = name + "-" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
        ExpectLaidOut(*dialog, ids, what);
        dialog->GetWidget()->grab().toImage().save(QString::fromStdString(::testing::TempDir() + what + ".png"));
        dialog->DestroyWindow();
    }
    SetHandsetScreen(HandsetScreen{480, 800});
}

// The same for one page of a property sheet: the sheet that make gives is made modelessly, the
// page of the index shown, and its controls checked against the page.
template <typename Make>
void ExpectSheetPageLayouts(Make make, int index, std::initializer_list<UINT> ids, const std::string& name)
{
    for (HandsetScreen screen : kLayoutScreens) {
        SetHandsetScreen(screen);
        auto sheet = make();
        ASSERT_TRUE(sheet->Create(0)) << name;
        sheet->SetActivePage(index);
        const std::string what = name + "-" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
        ExpectLaidOut(*sheet->GetActivePage(), ids, what);
        sheet->GetWidget()->grab().toImage().save(QString::fromStdString(::testing::TempDir() + what + ".png"));
        sheet->DestroyWindow();
    }
    SetHandsetScreen(HandsetScreen{480, 800});
}

// Presses and releases the upper (up) or lower arrow of an up-down control.
inline void PressSpin(CWnd* dialog, UINT id, bool up)
{
    CWnd* spin = dialog->GetDlgItem(static_cast<int>(id));
    ASSERT_NE(spin, nullptr) << id;
    RECT r;
    spin->GetClientRect(&r);
    const QPoint at(r.right / 2, up ? 1 : r.bottom - 2);
    Press(spin->GetWidget(), at);
    Release(spin->GetWidget(), at);
}

inline BOOL Checked(const CWnd* dialog, UINT id) { return IsDlgButtonChecked(dialog->m_hWnd, static_cast<int>(id)) == BST_CHECKED; }

}  // namespace page_dialog_test
