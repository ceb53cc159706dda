// The input method's conversion modes: the mode state the view keeps from the input method's
// notifications (Japanese and Simplified Chinese keep several), and the input-mode commands
// that choose a mode.
#include <algorithm>
#include <iterator>

#include "app/CKivView.h"
#include "docmodel/KVCaret.h"
#include "platform/ui/Ime.h"
#include "platform/ui/Messages.h"

namespace {
constexpr LONG kJapanese = 2;
constexpr LONG kSimplifiedChinese = 4;
constexpr DWORD kNative = IME_CMODE_NATIVE;
constexpr DWORD kKatakana = IME_CMODE_KATAKANA;
constexpr DWORD kFullShape = IME_CMODE_FULLSHAPE;
// This bit takes part in the Simplified Chinese modes only; no entry of the Japanese table below
// contains it.
constexpr DWORD kSymbolBit = 0x400;

// The conversion bits of each Japanese input mode (0 hiragana, 1 full-width katakana, 2 half-
// width katakana, 3 and 4 none, 5 native only).
constexpr DWORD kJapaneseModeBits[] = {kNative | kFullShape, kNative | kKatakana | kFullShape, kNative | kKatakana,
                                       0, 0, kNative};

// The mode a Japanese conversion status stands for.
LONG JapaneseModeOf(DWORD conversion)
{
    // The values are sums of native 1, katakana 2, full shape 8 and the roman bit 16. Roman typing
    // does not change the mode here, so 9 and 25 both read as hiragana, 11 and 27 both as
    // full-width katakana.
    switch (conversion) {
    case 3: case 19: return 2;
    case 8: case 24: return 4;
    case 9: case 25: return 0;
    case 11: case 27: return 1;
    case 0: case 16: case 17: return 5;
    default: return 3;
    }
}

// Ties the release to the scope, so every early return gives the context back to the same window.
// The context may be null, and each user tests it before use.
struct ImeContext {
    explicit ImeContext(HWND wnd) : wnd(wnd), context(ImmGetContext(wnd)) {}
    ~ImeContext()
    {
        if (context)
            ImmReleaseContext(wnd, context);
    }
    HWND wnd;
    HIMC context;
};
}  // namespace

// Reads the whole status, changes only the named bits and writes it back, so bits outside the two
// masks survive. Status 25 with bits 8 cleared becomes 17. Reaching an exact mode therefore takes
// two calls, one to clear and one to set.
void CKivView::SetImeInputMode(HWND wnd, DWORD conversionBits, DWORD sentenceBits, BOOL set)
{
    ImeContext ime(wnd);
    if (!ime.context)
        return;
    DWORD conversion = 0;
    DWORD sentence = 0;
    ImmGetConversionStatus(ime.context, &conversion, &sentence);
    conversion = set ? (conversion | conversionBits) : (conversion & ~conversionBits);
    sentence = set ? (sentence | sentenceBits) : (sentence & ~sentenceBits);
    ImmSetConversionStatus(ime.context, conversion, sentence);
    // In Japanese the native bit also opens or closes the input method: setting it opens, clearing
    // it closes.
    if (m_imeInputKind == kJapanese && (conversionBits & kNative))
        ImmSetOpenStatus(ime.context, set);
}

void CKivView::OnInputModeRange(UINT id)
{
    const LONG index = static_cast<LONG>(id) - 8871;
    m_imeSelectedMode = index;
    // Raised before the status calls because their notifications can arrive while they run;
    // OnImeModeChanged reads the flag and lowers it.
    m_imeForcedChange = 1;
    if (m_imeInputKind == kJapanese) {
        DWORD current = 0;
        if (ImeContext ime(m_hWnd); ime.context)
            ImmGetConversionStatus(ime.context, &current, nullptr);
        // Clearing exactly the bits now set empties the conversion status. From 27 with index 2,
        // the status goes to 0 and the input method closes, then the table's 3 is set and opens it
        // again. Modes 3 and 4 add no bits and stay at 0.
        SetImeInputMode(m_hWnd, current, 0, FALSE);
        m_imeModeState = index;
        if (index >= 0 && index < static_cast<LONG>(std::size(kJapaneseModeBits)))
            SetImeInputMode(m_hWnd, kJapaneseModeBits[index], 0, TRUE);
    } else if (m_imeInputKind == kSimplifiedChinese) {
        // The commands form three independent pairs, native, shape and symbol, and each changes
        // one bit and keeps the others.
        switch (index) {
        case 0: SetImeInputMode(m_hWnd, kNative, 0, FALSE); m_imeModeState = 0; break;
        case 1: SetImeInputMode(m_hWnd, kNative, 0, TRUE); m_imeModeState = 1; break;
        case 2: SetImeInputMode(m_hWnd, kFullShape, 0, TRUE); break;
        case 3: SetImeInputMode(m_hWnd, kFullShape, 0, FALSE); break;
        case 4: SetImeInputMode(m_hWnd, kSymbolBit, 0, FALSE); break;
        case 5: SetImeInputMode(m_hWnd, kSymbolBit, 0, TRUE); break;
        default: break;
        }
    }
    // Read back rather than computed, so the saved value is the status in force. OnImeModeChanged
    // clears these bits when it starts a new Japanese session.
    if (ImeContext ime(m_hWnd); ime.context)
        ImmGetConversionStatus(ime.context, &m_imeSavedConversion, nullptr);
}

void CKivView::OnImeModeChanged()
{
    ImeContext ime(m_hWnd);
    DWORD conversion = 0;
    if (ime.context)
        ImmGetConversionStatus(ime.context, &conversion, nullptr);
    if (m_imeInputKind != m_imeModeKind || m_imeLanguage != m_imeModeLanguage) {
        // A mode number means something else under another input kind, so the old one is dropped;
        // -1 sends Japanese to its starting mode below.
        m_imeModeState = -1;
        m_imeModeKind = m_imeInputKind;
        m_imeModeLanguage = m_imeLanguage;
    }
    if (m_imeInputKind == kJapanese) {
        if (m_imeModeState == -1) {
            SetImeInputMode(m_hWnd, m_imeSavedConversion, 0, FALSE);
            SetImeInputMode(m_hWnd, kNative | kFullShape, 0, TRUE);
            m_imeSavedConversion = kNative | kFullShape;
            m_imeModeState = 0;
        } else {
            // A change this view asked for is read by the bits it set, not by the whole status.
            m_imeModeState = JapaneseModeOf(m_imeForcedChange ? (conversion & (kNative | kKatakana | kFullShape))
                                                              : conversion);
        }
    } else if (m_imeInputKind == kSimplifiedChinese) {
        // The results use the command indexes of OnInputModeRange. Status 0x401 gives native 1,
        // symbol 5 and shape 3.
        m_imeModeState = (conversion & kNative) ? 1 : 0;
        m_imeKeyboardState = (conversion & kSymbolBit) ? 5 : 4;
        m_imeShapeState = (conversion & kFullShape) ? 2 : 3;
    }
    m_imeForcedChange = 0;
    SetFocus();
    if (KVCaret* caret = GetCaret())
        caret->OnInputModeChanged();
}

void CKivView::OnImeOpenStatusChanged()
{
    // Only Japanese has a mode of its own for a closed input method.
    if (m_imeInputKind != kJapanese) {
        OnImeModeChanged();
        return;
    }
    ImeContext ime(m_hWnd);
    if (ime.context && !ImmGetOpenStatus(ime.context)) {
        // A closed input method types Latin letters: the mode without conversion.
        m_imeModeState = 3;
        m_imeForcedChange = 0;
        if (KVCaret* caret = GetCaret())
            caret->OnInputModeChanged();
        return;
    }
    OnImeModeChanged();
}
