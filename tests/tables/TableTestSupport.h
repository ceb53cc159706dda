#pragma once
// Tables for the table tests: a table frame with rows of cell frames at given rectangles, and a
// frame finder the anchors of a test's lines resolve through.
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"

namespace tables_test {

inline KVFrame* NewCellFrame(const RECT& rect, DWORD number)
{
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kCellText;
    frame->m_frameNumber = number;
    frame->m_rect = rect;
    frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kCellText);
    return frame;
}

inline CTableCell* CellAt(CTableRow* row, const RECT& rect, DWORD number)
{
    auto* cell = new CTableCell(row);
    cell->m_pFrame = NewCellFrame(rect, number);
    cell->m_pFrame->m_pCell = cell;
    row->AppendCell(cell);
    return cell;
}

// A table frame of the rectangle with one row per list of cell rectangles; cell frames are
// numbered from firstNumber on.
inline std::unique_ptr<KVFrame> MakeTable(const RECT& frameRect,
                                          std::initializer_list<std::initializer_list<RECT>> rows,
                                          DWORD frameNumber = 100, DWORD firstNumber = 1000)
{
    auto frame = std::make_unique<KVFrame>();
    frame->m_kind = frame_kind::kTable;
    frame->m_frameNumber = frameNumber;
    frame->m_rect = frameRect;
    CTable* table = CreateTableContent(frame.get());
    frame->m_pContent = table;
    CTableRow* last = nullptr;
    DWORD number = firstNumber;
    for (const auto& cells : rows) {
        auto* row = new CTableRow(table, 0);
        for (const RECT& rect : cells)
            CellAt(row, rect, number++);
        if (last)
            last->InsertAfter(row);
        else
            table->SetFirstRow(row);
        last = row;
    }
    return frame;
}

inline CTable* TableOf(const std::unique_ptr<KVFrame>& frame) { return static_cast<CTable*>(frame->m_pContent); }

// A line of text codes; placed at top with the given heights.
inline KVLine* PlacedLine(std::initializer_list<WORD> codes, LONG position, LONG height, LONG extra)
{
    auto* line = new KVLine;
    for (WORD c : codes)
        line->EnsureNodes().Add(KVCharNode{0, 0, 0, c});
    line->m_position = position;
    line->m_height = height;
    line->m_extra = extra;
    return line;
}

inline KVLine* AnchorLine(std::initializer_list<DWORD> frameNumbers)
{
    auto* line = new KVLine;
    for (DWORD n : frameNumbers)
        line->EnsureNodes().Add(KVCharNode{3, 0, 0, n});
    return line;
}

// Resolves frame numbers to the frames registered with it while it lives; the line gap of every
// line is gap.
class FrameFinder {
public:
    explicit FrameFinder(LONG gap = 0) : m_saved(FrameServices())
    {
        s_current = this;
        s_gap = gap;
        FrameServices().findFrameByNumber = [](const KVLine*, DWORD number) -> KVFrame* {
            auto it = s_current->m_frames.find(number);
            return it == s_current->m_frames.end() ? nullptr : it->second;
        };
        FrameServices().getLineGap = [](const KVLine*) { return s_gap; };
    }
    ~FrameFinder()
    {
        FrameServices() = m_saved;
        s_current = nullptr;
    }
    FrameFinder(const FrameFinder&) = delete;
    FrameFinder& operator=(const FrameFinder&) = delete;

    void Add(KVFrame* frame) { m_frames[frame->m_frameNumber] = frame; }

private:
    inline static FrameFinder* s_current = nullptr;
    inline static LONG s_gap = 0;
    KVFrameServices m_saved;
    std::map<DWORD, KVFrame*> m_frames;
};

// Two parts of one table anchored one after the other in a body line.
struct TwoParts {
    TwoParts()
    {
        body.m_kind = frame_kind::kBodyText;
        body.m_pContent = KVFrame::CreateContent(&body, body.m_kind);
        line = AnchorLine({100, 200, 300});
        body.GetLineList()->AddTail(line);
        first = MakeTable({0, 0, 2000, 600}, {{{0, 0, 1000, 300}, {1000, 0, 2000, 600}},
                                               {{0, 300, 1000, 600}}}, 100, 1000);
        second = MakeTable({0, 1000, 2000, 1500}, {{{0, 1000, 1000, 1500}, {1000, 1000, 2000, 1500}}},
                           200, 2000);
        other = MakeTable({0, 2000, 2000, 2500}, {{{0, 2000, 2000, 2500}}}, 300, 3000);
        TableOf(first)->m_tableId = TableOf(second)->m_tableId = 7;
        TableOf(other)->m_tableId = 8;
        int index = 0;
        for (KVFrame* part : {first.get(), second.get(), other.get()}) {
            part->m_flags[1] |= 1;  // placed in the text
            part->m_pAnchorLine = line;
            part->m_anchorIndex = static_cast<WORD>(index++);
            finder.Add(part);
        }
    }
    ~TwoParts()
    {
        for (KVFrame* part : {first.get(), second.get(), other.get()})
            part->m_pAnchorLine = nullptr;
    }
    FrameFinder finder;
    KVFrame body;
    KVLine* line = nullptr;
    std::unique_ptr<KVFrame> first, second, other;
};

}  // namespace tables_test
