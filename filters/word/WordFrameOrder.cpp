// The stacking order of the anchored frames after an import: the frames were made in the order
// of their anchors in the text, Word draws its shapes in the order of its drawing.
#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordShape.h"

void KVWordConverter::ReorderAnchoredFrames()
{
    if (!reader || !body || !body->m_bodyFrames || reader->shapes.size() < 2)
        return;
    KVFrameList& frames = *body->m_bodyFrames;
    std::vector<KVFrame*> before;
    std::unordered_map<DWORD, std::deque<size_t>> waiting;
    for (KVFrame* f = frames.GetHead(); f; f = frames.GetNext(f)) {
        // A frame placed in the text is no shape of the drawing, whatever id its picture has.
        if (!f->IsPlacedInText())
            waiting[f->m_importId].push_back(before.size());
        before.push_back(f);
    }
    // Each shape of the drawing takes the first frame of its id not taken yet.
    std::vector<size_t> drawn;
    for (const auto& shape : reader->shapes) {
        if (!shape)
            continue;
        const auto found = waiting.find(shape->spid);
        if (found == waiting.end() || found->second.empty())
            continue;
        drawn.push_back(found->second.front());
        found->second.pop_front();
    }
    // The frames of shapes take their places among themselves in drawing order; frames of no
    // shape (pictures in the text, tables, framed paragraphs) stay where they are.
    std::vector<size_t> places = drawn;
    std::sort(places.begin(), places.end());
    std::vector<KVFrame*> after = before;
    for (size_t k = 0; k < places.size(); ++k)
        after[places[k]] = before[drawn[k]];
    if (after == before)
        return;
    for (KVFrame* f : before)
        frames.Unlink(f);
    for (KVFrame* f : after)
        frames.AddTail(f);
}
