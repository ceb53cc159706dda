/*
 * Sets the page of a frame and of what it contains, in two ways. GiveFramePage recurses through
 * groups and hands a table's cells over to their container, while the calls for copies visit each
 * contained frame and set its page one by one.
 */
#include "docmodel/FramePages.h"

#include "docmodel/KVCellContainer.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"

namespace {
// Groups nest no deeper in any document; a damaged file's ring of groups ends here.
constexpr int kMaxGroupNesting = 64;

void GivePageInside(KVFrame* frame, KVPage* page, int depth)
{
    frame->SetPage(page, 0);
    if (KVCellContainer* cells = CellContainerOf(frame))
        cells->SetCellsPage(page);
    // Members nested 64 groups deep are left alone, which also ends a ring of groups.
    if (KVFrameList* members = depth < kMaxGroupNesting ? frame->GetMemberList() : nullptr) {
        members->SetPage(page, frame, 0);
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            GivePageInside(m, page, depth + 1);
    }
}

void VisitWithin(KVFrame* frame, const std::function<void(KVFrame*)>& visit, int depth)
{
    visit(frame);
    if (depth >= kMaxGroupNesting)
        return;
    if (KVFrameList* members = frame->GetMemberList())
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            VisitWithin(m, visit, depth + 1);
    if (const KVCellContainer* cells = CellContainerOf(frame))
        cells->VisitCells([&](CTableCell*, KVFrame* cellFrame) {
            // A cell that gives back the table's own frame is passed over, or the frame would be
            // visited again.
            if (cellFrame && cellFrame != frame)
                VisitWithin(cellFrame, visit, depth + 1);
        });
}
}  // namespace

void GiveFramePage(KVFrame* frame, KVPage* page)
{
    if (frame)
        GivePageInside(frame, page, 0);
}

void VisitFramesWithin(KVFrame* frame, const std::function<void(KVFrame*)>& visit)
{
    if (frame)
        VisitWithin(frame, visit, 0);
}

void GiveCopiedFramePage(KVFrame* frame, KVPage* page)
{
    VisitFramesWithin(frame, [page](KVFrame* inner) {
        inner->SetPage(page, 0);
        // The visitor is handed frames only, so the member list's own page and owner are set here.
        if (KVFrameList* members = inner->GetMemberList())
            members->SetPage(page, inner, 0);
    });
}

void GiveCopiedFramesPage(KVFrameList* frames, KVPage* page)
{
    for (KVFrame* f = frames ? frames->GetHead() : nullptr; f; f = frames->GetNext(f))
        GiveCopiedFramePage(f, page);
}
