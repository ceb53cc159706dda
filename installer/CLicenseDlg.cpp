/*
 * Builds the licence window in its constructor, fills it just before the modal loop, and turns the
 * agree button into a call of the installer starter. DoModal runs OnInitDialog first, which blocks
 * while the splash shows and then reads the agreement, so the dialog appears only once its text is
 * in place. Agreeing with a successful start and declining both end in reject, so the result of
 * exec does not tell them apart.
 */
#include "installer/CLicenseDlg.h"

#include <utility>

#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "installer/CSplashDlg.h"
#include "installer/DialogUnits.h"
#include "installer/InstallerMessage.h"
#include "installer/InstallerResources.h"
#include "installer/InstallerStart.h"
#include "installer/LicenseText.h"

namespace {

// Template 102, in dialog units of its 9-point font.
constexpr int kTemplateWidth = 319;
constexpr int kTemplateHeight = 191;

QFont DialogFont()
{
    QFont font;
    // The desktop's Korean face, or the Korean face installed here in its place.
    font.setFamilies({QStringLiteral("굴림"), QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    // The size takes part in the layout: the base units are measured from this font, so another
    // size scales the window and its controls together.
    font.setPointSize(9);
    return font;
}

// The agreement box keeps Return to itself, so that a reader pressing it does not agree by the
// dialog's default button.
class AgreementBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // An ignored key would travel on to the parent dialog, which presses its default
            // button on Return; accepting it ends it here.
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

// Waits without handling the user's input, which stays queued until the wait is over.
void WaitWithoutInput(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    // Armed before the loop is entered, because exec comes back only after quit is called.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

CLicenseDlg::CLicenseDlg(QWidget* parent, InstallerStarter startInstaller)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_icon(LoadProgramIcon()), m_startInstaller(std::move(startInstaller))
{
    // Filling in an empty starter here lets OnAgree call it without a test. The current folder is
    // looked up when the user agrees, not now.
    if (!m_startInstaller)
        m_startInstaller = [] { return StartInstaller(QDir::currentPath()); };

    setFont(DialogFont());
    setWindowTitle(QStringLiteral("Melvar Orbita for Adept Install Program"));
    // Measured only after setFont, since every position below is scaled by the dialog's own font.
    const DialogBaseUnits base = BaseUnitsOf(font());
    setFixedSize(DialogUnitsToPixels(0, 0, kTemplateWidth, kTemplateHeight, base).size());

    m_edit = new AgreementBox(this);
    m_edit->setGeometry(DialogUnitsToPixels(7, 7, 305, 133, base));
    m_edit->setReadOnly(true);
    // Read only, but the keys still move through the text.
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setFrameShape(QFrame::Box);
    m_edit->setFocusPolicy(Qt::StrongFocus);

    m_agree = new QPushButton(QStringLiteral("동의합니다"), this);
    m_agree->setGeometry(DialogUnitsToPixels(44, 147, 207, 19, base));
    m_agree->setDefault(true);
    m_agree->setFocusPolicy(Qt::StrongFocus);

    m_disagree = new QPushButton(QStringLiteral("동의하지 않습니다"), this);
    m_disagree->setGeometry(DialogUnitsToPixels(44, 169, 208, 18, base));
    // Buttons in a QDialog are auto-default, which would make this one the default while it has
    // the focus; with that off, the agree button stays the default.
    m_disagree->setAutoDefault(false);
    m_disagree->setFocusPolicy(Qt::StrongFocus);

    connect(m_agree, &QPushButton::clicked, this, [this] { OnAgree(); });
    connect(m_disagree, &QPushButton::clicked, this, &QDialog::reject);
}

int CLicenseDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

bool CLicenseDlg::OnInitDialog()
{
    setWindowIcon(m_icon);
    ShowSplash();

    QString text;
    ReadLicenseText(QDir::current().filePath(QString::fromLatin1(kLicenseFileName)), text);
    m_edit->setPlainText(text);
    return true;
}

void CLicenseDlg::ShowSplash()
{
    // A local object: the splash goes away when this function returns, before the agreement is
    // read.
    CSplashDlg splash;
    splash.Create();
    splash.show();
    splash.repaint();
    WaitWithoutInput(m_splashMilliseconds);
}

void CLicenseDlg::OnAgree()
{
    if (m_startInstaller()) {
        reject();
        return;
    }
    ShowInstallerMessage(this, QStringLiteral("열 수 없습니다."));
}
