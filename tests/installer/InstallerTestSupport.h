#pragma once
// Helpers of the launcher's tests: a scratch folder made the current one, files written into it,
// and a fake installer that writes down how it was started.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Makes a new scratch folder (whose name holds a space and shell punctuation) the current folder
// for its lifetime.
class ScopedScratchFolder {
public:
    ScopedScratchFolder();
    ~ScopedScratchFolder();
    ScopedScratchFolder(const ScopedScratchFolder&) = delete;
    ScopedScratchFolder& operator=(const ScopedScratchFolder&) = delete;

    QString Path() const { return m_folder; }
    QString FilePath(const QString& name) const { return QDir(m_folder).filePath(name); }
    void Write(const QString& name, const QByteArray& bytes, bool executable = false) const;

private:
    QTemporaryDir m_temp;
    QString m_folder;
    QString m_previous;
};

// The marker file the fake installer writes into its working folder.
inline constexpr char kStartedMarker[] = "started.txt";

// A shell script that writes its argument count, its arguments one a line and its working folder
// into kStartedMarker of its working folder.
QByteArray FakeInstallerScript();

// Waits (at most ten seconds) for the fake installer of folder to have written its marker and
// returns it; empty when it never did.
QString WaitForStartedMarker(const QString& folder);
