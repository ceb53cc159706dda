// The two working steps of a line between fitting and committing: measuring gives every node
// its advance, spacing and height; breaking walks the nodes over the free segments of the band,
// sets their positions, and either splits off what does not fit or pulls nodes up from the next
// line while room is left.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/CharGroupMeasuring.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LineBreakLists.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "docmodel/WordBreak.h"
#include "layout/KVLineComposer.h"

namespace {
constexpr BYTE kZeroWidthBit = 0x04;  // character attribute byte 16
constexpr int kMinObjectHeight = 100;

bool IsTextBreak(const KVCharNode& node)
{
    return node.IsTextLike() && (node.Code() == 10 || node.Code() == 11);
}

bool IsFieldBegin(const KVCharNode& node)
{
    return node.kind == node_kind::kField && (node.flags & 1) && !(node.flags & 0x40) && !node.IsTextLike() &&
           !node.IsObjectAnchor();
}

bool IsFieldEnd(const KVCharNode& node)
{
    return node.kind == node_kind::kField && (node.flags & 2) && !node.IsTextLike() && !node.IsObjectAnchor();
}

bool EndsWithTextBreak(const KVLine* line)
{
    const KVCharNode* last = line->GetLastNode();
    return last && IsTextBreak(*last);
}
}  // namespace

int KVLineComposer::SpacingFor(const KVCharNode& node, const KVTextAtt* att, int advance, int heightValue) const
{
    if (!att)
        return 0;
    const WORD code = node.Code();
    if (node.IsTextLike() && (code == 9 || code == 10 || code == 11))
        return 0;
    const int percent = node.IsTextLike() && code == 32 ? static_cast<SHORT>(att->wordSpacing) : att->letterSpacing;
    if (percent == 0)
        return 0;
    const int base = (doc->m_flags2 & layout_flags::kWrapFloating) ? heightValue : advance;
    const float product = static_cast<float>(percent) * static_cast<float>(base);
    return static_cast<int>(static_cast<double>(product) * 0.01 + 0.5);
}

bool KVLineComposer::MeasureChars(int fromIndex)
{
    if (grid)
        return MeasureGridLine(fromIndex);
    int n = NodeCount();
    advances.resize(static_cast<size_t>(n) + 1, 0);
    spacings.resize(static_cast<size_t>(n) + 1, 0);
    heights.resize(static_cast<size_t>(n) + 1, 0);
    positions.resize(static_cast<size_t>(n) + 1, 0);
    int sum = 0;
    bool leading = false;
    if (fromIndex <= 0) {
        fromIndex = 0;
        minHeight = textHeight = objectHeight = rubyExtra = 0;
        holdsTable = 0;
        const KVLine* prev = GetPrevLineInFlow(line);
        continuation = prev && !prev->IsParagraphEnd() && !EndsWithTextBreak(prev);
        leading = continuation;
    } else {
        for (int i = 0; i < fromIndex; ++i)
            sum += advances[i] + spacings[i];
        // Nodes taken up behind a line that already overflows hang past its edge: as when the
        // line is measured whole, they take neither room nor height.
        if (sum > extent) {
            for (int j = fromIndex; j <= n; ++j)
                advances[j] = spacings[j] = heights[j] = 0;
            TakeMeasuredHeights();
            return true;
        }
    }
    const KVTextAtt* att = nullptr;
    int attIndex = -1;
    for (int i = fromIndex; i < n; ++i) {
        const KVCharNode& node = *Node(i);
        int adv = 0;
        int h = 0;
        const KVTextAtt* nodeAtt = nullptr;
        bool isText = false;
        if (node.IsTextCarrying()) {
            if (node.attIndex != attIndex) {
                attIndex = node.attIndex;
                att = &textAtts->GetAttOrDefault(node.attIndex);
            }
            nodeAtt = att;
            isText = true;
            const WORD code = node.kind == node_kind::kSecondCode ? node.SecondCode() : node.Code();
            if (node.kind == node_kind::kText && (node.flags & (node_flag::kPageNumber | node_flag::kDateTime)))
                adv = doc->MeasureAutoText(page, att, &node);
            else
                adv = MeasureLayoutChar(doc, att, code, &node, nodes, i);
            h = code <= 255 ? att->sizeLatin : att->sizeWide;
            if ((code == 9 || code == 32) && minHeight >= 1)
                h = minHeight;
            if ((code == 10 || code == 11) && node.IsTextLike() && minHeight >= 2)
                h = minHeight;
            if (att->options & kZeroWidthBit)
                adv = 0;
            if (leading && IsPlainSpaceNode(node))
                adv = 0;
            else
                leading = false;
            if (vertical && node.IsTextLike() && (code == 9 || code == 10 || code == 11)) {
                adv = 0;
                if (i > 0 && !(code != 9 && textHeight == 0))
                    h = 0;
            } else if (vertical && code == 32) {
                adv = h / 2;
            } else if (vertical && code != 12) {
                // Upright in vertical writing: the font size along the line, the glyph width across.
                std::swap(adv, h);
                if (att->options & kZeroWidthBit)
                    adv = 0;
            }
        } else if (node.IsObjectAnchor()) {
            KVFrame* object = doc->FindFrameById(node.value, frame);
            if (!object)
                return false;
            if (object->IsPlacedInText()) {
                const int w = object->GetWidth(TRUE);
                const int oh = object->GetHeight(TRUE);
                adv = vertical ? oh : w;
                h = vertical ? w : std::max(oh, kMinObjectHeight);
                TakeObjectHeight(*object, h);
            }
            line->m_flags[0] |= line_flag::kHasAnchors;
        } else if (node.kind == node_kind::kNote && node.flags != 0) {
            nodeAtt = &textAtts->GetAttOrDefault(node.attIndex);
            adv = doc->MeasureNode(page, &node, vertical, nodes, i);
            h = nodeAtt->sizeLatin;
            isText = true;
        }
        KVCharGroupMetrics group;
        if (isText && nodeAtt && nodeAtt->IsStackedRuby() && !(IsBodyText() && doc->IsFormLayoutActive()) &&
            doc->MeasureCharGroup(nodes, i, vertical, &group)) {
            // The group's width goes to its first node; the rest of the group takes none.
            const int last = std::min(i + group.count, n) - 1;
            advances[i] = group.advance;
            heights[i] = group.crossSize;
            spacings[i] = 0;
            for (int j = i + 1; j <= last; ++j)
                advances[j] = spacings[j] = heights[j] = 0;
            rubyExtra = std::max(rubyExtra, group.secondCrossSize);
            minHeight = minHeight == 0 ? group.crossSize : std::min(minHeight, group.crossSize);
            textHeight = std::max(textHeight, group.crossSize);
            sum += group.advance;
            i = last;
            if (sum > extent) {
                for (int j = i + 1; j <= n; ++j)
                    advances[j] = spacings[j] = heights[j] = 0;
                break;
            }
            continue;
        }
        advances[i] = adv;
        heights[i] = h;
        spacings[i] = isText || node.IsObjectAnchor() ? SpacingFor(node, nodeAtt, adv, h) : 0;
        if (isText && h > 0) {
            minHeight = minHeight == 0 ? h : std::min(minHeight, h);
            textHeight = std::max(textHeight, h);
        }
        sum += adv + spacings[i];
        if (IsTextBreak(node) && sum <= extent && i + 1 < n) {
            SplitLineAt(line, i + 1, nullptr, caret);
            n = i + 1;
            advances.resize(static_cast<size_t>(n) + 1);
            spacings.resize(static_cast<size_t>(n) + 1);
            heights.resize(static_cast<size_t>(n) + 1);
            positions.resize(static_cast<size_t>(n) + 1);
            break;
        }
        if (sum > extent) {
            for (int j = i + 1; j <= n; ++j)
                advances[j] = spacings[j] = heights[j] = 0;
            break;
        }
    }
    if (n == 1) {
        const KVCharNode& only = *Node(0);
        if (IsTextBreak(only) && advances[0] == 0)
            advances[0] = 1;
        if (heights[0] == 0) {
            const KVTextAtt& a = textAtts->GetAttOrDefault(only.attIndex);
            heights[0] = IsTextBreak(only) ? a.sizeLatin : 1;
            minHeight = textHeight = std::max(textHeight, heights[0]);
        }
    }
    TakeMeasuredHeights();
    return true;
}

// An object placed in the text, h high across the line: one standing out of the text (its flags
// say so) counts as extra room, any other as text; a table marks the line as holding one.
void KVLineComposer::TakeObjectHeight(const KVFrame& object, int h)
{
    if (object.m_flags[0] & 0xC0)
        objectHeight = std::max(objectHeight, h);
    else
        textHeight = std::max(textHeight, h);
    if (object.m_kind == frame_kind::kTable)
        holdsTable = 1;
}

// The line's height and extra from the text, object and ruby heights measured.
void KVLineComposer::TakeMeasuredHeights()
{
    minHeight = std::max(minHeight, 1);
    height = textHeight > 0 ? textHeight : minHeight;
    extra = std::max({objectHeight - height, 0, rubyExtra});
    if (form)
        ComputeGridOffset();
}

int KVLineComposer::CountRubyGroupHead(const KVLine* nextLine) const
{
    int count = 0;
    for (int i = 0; nextLine && i < nextLine->GetNodeCount(); ++i) {
        const KVCharNode& node = *nextLine->GetNode(i);
        if (!node.IsTextCarrying())
            break;
        const KVTextAtt& att = textAtts->GetAttOrDefault(node.attIndex);
        if (!att.IsStackedRuby() || att.IsRubyGroupStart())
            break;
        ++count;
        if (att.IsRubyGroupEnd())
            break;
    }
    return count;
}

int KVLineComposer::GetRoomAfterSegment(int width) const
{
    int room = width;
    for (int s = segment + 1; s < segmentCount; ++s)
        room += segments[s].second;
    return room;
}

int KVLineComposer::MeasureTabRun(int tabIndex, int kind, int room, int* outWidth) const
{
    int width = 0;
    int count = 0;
    for (int i = tabIndex + 1; i < NodeCount(); ++i) {
        const KVCharNode& node = *Node(i);
        if (node.IsTextLike() && (node.Code() == 9 || node.Code() == 10 || node.Code() == 11))
            break;
        if (kind == tab_kind::kDecimal && node.IsTextLike() && node.Code() == u'.')
            break;
        const int w = advances[i] + spacings[i];
        if (width + w > room)
            break;
        width += w;
        ++count;
    }
    if (outWidth)
        *outWidth = width;
    return count;
}

int KVLineComposer::MeasureFieldRun(int index, int* outCount) const
{
    int width = 0;
    int count = 0;
    for (int i = index; i < NodeCount(); ++i) {
        width += advances[i] + spacings[i];
        ++count;
        if (i > index && IsFieldEnd(*Node(i)))
            break;
    }
    if (outCount)
        *outCount = count;
    return width;
}

int KVLineComposer::CountFittingNodes(KVLine* next, int x, int room, int from, int mode)
{
    (void)x;
    const int count = next ? next->GetNodeCount() : 0;
    if (mode == fit_mode::kAll)
        return count;
    const KVCharNodeArray* nextNodes = next->m_pNodes;
    int sum = 0;
    int lastBreak = -1;
    for (int j = from; j < count; ++j) {
        const KVCharNode& node = *next->GetNode(j);
        int w = 0;
        if (node.IsTextCarrying()) {
            const KVTextAtt* att = &textAtts->GetAttOrDefault(node.attIndex);
            const WORD code = node.kind == node_kind::kSecondCode ? node.SecondCode() : node.Code();
            w = (att->options & kZeroWidthBit) ? 0 : MeasureLayoutChar(doc, att, code, &node, nextNodes, j);
            w += SpacingFor(node, att, w, code <= 255 ? att->sizeLatin : att->sizeWide);
        } else {
            w = doc->MeasureNodeAt(next, j);
        }
        const bool isBreak = node.IsTextLike() && IsWordBreakChar(node.Code(), node.flags, FALSE);
        const bool ends = node.IsTextLike() && node.Code() >= 10 && node.Code() <= 12;
        sum += w;
        auto hanging = [&] { return doc->CountHangingNodes(frame, nextNodes, j + 1, TRUE); };
        switch (mode) {
        case fit_mode::kCharacters:
            if (sum > room)
                return j - from;
            if (sum == room || ends)
                return j - from + 1;
            break;
        case fit_mode::kRestOfWord:
            if (isBreak || ends)
                return j - from + 1 + (node.Code() == 32 ? hanging() : 0);
            break;
        case fit_mode::kWords:
            if (sum > room)
                return lastBreak >= 0 ? lastBreak : 0;
            if (ends)
                return j - from + 1;
            if (isBreak)
                lastBreak = j - from + 1 + hanging();
            break;
        default:  // word mode
            if (ends)
                return j - from + 1;
            if (isBreak && sum > room)
                return j - from + 1 + hanging();
            break;
        }
    }
    if (mode == fit_mode::kWords && lastBreak >= 0)
        return lastBreak;
    return count - from;
}

int KVLineComposer::SplitAt(int m, bool pulledThisPass)
{
    const bool cut = m < NodeCount();
    if (cut) {
        KVLine* source = pulledThisPass ? pulledSource.Get() : nullptr;
        KVLine* target = source != line ? source : nullptr;
        SplitLineAt(line, m, target, caret);
    }
    advances.resize(static_cast<size_t>(m) + 1, 0);
    spacings.resize(static_cast<size_t>(m) + 1, 0);
    heights.resize(static_cast<size_t>(m) + 1, 0);
    positions.resize(static_cast<size_t>(m) + 1, 0);
    if (m > 0)
        positions[m] = positions[m - 1] + advances[m - 1] + spacings[m - 1];
    if (cut && m > 0)
        MeasureKeptHeights();
    return compose_result::kNothingMore;
}

// A line broken before some of its nodes is as high as the nodes it keeps, as it is when it is
// composed again later: a table that does not fit beside the text before it starts the next line
// and leaves that text its own height. Each kept node's height was measured in order from the
// line's start, so it holds for the shorter line as it stands. (Ruby text beside the line keeps
// the room measured for the whole line.)
void KVLineComposer::MeasureKeptHeights()
{
    if (grid)
        return;
    const int n = NodeCount();
    minHeight = textHeight = objectHeight = 0;
    holdsTable = 0;
    for (int i = 0; i < n; ++i) {
        const KVCharNode& node = *Node(i);
        const int h = heights[static_cast<size_t>(i)];
        if (node.IsObjectAnchor()) {
            KVFrame* object = doc->FindFrameById(node.value, frame);
            if (object && object->IsPlacedInText())
                TakeObjectHeight(*object, h);
        } else if ((node.IsTextCarrying() || (node.kind == node_kind::kNote && node.flags != 0)) && h > 0) {
            minHeight = minHeight == 0 ? h : std::min(minHeight, h);
            textHeight = std::max(textHeight, h);
        }
    }
    if (n == 1 && heights[0] == 0) {
        const KVCharNode& only = *Node(0);
        heights[0] = IsTextBreak(only) ? textAtts->GetAttOrDefault(only.attIndex).sizeLatin : 1;
        minHeight = textHeight = std::max(textHeight, heights[0]);
    }
    TakeMeasuredHeights();
}

int KVLineComposer::PullFromNext(int segLength, int used, bool* restart, bool* pulled)
{
    *restart = false;
    KVLine* next = GetNextNonEmptyLine(line);
    if (!next)
        return compose_result::kNothingMore;
    // A ruby group cut at the line end is taken up whole and the line composed again.
    if (const KVCharNode* last = line->GetLastNode(); last && last->IsTextCarrying() &&
        !(IsBodyText() && doc->IsFormLayoutActive())) {
        const KVTextAtt& att = textAtts->GetAttOrDefault(last->attIndex);
        if (att.IsStackedRuby() && !att.IsRubyGroupEnd()) {
            const int count = CountRubyGroupHead(next);
            if (count > 0 && MoveHeadNodesToLine(next, count, line, caret)) {
                nodes = line->m_pNodes;
                return compose_result::kAgain;
            }
        }
    }
    // The next part of a table cut at this line's end starts a line of its own: pulled up beside
    // the part before it, it would stand on the same page, and its text before the rows it
    // continues.
    if (doc->GetTablePartBetweenLines(line, next))
        return compose_result::kNothingMore;
    const int room = GetRoomAfterSegment(segLength - used);
    const KVCharNode& head = *next->GetNode(0);
    int first = 0;
    if (head.IsTextCarrying()) {
        const KVTextAtt* att = &textAtts->GetAttOrDefault(head.attIndex);
        first = MeasureLayoutChar(doc, att, head.Code(), &head, next->m_pNodes, 0);
    } else {
        first = doc->MeasureNodeAt(next, 0);
    }
    const bool wordMode = (doc->m_flags & layout_flags::kLineStartEndRules) || (paraAtt.options & 0xC0);
    int mode = 0;
    if (used == 0 || first <= room) {
        mode = wordMode ? fit_mode::kWordMode : fit_mode::kCharacters;
    } else if (wordMode && line->GetLastNode() && !line->GetLastNode()->IsWordSeparator(FALSE) &&
               !head.IsWordSeparator(FALSE)) {
        mode = fit_mode::kRestOfWord;
    } else {
        return TakeHeadNodes(next, CountHangingHead(next), restart, pulled);
    }
    const int count = CountFittingNodes(next, positions.empty() ? start : positions.back(), room, 0, mode);
    return TakeHeadNodes(next, count > 0 ? count : CountHangingHead(next), restart, pulled);
}

// Where the head of the next line does not fit, only the nodes there that may stand past the
// edge come up: a paragraph end, a line break, spaces. Laid out in one piece the paragraph keeps
// them on this line, hanging, and so must a line that gets them from the line after: left at
// the head of the next line they stayed there until the paragraph was laid out anew (a syllable
// composed where a narrow line had left its paragraph end alone on the next line).
int KVLineComposer::CountHangingHead(const KVLine* next) const
{
    return doc->CountHangingNodes(frame, next->m_pNodes, 0, TRUE);
}

// A line whose last nodes already hang past the edge takes up what would hang after them.
int KVLineComposer::PullHangingHead(bool* restart, bool* pulled)
{
    *restart = false;
    KVLine* next = GetNextNonEmptyLine(line);
    if (!next || doc->GetTablePartBetweenLines(line, next))
        return compose_result::kNothingMore;
    return TakeHeadNodes(next, CountHangingHead(next), restart, pulled);
}

int KVLineComposer::TakeHeadNodes(KVLine* next, int count, bool* restart, bool* pulled)
{
    if (count <= 0)
        return compose_result::kNothingMore;
    const int oldCount = NodeCount();
    const int oldTotal = Total();
    const int oldTop = top;
    if (!MoveHeadNodesToLine(next, count, line, caret))
        return compose_result::kNothingMore;
    nodes = line->m_pNodes;
    pulledSource = next;
    *pulled = true;
    if (!MeasureChars(oldCount))
        return compose_result::kFailed;
    if (Total() > oldTotal) {
        const int fit = FitInHolder();
        if (fit == compose_result::kHolderFull) {
            // The taller line no longer fits here: everything goes back where it came from, or to a
            // line of its own when fitting removed that line.
            SplitLineAt(line, 0, pulledSource, caret);
            nodes = line->m_pNodes;
            top = oldTop;
            return compose_result::kNothingMore;
        }
        if (fit == compose_result::kEnd)
            return compose_result::kEnd;
        if (fit != compose_result::kNothingMore)
            return compose_result::kFailed;
    }
    *restart = true;
    return compose_result::kNothingMore;
}

// Nodes taken up, the line is broken again from its first segment with room.
bool KVLineComposer::StartAtFirstSegment()
{
    segment = 0;
    while (segment < segmentCount && segments[segment].second <= 0)
        ++segment;
    return segment < segmentCount;
}

int KVLineComposer::BreakLines(bool pull, bool pullAcross)
{
    if (segmentCount == 0 || segment < 0 || segment >= segmentCount || NodeCount() == 0)
        return compose_result::kFailed;
    bool pulled = false;
    for (int guard = 0; guard < 100000; ++guard) {
        const int n = NodeCount();
        positions.assign(static_cast<size_t>(n) + 1, 0);
        int seg = segment;
        int segStart = segments[seg].first;
        int segLength = segments[seg].second;
        int i = 0;
        if (continuation && !grid) {
            while (i < n && IsPlainSpaceNode(*Node(i))) {
                advances[i] = spacings[i] = 0;
                positions[i] = segStart;
                ++i;
            }
        }
        int used = 0;
        int m = -1;
        while (i < n) {
            positions[i] = segStart + used;
            const KVCharNode& node = *Node(i);
            // A line holding two parts of one table side by side (as an older layout left them)
            // is broken between them.
            if (i > 0 && node.IsObjectAnchor() && doc->IsBetweenTableParts(line, i)) {
                SplitAt(i, pulled);
                return compose_result::kNothingMore;
            }
            if (IsTextBreak(node)) {
                positions[i + 1] = positions[i] + advances[i];
                MoveCaretOffLineEnd();
                SplitAt(i + 1, pulled);
                MoveCaretOffLineEnd();
                if (IsBodyText() && node.Code() == 10)
                    HandleBreakNode(node);
                return compose_result::kNothingMore;
            }
            int w = advances[i] + spacings[i];
            if (node.IsTextLike() && node.Code() == 9 && !grid) {
                const int x = segStart + used;
                const int segEnd = segStart + segLength;
                const int stop = paraAtt.NextTabStop(x, segEnd);
                int kind = tab_kind::kLeft;
                for (int t = 0; t < paraAtt.GetTabCount(); ++t)
                    if (paraAtt.tabPos[t] == stop)
                        kind = paraAtt.tabKind[t];
                const int jump = std::max(stop - x, 0);
                int run = 0;
                if (kind == tab_kind::kRight || kind == tab_kind::kDecimal) {
                    MeasureTabRun(i, kind, jump, &run);
                    w = jump - run;
                } else if (kind == tab_kind::kCentre) {
                    MeasureTabRun(i, kind, std::min(2 * jump, segEnd - x), &run);
                    w = std::max(jump - run / 2, 0);
                } else {
                    w = jump;
                }
                advances[i] = w;
                spacings[i] = 0;
            } else if (IsFieldBegin(node)) {
                int count = 0;
                const int unit = MeasureFieldRun(i, &count);
                const bool lastSegment = seg + 1 >= segmentCount;
                if (used + unit > segLength && !(i == 0 && lastSegment)) {
                    if (!lastSegment) {
                        ++seg;
                        segStart = segments[seg].first;
                        segLength = segments[seg].second;
                        used = 0;
                        continue;
                    }
                    m = i;
                    break;
                }
                for (int k = 0; k < count; ++k) {
                    positions[i + k] = segStart + used;
                    used += advances[i + k] + spacings[i + k];
                }
                i += count;
                continue;
            }
            if (used + w > segLength) {
                if (seg + 1 < segmentCount) {
                    ++seg;
                    segStart = segments[seg].first;
                    segLength = segments[seg].second;
                    used = 0;
                    continue;
                }
                m = i;
                break;
            }
            used += w;
            ++i;
        }
        if (m >= 0) {
            m = ApplyBreakRules(m, segStart, segLength);
            SplitAt(m, pulled);
            const KVCharNode* before = m > 0 ? Node(m - 1) : nullptr;
            if (before && before->IsLineFeed()) {
                MoveCaretOffLineEnd();
                if (IsBodyText())
                    HandleBreakNode(*before);
            }
            // Every node kept, the last ones hanging past the edge: what would hang after them
            // comes up from the next line.
            if (m < n || !before || IsTextBreak(*before) || !pull || (!pullAcross && lines->GetTail() == line))
                return compose_result::kNothingMore;
            bool restart = false;
            const int r = PullHangingHead(&restart, &pulled);
            segment = std::min(segment, segmentCount - 1);
            if (!restart)
                return r;
            if (!StartAtFirstSegment())
                return compose_result::kFailed;
            continue;
        }
        positions[n] = segStart + used;
        if (Node(0)->IsTextLike() && Node(0)->Code() == 12)
            for (int k = 1; k <= n; ++k)
                positions[k] = segStart + segLength;
        // Room is left: pull up what fits from the next line.
        if (!pull || (!pullAcross && lines->GetTail() == line))
            return compose_result::kNothingMore;
        segment = seg;
        bool restart = false;
        const int r = PullFromNext(segLength, used, &restart, &pulled);
        segment = std::min(segment, segmentCount - 1);
        if (!restart)
            return r;
        if (!StartAtFirstSegment())
            return compose_result::kFailed;
    }
    return compose_result::kNothingMore;
}
