// Word sections as pages: the page definition and paper of the section in force, the body text
// frames of its columns, the note area under the body, the page-numbering record a page-number
// field makes, the comparison of two pages' headers and footers, and the finishing pass that
// places the pages one under another.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVVectorArray.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/WordRanges.h"
#include "filters/word/WordLineLookup.h"
#include "platform/base/MulDiv.h"

namespace {

WORD Clamp16(LONGLONG v) { return static_cast<WORD>(std::clamp<LONGLONG>(v, 0, 0xFFFF)); }

// The section in force. The sets are created on demand, so this may be called before any section
// was read. It is not constant, because FillColumns writes column widths back into it.
KVWordSep& Sep()
{
    CreateWordPropertySets();
    return *g_pWordSep;
}

// ccolM1 is one less than the number of columns, so 2 means three; the result stays between 1 and
// kMaxBlockColumns.
int ColumnCount(const KVWordSep& sep) { return std::clamp<int>(sep.ccolM1 + 1, 1, kMaxBlockColumns); }

BYTE PaperKind(WORD dmPaperReq)
{
    // Code 0 is treated like 9, and a code without a kind of its own gives 6.
    switch (dmPaperReq) {
    case 0: case 9: return 0;
    case 8: return 1;
    case 13: return 2;
    case 12: return 3;
    case 1: return 4;
    case 5: return 5;
    case 11: return 7;
    default: return 6;
    }
}

// The gutter widens the left margin: 1800 and 360 give 2160. The sum is made in 64 bits so that
// extreme values cannot overflow before the clamp.
LONG LeftEdge(const KVWordSep& sep) { return Clamp32(std::llabs(LONGLONG{sep.dxaLeft} + sep.dzaGutter)); }

// The widths and gaps of a section's columns into block b of the page definition.
void FillColumns(KVPageDef& def, int block, KVWordSep& sep)
{
    const int count = ColumnCount(sep);
    // The definition's column arrays hold kMaxBlockColumns entries for each block, one block after
    // another. Entries past the block's count are left as they were.
    const int base = block * kMaxBlockColumns;
    const LONGLONG margins = LONGLONG{def.leftMargin} + def.rightMargin;
    def.columnCount[block] = static_cast<BYTE>(count);
    for (int c = 0; c < count; ++c)
        def.columnOrder[base + c] = static_cast<BYTE>(block * kMaxBlockColumns + c + 1);
    if (count > 1 && sep.fEvenlySpaced) {
        // What is left of the page after margins and gaps, divided evenly: 12240 wide with margins
        // of 3600 in sum, two columns and a gap of 720 gives 3960. Doubles keep the product of
        // gaps from overflowing.
        const LONG width = Clamp32(static_cast<LONGLONG>(
            (static_cast<double>(sep.xaPage) - static_cast<double>(sep.ccolM1) * sep.dxaColumns -
             static_cast<double>(margins)) / count));
        for (int c = 0; c < count; ++c) {
            def.columnExtent[base + c] = width;
            def.columnGap[base + c] = sep.dxaColumns;
            // The widths go back into the section because AddBlockFrames places its frames from
            // there. For evenly spaced columns this has to run before the frames are made.
            if (2 * c + 1 < KVWordSep::kColumnEntries) {
                sep.rgdxaColumnWidthSpacing[2 * c] = width;
                sep.rgdxaColumnWidthSpacing[2 * c + 1] = sep.dxaColumns;
            }
        }
    } else if (count > 1) {
        // Uneven columns come as pairs, the width at 2c and the gap after it at 2c + 1.
        for (int c = 0; c < count; ++c) {
            def.columnExtent[base + c] = sep.rgdxaColumnWidthSpacing[2 * c];
            def.columnGap[base + c] = sep.rgdxaColumnWidthSpacing[2 * c + 1];
        }
    } else {
        def.columnExtent[base] = Clamp32(LONGLONG{sep.xaPage} - margins);
        def.columnGap[base] = sep.dxaColumns;
    }
}

} // namespace

// Describes a page with block 0 alone; StartColumnBlock adds further blocks when a section begins
// in mid-page.
void KVWordConverter::BuildPageDef(KVPageDef& def)
{
    KVWordSep& sep = Sep();
    // A margin may come with a negative sign; its size is what counts here.
    def.topMargin = Clamp16(std::llabs(LONGLONG{sep.dyaTop}));
    def.bottomMargin = Clamp16(std::llabs(LONGLONG{sep.dyaBottom}));
    def.leftMargin = Clamp16(LeftEdge(sep));
    def.rightMargin = Clamp16(std::llabs(LONGLONG{sep.dxaRight}));
    // Clears the counts of all blocks, so nothing is left of an earlier layout.
    std::fill(std::begin(def.columnCount), std::end(def.columnCount), BYTE{0});
    def.vertical = 0;
    def.blockExtent[0] = Clamp32(LONGLONG{sep.yaPage} - def.bottomMargin - def.topMargin);
    def.blockGap[0] = 0;
    // Needs the left and right margins set above, as it takes the column widths from them.
    FillColumns(def, 0, sep);
    if (sep.fLBetween) {
        def.columnLineStyle = def.blockLineStyle = 1;
        def.columnLineWidth = def.blockLineWidth = 1;
        def.columnLineColor = def.blockLineColor = 0;
    } else {
        def.columnLineStyle = def.blockLineStyle = 0;
        def.columnLineWidth = def.blockLineWidth = 0;
        def.columnLineColor = def.blockLineColor = -1;
    }
}

LONG KVWordConverter::GetBodyPageCount() const
{
    return body ? body->m_bodyPages->GetSize() : 0;
}

// The frame gets the next number of the body's counter but is put into no list; the caller must
// add it. Without a current page it counts as being on page 1.
KVFrame* KVWordConverter::NewFrame(BYTE kind, const RECT& rect, BOOL inlineFlag, BOOL content)
{
    auto* frame = new KVFrame;
    frame->m_pageNumber = currentPage ? currentPage->m_pageNumber : 1;
    frame->m_frameNumber = ++body->m_frameCounter;
    frame->m_linkId = 0;
    frame->m_kind = kind;
    frame->m_anchorOffset = POINT{0, 0};
    frame->SetRect(rect, TRUE);
    if (currentPage)
        frame->SetPage(currentPage, 5);
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | (inlineFlag ? 1 : 0));
    // Setting the page or rectangle may have given the frame its content already, and a second one
    // would replace it.
    if (content && !frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, kind);
    return frame;
}

// Makes one frame per column between top and bottom and leaves currentFrame on the first. A frame
// passed as reuse becomes column 0 and keeps its lines. FillColumns must have run for the section
// before, so that the widths are there.
void KVWordConverter::AddBlockFrames(KVFrameList* list, LONG top, LONG bottom, KVFrame* reuse)
{
    KVWordSep& sep = Sep();
    const int count = ColumnCount(sep);
    LONGLONG left = LeftEdge(sep);
    LONGLONG right = 0;
    KVFrame* first = nullptr;
    for (int c = 0; c < count; ++c) {
        // Entry 2c - 1 is the gap before column c. From a left edge of 2160 with entries {3600,
        // 720, 3600}, the columns are 2160 to 5760 and 6480 to 10080.
        if (c > 0)
            left = right + sep.rgdxaColumnWidthSpacing[2 * c - 1];
        // A single column has no width entry to rely on and ends at the right margin.
        right = count == 1 ? LONGLONG{sep.xaPage} - std::llabs(LONGLONG{sep.dxaRight})
                           : left + sep.rgdxaColumnWidthSpacing[2 * c];
        const RECT rect{Clamp32(left), top, Clamp32(right), bottom};
        KVFrame* frame = c == 0 ? reuse : nullptr;
        if (frame) {
            frame->SetRect(rect, TRUE);
        } else {
            frame = NewFrame(frame_kind::kBodyText, rect, FALSE, TRUE);
            // Replaces the number NewFrame took from the current page with the count of body
            // pages, which already includes the page being filled.
            frame->m_pageNumber = GetBodyPageCount();
            list->AddFrame(frame, KVFrame::kNoOrder);
        }
        // Overwritten on each turn, so the last column's width stays; at least 1.
        widthLimit = std::max<LONG>(frame->GetWidth(FALSE), 1);
        if (!first)
            first = frame;
    }
    currentFrame = first;
}

void KVWordConverter::CreateColumnFrames(KVFrameList* list)
{
    KVWordSep& sep = Sep();
    widthLimit = 0;
    pageBodyHeight = 0;
    const LONG top = Clamp32(std::llabs(LONGLONG{sep.dyaTop}));
    const LONG bottom = Clamp32(LONGLONG{sep.yaPage} - std::llabs(LONGLONG{sep.dyaBottom}));
    AddBlockFrames(list, top, bottom, nullptr);
    // Text runs through the columns in turn, so the page holds the sum of their heights. If the
    // bottom margin is less than dyaHdrBottom + 284, that distance comes off each column: 900
    // against 720 does, since 900 is below 1004.
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f)) {
        pageBodyHeight = Clamp32(LONGLONG{pageBodyHeight} + f->GetHeight(FALSE));
        if (sep.dyaBottom < sep.dyaHdrBottom + 284)
            pageBodyHeight = Clamp32(LONGLONG{pageBodyHeight} - sep.dyaHdrBottom);
    }
    // A page with no room at all would break after every line; it takes at least one twip.
    pageBodyHeight = std::max<LONG>(pageBodyHeight, 1);
    currentFrame = list->GetHead();
}

namespace {

// The top of block b: the top margin and the heights of the blocks above it.
LONGLONG BlockTop(const KVPageDef& def, int block)
{
    // With a top margin of 1440 and a first block of 3000, block 1 starts at 4440. Valid once the
    // extents of the blocks above are final.
    LONGLONG top = def.topMargin;
    for (int i = 0; i < block; ++i)
        top += def.blockExtent[i];
    return top;
}

LONGLONG TextHeight(const KVPage& page)
{
    return LONGLONG{page.m_paper->m_height} - page.m_pageDef->bottomMargin - page.m_pageDef->topMargin;
}

// The frames of block b: the page's last frames, one per column of the block.
std::vector<KVFrame*> BlockFrames(KVFrameList& frames, int columns)
{
    // Collected from the tail, so the last column comes first and back() is the block's first
    // column. This holds while no newer frames follow the block in the list.
    std::vector<KVFrame*> block;
    for (KVFrame* f = frames.GetTail(); f && static_cast<int>(block.size()) < columns; f = frames.GetPrev(f))
        block.push_back(f);
    return block;
}

bool HoldsNoLines(const KVFrame* f) { return !f->GetLineList() || f->GetLineList()->IsEmpty(); }

} // namespace

LONG KVWordConverter::PendingLineHeight() const
{
    const LONG size = std::max<LONG>(largestSize, 1);
    if (paraAtt < body->m_paraAtts->GetSize())
        return std::max<LONG>(GetParaLineHeight(paraAtt, size), 0);
    // With no paragraph attribute to go by, a line is taken as ten times the largest size, so 20
    // gives 200.
    return Clamp32(LONGLONG{size} * 10);
}

// Begins a section on the current page, where previous is the section that ended and Sep() already
// holds the new one. Returns 1 when the new columns are in place, 0 when there is no page or the
// text is not in the block's frames, and -1 when the caller must start a new page.
int KVWordConverter::StartColumnBlock(const KVWordSep& previous)
{
    if (!currentPage)
        return 0;
    if (!columnBlocks)
        columnBlocks = std::make_unique<KVWordColumnBlocks>();
    KVWordColumnBlocks& state = *columnBlocks;
    KVPageDef& def = *currentPage->m_pageDef;
    KVFrameList& frames = *currentPage->m_bodyList;
    const int b = std::clamp<int>(state.block, 0, kMaxColumnBlocks - 1);
    state.block = b;
    const LONGLONG blockTop = BlockTop(def, b);
    // The height the block's text takes: what the used height grew by since the block began
    // (the used height counts every column of the blocks above), and the lines of the
    // paragraph the section mark ends, which the paragraph's end has not counted yet.
    LONGLONG above = 0;
    for (KVFrame* f = frames.GetHead(); f; f = frames.GetNext(f))
        if (f->m_rect.top < blockTop)
            above += f->GetHeight(FALSE);
    LONGLONG pendingLines = 0;
    if (const KVLineList* lines = currentFrame ? currentFrame->GetLineList() : nullptr) {
        for (const KVLine* line = LineAfterFinished(*lines, lineCounter); line; line = lines->GetNext(line))
            if (line->GetNodeCount() > 0)
                ++pendingLines;
    }
    // With a used height of 9000, 6000 of it above, and two pending lines of 240, the block has
    // taken 3480.
    state.height = Clamp32(std::max<LONGLONG>(LONGLONG{usedHeight} - above, 0) + pendingLines * PendingLineHeight());
    if (state.height > 0) {
        if (b + 1 >= kMaxColumnBlocks)
            return -1; // the page holds no further block: the section starts a new page
        // The definition comes first: AddColumnBlock reads the extents of both the finished and
        // the new block from it.
        ApplyColumnBlock(def, previous);
        AddColumnBlock(&frames, previous);
        return 1;
    }
    // Nothing was placed in the block: the new section's columns take its place, the frame
    // that holds the text so far becoming their first.
    const std::vector<KVFrame*> blockFrames = BlockFrames(frames, std::max<int>(def.columnCount[b], 1));
    // The current frame has to be one of the block's, or there is no frame to carry the text over
    // into the new columns.
    if (std::find(blockFrames.begin(), blockFrames.end(), currentFrame) == blockFrames.end())
        return 0;
    KVFrame* reuse = currentFrame;
    for (KVFrame* f : blockFrames)
        if (f != reuse && HoldsNoLines(f))
            frames.UnlinkAndDelete(f);
    def.blockExtent[b] = Clamp32(std::max<LONGLONG>(TextHeight(*currentPage) - (blockTop - def.topMargin), 1));
    def.blockGap[b] = 0;
    FillColumns(def, b, Sep());
    AddBlockFrames(&frames, Clamp32(blockTop), Clamp32(blockTop + def.blockExtent[b]), reuse);
    FinishBlockStart(Clamp32(blockTop));
    return 1;
}

// Closes the current block in the page definition and describes the next one. It does not move
// state.block; AddColumnBlock does that once the frames are made.
int KVWordConverter::ApplyColumnBlock(KVPageDef& def, const KVWordSep& previous)
{
    if (!columnBlocks || !currentPage || columnBlocks->block < 0 || columnBlocks->block + 1 >= kMaxColumnBlocks)
        return 0;
    KVWordColumnBlocks& state = *columnBlocks;
    const int b = state.block;
    const int count = ColumnCount(previous);
    def.columnCount[b] = static_cast<BYTE>(count);
    // The text of the finished block is shared out over its columns. When it all stands in
    // the block's first column (the block's frames being the page's last ones as made), it is
    // shared at paragraph ends by column breaks, and the section mark breaks too, since laid
    // out a column draws the text of the next holder back up to a break; the block is then as
    // high as its tallest column.
    LONGLONG height = state.height / count;
    const std::vector<KVFrame*> blockFrames = BlockFrames(*currentPage->m_bodyList, count);
    KVLineList* lines = currentFrame ? currentFrame->GetLineList() : nullptr;
    if (lines && !blockFrames.empty() && blockFrames.back() == currentFrame &&
        std::all_of(blockFrames.begin(), blockFrames.end() - 1, HoldsNoLines))
        height = ShareBlockOverColumns(*lines, count);
    const LONGLONG room = TextHeight(*currentPage) - (BlockTop(def, b) - def.topMargin);
    // The block can be no higher than what the page has left, and is at least 1.
    state.height = Clamp32(std::clamp<LONGLONG>(height, 1, std::max<LONGLONG>(room, 1)));
    def.blockExtent[b] = state.height;
    def.blockGap[b] = 0;
    // The block that starts takes the rest of the page, in the columns of the section in force.
    const int next = b + 1;
    // From here on the top of the next block follows from the extent just set, so the finished
    // block must be closed first.
    def.columnCount[next] = static_cast<BYTE>(ColumnCount(Sep()));
    def.blockExtent[next] = Clamp32(std::max<LONGLONG>(TextHeight(*currentPage) - (BlockTop(def, next) - def.topMargin), 1));
    def.blockGap[next] = 0;
    FillColumns(def, next, Sep());
    return (state.lineCount & 1) != 0 && previous.ccolM1 > 0 ? 1 : 0;
}

void KVWordConverter::AddColumnBlock(KVFrameList* frames, const KVWordSep& previous)
{
    if (!columnBlocks || !currentPage || !frames || columnBlocks->block < 0 ||
        columnBlocks->block + 1 >= kMaxColumnBlocks)
        return;
    KVWordColumnBlocks& state = *columnBlocks;
    const KVPageDef& def = *currentPage->m_pageDef;
    const int b = state.block;
    const LONGLONG bottom = BlockTop(def, b) + def.blockExtent[b];
    // The finished block's frames are cut down to its height. This must happen before new frames
    // are added, since BlockFrames takes the last ones of the list.
    for (KVFrame* f : BlockFrames(*frames, ColumnCount(previous))) {
        RECT r = f->m_rect;
        r.bottom = Clamp32(bottom);
        f->SetRect(r, TRUE);
    }
    // Moved on after the finished block's values were read; b still names that block below.
    state.block = b + 1;
    state.pageHoldsBlock = 1;
    AddBlockFrames(frames, Clamp32(bottom), Clamp32(bottom + def.blockExtent[b + 1]), nullptr);
    FinishBlockStart(Clamp32(bottom));
}

void KVWordConverter::FinishBlockStart(LONG blockTop)
{
    // The page holds the room of all its frames; the earlier blocks are full, so the text goes
    // on at the start of the new block's frames.
    LONGLONG capacity = 0, before = 0;
    const KVFrameList& frames = *currentPage->m_bodyList;
    for (KVFrame* f = frames.GetHead(); f; f = frames.GetNext(f)) {
        // For two finished columns of 2000 and a new one of 8000, the page holds 12000 and 4000
        // count as used, which leaves the 8000 of the new block.
        capacity += f->GetHeight(FALSE);
        if (f->m_rect.top < blockTop)
            before += f->GetHeight(FALSE);
    }
    pageBodyHeight = std::max<LONG>(Clamp32(capacity), 1);
    usedHeight = Clamp32(before);
    columnBlocks->lineCount = -1;
    columnBlocks->height = 0;
    lineWidth = 0;
}

// Puts column breaks into the lines so that the block's text is spread over its columns, and
// returns the height of the tallest one. It changes the lines it is given and leaves in
// blockEndBreaks how many breaks must end the block.
LONG KVWordConverter::ShareBlockOverColumns(KVLineList& lines, int columns)
{
    // The block's paragraphs with the height the import gave each: a finished paragraph from
    // the positions of its lines and of the text after it (the used height its lines added),
    // the one the section mark ends (its lines not counted yet) at the line height it takes.
    struct Paragraph {
        KVLine* last;
        LONGLONG height;
    };
    const LONGLONG lineHeight = PendingLineHeight();
    std::vector<KVLine*> finished;
    LONGLONG pendingLines = 0;
    int index = 0;
    for (KVLine* line = lines.GetHead(); line; line = lines.GetNext(line)) {
        // The first lineCounter lines are finished and have positions to measure by; empty lines
        // after them add no height.
        if (++index <= lineCounter)
            finished.push_back(line);
        else if (line->GetNodeCount() > 0)
            ++pendingLines;
    }
    std::vector<Paragraph> paragraphs;
    Paragraph current{nullptr, 0};
    for (size_t i = 0; i < finished.size(); ++i) {
        const LONG next = i + 1 < finished.size() ? finished[i + 1]->m_position : usedHeight;
        // A line's height is the step to the next position, and the last one is measured to the
        // used height: positions 0, 240, 480 with 720 used give 240 each. A step backwards counts
        // as zero.
        current.height += std::max<LONGLONG>(LONGLONG{next} - finished[i]->m_position, 0);
        current.last = finished[i];
        const KVCharNode* end = finished[i]->GetLastNode();
        if (end && end->IsLineFeed()) {
            paragraphs.push_back(current);
            current = Paragraph{nullptr, 0};
        }
    }
    if (current.last)
        paragraphs.push_back(current);
    // Added even at height 0, so the end of the last finished paragraph is looked at as a place to
    // break too.
    paragraphs.push_back(Paragraph{nullptr, pendingLines * lineHeight});

    LONGLONG total = 0;
    for (const Paragraph& p : paragraphs)
        total += p.height;
    // Rounded up, so that a remainder does not overfill the last column: 1000 over three columns
    // aims at 334.
    const LONGLONG target = (total + columns - 1) / std::max(columns, 1);
    int column = 0;
    LONGLONG height = 0, tallest = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        KVLine* before = i > 0 ? paragraphs[i - 1].last : nullptr;
        const KVCharNode* end = before ? before->GetLastNode() : nullptr;
        if (end && end->IsColumnBreak()) {
            // A column break of the text itself ends its column here.
            ++column;
            height = 0;
        } else if (end && end->IsLineFeed() && !end->IsPageBreak() && height > 0 &&
                   height + paragraphs[i].height > target && column + 1 < columns) {
            // The paragraph would pass the target, so the one before it ends the column. Heights
            // 300, 300 and 400 in two columns aim at 500: the second opens column 1, and the third
            // stays there because no column is left, making the tallest 700. The paragraph end is
            // turned into a column break, not joined by one, so no character is added.
            KVCharNode mark = *end;
            mark.flags = node_flag::kColumnBreak;
            before->m_pNodes->SetAt(before->GetNodeCount() - 1, mark);
            ++column;
            height = 0;
        }
        height += paragraphs[i].height;
        tallest = std::max(tallest, height);
    }
    // The section mark breaks its column too, and each column left empty holds one break.
    blockEndBreaks = std::max(columns - column, 1);
    // One line more, since laid out the lines may break elsewhere.
    return static_cast<LONG>(std::min<LONGLONG>(tallest + lineHeight, 0x7FFFFFFF));
}

void KVWordConverter::AddBlockEndBreakLines(KVLineList* lines, const KVCharNode& mark)
{
    // The section mark is itself one of the breaks. When none are due the count is -1 and no line
    // is added.
    const LONG count = blockEndBreaks - 1;
    // Cleared even if there is no list, so the breaks cannot be added at a later section mark.
    blockEndBreaks = 0;
    if (!lines)
        return;
    for (LONG i = 0; i < count; ++i) {
        auto* line = new KVLine;
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, node_flag::kColumnBreak, mark.attIndex, 10});
        line->m_paraAtt = paraAtt;
        line->m_flags[2] |= 0x03;
        // The line stands at the used height and does not raise it, so it takes no room in the
        // page's count.
        line->m_position = usedHeight;
        lines->AddTail(line);
    }
}

// Adds a page laid out for the section in force to the web, body or master pages; webFlag goes
// before bodyFlag. Null means that the body page limit is reached, which is also noted in
// pageLimitReached, so callers must test the result.
KVPage* KVWordConverter::AddPage(BOOL bodyFlag, BOOL webFlag)
{
    if (GetBodyPageCount() >= maxPages) {
        pageLimitReached = 1;
        return nullptr;
    }
    KVWordSep& sep = Sep();
    KVPageArray& pages = webFlag ? *body->m_webPages : bodyFlag ? *body->m_bodyPages : *body->m_masterPages;
    auto* page = new KVPage(&pages);
    pages.InsertPage(pages.GetSize(), page);
    KVPaperSize& paper = *page->m_paper;
    paper.m_width = sep.xaPage;
    paper.m_height = sep.yaPage;
    paper.m_kind = PaperKind(sep.dmPaperReq);
    paper.m_landscape = sep.yaPage < sep.xaPage ? 1 : 0;
    paper.m_margins = RECT{sep.dzaGutter, 0, 0, 0};
    // Counted from 1, since the page is already in the array.
    page->m_pageNumber = static_cast<WORD>(pages.GetSize());
    page->m_masterNumber = 1;
    BuildPageDef(*page->m_pageDef);
    if (bodyFlag) {
        // The page before is finished once a new one begins, so it is compressed while currentPage
        // still points to it.
        if (precompressPages && currentPage)
            body->PrecompressPage(*currentPage);
        currentPage = page;
        page->m_flags &= ~DWORD{1};
        // BuildPageDef has to come before this, as it stores the widths of evenly spaced columns
        // that the frames are made from.
        CreateColumnFrames(page->m_bodyList);
        // Column blocks belong to one page; the new page starts again at block 0.
        if (columnBlocks) {
            columnBlocks->pageHoldsBlock = 0;
            columnBlocks->block = 0;
            columnBlocks->height = 0;
        }
    }
    return page;
}

KVLineList* KVWordConverter::GetFrameLineList()
{
    if (!currentFrame)
        return nullptr;
    // Content is made on first use for a frame that can hold lines. Any other frame without lines
    // gives null, which callers must expect.
    if (!currentFrame->GetLineList() && currentFrame->HoldsLines() && !currentFrame->m_pContent)
        currentFrame->m_pContent = KVFrame::CreateContent(currentFrame, currentFrame->m_kind);
    return currentFrame->GetLineList();
}

// Opens a note area at the foot of the current body frame and makes it the current frame, so a
// caller that goes on with body text must return to the old one. Gives 0 and changes nothing
// outside a body text frame or without a page.
int KVWordConverter::CreateNoteArea()
{
    if (!currentFrame || currentFrame->m_kind != frame_kind::kBodyText || !currentPage)
        return 0;
    const RECT r = currentFrame->m_rect;
    // The area is half as high as the distance from the page's top to the frame: a frame from 1440
    // to 14400 gets its notes from 13680 to 14400.
    KVFrame* note = NewFrame(frame_kind::kNoteArea, RECT{r.left, r.bottom - r.top / 2, r.right, r.bottom},
                             FALSE, FALSE);
    note->m_pageNumber = currentFrame->m_pageNumber;
    // The two frames are tied together by number in both directions, so either can be found from
    // the other.
    note->m_linkId = currentFrame->m_frameNumber;
    currentFrame->m_linkId = note->m_frameNumber;
    currentPage->m_objectList->AddFrame(note, KVFrame::kNoOrder);
    currentFrame = note;
    return 1;
}

void KVWordConverter::SetPageNumberAlign(KVPageNumberInfo& info)
{
    info.distance = Clamp16(usedHeight);
    pageNumberFlag = 1;
    const LONG dxaAbs = g_pWordPap ? g_pWordPap->dxaAbs : 0;
    const bool even = currentFrame && (currentFrame->m_pageNumber % 2) == 0;
    int code = 0;
    switch (dxaAbs) {
    case -4: code = 1; break;
    case -8: code = 2; break;
    // Codes -12 and -16 mirror each other over even and odd pages: -12 gives 0 on an even page and
    // 2 on an odd one, -16 the reverse.
    case -12: code = even ? 0 : 2; break;
    case -16: code = even ? 2 : 0; break;
    default: code = 0; break;
    }
    // Without a set position, a number that begins past the middle of the line counts as code 2: a
    // line width of 5000 in a limit of 9000 is beyond 4500.
    if (dxaAbs == 0 && widthLimit / 2 < lineWidth)
        code = 2;
    info.alignment = static_cast<BYTE>(code);
}

void KVWordConverter::ApplyPageNumberField(int attIndex)
{
    const KVTextAtt& att = body->m_textAtts->GetAttOrDefault(static_cast<UINT>(std::max(attIndex, 0)));
    KVPagination& pagination = *body->m_pagination;
    KVPageNumberInfo info;
    // Starts from the record already in force for this page, so settings not touched below carry
    // over.
    if (const KVPageNumberInfo* found = pagination.FindInfo(GetBodyPageCount()))
        info = *found;
    info.options |= 1;
    if (att.faceLatin < body->m_fonts->GetSize())
        info.SetFaceName((*body->m_fonts)[att.faceLatin].logFont.lfFaceName);
    info.fontSize = att.sizeLatin;
    info.textColor = att.textColor;
    // The first page is set for one field and the request is then used up; later fields keep the
    // value they found.
    if (pageNumberPending) {
        info.firstPage = static_cast<SHORT>(currentPage ? currentPage->m_pageNumber : 1);
        pageNumberPending = 0;
    }
    const KVWordSep& sep = Sep();
    info.startNumber = static_cast<SHORT>(sep.pgnStart);
    // Styles 1 to 4 are kept and any other becomes 0.
    info.numberStyle = static_cast<BYTE>(sep.nfcPgn >= 1 && sep.nfcPgn <= 4 ? sep.nfcPgn : 0);
    // Fills in distance and alignment from the current line, so it must come before the record is
    // stored.
    SetPageNumberAlign(info);
    pagination.ApplyInfo(info, pagination.GetCount() <= 1);
}

namespace {

// Compares character codes and attribute indexes line by line, so the same words broken into lines
// differently count as different. Two frames that both lack a line list are the same.
int SameParagraphText(KVFrame* a, KVFrame* b)
{
    KVLineList* first = a->GetLineList();
    KVLineList* second = b->GetLineList();
    if (!first || !second)
        return first == second;
    if (first->GetCount() != second->GetCount())
        return 0;
    for (KVLine *x = first->GetHead(), *y = second->GetHead(); x && y;
         x = first->GetNext(x), y = second->GetNext(y)) {
        if (x->GetNodeCount() != y->GetNodeCount())
            return 0;
        for (int i = 0; i < x->GetNodeCount(); ++i) {
            const KVCharNode* m = x->GetNode(i);
            const KVCharNode* n = y->GetNode(i);
            if (m->attIndex != n->attIndex || m->Code() != n->Code())
                return 0;
        }
    }
    return 1;
}

} // namespace

int KVWordConverter::CompareHeaderFooter(KVPage* a, KVPage* b)
{
    // A missing page counts as no difference.
    if (!a || !b)
        return 1;
    KVFrame* areas[2][2] = {{a->GetHeaderArea(), b->GetHeaderArea()},
                            {a->GetFooterArea(), b->GetFooterArea()}};
    for (auto& pair : areas) {
        // An area that just one of the pages has makes them differ; if both lack it, the next pair
        // is looked at.
        if (!pair[0] != !pair[1])
            return 0;
        if (pair[0] && !SameParagraphText(pair[0], pair[1]))
            return 0;
    }
    return 1;
}

// Runs once the pages are complete. It brings pages whose bottom margin differs into line with the
// section in force at the end, then records where each page lies in the view.
void KVWordConverter::FinishPages()
{
    const KVWordSep& sep = Sep();
    KVPageArray& pages = *body->m_bodyPages;
    for (int i = 0; i < pages.GetSize(); ++i) {
        KVPage* page = pages.GetAt(i);
        if (page->m_pageDef->bottomMargin == Clamp16(sep.dyaBottom))
            continue;
        page->m_pageDef->bottomMargin = Clamp16(sep.dyaBottom);
        const LONG bottom = Clamp32(LONGLONG{page->m_paper->m_height} - std::llabs(LONGLONG{sep.dyaBottom}));
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
            RECT r = f->m_rect;
            // A frame that starts below the new bottom edge is left with no height, not turned
            // upside down.
            r.bottom = std::max(bottom, r.top);
            f->SetRect(r, TRUE);
        }
    }
    constexpr LONG kGap = 57;
    KVKivOp& op = *body->m_kivOp;
    // Emptied first, so that entry i stays the origin of page i even when this runs again.
    op.m_pageOrigins->RemoveAll();
    LONGLONG y = kGap;
    LONGLONG widest = 0;
    LONGLONG heights = 0;
    for (int i = 0; i < pages.GetSize(); ++i) {
        const KVPaperSize& paper = *pages.GetAt(i)->m_paper;
        op.m_pageOrigins->Add(POINT{kGap, Clamp32(y)});
        // A gap below one page and another above the next: for pages 15840 high the origins are 57
        // and 16011.
        y += LONGLONG{paper.m_height} + 2 * kGap;
        widest = std::max<LONGLONG>(widest, paper.m_width);
        heights += paper.m_height;
    }
    op.m_extentWidth = Clamp32(widest + 2 * kGap);
    op.m_extentHeight = Clamp32(heights + LONGLONG{kGap} * (pages.GetSize() + 1));
}
