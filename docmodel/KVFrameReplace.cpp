// Frames that stand in for others: the text-holder hit tests used when objects are put into
// text, and image references through groups.
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"

// Frames other than body text use the plain hit test. A body text holder also takes points above
// and to the left of it, as only its right and bottom edges are compared.
BOOL KVFrame::HitTestTextHolder(POINT point, int tolerance) const
{
    if (m_kind != frame_kind::kBodyText)
        return HitTest(point, tolerance);
    const int64_t right = static_cast<int64_t>(m_rect.right) + tolerance;
    const int64_t bottom = static_cast<int64_t>(m_rect.bottom) + tolerance;
    if (point.x <= right && point.y <= bottom)
        return TRUE;
    // The last holder, or one without a list, takes every point left over.
    const KVFrame* next = m_pOwner ? m_pOwner->GetNext(this) : nullptr;
    if (!next)
        return TRUE;
    // A point to the right still counts when the next holder starts lower down: with bottom 1000
    // and next top 1200, y 900 hits. If the next holder stands beside this one, the point is left
    // to it.
    return m_rect.bottom < next->m_rect.top && point.y <= bottom;
}

BOOL KVFrame::IsInTableBand(const KVFrame* table, const KVFrame* holder, POINT point)
{
    if (!table || !holder || table->m_kind != frame_kind::kTable ||
        holder->m_kind != frame_kind::kBodyText)
        return FALSE;
    if (point.y < table->m_rect.top || point.y > table->m_rect.bottom)
        return FALSE;
    const bool last = !holder->m_pOwner || !holder->m_pOwner->GetNext(holder);
    // Only the last holder accepts points to the right of the table, as no later holder could take
    // them.
    return last || point.x <= table->m_rect.right;
}

// Calls itself for each member, so groups inside groups are reached too. RetainImageRefs walks the
// same way, which keeps the two balanced.
void KVFrame::ReleaseImageRefs()
{
    ReleaseImageRef();
    if (KVFrameList* members = GetMemberList())
        for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f))
            f->ReleaseImageRefs();
}

void KVFrame::RetainImageRefs()
{
    RetainImageRef();
    if (KVFrameList* members = GetMemberList())
        for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f))
            f->RetainImageRefs();
}
