#include "editing/WaitingFrameLayout.h"

#include <set>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"

namespace {

bool Waits(const KVLine& line, WaitingLines which)
{
    return (line.m_flags[2] & line_flag::kNeedsLayout) ||
           (which == WaitingLines::kMarkedOrUnplaced && line.m_position == KVLine::kUnplaced);
}

// The first frame, other than the body text and its note areas, whose text holds a waiting line,
// passing over those laid out already: a text too long for its frame keeps a line waiting.
class WaitingFrameFinder : public KVDocWalker {
public:
    WaitingFrameFinder(WaitingLines which, const std::set<const KVFrame*>& done) : m_which(which), m_done(done) {}
    KVFrame* found = nullptr;

protected:
    void OnFrameBegin(KVFrame* frame) override
    {
        if (found || !frame || !frame->HoldsLines() || frame->m_kind == frame_kind::kBodyText ||
            frame->m_kind == frame_kind::kNoteArea || m_done.count(frame))
            return;
        frame->PrepareContent();
        const KVLineList* lines = frame->GetLineList();
        int count = lines ? lines->GetCount() : 0;
        for (const KVLine* l = lines ? lines->GetHead() : nullptr; l && count-- > 0; l = lines->GetNext(l))
            if (Waits(*l, m_which)) {
                found = frame;
                return;
            }
    }

private:
    WaitingLines m_which;
    const std::set<const KVFrame*>& m_done;
};

}  // namespace

int ReflowWaitingFrames(CKivDoc& doc, WaitingLines which)
{
    // Only compared, never read: a frame a layout freed is not met again.
    std::set<const KVFrame*> done;
    for (;;) {
        WaitingFrameFinder finder(which, done);
        if (finder.Init(&doc, 1, walk_flag::kDefault | walk_flag::kMasterPagesFirst) == 1)
            finder.Run();
        if (!finder.found)
            return static_cast<int>(done.size());
        done.insert(finder.found);
        doc.ReflowFrame(finder.found);
    }
}
