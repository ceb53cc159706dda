// The heights of a laid-out line as layout and painting read them once objects and ruby text
// are in it, and what objects anchored to its paragraph add above and below it.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/TextFlow.h"
#include "docmodel/CharGroupMeasuring.h"

namespace {
// Lets the functions below skip the walk over the nodes for lines without anchors.
bool HasAnchors(const KVLine& line) { return (line.m_flags[0] & line_flag::kHasAnchors) != 0; }

const KVFrame* HolderOf(const KVLine& line) { return line.m_pOwner ? line.m_pOwner->m_pOwnerFrame : nullptr; }

// Null without a document, for a node that is no object anchor, or when the lookup finds no frame,
// so callers test the result alone.
KVFrame* FrameOf(CKivDoc* doc, const KVLine& line, const KVCharNode& node)
{
    return doc && node.IsObjectAnchor() ? doc->FindFrameById(node.value, HolderOf(line)) : nullptr;
}

// Codes up to 255 take the Latin size of the attribute, higher ones the wide size.
int SizeOf(const KVTextAtt& att, WORD code) { return code <= 255 ? att.sizeLatin : att.sizeWide; }

// Floating frames anchored to the paragraph (not placed in the text) whose anchor is in line.
template <typename Visit>
void ForEachParagraphAnchored(const KVLine& line, Visit visit)
{
    if (!HasAnchors(line))
        return;
    CKivDoc* doc = line.GetDocument();
    for (int i = 0; i < line.GetNodeCount(); ++i) {
        KVFrame* frame = FrameOf(doc, line, *line.GetNode(i));
        if (frame && !frame->IsPlacedInText() && frame->m_anchorKind == anchor_kind::kParagraph)
            visit(*frame);
    }
}
}  // namespace

// Without anchors the stored heights already describe the text. With anchors the height is worked
// out again from the text nodes alone, so that a tall object in the line does not count as text.
LONG KVLine::GetTextHeight() const
{
    if (!HasAnchors(*this))
        return m_height + m_extra;
    CKivDoc* doc = GetDocument();
    if (!doc || !doc->m_textAtts)
        return m_height + m_extra;
    const BOOL vertical = HolderOf(*this) && HolderOf(*this)->m_direction != 0;
    LONG largest = 0;
    LONG rubyExtra = 0;
    for (int i = 0; i < GetNodeCount(); ++i) {
        const KVCharNode& node = *GetNode(i);
        if (node.IsObjectAnchor() || !node.IsTextCarrying())
            continue;
        const KVTextAtt& att = doc->m_textAtts->GetAttOrDefault(node.attIndex);
        KVCharGroupMetrics group;
        if (att.IsStackedRuby() && doc->MeasureCharGroup(m_pNodes, i, vertical, &group)) {
            // A stacked group counts as one unit: its base size competes with the plain characters
            // and its second size is kept apart.
            largest = std::max<LONG>(largest, group.crossSize);
            rubyExtra = std::max<LONG>(rubyExtra, group.secondCrossSize);
            // The loop's own increment then lands on the first node after the group: a group of 3
            // at index 4 sets i to 6, and the next pass reads 7.
            i += group.count - 1;
            continue;
        }
        largest = std::max<LONG>(largest, SizeOf(att, node.Code()));
    }
    // The two maxima may come from different nodes. A group of 10 with a second size of 5 beside a
    // character of 14 gives 19.
    return largest + rubyExtra;
}

// A first pass finds out whether the stored height can be used as it is. It is measured again only
// for stacked ruby text or, when anyAnchor is set, for object anchors.
LONG KVLine::GetPaintHeight(CKivDoc* doc, BOOL anyAnchor) const
{
    if (!doc || !doc->m_textAtts)
        return m_height;
    bool stackedRuby = false;
    bool anchors = false;
    for (int i = 0; i < GetNodeCount(); ++i) {
        const KVCharNode& node = *GetNode(i);
        if (node.IsObjectAnchor())
            anchors = true;
        else if (node.IsTextCarrying() && doc->m_textAtts->GetAttOrDefault(node.attIndex).IsStackedRubyText())
            stackedRuby = true;
    }
    if (!stackedRuby && !(anyAnchor && anchors))
        return m_height;
    const BOOL vertical = HolderOf(*this) && HolderOf(*this)->m_direction != 0;
    LONG largest = 0;
    for (int i = 0; i < GetNodeCount(); ++i) {
        const KVCharNode& node = *GetNode(i);
        if (node.IsObjectAnchor()) {
            const KVFrame* frame = FrameOf(doc, *this, node);
            // In a holder with a non-zero direction the line's height runs along the frame's
            // width. Floating frames do not count.
            if (frame && frame->IsPlacedInText())
                largest = std::max(largest, vertical ? frame->GetWidth(TRUE) : frame->GetHeight(TRUE));
        } else if (node.IsTextCarrying()) {
            const KVTextAtt& att = doc->m_textAtts->GetAttOrDefault(node.attIndex);
            // Stacked ruby text is left out, so the result covers the base text and the objects
            // placed in the text.
            if (!att.IsStackedRubyText())
                largest = std::max<LONG>(largest, SizeOf(att, node.Code()));
        }
    }
    // The measured value can only lower the stored height, never raise it.
    return largest <= m_height ? largest : m_height;
}

// On a line with anchors the extra is reported only if some text node has ruby text of mode 1;
// otherwise the result is 0.
LONG KVLine::GetRubyExtra() const
{
    if (!HasAnchors(*this))
        return m_extra;
    CKivDoc* doc = GetDocument();
    if (!doc || !doc->m_textAtts)
        return 0;
    for (int i = 0; i < GetNodeCount(); ++i) {
        const KVCharNode& node = *GetNode(i);
        if (node.IsTextCarrying() && !node.IsObjectAnchor()) {
            const KVTextAtt& att = doc->m_textAtts->GetAttOrDefault(node.attIndex);
            if (att.IsRubyText() && att.RubyMode() == 1)
                return m_extra;
        }
    }
    return 0;
}

// How far the lowest paragraph-anchored frame reaches below the line and its gap. A frame at
// offset 200 with height 700 ends at 900; with a gap of 100, no extra and a height of 300, 500
// remain.
LONG KVLine::GetAnchoredOverhang() const
{
    LONG lowest = 0;
    bool any = false;
    ForEachParagraphAnchored(*this, [&](const KVFrame& frame) {
        lowest = std::max(lowest, frame.m_anchorOffset.y + frame.GetHeight(FALSE));
        any = true;
    });
    if (!any)
        return 0;
    CKivDoc* doc = GetDocument();
    const LONG gap = doc ? doc->GetLineGap(this, 0) : 0;
    return std::max<LONG>(lowest - gap - m_extra - m_height, 0);
}

// A negative vertical offset puts a frame above the line. Offsets of -120 and 40 give 120; the
// start value 0 keeps frames below from counting.
LONG KVLine::GetAnchoredRise() const
{
    LONG rise = 0;
    ForEachParagraphAnchored(*this, [&](const KVFrame& frame) { rise = std::max(rise, -frame.m_anchorOffset.y); });
    return rise;
}

BOOL KVLine::IsTableOnlyLine() const
{
    CKivDoc* doc = GetDocument();
    bool any = false;
    for (int i = 0; i < GetNodeCount(); ++i) {
        const KVCharNode& node = *GetNode(i);
        if (node.IsTextLike() && node.Code() == 10 && i == GetNodeCount() - 1)
            continue;  // the paragraph mark after the table
        const KVFrame* frame = FrameOf(doc, *this, node);
        // A text character or a non-table object placed in the text disqualifies the line.
        // Floating frames pass, whatever their kind.
        if (!frame || (frame->m_kind != frame_kind::kTable && frame->IsPlacedInText()))
            return FALSE;
        any = true;
    }
    // A line holding nothing but its paragraph mark, or no nodes at all, is not a table line.
    return any;
}

// Looks at the line before this one and at the start of the next paragraph: either on this line's
// page means company. Called on a later line of a paragraph, it would count the paragraph's own
// previous line.
BOOL KVLine::IsParagraphAloneOnPages(CKivDoc* doc) const
{
    const KVPage* page = GetPage();
    if (!doc || !page)
        return FALSE;
    if (const KVLine* before = GetPrevLineInFlow(this); before && before->GetPage() == page)
        return FALSE;
    if (const KVLine* next = GetNextParagraphStart(); next && next->GetPage() == page)
        return FALSE;
    // The walk goes on to the paragraph's last line, on whatever page that lies, because one table
    // placed in the text is enough to refuse.
    for (const KVLine* l = this; l; l = GetNextLineInFlow(l)) {
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            const KVFrame* frame = FrameOf(doc, *l, *l->GetNode(i));
            if (frame && frame->m_kind == frame_kind::kTable && frame->IsPlacedInText())
                return FALSE;
        }
        if (l->IsParagraphEnd())
            break;
    }
    return TRUE;
}

int KVParaAtt::GetLineGap(const KVLine* line, BOOL skipTableLines) const
{
    CKivDoc* doc = line ? line->GetDocument() : nullptr;
    if (!doc)
        return 0;
    // Table lines lose their gap only if the caller asks for it and bit 0x1 of the second flag
    // word is clear.
    if (skipTableLines && !(doc->m_flags2 & 0x1) && line->IsTableOnlyLine())
        return 0;
    // The text height is used rather than the stored one, so an object in the line does not widen
    // the gap.
    return GetLineGapForHeight(line->GetTextHeight());
}
