#pragma once
// Fills the hooks through which the layers below the shell reach its windows: the save prompt's
// main window and command bar, the picture file dialog, and the active view the JPEG reader
// asks about; and the undo handlers of the edits editing owns. Called once at start-up.
void InstallShellServices();
