/*
 * Visits a document's frames depth first: the page and list walks hand each frame to WalkFrame,
 * which goes back to the lists for a group's members and calls itself for a table's cells. The
 * visitor gets a frame before what that frame holds, so it may keep something from a table for the
 * cells that follow. Null arrays, pages, lists, rows and cells are passed over.
 */
#include "tests/soak/FrameWalk.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace soak {

void WalkDocumentFrames(const CKivDoc& doc, const FrameVisit& visit)
{
    WalkPageFrames(doc.m_masterPages.get(), visit);
    WalkPageFrames(doc.m_bodyPages.get(), visit);
    WalkFrames(doc.m_bodyFrames.get(), visit);
    WalkFrames(doc.m_masterFrames.get(), visit);
}

void WalkPageFrames(const KVPageArray* pages, const FrameVisit& visit)
{
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        if (const KVPage* page = pages->GetAt(i)) {
            WalkFrames(page->m_bodyList, visit);
            WalkFrames(page->m_objectList, visit);
        }
}

void WalkPageList(const KVPageArray* pages, PageList list, const FrameVisit& visit, const FrameChoice& chosen)
{
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        if (const KVPage* page = pages->GetAt(i))
            WalkFrames(list == PageList::kBody ? page->m_bodyList : page->m_objectList, visit, chosen);
}

void WalkFrames(const KVFrameList* list, const FrameVisit& visit, const FrameChoice& chosen)
{
    if (!list)
        return;
    // Counted, so that a list broken into a loop still ends.
    int n = list->GetCount();
    // The choice is asked only of the frames standing in this list: a chosen group or table is
    // visited with all it holds, and one not chosen is left out together with its contents.
    for (KVFrame* f = list->GetHead(); f && n-- > 0; f = list->GetNext(f))
        if (!chosen || chosen(*f))
            WalkFrame(*f, visit);
}

void WalkFrame(const KVFrame& frame, const FrameVisit& visit)
{
    visit(frame);
    if (frame.m_kind == frame_kind::kGroup)
        WalkFrames(frame.GetMemberList(), visit);
    if (frame.m_kind == frame_kind::kTable)
        if (auto* table = dynamic_cast<CTable*>(frame.m_pContent))
            for (int r = 0; r < table->GetRowCount(); ++r)
                if (CTableRow* row = table->GetRow(r))
                    for (int c = 0; c < row->GetCellCount(); ++c)
                        if (CTableCell* cell = row->GetCell(c); cell && cell->m_pFrame)
                            WalkFrame(*cell->m_pFrame, visit);
}

}  // namespace soak
