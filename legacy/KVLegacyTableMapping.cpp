// The mapping of older tables: the full grid of an older table, merged blocks marked by span
// states, becomes the visible cells of a converted table row by row; the parts of a table that
// the older document split across pages are joined, and cell edges within 4 twips of each other
// are made one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "legacy/KVConvTable.h"
#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/KVLegacyTable.h"
#include "legacy/LegacyText.h"
#include "platform/base/ByteIO.h"

namespace {
constexpr LONG kSnap = 4;
constexpr size_t kLeftBorder = 40, kRightBorder = 72, kBottomBorder = 88;

LONG I32(const BYTE* at) { return static_cast<LONG>(LoadU32(at)); }

// Sums of stored sizes can pass the 32-bit range in a damaged file.
LONG Clamp(int64_t value) { return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The older cell records as the span step changes them, in grid order.
struct Grid {
    LONG rows = 0, columns = 0;
    std::vector<std::vector<BYTE>> cells;  // 136 bytes each, zeros where the file held none
    std::vector<const KVLegacyFrame*> frames;

    BYTE* Cell(LONG row, LONG column) { return cells[size_t(row) * size_t(columns) + size_t(column)].data(); }
    const KVLegacyFrame* Frame(LONG row, LONG column) const
    {
        return frames[size_t(row) * size_t(columns) + size_t(column)];
    }
};

// The frame rectangle (left, top, right, bottom) of a frame record.
LONG RectAt(const BYTE* record, int i) { return I32(record + 24 + 4 * i); }
void SetRectAt(BYTE* record, int i, LONG value) { StoreU32(record + 24 + 4 * i, static_cast<DWORD>(value)); }

// Every left or right of the table's cells equal to from becomes to, or every top or bottom.
void ReplaceEdge(std::vector<KVConvTableCell*>& cells, bool horizontal, LONG from, LONG to)
{
    for (KVConvTableCell* cell : cells) {
        BYTE* record = cell->m_frame->m_record.Body();
        for (int i = horizontal ? 0 : 1; i < 4; i += 2)
            if (RectAt(record, i) == from)
                SetRectAt(record, i, to);
    }
}

// An edge within 4 twips of value (and not equal to it), or none.
const LONG* NearEdge(const std::vector<LONG>& edges, LONG value)
{
    for (const LONG& edge : edges)
        if (edge != value && std::labs(long(edge) - long(value)) <= kSnap)
            return &edge;
    return nullptr;
}

// A 256-byte cell text. The byte 0x80, which stands for no character of the Korean code page
// (neither lead nor trail byte), is the euro sign in the second text.
std::u16string WidenCellText(const BYTE* text, bool euro)
{
    const size_t length = std::find(text, text + 256, BYTE{0}) - text;
    if (!euro)
        return WidenLegacyText(text, length);
    std::u16string widened;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != 0x80)
            continue;
        widened += WidenLegacyText(text + start, i - start);
        if (i < length)
            widened.push_back(u'\u20AC');
        start = i + 1;
    }
    return widened;
}

bool IsVisible(const BYTE* cell, const BYTE* frameRecord, LONG row, bool continuing)
{
    const LONG state = I32(cell + 108);
    if (state == 0)
        return true;
    if (state == 2)
        return frameRecord && std::labs(long(RectAt(frameRecord, 1)) - long(RectAt(frameRecord, 3))) > kSnap;
    return state == 3 && row == 0 && continuing;
}
}  // namespace

void KVLegacyDoc::ConvertBorder(BYTE* target, const BYTE* older)
{
    static constexpr DWORD kWidths[] = {6, 11, 23, 34, 45, 57, 113, 170, 227, 284};
    std::memset(target, 0, 20);
    StoreU32(target + 0, LoadU32(older + 0));
    StoreU32(target + 4, 0xFFFFFF);
    StoreU32(target + 8, LoadU32(older + 4) + 1);
    const LONG width = I32(older + 8);
    StoreU32(target + 12, width >= 1 && width <= 10 ? kWidths[width - 1] : 0);
    StoreU32(target + 16, LoadU32(older + 12));
}

void KVLegacyDoc::ConvertCell(const BYTE* from, const KVLegacyTableCell& older, KVConvTableCell& target)
{
    BYTE* to = target.m_record.Body();
    StoreU32(to + 0, LoadU32(from + 16));
    StoreU16(to + 4, static_cast<WORD>((LoadU32(from + 104) & 1) << 2));
    for (int side = 0; side < 4; ++side)
        ConvertBorder(to + 8 + 20 * side, from + 40 + 16 * side);
    const LONG diagonalKind = I32(from + 36);
    if (diagonalKind >= 1) {
        StoreU32(to + 88, 1);
        auto diagonal = std::make_unique<KVConvCellDiagonal>();
        const KVCellDiagonalHalf line = {LoadU32(from + 20), 0x00FFFFFF, LoadU32(from + 24) + 1, LoadU32(from + 28),
                                         LoadU32(from + 32)};
        if (diagonalKind == 2) {
            diagonal->kind = 1;
            diagonal->first = line;
        } else if (diagonalKind == 1) {
            diagonal->kind = 2;
            diagonal->second = line;
        } else if (diagonalKind == 3) {
            diagonal->kind = 3;
            diagonal->first = diagonal->second = line;
        }
        target.m_diagonal = std::move(diagonal);
    }
    if (older.text && older.text->HasBody()) {
        StoreU32(to + 92, LoadU32(from + 128));
        auto texts = std::make_unique<KVConvCellStringPair>();
        const BYTE* block = older.text->BodyIfAny();
        for (int half = 0; half < 2; ++half) {
            const std::u16string text = WidenCellText(block + 256 * half, half == 1);
            auto& units = half == 0 ? texts->first : texts->second;
            for (size_t i = 0; i < text.size() && i < units.size(); ++i)
                units[i] = text[i];
        }
        target.m_texts = std::move(texts);
    }
}

void KVLegacyDoc::ZeroCellLineSpacing(KVConvFrame& cellFrame)
{
    BYTE* record = cellFrame.m_record.Body();
    auto* lines = dynamic_cast<KVConvLineList*>(cellFrame.m_content.get());
    if (record[12] != 16 || !lines || lines->m_lines.size() != 1 || !lines->m_lines[0])
        return;
    BYTE* line = lines->m_lines[0]->m_record.Body();
    KVConvAttTable& attributes = m_convertedDoc->m_paraAtts;
    const WORD index = LoadU16(line + 16);
    if (index >= attributes.Count() || static_cast<SHORT>(LoadU16(attributes.Item(index) + 8)) <= 0)
        return;
    std::vector<BYTE> copy(attributes.Item(index), attributes.Item(index) + attributes.ItemSize());
    StoreU16(copy.data() + 8, 0);
    StoreU16(line + 16, static_cast<WORD>(attributes.FindOrAppend(copy.data())));
}

void KVLegacyDoc::ConvertTable(const KVLegacyTable& older, KVConvTable& target, LONG (&rect)[4])
{
    const BYTE* header = older.Header();
    if (!header)
        return;
    Grid grid;
    grid.rows = std::max<LONG>(older.Rows(), 0);
    grid.columns = std::max<LONG>(older.Columns(), 0);
    if (uint64_t(grid.rows) * uint64_t(grid.columns) > older.m_cells.size())
        grid.rows = grid.columns ? static_cast<LONG>(older.m_cells.size() / size_t(grid.columns)) : 0;
    // A table without one whole row of cells has no column to convert, and one without columns
    // no row, whatever its header counts: a damaged count of two billion columns made a list of
    // gigabytes for them, one of two billion rows of no columns made and dropped a row for each.
    if (grid.rows == 0 || grid.columns == 0)
        grid.rows = grid.columns = 0;
    const LONG rows = grid.rows, columns = grid.columns;
    for (LONG r = 0; r < rows; ++r)
        for (LONG c = 0; c < columns; ++c) {
            const KVLegacyTableCell* cell = older.CellAt(r, c);
            grid.cells.emplace_back(KVLegacyTableCell::kRecordSize, 0);
            if (cell && cell->Record())
                std::memcpy(grid.cells.back().data(), cell->Record(), KVLegacyTableCell::kRecordSize);
            grid.frames.push_back(older.FrameAt(r, c));
        }

    // 1. A continuation of an earlier part of this table.
    const LONG number = I32(header + 32);
    const std::vector<DWORD>* continuing = nullptr;
    std::vector<LONG> previousEdges;
    for (const SplitTable& split : m_splitTables)
        if (split.number == number) {
            continuing = &split.continuation;
            previousEdges = split.edges;
        }
    auto continuationOf = [&](LONG column) -> DWORD {
        return continuing && size_t(column) < continuing->size() ? (*continuing)[size_t(column)] : 0;
    };

    // 2. The table record.
    BYTE* record = target.m_record.Body();
    LONG converted = number - 1;
    if (converted < 0) {
        KVConvTableEditorRecord& editor = m_convertedDoc->m_tableEditorRecord;
        converted = static_cast<LONG>(editor.m_nextTableNumber++);
        StoreU32(editor.m_record.Body(), editor.m_nextTableNumber);
    }
    StoreU32(record + 0, static_cast<DWORD>(converted));
    StoreU32(record + 4, LoadU32(header + 64));
    const DWORD option = LoadU32(header + 60);
    StoreU32(record + 8, (option & 1) << 2);

    // 3. Merged blocks take the far borders of the cells they cover.
    std::vector<DWORD> ownContinuation(size_t(columns), 0);
    bool produced = false;
    for (LONG r = 0; r < rows; ++r)
        for (LONG c = 0; c < columns; ++c) {
            BYTE* cell = grid.Cell(r, c);
            const LONG state = I32(cell + 108);
            const LONG k = I32(cell + 120), n = I32(cell + 124);
            if (state == 2) {
                if (n > 0 && c + n < columns)
                    std::memcpy(cell + kRightBorder, grid.Cell(r, c + n) + kRightBorder, 16);
                if (k > 0) {
                    if (r + k < rows) {
                        std::memcpy(cell + kBottomBorder, grid.Cell(r + k, c) + kBottomBorder, 16);
                    } else if (const KVLegacyFrame* frame = grid.Frame(r, c)) {
                        ownContinuation[size_t(c)] = LoadU32(frame->Record() + 4);
                        produced = true;
                    }
                }
            } else if (state == 3 && r == 0 && continuing) {
                if (k >= rows) {
                    ownContinuation[size_t(c)] = continuationOf(c);
                    produced = true;
                } else if (k > 0) {
                    std::memcpy(cell + kBottomBorder, grid.Cell(k, c) + kBottomBorder, 16);
                }
                if (n > 0 && c + n < columns)
                    std::memcpy(cell + kRightBorder, grid.Cell(r, c + n) + kRightBorder, 16);
            }
        }

    // 4. Rows of visible cells.
    std::vector<KVConvTableCell*> all;
    for (LONG r = 0; r < rows; ++r) {
        auto row = std::make_unique<KVConvTableRow>();
        for (LONG c = 0; c < columns; ++c) {
            BYTE* cell = grid.Cell(r, c);
            const KVLegacyFrame* olderFrame = grid.Frame(r, c);
            if (!olderFrame || !IsVisible(cell, olderFrame->Record(), r, continuing != nullptr))
                continue;
            auto converted = std::make_unique<KVConvTableCell>();
            ConvertCell(cell, *older.CellAt(r, c), *converted);
            converted->m_frame = std::make_unique<KVConvFrame>();
            ConvertFrame(*olderFrame, *converted->m_frame);
            KVConvFrame& frame = *converted->m_frame;
            BYTE* frameRecord = frame.m_record.Body();
            if (auto* outline = dynamic_cast<KVConvAutoShape*>(frame.m_outlineShape.get()))
                StoreU32(outline->m_shape.Body(), 0);
            ZeroCellLineSpacing(frame);
            BYTE* to = converted->m_record.Body();
            const LONG height = Clamp(int64_t{RectAt(frameRecord, 3)} - RectAt(frameRecord, 1));
            if ((option != 0 || LoadU32(cell + 104) != 0) && I32(cell + 16) < height)
                StoreU32(to, static_cast<DWORD>(height));
            const LONG k = I32(cell + 120), n = I32(cell + 124);
            if (k > 0) {
                if (r + k < rows || LoadU32(cell + 112) != 0) {
                    int64_t sum = 0;
                    for (LONG below = r + 1; below < r + k && below < rows; ++below)
                        sum += I32(grid.Cell(below, c) + 12);
                    if (height < sum)
                        SetRectAt(frameRecord, 3, Clamp(RectAt(frameRecord, 3) + sum));
                } else {
                    StoreU16(to + 4, static_cast<WORD>((LoadU16(to + 4) & ~3u) | 1));
                }
            }
            if (I32(cell + 108) == 3 && r == 0) {
                const LONG left = I32(cell + 4), top = I32(cell + 0);
                int64_t right = int64_t{left} + I32(cell + 8);
                for (LONG next = c + 1; next <= c + n && next < columns; ++next)
                    right += I32(grid.Cell(0, next) + 8);
                const BYTE* last = k >= rows ? grid.Cell(rows - 1, c) : k >= 1 ? grid.Cell(k, c) : cell;
                const LONG bottom = Clamp(int64_t{I32(last + 0)} + I32(last + 12));
                const LONG values[4] = {left, top, Clamp(right), bottom};
                for (int i = 0; i < 4; ++i)
                    SetRectAt(frameRecord, i, values[i]);
                StoreU16(to + 4, static_cast<WORD>((LoadU16(to + 4) & ~3u) | (k >= rows ? 2 : 3)));
                StoreU32(to, static_cast<DWORD>(Clamp(int64_t{bottom} - top)));
                if (continuing)
                    StoreU32(frameRecord + 8, continuationOf(c));
            }
            all.push_back(converted.get());
            row->Add(std::move(converted));
        }
        if (!row->m_cells.empty())
            target.Add(std::move(row));
    }

    auto frameOf = [](KVConvTableCell* cell) { return cell->m_frame->m_record.Body(); };

    // 5. Column edges: those of the first row, then every right edge of the later rows that
    // lies clearly between two of them.
    std::vector<LONG> edges;
    if (!target.m_rows.empty()) {
        const auto& first = target.m_rows.front()->m_cells;
        edges.push_back(RectAt(frameOf(first.front().get()), 0));
        for (const auto& cell : first)
            edges.push_back(RectAt(frameOf(cell.get()), 2));
        for (size_t r = 1; r < target.m_rows.size(); ++r) {
            const auto& cells = target.m_rows[r]->m_cells;
            for (size_t i = 0; i < cells.size(); ++i) {
                const LONG right = RectAt(frameOf(cells[i].get()), 2);
                if (i < edges.size() && right < edges[i]) {
                    edges.insert(edges.begin() + static_cast<long>(i), right);
                    continue;
                }
                for (size_t j = std::max<size_t>(i, 1); j < edges.size(); ++j) {
                    const LONG d = edges[j - 1], e = edges[j];
                    if (d < right && right < e && int64_t{e} - right > 5 && int64_t{right} - d > 5) {
                        edges.insert(edges.begin() + static_cast<long>(j), right);
                        break;
                    }
                }
            }
        }
    }
    // 6. Row edges: each row's top, with the lines of its cells that lie above it: a cell that
    // ends above the row's top puts its bottom before it, a cell that starts above the row
    // before puts its top among the earlier edges in order; then the bottom of the last row.
    std::vector<LONG> rowEdges;
    for (const auto& row : target.m_rows) {
        size_t at = rowEdges.size();
        rowEdges.push_back(RectAt(frameOf(row->m_cells.front().get()), 1));
        for (const auto& cell : row->m_cells) {
            const BYTE* frame = frameOf(cell.get());
            const LONG top = RectAt(frame, 1), bottom = RectAt(frame, 3);
            if (bottom < rowEdges[at]) {
                rowEdges.insert(rowEdges.begin() + static_cast<long>(at), bottom);
                ++at;
            } else if (at > 0 && top < rowEdges[at - 1]) {
                size_t after = at;
                while (after > 0 && rowEdges[after - 1] > top)
                    --after;
                rowEdges.insert(rowEdges.begin() + static_cast<long>(after), top);
                ++at;
            }
        }
    }
    if (!target.m_rows.empty())
        rowEdges.push_back(RectAt(frameOf(target.m_rows.back()->m_cells.front().get()), 3));

    // 7. Edges within 4 twips of an edge become that edge, in every cell of the table.
    for (const auto& row : target.m_rows)
        for (size_t i = 0; i < row->m_cells.size(); ++i) {
            BYTE* frame = frameOf(row->m_cells[i].get());
            const LONG left = RectAt(frame, 0), right = RectAt(frame, 2);
            if (const LONG* edge = NearEdge(edges, left)) {
                ReplaceEdge(all, true, left, *edge);
            } else if (const LONG* edge = NearEdge(edges, right)) {
                ReplaceEdge(all, true, right, *edge);
            } else if (i + 1 < row->m_cells.size()) {
                const LONG next = RectAt(frameOf(row->m_cells[i + 1].get()), 0);
                if (next != right && std::labs(long(next) - long(right)) <= kSnap)
                    ReplaceEdge(all, true, next, right);
            }
            const LONG top = RectAt(frame, 1), bottom = RectAt(frame, 3);
            const LONG* edge = i != 0 ? NearEdge(rowEdges, top) : nullptr;
            if (edge)
                ReplaceEdge(all, false, top, *edge);
            else if ((edge = NearEdge(rowEdges, bottom)))
                ReplaceEdge(all, false, bottom, *edge);
        }
    // 8. The edges of the part this one continues.
    for (KVConvTableCell* cell : all) {
        BYTE* frame = frameOf(cell);
        for (int i : {0, 2})
            if (const LONG* edge = NearEdge(previousEdges, RectAt(frame, i)))
                ReplaceEdge(all, true, RectAt(frame, i), *edge);
    }

    // 9. The table's rectangle.
    if (!all.empty()) {
        LONG left = RectAt(frameOf(all.front()), 0), top = RectAt(frameOf(all.front()), 1);
        LONG right = RectAt(frameOf(all.front()), 2);
        for (KVConvTableCell* cell : all) {
            left = std::min(left, RectAt(frameOf(cell), 0));
            top = std::min(top, RectAt(frameOf(cell), 1));
            right = std::max(right, RectAt(frameOf(cell), 2));
        }
        if (left > 0) {
            const LONG bottom = RectAt(frameOf(target.m_rows.back()->m_cells.front().get()), 3);
            rect[0] = left, rect[1] = top, rect[2] = right, rect[3] = bottom;
        } else if (target.m_rows.size() == 1 && target.m_rows[0]->m_cells.size() == 1) {
            for (int i = 0; i < 4; ++i)
                rect[i] = RectAt(frameOf(all.front()), i);
        }
    }

    // 10. A table whose blocks go on past its last row is remembered for its next part.
    if (produced)
        m_splitTables.push_back({number, std::move(ownContinuation), &older, edges});

    // 11. Cells meet the table's left, and neighbours share the border between them.
    for (const auto& row : target.m_rows) {
        auto& cells = row->m_cells;
        if (cells.empty())
            continue;
        BYTE* first = frameOf(cells.front().get());
        if (std::labs(long(RectAt(first, 0)) - long(rect[0])) <= kSnap)
            SetRectAt(first, 0, rect[0]);
        for (size_t i = 0; i + 1 < cells.size(); ++i) {
            if (RectAt(frameOf(cells[i].get()), 2) != RectAt(frameOf(cells[i + 1].get()), 0))
                continue;
            BYTE* right = cells[i]->m_record.Body() + 48;
            const BYTE* nextLeft = cells[i + 1]->m_record.Body() + 8;
            if (std::memcmp(right, nextLeft, 20) != 0)
                std::memcpy(right, nextLeft, 20);
        }
    }
}

void KVLegacyDoc::ConvertSplitTableBorders()
{
    auto tableOf = [](const KVConvFrame* frame) -> const KVConvTable* {
        if (!frame || frame->m_record.BodyIfAny()[12] != 15)
            return nullptr;
        return dynamic_cast<const KVConvTable*>(frame->m_content.get());
    };
    const KVConvFrameList& list = m_convertedDoc->m_bodyFrames;
    for (int i = 0; i < list.GetSize(); ++i) {
        const KVConvTable* first = tableOf(list.GetAt(i));
        if (!first || first->m_rows.empty())
            continue;
        const KVConvTable* next = nullptr;
        for (int j = i + 1; j < list.GetSize() && !next; ++j)
            if (const KVConvTable* candidate = tableOf(list.GetAt(j)); candidate && candidate->Number() == first->Number())
                next = candidate;
        if (!next || next->m_rows.empty())
            continue;
        const auto& continued = next->m_rows.front()->m_cells;
        for (size_t index = 0; index < continued.size(); ++index) {
            const BYTE* cont = continued[index]->m_record.BodyIfAny();
            if ((LoadU16(cont + 4) & 3) != 3)
                continue;
            for (size_t r = first->m_rows.size(); r-- > 0;) {
                const auto& cells = first->m_rows[r]->m_cells;
                if (index >= cells.size())
                    break;  // a row without a cell at this index ends the search
                BYTE* start = cells[index]->m_record.Body();
                if ((LoadU16(start + 4) & 3) != 1)
                    continue;
                if (r != 0 && std::memcmp(start + 68, cont + 68, 20) != 0)
                    std::memcpy(start + 68, cont + 68, 20);
                break;
            }
        }
    }
}
