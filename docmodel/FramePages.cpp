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
    if (KVFrameList* members = depth < kMaxGroupNesting ? frame->GetMemberList() : nullptr) {
        members->SetPage(page, frame, 0);
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            GivePageInside(m, page, depth + 1);
    }
}
}  // namespace

void GiveFramePage(KVFrame* frame, KVPage* page)
{
    if (frame)
        GivePageInside(frame, page, 0);
}

void TakeFramesOffPages(KVFrameList* frames)
{
    if (!frames)
        return;
    frames->SetPage(nullptr, nullptr, 5);
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f))
        GiveFramePage(f, nullptr);
}
