// The underline under a Japanese or Chinese composition shown in place: one segment per line
// the provisional text runs over, the pen telling the clause's state (dotted while typed,
// thick for the clause being converted, thin for the other converted ones). A Korean syllable
// is underlined by nothing: it is a single character, already shown as typed.
#include <algorithm>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"

namespace {
constexpr LONG kKoreanInput = 3;
constexpr LONG kJapaneseInput = 2;
// Lines looked back from the caret for the composition's first line; a composition never
// starts further back than the line before the caret's when it began.
constexpr int kLinesLookedBack = 64;

bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }

// The provisional line is kept from the composition's start; a relayout may have replaced it
// since, so it is used only while it still stands in the caret's flow.
bool StillInFlow(const KVLine* provisional, KVLine* caretLine)
{
    KVLine* line = caretLine;
    for (int i = 0; line && i < kLinesLookedBack; ++i, line = GetPrevLineInFlow(line))
        if (line == provisional)
            return true;
    return false;
}

int PenStyleOf(BYTE attribute) { return attribute == 0 ? PS_DOT : PS_SOLID; }
int PenWidthOf(BYTE attribute) { return attribute == 1 ? 2 : 1; }
}  // namespace

std::vector<CKivView::ImeSegment> CKivView::LocateImeSpan(int from, int to)
{
    std::vector<ImeSegment> segments;
    CKivDoc* doc = GetDocument();
    if (!doc || !m_kivOp || !m_imeProvisionalLine || from >= to)
        return segments;
    const int first = m_imeProvisionalStart + from;
    const int last = m_imeProvisionalStart + to;
    int lineStart = 0;
    for (KVLine* line = m_imeProvisionalLine; line && lineStart < last; line = GetNextLineInFlow(line)) {
        const int count = line->GetNodeCount();
        const int a = std::max(first, lineStart) - lineStart;
        const int b = std::min(last, lineStart + count) - lineStart;
        lineStart += count;
        KVFrame* frame = LineHolder(line);
        if (a >= b || !frame || !IsPlaced(line))
            continue;
        const LONG gap = (doc->m_flags2 & 1) ? 0 : std::max<LONG>(doc->GetLineGap(line, FALSE) / 2, 0);
        const LONG alongA = doc->GetCharX(line, a);
        const LONG alongB = doc->GetCharX(line, b);
        ImeSegment segment;
        LONG x1 = alongA, y1 = 0, x2 = alongB, y2 = 0;
        if (frame->m_direction == 0) {
            // Under the characters: the bottom the caret stands on.
            const LONG frameHeight = frame->m_rect.bottom - frame->m_rect.top;
            y1 = y2 = std::min(line->m_position + gap, std::max(frameHeight, line->m_position));
        } else {
            // Vertical writing: the column's left side, the lines running down.
            const LONG width = frame->m_rect.right - frame->m_rect.left;
            x1 = x2 = std::max<LONG>(width - line->m_position - gap, 0);
            y1 = alongA;
            y2 = alongB;
        }
        FramePointToDevice(*m_kivOp, *frame, x1, y1);
        FramePointToDevice(*m_kivOp, *frame, x2, y2);
        segment.from = POINT{x1, y1};
        segment.to = POINT{x2, y2};
        segments.push_back(segment);
    }
    return segments;
}

void CKivView::UnderlineImeSpan(CDC* dc, int from, int to, BYTE attribute)
{
    CPen pen(PenStyleOf(attribute), PenWidthOf(attribute), RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    for (const ImeSegment& s : LocateImeSpan(from, to)) {
        // One pixel inside the character cell, so the line stays under these characters and
        // clear of the next line's.
        const bool across = s.from.y == s.to.y;
        const POINT a{s.from.x + (across ? 0 : 1), s.from.y - (across ? 1 : 0)};
        const POINT b{s.to.x + (across ? 0 : 1), s.to.y - (across ? 1 : 0)};
        dc->MoveTo(a);
        dc->LineTo(b);
    }
    dc->SelectObject(old);
}

bool CKivView::MayDrawImeComposition() const { return m_imeComposing && m_imeInputKind != kKoreanInput; }

void CKivView::DrawImeComposition(CDC* dc)
{
    KVCaret* caret = GetCaret();
    if (!dc || !m_imeComposing || m_imeProvisionalLength <= 0 || !(m_imeProperty & 0x10000) ||
        m_imeInputKind == kKoreanInput || !caret || caret->m_mode != caret_mode::kCaret ||
        !StillInFlow(m_imeProvisionalLine, caret->m_line))
        return;
    const int shown = m_imeProvisionalLength;
    if (m_imeInputKind != kJapaneseInput) {
        UnderlineImeSpan(dc, 0, shown, 0);
        return;
    }
    const LONG offsets = std::min<LONG>(m_imeClauseCount, 257);
    for (LONG i = 0; i + 1 < offsets; ++i) {
        const int from = static_cast<int>(std::min<DWORD>(m_imeClauses[i], static_cast<DWORD>(shown)));
        const int to = static_cast<int>(std::min<DWORD>(m_imeClauses[i + 1], static_cast<DWORD>(shown)));
        const BYTE attribute = from < m_imeAttributeCount ? m_imeAttributes[from] : 0;
        UnderlineImeSpan(dc, from, to, attribute);
    }
}
