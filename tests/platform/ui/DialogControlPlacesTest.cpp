// The debug print of a dialog's controls: each shown control with an id, one line each, with
// where the dialog put it in its window, its size and its text on one line. The end-to-end cases
// find the controls they press by it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include <QTimer>

#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/base/ScratchFolder.h"

namespace {

constexpr UINT kTemplate = 9963;
constexpr char kPrefix[] = "dialog control: [places] ";

// The printed lines by control id: what follows the id.
std::map<UINT, std::string> PrintedPlaces(const std::string& output)
{
    std::map<UINT, std::string> places;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(kPrefix, 0) != 0)
            continue;
        const std::string rest = line.substr(sizeof kPrefix - 1);
        const size_t space = rest.find(' ');
        places[static_cast<UINT>(std::stoul(rest.substr(0, space)))] = rest.substr(space + 1);
    }
    return places;
}

std::string PlaceOf(HWND dialog, RECT rect, const char* text)
{
    MapDialogRect(dialog, &rect);
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
           std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top) + " " + text;
}

TEST(DialogControlPlaces, EachShownControlWithAnIdIsPrintedWhereTheDialogPutIt)
{
    EnsureUiApplication();
    struct Item {
        UINT id;
        const char16_t* className;
        const char16_t* text;
        RECT rect;
        DWORD style;
        const char* printed;  // the text printed; null: no line
    };
    const Item items[] = {
        {10055, u"BUTTON", u"전체 쪽", RECT{62, 38, 114, 48}, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, "전체 쪽"},
        {461, u"STATIC", u"두 줄\n글", RECT{8, 8, 60, 30}, WS_CHILD | WS_VISIBLE, "두 줄 글"},
        {10011, u"EDIT", u"", RECT{8, 62, 32, 76}, WS_CHILD | WS_VISIBLE, ""},
        {10012, u"EDIT", u"", RECT{60, 62, 84, 76}, WS_CHILD, nullptr},  // hidden
        {0, u"STATIC", u"no id", RECT{8, 80, 60, 90}, WS_CHILD | WS_VISIBLE, nullptr},
    };
    DialogTemplate t{u"places", {}};
    for (const Item& item : items)
        t.items.push_back(DialogItemTemplate{item.className, item.id, item.text, item.rect, item.style});
    RegisterDialogTemplate(kTemplate, t);

    ScopedEnv debug("MELVAR_DEBUG", "1");
    CDialog dialog(kTemplate);
    std::map<UINT, std::string> expected;
    QTimer::singleShot(0, [&] {
        for (const Item& item : items)
            if (item.printed)
                expected[item.id] = PlaceOf(dialog.m_hWnd, item.rect, item.printed);
        dialog.EndDialog(IDCANCEL);
    });
    ::testing::internal::CaptureStderr();
    dialog.DoModal();
    std::map<UINT, std::string> printed = PrintedPlaces(::testing::internal::GetCapturedStderr());
    // Only the template's controls are looked at (the dialog's own soft keys may stand there too).
    std::erase_if(printed, [&](const auto& entry) {
        for (const Item& item : items)
            if (item.id == entry.first)
                return false;
        return true;
    });
    EXPECT_EQ(printed, expected);
}

}  // namespace
