/*
 * Gives the installer tests a Qt application, a scratch folder that is the current one while its
 * object lives, and a script that plays the installer. A test writes the script into the folder,
 * has it started and then polls for the marker file. The script fills a temporary file and renames
 * it, so a marker that exists is already complete.
 */
#include "InstallerTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// One application object for the whole test program, on Qt's offscreen platform.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps referring to argc and argv, so they must outlive this method.
        static int argc = 1;
        static char name[] = "test_installer";
        static char* argv[] = {name, nullptr};
        m_application = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_application;
        m_application = nullptr;
    }

private:
    QApplication* m_application = nullptr;
};

// Registered during static initialisation; googletest takes ownership of the object.
[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace

ScopedScratchFolder::ScopedScratchFolder()
    : m_previous(QDir::currentPath())
{
    // Punctuation that would split or run as commands if the path reached a shell unquoted.
    m_folder = QDir(m_temp.path()).filePath(QStringLiteral("setup folder; $(x) & 'y'"));
    QDir().mkpath(m_folder);
    QDir::setCurrent(m_folder);
}

ScopedScratchFolder::~ScopedScratchFolder()
{
    // Leaves the folder before m_temp, destroyed after this body, removes it.
    QDir::setCurrent(m_previous);
}

void ScopedScratchFolder::Write(const QString& name, const QByteArray& bytes, bool executable) const
{
    QFile file(FilePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray FakeInstallerScript()
{
    return QByteArrayLiteral(
        "#!/bin/sh\n"
        "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd -P; } > marker.tmp\n"
        "mv marker.tmp " ) + kStartedMarker + "\n";
}

QString WaitForStartedMarker(const QString& folder)
{
    QFile marker(QDir(folder).filePath(QString::fromLatin1(kStartedMarker)));
    const QDeadlineTimer deadline(10000);
    while (!marker.exists() && !deadline.hasExpired())
        QThread::msleep(10);
    if (!marker.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(marker.readAll());
}
