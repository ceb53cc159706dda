/*
 * Flattens a frame list into an array by a depth-first walk, so a group's members land where the
 * group stood in the order.
 */
#include "app/CollectFrames.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"

namespace {
constexpr BYTE kGroupKind = frame_kind::kGroup;
// Groups inside groups: deeper than this is a damaged file, not a drawing.
constexpr int kMaxGroupDepth = 64;

void Collect(CPtrArray& frames, const KVFrameList* list, int pageNumber, BOOL descend, int depth)
{
    // The outer list has depth 0; lists nested more than 64 deep add nothing.
    if (!list || depth > kMaxGroupDepth)
        return;
    for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame)) {
        // A group is opened whatever page it is on; the page test applies to its members one by
        // one.
        if (descend && frame->m_kind == kGroupKind) {
            frame->PrepareContent();
            Collect(frames, frame->GetMemberList(), pageNumber, descend, depth + 1);
            continue;
        }
        if (pageNumber == -1 ||
            (frame->m_pPage && static_cast<SHORT>(frame->m_pPage->m_pageNumber) == pageNumber))
            frames.Add(frame);
    }
}
}  // namespace

void CollectFrames(CPtrArray& frames, const KVFrameList* list, int pageNumber, BOOL descend)
{
    Collect(frames, list, pageNumber, descend, 0);
}
