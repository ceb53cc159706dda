/*
 * Translates the shape number stored at each end of a connector through the old-to-new pairs,
 * finds the copied shape in the list and ties it and the copied connector to each other. The
 * original connector is only read.
 */
#include "objedit/CopiedFrameLinks.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"

namespace {
KVLinker* ConnectorOf(const KVFrame* frame)
{
    return frame && frame->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(frame->m_pContent) : nullptr;
}

// A linear search in which 0 stands for no frame, both as input and as the answer for a number
// without a pair.
DWORD NewNumber(const KVFrameNumberPairs& map, LONG old)
{
    if (old == 0)
        return 0;
    for (const auto& [from, to] : map)
        if (from == static_cast<DWORD>(old))
            return to;
    return 0;
}
}  // namespace

void RemapFrameLinks(KVFrame* copy, const KVFrame* original, const KVFrameNumberPairs& map, const KVFrameList& list)
{
    KVLinker* connector = ConnectorOf(copy);
    const KVLinker* source = ConnectorOf(original);
    if (!connector || !source || map.empty())
        return;
    struct End {
        LONG sourceId, sourceSide;
        LONG* id;
        LONG* side;
        KVFrame** frame;
    };
    for (const End& e : {End{source->m_startFrameId, source->m_startSide, &connector->m_startFrameId,
                             &connector->m_startSide, &connector->m_startFrame},
                         End{source->m_endFrameId, source->m_endSide, &connector->m_endFrameId, &connector->m_endSide,
                             &connector->m_endFrame}}) {
        const DWORD mapped = NewNumber(map, e.sourceId);
        KVFrame* shapeCopy = mapped ? list.FindByNumber(mapped) : nullptr;
        KVTemplate* outline = shapeCopy ? drawframe::OutlineShapeOf(shapeCopy) : nullptr;
        // An end whose shape has no copy, is not in the list or has no outline shape keeps its
        // fields untouched.
        if (!outline)
            continue;
        *e.id = static_cast<LONG>(mapped);
        *e.side = e.sourceSide;
        *e.frame = nullptr;
        // The shape stores the copy's own frame number, so the copy must have its final number
        // before this call.
        outline->AttachConnector(static_cast<LONG>(copy->m_frameNumber), e.sourceSide);
    }
}
