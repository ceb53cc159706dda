// The word processor started as a user starts it, with a probe for the start-up benchmark: the
// program's own main routine, which shows the start-up notice and opens the command line's file
// at the first paint. The probe answers the notice as soon as it is shown, as a user pressing
// Enter would, and writes "painted" to standard output once the view has painted a page of that
// file; then the process ends at once.
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cstdio>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/ProcessFlags.h"
#include "platform/ui/CWinApp.h"

namespace {
CKivApp theApp;

constexpr DWORD kNoPaintFlag = 0x1000;

class ProbedApplication : public QApplication {
public:
    ProbedApplication(int& argc, char** argv, QString path) : QApplication(argc, argv), m_path(std::move(path)) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(receiver); box && box->windowTitle() == QString::fromUtf16(u"알림"))
                QMetaObject::invokeMethod(
                    box, [box] { if (QPushButton* ok = box->defaultButton()) ok->click(); }, Qt::QueuedConnection);
        const bool pagePaint = event->type() == QEvent::Paint && PaintsTheDocument(receiver);
        const bool handled = QApplication::notify(receiver, event);
        if (pagePaint) {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            ::_exit(0);
        }
        return handled;
    }

private:
    // The view of the command line's document is about to paint, and nothing keeps it from
    // painting its pages.
    bool PaintsTheDocument(QObject* receiver) const
    {
        CKivDoc* doc = GetActiveKivDoc();
        CKivView* view = CKivView::FromDocument(doc);
        if (!view || receiver != view->GetWidget() || g_documentBusy || (doc->m_flags & kNoPaintFlag))
            return false;
        return QString::fromStdU16String(doc->GetPathName().Str()) == m_path;
    }

    QString m_path;
};
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    static int qtArgc = argc;
    new ProbedApplication(qtArgc, argv, QString::fromLocal8Bit(argv[1]));
    // From here on as the program's own main routine.
    g_systemEnv.Init();
    return AfxWinMain(argc, argv);
}
