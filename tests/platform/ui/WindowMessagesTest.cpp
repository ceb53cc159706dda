/*
 * Drives windows with key, mouse, timer and input method events and checks the Windows-style
 * messages that come out, their order and the state they leave. Many tests share a fixture with a
 * LogWnd, whose handlers write short words to a log that is compared afterwards; the later ones
 * make a window of their own. uitest::Send delivers an event before it returns, while posted
 * events and messages wait until the event loop runs or GetMessage or PeekMessage fetches them.
 * The composition tests also read, complete or cancel the text through the Imm functions.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLocale>
#include <QTextCharFormat>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "platform/ui/CWnd.h"
#include "platform/ui/Ime.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Cursor.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A window that writes down every message its handlers see.
class LogWnd : public CWnd {
public:
    std::vector<std::string> log;
    std::vector<UINT> chars;
    std::vector<UINT> keys;
    CPoint lastPoint;
    UINT lastFlags = 0;
    int timerTicks = 0;
    bool killTimerOnTick = false;
    std::u16string composition, result;
    std::vector<std::u16string> results;

    void OnKeyDown(UINT key, UINT, UINT) override
    {
        keys.push_back(key);
        log.push_back("keydown");
    }
    void OnKeyUp(UINT, UINT, UINT) override { log.push_back("keyup"); }
    void OnChar(UINT ch, UINT, UINT) override
    {
        chars.push_back(ch);
        log.push_back("char");
    }
    void OnLButtonDown(UINT flags, CPoint point) override
    {
        lastPoint = point;
        lastFlags = flags;
        log.push_back("lbuttondown");
    }
    void OnLButtonUp(UINT, CPoint) override { log.push_back("lbuttonup"); }
    // Counts the moves and how deep they nest; while movesToMake lasts, each moves the pointer
    // again, as a drag scrolling at the view's edge does.
    int moves = 0, depth = 0, deepest = 0, movesToMake = 0;
    void OnMouseMove(UINT, CPoint) override
    {
        ++moves;
        // The depth is raised before it is compared, so separate moves give 1 and a move delivered
        // inside another gives 2 or more.
        deepest = std::max(deepest, ++depth);
        if (movesToMake > 0) {
            // Counted down before the pointer is moved, so the chain ends even if moves were
            // delivered at once.
            --movesToMake;
            POINT p{};
            GetCursorPos(&p);
            // The pointer is set to where it already is, and a move is still expected from that.
            SetCursorPos(p.x, p.y);
        }
        --depth;
    }
    void OnTimer(UINT_PTR id) override
    {
        ++timerTicks;
        // Kills the timer while its own tick is being handled.
        if (killTimerOnTick)
            KillTimer(id);
    }
    // The answer 7 differs from the 0 of an unhandled message, so a test can see that this entry
    // gave it.
    LRESULT OnUser(WPARAM wParam, LPARAM) { log.push_back("user" + std::to_string(wParam)); return 7; }
    LRESULT OnIme(WPARAM, LPARAM lParam)
    {
        // One handler serves three messages, so the current message has to tell which one came.
        const UINT message = m_pCurrentMsg->message;
        if (message == WM_IME_STARTCOMPOSITION)
            log.push_back("start");
        else if (message == WM_IME_ENDCOMPOSITION)
            log.push_back("end");
        else {
            HIMC himc = ImmGetContext(m_hWnd);
            auto read = [himc](DWORD part) {
                // The first call has no buffer and returns the length in bytes, two for each
                // UTF-16 unit: one syllable such as 한 gives 2 bytes and a string of length 1. The
                // second call fills the string.
                const LONG bytes = ImmGetCompositionStringW(himc, part, nullptr, 0);
                std::u16string s(static_cast<size_t>(bytes / 2), u'\0');
                ImmGetCompositionStringW(himc, part, s.data(), static_cast<DWORD>(bytes));
                return s;
            };
            // One message may carry a result, a composition or both, so the flags are tested
            // separately and logged as compR, compC or compRC.
            if (lParam & GCS_RESULTSTR) {
                result = read(GCS_RESULTSTR);
                results.push_back(result);
            }
            if (lParam & GCS_COMPSTR)
                composition = read(GCS_COMPSTR);
            log.push_back(std::string("comp") + ((lParam & GCS_RESULTSTR) ? "R" : "") + ((lParam & GCS_COMPSTR) ? "C" : ""));
        }
        // Answered without the default processing, so a result is not also typed as characters.
        // PlainTyping below takes the other path.
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

// OnUser and OnIme are bound to their messages here, unlike the handlers above, which override
// virtual methods.
BEGIN_MESSAGE_MAP(LogWnd, CWnd)
    ON_MESSAGE(WM_USER + 5, OnUser)
    ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnIme)
    ON_MESSAGE(WM_IME_COMPOSITION, OnIme)
    ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnIme)
END_MESSAGE_MAP()

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::Init();
        // If this fails the test body is skipped, so no test runs against a window that was not
        // made.
        ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", u"test", WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
    }
    LogWnd wnd;
};

TEST_F(WindowMessages, KeyPressBecomesKeyDownThenCharThenKeyUp)
{
    // Send deletes the event after delivering it, so each one is made with new and must not be
    // used again.
    uitest::Send(wnd, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    uitest::Send(wnd, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"keydown", "char", "keyup"}));
    // The key message names the key, 'A', while the character message carries the typed text, 'a'.
    EXPECT_EQ(wnd.keys, std::vector<UINT>{'A'});
    EXPECT_EQ(wnd.chars, std::vector<UINT>{'a'});
}

TEST_F(WindowMessages, KeysMapToVirtualKeysAndControlCharacters)
{
    struct Case {
        Qt::Key key;
        QString text;
        UINT vk;
        std::vector<UINT> chars;
    };
    // Keys without text give a key message and no character. The last case is the reverse: text
    // from an unknown key gives the character 0xD55C and no key message.
    for (const Case& c : std::initializer_list<Case>{{Qt::Key_Return, "\r", VK_RETURN, {13}},
                                                    {Qt::Key_Escape, "\x1b", VK_ESCAPE, {27}},
                                                    {Qt::Key_Backspace, "\b", VK_BACK, {8}},
                                                    {Qt::Key_PageDown, "", VK_NEXT, {}},
                                                    {Qt::Key_Left, "", VK_LEFT, {}},
                                                    {Qt::Key_Context1, "", VK_TSOFT1, {}},
                                                    {Qt::Key_unknown, QString::fromUtf16(u"한"), 0, {0xD55C}}}) {
        wnd.keys.clear();
        wnd.chars.clear();
        uitest::Send(wnd, new QKeyEvent(QEvent::KeyPress, c.key, Qt::NoModifier, c.text));
        // A vk of 0 in the table means that no key message is expected.
        EXPECT_EQ(wnd.keys, c.vk ? std::vector<UINT>{c.vk} : std::vector<UINT>{}) << c.key;
        EXPECT_EQ(wnd.chars, c.chars) << c.key;
    }
}

TEST_F(WindowMessages, ShiftHeldIsSeenByGetKeyState)
{
    uitest::Send(wnd, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier));
    // A held key sets the top bit of the SHORT, which makes the value negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    uitest::Send(wnd, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier));
    // Exactly 0 also requires the low toggle bit to be clear.
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST_F(WindowMessages, MousePressCarriesClientPointAndButtonFlags)
{
    uitest::Send(wnd, new QMouseEvent(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(12, 34), Qt::LeftButton,
                                      Qt::LeftButton, Qt::ShiftModifier));
    EXPECT_EQ(wnd.lastPoint.x, 12);
    EXPECT_EQ(wnd.lastPoint.y, 34);
    // MK_LBUTTON comes from the buttons held and MK_SHIFT from the event's modifiers.
    EXPECT_EQ(wnd.lastFlags, MK_LBUTTON | MK_SHIFT);
}

// The move of a pointer moved by the program is queued, as the system queues it: delivered at
// once, a handler that moves the pointer on every move would run inside itself without end.
TEST_F(WindowMessages, APointerMovedFromAHandlerMovesAgainOnlyAfterIt)
{
    // With the mouse captured the moves go to this window wherever the pointer is on the screen.
    wnd.SetCapture();
    wnd.movesToMake = 3;
    POINT at{20, 30};
    // SetCursorPos takes screen coordinates, so the client point is converted first.
    wnd.ClientToScreen(&at);
    ASSERT_TRUE(SetCursorPos(at.x, at.y));
    EXPECT_EQ(wnd.moves, 0) << "the move waits for the event loop";
    // The first move and the three it makes; Qt may add one of its own for the moved cursor.
    EXPECT_TRUE(uitest::RunUntil([&] { return wnd.moves >= 4; }));
    // A depth of 1 shows that no move was handled inside another, although each of the first three
    // asked for the next.
    EXPECT_EQ(wnd.deepest, 1);
    ReleaseCapture();
}

TEST_F(WindowMessages, MessageMapEntryAnswersSendMessage)
{
    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 3, 0), 7);
    EXPECT_EQ(wnd.log.back(), "user3");
}

TEST_F(WindowMessages, PostedMessageArrivesOnlyThroughTheEventLoop)
{
    ASSERT_TRUE(wnd.PostMessage(WM_USER + 5, 9, 0));
    // Nothing has run the event loop since the post, so the handler cannot have been called yet.
    EXPECT_TRUE(wnd.log.empty());
    EXPECT_TRUE(uitest::RunUntil([&] { return !wnd.log.empty(); }));
    EXPECT_EQ(wnd.log.back(), "user9");
}

TEST_F(WindowMessages, TimerTicksUntilKilledFromItsOwnHandler)
{
    wnd.killTimerOnTick = true;
    ASSERT_NE(wnd.SetTimer(1289, 5), 0u);
    EXPECT_TRUE(uitest::RunUntil([&] { return wnd.timerTicks > 0; }));
    // The condition never holds, so this runs the loop for the full 60 ms, time for about a dozen
    // more ticks of a 5 ms timer if the kill had not worked.
    uitest::RunUntil([] { return false; }, 60);
    EXPECT_EQ(wnd.timerTicks, 1);
    // The handler has already removed the timer, so there is nothing left to kill.
    EXPECT_FALSE(wnd.KillTimer(1289));
}

TEST_F(WindowMessages, ReplacedWindowProcedureSeesMessagesFirstAndPassesThemOn)
{
    // Both are static because a lambda converts to a plain function pointer only if it captures
    // nothing.
    static WNDPROC previous = nullptr;
    static int seen = 0;
    // A static keeps its value when the test is repeated in one process, so the count is set back.
    seen = 0;
    WNDPROC mine = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER + 5)
            ++seen;
        // Passing the message on is what lets OnUser run and give the 7 expected below.
        return CallWindowProcW(previous, h, m, w, l);
    };
    // The call returns the procedure it replaces, which is needed both for passing messages on and
    // for putting it back.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(mine)));
    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 1, 0), 7);
    EXPECT_EQ(seen, 1);
    // Put back before the fixture takes the window down, so its last messages go through the usual
    // procedure.
    SetWindowLongW(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

TEST_F(WindowMessages, GetMessageHandsOverPointerMessagesUndispatched)
{
    // Posted, not sent, so the event waits in the queue for GetMessage. The queue takes ownership
    // of it.
    QCoreApplication::postEvent(wnd.GetWidget(), new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(5, 6),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    EXPECT_EQ(msg.hwnd, wnd.m_hWnd);
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 5);
    EXPECT_TRUE(wnd.log.empty());  // not dispatched
    // The handler runs only now, when the fetched message is dispatched.
    DispatchMessage(&msg);
    EXPECT_EQ(wnd.log, std::vector<std::string>{"lbuttondown"});
}

TEST_F(WindowMessages, PeekMessageFindsAPendingKeyAndLeavesItWithoutRemove)
{
    QCoreApplication::postEvent(wnd.GetWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b"));
    MSG msg;
    // The filter lets through key-down messages alone. This call leaves the message in place, the
    // next one takes it, and the third finds nothing.
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    // The key's character is a message of its own: the key-down filter passed over it, and no
    // translate call was needed to make it.
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
}

TEST_F(WindowMessages, ModalLoopEndsWithTheCodeGivenFromAMessageHandler)
{
    // The zero delay timer fires once the loop is running, so the end is asked for from inside the
    // loop and not before it starts.
    QTimer::singleShot(0, [] { EndModalLoop(42); });
    EXPECT_EQ(RunModalLoop(), 42);
    EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(WindowMessages, PreeditBecomesCompositionAndCommitTheResult)
{
    auto preedit = [&](const char16_t* text) {
        uitest::Send(wnd, new QInputMethodEvent(QString::fromUtf16(text), {}));
    };
    // Each preedit replaces the whole composition, so the second leaves 하 and not both texts in a
    // row.
    preedit(u"ㅎ");
    preedit(u"하");
    EXPECT_EQ(wnd.composition, u"하");
    auto* commit = new QInputMethodEvent(QString(), {});
    commit->setCommitString(QString::fromUtf16(u"한"));
    uitest::Send(wnd, commit);
    EXPECT_EQ(wnd.result, u"한");
    // The first preedit opens the composition. The commit brings a result with no composition part
    // and then closes it.
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"start", "compC", "compC", "compR", "end"}));
}

TEST_F(WindowMessages, ThePreeditsFormatsBecomeClausesAndTheirAttributes)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> formats;  // length, highlighted
        // The offset where each clause starts, followed by the total length, so n clauses give n +
        // 1 entries.
        std::vector<DWORD> clauses;
        // One byte for each character: 0 while it is being typed, 1 in the clause being converted,
        // 2 in a converted one.
        std::vector<BYTE> attributes;
    };
    // In the last case the lengths 1, 2, 1 give starts 0, 1 and 3 and the end 4. The highlighted
    // middle clause marks its two characters with 1 and the outer ones get 2. A single plain
    // format counts as typing, the same as no format.
    const Case cases[] = {
        {"no format: one clause being typed", {}, {0, 4}, {0, 0, 0, 0}},
        {"one plain format", {{4, false}}, {0, 4}, {0, 0, 0, 0}},
        {"the converting clause and a converted one", {{1, true}, {3, false}}, {0, 1, 4}, {1, 2, 2, 2}},
        {"three clauses, the middle one converting", {{1, false}, {2, true}, {1, false}}, {0, 1, 3, 4}, {2, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        QList<QInputMethodEvent::Attribute> attributes;
        int start = 0;
        for (auto [length, highlighted] : c.formats) {
            QTextCharFormat format;
            // A background colour is what marks a clause as the one being converted.
            if (highlighted)
                format.setBackground(Qt::black);
            attributes.append({QInputMethodEvent::TextFormat, start, length, format});
            start += length;
        }
        // The text has four characters, the sum of the lengths in each case that gives formats.
        uitest::Send(wnd, new QInputMethodEvent(QString::fromUtf16(u"かんじへ"), attributes));
        HIMC himc = ImmGetContext(wnd.m_hWnd);
        // The size comes back in bytes and an offset takes 4, so {0, 1, 4} is reported as 12.
        std::vector<DWORD> clauses(static_cast<size_t>(ImmGetCompositionStringW(himc, GCS_COMPCLAUSE, nullptr, 0)) / 4);
        ImmGetCompositionStringW(himc, GCS_COMPCLAUSE, clauses.data(), static_cast<DWORD>(clauses.size() * 4));
        std::vector<BYTE> bytes(static_cast<size_t>(ImmGetCompositionStringW(himc, GCS_COMPATTR, nullptr, 0)));
        ImmGetCompositionStringW(himc, GCS_COMPATTR, bytes.data(), static_cast<DWORD>(bytes.size()));
        EXPECT_EQ(clauses, c.clauses) << c.name;
        EXPECT_EQ(bytes, c.attributes) << c.name;
        // An empty preedit ends the composition, so the next case starts a new one.
        uitest::Send(wnd, new QInputMethodEvent(QString(), {}));
    }
}

TEST_F(WindowMessages, AnActivatedKeyboardLayoutIsTheOneReadUntilItIsCleared)
{
    const QLocale::Language input = QGuiApplication::inputMethod()->locale().language();
    // The default depends on the machine's input method, so the Korean default is checked only
    // where that method is neither Japanese nor Chinese.
    const bool korean = input != QLocale::Japanese && input != QLocale::Chinese;
    if (korean) {
        // The low word of a layout handle is its language identifier, 0x0412 for Korean.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)) & 0xFFFF, 0x0412u) << "Korean here by default";
    }
    const HKL japanese = reinterpret_cast<HKL>(uintptr_t{0x04110411});
    ActivateKeyboardLayout(japanese, 0);
    EXPECT_EQ(GetKeyboardLayout(0), japanese);
    // Activating null clears the choice and returns the layout that was active until then.
    EXPECT_EQ(ActivateKeyboardLayout(nullptr, 0), japanese);
    if (korean) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)) & 0xFFFF, 0x0412u);
    }
}

TEST_F(WindowMessages, ErasedPreeditEndsTheCompositionWithAnEmptyString)
{
    uitest::Send(wnd, new QInputMethodEvent(QString::fromUtf16(u"ㄱ"), {}));
    uitest::Send(wnd, new QInputMethodEvent(QString(), {}));
    EXPECT_EQ(wnd.composition, u"");
    // The erased text is reported as a second, empty composition before the end, and no result is
    // logged.
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"start", "compC", "compC", "end"}));
}

TEST_F(WindowMessages, CompletingTheCompositionCommitsTheUnfinishedSyllable)
{
    uitest::Send(wnd, new QInputMethodEvent(QString::fromUtf16(u"가"), {}));
    HIMC himc = ImmGetContext(wnd);
    // No commit event comes from Qt here; the result has to be made from the composition text
    // already held.
    ImmNotifyIME(himc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(wnd, himc);
    EXPECT_EQ(wnd.result, u"가");
    EXPECT_EQ(wnd.log.back(), "end");
}

// A Hangul engine commits its unfinished syllable once more when it is reset or loses the
// keyboard, after the syllable was already taken as finished: the repeat is not typed twice.
// Anything else the input method commits is.
struct ImeStep {
    enum Kind { Preedit, Commit, Complete, Cancel, Key } kind;
    // Read for Preedit and Commit; the other kinds leave it at its default.
    const char16_t* text = u"";
};
struct ImeCase {
    const char* name;
    std::vector<ImeStep> steps;
    // The texts the window should take, in order; an empty list means that every commit was
    // dropped.
    std::vector<std::u16string> results;
};

TEST_F(WindowMessages, ARepeatOfFinishedTextIsDroppedAndNothingElse)
{
    using S = ImeStep;
    // A commit is dropped when it repeats the composition just completed, committed or cancelled
    // and nothing came between. After 글 is committed a second 글 is dropped, but a new preedit or a
    // key press makes the next 글 count. Different text is kept, and so are equal commits that had
    // no composition before them.
    const std::vector<ImeCase> cases = {
        {"completed by the window, then repeated", {{S::Preedit, u"가"}, {S::Complete}, {S::Commit, u"가"}}, {u"가"}},
        {"committed on a focus change, then repeated",
         {{S::Preedit, u"글"}, {S::Commit, u"글"}, {S::Commit, u"글"}}, {u"글"}},
        {"cancelled, then committed by the engine", {{S::Preedit, u"가"}, {S::Cancel}, {S::Commit, u"가"}}, {}},
        {"the same syllable composed again",
         {{S::Preedit, u"글"}, {S::Commit, u"글"}, {S::Preedit, u"ㄱ"}, {S::Preedit, u"글"}, {S::Commit, u"글"}},
         {u"글", u"글"}},
        {"a key between", {{S::Preedit, u"글"}, {S::Commit, u"글"}, {S::Key}, {S::Commit, u"글"}}, {u"글", u"글"}},
        {"direct commits without a composition", {{S::Commit, u"a"}, {S::Commit, u"a"}}, {u"a", u"a"}},
        {"other text after the completion", {{S::Preedit, u"가"}, {S::Complete}, {S::Commit, u"나"}}, {u"가", u"나"}},
    };
    for (const ImeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A key press makes the window forget the text finished in the case before, as the case
        // with a key between shows. Shift is used because it types nothing.
        uitest::Send(wnd, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
        wnd.results.clear();
        for (const ImeStep& step : c.steps) {
            const QString text = QString::fromUtf16(step.text);
            switch (step.kind) {
            case S::Preedit: uitest::Send(wnd, new QInputMethodEvent(text, {})); break;
            case S::Commit: {
                auto* commit = new QInputMethodEvent(QString(), {});
                commit->setCommitString(text);
                uitest::Send(wnd, commit);
                break;
            }
            case S::Complete:
            case S::Cancel: {
                HIMC himc = ImmGetContext(wnd);
                // Completing turns the composition into a result, while cancelling throws it away.
                ImmNotifyIME(himc, NI_COMPOSITIONSTR, step.kind == S::Complete ? CPS_COMPLETE : CPS_CANCEL, 0);
                ImmReleaseContext(wnd, himc);
                break;
            }
            case S::Key:
                // The arrow key has no text of its own, so it adds nothing to the results and only
                // stands between the two commits.
                uitest::Send(wnd, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
                break;
            }
        }
        EXPECT_EQ(wnd.results, c.results);
    }
}

// A window that leaves the input method to the default processing types the result.
class PlainTyping : public CWnd {
public:
    std::u16string typed;
    // Each call brings one UTF-16 unit, so the narrowing cast keeps the whole character.
    void OnChar(UINT ch, UINT, UINT) override { typed.push_back(static_cast<char16_t>(ch)); }
};

TEST(WindowDefaults, UnhandledResultStringArrivesAsCharacters)
{
    uitest::Init();
    PlainTyping wnd;
    ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 50, 50}, nullptr, 0));
    auto* commit = new QInputMethodEvent(QString(), {});
    commit->setCommitString(QString::fromUtf16(u"한글"));
    uitest::Send(wnd, commit);
    // The window has no composition handlers, so the default processing turns the result into one
    // character message per unit, in order.
    EXPECT_EQ(wnd.typed, u"한글");
}

// A window that shows itself while it is being made, as the main frame does.
class ShownOnCreate : public CWnd {
public:
    int OnCreate(LPCREATESTRUCT cs) override
    {
        CWnd::OnCreate(cs);
        // Runs before CreateEx returns, so the window is already visible when the rest of its
        // creation goes on.
        ShowWindow(SW_SHOW);
        // Returning 0 lets the creation continue; -1 would stop it.
        return 0;
    }
};

// Counts the times Qt hides a top-level window titled TITLE.
class HideCounter : public QObject {
public:
    // A filter on the application sees the events of every widget, so a hide is noticed whichever
    // window gets it, and the title picks out the right one.
    explicit HideCounter(QString title) : m_title(std::move(title)) { qApp->installEventFilter(this); }
    ~HideCounter() override { qApp->removeEventFilter(this); }
    int hides = 0;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        // The cast gives null for objects that are not widgets, so that is tested before the
        // widget is used.
        if (event->type() == QEvent::Hide && widget && widget->isWindow() && widget->windowTitle() == m_title)
            ++hides;
        // False lets the event go on to its receiver, so counting changes nothing.
        return false;
    }

private:
    QString m_title;
};

TEST(WindowDefaults, AWindowShownByItsCreateHandlerIsNeverHiddenAfter)
{
    uitest::Init();
    ShownOnCreate wnd;
    // Installed before CreateEx, so a hide in the middle of creation is counted too.
    HideCounter counter(QStringLiteral("shown"));
    // The style lacks WS_VISIBLE, so applying it to the window after the create handler has run
    // would hide it again. The title must match the counter's.
    ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", u"shown", 0, RECT{0, 0, 50, 50}, nullptr, 0));
    EXPECT_TRUE(wnd.IsWindowVisible());
    wnd.ShowWindow(SW_SHOW);
    EXPECT_TRUE(wnd.IsWindowVisible());
    // Checked before DestroyWindow, so a hide that belongs to the window's end is not counted.
    EXPECT_EQ(counter.hides, 0);
    wnd.DestroyWindow();
}

TEST(WindowDefaults, AWindowMadeWithoutVisibleStyleStaysHidden)
{
    uitest::Init();
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", u"hidden", 0, RECT{0, 0, 50, 50}, nullptr, 0));
    EXPECT_FALSE(wnd.IsWindowVisible());
}

TEST(WindowDefaults, CloseDestroysTheWindowAndForgetsTheHandle)
{
    uitest::Init();
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", u"closing", 0, RECT{0, 0, 50, 50}, nullptr, 0));
    // Copied because closing sets the member to null, while the old value is still needed for the
    // checks.
    HWND h = wnd.m_hWnd;
    EXPECT_EQ(FindWindow(nullptr, u"closing"), h);
    // No handler takes the close message, so the default processing destroys the window.
    wnd.SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(FindWindow(nullptr, u"closing"), nullptr);
}

TEST(WindowDefaults, SendingToADestroyedHandleDoesNothing)
{
    uitest::Init();
    HWND h;
    {
        // The inner scope ends the window through its destructor, and only the stale handle value
        // outlives it.
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 10, 10}, nullptr, 0));
        h = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(h));
    // A send to the dead handle answers 0 and a post reports failure.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
}

}  // namespace
