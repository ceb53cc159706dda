#include "docmodel/FrameNumberInUse.h"

#include "docmodel/KVDocWalker.h"
#include "docmodel/KVFrame.h"

namespace {
class FrameNumbered : public KVDocWalker {
public:
    explicit FrameNumbered(DWORD number) : m_number(number) {}
    bool m_found = false;

protected:
    void OnFrameBegin(KVFrame* frame) override
    {
        if (frame->m_frameNumber == m_number)
            m_found = true;
    }

private:
    DWORD m_number;
};
}  // namespace

bool FrameNumberInUse(CKivDoc* doc, DWORD number)
{
    FrameNumbered walk(number);
    if (walk.Init(doc, 1, walk_flag::kDefault | walk_flag::kMasterPagesFirst) != 1)
        return true;
    walk.Run();
    return walk.m_found || walk.GetState() != 2;
}
