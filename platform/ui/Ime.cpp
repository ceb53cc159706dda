#include "platform/ui/Ime.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLocale>
#include <QRect>
#include <QTextCharFormat>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowInternal.h"

struct HIMC__ {
    HWND wnd = nullptr;
    std::u16string composition;
    std::u16string result;
    // Clause start offsets of the composition and one attribute byte per character.
    std::vector<DWORD> clauses;
    std::vector<BYTE> attributes;
    int cursor = 0;
    bool composing = false;
    DWORD conversion = IME_CMODE_NATIVE;
    DWORD sentence = 0;
    BOOL open = TRUE;
    COMPOSITIONFORM compositionForm;
    CANDIDATEFORM candidateForm;
};

namespace {
std::map<HWND, HIMC__>& Contexts()
{
    static std::map<HWND, HIMC__> contexts;
    return contexts;
}

// Text this program took as finished although the input method still held it: the input
// method may send it once more (a Hangul engine commits its unfinished syllable when it is reset
// or loses the keyboard, after Qt or the window has already taken that syllable as the result).
// That one repeat is dropped; a new composition or a key that reaches a window ends the watch.
std::u16string g_finishedEcho;

void WatchForEcho(const std::u16string& finished) { g_finishedEcho = finished; }

HIMC ContextOf(HWND wnd)
{
    HIMC__& c = Contexts()[wnd];
    c.wnd = wnd;
    return &c;
}

void SendComposition(HIMC c, WPARAM ch, LPARAM flags)
{
    ui_internal::Dispatch(c->wnd, WM_IME_COMPOSITION, ch, flags);
}

constexpr LPARAM kCompositionParts = GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS;

void Start(HIMC c)
{
    if (c->composing)
        return;
    c->composing = true;
    ui_internal::Dispatch(c->wnd, WM_IME_STARTCOMPOSITION, 0, 0);
}

void End(HIMC c)
{
    if (!c->composing)
        return;
    c->composing = false;
    if (ui_internal::IsLive(c->wnd))
        ui_internal::Dispatch(c->wnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

// The unfinished text (or, empty, the end of it) as the window's composition messages.
void Compose(HIMC c, std::u16string preedit, int cursor)
{
    if (!preedit.empty())
        g_finishedEcho.clear();
    Start(c);
    c->composition = std::move(preedit);
    c->cursor = cursor;
    SendComposition(c, c->composition.empty() ? 0 : c->composition.front(), kCompositionParts);
    if (c->composition.empty())
        End(c);
}

void Commit(HIMC c, std::u16string text, std::u16string preedit, int cursor)
{
    Start(c);
    c->result = std::move(text);
    c->composition = std::move(preedit);
    c->cursor = cursor;
    const LPARAM flags = GCS_RESULTSTR | (c->composition.empty() ? 0 : kCompositionParts);
    SendComposition(c, c->result.empty() ? 0 : c->result.back(), flags);
    if (c->composition.empty())
        End(c);
}
// The input method marks each clause of its text with a format; the clause it is converting is
// the highlighted one. One clause is text still being typed; several are converted text.
void TakeClauses(HIMC__& c, const QInputMethodEvent& e, size_t length)
{
    std::vector<bool> startsClause(length + 1, false);
    std::vector<bool> highlighted(length, false);
    for (const QInputMethodEvent::Attribute& a : e.attributes()) {
        if (a.type != QInputMethodEvent::TextFormat || a.length <= 0 || a.start < 0)
            continue;
        const size_t from = std::min<size_t>(static_cast<size_t>(a.start), length);
        const size_t to = std::min<size_t>(from + static_cast<size_t>(a.length), length);
        startsClause[from] = startsClause[to] = true;
        const QTextCharFormat format = a.value.value<QTextFormat>().toCharFormat();
        if (format.background().style() != Qt::NoBrush)
            std::fill(highlighted.begin() + static_cast<std::ptrdiff_t>(from),
                      highlighted.begin() + static_cast<std::ptrdiff_t>(to), true);
    }
    c.clauses.clear();
    c.attributes.assign(length, ATTR_INPUT);
    if (length == 0)
        return;
    for (size_t i = 0; i < length; ++i)
        if (i == 0 || startsClause[i])
            c.clauses.push_back(static_cast<DWORD>(i));
    const bool converted = c.clauses.size() > 1;
    for (size_t i = 0; i < length; ++i)
        if (highlighted[i])
            c.attributes[i] = ATTR_TARGET_CONVERTED;
        else if (converted)
            c.attributes[i] = ATTR_CONVERTED;
    c.clauses.push_back(static_cast<DWORD>(length));
}

HKL g_activeLayout = nullptr;

HKL LayoutOf(WORD language) { return reinterpret_cast<HKL>(static_cast<uintptr_t>(language) << 16 | language); }

// The language of the input method in use: Japanese and Chinese input methods say so by their
// locale; everything else types into this Korean system as Korean.
WORD InputLanguage()
{
    if (!QGuiApplication::instance())
        return 0x0412;
    const QLocale locale = QGuiApplication::inputMethod()->locale();
    switch (locale.language()) {
    case QLocale::Japanese:
        return 0x0411;
    case QLocale::Chinese: {
        const QLocale::Territory t = locale.territory();
        const bool traditional = locale.script() == QLocale::TraditionalHanScript || t == QLocale::Taiwan ||
                                 t == QLocale::HongKong || t == QLocale::Macau;
        return traditional ? 0x0404 : 0x0804;
    }
    default:
        return 0x0412;
    }
}
}  // namespace

namespace ui_internal {

bool TranslateInputMethodEvent(HWND wnd, QEvent* event)
{
    auto* e = static_cast<QInputMethodEvent*>(event);
    HIMC c = ContextOf(wnd);
    std::u16string preedit = e->preeditString().toStdU16String();
    int cursor = static_cast<int>(preedit.size());
    for (const QInputMethodEvent::Attribute& a : e->attributes())
        if (a.type == QInputMethodEvent::Cursor)
            cursor = a.start;
    TakeClauses(*c, *e, preedit.size());
    std::u16string commit = e->commitString().toStdU16String();
    // A commit that takes exactly the unfinished text as it stands finishes it.
    const bool finishes = c->composing && preedit.empty() && !commit.empty() && commit == c->composition;
    if (!commit.empty())
        Commit(c, commit, std::move(preedit), cursor);
    else if (!preedit.empty() || c->composing)
        Compose(c, std::move(preedit), cursor);
    if (finishes)
        WatchForEcho(commit);
    e->accept();
    return true;
}

bool IsInputMethodEcho(QEvent* event)
{
    const auto* e = static_cast<QInputMethodEvent*>(event);
    if (g_finishedEcho.empty() || !e->preeditString().isEmpty() || e->commitString().isEmpty())
        return false;
    const bool echo = e->commitString().toStdU16String() == g_finishedEcho;
    g_finishedEcho.clear();
    return echo;
}

void NoteKeyReachedWindow() { g_finishedEcho.clear(); }

QVariant QueryInputMethod(HWND wnd, int query)
{
    HIMC c = ContextOf(wnd);
    switch (static_cast<Qt::InputMethodQuery>(query)) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: {
        const POINT p = c->compositionForm.ptCurrentPos;
        const RECT& a = c->compositionForm.rcArea;
        const int height = a.bottom > a.top ? a.bottom - a.top : 16;
        return QRect(p.x, p.y, 1, height);
    }
    case Qt::ImCursorPosition: return 0;
    case Qt::ImSurroundingText: return QString();
    case Qt::ImCurrentSelection: return QString();
    case Qt::ImHints: return static_cast<int>(Qt::ImhNone);
    default: return QVariant();
    }
}

std::u16string ImeResultString(HWND wnd) { return ContextOf(wnd)->result; }

}  // namespace ui_internal

HIMC ImmGetContext(HWND wnd) { return ui_internal::IsLive(wnd) ? ContextOf(wnd) : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

LONG ImmGetCompositionStringW(HIMC c, DWORD index, LPVOID buffer, DWORD bufferBytes)
{
    if (!c)
        return -1;
    std::vector<BYTE> bytes;
    auto put = [&bytes](const void* data, size_t size) {
        const auto* p = static_cast<const BYTE*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    switch (index) {
    case GCS_COMPSTR: put(c->composition.data(), c->composition.size() * 2); break;
    case GCS_RESULTSTR: put(c->result.data(), c->result.size() * 2); break;
    case GCS_COMPATTR:
        bytes.assign(c->composition.size(), ATTR_INPUT);
        std::copy_n(c->attributes.begin(), std::min(c->attributes.size(), bytes.size()), bytes.begin());
        break;
    case GCS_COMPCLAUSE:
        if (!c->composition.empty()) {
            std::vector<DWORD> clauses = c->clauses;
            if (clauses.size() < 2 || clauses.back() != c->composition.size())
                clauses = {0, static_cast<DWORD>(c->composition.size())};
            put(clauses.data(), clauses.size() * sizeof(DWORD));
        }
        break;
    case GCS_CURSORPOS: return c->cursor;
    default: return 0;
    }
    if (!buffer || bufferBytes == 0)
        return static_cast<LONG>(bytes.size());
    const size_t n = std::min<size_t>(bytes.size(), bufferBytes);
    std::copy_n(bytes.data(), n, static_cast<BYTE*>(buffer));
    return static_cast<LONG>(n);
}

BOOL ImmNotifyIME(HIMC c, DWORD action, DWORD index, DWORD)
{
    if (!c || action != NI_COMPOSITIONSTR)
        return FALSE;
    // Qt's input method forgets its unfinished text; the window gets it as the result here (or
    // loses it, cancelled). An engine that commits its unfinished text when it is reset sends it
    // once more: that repeat is dropped.
    if (QGuiApplication::instance())
        QGuiApplication::inputMethod()->reset();
    if (!c->composing)
        return TRUE;
    const std::u16string unfinished = c->composition;
    if (index == CPS_COMPLETE && !unfinished.empty())
        Commit(c, unfinished, std::u16string(), 0);
    else if (index == CPS_COMPLETE || index == CPS_CANCEL)
        Compose(c, std::u16string(), 0);
    if (index == CPS_COMPLETE || index == CPS_CANCEL)
        WatchForEcho(unfinished);
    return TRUE;
}

BOOL ImmGetConversionStatus(HIMC c, LPDWORD conversion, LPDWORD sentence)
{
    if (!c)
        return FALSE;
    if (conversion)
        *conversion = c->conversion;
    if (sentence)
        *sentence = c->sentence;
    return TRUE;
}

BOOL ImmSetConversionStatus(HIMC c, DWORD conversion, DWORD sentence)
{
    if (!c)
        return FALSE;
    const bool changed = c->conversion != conversion || c->sentence != sentence;
    const bool conversionChanged = c->conversion != conversion;
    c->conversion = conversion;
    c->sentence = sentence;
    if (changed && ui_internal::IsLive(c->wnd))
        ui_internal::Dispatch(c->wnd, WM_IME_NOTIFY, conversionChanged ? IMN_SETCONVERSIONMODE : IMN_SETSENTENCEMODE, 0);
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC c) { return c ? c->open : FALSE; }

BOOL ImmSetOpenStatus(HIMC c, BOOL open)
{
    if (!c)
        return FALSE;
    const bool changed = (c->open != 0) != (open != 0);
    c->open = open ? TRUE : FALSE;
    if (changed && ui_internal::IsLive(c->wnd))
        ui_internal::Dispatch(c->wnd, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    return TRUE;
}

BOOL ImmSetCompositionWindow(HIMC c, const COMPOSITIONFORM* form)
{
    if (!c || !form)
        return FALSE;
    c->compositionForm = *form;
    if (QGuiApplication::instance())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC c, COMPOSITIONFORM* form)
{
    if (!c || !form)
        return FALSE;
    *form = c->compositionForm;
    return TRUE;
}

BOOL ImmSetCandidateWindow(HIMC c, const CANDIDATEFORM* form)
{
    if (!c || !form)
        return FALSE;
    c->candidateForm = *form;
    return TRUE;
}

HKL GetKeyboardLayout(DWORD) { return g_activeLayout ? g_activeLayout : LayoutOf(InputLanguage()); }

HKL ActivateKeyboardLayout(HKL layout, UINT)
{
    const HKL previous = GetKeyboardLayout(0);
    g_activeLayout = layout;
    return previous;
}

// Qt's ibus client hands each key to ibus and delivers it once ibus answers. A key whose answer
// is already there when Qt looks is delivered at once, one still waiting later, from the event
// loop; on a busy machine a key so overtakes earlier ones still waiting (" one two" typed after
// a dialog came out as " o tnewo"). In ibus's synchronous mode every key waits for its answer,
// so keys arrive as typed; the Hangul engine's commits and forwarded keys keep their order
// either way.
void KeepInputMethodKeysInOrder()
{
    if (!qEnvironmentVariableIsSet("IBUS_ENABLE_SYNC_MODE"))
        qputenv("IBUS_ENABLE_SYNC_MODE", "1");
}
