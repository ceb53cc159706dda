// Input-method composition in place: the unfinished syllable is put into the text as a
// provisional character at the caret, replaced at each keystroke, and kept as typed text when
// the input method commits it.
#include <algorithm>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextFlow.h"
#include "editing/KeyStrokes.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Messages.h"
#include "tables/CTableCell.h"
#include "tables/TableRelayout.h"

namespace {
constexpr LPARAM kResult = GCS_RESULTSTR;
constexpr LPARAM kComposition = GCS_COMPSTR;

constexpr LONG kSimplifiedChineseInput = 4;

bool ComposesAtCaret(LONG property) { return (property & 0x10000) != 0; }

int InputKindOf(WORD language)
{
    switch (language) {
    case 1028:
        return 1;
    case 1041:
        return 2;
    case 1042:
        return 3;
    case 2052:
        return 4;
    default:
        return 0;
    }
}

bool HasCaret(const KVCaret* caret)
{
    return caret && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock) && caret->m_line;
}

// The line where a composition starts and the caret's offset counted from it.
void TakeProvisionalStart(CKivView& view, KVCaret& caret)
{
    KVLine* line = caret.m_mode == caret_mode::kBlock && caret.m_anchorLine ? caret.m_anchorLine : caret.m_line;
    if (line && !line->IsParagraphStart())
        if (KVLine* prev = GetPrevLineInFlow(line))
            line = prev;
    view.m_imeProvisionalLine = line;
    view.m_imeProvisionalStart = line ? caret.GetTextOffset(line) : 0;
    view.m_imeProvisionalEnd = view.m_imeProvisionalStart;
}

// The shown composition is deleted from the line it started on. When layout or an edit has
// deleted that line since, the start is taken again from the caret, which stands after the
// shown characters.
void KeepProvisionalStart(CKivView& view, KVCaret& caret)
{
    if (!view.m_imeProvisionalLine.IsGone())
        return;
    const int shown = view.m_imeProvisionalEnd - view.m_imeProvisionalStart;
    TakeProvisionalStart(view, caret);
    view.m_imeProvisionalEnd = view.m_imeProvisionalStart;
    view.m_imeProvisionalStart = std::max(0, view.m_imeProvisionalEnd - shown);
}

int DeleteProvisional(CKivView& view, KVCaret& caret)
{
    KeepProvisionalStart(view, caret);
    return caret.DeleteTypedRange(view.m_imeProvisionalLine, view.m_imeProvisionalStart, view.m_imeProvisionalEnd);
}

CTableCell* WholeCellOf(const KVLine* line)
{
    const KVFrame* holder = line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    return holder && holder->m_kind == frame_kind::kCellText && holder->m_pCell && !holder->m_pCell->IsSplitPiece()
               ? holder->m_pCell
               : nullptr;
}

// The shown composition taken back, its line is laid out again. In a table cell the row
// shrinks back no lower than it was when the composition began to show: fitted to its text it
// would lose a height it had beyond the text, for characters that never stayed.
void RelayoutAfterProvisional(CKivView& view, CKivDoc& doc, KVCaret& caret, BYTE redrawFlags)
{
    CTableCell* cell = view.m_imeCellHeight > 0 ? WholeCellOf(caret.m_line) : nullptr;
    doc.RelayoutAfterEdit(caret.m_line, caret.m_line, cell ? edit_kind::kInserted : edit_kind::kRemoved, redrawFlags,
                          view.GetKivOp());
    if (cell)
        ShrinkCellBackTo(&doc, cell, view.m_imeCellHeight);
}
}  // namespace

BOOL CKivView::OnImeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        if (!ComposesAtCaret(m_imeProperty))
            return FALSE;
        OnImeStartComposition();
        return TRUE;
    case WM_IME_ENDCOMPOSITION:
        if (ComposesAtCaret(m_imeProperty))
            m_imeComposing = 0;
        return TRUE;
    case WM_IME_COMPOSITION:
        return OnImeComposition(lParam);
    case WM_IME_SETCONTEXT:
        // The view draws the composition itself: the input method shows none of its windows.
        *result = DefWindowProc(message, wParam, lParam & ~static_cast<LPARAM>(0x8000000F));
        return TRUE;
    case WM_IME_NOTIFY:
        if (wParam == IMN_OPENCANDIDATE)
            PlaceImeCandidateWindow();
        else if (wParam == IMN_SETCONVERSIONMODE || wParam == IMN_SETSENTENCEMODE)
            PostMessage(kImeModeChangedMessage, wParam, lParam);
        else if (wParam == IMN_SETOPENSTATUS)
            PostMessage(kImeOpenStatusMessage, wParam, lParam);
        *result = DefWindowProc(message, wParam, lParam);
        return TRUE;
    default:
        (void)wParam;
        return TRUE;
    }
}

void CKivView::OnImeStartComposition()
{
    const WORD language = static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)) & 0xFFFF);
    if (InputKindOf(language) != m_imeInputKind)
        SetInputLanguage(nullptr, nullptr, 0);
    m_imeProvisionalLength = 0;
    m_imeComposing = 1;
    if (KVCaret* caret = GetCaret(); HasCaret(caret)) {
        TakeProvisionalStart(*this, *caret);
        caret->m_compositionFlags |= 1;
    }
    KeyStrokeState().Clear();
}

BOOL CKivView::OnImeComposition(LPARAM flags)
{
    KVCaret* caret = GetCaret();
    if (flags & kResult) {
        if (!ComposesAtCaret(m_imeProperty))
            return FALSE;
        ReadImeResultString();
        if (flags & kComposition) {
            m_imeComposing = 1;
            m_imeProvisionalLength = 0;
            if (HasCaret(caret))
                TakeProvisionalStart(*this, *caret);
            ReadImeCompositionString(flags);
        }
        return TRUE;
    }
    if (flags & kComposition) {
        if (!ComposesAtCaret(m_imeProperty))
            return FALSE;
        ReadImeCompositionString(flags);
        return TRUE;
    }
    if (m_imeProvisionalLength > 0 && HasCaret(caret)) {
        caret->Hide();
        DeleteProvisional(*this, *caret);
        m_imeProvisionalLength = 0;
        m_imeProvisionalEnd = m_imeProvisionalStart;
        if (CKivDoc* doc = GetDocument())
            RelayoutAfterProvisional(*this, *doc, *caret, 6);
        caret->Update();
    }
    return TRUE;
}

void CKivView::ReadImeCompositionString(LPARAM flags)
{
    HIMC context = ImmGetContext(m_hWnd);
    if (!context)
        return;
    const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, m_imeBuffer, sizeof m_imeBuffer - 2);
    const int length = std::clamp<LONG>(bytes, 0, sizeof m_imeBuffer - 2) / 2;
    m_imeBuffer[length] = 0;
    if (flags & GCS_CURSORPOS)
        m_imeCursorPos = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
    if (flags & GCS_COMPATTR)
        m_imeAttributeCount = std::max<LONG>(
            ImmGetCompositionStringW(context, GCS_COMPATTR, m_imeAttributes, sizeof m_imeAttributes), 0);
    if (flags & GCS_COMPCLAUSE)
        m_imeClauseCount = std::max<LONG>(
            ImmGetCompositionStringW(context, GCS_COMPCLAUSE, m_imeClauses, sizeof m_imeClauses), 0) /
                           static_cast<LONG>(sizeof(DWORD));
    ImmReleaseContext(m_hWnd, context);
    KVCaret* caret = GetCaret();
    if (HasCaret(caret)) {
        KVKeyStrokeState& strokes = KeyStrokeState();
        strokes.composing = 1;
        if (IsBackspaceDown())
            ShiftHangulKeyState();
        else
            strokes.Record(IsShiftDown(), IsCapsLockOn());
    }
    ShowImeComposition(m_imeBuffer, length);
}

void CKivView::ReadImeResultString()
{
    KeyStrokeState().composing = 0;
    HIMC context = ImmGetContext(m_hWnd);
    if (!context)
        return;
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, m_imeBuffer, sizeof m_imeBuffer - 2);
    ImmReleaseContext(m_hWnd, context);
    const int length = std::clamp<LONG>(bytes, 0, sizeof m_imeBuffer - 2) / 2;
    m_imeBuffer[length] = 0;
    InsertImeResult(m_imeBuffer, length);
}

namespace {
// The shown provisional characters are replaced by the text: one for one in place, else the
// shown range goes and the text is typed. How many characters of it now stand in the text: fewer
// where typing was refused (a block the caret may not delete, a place that may not be edited).
int ReplaceShown(CKivView& view, KVCaret& caret, const WCHAR* text, int length)
{
    if (view.m_imeProvisionalLength == 1 && length == 1) {
        caret.InputChar(text[0], FALSE, TRUE);
        return 1;
    }
    if (view.m_imeProvisionalLength > 0)
        DeleteProvisional(view, caret);
    if (length == 1)
        return caret.InsertChar(text[0], 0, 0, TRUE, 4) != 0 ? 1 : 0;
    if (length > 1 && view.GetKivOp())
        return std::clamp(view.GetKivOp()->InsertTypedText(text, length, TRUE), 0, length);
    return 0;
}
}  // namespace

void CKivView::ShowImeComposition(const WCHAR* text, int length)
{
    KVCaret* caret = GetCaret();
    if (!text)
        return;
    if (!HasCaret(caret)) {
        // Nowhere to type (objects selected, no caret shown): the composition is dropped at once,
        // as a letter typed here is. Left with the input method it went on composing unseen and
        // went in wherever the caret stood next, short of what the engine had dropped meanwhile.
        if (length > 0)
            if (HIMC context = ImmGetContext(m_hWnd)) {
                ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
                ImmReleaseContext(m_hWnd, context);
            }
        return;
    }
    if (length > 0) {
        if (m_imeProvisionalLength == 0) {
            // Nothing shown yet: the composition shows where the caret stands now. Begun where
            // no caret stood (cells selected), it took no start then, and a press since may
            // have put the caret elsewhere.
            TakeProvisionalStart(*this, *caret);
            const CTableCell* cell = WholeCellOf(caret->m_line);
            m_imeCellHeight = cell && cell->m_pFrame ? cell->m_pFrame->GetHeight() : -1;
        }
        // Only what stands in the text is shown: counted as shown, characters typing refused
        // would make the composition's end delete others in their place (a note's number mark
        // that a block over it kept).
        const bool overBlock = caret->m_mode == caret_mode::kBlock;
        const int shown = ReplaceShown(*this, *caret, text, length);
        if (overBlock && shown > 0) {
            // Typed over a block, the characters stand where the block's deletion left the
            // caret, not where the composition took its start: at the block's start when the
            // caret stood at its end, at a column's left edge. The caret stands after them.
            TakeProvisionalStart(*this, *caret);
            m_imeProvisionalStart = std::max(0, m_imeProvisionalEnd - shown);
        }
        if (shown == 0) {
            m_imeProvisionalLength = 0;
            m_imeProvisionalEnd = m_imeProvisionalStart;
            caret->Update();
            return;
        }
        length = shown;
        m_imeProvisionalEnd = m_imeProvisionalStart + length;
        m_imeProvisionalLength = length;
        if (m_imeCursorPos >= 0 && m_imeCursorPos < length) {
            bool converted = false;
            for (int i = 0; i < m_imeAttributeCount && i < length; ++i)
                converted = converted || m_imeAttributes[i] != 0;
            if (!((m_imeInputKind == 2 || m_imeInputKind == 4) && converted))
                for (int i = m_imeCursorPos; i < length; ++i)
                    caret->MoveToPrevHolder();
        }
    } else if (m_imeProvisionalLength > 0) {
        caret->Hide();
        DeleteProvisional(*this, *caret);
        m_imeProvisionalLength = 0;
        m_imeProvisionalEnd = m_imeProvisionalStart;
        if (CKivDoc* doc = GetDocument()) {
            RelayoutAfterProvisional(*this, *doc, *caret, 7);
            caret->LoadCharAttr();
        }
        if (m_kivOp)
            m_kivOp->ScrollToTextPos(caret->m_line, caret->m_offset, 0, 0);
    }
    caret->Update();
}

void CKivView::InsertImeResult(const WCHAR* text, int length)
{
    KVCaret* caret = GetCaret();
    if (!HasCaret(caret) || !text)
        return;
    if (m_imeProvisionalLength == 1 && length == 2) {
        caret->InputChar(text[0], FALSE, TRUE);
        caret->InsertChar(text[1], 0, 0, TRUE, 4);
    } else {
        ReplaceShown(*this, *caret, text, length);
    }
    TakeProvisionalStart(*this, *caret);
    m_imeProvisionalLength = 0;
    caret->m_compositionFlags &= static_cast<BYTE>(~2);
    caret->Update();
}

void CKivView::CompleteImeComposition()
{
    if (m_imeProvisionalLength > 0)
        if (HIMC context = ImmGetContext(m_hWnd)) {
            ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
            ImmReleaseContext(m_hWnd, context);
        }
    m_imeProvisionalLine = nullptr;
}

void CKivView::CancelImeComposition()
{
    m_imeComposing = 0;
    if (HIMC context = ImmGetContext(m_hWnd)) {
        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(m_hWnd, context);
    }
}

void CKivView::SetInputLanguage(HKL layout, LPCTSTR fontName, int codePage)
{
    if (fontName) {
        // The face name of the composition, in the code page's multibyte form.
        const int written = WideCharToMultiByte(static_cast<UINT>(codePage ? codePage : m_imeCodePage), 0, fontName,
                                                -1, m_imeFontName, sizeof m_imeFontName, nullptr, nullptr);
        m_imeFontName[std::clamp<int>(written, 0, sizeof m_imeFontName - 1)] = 0;
        return;
    }
    const WORD language = static_cast<WORD>(reinterpret_cast<UINT_PTR>(layout ? layout : GetKeyboardLayout(0)) & 0xFFFF);
    m_imeLanguage = language;
    m_imeInputKind = InputKindOf(language);
    // The text typed next takes the face of its language.
    if (m_imeInputKind != 0 && m_kivOp)
        m_kivOp->SetFaceForInputLanguage(language);
    // Kind 0 types in the system's code page, the Korean one.
    static constexpr LONG kCodePages[] = {949, 950, 932, 949, 936};
    m_imeCodePage = kCodePages[m_imeInputKind];
    m_imeProperty = 0x1D0029;
    if (m_imeInputKind == kSimplifiedChineseInput && m_hWnd)
        if (HIMC context = ImmGetContext(m_hWnd)) {
            DWORD conversion = 0;
            DWORD sentence = 0;
            if (ImmGetConversionStatus(context, &conversion, &sentence))
                ImmSetConversionStatus(context, (conversion & ~DWORD{3}) | IME_CMODE_NATIVE | IME_CMODE_SOFTKBD, sentence);
            ImmReleaseContext(m_hWnd, context);
        }
    MoveImeWindowToCaret();
}

void CKivView::PlaceImeCandidateWindow()
{
    KVCaret* caret = GetCaret();
    if (!caret || !m_hWnd)
        return;
    if (HIMC context = ImmGetContext(m_hWnd)) {
        CANDIDATEFORM form;
        form.dwIndex = 0;
        form.dwStyle = CFS_CANDIDATEPOS;
        // Japanese candidates open at the composition's cursor, the others two pixels below the
        // caret.
        const LONG below = m_imeInputKind == 2 ? 0 : std::max<int>(caret->m_caretHeight, 1) + 2;
        form.ptCurrentPos = POINT{caret->m_screenX, caret->m_screenY + below};
        ImmSetCandidateWindow(context, &form);
        ImmReleaseContext(m_hWnd, context);
    }
}

void CKivView::MoveImeWindowToCaret()
{
    // The composition is drawn at the caret by the view itself; the input method is only told
    // where the caret stands, so that its candidate list opens there.
    KVCaret* caret = GetCaret();
    if (!caret || !m_hWnd)
        return;
    if (HIMC context = ImmGetContext(m_hWnd)) {
        COMPOSITIONFORM form;
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = POINT{caret->m_screenX, caret->m_screenY};
        form.rcArea = RECT{caret->m_screenX, caret->m_screenY, caret->m_screenX + 1,
                           caret->m_screenY + std::max<int>(caret->m_caretHeight, 1)};
        ImmSetCompositionWindow(context, &form);
        ImmReleaseContext(m_hWnd, context);
    }
}
