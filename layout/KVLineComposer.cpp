// The frame of one line's composition: where the line sits in its holder, whether the holder
// still has room for it, how its flags, heights and positions are recorded once it is broken,
// and whether composing may stop after it.
#include "layout/KVLineComposer.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/ControlNodes.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextWrap.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "layout/ManuscriptGrid.h"
#include "layout/NoteAreas.h"
#include "layout/PageOverflow.h"
#include "tables/KVFrameMove.h"
#include "tables/TableSplit.h"

long long KVLineComposer::s_composedLines = 0;

namespace {
constexpr BYTE kUnlimitedHeight = 0x10;  // frame flag byte 3
constexpr BYTE kAlignBits = 0x0C;        // frame flag byte 0: vertical alignment
constexpr BYTE kAutoWidth = 0x20;        // frame flag byte 1: the width follows the text
constexpr int kBandStep = 100;
// Cuts of one line's table in one composition; each leaves less above the cut.
constexpr int kMaxTableSplits = 4;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

bool IsPlaced(const KVLine* line) { return line->m_position != KVLine::kUnplaced; }

bool HoldsLineFeed(const KVLine* line)
{
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (node->Code() == 10 && (node->IsTextLike() || (node->kind == node_kind::kField && node->flags != 1 &&
                                                          node->flags != 2)))
            return true;
    }
    return false;
}

bool IsBreakOnlyLine(const KVLine* line)
{
    return line->GetNodeCount() == 1 && (line->GetNode(0)->IsColumnBreak() || line->GetNode(0)->IsPageBreak());
}

int PageNumberOf(const KVPage* page) { return page ? GetPageIndex(page) + 1 : 0; }

// The body frame without lines that the text after a break in `frame` belongs in, when that
// text stands further on, in `nextHolder`: for a column break the next column, or the next page's
// first where `frame` is its page's last; for a page break the next page's first. Null when the
// text stands where it belongs, or on the break's own page (the break moves it on itself).
KVFrame* EmptyHolderAfterBreak(KVFrame* frame, KVFrame* nextHolder, bool pageBreak)
{
    const KVPage* page = GetHolderPage(frame);
    if (pageBreak && GetHolderPage(nextHolder) == page)
        return nullptr;
    KVFrame* following = GetNextLineHolder(frame);
    while (pageBreak && following && GetHolderPage(following) == page)
        following = GetNextLineHolder(following);
    return following && following != nextHolder && !following->GetFirstLine() ? following : nullptr;
}
}  // namespace

bool KVLineComposer::IsBodyText() const { return frame && frame->m_kind == frame_kind::kBodyText; }

int KVLineComposer::NodeCount() const { return nodes ? nodes->Count() : 0; }

const KVCharNode* KVLineComposer::Node(int index) const { return nodes ? nodes->NodeAt(index) : nullptr; }

const KVTextAtt* KVLineComposer::AttOf(const KVCharNode& node) const
{
    return node.IsTextCarrying() || node.kind == node_kind::kNote ? &textAtts->GetAttOrDefault(node.attIndex) : nullptr;
}

int KVLineComposer::FrameOrigin() const { return vertical ? rect.top : rect.left; }

int KVLineComposer::Total() const { return height + extra; }

int KVLineComposer::SpacingBelow() const
{
    if (doc->m_flags2 & layout_flags::kNoSpacingBelow)
        return 0;
    // The gap of a line of this height, as the document will read it once it is stored.
    const LONG savedHeight = line->m_height;
    const LONG savedExtra = line->m_extra;
    line->m_height = height;
    line->m_extra = extra;
    const LONG gap = doc->GetLineGap(line, 0);
    line->m_height = savedHeight;
    line->m_extra = savedExtra;
    return gap;
}

bool KVLineComposer::Begin(CKivDoc* d, KVPage* p, KVFrame* f, KVLine* l)
{
    if (!d || !p || !f || !l || !d->GetCaret() || !l->m_pOwner || l->GetNodeCount() == 0)
        return false;
    doc = d;
    page = p;
    frame = f;
    line = l;
    caret = d->GetCaret();
    lines = l->m_pOwner;
    if (KVLine* prev = lines->GetPrev(l); prev && !IsPlaced(prev)) {
        doc->PrepareLinesForLayout(frame, prev);
        return false;
    }
    frame->PrepareContent();
    nodes = l->m_pNodes;
    textAtts = doc->m_textAtts.get();
    if (!textAtts || !doc->m_paraAtts)
        return false;
    paraAtt = doc->m_paraAtts->GetAttOrDefault(l->m_paraAtt);
    rect = frame->m_rect;
    if (rect.left > rect.right || rect.top > rect.bottom) {
        if (rect.left > rect.right)
            std::swap(rect.left, rect.right);
        if (rect.top > rect.bottom)
            std::swap(rect.top, rect.bottom);
        frame->SetRect(rect, TRUE);
    }
    vertical = frame->m_direction != 0 ? 1 : 0;
    // On a paper form the body text sits on the form's rows (letter paper: its ruled lines), and
    // in its cells when it has more than one cell per row.
    form = IsBodyText() && IsOnPaperForm(doc) ? doc->m_formInfo.get() : nullptr;
    grid = form && form->m_columns > 1 && doc->IsFormLayoutActive() ? 1 : 0;
    cell = grid ? static_cast<int>(form->m_cellWidth) : 0;
    half = cell / 2;
    gridOffset = 0;
    return true;
}

bool KVLineComposer::MeasureParagraph()
{
    WidenAutoWidthFrame();
    LONG s = 0;
    LONG w = 0;
    if (!doc->GetLineExtent(frame, line, &s, &w, TRUE) || w == 0) {
        doc->PrepareLinesForLayout(frame, line);
        return false;
    }
    start = std::max<LONG>(s, 0);
    extent = w;
    KVLine* prev = lines->GetPrev(line);
    const DWORD flags2 = doc->m_flags2;
    if (form) {
        top = GridBandTop(prev);
    } else if (prev) {
        top = prev->m_position;
        if (!(prev->m_flags[0] & line_flag::kHasAnchors))
            top += prev->m_extra;
        top += doc->GetLineGap(prev, 0);
        top += WebBandAdjustment(prev);
        if (prev->IsParagraphEnd())
            top += paraAtt.spaceBefore;
    } else {
        top = vertical ? frame->m_textMargins.right : frame->m_textMargins.top;
        const bool alignedFrame = (frame->m_flags[0] & kAlignBits) != 0 && (flags2 & layout_flags::kNoSpacingBelow);
        const KVLine* before = GetPrevLineInFlow(line);
        const bool continued = IsBodyText() && (flags2 & layout_flags::kParagraphKeeps) && before &&
                               !before->IsParagraphEnd();
        if (!alignedFrame && !continued && (!before || before->IsParagraphEnd()))
            top += paraAtt.spaceBefore;
    }
    if (!MeasureChars(0))
        return false;
    // Text wrap: the page's wrapping frames, and frames anchored in earlier lines of the holder.
    wrapState = 0;
    if (IsBodyText() && page->m_runAround && page->m_runAround->GetCount() > 0)
        wrapState |= 2;
    for (KVLine* l = lines->GetHead(); l && l != line && !(wrapState & 1); l = lines->GetNext(l))
        if (l->m_flags[0] & line_flag::kHasAnchors)
            wrapState |= 1;
    // A frame anchored in this very line keeps the text of the line away too (a floating frame
    // is anchored at the start of the paragraph its top stands in), but does not make the line
    // one that the page's objects push on.
    ownAnchors = (line->m_flags[0] & line_flag::kHasAnchors) != 0;
    // The limit: the frame's height less its bottom margin and the page areas reaching into it.
    const LONG frameLength = vertical ? rect.right - rect.left : rect.bottom - rect.top;
    limit = frameLength - (vertical ? frame->m_textMargins.left : frame->m_textMargins.bottom);
    if (IsBodyText() && !vertical) {
        const KVFrame* area = page->GetNoteArea();
        if (!area || area->GetFirstLine() == nullptr)
            area = page->GetFooterArea();
        if (area && area->m_rect.top < rect.bottom && area->m_rect.bottom > rect.top)
            limit -= rect.bottom - std::max(area->m_rect.top, rect.top);
    }
    if (form && !vertical)
        limit = GridLimit();
    limit = std::max(limit, 0);
    return true;
}

bool KVLineComposer::ComputeBand(RECT* band) const
{
    const int total = Total() + ((doc->m_flags2 & layout_flags::kNoSpacingBelow) ? 0 : SpacingBelow());
    if (vertical) {
        band->right = rect.right - (gridOffset + top);
        band->left = band->right - total;
        band->top = rect.top + start;
        band->bottom = band->top + extent;
    } else {
        band->left = rect.left + start;
        band->right = band->left + extent;
        band->top = rect.top + gridOffset + top;
        band->bottom = band->top + total;
    }
    return true;
}

void KVLineComposer::ReadSegments()
{
    segments.clear();
    if (holdsTable || (wrapState == 0 && !ownAnchors)) {
        // A table is not wrapped round a frame that keeps the text away: its line takes the
        // whole band only where no such frame reaches into it, and goes further down otherwise.
        if (holdsTable && (wrapState != 0 || ownAnchors) && !BandIsFree()) {
            segmentCount = 0;
            return;
        }
        segments.emplace_back(start, extent);
        SetLineSegmentBand(FrameOrigin() + start, FrameOrigin() + start + extent);
    } else {
        RECT band{};
        ComputeBand(&band);
        const int n = GetLineSegments(IsBodyText() ? page->m_runAround : nullptr, frame, line, band);
        for (int i = 0; i < n; ++i) {
            LONG s = 0;
            LONG len = 0;
            if (GetLineSegment(i, &s, &len))
                segments.emplace_back(static_cast<int>(s) - FrameOrigin(), static_cast<int>(len));
        }
    }
    segmentCount = static_cast<int>(segments.size());
}

bool KVLineComposer::BandIsFree() const
{
    RECT band{};
    ComputeBand(&band);
    LONG s = 0;
    LONG len = 0;
    return GetLineSegments(IsBodyText() ? page->m_runAround : nullptr, frame, line, band) == 1 &&
           GetLineSegment(0, &s, &len) && s == FrameOrigin() + start && len == extent;
}

int KVLineComposer::FitInHolder()
{
    const DWORD flags2 = doc->m_flags2;
    if (top < 0)
        top = 0;
    if ((flags2 & layout_flags::kParagraphKeeps) && IsBreakOnlyLine(line)) {
        height = 1;
        extra = 0;
    }
    if (Total() < 1)
        height = 1;
    const bool unlimited = (frame->m_flags[3] & kUnlimitedHeight) != 0;
    const bool firstInHolder = lines->GetHead() == line;
    const bool overflows = IsBodyText() || frame->m_kind == frame_kind::kCellText;
    if (!unlimited && top >= limit) {
        if ((flags2 & layout_flags::kParagraphKeeps) && IsBreakOnlyLine(line)) {
            top = limit - 1;
        } else if (overflows) {
            if (!firstInHolder)
                return compose_result::kHolderFull;
            limit = top;
        } else {
            doc->PrepareLinesForLayout(frame, line);
            return compose_result::kEnd;
        }
    }
    const int savedTop = top;
    for (;;) {
        line->m_height = height;
        line->m_extra = extra;
        ReadSegments();
        segment = 0;
        while (segment < segmentCount && segments[segment].second <= 0)
            ++segment;
        if (segment >= segmentCount) {
            if (top + Total() < limit) {
                top += kBandStep;
                continue;
            }
            break;
        }
        int bottom = top + Total();
        if (frame->m_kind == frame_kind::kCellText && !(flags2 & layout_flags::kNoSpacingBelow))
            bottom += SpacingBelow();
        bool fits = unlimited || bottom <= limit;
        if (fits && IsBodyText() && (flags2 & layout_flags::kParagraphKeeps) && (paraAtt.spacingKind & 0x04) &&
            line->GetNodeCount() > 0 && !unlimited)
            fits = top + static_cast<int>((Total() + SpacingBelow()) * 0.8) <= limit;
        // A table in the body text takes rows of its next part back into the room left, or is
        // cut where the holder ends; either way the line is measured and fitted again.
        if (holdsTable && IsBodyText() && !unlimited) {
            if (fits && firstPass && limit - top - Total() > 0) {
                firstPass = 0;
                if (PullTablePartBack(limit - top - Total()) == 1 && RemeasureHeights())
                    continue;
            } else if (!fits && tableSplits < kMaxTableSplits) {
                ++tableSplits;
                firstPass = 0;
                int changed = SplitTablesAtHolderEnd(limit - top, split_mode::kFit);
                if (!changed && firstInHolder)
                    changed = SplitTablesAtHolderEnd(limit - top, split_mode::kForce);
                if (changed && RemeasureHeights())
                    continue;
            }
        }
        if (fits)
            return compose_result::kNothingMore;
        break;
    }
    // The holder is full.
    if (IsBodyText()) {
        if (firstInHolder && KeepsFirstLine()) {
            // A first line taller than its holder stays, so that overflow cannot run forever.
            top = savedTop;
            if (segments.empty() || segment >= segmentCount) {
                segments.assign(1, {start, extent});
                segmentCount = 1;
                segment = 0;
            }
            return compose_result::kNothingMore;
        }
        return compose_result::kHolderFull;
    }
    if (overflows && frame->m_pCell)
        return compose_result::kHolderFull;
    if (firstInHolder) {
        top = savedTop;
        if (segments.empty() || segment >= segmentCount) {
            segments.assign(1, {start, extent});
            segmentCount = 1;
            segment = 0;
        }
        return compose_result::kNothingMore;
    }
    doc->PrepareLinesForLayout(frame, line);
    return compose_result::kEnd;
}

bool KVLineComposer::KeepsFirstLine() const
{
    // A first line taller than its holder stays, so that overflow cannot run on for ever; but a
    // first line that objects on the page keep out of its band goes on to the next page. Only the
    // page's own header and footer areas do not count as such objects.
    if ((doc->m_flags2 & layout_flags::kWrapFloating) || wrapState == 0)
        return true;
    if (wrapState != 2 || !page->m_runAround)
        return false;
    const int count = page->m_runAround->GetCount();
    if (count < 1 || count > 2)
        return false;
    const KVFrame* header = page->GetHeaderArea();
    const KVFrame* footer = page->GetFooterArea();
    for (int i = 0; i < count; ++i) {
        const DWORD number = page->m_runAround->GetAt(i).frameNumber;
        if (!(header && header->m_frameNumber == number) && !(footer && footer->m_frameNumber == number))
            return false;
    }
    return true;
}

void KVLineComposer::StartParagraph()
{
    startTop = line->m_position;
    startTotal = line->m_extra + line->m_height;
    startCount = NodeCount();
    nextLine = GetNextNonEmptyLine(line);
    startNextCount = nextLine ? nextLine->GetNodeCount() : 0;
    line->m_flags[0] = 0;
    line->m_flags[2] &= static_cast<BYTE>(~0x0F);
    line->m_flags[3] &= static_cast<BYTE>(~0x03);
    line->m_flags[2] |= line_flag::kNeedsLayout | line_flag::kInLayout;
    startFirstNote = startLastNote = 0;
    for (int i = 0; i < NodeCount(); ++i) {
        const KVCharNode* node = Node(i);
        if (node->kind == node_kind::kNote && node->flags == node_flag::kFootnoteAnchor) {
            const int number = static_cast<int>(node->value & 0xFFFF);
            if (!startFirstNote)
                startFirstNote = number;
            startLastNote = number;
        }
    }
    ++s_composedLines;
}

void KVLineComposer::RecordFlags()
{
    const KVLine* prev = GetPrevLineInFlow(line);
    const KVLine* next = GetNextLineInFlow(line);
    BYTE f0 = 0;
    if (!prev || prev->IsParagraphEnd() || ((prev->m_flags[2] & line_flag::kNeedsLayout) && prev->EndsWithLineFeed()))
        f0 |= line_flag::kParaStart;
    if (!next || HoldsLineFeed(line))
        f0 |= line_flag::kParaEnd;
    objectNodes.clear();
    spaceNodes.clear();
    holdsTable = 0;
    firstNote = lastNote = 0;
    for (int i = 0; i < NodeCount(); ++i) {
        const KVCharNode& node = *Node(i);
        if (node.IsObjectAnchor()) {
            if (KVFrame* object = doc->FindFrameById(node.value, frame)) {
                objectNodes.push_back(static_cast<WORD>(i));
                f0 |= line_flag::kHasAnchors;
                if (object->m_kind == frame_kind::kTable)
                    holdsTable = 1;
            }
        } else if (node.kind == node_kind::kField && node.flags != 0 && !node.IsTextLike()) {
            f0 = static_cast<BYTE>((f0 & ~line_flag::kFieldBits) | 0x10);
        } else if (node.kind == node_kind::kBookmark && node.flags != 0) {
            f0 |= line_flag::kHasBookmarks;
        } else if (node.kind == node_kind::kNote) {
            if (node.flags == node_flag::kFootnoteAnchor) {
                f0 |= line_flag::kHasFootnote;
                const int number = static_cast<int>(node.value & 0xFFFF);
                if (!firstNote)
                    firstNote = number;
                lastNote = number;
            } else if (node.flags == node_flag::kEndnoteAnchor) {
                f0 |= line_flag::kHasEndnote;
            } else if (node.flags == node_flag::kFootnoteMark) {
                line->m_flags[3] |= line_flag::kHasFootnoteMark;
            } else if (node.flags == node_flag::kEndnoteMark) {
                line->m_flags[3] |= line_flag::kHasEndnoteMark;
            }
        }
        if (node.IsTextLike() && node.Code() == 32 && node.flags == 0 && i < static_cast<int>(advances.size()) &&
            advances[i] != 0)
            spaceNodes.push_back(static_cast<WORD>(i));
        if (node.IsTextCarrying() && textAtts->GetAttOrDefault(node.attIndex).word24 != 0)
            line->m_flags[2] |= line_flag::kComposerMark;
    }
    line->m_flags[0] = f0;
    line->m_flags[1] = holdsTable ? TablePartBits(next) : 0;
}

// A line holding a table: whether its first node continues a table the previous line's last
// node anchors, and whether its last node goes on in the next line that holds nodes.
BYTE KVLineComposer::TablePartBits(const KVLine* next) const
{
    auto tableAt = [&](const KVLine* l, int index) -> const KVFrame* {
        const KVCharNode* node = l ? l->GetNode(index) : nullptr;
        if (!node || !node->IsObjectAnchor())
            return nullptr;
        const KVFrame* holder = l->m_pOwner ? l->m_pOwner->m_pOwnerFrame : nullptr;
        const KVFrame* found = doc->FindFrameById(node->value, holder);
        return found && found->m_kind == frame_kind::kTable ? found : nullptr;
    };
    BYTE bits = line_flag::kHasTable;
    const KVLine* prev = GetPrevLineInFlow(line);
    const KVFrame* first = tableAt(line, 0);
    if (const KVFrame* before = prev ? tableAt(prev, prev->GetNodeCount() - 1) : nullptr;
        first && before && before != first && AreSameTableParts(before, first))
        bits |= line_flag::kSplitTableBefore;
    while (next && next->GetNodeCount() == 0)
        next = GetNextLineInFlow(next);
    const KVFrame* last = tableAt(line, NodeCount() - 1);
    if (const KVFrame* after = next ? tableAt(next, 0) : nullptr; last && after && after != last && AreSameTableParts(last, after))
        bits |= line_flag::kSplitTableAfter;
    return bits;
}

bool KVLineComposer::CommitLine(bool pullAcross)
{
    if (NodeCount() == 0)
        return false;
    RecordFlags();
    line->m_flags[2] &= static_cast<BYTE>(~line_flag::kNeedsLayout);
    line->m_position = top + gridOffset + height;
    line->m_height = height;
    line->m_extra = extra;
    GrowFrameToFirstNode();
    ShrinkGrownFrame();
    if (grid)
        PlaceGridLine();
    else if (paraAtt.GetAlignment() != 0)
        AlignLine();
    PlaceAnchoredObjects();
    // One position per node boundary: the composed ones, the last repeated for any boundary past them.
    const size_t composed = std::min<size_t>(positions.size(), static_cast<size_t>(NodeCount()) + 1);
    const LONG last = positions.empty() ? start : positions.back();
    line->m_xPositions.AssignEach(static_cast<size_t>(NodeCount()) + 1, [&](size_t i) {
        return int64_t{i < composed ? positions[i] : last};
    });
    // Breaking a paragraph into lines leaves each line the room of the nodes that moved on to
    // the next one; a finished line gives it back (a no-op when nothing is spare).
    if (line->m_pNodes)
        line->m_pNodes->FreeExtra();
    line->m_flags[2] |= line_flag::kXPositionsValid;
    line->m_flags[2] &= static_cast<BYTE>(~line_flag::kInLayout);
    RemoveEmptyLines(line, caret, FALSE);

    // The last line of a holder draws the text of the next holder back, so that composing goes
    // on here and overflow pushes on what does not fit. A note area does so while its notes are
    // laid out, for the texts of the notes being laid out: those whose anchors came back to its
    // page come back with them.
    const bool noteArea = frame->m_kind == frame_kind::kNoteArea && doc->GetLayoutNoteNumber() > 0;
    const bool flows = IsBodyText() || frame->m_kind == frame_kind::kCellText || noteArea;
    if (lines->GetTail() != line || !flows)
        return true;
    KVLine* next = GetNextLineInFlow(line);
    KVFrame* nextHolder = HolderOf(next);
    if (!next || !nextHolder || nextHolder == frame)
        return true;
    if (noteArea && next->m_noteNumber > doc->GetLayoutNoteNumber())
        return true;
    if (IsBodyText() && line->IsParagraphEnd()) {
        const KVCharNode* last = line->GetLastNode();
        if (last && (last->IsPageBreak() || last->IsColumnBreak())) {
            // The text after the break starts the holder that follows it, with body frames left
            // without lines before that text (a file saved so) drawing it back: a layout from
            // there gives what the layout after an edit there gives.
            if (KVFrame* empty = EmptyHolderAfterBreak(frame, nextHolder, last->IsPageBreak()))
                AppendHolderLines(empty, nextHolder);
            return true;
        }
    }
    if (pullAcross || frame->m_kind != frame_kind::kCellText) {
        if (tableMoved)
            tableMoved = 0;
        else
            AppendHolderLines(frame, nextHolder);
    }
    return true;
}

void KVLineComposer::PlaceAnchoredObjects()
{
    for (WORD index : objectNodes) {
        const KVCharNode* node = Node(index);
        KVFrame* object = node ? doc->FindFrameById(node->value, frame) : nullptr;
        if (!object)
            continue;
        object->m_pAnchorLine = line;
        object->m_anchorIndex = index;
        if (!object->IsPlacedInText()) {
            // A floating object follows its line onto its page; one anchored to the paragraph
            // also takes its place from the line.
            PlaceLineAnchoredFrame(doc, page, object);
            continue;
        }
        // An object in the text goes with its line onto the line's page: a line drawn back onto
        // the page before, or pushed on to the next, takes its objects along. The page it is
        // saved with is the page it is shown on.
        if (object->m_kind != frame_kind::kTable && object->m_pPage != page)
            object->SetPage(page, 7);
        if (vertical)
            continue;
        // An object in the text stands on the line's baseline like a character.
        const LONG w = object->m_rect.right - object->m_rect.left;
        const LONG h = object->m_rect.bottom - object->m_rect.top;
        const LONG x = rect.left + positions[index] + object->m_outerMargins.left;
        const LONG baseline = rect.top + line->m_position;
        LONG y = baseline - h - object->m_outerMargins.bottom;
        if (paraAtt.objectPlacement == 2)
            y = baseline - (height + h) / 2;
        else if (paraAtt.objectPlacement == 3)
            y = baseline - height + object->m_outerMargins.top;
        if (object->m_kind == frame_kind::kTable) {
            SetTablePage(object, page);
            MoveTableFrameBy(object, x - object->m_rect.left, y - object->m_rect.top);
        }
        else if (x != object->m_rect.left || y != object->m_rect.top) {
            const LONG dx = x - object->m_rect.left;
            const LONG dy = y - object->m_rect.top;
            object->SetRect(RECT{x, y, x + w, y + h}, TRUE);
            // What stands in the object's own text goes with it: a frame anchored to one of its
            // paragraphs is placed from its lines, and would be left where the object stood.
            MoveAnchoredObjects(doc, object, dx, dy, FALSE);
        }
    }
}

void KVLineComposer::MoveCaretOffLineEnd()
{
    if (!caret || caret->m_mode == caret_mode::kNone || caret->m_line != line || caret->m_offset < NodeCount())
        return;
    if (KVLine* next = GetNextLineInFlow(line))
        caret->SetPos(next, 0, KVCaret::kKeepMode);
}

void KVLineComposer::HandleBreakNode(const KVCharNode& node)
{
    RemoveEmptyLines(line, caret, FALSE);
    KVLine* next = GetNextLineInFlow(line);
    if (!next) {
        bool pendingBefore = false;
        for (KVLine* l = page->GetFirstLine(); l && l != line; l = GetNextLineInFlow(l))
            if (l->m_flags[2] & line_flag::kNeedsLayout)
                pendingBefore = true;
        if (!pendingBefore)
            doc->RemoveEmptyPagesFrom(PageNumberOf(page) + 1);
    }
    if (doc->m_flags & kivdoc_flags::kWebLayout)
        return;
    if (node.IsPageBreak()) {
        if (!next)
            return;
        if (next->GetPage() != page) {
            doc->RemoveEmptyPagesFrom(PageNumberOf(page) + 1);
        } else {
            KVFrame* holder = HolderOf(next);
            if (LONG note = GetFirstFootnoteAnchorOnPage(doc, page, holder, next))
                doc->MoveFootnoteToNextPage(page, note);
            doc->MoveOverflowToNextPage(page, holder, next);
        }
    } else if (node.IsColumnBreak()) {
        KVLine* following = lines->GetNext(line);
        if (!following)
            return;
        if (LONG note = GetFirstFootnoteAnchor(doc, frame, following))
            doc->RelocateFootnote(page, frame, note);
        doc->MoveOverflowToNextHolder(page, frame, following);
    }
}

int KVLineComposer::Finish()
{
    if (!(doc->m_flags & kivdoc_flags::kWebLayout) && IsBodyText()) {
        if (startFirstNote && !firstNote)
            MoveNoteTextsToArea(doc, page, frame, startFirstNote);
        if (firstNote && doc->GetLayoutNoteNumber() == 0 &&
            doc->LayoutNoteArea(frame, line, firstNote, lastNote) == 1) {
            // The area may have drawn its notes' texts back from a later page, which the end of
            // the flow left standing while they were still on it: the flow's last line, with its
            // notes now laid out here, lets the empty pages after it go.
            if (!GetNextLineInFlow(line))
                doc->RemoveEmptyPagesFrom(PageNumberOf(page) + 1);
            return compose_result::kGoOn;
        }
    }
    if (IsBulkReflow() || holdsTable || (frame->m_flags[0] & kAlignBits))
        return compose_result::kGoOn;
    return CheckStable();
}

bool KVLineComposer::IsKeyWaitingForCaret()
{
    return IsKeyInputPending() != FALSE;
}

int KVLineComposer::CheckStable()
{
    KVLine* next = GetNextLineInFlow(line);
    const bool textCaret = caret && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock);
    KVLine* caretLine = textCaret ? caret->m_line : nullptr;
    if (textCaret && (!caretLine || !HolderOf(caretLine) || !caretLine->GetPage()))
        return compose_result::kGoOn;
    if (!next) {
        if (IsBodyText()) {
            doc->m_pendingLayoutPage = 0;
            doc->RemoveEmptyPagesFrom(PageNumberOf(page) + 1);
        }
        return compose_result::kEnd;
    }
    if (frame->m_kind == frame_kind::kNoteArea && doc->GetLayoutNoteNumber() > 0)
        return next->m_noteNumber > doc->GetLayoutNoteNumber() ? compose_result::kEnd : compose_result::kGoOn;
    const bool nextUnchanged = next == nextLine && next->GetNodeCount() == startNextCount &&
                               (next->m_flags[2] & line_flag::kXPositionsValid) &&
                               !(next->m_flags[2] & line_flag::kNeedsLayout) && IsPlaced(next);
    const int total = line->m_height + line->m_extra;
    const LONG bottom = line->m_position + line->m_extra + doc->GetLineGap(line, 0);
    const bool clearBelow = HolderOf(next) != frame || next->m_position - next->m_height >= bottom;
    if (nextUnchanged && line->m_position == startTop && total == startTotal && line->IsParagraphEnd() &&
        line->m_extra == 0 && clearBelow) {
        if (!IsBodyText())
            return compose_result::kEnd;
        const int pageNumber = PageNumberOf(page);
        if (doc->m_pendingLayoutPage <= 0)
            return compose_result::kEnd;
        if (doc->m_pendingLayoutPage < pageNumber) {
            doc->m_pendingLayoutPage = 0;
            return compose_result::kEnd;
        }
        return IsKeyWaitingForCaret() ? compose_result::kKeyWaiting : compose_result::kGoOn;
    }
    if (nextUnchanged && NodeCount() == startCount)
        return compose_result::kNextUnchanged;
    if (IsKeyWaitingForCaret()) {
        // Typing goes first when the caret is on this line or before it.
        bool caretBefore = caretLine == line;
        if (!caretBefore && caretLine && caretLine != next) {
            KVPage* caretPage = caretLine->GetPage();
            if (caretPage != page) {
                caretBefore = PageNumberOf(caretPage) < PageNumberOf(page);
            } else {
                KVLine* from = IsBodyText() ? page->GetFirstLine() : lines->GetHead();
                for (KVLine* l = from; l && l != line; l = IsBodyText() ? GetNextLineInFlow(l) : lines->GetNext(l))
                    if (l == caretLine) {
                        caretBefore = true;
                        break;
                    }
            }
        }
        if (caretBefore) {
            if (IsBodyText())
                doc->m_pendingLayoutPage = static_cast<SHORT>(PageNumberOf(page));
            MarkLineForLayout(next);
            return compose_result::kKeyWaiting;
        }
    }
    return compose_result::kGoOn;
}

int KVLineComposer::WebBandAdjustment(const KVLine* prev) const
{
    // On a web page a page or column break only separates paragraphs: the next line keeps clear
    // of the objects hanging below the paragraph before and rising above its own.
    if (!(doc->m_flags & kivdoc_flags::kWebLayout))
        return 0;
    const KVCharNode* last = prev->GetLastNode();
    if (!last || !(last->IsPageBreak() || last->IsColumnBreak()))
        return 0;
    const KVLine* start = prev;
    while (!start->IsParagraphStart() && lines->GetPrev(start))
        start = lines->GetPrev(start);
    return static_cast<int>(start->GetAnchoredOverhang() + line->GetAnchoredRise());
}

void KVLineComposer::SetFrameLength(LONG length)
{
    RECT r = frame->m_rect;
    if (vertical)
        r.bottom = r.top + length;
    else
        r.right = r.left + length;
    doc->InvalidateView();
    frame->SetRect(r, TRUE);
    rect = frame->m_rect;
}

void KVLineComposer::WidenAutoWidthFrame()
{
    if (frame->m_kind != frame_kind::kTextFrame || !(frame->m_flags[1] & kAutoWidth))
        return;
    // A shaped outline keeps its own proportions: its frame does not follow the text.
    const bool asks = frame->m_widenRequest != 0;
    frame->m_widenRequest = 0;
    if (frame->m_pOutlineShape || lines->GetHead() != line || (lines->GetNext(line) && !asks))
        return;
    // The room: the frame whose text holds the anchor of a frame placed in the text, else the
    // paper.
    RECT room{};
    if (KVFrame* owner = frame->IsPlacedInText() ? FindAnchorOwner(doc, frame) : nullptr)
        room = owner->m_rect;
    else if (page->m_paper)
        room = RECT{0, 0, page->m_paper->m_width, page->m_paper->m_height};
    else
        return;
    const LONG reach = vertical ? room.bottom : room.right;
    const LONG edge = vertical ? rect.bottom : rect.right;
    if (reach < edge)
        return;
    lengthBeforeGrowth = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    SetFrameLength(reach - (vertical ? rect.top : rect.left));
    frameGrown = 1;
}

void KVLineComposer::GrowFrameToFirstNode()
{
    if (frame->m_kind != frame_kind::kTextFrame || advances.empty() || NodeCount() == 0)
        return;
    const LONG length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    if (advances[0] <= length)
        return;
    SetFrameLength(advances[0] + 1);
    // The line may now run to the frame's inner edge; indents are not kept for it.
    const LONG innerEnd = vertical ? frame->m_textMargins.bottom : frame->m_textMargins.right;
    extent = std::max<int>(advances[0] + 1 - innerEnd - start, 1);
    frameGrown = 0;
}

void KVLineComposer::ShrinkGrownFrame()
{
    if (!frameGrown || lines->GetHead() != line || positions.empty())
        return;
    const int n = NodeCount();
    LONG length = positions[std::min<size_t>(static_cast<size_t>(n), positions.size() - 1)] + paraAtt.rightIndent;
    if (n == 1) {
        // A line of only its paragraph mark keeps room for one character.
        const KVTextAtt* att = AttOf(*Node(0));
        if (att)
            length += std::max(att->sizeLatin, att->sizeWide);
    }
    length += vertical ? frame->m_textMargins.bottom : frame->m_textMargins.right;
    // A first line that no longer holds all the text (a paragraph or a line broken off it) does
    // not narrow the frame below the width it had: the text after it was laid out in that width
    // and would otherwise wrap in the first line's own, one character's for an empty line.
    if (GetNextNonEmptyLine(line))
        length = std::max(length, lengthBeforeGrowth);
    const LONG current = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    if (length >= current)
        return;
    SetFrameLength(length);
    LONG s = 0;
    LONG w = 0;
    if (doc->GetLineExtent(frame, line, &s, &w, TRUE) && w > 0) {
        start = std::max<LONG>(s, 0);
        extent = w;
    }
}
