#pragma once
// The splash window: the splash picture in a window without caption, border or task-bar button,
// centred on the screen.
#include <QDialog>

class CSplashDlg : public QDialog {
public:
    explicit CSplashDlg(QWidget* parent = nullptr);

    // Builds the modeless window from its template and runs OnInitDialog; the caller shows it.
    bool Create();
    // Centres the window on the screen and keeps it off the task bar.
    bool OnInitDialog();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture at its own size at the window's top left corner.
    void OnPaint();
};
