/*
 * Keeps one process-wide screen description and a work area, and answers the Windows-style system
 * queries from them. ReadHandsetScreenSettings just returns what the registry holds; nothing
 * changes until a caller passes a screen to SetHandsetScreen. From then on the metrics and the
 * platform type follow that screen.
 */
#include "platform/ui/HandsetScreen.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QStyle>

#include "platform/base/Registry.h"
#include "platform/gdi/GdiQt.h"

namespace {
HandsetScreen& Current()
{
    static HandsetScreen screen;
    return screen;
}
RECT& WorkArea()
{
    static RECT area{0, 0, 480, 800};
    return area;
}
constexpr int kMinSide = 160;
constexpr int kMaxSide = 4096;
}  // namespace

const HandsetScreen& GetHandsetScreen() { return Current(); }

void SetHandsetScreen(const HandsetScreen& screen)
{
    HandsetScreen s = screen;
    // Sides are pulled to the nearest limit here, so 100 becomes 160; when read from the settings,
    // 100 gives the default instead.
    s.width = std::clamp(s.width, kMinSide, kMaxSide);
    s.height = std::clamp(s.height, kMinSide, kMaxSide);
    Current() = s;
    // The work area becomes the full screen again, so one set through SPI_SETWORKAREA must be set
    // anew after this call.
    WorkArea() = RECT{0, 0, s.width, s.height};
    SetScreenSize(s.width, s.height);
}

HandsetScreen ReadHandsetScreenSettings()
{
    HandsetScreen s;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Melvar\\Handset", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return s;
    auto read = [key](LPCTSTR name, int fallback, int low, int high) {
        DWORD value = 0, type = 0, size = sizeof value;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            return fallback;
        // A value above INT_MAX turns negative here and so fails the lower bound.
        const int v = static_cast<int>(value);
        return v >= low && v <= high ? v : fallback;
    };
    s.width = read(u"Width", s.width, kMinSide, kMaxSide);
    s.height = read(u"Height", s.height, kMinSide, kMaxSide);
    s.edition = read(u"Edition", 0, 0, 1) == 1 ? HandsetEdition::Touch : HandsetEdition::SoftKeys;
    RegCloseKey(key);
    return s;
}

BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID value, UINT)
{
    switch (action) {
    case SPI_GETPLATFORMTYPE: {
        const char16_t* type = Current().edition == HandsetEdition::Touch ? u"PocketPC" : u"SmartPhone";
        // The size counts the terminating null at two bytes a character: "PocketPC" needs 18
        // bytes, "SmartPhone" 22. A smaller buffer is left untouched.
        const size_t bytes = (std::char_traits<char16_t>::length(type) + 1) * 2;
        if (!value || param < bytes)
            return FALSE;
        std::memcpy(value, type, bytes);
        return TRUE;
    }
    case SPI_SETWORKAREA:
        if (!value)
            return FALSE;
        // Stored as given, without clipping to the screen.
        WorkArea() = *static_cast<const RECT*>(value);
        return TRUE;
    case SPI_GETWORKAREA:
        if (!value)
            return FALSE;
        *static_cast<RECT*>(value) = WorkArea();
        return TRUE;
    default: return FALSE;
    }
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return Current().width;
    case SM_CYSCREEN: return Current().height;
    case SM_CXVSCROLL: {
        // The width of the scroll bars the lists really show.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // The style needs a QApplication; without one, 16 stands in.
        return app ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    }
    case SM_CXBORDER: return 1;
    default: return 0;
    }
}
