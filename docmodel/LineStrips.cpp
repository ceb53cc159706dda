/*
 * Turns a line's stored position and heights into a strip across its holder, and such a strip into
 * a page rectangle. The stored position marks the far edge of the line's own height, with extra
 * height and gap lying beyond it. The top and height from GetLineStripSpan are what LineSpanRect
 * expects, and the latter handles the text direction.
 */
#include "docmodel/LineStrips.h"

#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"

bool IsVerticalHolder(const KVFrame* holder) { return holder->m_direction != 0; }

LONG HolderAxisLength(const KVFrame* holder)
{
    const RECT& r = holder->m_rect;
    return IsVerticalHolder(holder) ? r.bottom - r.top : r.right - r.left;
}

bool IsPlacedLine(const KVLine* line) { return line->m_position != KVLine::kUnplaced && line->m_position != 0; }

void NormalizeRect(RECT* r)
{
    if (r->left > r->right)
        std::swap(r->left, r->right);
    if (r->top > r->bottom)
        std::swap(r->top, r->bottom);
}

void GetLineStripSpan(const KVFrame* holder, const KVLine* line, const KVParaAtt& att, LONG gap, LONG* top,
                      LONG* height)
{
    LONG before = 0;
    LONG after = 0;
    const KVLineList* lines = line->m_pOwner;
    // Space before is dropped for the first line in a holder with a wrap mode, space after for the
    // last line of its list.
    if (line->IsParagraphStart() && !(holder->GetWrapMode() != 0 && lines && lines->GetHead() == line))
        before = att.spaceBefore;
    if (line->IsParagraphEnd() && !(lines && lines->GetTail() == line))
        after = att.spaceAfter;
    *top = line->m_position - line->m_height - before;
    *height = line->m_height + line->m_extra + gap + before + after;
}

RECT LineSpanRect(const KVFrame* holder, LONG alongFrom, LONG alongTo, LONG top, LONG height)
{
    const RECT& h = holder->m_rect;
    // Downward text stacks its lines leftwards from the right edge: right 1000, top 100 and height
    // 50 give x from 850 to 900.
    if (IsVerticalHolder(holder))
        return {h.right - top - height, h.top + alongFrom, h.right - top, h.top + alongTo};
    return {h.left + alongFrom, h.top + top, h.left + alongTo, h.top + top + height};
}

LONG GetLineBottom(CKivDoc* doc, const KVLine* line)
{
    if (!line)
        return 0;
    return line->m_position + line->m_extra + (doc ? doc->GetLineGap(line, 0) : 0);
}
