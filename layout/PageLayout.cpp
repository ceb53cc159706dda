// What the page answers for layout and the table code: whether it is blank, and the part of a
// frame that text may use once the page's header, footer and note areas are taken off.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/TextFlow.h"

namespace {
// The comparisons are strict, so rectangles that only share an edge do not overlap: a header whose
// bottom equals the frame's top leaves the frame as it is, gap included.
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CKivDoc* DocumentOf(const KVPage& page) { return page.m_owner ? page.m_owner->m_document : nullptr; }
}  // namespace

BOOL KVPage::IsBlank(BOOL lookAtText) const
{
    if (const KVFrame* area = GetNoteArea(); area && area->GetFirstLine())
        return FALSE;
    if (KVLine* first = GetFirstLine()) {
        if (!lookAtText)
            return FALSE;
        // The answer for a page with lines is given here, without a look at the anchored frames. A
        // first line with no node array counts as blank, as does one holding a single node when it
        // is also the page's last line.
        return !first->m_pNodes || (first->GetNodeCount() == 1 && first == GetLastLine());
    }
    CKivDoc* doc = DocumentOf(*this);
    KVFrameList* floating = doc ? doc->GetAnchoredFrameList() : nullptr;
    for (KVFrame* f = floating ? floating->GetHead() : nullptr; f; f = floating->GetNext(f))
        if (f->m_pPage == this && !f->IsPlacedInText())
            return FALSE;
    return TRUE;
}

void KVPage::GetTextArea(const KVFrame* frame, RECT* out, BOOL withNoteArea) const
{
    if (!frame || !out)
        return;
    *out = frame->m_rect;
    // Only frames of the page's own body list are trimmed; any other frame gets its whole
    // rectangle.
    if (frame->m_pOwner != m_bodyList)
        return;
    if (const KVFrame* header = GetHeaderArea(); header && Overlaps(header->m_rect, *out))
        out->top = std::max(out->top, header->m_rect.bottom + (m_header ? m_header->m_gap : 0));
    if (const KVFrame* footer = GetFooterArea(); footer && Overlaps(footer->m_rect, *out))
        out->bottom = std::min(out->bottom, footer->m_rect.top - (m_footer ? m_footer->m_gap : 0));
    if (withNoteArea) {
        const KVFrame* notes = GetNoteArea();
        if (notes && notes->m_rect.top < out->bottom) {
            const CKivDoc* doc = DocumentOf(*this);
            out->bottom = notes->m_rect.top + (doc && doc->m_typesetInfo ? doc->GetFootnoteAreaAdjust() : 0);
        }
    }
    // Keeps the height from going negative: a header reaching down to 5000 and a footer starting
    // at 4000 give top and bottom both 5000.
    out->bottom = std::max(out->bottom, out->top);
}
