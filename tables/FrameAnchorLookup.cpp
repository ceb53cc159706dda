// Finding where a frame placed in the text is anchored, for a frame that lost its page or a part
// of a split table: through its table for a cell, else through its anchor node.
#include "tables/FrameAnchorLookup.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTextPos.h"
#include "tables/CTableCell.h"

namespace {
constexpr LONG kSearchWholeDocument = 0x31F0300;
constexpr LONG kSearchOnePage = 0x1F0300;

KVFrame* HolderOfLine(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// Each level climbs from a frame to the one that holds it, its table or the holder of its anchor
// line, and every level that finds a page sets it on its own frame on the way back. Levels 0 to 8
// run, so frames that hold each other in a circle end in null.
KVPage* LocateAnchorFrameDepth(CKivDoc* doc, KVFrame* frame, int depth)
{
    if (!doc || !frame || depth > 8)
        return nullptr;
    KVPage* page = nullptr;
    // A cell depends on its table alone: without a page there it returns null and never tries the
    // anchor search below.
    if (frame->m_kind == frame_kind::kCellText && frame->m_pCell) {
        KVFrame* table = frame->m_pCell->GetTableFrame();
        page = table ? table->m_pPage : nullptr;
        if (!page && table && table->IsPlacedInText())
            page = LocateAnchorFrameDepth(doc, table, depth + 1);
        if (page)
            frame->SetPage(page, 7);
        return page;
    }
    if (!frame->IsPlacedInText())
        return nullptr;
    KVTextPos at;
    if (!FindIdInDoc(doc, frame->m_frameNumber, &at, kSearchWholeDocument))
        return nullptr;
    KVFrame* holder = HolderOfLine(at.m_line);
    page = holder ? holder->m_pPage : nullptr;
    // An anchor lying in the frame's own lines would lead back to the same frame, so that case is
    // not followed.
    if (!page && holder && holder != frame)
        page = LocateAnchorFrameDepth(doc, holder, depth + 1);
    if (page)
        frame->SetPage(page, 7);
    return page;
}
}  // namespace

KVPage* LocateAnchorFrame(CKivDoc* doc, KVFrame* frame) { return LocateAnchorFrameDepth(doc, frame, 0); }

int CKivDoc::LocateSplitFrameAnchor(KVFrame* frame)
{
    if (!frame || !frame->IsPlacedInText())
        return 0;
    KVTextPos at;
    // The recorded page is searched first; the whole document is searched when there is no page or
    // the anchor is not on it.
    if (!(frame->m_pPage && FindIdOnPage(this, frame->m_pPage, frame->m_frameNumber, &at, kSearchOnePage)) &&
        !FindIdInDoc(this, frame->m_frameNumber, &at, kSearchWholeDocument))
        return 0;
    KVPage* linePage = at.m_line ? at.m_line->GetPage() : nullptr;
    if (linePage && linePage != frame->m_pPage)
        frame->SetPage(linePage, 5);
    frame->m_pAnchorLine = at.m_line;
    frame->m_anchorIndex = at.m_offset;
    return 1;
}
