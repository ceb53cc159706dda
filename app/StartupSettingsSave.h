#pragma once
// The settings a start writes (the document type's registration) are kept in the settings store
// and written to its file once the start's first page is on the screen: the save flushes the
// file and its folder, which cost 10 ms and far more on a busy disk before the first paint.
// Reads in the program see the kept values at once; nothing is kept past the program's end.

// Starts keeping the settings writes of the start (a settings write group that stays open).
void HoldStartupSettings();
// The view's first paint hands the command line's file to the frame: the kept settings wait for
// that open, and the paint it brings.
void WaitForStartupOpen();
// The frame has opened (or refused) the command line's file.
void StartupOpenDone();
// The start's first page is painted (no file waits to be opened): the kept settings are written
// from the event loop, after what waits to be painted.
void WriteStartupSettingsSoon();
// Writes the kept settings now (the program ends).
void WriteStartupSettingsNow();
// Whether settings are still kept (tests).
bool StartupSettingsHeld();
