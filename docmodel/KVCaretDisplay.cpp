// Showing the system caret: where it stands on the view and how tall it is.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/ProcessFlags.h"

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
    // Measuring lays the caret's line out first, and that layout may move the caret: a page it
    // removes takes the frame the caret named there, and the caret goes to the page before. What
    // the caret names is read once it is measured, measured again where the caret went.
    LONG along = 0;
    for (int measured = 0; measured < 2; ++measured) {
        KVLine* const line = m_line;
        const int offset = m_offset;
        along = doc_layout::GetCharX(*doc, line, offset);
        if (!IsPlaced(m_line) || !m_frame)
            return;
        if (m_line == line && m_offset == offset)
            break;
    }
    const KVParaAtt& para = doc->m_paraAtts ? doc->m_paraAtts->GetAttOrDefault(m_line->m_paraAtt) : KVParaAtt();
    const LONG lineHeight = m_line->m_height;
    LONG charSize = m_imeNative ? m_attribute.sizeWide : m_attribute.sizeLatin;
    charSize = std::min(charSize, lineHeight > 0 ? lineHeight : charSize);
    LONG gap = 0;
    if (!(doc->m_flags2 & 1))
        gap = std::max<LONG>(doc->GetLineGap(m_line, FALSE) / 2, 0);
    const KVFrame& frame = *m_frame;
    if (frame.m_direction == 0) {
        const LONG frameHeight = frame.m_rect.bottom - frame.m_rect.top;
        const LONG bottom = std::min(m_line->m_position + gap, std::max(frameHeight, m_line->m_position));
        LONG top = bottom - charSize;
        if (para.objectPlacement == 2)
            top = bottom - (lineHeight + charSize) / 2;
        else if (para.objectPlacement == 3)
            top = bottom - lineHeight;
        LONG px = along;
        LONG py = top;
        FramePointToDevice(*m_context, frame, px, py);
        if (frame.m_kind == frame_kind::kBodyText && m_offset == 0)
            --px;
        LONG bx = along;
        LONG by = top + charSize;
        FramePointToDevice(*m_context, frame, bx, by);
        m_screenX = px;
        m_screenY = py;
        m_caretWidth = 2;
        m_caretHeight = static_cast<WORD>(std::max<LONG>(by - py, 0) + 1);
        return;
    }
    // Vertical writing: columns run from the frame's right edge leftwards.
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
