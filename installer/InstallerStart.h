#pragma once
// Starting the installer program once the user has agreed to the licence.
#include <QString>

// The installer's bare name: it is looked for in the current folder.
inline constexpr char kInstallerFileName[] = "setup.exe";

// Starts the file kInstallerFileName of folder as a program, with no arguments and folder as its
// working folder, and leaves it running on its own. Only that file is started: the name is never
// looked up along the search path, and a file that is not a program of this system is not handed
// to a shell or any other interpreter. False when nothing could be started.
bool StartInstaller(const QString& folder);
