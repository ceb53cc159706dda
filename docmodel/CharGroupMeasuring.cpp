// A ruby group is measured as one unit: its base characters and its ruby text each add up their
// advances, the wider of the two is the group's advance, and the ruby's size with the gap is set
// over (or beside) the base.
#include "docmodel/CharGroupMeasuring.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/LayoutSettings.h"

namespace {
constexpr BYTE kBase = 0x01;
constexpr BYTE kRubyText = 0x02;
constexpr BYTE kGroupStart = 0x04;
constexpr BYTE kGroupEnd = 0x08;
constexpr int kTwipsPerPoint = 20;
}  // namespace

// Walks from start for as long as the nodes belong to one group, base first and ruby after it.
// *out is cleared before the other checks, so a caller that gets FALSE finds zeros in it.
BOOL CKivDoc::MeasureCharGroup(const KVCharNodeArray* nodes, int start, BOOL vertical, KVCharGroupMetrics* out)
{
    KVCharGroupMetrics g;
    if (out)
        *out = g;
    if (!nodes || !out || start < 0 || start >= nodes->Count() || !m_textAtts)
        return FALSE;
    const KVTextAtt* first = nullptr;
    bool baseEnded = false;
    for (int i = start; i < nodes->Count(); ++i) {
        const KVCharNode& node = *nodes->NodeAt(i);
        if (!node.IsTextCarrying())
            break;
        const KVTextAtt& att = m_textAtts->GetAttOrDefault(node.attIndex);
        const BYTE bits = att.rubyFlags;
        // A start flag on a later node opens the next group; on the first node it is this group's
        // own.
        if (i > start && (bits & kGroupStart))
            break;
        if (!(bits & kBase))
            baseEnded = true;
        // Once a node without the base bit has come, a node with only the base bit ends the group.
        if (baseEnded ? !(bits & kRubyText) : !(bits & (kBase | kRubyText)))
            break;
        if (!first)
            first = &att;
        const WORD code = node.Code();
        const int width = MeasureLayoutChar(this, &att, code, &node, nodes, i);
        const int size = code < 256 ? att.sizeLatin : att.sizeWide;
        // In vertical text the character's size runs along the line and its width across it.
        const int along = vertical ? size : width;
        const int across = vertical ? width : size;
        if (bits & kBase) {
            g.baseAdvanceSum += along;
            g.baseCrossMax = std::max(g.baseCrossMax, across);
        } else {
            g.rubyAdvanceSum += along;
            g.rubyCrossMax = std::max(g.rubyCrossMax, across);
        }
        ++g.count;
        if (bits & kGroupEnd)
            break;
    }
    // A single node is no group, as base and ruby need at least one each.
    if (g.count < 2) {
        out->count = 0;
        return FALSE;
    }
    // Base characters of 200 + 200 and ruby of 100 + 100 + 100 give max(400, 300) = 400.
    g.advance = std::max(g.baseAdvanceSum, g.rubyAdvanceSum);
    const int gap = (first->ruby & 0xFF) * kTwipsPerPoint;
    // With a base of 200 across, ruby of 100 and a gap of 2 points (40 twips), mode 0 gives one
    // cross size of 340; other modes give 200 and, apart from it, 140.
    if (first->RubyMode() == 0) {
        g.crossSize = g.baseCrossMax + g.rubyCrossMax + gap;
    } else {
        g.crossSize = g.baseCrossMax;
        g.secondCrossSize = g.rubyCrossMax + gap;
    }
    *out = g;
    return TRUE;
}
