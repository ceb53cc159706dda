/*
 * Gives a new frame the old one's cell or list place, then its content, then its selection entry.
 * Deletion comes last, because every step before it still reads the old frame.
 */
#include "tables/FrameReplacement.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLineList.h"
#include "tables/CTableCell.h"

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
        // A frame still linked in a list leaves it before its links are used for the new place.
        if (newFrame->m_pOwner && newFrame->m_pOwner->Contains(newFrame))
            newFrame->m_pOwner->Unlink(newFrame);
        // The old frame marks the position, so it is unlinked only after the insertion.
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
