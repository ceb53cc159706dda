#pragma once
// A table in the body text of a layout test: a paragraph holding the anchor of a table frame
// placed in the text, with rows of equal cells, each holding one short line.
#include <vector>

#include "docmodel/KVFrameList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"
#include "tables/TableParts.h"
#include "tests/layout/LayoutFixture.h"

namespace table_layout_test {

inline KVFrame* AddTableParagraph(layout_test::Layout& l, int columns, int rows, LONG rowHeight,
                                  LONG width = 6000, const char16_t* cellText = u"x")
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
            auto* line = new KVLine;
            for (const char16_t* p = cellText; *p; ++p)
                line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, *p});
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
            line->m_position = KVLine::kUnplaced;
            line->m_flags[2] = line_flag::kNeedsLayout;
            cellFrame->GetLineList()->AddTail(line);
            row->AppendCell(cell);
        }
        if (last)
            last->InsertAfter(row);
        else
            table->SetFirstRow(row);
        last = row;
    }
    KVLine* line = l.AddParagraph(u"");
    line->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kAnchor, 0, 0, frame->m_frameNumber});
    frame->m_pAnchorLine = line;
    frame->m_anchorIndex = 0;
    return frame;
}

// Every part of the table, from the first on.
inline std::vector<KVFrame*> PartsOf(layout_test::Layout& l, KVFrame* table)
{
    std::vector<KVFrame*> parts;
    for (KVFrame* part = GetFirstTablePart(&l.doc, table); part && parts.size() < 1000;
         part = GetNextTablePart(&l.doc, part))
        parts.push_back(part);
    return parts;
}

}  // namespace table_layout_test
