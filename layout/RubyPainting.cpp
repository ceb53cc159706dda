#include "layout/RubyPainting.h"

#include <algorithm>
#include <cmath>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/LayoutSettings.h"
#include "layout/RunPainting.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

namespace {
constexpr BYTE kBaseBit = 0x01;
constexpr int kTwipsPerPoint = 20;
constexpr int kMostMatchedBase = 7;

enum RubyAlign { kLeft = 0, kRight = 1, kCentre = 2, kDistributed = 3 };

bool IsKana(WORD code)
{
    return (code >= 0x3040 && code <= 0x309F) || (code >= 0x30A0 && code <= 0x30FF) ||
           (code >= 0x31F0 && code <= 0x31FF);
}

const KVTextAtt& AttOf(CKivDoc* doc, const KVCharNode& node)
{
    const KVTextAtt* att = doc->GetNodeTextAtt(node);
    static const KVTextAtt kPlain{};
    return att ? *att : kPlain;
}

int SizeOf(const KVTextAtt& att, WORD code) { return code < 256 ? att.sizeLatin : att.sizeWide; }

// The advance of one character as the group's measuring counts it: its width along a line, its
// size down a column.
LONG AdvanceOf(CKivDoc* doc, const KVCharNodeArray& nodes, int i, bool vertical)
{
    const KVCharNode& node = nodes[i];
    const KVTextAtt& att = AttOf(doc, node);
    if (vertical)
        return SizeOf(att, node.Code());
    return MeasureLayoutChar(doc, &att, node.Code(), &node, &nodes, i);
}

int AlignmentOf(const KVTextAtt& att) { return (att.ruby >> 8) & 0x0F; }
int GapOf(const KVTextAtt& att) { return (att.ruby & 0xFF) * kTwipsPerPoint; }

struct KanjiRun {
    LONG start = 0, width = 0;
};

// Ruby pieces over the kanji runs of a base that mixes kana and kanji: the kana of the base are
// found in the ruby from its end backwards and left out, and what remains between them reads
// the kanji run by run. False when the pieces do not pair up with the runs.
bool PlaceOverKanji(const std::vector<KVRubyCell>& base, std::vector<KVRubyCell>& ruby,
                    const std::vector<KanjiRun>& runs, const KVCharNodeArray& nodes, int alignment)
{
    std::vector<bool> blanked(ruby.size(), false);
    int r = static_cast<int>(ruby.size()) - 1;
    for (int b = static_cast<int>(base.size()) - 1; b >= 0 && r >= 0; --b, --r) {
        const WORD code = nodes[base[static_cast<size_t>(b)].node].Code();
        if (!IsKana(code))
            continue;
        int k = r;
        while (k >= 0 && nodes[ruby[static_cast<size_t>(k)].node].Code() != code)
            --k;
        if (k < 0)
            break;
        blanked[static_cast<size_t>(k)] = true;
        r = k;
    }
    std::vector<std::vector<size_t>> pieces(1);
    for (size_t i = 0; i < ruby.size(); ++i) {
        if (blanked[i]) {
            if (!pieces.back().empty())
                pieces.emplace_back();
            continue;
        }
        pieces.back().push_back(i);
    }
    if (pieces.back().empty())
        pieces.pop_back();
    if (pieces.size() != runs.size())
        return false;
    for (size_t p = 0; p < pieces.size(); ++p) {
        LONG width = 0;
        for (size_t i : pieces[p])
            width += ruby[i].advance;
        const LONG room = std::max(width, runs[p].width) - width;
        const LONG n = static_cast<LONG>(pieces[p].size());
        LONG offset = alignment == kRight ? room : alignment == kCentre ? room / 2 : 0;
        const LONG extra = alignment == kDistributed ? room / n : 0;
        offset += extra / 2;
        for (size_t i : pieces[p]) {
            ruby[i].offset = runs[p].start + offset;
            offset += ruby[i].advance + extra;
        }
    }
    // The kana the base shows itself are not repeated over it.
    std::vector<KVRubyCell> kept;
    for (size_t i = 0; i < ruby.size(); ++i)
        if (!blanked[i])
            kept.push_back(ruby[i]);
    ruby.swap(kept);
    return true;
}

// The ruby text set over the whole group by the first ruby character's alignment.
void PlaceOverGroup(std::vector<KVRubyCell>& ruby, const KVTextAtt& first, LONG groupWidth, LONG rubyWidth,
                    LONG spacing)
{
    const LONG n = static_cast<LONG>(ruby.size());
    const int alignment = AlignmentOf(first);
    const LONG room = groupWidth - rubyWidth;
    // A ruby marked to spread its characters does so whatever its alignment.
    const bool spread = n >= 2 && (first.kept27 & 0x03) == 1 && (first.rubyFlags >> 4) == 1;
    LONG extra = 0;
    LONG offset = 0;
    if (spread) {
        extra = room / n;
        offset = alignment == kRight ? spacing + extra
                 : alignment == kCentre ? extra / 2 + spacing / 2
                 : alignment == kDistributed ? extra / 2
                                             : 0;
    } else if (alignment == kRight) {
        offset = spacing + room;
    } else if (alignment == kCentre) {
        offset = room / 2 + spacing / 2;
    } else if (alignment == kDistributed) {
        extra = n > 0 ? room / n : room;
        offset = extra / 2;
    }
    for (KVRubyCell& cell : ruby) {
        cell.offset = offset;
        offset += extra + cell.advance;
        if (alignment == kDistributed && n > 0)
            offset += spacing / n;
    }
}
}  // namespace

std::vector<KVRubyCell> PlanRubyGroup(CKivDoc* doc, const KVCharNodeArray& nodes, int index,
                                      const KVCharGroupMetrics& group, bool vertical)
{
    std::vector<KVRubyCell> base, ruby;
    if (!doc || index < 0 || group.count < 2)
        return {};
    const int end = std::min(index + group.count, nodes.Count());
    for (int i = index; i < end; ++i) {
        const bool isBase = (AttOf(doc, nodes[i]).rubyFlags & kBaseBit) != 0;
        (isBase ? base : ruby).push_back(KVRubyCell{i, 0, AdvanceOf(doc, nodes, i, vertical), !isBase});
    }
    if (base.empty())
        return ruby;
    const KVTextAtt& firstBase = AttOf(doc, nodes[base.front().node]);
    const LONG groupWidth = std::max(group.baseAdvanceSum, group.rubyAdvanceSum);
    const LONG spacing =
        firstBase.letterSpacing ? std::lround(double(firstBase.letterSpacing) * group.baseAdvanceSum / 100.0) : 0;

    // Base characters from the middle of the group, each followed by its letter spacing.
    LONG offset = (groupWidth - group.baseAdvanceSum) / 2;
    std::vector<KanjiRun> runs;
    bool kanaInBase = false;
    bool inRun = false;
    for (KVRubyCell& cell : base) {
        const KVTextAtt& att = AttOf(doc, nodes[cell.node]);
        cell.offset = offset;
        const LONG step = cell.advance + (att.letterSpacing ? MulDiv(att.letterSpacing, cell.advance, 100) : 0);
        if (IsKana(nodes[cell.node].Code())) {
            kanaInBase = true;
            inRun = false;
        } else {
            if (!inRun)
                runs.push_back({offset, 0});
            runs.back().width += step;
            inRun = true;
        }
        offset += step;
    }
    if (!ruby.empty()) {
        const KVTextAtt& firstRuby = AttOf(doc, nodes[ruby.front().node]);
        const bool matched = kanaInBase && !runs.empty() && static_cast<int>(base.size()) <= kMostMatchedBase &&
                             PlaceOverKanji(base, ruby, runs, nodes, AlignmentOf(firstRuby));
        if (!matched)
            PlaceOverGroup(ruby, firstRuby, groupWidth, group.rubyAdvanceSum, spacing);
    }
    base.insert(base.end(), ruby.begin(), ruby.end());
    return base;
}

namespace {
struct RubyLine {
    int basePosition = 0;  // device: the base's bottom (horizontal) or left edge (vertical)
    int rubyPosition = 0;  // the ruby's bottom or left edge
};

// Where base and ruby go across the line: the group is placed in the line by the paragraph's
// character alignment when its ruby stands over the base (the group then fills the line's
// height); the ruby lies a gap beyond the base, or a gap below it (left of it down a column).
// lineStart is the line's bottom (horizontal, across growing upwards) or the column's left edge.
template <class ToDevice>
RubyLine PlaceAcross(const KVTextAtt& firstRuby, const KVCharGroupMetrics& group, int lineStart, int lineHeight,
                     int alignment, bool vertical, ToDevice px)
{
    const int gap = GapOf(firstRuby);
    const bool below = firstRuby.RubyMode() != 0;
    const int groupHeight = px(group.baseCrossMax + group.rubyCrossMax + gap);
    // Across the line, "up" is negative y along a line and positive x down a column.
    const int up = vertical ? 1 : -1;
    int base = lineStart;
    if (!below && alignment == 2)
        base = lineStart + up * (lineHeight - groupHeight) / 2;
    else if (!below && alignment == 3)
        base = lineStart + up * (lineHeight - groupHeight);
    RubyLine r;
    r.basePosition = base;
    if (vertical)
        r.rubyPosition = below ? base - px(gap + group.rubyCrossMax) : base + px(group.baseCrossMax + gap);
    else
        r.rubyPosition = below ? base + px(group.rubyCrossMax + gap) : base - px(group.baseCrossMax + gap);
    return r;
}

// The attribute that places the ruby: its first character's (the group's first without ruby).
const KVTextAtt& FirstRubyAtt(CKivDoc* doc, const KVCharNodeArray& nodes, const std::vector<KVRubyCell>& cells,
                              int index)
{
    const auto first = std::find_if(cells.begin(), cells.end(), [](const KVRubyCell& c) { return c.ruby; });
    return AttOf(doc, nodes[first != cells.end() ? first->node : index]);
}
}  // namespace

void DrawRubyGroup(CDC* dc, const KVDrawContext& context, const KVCharNodeArray& nodes, int index,
                   const KVCharGroupMetrics& group, int x, int y, int lineHeight, int alignment)
{
    CKivDoc* doc = context.m_document;
    if (!dc || !doc)
        return;
    const std::vector<KVRubyCell> cells = PlanRubyGroup(doc, nodes, index, group, false);
    HDC hdc = dc->GetSafeHdc();
    const UINT oldAlign = SetTextAlign(hdc, TA_TOP | TA_LEFT);
    const RubyLine at = PlaceAcross(FirstRubyAtt(doc, nodes, cells, index), group, y, lineHeight, alignment, false,
                                    [&](LONG twips) { return context.TwipsToDeviceY(twips); });
    for (const KVRubyCell& cell : cells) {
        const KVCharNode& node = nodes[cell.node];
        const KVTextAtt& att = AttOf(doc, node);
        const int left = x + context.TwipsToDeviceX(cell.offset);
        if (!cell.ruby) {
            PaintRun(dc, context, left, at.basePosition, lineHeight, 0, node, att, 0);
            continue;
        }
        const int right = x + context.TwipsToDeviceX(cell.offset + cell.advance);
        const int top = at.rubyPosition - context.TwipsToDeviceY(SizeOf(att, node.Code()));
        DrawRunDecorations(dc, att, left, top, right, at.rubyPosition);
        PaintRun(dc, context, left, at.rubyPosition, lineHeight, 0, node, att, 0);
    }
    SetTextAlign(hdc, oldAlign);
}

void DrawRubyGroupVertical(CDC* dc, const KVDrawContext& context, const KVCharNodeArray& nodes, int index,
                           const KVCharGroupMetrics& group, int x, int y, int columnWidth, int alignment)
{
    CKivDoc* doc = context.m_document;
    if (!dc || !doc)
        return;
    const std::vector<KVRubyCell> cells = PlanRubyGroup(doc, nodes, index, group, true);
    auto px = [&](LONG twips) { return context.TwipsToDeviceX(twips); };
    const RubyLine at = PlaceAcross(FirstRubyAtt(doc, nodes, cells, index), group, x, columnWidth, alignment, true, px);
    const int baseWidth = std::max(1, px(group.baseCrossMax));
    const int rubyWidth = std::max(1, px(group.rubyCrossMax));
    for (const KVRubyCell& cell : cells) {
        const KVCharNode& node = nodes[cell.node];
        const KVTextAtt& att = AttOf(doc, node);
        const int top = y + context.TwipsToDeviceY(cell.offset);
        if (!cell.ruby) {
            PaintRunVertical(dc, context, at.basePosition, top, baseWidth, 0, node, att, 0);
            continue;
        }
        const int bottom = y + context.TwipsToDeviceY(cell.offset + cell.advance);
        DrawRunDecorationsVertical(dc, att, at.rubyPosition, top, at.rubyPosition + rubyWidth, bottom);
        PaintRunVertical(dc, context, at.rubyPosition, top, rubyWidth, 0, node, att, 0);
    }
}
