// Frames that stand in for others: replacing a frame in its list or cell, the text-holder hit
// tests used when objects are put into text, and image references through groups.
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLineList.h"
#include "tables/CTableCell.h"

BOOL KVFrame::HitTestTextHolder(POINT point, int tolerance) const
{
    if (m_kind != frame_kind::kBodyText)
        return HitTest(point, tolerance);
    const int64_t right = static_cast<int64_t>(m_rect.right) + tolerance;
    const int64_t bottom = static_cast<int64_t>(m_rect.bottom) + tolerance;
    if (point.x <= right && point.y <= bottom)
        return TRUE;
    const KVFrame* next = m_pOwner ? m_pOwner->GetNext(this) : nullptr;
    if (!next)
        return TRUE;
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
    return last || point.x <= table->m_rect.right;
}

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

void ReplaceFrame(KVFrame** selectionEntry, KVFrame* oldFrame, KVFrame* newFrame, BOOL deleteOld)
{
    if (!oldFrame || !newFrame || oldFrame == newFrame)
        return;
    if (oldFrame->m_kind == frame_kind::kCellText) {
        newFrame->m_pCell = oldFrame->m_pCell;
        if (newFrame->m_pCell)
            newFrame->m_pCell->m_pFrame = newFrame;
        newFrame->m_pNext = newFrame->m_pPrev = newFrame;
    } else if (KVFrameList* list = oldFrame->m_pOwner; list && list->Contains(oldFrame)) {
        if (newFrame->m_pOwner && newFrame->m_pOwner->Contains(newFrame))
            newFrame->m_pOwner->Unlink(newFrame);
        list->InsertBefore(oldFrame, newFrame);
        list->Unlink(oldFrame);
    }
    const bool movesContent = oldFrame->HoldsLines() || oldFrame->m_kind == frame_kind::kTable;
    if (movesContent && oldFrame->m_pContent && !newFrame->m_pContent) {
        newFrame->m_pContent = oldFrame->m_pContent;
        oldFrame->m_pContent = nullptr;
        if (auto* lines = dynamic_cast<KVLineList*>(newFrame->m_pContent))
            lines->m_pOwnerFrame = newFrame;
    }
    if (selectionEntry && *selectionEntry == oldFrame)
        *selectionEntry = newFrame;
    if (deleteOld)
        delete oldFrame;
}
