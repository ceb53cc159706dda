// Copying a block of cells: the copy is a proper table (its cells cover its rectangle once),
// holds the selected cells' texts, and the document is not changed by the copy.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVClipData.h"
#include "docmodel/KVFrameList.h"

namespace {
using namespace table_commands_test;

// Fixture that copies the selected block into its own frame list, m_list, so a test can examine
// the copied table beside the open document. A test opens a document and selects cells first;
// Copy() then works on that selection.
class CellBlockCopy : public TableCommandDoc {
protected:
    // The copied table frame of the selected block, with the clip data it was copied through.
    KVFrame* Copy()
    {
        m_clip.m_kind = clip_kind::kTableCells;
        m_clip.m_mode = KVClipData::kCopyMode;
        // A refused copy and an empty list must be told apart by the test itself, since Copy()
        // gives null for a refusal without looking at the list.
        if (!editor->CopyCellsToFrameList(m_doc.get(), &m_list, &m_clip))
            return nullptr;
        return m_list.GetHead();
    }
    void TearDown() override
    {
        // The copied frames go first, before the base class takes down its own state.
        m_list.DeleteAll();
        TableCommandDoc::TearDown();
    }
    // The cells of the copy as rows of {rectangle, text}.
    std::vector<std::vector<std::pair<CRect, std::u16string>>> Cells(const KVFrame* frame)
    {
        std::vector<std::vector<std::pair<CRect, std::u16string>>> rows;
        for (CTableRow* row = GetFrameTable(frame)->m_pFirstRow; row; row = row->m_pNext) {
            auto& out = rows.emplace_back();
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                out.emplace_back(cell->GetRect(), Text(cell));
        }
        return rows;
    }
    // Every point of the frame's rectangle lies in exactly one cell.
    static void ExpectProperTable(const KVFrame* frame)
    {
        const CRect box(frame->m_rect);
        // Three checks together prove the cover: each cell lies inside the frame, no two cells
        // overlap, and the areas add up to the frame's area. Without the sum a gap would go
        // unnoticed; without the overlap check a gap and an overlap of equal size would cancel
        // out.
        LONG area = 0;
        std::vector<CRect> rects;
        for (CTableRow* row = GetFrameTable(frame)->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                const CRect r = cell->GetRect();
                EXPECT_TRUE(r.left >= box.left && r.right <= box.right && r.top >= box.top && r.bottom <= box.bottom)
                    << r.left << " " << r.top << " " << r.right << " " << r.bottom;
                // Compares with the cells seen so far, so each pair is tested once. Cells that
                // merely share an edge have an empty intersection and pass.
                for (const CRect& other : rects) {
                    CRect common;
                    EXPECT_FALSE(common.IntersectRect(r, other)) << "overlapping cells";
                }
                rects.push_back(r);
                area += r.Width() * r.Height();
            }
        EXPECT_EQ(area, box.Width() * box.Height());
    }

    KVFrameList m_list;
    KVClipData m_clip;
};

TEST_F(CellBlockCopy, ARectangularBlockCopiesItsCellsAndTextsInATableOfId1)
{
    Open(Grid(3, 3));
    // Each entry is row, first cell and number of cells, so this selects r1c1, r1c2, r2c1 and
    // r2c2.
    Select({{1, 1, 2}, {2, 1, 2}});
    Rebase();
    KVFrame* copy = Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_kind, frame_kind::kTable);
    EXPECT_EQ(GetFrameTable(copy)->m_tableId, 1);
    // 2000 wide and 800 high: two columns of 1000 and two rows of 400, which puts the last cell at
    // 3440, 2800.
    EXPECT_EQ(CRect(copy->m_rect), CRect(2440, 2400, 4440, 3200));
    const auto cells = Cells(copy);
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_EQ(cells[0].size(), 2u);
    EXPECT_EQ(cells[0][0].second, u"r1c1\n");
    EXPECT_EQ(cells[1][1].second, u"r2c2\n");
    EXPECT_EQ(cells[1][1].first, CRect(3440, 2800, 4440, 3200));
    ExpectProperTable(copy);
    m_doc->SetModifiedFlag(TRUE);
    // Compares the base file with a save made after the copy; a difference means that copying
    // touched the document.
    ExpectSame(StreamsOf(m_dir / m_base), Saved("after-copy.mlv"), "after the copy");
}

TEST_F(CellBlockCopy, BlocksWithGapsAreFilledToAProperTable)
{
    struct Case {
        const char* name;
        std::initializer_list<std::array<int, 3>> block;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"second row one cell shorter on the right", {{0, 0, 3}, {1, 0, 2}}},
             {"second row one cell shorter on the left", {{0, 0, 3}, {1, 1, 2}}},
             {"first row only the middle cell", {{0, 1, 1}, {1, 0, 3}}},
             {"a hole in the middle", {{0, 0, 3}, {1, 0, 1}, {1, 2, 1}, {2, 0, 3}}},
             {"corner cells only", {{0, 0, 1}, {1, 2, 1}}},
         }) {
        SCOPED_TRACE(c.name);
        // All cases run in one test body, so the document of the previous pass has to go before
        // the next Open. The copied frames are deleted first, then the document is closed, then
        // its pointer is released.
        if (m_doc) {
            m_list.DeleteAll();
            m_doc->OnCloseDocument();
            m_doc.reset();
        }
        Open(Grid(3, 3));
        KVCellBlockList block;
        for (const auto& e : c.block)
            block.Add(e[0], e[1], e[2]);
        ASSERT_TRUE(editor->SelectCellBlock(&block));
        Rebase();
        KVFrame* copy = Copy();
        ASSERT_NE(copy, nullptr);
        ExpectProperTable(copy);
        m_doc->SetModifiedFlag(TRUE);
        ExpectSame(StreamsOf(m_dir / m_base), Saved("after-copy.mlv"), c.name);
        // The selected cells keep their texts; the fillers are empty.
        int texts = 0;
        // Lists each cell's rectangle and text, with a slash after each row; it serves only as the
        // message when the count is wrong.
        std::string cellsSeen;
        for (const auto& row : Cells(copy)) {
            for (const auto& cell : row) {
                // A filler holds nothing but its paragraph end, so any other text counts as a
                // selected cell.
                texts += cell.second != u"\n" ? 1 : 0;
                cellsSeen += "[" + std::to_string(cell.first.left) + "," + std::to_string(cell.first.top) + "," +
                             std::to_string(cell.first.right) + "," + std::to_string(cell.first.bottom) + " " +
                             CString(cell.second.c_str()).ToUtf8() + "]";
            }
            cellsSeen += " / ";
        }
        // The expected count is the sum of the cell counts: the block with the hole gives 3 + 1 +
        // 1 + 3 = 8, the two corners give 2.
        int selected = 0;
        for (const auto& e : c.block)
            selected += e[2];
        EXPECT_EQ(texts, selected) << cellsSeen;
    }
}

TEST_F(CellBlockCopy, WithoutABlockNothingIsCopied)
{
    Open(Grid(2, 2));
    EXPECT_EQ(Copy(), nullptr);
    // Copy() would also return null after a refusal that had already put frames in the list, so
    // the list is checked separately.
    EXPECT_TRUE(m_list.IsEmpty());
}
}  // namespace
