#pragma once
// A table in the body text of a layout test: a paragraph holding the anchor of a table frame
// placed in the text, with rows of equal cells, each holding one short line.
#include <functional>
#include <string_view>
#include <vector>

#include "docmodel/KVFrameList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"
#include "tables/TableParts.h"
#include "tests/layout/LayoutFixture.h"

namespace table_layout_test {

// An unplaced line of the text followed by a paragraph end, waiting for layout.
inline KVLine* UnplacedTextLine(std::u16string_view text)
{
    auto* line = new KVLine;
    for (char16_t c : text)
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    line->m_position = KVLine::kUnplaced;
    line->m_flags[2] = line_flag::kNeedsLayout;
    return line;
}

// A table frame placed in the text on page 1, with rows of equal cells; `fillCell` gives each
// cell's text frame its lines.
inline KVFrame* NewTableFrame(layout_test::Layout& l, int columns, int rows, LONG rowHeight, LONG width,
                              const std::function<void(KVLineList*, int row, int column)>& fillCell)
{
    KVFrame* frame = l.doc.NewFrame(frame_kind::kTable);
    frame->m_flags[1] |= 1;  // placed in the text
    delete frame->m_pContent;
    CTable* table = CreateTableContent(frame);
    frame->m_pContent = table;
    table->m_tableId = l.doc.m_tableEditor.NewTableId();
    frame->SetRect(RECT{0, 0, width, rows * rowHeight}, TRUE);
    frame->SetPage(l.Page(1), 0);
    l.doc.m_bodyFrames->AddTail(frame);
    CTableRow* last = nullptr;
    for (int r = 0; r < rows; ++r) {
        auto* row = new CTableRow(table, 0);
        for (int c = 0; c < columns; ++c) {
            auto* cell = new CTableCell(row);
            KVFrame* cellFrame = l.doc.NewFrame(frame_kind::kCellText);
            cellFrame->m_textMargins = {0, 0, 0, 0};
            cellFrame->SetRect(RECT{c * width / columns, r * rowHeight, (c + 1) * width / columns, (r + 1) * rowHeight},
                               TRUE);
            cellFrame->SetPage(l.Page(1), 0);
            cellFrame->m_pCell = cell;
            cell->m_pFrame = cellFrame;
            fillCell(cellFrame->GetLineList(), r, c);
            row->AppendCell(cell);
        }
        if (last)
            last->InsertAfter(row);
        else
            table->SetFirstRow(row);
        last = row;
    }
    return frame;
}

// Makes `line` hold the anchor of the table at its start.
inline void AnchorAtStart(KVFrame* table, KVLine* line)
{
    line->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kAnchor, 0, 0, table->m_frameNumber});
    table->m_pAnchorLine = line;
    table->m_anchorIndex = 0;
}

inline KVFrame* AddTableParagraph(layout_test::Layout& l, int columns, int rows, LONG rowHeight,
                                  LONG width = 6000, const char16_t* cellText = u"x")
{
    KVFrame* frame = NewTableFrame(l, columns, rows, rowHeight, width, [cellText](KVLineList* lines, int, int) {
        lines->AddTail(UnplacedTextLine(cellText));
    });
    AnchorAtStart(frame, l.AddParagraph(u""));
    return frame;
}

// Every part of the table, from the first on.
inline std::vector<KVFrame*> PartsOf(CKivDoc& doc, KVFrame* table)
{
    std::vector<KVFrame*> parts;
    for (KVFrame* part = GetFirstTablePart(&doc, table); part && parts.size() < 1000;
         part = GetNextTablePart(&doc, part))
        parts.push_back(part);
    return parts;
}

inline std::vector<KVFrame*> PartsOf(layout_test::Layout& l, KVFrame* table)
{
    return PartsOf(l.doc, table);
}

}  // namespace table_layout_test
