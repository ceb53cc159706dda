// Where a placed line lies: the start and width the composer gives its text, the band and strip
// it occupies and the area to repaint. Also the rules of character groups (ruby), which the
// caret, selection and find treat as one unit. The horizontal position of a character and the
// highlight of a range may lay the line out first, so they are layout's (CharPositions.cpp).
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/LineStrips.h"
#include "docmodel/TextFlow.h"
#include "platform/base/CString.h"

namespace {
constexpr LONG kFormStripExtra = 60;
constexpr LONG kLineEndOverhang = 200;
constexpr LONG kLineStartLead = 200;

// The paragraph border of a paragraph attribute lives in its kept bytes 68-71: sides (1 top,
// 2 bottom, 4 left, 8 right, 0x20 shadow), line style, shadow size and line width.
struct ParaBorder {
    BYTE sides;
    BYTE style;
    BYTE shadow;
    BYTE width;
};
ParaBorder BorderOf(const KVParaAtt& att) { return {att.byte68, att.byte69, att.byte70, att.byte71}; }

bool StartsParagraph(const KVLine* line)
{
    // The first line of the flow has nothing before it and counts as a paragraph start.
    const KVLine* prev = GetPrevLineInFlow(line);
    return !prev || prev->IsParagraphEnd();
}

// A line opening with digits and a full stop within its first four characters ("12. ").
bool StartsWithNumbering(const KVLine* line)
{
    // "12. " has two digits when the full stop comes and is accepted; "1234." uses up the four
    // characters on digits and is not, nor is a full stop with no digit before it.
    int digits = 0;
    for (int i = 0; i < 4 && i < line->GetNodeCount(); ++i) {
        const WORD c = line->GetNode(i)->Code();
        if (c >= u'0' && c <= u'9')
            ++digits;
        else
            return c == u'.' && digits > 0;
    }
    return false;
}

bool EndsWithClosingQuote(const KVLine* line)
{
    // The closing line feed is stepped over, so a quote just before it still counts.
    int i = line->GetNodeCount() - 1;
    if (i >= 0 && line->GetNode(i)->IsLineFeed())
        --i;
    if (i < 0)
        return false;
    const WORD c = line->GetNode(i)->Code();
    return c == 0x2019 || c == 0x201D || c == 0x300D || c == 0x300F;
}

bool StartsWithQuoteParticle(const KVLine* line)
{
    if (line->GetNodeCount() < 3)
        return false;
    CString head;
    for (int i = 0; i < 3; ++i)
        head += static_cast<WCHAR>(line->GetNode(i)->Code());
    // The particles come from the string resources, and one found anywhere in the three characters
    // is enough. Missing or empty entries are passed over.
    for (UINT id = 21793; id <= 21802; ++id) {
        CString particle;
        if (particle.LoadString(id) && !particle.IsEmpty() && head.Find(particle) >= 0)
            return true;
    }
    return false;
}
}  // namespace

// The space after a paragraph is part of the gap only on the paragraph's last line, and
// withoutParagraphSpace leaves it out there too. Body text in an active form layout has no gap at
// all.
LONG CKivDoc::GetLineGap(const KVLine* line, BOOL withoutParagraphSpace)
{
    if (!line || !m_paraAtts)
        return 0;
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (holder && holder->m_kind == frame_kind::kBodyText && IsFormLayoutActive())
        return 0;
    const KVParaAtt& att = m_paraAtts->GetAttOrDefault(line->m_paraAtt);
    LONG gap = att.GetLineGapForHeight(line->GetTextHeight());
    if (line->IsParagraphEnd() && !withoutParagraphSpace)
        gap += att.spaceAfter;
    return gap;
}

// The start is an offset along the holder's text axis, counted from the holder's edge and not from
// its margin. Both results are written only when TRUE is returned, and the width is at least 1,
// even where indents and margins use up the whole length.
BOOL CKivDoc::GetLineExtent(KVFrame* holder, KVLine* line, LONG* start, LONG* width, BOOL firstLineRule)
{
    if (!holder || !line || !start || !width)
        return FALSE;
    const LONG length = HolderAxisLength(holder);
    // Here the form's grid replaces the paragraph's indents and the holder's margins: the line
    // gets the whole axis length, less the one cell of a first-line indent.
    if (holder->m_kind == frame_kind::kBodyText && IsFormLayoutActive() && m_formInfo && m_formInfo->m_columns > 1) {
        LONG s = 0;
        // The form indents a paragraph's first character by one cell.
        if (firstLineRule && (m_formInfo->m_options & 0x40) && StartsParagraph(line) && !StartsWithNumbering(line)) {
            // A paragraph that opens with a particle right after a closing quote carries on the
            // quoting sentence, so it gets no indent.
            const KVLine* prev = GetPrevLineInFlow(line);
            if (!(prev && EndsWithClosingQuote(prev) && StartsWithQuoteParticle(line)))
                s = m_formInfo->m_cellWidth;
        }
        *start = std::clamp<LONG>(s, 0, std::max<LONG>(length, 0));
        *width = std::max<LONG>(length - *start, 1);
        return TRUE;
    }
    const KVParaAtt& att = m_paraAtts ? m_paraAtts->GetAttOrDefault(line->m_paraAtt) : GetDefaultParaAtt();
    // Text in a vertical holder runs downwards, so its top and bottom margins bound the line.
    const LONG innerLeft = IsVerticalHolder(holder) ? holder->m_textMargins.top : holder->m_textMargins.left;
    const LONG innerRight = IsVerticalHolder(holder) ? holder->m_textMargins.bottom : holder->m_textMargins.right;
    const LONG left = att.leftIndent;
    const LONG first = att.firstIndent;
    LONG s = innerLeft + left;
    // A negative first indent that reaches past the margin is turned round: the paragraph's first
    // line stays at the margin and the following lines move in instead. With a margin of 100, a
    // left indent of 0 and a first indent of -300, the first line starts at 100 and the others at
    // 400.
    if (first != 0) {
        if (StartsParagraph(line))
            s = left + first < 0 ? innerLeft : s + first;
        else if (first < 0 && left + first < 0)
            s = innerLeft - left - first;
    }
    s = std::min(s, length);
    *start = s;
    *width = std::max<LONG>(length - att.rightIndent - s - innerRight, 1);
    return TRUE;
}

// Covers only the stretch given to the text, unlike GetLineRect, which spans the whole axis. On
// failure the rectangle is left empty.
BOOL CKivDoc::GetLineBand(KVFrame* holder, KVLine* line, RECT* out)
{
    if (!out)
        return FALSE;
    *out = {};
    LONG start = 0;
    LONG width = 0;
    if (!holder || !line || line->m_position == KVLine::kUnplaced || !GetLineExtent(holder, line, &start, &width, TRUE))
        return FALSE;
    // The band starts m_height before m_position and includes the gap after the line. Position
    // 500, height 200, extra 20 and gap 100 give a band from 300 to 620.
    const LONG thickness = line->m_height + line->m_extra + GetLineGap(line, 0);
    *out = LineSpanRect(holder, start, start + width, line->m_position - line->m_height, thickness);
    NormalizeRect(out);
    return TRUE;
}

BOOL CKivDoc::GetLineRect(KVFrame* holder, KVLine* line, RECT* out)
{
    if (!out)
        return FALSE;
    *out = {};
    if (!holder || !line || !IsPlacedLine(line))
        return FALSE;
    LONG top = 0;
    LONG height = 0;
    if (holder->m_kind == frame_kind::kBodyText && IsFormLayoutActive()) {
        top = line->m_position - line->m_height;
        height = line->m_height + line->m_extra + kFormStripExtra;
    } else {
        const KVParaAtt& att = m_paraAtts ? m_paraAtts->GetAttOrDefault(line->m_paraAtt) : GetDefaultParaAtt();
        GetLineStripSpan(holder, line, att, att.GetLineGapForHeight(line->m_height + line->m_extra), &top, &height);
    }
    *out = LineSpanRect(holder, 0, HolderAxisLength(holder), top, height);
    NormalizeRect(out);
    return TRUE;
}

// Takes the line's strip and widens it for whatever may be drawn outside it: characters hanging
// over either end, the paragraph border and its shadow.
BOOL CKivDoc::GetLineUpdateRect(KVFrame* holder, KVLine* line, RECT* out)
{
    if (!out)
        return FALSE;
    *out = {};
    if (!holder || !line || !IsPlacedLine(line))
        return FALSE;
    const KVParaAtt& att = m_paraAtts ? m_paraAtts->GetAttOrDefault(line->m_paraAtt) : GetDefaultParaAtt();
    LONG t = 0;
    LONG h = 0;
    if (holder->m_kind == frame_kind::kBodyText && IsFormLayoutActive()) {
        t = line->m_position - line->m_height - kFormStripExtra;
        h = line->m_height + line->m_extra + kFormStripExtra;
    } else {
        // A negative gap must not make the strip thinner. It is passed on as 0 and then moves the
        // strip up, so a gap of -40 keeps the height and starts 40 earlier.
        const LONG gap = att.GetLineGapForHeight(line->m_height + line->m_extra);
        GetLineStripSpan(holder, line, att, std::max<LONG>(gap, 0), &t, &h);
        t += std::min<LONG>(gap, 0);
    }
    LONG overhang = kLineEndOverhang;
    // The stored positions count only while their flag is set. A last position 250 past the
    // holder's end gives an overhang of 450; one 150 past it is covered by the usual 200.
    if ((line->m_flags[2] & line_flag::kXPositionsValid) && !line->m_xPositions.empty()) {
        const LONG beyond = line->m_xPositions.back() - HolderAxisLength(holder);
        if (beyond > kLineEndOverhang)
            overhang = beyond + kLineEndOverhang;
    }
    LONG lead = kLineStartLead;
    const ParaBorder border = BorderOf(att);
    if (border.sides) {
        static constexpr LONG kFixedThickness[] = {72, 87, 87, 130};
        // Styles 6 to 9 have fixed thicknesses and ignore the width byte. Style 7 gives 87, so r
        // is 43 and edge is 63.
        const LONG thickness = border.style >= 6 && border.style <= 9 ? kFixedThickness[border.style - 6] : border.width;
        const LONG r = thickness / 2;
        const LONG edge = r + 20;
        if (r >= 181) {
            if (border.sides & 8)
                overhang += r - 180;
            if (border.sides & 4)
                lead = r + 20;
        }
        // A top border moves the start up and adds the same amount to the height, so the lower
        // edge stays where it was. A bottom border needs only the added height.
        if (border.sides & 1) {
            h += edge;
            t -= edge;
        }
        if (border.sides & 2)
            h += edge;
        if (border.sides & 0x20) {
            h += border.shadow;
            // The usual overhang already has room for a shadow of up to 200, so only a larger one
            // widens the area.
            if (border.shadow > kLineEndOverhang)
                overhang += border.shadow;
        }
    }
    const RECT& r = holder->m_rect;
    // Lines in a vertical holder stack from the right edge leftwards, so t is taken off the right
    // side, and lead and overhang go to the top and bottom. With right 1000, t 100 and h 50, the
    // area runs from 910 to 960.
    if (IsVerticalHolder(holder))
        *out = {r.right - t - h + 60, r.top - lead, r.right - t + 60, r.bottom + overhang};
    else
        *out = {r.left - lead, r.top + t, r.right + overhang, r.top + t + h};
    NormalizeRect(out);
    return TRUE;
}

// Returns 0 for a character in no group, 1 for one with flag 0x1 and 2 for the other group
// characters. The start and end results are optional and are set to 0 first, so they are valid on
// every return.
int CKivDoc::GetCharGroupFlags(KVLine* line, int index, int* start, int* end)
{
    if (start)
        *start = 0;
    if (end)
        *end = 0;
    if (!line)
        return 0;
    // An index outside the line moves to the neighbouring line of the flow: -1 reads the last
    // character of the previous line, so a caret at offset 0 can be tested against what comes
    // before it.
    if (index < 0) {
        line = GetPrevLineInFlow(line);
        index = line ? line->GetNodeCount() - 1 : -1;
    } else if (index >= line->GetNodeCount()) {
        line = GetNextLineInFlow(line);
        index = 0;
    }
    const KVCharNode* node = line ? line->GetNode(index) : nullptr;
    const KVTextAtt* att = node && node->IsTextCarrying() ? GetNodeTextAtt(*node) : nullptr;
    if (!att || !att->IsRubyPart())
        return 0;
    if (start)
        *start = (att->rubyFlags & 0x4) ? 1 : 0;
    if (end)
        *end = (att->rubyFlags & 0x8) ? 1 : 0;
    return (att->rubyFlags & 0x1) ? 1 : 2;
}

// Both neighbours must be group characters with no boundary between them. Between two adjoining
// groups the first one's end flag or the second one's start flag gives FALSE, so the caret may
// stand there.
BOOL CKivDoc::IsInsideCharGroup(KVLine* line, int offset)
{
    int beforeStart = 0;
    int beforeEnd = 0;
    int atStart = 0;
    int atEnd = 0;
    if (!GetCharGroupFlags(line, offset - 1, &beforeStart, &beforeEnd) || !GetCharGroupFlags(line, offset, &atStart, &atEnd))
        return FALSE;
    return !beforeEnd && !atStart;
}

namespace {
// The ruby flags of the character after a position (0 when none or in no group).
const KVTextAtt* RubyAfter(CKivDoc& doc, const KVTextPos& p)
{
    const KVCharNode* node = p.GetAdjacentNode(KVTextPos::kAfter);
    const KVTextAtt* att = node && node->IsTextCarrying() ? doc.GetNodeTextAtt(*node) : nullptr;
    // The whole attribute is returned, since SkipCharGroup also needs its mode.
    return att && att->IsRubyPart() ? att : nullptr;
}
}  // namespace

// Moves the position past the character with the end flag, or to the first character outside a
// group if that comes sooner. A position not before a group character stays put and still gives
// TRUE; on FALSE it is unchanged.
BOOL CKivDoc::FindCharGroupEnd(KVTextPos& position)
{
    KVTextPos walker = position;
    for (int guard = 0; guard < 65536; ++guard) {
        const KVTextAtt* att = RubyAfter(*this, walker);
        if (!att) {
            position = walker;
            return TRUE;
        }
        // Read before the step, because the flag belongs to the character about to be passed and
        // the position must end up behind it.
        const bool ends = (att->rubyFlags & 0x8) != 0;
        // Over the character itself, even the last one of a paragraph's line.
        if (walker.m_offset < walker.m_line->GetNodeCount())
            ++walker.m_offset;
        else if (!walker.Next(FALSE))
            return FALSE;
        if (ends) {
            position = walker;
            return TRUE;
        }
    }
    return FALSE;
}

// Walks back until the character after the walker has the start flag. If the walk leaves the group
// without meeting one, the position becomes that of the last group character passed.
BOOL CKivDoc::FindCharGroupStart(KVTextPos& position)
{
    KVTextPos walker = position;
    KVTextPos lastPassed;
    bool passed = false;
    for (int guard = 0; guard < 65536; ++guard) {
        const KVTextAtt* att = RubyAfter(*this, walker);
        if (!att) {
            if (passed)
                position = lastPassed;
            return TRUE;
        }
        if (att->rubyFlags & 0x4) {
            position = walker;
            return TRUE;
        }
        lastPassed = walker;
        passed = true;
        if (!walker.Prev(FALSE))
            return FALSE;
    }
    return FALSE;
}

BOOL CKivDoc::SkipCharGroup(KVTextPos& position)
{
    const KVTextAtt* here = RubyAfter(*this, position);
    // The mode of the first character fixes the direction for the whole walk: forwards for mode 2,
    // otherwise backwards.
    const bool forward = here && here->RubyMode() == 2;
    KVTextPos walker = position;
    KVTextPos lastText;
    bool passedText = false;
    for (int guard = 0; guard < 65536; ++guard) {
        const KVTextAtt* att = RubyAfter(*this, walker);
        if (!att) {
            if (passedText)
                position = lastText;
            return TRUE;
        }
        // Stops in front of the first character with flag 0x1, the kind GetCharGroupFlags reports
        // as 1. If the group ends before one is met, the last group character passed is used.
        if (att->rubyFlags & 0x1) {
            position = walker;
            return TRUE;
        }
        lastText = walker;
        passedText = true;
        if (!(forward ? walker.Next(FALSE) : walker.Prev(FALSE)))
            return FALSE;
    }
    return FALSE;
}

// Unlike GetCharGroupFlags, this does not carry an index over to a neighbouring line. No line, no
// node or a node without text gives FALSE.
BOOL CKivDoc::IsCaretSkipChar(KVLine* line, int index)
{
    const KVCharNode* node = line ? line->GetNode(index) : nullptr;
    const KVTextAtt* att = node && node->IsTextCarrying() ? GetNodeTextAtt(*node) : nullptr;
    return att && (att->options & 0x04) != 0;
}
