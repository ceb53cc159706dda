// The horizontal position of a character in a placed line and the highlight of a character
// range: a line still marked for layout has its paragraph composed first.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/LineStrips.h"

LONG CKivDoc::GetCharX(KVLine* line, int index)
{
    if (!line || line->m_position == KVLine::kUnplaced)
        return 0;
    const bool stale = (line->m_flags[2] & line_flag::kNeedsLayout) || !(line->m_flags[2] & line_flag::kXPositionsValid);
    if (stale) {
        if (line->GetNodeCount() == 0)
            return 0;
        // The line's own paragraph only: the text after it is laid out when it is shown, and
        // a reflow up to a stable end would lay out every page marked for layout on demand.
        ComposeParagraph(line, TRUE, TRUE);
        if (line->m_position == KVLine::kUnplaced || (line->m_flags[2] & line_flag::kNeedsLayout) ||
            !(line->m_flags[2] & line_flag::kXPositionsValid))
            return 0;
    }
    const int count = line->GetNodeCount();
    if (static_cast<int>(line->m_xPositions.size()) <= count)
        return 0;
    return line->m_xPositions[static_cast<size_t>(std::clamp(index, 0, count))];
}

BOOL CKivDoc::GetCharRangeRect(KVFrame* holder, KVLine* line, int from, int to, RECT* out)
{
    if (!out)
        return FALSE;
    *out = {};
    if (!holder || !line || !IsPlacedLine(line))
        return FALSE;
    const LONG x1 = from == -1 || from == 0xFFFF ? 0 : GetCharX(line, from);
    const LONG x2 = to == -1 || to == 0xFFFF ? HolderAxisLength(holder) : GetCharX(line, to);
    LONG top = 0;
    LONG height = 0;
    if (holder->m_kind == frame_kind::kBodyText && IsFormLayoutActive()) {
        top = line->m_position - line->m_height;
        height = line->m_height;
    } else {
        const KVParaAtt& att = m_paraAtts ? m_paraAtts->GetAttOrDefault(line->m_paraAtt) : GetDefaultParaAtt();
        GetLineStripSpan(holder, line, att, att.GetLineGapForHeight(line->m_height + line->m_extra), &top, &height);
    }
    *out = LineSpanRect(holder, x1, x2, top, height);
    if (!IsVerticalHolder(holder))
        out->bottom = std::min(out->bottom, holder->m_rect.bottom);
    NormalizeRect(out);
    return TRUE;
}
