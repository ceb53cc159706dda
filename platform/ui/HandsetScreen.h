#pragma once
// The handset this program runs as: its screen size (portrait or landscape) and its edition
// (soft keys and keypad, or touch screen). They are settings, read from the settings file
// (HKEY_CURRENT_USER\Software\Melvar\Handset: "Width", "Height" and "Edition", 0 soft keys or
// 1 touch); rotating the handset is resizing the main window.
#include "platform/base/Types.h"

enum class HandsetEdition { SoftKeys = 0, Touch = 1 };

struct HandsetScreen {
    int width = 480;
    int height = 800;
    HandsetEdition edition = HandsetEdition::SoftKeys;
    bool IsLandscape() const { return width > height; }
};

const HandsetScreen& GetHandsetScreen();
// Also sizes the screen surface of the drawing layer.
void SetHandsetScreen(const HandsetScreen& screen);
// The settings file's handset, defaults for what it lacks or holds out of range.
HandsetScreen ReadHandsetScreenSettings();

inline constexpr UINT SPI_SETWORKAREA = 0x002F;
inline constexpr UINT SPI_GETWORKAREA = 0x0030;
inline constexpr UINT SPI_GETPLATFORMTYPE = 0x0101;
inline constexpr UINT SPIF_UPDATEINIFILE = 0x0001;

// SPI_GETPLATFORMTYPE: "PocketPC" for the touch edition, "SmartPhone" for the soft-key one, into
// a buffer of param bytes; SPI_SETWORKAREA and SPI_GETWORKAREA: the work area RECT.
BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID value, UINT winIni);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CXBORDER = 5;
int GetSystemMetrics(int index);
