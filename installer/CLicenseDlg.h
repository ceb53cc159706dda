#pragma once
// The licence dialog: shows the agreement read from "eula.txt" of the current folder and starts
// the installer when the user agrees. Declining or closing it ends the program without starting
// anything.
#include <functional>

#include <QDialog>
#include <QIcon>

class QPlainTextEdit;
class QPushButton;

// Starts the installer; false when it could not be started.
using InstallerStarter = std::function<bool()>;

// How long the splash shows before the dialog, in milliseconds.
inline constexpr int kSplashMilliseconds = 3000;

class CLicenseDlg : public QDialog {
public:
    // startInstaller defaults to starting "setup.exe" of the current folder.
    explicit CLicenseDlg(QWidget* parent = nullptr, InstallerStarter startInstaller = {});

    // OnInitDialog, then the modal loop; QDialog::Rejected when a button or the close box ended it.
    int DoModal();
    // Shows the splash for its time (the dialog itself is not visible yet), then fills the
    // agreement box from "eula.txt"; a file that cannot be read leaves the box empty.
    bool OnInitDialog();
    // "동의합니다": closes the dialog as cancelled once the installer runs; when it cannot be
    // started, says so and stays open.
    void OnAgree();
    // The icon shown for the dialog when it is dragged minimized.
    QIcon OnQueryDragIcon() const { return m_icon; }

    void SetSplashMilliseconds(int milliseconds) { m_splashMilliseconds = milliseconds; }

    QPlainTextEdit* AgreementEdit() const { return m_edit; }
    QPushButton* AgreeButton() const { return m_agree; }
    QPushButton* DisagreeButton() const { return m_disagree; }

private:
    void ShowSplash();

    QIcon m_icon;
    InstallerStarter m_startInstaller;
    int m_splashMilliseconds = kSplashMilliseconds;
    QPlainTextEdit* m_edit = nullptr;  // control 1000
    QPushButton* m_agree = nullptr;    // button 1
    QPushButton* m_disagree = nullptr; // button 2
};
