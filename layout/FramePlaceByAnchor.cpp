// Placing a frame anchored to the page or its margins by its offsets: it moves there, with its
// members or its table's parts, and anchors in the text under it when it rose.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "tables/KVFrameMove.h"

void KVFrame::PlaceByAnchor()
{
    if (m_anchorKind != anchor_kind::kPage && m_anchorKind != anchor_kind::kMargins)
        return;
    KVPage* page = m_pPage;
    CKivDoc* doc = page && page->m_owner ? page->m_owner->m_document : nullptr;
    POINT target = m_anchorOffset;
    if (m_anchorKind == anchor_kind::kMargins) {
        if (!page)
            return;
        // The same margins the offsets were measured from, not the body below a header.
        LONG left = 0, top = 0;
        if (!FrameServices().getPaperMargins || !FrameServices().getPaperMargins(page, &left, &top)) {
            RECT body{};
            page->GetBodyRect(&body);
            left = body.left;
            top = body.top;
        }
        target.x += left;
        target.y += top;
    }
    const LONG dx = target.x - m_rect.left;
    const LONG dy = target.y - m_rect.top;
    if (dx == 0 && dy == 0)
        return;
    if (m_kind == frame_kind::kTable && doc && doc->m_kivOp) {
        MoveTableFrame(*doc->m_kivOp, page, this, dx, dy);
    } else {
        if (m_kind == frame_kind::kGroup) {
            PrepareContent();
            if (KVFrameList* members = GetMemberList())
                MoveGroupMembers(doc, page, members, dx, dy);
        }
        SetRect(RECT{m_rect.left + dx, m_rect.top + dy, m_rect.right + dx, m_rect.bottom + dy}, TRUE);
    }
    // Risen above its anchor paragraph: it anchors in the text now under it.
    if (dy < 0) {
        DetachFromText();
        AttachToText();
    }
}
