#include "installer/InstallerStart.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

bool StartInstaller(const QString& folder)
{
    const QDir dir(folder);
    // An absolute path, so that the program is this file and nothing of the same name elsewhere.
    const QFileInfo program(dir.absoluteFilePath(QString::fromLatin1(kInstallerFileName)));
    if (!program.isFile() || !program.isExecutable())
        return false;
    // The process is detached: the launcher ends with its dialog and never waits for the
    // installer, so no handle or child is kept.
    return QProcess::startDetached(program.absoluteFilePath(), QStringList(), dir.absolutePath());
}
