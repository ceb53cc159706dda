#include "editing/DefaultFormatLayout.h"

#include <set>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineNodes.h"

namespace {

bool UsesDefaultCharacters(const KVLine& line)
{
    for (int i = 0; i < line.GetNodeCount(); ++i)
        if (const KVCharNode* node = line.GetNode(i); node->IsTextCarrying() && node->attIndex == 0)
            return true;
    return false;
}

// Marks the lines of every frame that use the changed defaults.
class DefaultUserMarker : public KVDocWalker {
public:
    DefaultUserMarker(bool paragraph, bool characters) : m_paragraph(paragraph), m_characters(characters) {}

protected:
    void OnFrameBegin(KVFrame* frame) override
    {
        if (!frame || !frame->HoldsLines())
            return;
        frame->PrepareContent();
        KVLineList* lines = frame->GetLineList();
        int count = lines ? lines->GetCount() : 0;
        for (KVLine* l = lines ? lines->GetHead() : nullptr; l && count-- > 0; l = lines->GetNext(l))
            if ((m_paragraph && l->m_paraAtt == 0) || (m_characters && UsesDefaultCharacters(*l)))
                MarkLineForLayout(l);
    }

private:
    bool m_paragraph;
    bool m_characters;
};

// The first frame, other than the body text and its note areas (laid out with the body), whose
// text holds a line marked for layout, passing over those laid out already: a text too long for
// its frame keeps a line waiting. Asked again after each layout, since laying a frame out may
// free another (the part of a table it joins).
class MarkedFrameFinder : public KVDocWalker {
public:
    explicit MarkedFrameFinder(const std::set<const KVFrame*>& done) : m_done(done) {}
    KVFrame* found = nullptr;

protected:
    void OnFrameBegin(KVFrame* frame) override
    {
        if (found || !frame || !frame->HoldsLines() || frame->m_kind == frame_kind::kBodyText ||
            frame->m_kind == frame_kind::kNoteArea || m_done.count(frame))
            return;
        const KVLineList* lines = frame->GetLineList();
        int count = lines ? lines->GetCount() : 0;
        for (const KVLine* l = lines ? lines->GetHead() : nullptr; l && count-- > 0; l = lines->GetNext(l))
            if (l->m_flags[2] & line_flag::kNeedsLayout) {
                found = frame;
                return;
            }
    }

private:
    const std::set<const KVFrame*>& m_done;
};

constexpr DWORD kWholeDocument = walk_flag::kDefault | walk_flag::kMasterPagesFirst;

}  // namespace

void RelayoutDefaultFormatText(CKivDoc* doc, bool paragraphDefaultChanged, bool characterDefaultChanged)
{
    if (!doc || (!paragraphDefaultChanged && !characterDefaultChanged))
        return;
    DefaultUserMarker marker(paragraphDefaultChanged, characterDefaultChanged);
    if (marker.Init(doc, 1, kWholeDocument) == 1)
        marker.Run();
    if (KVLine* first = doc->GetFirstTextLine())
        doc->ReflowFrom(first, nullptr, TRUE);
    // Only compared, never read: a frame a layout freed is not met again.
    std::set<const KVFrame*> done;
    for (;;) {
        MarkedFrameFinder finder(done);
        if (finder.Init(doc, 1, kWholeDocument) == 1)
            finder.Run();
        if (!finder.found)
            break;
        done.insert(finder.found);
        doc->ReflowFrame(finder.found);
    }
    doc->InvalidateView();
}
