/*
 * Takes the maximum of m_frameNumber over the frames the document walk visits, and gives 0 when it
 * visits none.
 */
#include "tests/soak/FrameNumbers.h"

#include <algorithm>

#include "docmodel/KVFrame.h"
#include "tests/soak/FrameWalk.h"

namespace soak {

DWORD HighestFrameNumber(const CKivDoc& doc)
{
    DWORD highest = 0;
    WalkDocumentFrames(doc, [&](const KVFrame& frame) { highest = std::max(highest, frame.m_frameNumber); });
    return highest;
}

}  // namespace soak
