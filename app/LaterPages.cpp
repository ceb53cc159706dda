#include "app/LaterPages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include "app/CKivView.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPageArray.h"

namespace {
void ReadActiveDocumentsPages()
{
    CKivDoc* doc = GetActiveKivDoc();
    if (!doc)
        return;
    doc->FinishReadingPages();
    // A page that could not be read whole became a blank page of another paper size than its
    // record told: the pages are laid out again from the sizes they have now.
    if (!doc->m_bodyPages->TakePaperSizesChanged())
        return;
    CKivView* view = CKivView::FromDocument(doc);
    if (!view || !view->GetKivOp())
        return;
    view->GetKivOp()->ComputePagePositions(doc->GetPageArray(), 1, 0);
    view->GetKivOp()->UpdateDocExtent(doc->GetPageArray());
    view->UpdateScrollBars(3);
    view->Invalidate(FALSE);
}

// Reads the waiting pages before the first input event, in case one comes before the event loop
// gets to them: a key or click works on the whole document.
class InputBeforeLaterPages : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::Close:
            ReadActiveDocumentsPages();
            Stop();
            break;
        default:
            break;
        }
        return QObject::eventFilter(receiver, event);
    }

    void Start()
    {
        if (m_started || !QCoreApplication::instance())
            return;
        m_started = true;
        QCoreApplication::instance()->installEventFilter(this);
    }

    void Stop()
    {
        if (!m_started)
            return;
        m_started = false;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

private:
    bool m_started = false;
};

InputBeforeLaterPages& InputGate()
{
    static auto* gate = new InputBeforeLaterPages;  // lives as long as the application
    return *gate;
}
}  // namespace

void HoldInputForLaterPages(CKivDoc* doc)
{
    if (doc && doc->HasUnreadPages())
        InputGate().Start();
}

void ReadLaterPagesSoon(CKivDoc* doc)
{
    if (!doc || !doc->HasUnreadPages() || !QCoreApplication::instance())
        return;
    InputGate().Start();
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        ReadActiveDocumentsPages();
        InputGate().Stop();
    });
}
