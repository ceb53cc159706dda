// Once a line is broken, its positions are moved so that the text of each free segment follows
// the paragraph alignment: right, centred, justified, distributed, or justified to the end.
#include <algorithm>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/LineBreakLists.h"
#include "layout/KVLineComposer.h"

namespace {
enum Alignment { kLeft = 0, kRight = 1, kCentre = 2, kJustify = 3, kDistribute = 4, kJustifyAll = 5 };
}

// Divides the nodes into runs by the segment they fall in and hands each run to AlignSegment,
// which shifts positions in place. A segment is a start and a length. Positions and advances must
// already describe the broken line.
void KVLineComposer::AlignLine()
{
    const int n = NodeCount();
    if (n == 0)
        return;
    // A frame fitted to its text during this composition has its band only: nothing wraps there.
    if (frameGrown) {
        segments.assign(1, {start, extent});
        segmentCount = 1;
    }
    if (segments.empty())
        return;
    int current = 0;
    // Segments without width take no text; when none has width the positions stay as they are.
    while (current < segmentCount && segments[current].second <= 0)
        ++current;
    if (current >= segmentCount)
        return;
    positions.resize(static_cast<size_t>(n) + 1, positions.empty() ? 0 : positions.back());
    advances.resize(static_cast<size_t>(n) + 1, 0);
    auto endOf = [&](int i) { return positions[i] + advances[i]; };
    if (segmentCount == 1 || current == segmentCount - 1) {
        segment = current;
        AlignSegment(0, n, segments[current].first, segments[current].second);
        // AlignSegment moves only the nodes, so the boundary after the last one is derived again.
        positions[n] = endOf(n - 1);
    } else {
        int runStart = 0;
        int i = 0;
        while (i < n) {
            const int segEnd = segments[current].first + segments[current].second;
            // Nodes from i on are still unshifted, so this compares the positions line breaking
            // gave. Asking for i > runStart gives each run at least one node: after a switch the
            // same node is tested again and accepted, even if it also lies beyond the new segment.
            if (positions[i] >= segEnd && i > runStart) {
                // AlignSegment reads this field to tell whether it is working on the last segment.
                segment = current;
                AlignSegment(runStart, i, segments[current].first, segments[current].second);
                runStart = i;
                ++current;
                while (current < segmentCount && segments[current].second <= 0)
                    ++current;
                if (current >= segmentCount) {
                    // With no segment left, the remaining nodes and the closing boundary fold onto
                    // the end of the run just aligned.
                    const int end = endOf(runStart - 1);
                    for (int k = runStart; k <= n; ++k)
                        positions[k] = end;
                    return;
                }
                continue;
            }
            ++i;
        }
        segment = current;
        AlignSegment(runStart, n, segments[current].first, segments[current].second);
        positions[n] = endOf(n - 1);
    }
    const KVCharNode* last = Node(n - 1);
    const int segEnd = segments[segment].first + segments[segment].second;
    if (last && last->IsTextLike() && last->Code() == 12 && positions[n] > segEnd)
        positions[n] = segEnd;
}

// Works out one shift per node from first up to, but not including, end, then applies them in a
// single pass. An early return leaves the run unshifted, which is also how left alignment is done.
void KVLineComposer::AlignSegment(int first, int end, int segStart, int segLength)
{
    if (segLength == 0 || first >= end)
        return;
    const int value = paraAtt.GetAlignment();
    if (value < kRight || value > kJustifyAll)
        return;
    // Trailing nodes that take no part.
    int last = end - 1;
    if (end - first > 1) {
        // Trailing spaces do not count as text width; the justifying modes also drop codes 10 and
        // 11 and stacked ruby nodes that do not start a group. The first node always stays.
        while (last > first) {
            const KVCharNode& node = *Node(last);
            bool trailing = IsPlainSpaceNode(node);
            if (value >= kJustify) {
                const KVTextAtt* att = AttOf(node);
                trailing = trailing || (node.IsTextLike() && (node.Code() == 10 || node.Code() == 11)) ||
                           (att && att->IsStackedRuby() && !att->IsRubyGroupStart());
            }
            if (!trailing)
                break;
            --last;
        }
    }
    const int limitPos = segStart + segLength;
    const int room = segLength - (positions[last] + advances[last] - positions[first]);
    std::vector<int> shifts(static_cast<size_t>(end - first), 0);
    if (value == kRight || value == kCentre) {
        // Centring halves the room rounding down: 7 gives a shift of 3, and 1 gives none.
        const int by = value == kRight ? (room >= 1 ? room : 0) : (room >= 2 ? room / 2 : 0);
        if (by == 0)
            return;
        std::fill(shifts.begin(), shifts.end(), by);
    } else if (value == kJustify || value == kJustifyAll) {
        if (value == kJustify) {
            const KVCharNode* lineLast = line->GetLastNode();
            const bool forcedEnd = lineLast && lineLast->IsTextLike() && (lineLast->Code() == 10 || lineLast->Code() == 11);
            // Plain justify leaves the end of a paragraph or a forced line end unstretched, but
            // only in the last segment; earlier segments are still filled.
            if ((line->IsParagraphEnd() || forcedEnd) && segment == segmentCount - 1)
                return;
        }
        if (end - first < 2 || spaceNodes.empty() || spaceNodes.size() >= static_cast<size_t>(NodeCount()))
            return;
        int k = 0;
        for (WORD s : spaceNodes)
            if (s >= first && s < last)
                ++k;
        const int effective = last - first + 1;
        // Stretching needs a space before the last counted node and at least two other nodes.
        if (k == 0 || effective - k <= 1 || effective < 2 || room < 1)
            return;
        // The remainder goes one unit at a time to the first spaces: room 7 over 3 spaces adds 3,
        // 2 and 2.
        const int per = room / k;
        int extraCount = room % k;
        int sum = 0;
        auto isCounted = [&](int i) {
            return i < last && std::find(spaceNodes.begin(), spaceNodes.end(), static_cast<WORD>(i)) != spaceNodes.end();
        };
        if (isCounted(first)) {
            sum += per + (extraCount > 0 ? 1 : 0);
            if (extraCount > 0)
                --extraCount;
        }
        for (int i = first + 1; i < end; ++i) {
            // The shift is stored before this node's own share is added, so a space stays put and
            // the nodes after it move.
            shifts[static_cast<size_t>(i - first)] = sum;
            if (isCounted(i)) {
                sum += per + (extraCount > 0 ? 1 : 0);
                if (extraCount > 0)
                    --extraCount;
            }
        }
    } else {  // distribute
        // Every gap between counted nodes widens: room 7 over 3 gaps gives shifts 0, 3, 5 and 7,
        // and trailing nodes keep the 7.
        const int gaps = last - first;
        if (gaps <= 0 || room < 1)
            return;
        const int per = gaps == 1 ? room : room / gaps;
        int extraCount = gaps == 1 ? 0 : room % gaps;
        int sum = 0;
        for (int i = first + 1; i < end; ++i) {
            if (i <= last) {
                sum += per + (extraCount > 0 ? 1 : 0);
                if (extraCount > 0)
                    --extraCount;
            }
            shifts[static_cast<size_t>(i - first)] = sum;
        }
    }
    // Nodes pushed to the segment end collapse there instead of running past it.
    bool collapsed = false;
    int collapseAt = 0;
    for (int i = first; i < end; ++i) {
        int p = positions[i] + shifts[static_cast<size_t>(i - first)];
        if (collapsed) {
            p = collapseAt;
        } else if (i > 0 && p >= limitPos) {
            collapsed = true;
            // The previous node is already shifted, so this is its final end; all later nodes of
            // the run land there too.
            collapseAt = positions[i - 1] + advances[i - 1];
            p = collapseAt;
        }
        positions[i] = p;
    }
}
