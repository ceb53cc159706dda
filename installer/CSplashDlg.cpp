/*
 * Shows one picture, unscaled, in a frameless window of fixed size. Create sets the size first,
 * because OnInitDialog centres the window by it. Both belong before the window is shown, as
 * changing window flags hides a visible window.
 */
#include "installer/CSplashDlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "installer/DialogUnits.h"
#include "installer/InstallerResources.h"

namespace {
// The template: 200 x 131 dialog units in the "System" font, no controls.
constexpr int kTemplateWidth = 200;
constexpr int kTemplateHeight = 131;
}  // namespace

CSplashDlg::CSplashDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_QuitOnClose, false);
}

bool CSplashDlg::Create()
{
    // With base units of 8 by 16 this gives 200 * 8 / 4 = 400 pixels across and 131 * 16 / 8 = 262
    // down.
    setFixedSize(DialogUnitsToPixels(0, 0, kTemplateWidth, kTemplateHeight, kSystemFontBaseUnits)
                     .size());
    return OnInitDialog();
}

bool CSplashDlg::OnInitDialog()
{
    // A tool window gets no task-bar button.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    return true;
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CSplashDlg::OnPaint()
{
    const QImage bitmap = LoadSplashBitmap();
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), bitmap);
}
