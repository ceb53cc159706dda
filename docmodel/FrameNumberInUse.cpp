/*
 * Walks the whole document, master pages first, and tests each frame's number against a closed
 * range as the walk begins that frame. Both public questions share the one walk.
 */
#include "docmodel/FrameNumberInUse.h"

#include <limits>

#include "docmodel/KVDocWalker.h"
#include "docmodel/KVFrame.h"

namespace {
class FrameNumbered : public KVDocWalker {
public:
    FrameNumbered(DWORD first, DWORD last) : m_first(first), m_last(last) {}
    bool m_found = false;

protected:
    void OnFrameBegin(KVFrame* frame) override
    {
        if (frame->m_frameNumber >= m_first && frame->m_frameNumber <= m_last)
            m_found = true;
    }

private:
    DWORD m_first, m_last;
};

bool NumberedWithin(CKivDoc* doc, DWORD first, DWORD last)
{
    FrameNumbered walk(first, last);
    if (walk.Init(doc, 1, walk_flag::kDefault | walk_flag::kMasterPagesFirst) != 1)
        return true;
    walk.Run();
    // An end state other than 2 answers true, as a failed Init does, even when no number matched.
    return walk.m_found || walk.GetState() != 2;
}
}  // namespace

bool FrameNumberInUse(CKivDoc* doc, DWORD number) { return NumberedWithin(doc, number, number); }

bool FrameNumberInUseFrom(CKivDoc* doc, DWORD first)
{
    return NumberedWithin(doc, first, std::numeric_limits<DWORD>::max());
}
