// Where a part of a split table stands in the text: the object lookup finds its anchor, and in
// body text the position steps back to the first of the parts that stand side by side.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVTextPos.h"
#include "tables/TablePartLines.h"

BOOL CKivDoc::FindTablePartAnchor(KVPage* page, KVFrame* frame, LONG tableId, KVTextPos* pos)
{
    if (!frame || !pos)
        return FALSE;
    KVTextPos found;
    bool onPage = page && FindIdOnPage(this, page, frame->m_frameNumber, &found, find_flags::kEverywhere) &&
                  found.IsValid();
    if (!onPage) {
        if (!FindIdInDoc(this, frame->m_frameNumber, &found, find_flags::kEverywhere) || !found.IsValid())
            return FALSE;
        if (KVPage* linePage = found.m_line->GetPage())
            frame->SetPage(linePage, 0);
    }
    const KVFrame* holder = found.m_line->m_pOwner ? found.m_line->m_pOwner->m_pOwnerFrame : nullptr;
    if (holder && holder->m_kind == frame_kind::kBodyText) {
        // The parts of one table stand side by side in the text: the first of the run counts.
        while (found.m_offset > 0) {
            const KVFrame* part = AnchoredTable(*this, found.m_line, found.m_line->GetNode(found.m_offset - 1));
            if (!part || part->GetTableId() != tableId)
                break;
            found.Set(found.m_line, found.m_offset - 1);
        }
    }
    *pos = found;
    return TRUE;
}
