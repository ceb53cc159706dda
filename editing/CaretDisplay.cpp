// Showing the caret: where the system caret stands and how tall it is, and which character
// attribute typed text gets.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Ime.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "tables/CTableCell.h"
#include "tables/KVTableEditor.h"
#include "tables/TableParts.h"

namespace {
CKivDoc* DocOf(const KVCaret& caret) { return caret.m_context ? caret.m_context->m_document : nullptr; }

KVViewPort* ViewOf(const KVCaret& caret) { return caret.m_context ? caret.m_context->m_view : nullptr; }

bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }

constexpr BYTE kCellsSelected = 1;
}  // namespace

void KVCaret::Update()
{
    KVViewPort* view = ViewOf(*this);
    CKivDoc* doc = DocOf(*this);
    // While an undo group is replayed the caret is shown once, after its last record.
    if (!view || !doc || g_documentBusy || !view->m_hWnd || view->IsRedrawDeferred())
        return;
    if (m_systemCaretShown) {
        view->HideCaret();
        m_systemCaretShown = 0;
    }
    if (!m_line || m_mode != caret_mode::kCaret || !IsPlaced(m_line) || doc->m_redrawLocked ||
        doc->m_tableEditor.m_selectionState == kCellsSelected)
        return;
    if (doc->IsInsideCharGroup(m_line, m_offset)) {
        KVTextPos pos(m_line, m_offset);
        if (doc->FindCharGroupEnd(pos) && pos.m_line)
            SetPos(pos.m_line, pos.m_offset, kKeepMode);
    }
    ComputeScreenPos();
    if (m_caretWidth == 0 || m_caretHeight == 0)
        return;
    CreateSystemCaret(view);
    CWnd::SetCaretPos(POINT{m_screenX, m_screenY});
    view->ShowCaret();
    m_systemCaretShown = 1;
    view->MoveImeWindowToCaret();
}

void KVCaret::CreateSystemCaret(CWnd* window)
{
    if (!window)
        return;
    window->CreateSolidCaret(m_caretWidth, m_caretHeight);
    m_systemCaretMade = 1;
}

void KVCaret::ComputeScreenPos()
{
    m_screenX = m_screenY = 0;
    m_caretWidth = m_caretHeight = 0;
    CKivDoc* doc = DocOf(*this);
    if (!m_context || !IsPlaced(m_line) || !doc || !m_frame)
        return;
    const KVParaAtt& para = doc->m_paraAtts ? doc->m_paraAtts->GetAttOrDefault(m_line->m_paraAtt) : KVParaAtt();
    const LONG lineHeight = m_line->m_height;
    LONG charSize = m_imeNative ? m_attribute.sizeWide : m_attribute.sizeLatin;
    charSize = std::min(charSize, lineHeight > 0 ? lineHeight : charSize);
    LONG gap = 0;
    if (!(doc->m_flags2 & 1))
        gap = std::max<LONG>(doc->GetLineGap(m_line, FALSE) / 2, 0);
    const KVFrame& frame = *m_frame;
    if (frame.m_direction == 0) {
        const LONG x = doc->GetCharX(m_line, m_offset);
        const LONG frameHeight = frame.m_rect.bottom - frame.m_rect.top;
        const LONG bottom = std::min(m_line->m_position + gap, std::max(frameHeight, m_line->m_position));
        LONG top = bottom - charSize;
        if (para.objectPlacement == 2)
            top = bottom - (lineHeight + charSize) / 2;
        else if (para.objectPlacement == 3)
            top = bottom - lineHeight;
        LONG px = x;
        LONG py = top;
        FramePointToDevice(*m_context, frame, px, py);
        if (frame.m_kind == frame_kind::kBodyText && m_offset == 0)
            --px;
        LONG bx = x;
        LONG by = top + charSize;
        FramePointToDevice(*m_context, frame, bx, by);
        m_screenX = px;
        m_screenY = py;
        m_caretWidth = 2;
        m_caretHeight = static_cast<WORD>(std::max<LONG>(by - py, 0) + 1);
        return;
    }
    // Vertical writing: columns run from the frame's right edge leftwards.
    const LONG along = doc->GetCharX(m_line, m_offset);
    const LONG width = frame.m_rect.right - frame.m_rect.left;
    const LONG column = std::max<LONG>(width - m_line->m_position - gap, 0);
    LONG left = column;
    if (para.objectPlacement == 2)
        left = column + (lineHeight - charSize) / 2;
    else if (para.objectPlacement == 3)
        left = column + lineHeight - charSize;
    LONG px = left;
    LONG py = along;
    FramePointToDevice(*m_context, frame, px, py);
    LONG rx = left + charSize;
    LONG ry = along;
    FramePointToDevice(*m_context, frame, rx, ry);
    m_screenX = px;
    m_screenY = py;
    m_caretHeight = 2;
    m_caretWidth = static_cast<WORD>(std::max<LONG>(rx - px, 0) + 1);
}

void KVCaret::FlushNoteLayout()
{
    CKivDoc* doc = DocOf(*this);
    if (!doc) {
        m_pendingFootnote = m_pendingEndnote = 0;
        return;
    }
    if (m_pendingFootnote) {
        if (KVPage* page = GetPage())
            if (KVFrame* area = page->GetNoteArea())
                doc->RefitPageArea(area);
    }
    if (m_pendingEndnote) {
        KVLine* from = nullptr;
        for (KVLine* l = GetDocFirstLine(doc); l; l = GetNextLineInFlow(l)) {
            if (l->m_noteNumber == m_pendingEndnote) {
                from = GetPrevLineInFlow(l);
                break;
            }
        }
        if (!from)
            from = GetDocLastLine(doc);
        if (from) {
            KVLine* end = doc->ReflowFrom(from, nullptr, TRUE);
            doc->RedrawLines(from, end, 0, ViewOf(*this));
        }
    }
    m_pendingFootnote = m_pendingEndnote = 0;
}

void KVCaret::RelayoutFloatingTableAnchor()
{
    // After an edit in a piece of a cut cell: a part that the edit left above the body text it
    // is anchored in (its rows moved on or back) has the body text laid out again from its
    // anchor, which puts the parts back in their places.
    KVFrame* frame = GetFrame();
    CTableCell* cell = frame && frame->m_kind == frame_kind::kCellText ? frame->m_pCell : nullptr;
    CKivDoc* doc = DocOf(*this);
    KVLine* last = frame ? frame->GetLastLine() : nullptr;
    if (!doc || !cell || !cell->IsSplitPiece() || !last || last->NeedsLayout())
        return;
    const CTableCell* piece = cell;
    for (const CTableCell* prev = GetPrevCellPiece(doc, piece); prev; prev = GetPrevCellPiece(doc, prev))
        piece = prev;
    for (; piece; piece = GetNextCellPiece(doc, piece)) {
        KVFrame* lastPart = GetLastTablePart(doc, piece->GetTableFrame());
        KVLine* anchor = lastPart ? lastPart->m_pAnchorLine : nullptr;
        const KVFrame* holder = anchor && anchor->m_pOwner ? anchor->m_pOwner->m_pOwnerFrame : nullptr;
        if (holder && holder->m_kind == frame_kind::kBodyText && lastPart->m_rect.top < holder->m_rect.top) {
            doc->ReflowFrom(anchor, nullptr, TRUE);
            return;
        }
    }
}

// ---- Input method state ----

void KVCaret::SetImeNativeMode(BOOL native)
{
    CWnd* main = AfxGetMainWnd();
    HWND wnd = main ? main->m_hWnd : nullptr;
    if (HIMC context = ImmGetContext(wnd)) {
        DWORD conversion = 0;
        DWORD sentence = 0;
        ImmGetConversionStatus(context, &conversion, &sentence);
        conversion &= ~static_cast<DWORD>(3);
        if (native)
            conversion |= IME_CMODE_NATIVE;
        ImmSetConversionStatus(context, conversion, sentence);
        ImmSetOpenStatus(context, native);
        ImmReleaseContext(wnd, context);
    }
    m_imeNative = native ? 1 : 0;
}

void KVCaret::ToggleImeMode()
{
    Hide();
    SetImeNativeMode(!IsImeNativeMode());
    Update();
}

void KVCaret::OnInputModeChanged()
{
    m_imeNative = IsImeNativeMode() ? 1 : 0;
    if (m_mode == caret_mode::kCaret) {
        Hide();
        Update();
    }
}

int GetInputLanguage()
{
    const WORD language = static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)) & 0xFFFF);
    switch (language) {
    case 1042:
        return 1;
    case 1028:
    case 2052:
        return 2;
    case 1041:
        return 3;
    default:
        return 0;
    }
}

