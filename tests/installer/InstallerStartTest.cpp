// Starting the installer: the folder's own "setup.exe" with no arguments, and nothing else.
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "installer/InstallerStart.h"

namespace {

TEST(InstallerStart, StartsTheFolderSetupWithoutArgumentsInThatFolder)
{
    ScopedScratchFolder folder;
    folder.Write(kInstallerFileName, FakeInstallerScript(), true);
    ASSERT_TRUE(StartInstaller(folder.Path()));
    const QString canonical = QFileInfo(folder.Path()).canonicalFilePath();
    EXPECT_EQ(WaitForStartedMarker(folder.Path()), QStringLiteral("0\n") + canonical + u'\n');
}

TEST(InstallerStart, AFileThatIsNoProgramIsNotStarted)
{
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: a folder named setup.exe
        bool executable;
    };
    for (const auto& [what, bytes, executable] : std::initializer_list<Case>{
             {"missing", QByteArray(), false},
             {"not executable", FakeInstallerScript(), false},
             {"folder", QByteArray(), false},
             // Without an interpreter line a shell would run these words as commands.
             {"commands without interpreter", QByteArrayLiteral("touch ran-by-a-shell\n"), true},
             {"desktop program of another system", QByteArrayLiteral("MZ\x90\0\3\0\0\0"), true},
         }) {
        ScopedScratchFolder folder;
        if (std::string_view(what) == "folder")
            QDir(folder.Path()).mkdir(QString::fromLatin1(kInstallerFileName));
        else if (!bytes.isEmpty())
            folder.Write(kInstallerFileName, bytes, executable);
        EXPECT_FALSE(StartInstaller(folder.Path())) << what;
        EXPECT_FALSE(QFileInfo::exists(folder.FilePath(QStringLiteral("ran-by-a-shell")))) << what;
    }
}

TEST(InstallerStart, ASetupOnTheSearchPathIsNotStarted)
{
    ScopedScratchFolder pathFolder;  // holds the fake, put on the search path
    pathFolder.Write(kInstallerFileName, FakeInstallerScript(), true);
    const QByteArray previousPath = qgetenv("PATH");
    qputenv("PATH", pathFolder.Path().toLocal8Bit() + ':' + previousPath);
    {
        ScopedScratchFolder folder;  // the current folder, without an installer
        EXPECT_FALSE(StartInstaller(folder.Path()));
    }
    qputenv("PATH", previousPath);
}

}  // namespace
