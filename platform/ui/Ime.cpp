#include "platform/ui/Ime.h"

#include <map>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QRect>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowInternal.h"

struct HIMC__ {
    HWND wnd = nullptr;
    std::u16string composition;
    std::u16string result;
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

constexpr LPARAM kCompositionParts = GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS;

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
    std::u16string commit = e->commitString().toStdU16String();
    if (!commit.empty())
        Commit(c, std::move(commit), std::move(preedit), cursor);
    else if (!preedit.empty() || c->composing)
        Compose(c, std::move(preedit), cursor);
    e->accept();
    return true;
}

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
    case GCS_COMPATTR: bytes.assign(c->composition.size(), ATTR_INPUT); break;
    case GCS_COMPCLAUSE:
        if (!c->composition.empty()) {
            const DWORD clauses[2] = {0, static_cast<DWORD>(c->composition.size())};
            put(clauses, sizeof clauses);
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
    // Qt's input method forgets its unfinished text; the window gets it as the result here, so
    // that it is not committed twice.
    if (QGuiApplication::instance())
        QGuiApplication::inputMethod()->reset();
    if (!c->composing)
        return TRUE;
    if (index == CPS_COMPLETE && !c->composition.empty())
        Commit(c, c->composition, std::u16string(), 0);
    else if (index == CPS_COMPLETE || index == CPS_CANCEL)
        Compose(c, std::u16string(), 0);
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

HKL GetKeyboardLayout(DWORD) { return reinterpret_cast<HKL>(static_cast<uintptr_t>(0x04120412u)); }
