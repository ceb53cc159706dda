#include "tests/soak/SoakRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "app/CMainFrame.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVUndoManager.h"
#include "platform/base/LzwCodec.h"
#include "platform/base/Registry.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tests/app/AppDocument.h"
#include "tests/editing/StreamsSupport.h"
#include "tests/soak/AdvancedFrameCounter.h"
#include "tests/soak/FrameNumbers.h"
#include "tests/soak/ParagraphAttributes.h"
#include "tests/soak/ModelDump.h"
#include "tests/soak/ModelText.h"
#include "tests/soak/WholeLayout.h"

namespace soak {
namespace fs = std::filesystem;

namespace {
std::atomic<long> g_step{-1};
std::atomic<int64_t> g_stepStart{0};
const auto g_clockStart = std::chrono::steady_clock::now();

constexpr UINT kUndo = 57643, kRedo = 57644, kSave = CKivView::kIdFileSave;
// Commands the run never sends: they close the document with its frame (the program then ends)
// or hand the document to the desktop's mail program, outside the process.
const std::set<UINT> kEndingCommands = {CKivView::kIdFileClose, view_command::kCloseAll, 33136, 57612};

std::u16string U16(const fs::path& p) { return QString::fromStdString(p.string()).toStdU16String(); }

// The real data beside the project; MELVAR_SHARED_DATA names it where the project's folder is
// not the one beside it (a second checkout).
fs::path SharedData()
{
    if (const char* data = std::getenv("MELVAR_SHARED_DATA"); data && *data)
        return fs::weakly_canonical(data);
    return fs::weakly_canonical(fs::path(MELVAR_SOURCE_DIR) / ".." / "shared" / "data");
}

// Lets the program handle what the step posted, for a number of passes of the event loop, not
// for a time: a seed then takes one path on a fast machine and a slow one alike.
void Pump(int passes)
{
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// ---- answers: the stream's own random choices, or the kept ones on a replay ----------------

class Answers {
public:
    Answers(std::mt19937_64& random, FILE* log) : m_random(random), m_log(log) {}
    void Load(std::deque<Answer> kept, bool replaying)
    {
        m_kept = std::move(kept);
        m_replaying = replaying;
    }
    // One of `choices` (at least one), kept in the event list.
    int64_t Pick(const std::string& kind, const std::vector<int64_t>& choices)
    {
        int64_t value = choices.front();
        if (m_replaying) {
            while (!m_kept.empty() && m_kept.front().kind != kind)
                m_kept.pop_front();
            if (!m_kept.empty()) {
                value = m_kept.front().value;
                m_kept.pop_front();
            } else {
                value = choices.back();  // the most cautious: cancel, no, nothing
            }
        } else {
            value = choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(m_random)];
        }
        if (m_log) {
            std::fprintf(m_log, "%s\n", FormatAnswer({kind, value}).c_str());
            std::fflush(m_log);
        }
        return value;
    }

private:
    std::mt19937_64& m_random;
    FILE* m_log;
    std::deque<Answer> m_kept;
    bool m_replaying = false;
};

class RandomBoxes : public MessageBoxPresenter {
public:
    explicit RandomBoxes(Answers& answers) : m_answers(answers), m_previous(SetMessageBoxPresenter(this)) {}
    ~RandomBoxes() override { SetMessageBoxPresenter(m_previous); }
    int Show(HWND, const CString&, const CString&, UINT flags) override
    {
        ++shown;
        switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL: return int(m_answers.Pick("box", {IDOK, IDCANCEL}));
        case MB_ABORTRETRYIGNORE: return int(m_answers.Pick("box", {IDRETRY, IDIGNORE, IDABORT}));
        case MB_YESNOCANCEL: return int(m_answers.Pick("box", {IDYES, IDNO, IDCANCEL}));
        case MB_YESNO: return int(m_answers.Pick("box", {IDYES, IDNO}));
        case MB_RETRYCANCEL: return int(m_answers.Pick("box", {IDRETRY, IDCANCEL}));
        default: return IDOK;
        }
    }
    long shown = 0;

private:
    Answers& m_answers;
    MessageBoxPresenter* m_previous;
};

class RandomMenus : public PopupMenuPresenter {
public:
    explicit RandomMenus(Answers& answers) : m_answers(answers), m_previous(SetPopupMenuPresenter(this)) {}
    ~RandomMenus() override { SetPopupMenuPresenter(m_previous); }
    UINT Track(HMENU menu, UINT, POINT, HWND) override
    {
        std::vector<int64_t> choices;
        for (const MenuItemView& item : DescribeMenu(menu))
            if (!item.popup && !item.separator && item.enabled && item.id && !kEndingCommands.count(item.id))
                choices.push_back(item.id);
        choices.push_back(0);  // dismissed
        return static_cast<UINT>(m_answers.Pick("menu", choices));
    }

private:
    Answers& m_answers;
    PopupMenuPresenter* m_previous;
};

// Answers whatever window a step has left waiting in a nested loop (a dialog, a property sheet,
// the dictionary's dialogs): Enter for OK, Esc for Cancel, as a user would press them; a window
// that stays is asked again with Esc, and then closed.
//
// It counts the passes of the loops that wait for input (a dialog's, a pointer loop's): each
// time such a loop is about to wait, it asks for one tick, which that pass then runs. The
// run's own pumping never waits, so it is not counted, and how long a pass takes does not change
// when a dialog is answered or a pointer loop gets its Esc: a seed takes one path on a fast
// machine and a slow one alike.
class DialogAnswerer {
public:
    DialogAnswerer(Answers& answers, QWidget* mainWindow) : m_answers(answers), m_main(mainWindow)
    {
        m_waiting = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                     &m_context, [this] { AskForTick(); });
    }
    ~DialogAnswerer() { QObject::disconnect(m_waiting); }
    void StepStarted()
    {
        m_idleTicks = m_ticks = m_tries = 0;
        m_window = nullptr;
        m_inStep = true;
    }
    void StepEnded() { m_inStep = false; }
    long answered = 0;
    std::function<QWidget*()> view;

private:
    void AskForTick()
    {
        if (!m_inStep || m_tickAsked)
            return;
        // Posted, so that the loop wakes for it instead of waiting for input that never comes.
        m_tickAsked = true;
        QMetaObject::invokeMethod(&m_context, [this] {
            m_tickAsked = false;
            if (m_inStep)
                Tick();
        }, Qt::QueuedConnection);
    }
    QWidget* Waiting() const
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        QWidget* active = QApplication::activeWindow();
        if (active && active != m_main && active->isVisible())
            return active;
        QWidget* last = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != m_main && w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
                last = w;
        return last;
    }
    void Tick()
    {
        QWidget* window = Waiting();
        if (!window) {
            m_ticks = 0;
            m_window = nullptr;
            // A loop of the pointer's own (a shape drawn point by point) waits for more presses
            // until Esc or Enter; after a while of waiting the user presses Esc.
            if (++m_idleTicks >= kPassesBeforeEsc && view) {
                m_idleTicks = 0;
                if (QWidget* w = view()) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
                    QCoreApplication::sendEvent(w, &press);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, "\x1b");
                    QCoreApplication::sendEvent(w, &release);
                }
            }
            return;
        }
        m_idleTicks = 0;
        if (window != m_window) {
            m_window = window;
            m_ticks = 0;
            m_tries = 0;
        }
        if (++m_ticks < kPassesBeforeAnswer)
            return;
        m_ticks = 0;
        ++m_tries;
        if (m_tries > 6) {
            window->close();
            return;
        }
        const bool ok = m_tries == 1 && m_answers.Pick("dialog", {1, 2}) == 1;
        ++answered;
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window;
        const int key = ok ? Qt::Key_Return : Qt::Key_Escape;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ok ? "\r" : "\x1b");
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, ok ? "\r" : "\x1b");
        QCoreApplication::sendEvent(target, &release);
    }

    // Waiting passes a window stays before it is answered (it is shown and given the focus in
    // the first), and a loop with no window waits before Esc.
    static constexpr int kPassesBeforeAnswer = 3;
    static constexpr int kPassesBeforeEsc = 10;

    Answers& m_answers;
    QWidget* m_main;
    QObject m_context;
    QMetaObject::Connection m_waiting;
    bool m_inStep = false;
    bool m_tickAsked = false;
    QWidget* m_window = nullptr;
    int m_ticks = 0;
    int m_tries = 0;
    int m_idleTicks = 0;
};

// The bytes a packed stream holds; empty when it does not unpack.
std::vector<BYTE> UnpackedStream(const std::vector<BYTE>& packed)
{
    LzwReader reader;
    size_t at = 0;
    const bool started = reader.Start(
        [&](BYTE* buffer, UINT capacity) {
            const UINT n = static_cast<UINT>(std::min<size_t>(capacity, packed.size() - at));
            std::copy_n(packed.data() + at, n, buffer);
            at += n;
            return n;
        },
        nullptr, 0);
    std::vector<BYTE> out;
    if (!started)
        return out;
    reader.LimitOutput(64u << 20);
    BYTE chunk[4096];
    for (size_t n; (n = reader.Read(chunk, sizeof chunk)) > 0;)
        out.insert(out.end(), chunk, chunk + n);
    return out;
}

// ---- the documents ------------------------------------------------------------------------

struct Source {
    fs::path path;
    bool inPlace;  // real data, read where it lies: the program must never write it
};

std::vector<Source> Documents(const fs::path& runFolder)
{
    std::vector<Source> out;
    const fs::path root = fs::path(MELVAR_SOURCE_DIR);
    std::error_code ec;
    std::vector<fs::path> real;
    for (const auto& e : fs::directory_iterator(SharedData() / "hwp5", ec))
        if (e.path().extension() == ".hwp" || e.path().filename().string().ends_with(".hwp5txt.txt"))
            real.push_back(e.path());
    std::sort(real.begin(), real.end());
    for (const fs::path& p : real)
        out.push_back({fs::weakly_canonical(p), true});
    // The project's fixtures: imports are read in place; own-format files are worked on as
    // copies, since a save writes a document back to its own file.
    const fs::path fixtures = root / "tests" / "fixtures";
    for (const char* name : {"word/dark-cell-many-attributes.doc", "word/piece-table-not-at-first-character.doc"})
        out.push_back({fixtures / name, true});
    fs::create_directories(runFolder / "copies");
    for (const char* name : {"tables/editor-counter.mlv", "tables/editor-extra.mlv", "mlv2txt/v9-ga.mlv",
                             "mlv2txt/v5-a-b0a1.mlv"}) {
        const fs::path copy = runFolder / "copies" / fs::path(name).filename();
        fs::copy_file(fixtures / name, copy, fs::copy_options::overwrite_existing, ec);
        out.push_back({copy, false});
    }
    const fs::path several = runFolder / "copies" / "several.mlv";
    app_test::WriteDocument(U16(several), 12);
    out.push_back({several, false});
    // The own-format documents come first, so that even a short run meets them.
    std::stable_partition(out.begin(), out.end(), [](const Source& s) { return !s.inPlace; });
    return out;
}

// The view's place as the edit context stores it.
struct ViewState {
    SHORT zoom = 100, first = 1, last = 1, tool = 0;
    LONG originX = 0, originY = 0, extentWidth = 0, extentHeight = 0;
    static ViewState Of(const KVKivOp& op)
    {
        return {op.m_zoom, op.m_firstVisiblePage, op.m_lastVisiblePage, op.m_tool,
                op.m_originX, op.m_originY, op.m_extentWidth, op.m_extentHeight};
    }
    void ApplyTo(KVKivOp& op) const
    {
        op.m_zoom = zoom;
        op.m_firstVisiblePage = first;
        op.m_lastVisiblePage = last;
        op.m_tool = tool;
        op.m_originX = originX;
        op.m_originY = originY;
        op.m_extentWidth = extentWidth;
        op.m_extentHeight = extentHeight;
    }
};

struct FileStamp {
    uintmax_t size = 0;
    fs::file_time_type time;
    bool operator==(const FileStamp&) const = default;
};
FileStamp Stamp(const fs::path& p)
{
    std::error_code ec;
    return {fs::file_size(p, ec), fs::last_write_time(p, ec)};
}

// ---- the run ------------------------------------------------------------------------------

class Session {
public:
    Session(const RunOptions& options, RunFigures& figures)
        : m_options(options), m_figures(figures), m_random(options.seed), m_folder(options.folder)
    {
        fs::create_directories(m_folder / "documents");
        fs::create_directories(m_folder / "work");
        fs::permissions(m_folder / "work", fs::perms::owner_all, fs::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", (m_folder / "work").c_str(), 1);
        ::setenv("MELVAR_CONFIG_DIR", (m_folder / "work" / "config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (m_folder / "documents").c_str(), 1);
        m_log = std::fopen((m_folder / (options.replaying ? "replayed.txt" : "events.txt")).c_str(), "w");
        std::fprintf(m_log, "# seed %llu\n", static_cast<unsigned long long>(options.seed));
        std::fflush(m_log);
        m_answers = std::make_unique<Answers>(m_random, m_log);
    }
    ~Session()
    {
        if (m_log)
            std::fclose(m_log);
    }

    int Run()
    {
        ResetSettingsStoreForTest();
        EnsureUiApplication();
        g_systemEnv.Init();
        SetAppEnv(nullptr);
        m_sources = Documents(m_folder);
        // A kept finding may bring what the documents before it had left: the run's copies as
        // they saved them, the documents they saved, the program's settings. They stand in for
        // the fresh ones, so that the list need not replay those documents.
        if (!m_options.keptFolder.empty())
            for (const auto& [kept, into] : {std::pair{"copies", m_folder / "copies"}, std::pair{"documents", m_folder / "documents"},
                                            std::pair{"config", m_folder / "work" / "config"}}) {
                std::error_code ec;
                fs::create_directories(into, ec);
                for (const auto& e : fs::directory_iterator(fs::path(m_options.keptFolder) / kept, ec))
                    fs::copy_file(e.path(), into / e.path().filename(), fs::copy_options::overwrite_existing, ec);
            }
        RandomBoxes boxes(*m_answers);
        RandomMenus menus(*m_answers);
        app_test_started = m_app.InitInstance();
        if (!app_test_started)
            return Fail("the program did not start");
        QElapsedTimer wait;
        wait.start();
        while (g_firstPaint != 0 && wait.elapsed() < 20000)
            Pump(10);
        Pump(100);
        CMainFrame* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        if (!frame || !frame->GetWidget())
            return Fail("no main window");
        DialogAnswerer answerer(*m_answers, frame->GetWidget()->window());
        answerer.view = [this] { return Widget(); };
        m_answerer = &answerer;
        CollectCommands();
        int result = m_options.replaying ? Replay() : Generate();
        m_answerer = nullptr;
        if (CWnd* main = AfxGetMainWnd()) {
            if (CKivDoc* doc = Doc())
                doc->SetModifiedFlag(FALSE);
            main->SendMessage(WM_CLOSE);
        }
        m_app.ExitInstance();
        return result;
    }

private:
    // ---- generation ----
    int Generate()
    {
        const int64_t end = NowMs() + static_cast<int64_t>(m_options.minutes * 60000);
        auto goOn = [&] {
            return NowMs() < end && (m_options.maxEvents <= 0 || m_figures.events < m_options.maxEvents);
        };
        size_t next = 0;
        while (goOn()) {
            const Source& source = m_sources[next++ % m_sources.size()];
            if (next > m_sources.size())  // after the first round, documents come at random
                next = std::uniform_int_distribution<size_t>(0, m_sources.size() - 1)(m_random);
            const bool undoOnly = Chance(0.3);
            if (int r = Do(Event{"open", {undoOnly ? 1 : 0}, Symbolic(source.path), {}}))
                return r;
            const int steps = std::uniform_int_distribution<int>(20, 120)(m_random);
            for (int i = 0; i < steps && goOn(); ++i)
                if (int r = Do(undoOnly ? MakeTypingEvent() : MakeEvent()))
                    return r;
            if (int r = Do(Event{"check", {}, {}, {}}))
                return r;
        }
        return 0;
    }
    int Replay()
    {
        for (const Event& e : m_options.replay)
            if (int r = Do(e))
                return r;
        return 0;
    }

    bool Chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

    Event MakeTypingEvent()
    {
        const int roll = Range(0, 99);
        if (roll < 45)
            return MakeKey(false);
        if (roll < 80)
            return MakeHangul();
        if (roll < 90)
            return Event{"undo", {Range(1, 4)}, {}, {}};
        return Event{"redo", {Range(1, 3)}, {}, {}};
    }
    Event MakeEvent()
    {
        const int roll = Range(0, 99);
        if (roll < 25)
            return MakeKey(true);
        if (roll < 37)
            return MakeHangul();
        if (roll < 62)
            return Event{"command", {m_commands[static_cast<size_t>(Range(0, int(m_commands.size()) - 1))]}, {}, {}};
        if (roll < 82)
            return MakePointer();
        if (roll < 88)
            return Event{"undo", {Range(1, 6)}, {}, {}};
        if (roll < 93)
            return Event{"redo", {Range(1, 4)}, {}, {}};
        if (roll < 97)
            return Event{"command", {Chance(0.5) ? view_command::kZoomIn : view_command::kZoomOut}, {}, {}};
        if (roll < 99)
            return Event{"command", {kSave}, {}, {}};
        return Event{"reopen", {}, {}, {}};
    }
    Event MakeKey(bool anyModifier)
    {
        static const int kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                                    Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Return,
                                    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab, Qt::Key_Escape,
                                    Qt::Key_Space, Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7};
        Event e{"key", {}, {}, {}};
        int mods = 0;
        int key;
        if (Chance(0.5)) {
            const char c = static_cast<char>(Chance(0.8) ? 'a' + Range(0, 25) : '0' + Range(0, 9));
            key = c >= 'a' ? Qt::Key_A + (c - 'a') : Qt::Key_0 + (c - '0');
            e.text = std::u16string(1, static_cast<char16_t>(c));
        } else {
            key = kKeys[Range(0, int(std::size(kKeys)) - 1)];
            if (key == Qt::Key_Return) e.text = u"\r";
            if (key == Qt::Key_Backspace) e.text = u"\b";
            if (key == Qt::Key_Tab) e.text = u"\t";
            if (key == Qt::Key_Space) e.text = u" ";
        }
        if (Chance(0.3))
            mods |= Qt::ShiftModifier;
        if (anyModifier && Chance(0.15))
            mods |= Qt::ControlModifier;
        if (anyModifier && Chance(0.05))
            mods |= Qt::AltModifier;
        if (mods & (Qt::ControlModifier | Qt::AltModifier))
            e.text.clear();
        // Ctrl+Q closes the document and with it the program.
        if ((mods & Qt::ControlModifier) && key == Qt::Key_Q)
            mods &= ~Qt::ControlModifier;
        // Typing alone: the function keys are commands, Esc and Tab leave the text.
        if (!anyModifier && ((key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Escape || key == Qt::Key_Tab))
            key = Qt::Key_Right;
        e.numbers = {key, mods};
        return e;
    }
    Event MakeHangul()
    {
        static const std::u16string kInitials = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
        const int l = Range(0, 18), v = Range(0, 20), t = Chance(0.5) ? Range(1, 27) : 0;
        const char16_t open = static_cast<char16_t>(0xAC00 + (l * 21 + v) * 28);
        std::u16string steps;
        steps.push_back(kInitials[static_cast<size_t>(l)]);
        steps.push_back(open);
        if (t)
            steps.push_back(static_cast<char16_t>(open + t));
        // The preedit steps of one syllable, then its commit or (now and then) its cancel.
        return Event{"hangul", {Chance(0.9) ? 1 : 0}, steps, {}};
    }
    Event MakePointer()
    {
        std::vector<POINT> targets = PointerTargets();
        auto pick = [&] {
            if (targets.empty() || Chance(0.15)) {
                QWidget* w = Widget();
                return POINT{Range(0, w ? w->width() : 200), Range(0, w ? w->height() : 200)};
            }
            POINT p = targets[static_cast<size_t>(Range(0, int(targets.size()) - 1))];
            return POINT{p.x + Range(-2, 2), p.y + Range(-2, 2)};
        };
        const POINT a = pick();
        const int roll = Range(0, 99);
        if (roll < 40)
            return Event{"press", {a.x, a.y, Chance(0.2) ? int64_t(Qt::ShiftModifier) : int64_t(0)}, {}, {}};
        if (roll < 80) {
            POINT b = Chance(0.5) ? pick() : POINT{a.x + Range(-60, 60), a.y + Range(-60, 60)};
            return Event{"drag", {a.x, a.y, b.x, b.y}, {}, {}};
        }
        if (roll < 90)
            return Event{"dclick", {a.x, a.y}, {}, {}};
        return Event{"rclick", {a.x, a.y}, {}, {}};
    }
    // Points a user aims at on the shown pages: inside text, on objects, their handles (corners
    // and edge middles) and the edges of table cells.
    std::vector<POINT> PointerTargets()
    {
        std::vector<POINT> out;
        CKivView* view = View();
        CKivDoc* doc = Doc();
        if (!view || !doc || !view->GetKivOp() || !doc->m_bodyPages)
            return out;
        const KVKivOp& op = *view->GetKivOp();
        QWidget* w = Widget();
        const int width = w ? w->width() : 0, height = w ? w->height() : 0;
        auto add = [&](const KVPage* page, RECT r) {
            PageRectToDevice(op, page, r);
            const LONG mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
            for (POINT p : {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.left, r.bottom}, POINT{r.right, r.bottom},
                            POINT{mx, r.top}, POINT{mx, r.bottom}, POINT{r.left, my}, POINT{r.right, my}, POINT{mx, my}})
                if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height)
                    out.push_back(p);
        };
        std::function<void(const KVPage*, const KVFrameList*, int)> frames = [&](const KVPage* page,
                                                                                const KVFrameList* list, int depth) {
            if (!list || depth > 4)
                return;
            int n = list->GetCount();
            for (KVFrame* f = list->GetHead(); f && n-- > 0 && out.size() < 400; f = list->GetNext(f)) {
                add(page, f->m_rect);
                if (f->m_kind == 15)
                    if (auto* table = dynamic_cast<CTable*>(f->m_pContent))
                        for (int r = 0; r < table->GetRowCount(); ++r)
                            if (CTableRow* row = table->GetRow(r))
                                for (int c = 0; c < row->GetCellCount(); ++c)
                                    if (CTableCell* cell = row->GetCell(c); cell && cell->m_pFrame)
                                        add(page, cell->m_pFrame->m_rect);
                if (f->m_kind == 1)
                    frames(page, f->GetMemberList(), depth + 1);
            }
        };
        for (int i = 0; i < doc->m_bodyPages->GetSize(); ++i)
            if (const KVPage* page = doc->m_bodyPages->GetAt(i)) {
                frames(page, page->m_bodyList, 0);
                frames(page, page->m_objectList, 0);
            }
        if (doc->m_bodyFrames) {
            int n = doc->m_bodyFrames->GetCount();
            for (KVFrame* f = doc->m_bodyFrames->GetHead(); f && n-- > 0 && out.size() < 600;
                 f = doc->m_bodyFrames->GetNext(f))
                if (f->m_pPage)
                    add(f->m_pPage, f->m_rect);
        }
        return out;
    }

    // ---- execution ----
    int Do(Event e)
    {
        std::fprintf(m_log, "%s\n", Format(e).c_str());
        std::fflush(m_log);
        m_answers->Load(e.answers, m_options.replaying);
        StepStarted(m_figures.events);
        m_answerer->StepStarted();
        int result = Execute(e);
        if (!result)
            Pump(5);
        m_answerer->StepEnded();
        StepEnded();
        ++m_figures.events;
        if (!result && !AfxGetMainWnd())
            return Fail("the main window is gone after \"" + Format(e) + "\"");
        CKivDoc* doc = result ? nullptr : Doc();
        if (doc && m_checkFramesEachStep && HighestFrameNumber(*doc) > doc->m_frameCounter)
            return Fail("after \"" + Format(e) + "\", a frame is numbered " + std::to_string(HighestFrameNumber(*doc)) +
                        ", above the document's frame counter " + std::to_string(doc->m_frameCounter));
        if (doc && m_dumpEachStep && m_figures.events >= m_dumpFrom)
            std::ofstream(m_folder / ("model-" + std::to_string(m_figures.events) + ".txt")) << ModelDump(*doc);
        if (doc && m_checkParagraphsEachStep)
            if (std::string split = ParagraphWithDisagreeingLines(*doc); !split.empty())
                return Fail("after \"" + Format(e) + "\", " + split);
        if (doc && m_checkFlowEndsEachStep)
            if (std::string open = FlowWithoutParagraphEnd(*doc); !open.empty())
                return Fail("after \"" + Format(e) + "\", " + open);
        return result;
    }

    int Execute(const Event& e)
    {
        auto n = [&](size_t i) { return i < e.numbers.size() ? e.numbers[i] : 0; };
        if (e.verb == "open")
            return Open(e.text, n(0) != 0);
        if (e.verb == "check")
            return Check();
        if (e.verb == "reopen")
            return Reopen();
        if (!View())
            return 0;
        if (e.verb == "key") {
            Key(int(n(0)), Qt::KeyboardModifiers(int(n(1))), QString::fromStdU16String(e.text));
        } else if (e.verb == "hangul") {
            for (char16_t c : e.text) {
                QInputMethodEvent preedit(QString(QChar(c)), {});
                Send(&preedit);
            }
            QInputMethodEvent end;
            if (n(0) && !e.text.empty())
                end.setCommitString(QString(QChar(e.text.back())));
            Send(&end);
        } else if (e.verb == "command") {
            View()->SendMessage(WM_COMMAND, static_cast<WPARAM>(n(0)), 0);
        } else if (e.verb == "undo" || e.verb == "redo") {
            for (int i = 0; i < n(0) && View(); ++i)
                View()->SendMessage(WM_COMMAND, e.verb == "undo" ? kUndo : kRedo, 0);
        } else if (e.verb == "press") {
            Mouse(QEvent::MouseButtonPress, n(0), n(1), Qt::LeftButton, Qt::KeyboardModifiers(int(n(2))), true);
        } else if (e.verb == "drag") {
            PostMouse(QEvent::MouseMove, (n(0) + n(2)) / 2, (n(1) + n(3)) / 2, Qt::NoButton, Qt::LeftButton);
            PostMouse(QEvent::MouseMove, n(2), n(3), Qt::NoButton, Qt::LeftButton);
            PostMouse(QEvent::MouseButtonRelease, n(2), n(3), Qt::LeftButton, Qt::NoButton);
            Mouse(QEvent::MouseButtonPress, n(0), n(1), Qt::LeftButton, {}, false);
        } else if (e.verb == "dclick") {
            // As the window system delivers it: press, release, the second press as a double
            // press, release.
            Mouse(QEvent::MouseButtonPress, n(0), n(1), Qt::LeftButton, {}, true);
            Pump(2);
            if (Widget()) {
                PostMouse(QEvent::MouseButtonRelease, n(0), n(1), Qt::LeftButton, Qt::NoButton);
                Mouse(QEvent::MouseButtonDblClick, n(0), n(1), Qt::LeftButton, {}, false);
            }
        } else if (e.verb == "rclick") {
            PostMouse(QEvent::MouseButtonRelease, n(0), n(1), Qt::RightButton, Qt::NoButton);
            Mouse(QEvent::MouseButtonPress, n(0), n(1), Qt::RightButton, {}, false);
        }
        return 0;
    }

    void Send(QEvent* event)
    {
        if (QWidget* w = Widget())
            QCoreApplication::sendEvent(w, event);
    }
    void Key(int key, Qt::KeyboardModifiers mods, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        Send(&press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        Send(&release);
    }
    void PostMouse(QEvent::Type type, int64_t x, int64_t y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* w = Widget();
        if (!w)
            return;
        const QPointF at{double(x), double(y)};
        QCoreApplication::postEvent(w, new QMouseEvent(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier));
    }
    // A press, with its release after it (the release posted first, so that a tracking loop the
    // press starts finds it).
    void Mouse(QEvent::Type type, int64_t x, int64_t y, Qt::MouseButton button, Qt::KeyboardModifiers mods,
               bool withRelease)
    {
        QWidget* w = Widget();
        if (!w)
            return;
        const QPointF at{double(x), double(y)};
        if (withRelease && type != QEvent::MouseButtonDblClick)
            QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button,
                                                           Qt::NoButton, mods));
        QMouseEvent event(type, at, w->mapToGlobal(at), button, button, mods);
        QCoreApplication::sendEvent(w, &event);
    }

    // A document's path in the event list names its root (the real data, the fixtures, the run's
    // own folder), so that a list replays from any folder.
    std::u16string Symbolic(const fs::path& path) const
    {
        for (const auto& [name, root] : Roots()) {
            const std::string r = root.string() + "/";
            if (path.string().starts_with(r))
                return U16(fs::path(name + path.string().substr(r.size())));
        }
        return U16(path);
    }
    fs::path Resolve(const std::u16string& text) const
    {
        const std::string s = QString::fromStdU16String(text).toStdString();
        for (const auto& [name, root] : Roots())
            if (s.starts_with(name))
                return root / s.substr(name.size());
        return s;
    }
    std::vector<std::pair<std::string, fs::path>> Roots() const
    {
        const fs::path source(MELVAR_SOURCE_DIR);
        return {{"@data/", SharedData()},
                {"@fixtures/", source / "tests" / "fixtures"},
                {"@run/", m_folder}};
    }

    int Open(const std::u16string& symbolic, bool undoOnly)
    {
        // The document before is let go; a changed one asks to be saved.
        m_path = Resolve(symbolic);
        const std::u16string path = U16(m_path);
        m_inPlace = false;
        for (const Source& s : m_sources)
            if (s.path == m_path)
                m_inPlace = s.inPlace;
        m_stamp = Stamp(m_path);
        // A run's copy is what the documents before saved into it: kept as this document opens
        // it, a finding on it replays from this document alone.
        if (!m_inPlace) {
            std::error_code ec;
            fs::copy_file(m_path, m_folder / ("opened" + m_path.extension().string()),
                          fs::copy_options::overwrite_existing, ec);
        }
        m_app.OpenFromCommandLine(CString(path));
        Pump(30);
        ++m_figures.documents;
        // Undo's promise of the very streams is checked on documents of the own format; on an
        // imported document the document record still differs after undoing typing (a flag byte
        // and a counter), which is not yet understood.
        // A file the program refuses (a conversion that fails, a file it cannot read) leaves the
        // document shown before, which is not the one whose streams the check would take.
        m_undoOnly = undoOnly && Doc() && m_path.extension() == ".mlv" && Doc()->GetPathName() == CString(path);
        m_start.clear();
        if (m_undoOnly) {
            if (KVUndoManager* undo = Doc()->GetUndoManager())
                undo->Clear();
            // The file tells whether the document was changed since it was opened (and how often
            // it became so), and an undo does not make it unchanged: as the undo tests do, the
            // document is marked changed before its streams are taken.
            Doc()->SetModifiedFlag(TRUE);
            // A file may hold text still waiting for layout (the program lays a document out
            // only as far as it is shown, and saves it so): the edits lay it out as they pass,
            // and undo gives back the text, not the wait. The start is taken laid out whole, so
            // that the compare sees what the edits did, not layout left for later.
            LayOutWhole(*Doc());
            PaintWhole(*Doc());
            m_start = SaveCopy("start.mlv");
            m_startDump = ModelDump(*Doc());
            if (const KVKivOp* op = View() ? View()->GetKivOp() : nullptr)
                m_viewState = ViewState::Of(*op);
        }
        return 0;
    }
    int Reopen()
    {
        CKivDoc* doc = Doc();
        if (!doc || doc->GetPathName().IsEmpty())
            return 0;
        const CString path = doc->GetPathName();
        if (doc->IsModified())
            return 0;
        m_app.OnFileNew();
        Pump(10);
        m_app.OpenFromCommandLine(path);
        Pump(30);
        m_undoOnly = false;
        return 0;
    }
    stream_test::Streams SaveCopy(const char* name)
    {
        Pump(20);
        const fs::path path = m_folder / "work" / name;
        CKivDoc* doc = Doc();
        CKivView* view = View();
        if (!doc || !view)
            return {};
        view->PrepareDocumentForSave();
        doc->m_bRemember = FALSE;
        const BOOL saved = doc->OnSaveDocument(CString(U16(path)));
        doc->m_bRemember = TRUE;
        if (!saved)
            return {};
        return stream_test::StreamsOf(path);
    }

    int Check()
    {
        ++m_figures.checks;
        CKivDoc* doc = Doc();
        CKivView* view = View();
        if (!doc || !view)
            return Fail("no document to check");
        if (m_inPlace && !(Stamp(m_path) == m_stamp))
            return Fail("the file the document came from was written: " + m_path.string());
        if (const DWORD highest = HighestFrameNumber(*doc); highest > doc->m_frameCounter)
            return Fail("a frame is numbered " + std::to_string(highest) + ", above the document's frame counter " +
                        std::to_string(doc->m_frameCounter));
        // Where only typing happened, undo takes the document back to the streams it opened with.
        if (m_undoOnly && !m_start.empty()) {
            KVUndoManager* undo = doc->GetUndoManager();
            for (int i = 0; undo && undo->CanUndo() && i < 600; ++i)
                view->SendMessage(WM_COMMAND, kUndo, 0);
            ++m_figures.undoChecks;
            // Where the view stands (zoom, scroll, the pages shown) is stored with the document but
            // is no edit: undo leaves it, so it goes back to where it stood before the compare.
            if (KVKivOp* op = view->GetKivOp())
                m_viewState.ApplyTo(*op);
            // Laid out whole, as the start was taken: lines an undo leaves waiting for layout hold
            // the file's text at the file's places, and the wait is layout left for later, no edit.
            LayOutWhole(*doc);
            PaintWhole(*doc);
            const stream_test::Streams back = SaveCopy("undone.mlv");
            if (std::string what = StreamDifference(m_start, back); !what.empty()) {
                std::ofstream(m_folder / "model-opened.txt") << m_startDump;
                std::ofstream(m_folder / "model-undone.txt") << ModelDump(*doc);
                return Fail("undone to the start, the saved streams differ from the opened ones: " + what +
                            UnpackedDifference(m_start, back));
            }
        }
        // Saved, the file reads back as the text the model holds.
        Pump(20);
        view->PrepareDocumentForSave();
        const std::vector<std::u16string> held = ModelParagraphs(*doc);
        const std::vector<std::u16string> heldByFlow = ModelParagraphsByFlow(*doc);
        const fs::path saved = m_folder / "work" / "check.mlv";
        doc->m_bRemember = FALSE;
        const BOOL ok = doc->OnSaveDocument(CString(U16(saved)));
        doc->m_bRemember = TRUE;
        if (!ok)
            return Fail("the document could not be saved for the check");
        std::vector<std::u16string> read;
        int code = 0;
        if (!LibraryParagraphs(saved.string(), (m_folder / "work" / "check.txt").string(), read, code))
            return Fail("the document-to-text library gave no text: code " + std::to_string(code));
        if (read != held)
            return Fail(Difference("the text library's text of the saved file", read, held));
        // Reopened, the program holds the same text in each flow. It lays out again what the file
        // held waiting for layout, so a line may stand on another page than it was saved on.
        doc->SetModifiedFlag(FALSE);
        m_app.OpenFromCommandLine(CString(U16(saved)));
        Pump(30);
        CKivDoc* reopened = Doc();
        if (!reopened || reopened->GetPathName() != CString(U16(saved)))
            return Fail("the saved document did not open again");
        const std::vector<std::u16string> again = ModelParagraphsByFlow(*reopened);
        if (again != heldByFlow)
            return Fail(Difference("the reopened document's text", again, heldByFlow));
        reopened->SetModifiedFlag(FALSE);
        m_undoOnly = false;
        return 0;
    }

    static std::string Utf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }
    static std::string Difference(const std::string& what, const std::vector<std::u16string>& got,
                                  const std::vector<std::u16string>& held)
    {
        size_t i = 0;
        while (i < got.size() && i < held.size() && got[i] == held[i])
            ++i;
        std::string out = what + " differs from the model's (" + std::to_string(got.size()) + " paragraphs, the model " +
                          std::to_string(held.size()) + "; first difference at paragraph " + std::to_string(i) + ")";
        if (i < got.size())
            out += "\n  read:  " + Utf8(got[i]);
        if (i < held.size())
            out += "\n  model: " + Utf8(held[i]);
        return out;
    }
    static std::string StreamDifference(const stream_test::Streams& a, const stream_test::Streams& b)
    {
        if (b.empty())
            return "the second save failed";
        for (const auto& [name, bytes] : a) {
            // The shared attribute tables only grow while a document is open: an undone edit
            // may leave the entry it added (Enter under a follow-up style, for one). Which entry
            // each character and paragraph uses is in the page streams, compared in full.
            if (name == u"Attribute")
                continue;
            auto it = b.find(name);
            if (it == b.end())
                return "no stream " + Utf8(name);
            if (it->second != bytes && !(name == u"Contents" && OnlyFrameCounterAdvanced(bytes, it->second)))
                return "stream " + Utf8(name) + " (" + std::to_string(bytes.size()) + " bytes, now " +
                       std::to_string(it->second.size()) + ")";
        }
        for (const auto& [name, bytes] : b)
            if (!a.count(name))
                return "a new stream " + Utf8(name);
        return {};
    }

    // Where the first stream that differs differs once unpacked (the page and frame streams are
    // packed, and a byte changed inside moves every packed byte after it); both unpacked streams
    // are kept beside the finding.
    std::string UnpackedDifference(const stream_test::Streams& a, const stream_test::Streams& b) const
    {
        for (const auto& [name, bytes] : a) {
            auto it = b.find(name);
            if (name == u"Attribute" || it == b.end() || it->second == bytes)
                continue;
            const std::vector<BYTE> x = UnpackedStream(bytes), y = UnpackedStream(it->second);
            if (x.empty() || y.empty())
                return {};
            std::ofstream(m_folder / "stream-opened.bin", std::ios::binary).write(reinterpret_cast<const char*>(x.data()), x.size());
            std::ofstream(m_folder / "stream-undone.bin", std::ios::binary).write(reinterpret_cast<const char*>(y.data()), y.size());
            size_t at = 0;
            while (at < x.size() && at < y.size() && x[at] == y[at])
                ++at;
            return "; unpacked " + std::to_string(x.size()) + " and " + std::to_string(y.size()) +
                   " bytes, first different at " + std::to_string(at);
        }
        return {};
    }

    int Fail(const std::string& what)
    {
        std::fprintf(stderr, "soak: FINDING after %ld events: %s\n", m_figures.events, what.c_str());
        std::ofstream(m_folder / "finding.txt") << what << "\n";
        if (const CKivDoc* doc = Doc())
            std::ofstream(m_folder / "model.txt") << ModelDump(*doc);
        return 1;
    }

    void CollectCommands()
    {
        std::set<UINT> ids;
        const CCmdTarget* view = View();
        for (const AFX_MSGMAP* map = view ? view->GetMessageMap() : nullptr; map;
             map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
            for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0; ++e)
                if (e->nMessage == WM_COMMAND && e->nCode == UINT(CN_COMMAND) && e->nLastID - e->nID < 2000)
                    for (UINT id = e->nID; id <= e->nLastID; ++id)
                        if (!kEndingCommands.count(id))
                            ids.insert(id);
            if (!map->pfnGetBaseMap)
                break;
        }
        m_commands.assign(ids.begin(), ids.end());
        std::fprintf(stderr, "soak: %zu commands of the view's map\n", m_commands.size());
    }

    CKivDoc* Doc() const { return GetActiveKivDoc(); }
    CKivView* View() const { return Doc() ? CKivView::FromDocument(Doc()) : nullptr; }
    QWidget* Widget() const { return View() ? View()->GetWidget() : nullptr; }

    const RunOptions& m_options;
    RunFigures& m_figures;
    std::mt19937_64 m_random;
    fs::path m_folder;
    FILE* m_log = nullptr;
    std::unique_ptr<Answers> m_answers;
    DialogAnswerer* m_answerer = nullptr;
    CKivApp m_app;
    bool app_test_started = false;
    std::vector<Source> m_sources;
    std::vector<int64_t> m_commands;
    fs::path m_path;
    bool m_inPlace = false;
    FileStamp m_stamp;
    bool m_undoOnly = false;
    // MELVAR_SOAK_CHECK_FRAMES=1 checks the frame numbers after every step, so that a replay
    // stops at the step that numbered a frame above the counter, not at the document's end.
    const bool m_checkFramesEachStep = std::getenv("MELVAR_SOAK_CHECK_FRAMES") != nullptr;
    // MELVAR_SOAK_CHECK_PARAGRAPHS=1 checks after every step that every line of a paragraph holds
    // the paragraph's attribute, which a later edit of the paragraph gives all of them without its
    // undo taking it back. A tracing aid: some edits still leave a paragraph's lines disagreeing.
    const bool m_checkParagraphsEachStep = std::getenv("MELVAR_SOAK_CHECK_PARAGRAPHS") != nullptr;
    // MELVAR_SOAK_CHECK_FLOW_ENDS=1 checks after every step that every flow of text ends with a
    // paragraph end, so that a replay stops at the step that left one open.
    const bool m_checkFlowEndsEachStep = std::getenv("MELVAR_SOAK_CHECK_FLOW_ENDS") != nullptr;
    // MELVAR_SOAK_DUMP_STEPS=1 writes the model after every step (model-N.txt, N counting the
    // steps), for a short replay to be read step by step.
    // MELVAR_SOAK_DUMP_STEPS=N from the N-th step on.
    const bool m_dumpEachStep = std::getenv("MELVAR_SOAK_DUMP_STEPS") != nullptr;
    const long m_dumpFrom = m_dumpEachStep ? std::atol(std::getenv("MELVAR_SOAK_DUMP_STEPS")) : 0;
    stream_test::Streams m_start;
    std::string m_startDump;
    ViewState m_viewState;
};

}  // namespace

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_clockStart).count();
}
void StepStarted(long index)
{
    g_stepStart = NowMs();
    g_step = index;
}
void StepEnded() { g_step = -1; }
long RunningStep(int64_t& startedMs)
{
    startedMs = g_stepStart;
    return g_step;
}

int Run(const RunOptions& options, RunFigures& figures)
{
    Session session(options, figures);
    return session.Run();
}

}  // namespace soak
