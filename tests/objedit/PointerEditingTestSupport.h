#pragma once
// The program with a document of several pages, driven by real pointer events: Qt mouse events
// posted to the view's window in the order a hand would make them, which the view's trackers
// take from their own message loop. Points are given in page twips of a page and turned into
// the view's device pixels.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>

#include <functional>

#include "docmodel/DocStorage.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "objedit/KVPointerRouting.h"
#include "objedit/ObjectEditing.h"
#include "tests/app/ProgramFixture.h"
#include "tests/editing/SameStreams.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace pointer_test {

using app_test::RunUntil;
using app_test::TheProgram;
using table_commands_test::Streams;
using table_commands_test::StreamsOf;

class PointerEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TheProgram().started);
        ASSERT_TRUE(RunUntil([] { return TheProgram().Doc() && TheProgram().View(); }));
        ASSERT_TRUE(RunUntil([] { return TheProgram().Doc()->GetPathName() == CString(app_test::U16(TheProgram().document)); }));
        View()->SendMessage(WM_COMMAND, view_command::kEditMode, 0);
        View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst + 4, 0);  // 100 %
        Settle();
        SetSelectTool(Op());
        Op().m_options.Set(2, 0);
        Op().m_options.Set(10, 0);
        Op().m_mode = 0;
        // Each test starts on the same page whatever ran before it in this program: no objects
        // left over from an earlier test, an empty history.
        RemoveFloatingObjects();
    }
    void TearDown() override
    {
        SetSelectTool(Op());
        SetTextTool(Op(), View(), FALSE);
        Op().m_options.Set(2, 0);
        Op().m_options.Set(10, 0);
        Doc()->SetModifiedFlag(FALSE);
    }

    CKivView* View() { return TheProgram().View(); }
    CKivDoc* Doc() { return TheProgram().Doc(); }
    KVKivOp& Op() { return *View()->GetKivOp(); }
    KVPage* Page(int n) { return Doc()->GetPageArray()->GetAt(n - 1); }
    KVUndoManager& Undo() { return *Doc()->GetUndoManager(); }
    KVCaret& Caret() { return *Op().m_caret; }
    int UndoSteps() { return Undo().GetUndoStack().count; }

    // The objects other tests drew over the text go, with the history, and the text is laid
    // out again without them.
    void RemoveFloatingObjects()
    {
        Undo().Clear();
        if (KVFrameList* floating = Doc()->GetAnchoredFrameList())
            while (KVFrame* f = floating->GetTail()) {
                f->DetachFromText();
                floating->UnlinkAndDelete(f);
            }
        Doc()->ReflowFrom(Doc()->GetFirstTextLine(), nullptr, FALSE);
    }

    void Settle()
    {
        SendPendingPress();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    POINT Device(int page, LONG x, LONG y)
    {
        POINT p{x, y};
        PagePointToDevice(Op(), Page(page), p);
        return p;
    }

    void Post(QEvent::Type type, POINT p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF at(p.x, p.y);
        QCoreApplication::postEvent(View()->GetWidget(),
                                    new QMouseEvent(type, at, View()->GetWidget()->mapToGlobal(at), button, buttons, mods));
    }
    // The press is sent at once, after the moves and the release that follow it have been
    // posted: the tracker it starts takes them from its own message loop.
    void Press(POINT p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        m_press = POINT{p.x, p.y};
        m_pressMods = mods;
        m_pressPending = true;
    }
    void SendPendingPress()
    {
        if (!m_pressPending)
            return;
        m_pressPending = false;
        const QPointF at(m_press.x, m_press.y);
        QMouseEvent press(QEvent::MouseButtonPress, at, View()->GetWidget()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, m_pressMods);
        QCoreApplication::sendEvent(View()->GetWidget(), &press);
    }
    POINT m_press{};
    Qt::KeyboardModifiers m_pressMods = Qt::NoModifier;
    bool m_pressPending = false;
    void MoveHeld(POINT p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Post(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, mods);
    }
    void Hover(POINT p) { Post(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void Release(POINT p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Post(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }
    void PostPress(POINT p) { Post(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    // Runs the action from the tracker's own message loop once the condition holds, as a hand
    // that waits to see what the screen shows before it goes on: the check is a posted call,
    // posted again after every pass of the loop, so the messages posted before it are taken
    // first. After `passes` checks the action runs all the same, with a failure.
    static void WhenSeen(std::function<bool()> condition, std::function<void()> action, int passes = 10000)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [condition, action, passes] {
                if (condition() || passes <= 1) {
                    if (!condition())
                        ADD_FAILURE() << "the tracker never got there";
                    action();
                    return;
                }
                WhenSeen(condition, action, passes - 1);
            },
            Qt::QueuedConnection);
    }
    // The tracker has taken the message at the point.
    static bool Taken(UINT message, POINT p)
    {
        const KVPointerEvent& e = PointerEvent();
        return e.message == message && e.rawPoint.x == p.x && e.rawPoint.y == p.y;
    }
    // Press, a few moves on the way and the release; the view's tracker runs them through.
    void Drag(POINT from, POINT to, Qt::KeyboardModifiers mods = Qt::NoModifier, int steps = 4)
    {
        RECT client{};
        View()->GetClientRect(&client);
        EXPECT_TRUE(PtInRect(&client, from) && PtInRect(&client, to)) << "a drag inside the window";
        Press(from, mods);
        for (int i = 1; i <= steps; ++i)
            MoveHeld(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, mods);
        Release(to, mods);
        Settle();
    }

    // The frames of the document's floating-frame list.
    int FloatingCount()
    {
        KVFrameList* list = Doc()->GetAnchoredFrameList();
        return list ? list->GetCount() : 0;
    }
    KVFrame* LastFloating()
    {
        KVFrameList* list = Doc()->GetAnchoredFrameList();
        return list ? list->GetTail() : nullptr;
    }

    std::filesystem::path Path(const char* name) { return TheProgram().folder / name; }
    // Saved as the view's save command does: the view's edit context goes with the document.
    // The paints still waiting go first: they lay out what they show, and a page laid out or
    // not is saved so.
    Streams Saved(const char* name)
    {
        for (int i = 0; i < 100 && QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents); ++i) {
        }
        View()->PrepareDocumentForSave();
        EXPECT_TRUE(Doc()->OnSaveDocument(CString::FromUtf8(Path(name).string())));
        return StreamsOf(Path(name));
    }
    // Saved as a copy: a save the document remembers would forget the undo history.
    Streams SavedCopy(const char* name)
    {
        Doc()->m_bRemember = FALSE;
        Streams streams = Saved(name);
        Doc()->m_bRemember = TRUE;
        return streams;
    }
    static void ExpectSame(const Streams& a, const Streams& b, const char* when)
    {
        stream_test::ExpectSameStreams(a, b, when);
    }

    // A rectangle drawn with the tool between two page points of page 1.
    KVFrame* DrawRectangle(POINT a, POINT b)
    {
        SetDrawingTool(Op(), tool::kRectangle);
        Drag(Device(1, a.x, a.y), Device(1, b.x, b.y));
        return Op().m_selection->GetHeadObject();
    }
};

}  // namespace pointer_test
