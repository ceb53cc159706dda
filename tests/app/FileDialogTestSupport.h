#pragma once
// What the file dialog tests share: a documents folder of their own, and a script that runs
// once the dialog now on the screen is shown.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "dialogs/CKivDialog.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/CWnd.h"

namespace file_dialog_test {
namespace fs = std::filesystem;

// A fresh documents folder for the test's lifetime ($XDG_DOCUMENTS_DIR).
class DocumentsFolder {
public:
    DocumentsFolder()
    {
        char pattern[] = "/tmp/melvar-documents-XXXXXX";
        m_root = ::mkdtemp(pattern);
        m_folder = m_root / "문서";
        fs::create_directories(m_folder);
        ::setenv("XDG_DOCUMENTS_DIR", m_folder.c_str(), 1);
    }
    ~DocumentsFolder()
    {
        ::unsetenv("XDG_DOCUMENTS_DIR");
        std::error_code ec;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }
    const fs::path& Path() const { return m_folder; }
    fs::path File(const std::string& name) const { return m_folder / fs::u8path(name); }
    // The program's form of a file in the folder.
    CString Program(const std::string& name) const { return HandsetPathFromHost(File(name).string()); }
    void Write(const std::string& name, const std::string& bytes = "x") const
    {
        fs::create_directories(File(name).parent_path());
        std::ofstream(File(name), std::ios::binary) << bytes;
    }

private:
    fs::path m_root;
    fs::path m_folder;
};

// Runs the script once the next dialog is on the screen (the dialog most recently made).
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> script)
{
    QTimer::singleShot(0, [script] {
        auto* dialog = dynamic_cast<Dialog*>(g_pCurrentDialog);
        ASSERT_NE(dialog, nullptr) << "no such dialog on the screen";
        script(*dialog);
    });
}

inline void TypeText(CWnd* control, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(control->GetWidget(), &press);
    }
}

inline void KeyPress(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}
inline void Click(QWidget* widget, QPoint at = QPoint(4, 4))
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}
}  // namespace file_dialog_test
