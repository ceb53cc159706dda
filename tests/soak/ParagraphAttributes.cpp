/*
 * Two checks of a document's paragraphs, each giving a sentence about the first finding or an
 * empty string when there is none. Both run as visitors of the whole document walk, which cannot
 * be stopped early, so once something is found the remaining frames are turned away at the top of
 * the visitor.
 */
#include "tests/soak/ParagraphAttributes.h"

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tests/soak/FrameWalk.h"

namespace soak {

std::string ParagraphWithDisagreeingLines(const CKivDoc& doc)
{
    std::string found;
    WalkDocumentFrames(doc, [&](const KVFrame& frame) {
        const KVLineList* lines = frame.HoldsLines() ? frame.GetLineList() : nullptr;
        if (!found.empty() || !lines)
            return;
        int index = 0;
        for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line), ++index) {
            // Nothing is compared for a line that starts a paragraph, has no line before it in the
            // flow, or follows a paragraph's end.
            const KVLine* before = line->IsParagraphStart() ? nullptr : GetPrevLineInFlow(line);
            if (!before || before->IsParagraphEnd())
                continue;
            // Comparing neighbours is enough for a whole paragraph: attributes 3, 3, 5 are
            // reported at the third line.
            if (before->m_paraAtt != line->m_paraAtt || before->m_styleNumber != line->m_styleNumber) {
                found = "line " + std::to_string(index) + " of frame " + std::to_string(frame.m_frameNumber) +
                        " (kind " + std::to_string(frame.m_kind) + ") has paragraph attribute " +
                        std::to_string(line->m_paraAtt) + " and style " + std::to_string(line->m_styleNumber) +
                        ", the line before it in its paragraph " + std::to_string(before->m_paraAtt) + " and " +
                        std::to_string(before->m_styleNumber);
                return;
            }
        }
    });
    return found;
}

std::string FlowWithoutParagraphEnd(const CKivDoc& doc)
{
    std::string found;
    WalkDocumentFrames(doc, [&](const KVFrame& frame) {
        const KVLineList* lines = frame.HoldsLines() ? frame.GetLineList() : nullptr;
        const KVLine* last = lines ? lines->GetTail() : nullptr;
        // Only the last line of a flow is judged; a frame whose last line has a next one in the
        // flow is passed over.
        if (!found.empty() || !last || GetNextLineInFlow(last))
            return;
        // A last line without nodes has no line feed either, so it is reported too.
        const KVCharNode* end = last->GetNodeCount() > 0 ? last->GetLastNode() : nullptr;
        if (!end || !end->IsLineFeed())
            found = "the text of frame " + std::to_string(frame.m_frameNumber) + " (kind " + std::to_string(frame.m_kind) +
                    ") ends without a paragraph end";
    });
    return found;
}

}  // namespace soak
