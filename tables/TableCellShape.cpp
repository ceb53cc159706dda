// The cell and line shape command: the border lines of the selected cells' outer and inner
// sides (and the touching sides of the cells around the block), their diagonals and inner
// margins, from a bundle the table border dialog fills from the selection. One undo step (8400).
#include <algorithm>
#include <memory>
#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVDPen.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/CellImageFrame.h"
#include "tables/KVCellShapeInfo.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoCellBorder.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
using Side = KVCellBorders::Side;

CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

// The cells in the order of the set. A frame without a cell leaves a null entry, so callers must
// check what they take out; a null set gives an empty list.
std::vector<CTableCell*> RowCells(const KVSelectionSet* set)
{
    std::vector<CTableCell*> out;
    for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
        out.push_back(CellOf(n->m_object));
    return out;
}

// Compares by pointer through all the selected rows, so it holds for blocks whose rows have
// different numbers of cells.
bool Selected(const CPtrArray& rows, const CTableCell* cell)
{
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        for (CTableCell* c : RowCells(static_cast<const KVSelectionSet*>(rows[i])))
            if (c == cell)
                return true;
    return false;
}

// Ranges that only meet at an end do not overlap: 0-100 and 100-200 give false, 0-100 and 50-200
// give true. Cells that touch just at a corner are thereby no neighbours.
bool Overlap(LONG a0, LONG a1, LONG b0, LONG b1) { return a0 < b1 && b0 < a1; }

// The cells of the part that touch the cell's side from outside it.
std::vector<CTableCell*> Touching(const CTableCell* cell, Side side)
{
    std::vector<CTableCell*> out;
    const CTable* part = cell->GetTable();
    // Only rows of the cell's own part are searched, and edges must match exactly. A tall cell can
    // have several neighbours on one side, hence a list.
    for (CTableRow* row = part ? part->m_pFirstRow : nullptr; row; row = row->m_pNext)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
            if (c == cell)
                continue;
            const bool v = Overlap(c->GetTop(), c->GetBottom(), cell->GetTop(), cell->GetBottom());
            const bool h = Overlap(c->GetLeft(), c->GetRight(), cell->GetLeft(), cell->GetRight());
            if ((side == KVCellBorders::kLeft && v && c->GetRight() == cell->GetLeft()) ||
                (side == KVCellBorders::kRight && v && c->GetLeft() == cell->GetRight()) ||
                (side == KVCellBorders::kTop && h && c->GetBottom() == cell->GetTop()) ||
                (side == KVCellBorders::kBottom && h && c->GetTop() == cell->GetBottom()))
                out.push_back(c);
        }
    return out;
}

// An edge between two cells is kept in both of them, so a change to one cell's side is mirrored on
// this side of its neighbour.
Side Opposite(Side side)
{
    switch (side) {
    case KVCellBorders::kLeft: return KVCellBorders::kRight;
    case KVCellBorders::kRight: return KVCellBorders::kLeft;
    case KVCellBorders::kTop: return KVCellBorders::kBottom;
    default: return KVCellBorders::kTop;
    }
}

// The cell frame's outline shape (made for it, a basic outline of its size, when it has none)
// takes the bundle's fill, or the frame becomes a picture frame of the bundle's picture. A cell
// frame showing a picture that the bundle no longer holds becomes a plain frame again. The shape
// draws no line: the cell's border lines are its own.
void ApplyFillShape(CKivDoc* document, KVFrame** entry, KVCellShapeInfo& info)
{
    KVFrame* frame = *entry;
    // A missing shape and one of another class are both replaced, since the fill set at the end
    // needs a KVDrawObj. The tag is set together with the pointer so that the two agree.
    if (!dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape)) {
        auto* border = new KVBorder(0);
        border->CreateShape(RECT{0, 0, frame->m_rect.right - frame->m_rect.left, frame->m_rect.bottom - frame->m_rect.top}, 0);
        if (document && document->GetDefaultGrapAtt())
            border->m_pen.foreColor = document->GetDefaultGrapAtt()->m_pen.foreColor;
        delete frame->m_pOutlineShape;
        frame->m_pOutlineShape = border;
        frame->m_outlineShapeTag = border->m_classTag;
    }
    const auto* picture = dynamic_cast<const KVImgObj*>(info.picturePreview.get());
    const bool holdsPicture = picture && picture->m_imageId != 0;
    // The second test lets a frame that already shows a picture through when the bundle holds
    // none, which is how it turns back into a plain frame.
    if (holdsPicture || dynamic_cast<KVImgObj*>(frame)) {
        if (KVFrame* made = MakeImageFrame(frame, info.picturePreview.get())) {
            ReplaceCellFrame(document, entry, frame, made, true);
            // From here on the work must go to the new frame, as the old one no longer belongs to
            // the cell.
            frame = made;
            auto* shown = dynamic_cast<KVImgObj*>(frame);
            // Only the tiled bit is switched, the other picture flags stay. Images cached under
            // the old setting are released.
            if (shown && info.pictureChanged) {
                shown->m_pictureFlags = static_cast<BYTE>(info.pictureValue ? shown->m_pictureFlags | imgobj::kTiled
                                                                            : shown->m_pictureFlags & ~imgobj::kTiled);
                shown->ReleaseCachedImages();
            }
        }
    }
    // With a picture in the bundle the outline shape's attributes are left as they are.
    if (holdsPicture)
        return;
    // A reference into the bundle, so the pen stays without a line for the cells that follow. The
    // border lines are not affected: they come from other fields of the bundle.
    KVDPen& pen = info.att.m_pen;
    pen.style = KVDPen::kNoLine;
    pen.width = 0;
    pen.UpdateWidthMetrics();
    pen.foreColor = pen.backColor = static_cast<COLORREF>(-1);
    pen.pattern = 0;
    if (auto* shape = dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape))
        shape->SetAttributes(info.att);
}

void CopyLine(KVBorderLineInfo* to, const KVBorderLineInfo& from, const KVCellShapeInfo& info)
{
    // The flags choose which parts of a line are copied, the rest keep the target's values. The
    // third flag is passed twice, so the two parts it governs are copied or left together.
    CopyBorderLineParts(to, &from, info.applySides[0], info.applySides[1], info.applySides[2], info.applySides[2],
                        info.applySides[3]);
}
}  // namespace

// Bits 0x01, 0x02, 0x04 and 0x08 mark the left, top, right and bottom sides that face no selected
// cell; 0x10 and 0x20 mark a vertical or horizontal side that faces one. Of two selected cells
// side by side, the left one gives 0x1B and the right one 0x1E.
int KVTableEditor::GetCellSideKinds(const CPtrArray& rows, const CTableCell* cell) const
{
    int kinds = 0;
    const Side sides[] = {KVCellBorders::kLeft, KVCellBorders::kTop, KVCellBorders::kRight, KVCellBorders::kBottom};
    const int outer[] = {0x01, 0x02, 0x04, 0x08};
    for (int s = 0; s < 4; ++s) {
        bool inside = false;
        // One selected neighbour is enough to make the whole side an inner one. A side at the
        // table's edge has no neighbours and so counts as outer.
        for (CTableCell* c : Touching(cell, sides[s]))
            if (Selected(rows, c))
                inside = true;
        // Even indexes are left and right, whose lines are vertical, hence 0x10; odd ones are top
        // and bottom, hence 0x20.
        if (!inside)
            kinds |= outer[s];
        else
            kinds |= s % 2 == 0 ? 0x10 : 0x20;
    }
    return kinds;
}

// Each group of settings is written only when the bundle marks it as changed. The cells touched
// are put on the relayout list but not laid out here; the caller must run RelayoutTouchedCells
// afterwards.
void KVTableEditor::ApplyCellShape(const CPtrArray& rows, KVCellShapeInfo& info)
{
    const KVBorderLineInfo* outerLines[] = {&info.left, &info.top, &info.right, &info.bottom};
    const Side sides[] = {KVCellBorders::kLeft, KVCellBorders::kTop, KVCellBorders::kRight, KVCellBorders::kBottom};
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(rows[i]);
        for (KVSelectionNode* node = set ? set->GetHeadNode() : nullptr; node; node = set->GetNextNode(node)) {
            CTableCell* cell = CellOf(node->m_object);
            if (!cell)
                return;
            if (info.diagonalsChanged) {
                // Every cell owns its own diagonals, made on first need, and the bundle is copied
                // into them by value because it is gone once the command ends.
                if (!cell->m_pDiagonals) {
                    cell->m_pDiagonals = new KVCellDiagonalInfo;
                    InitCellDiagonals(cell->m_pDiagonals);
                }
                *cell->m_pDiagonals = info.diagonals;
            } else if (info.diagonalColorChanged && info.applySides[2] && cell->m_pDiagonals) {
                // The colour alone: the diagonals keep their styles, widths and kind; a cell
                // without diagonals gets none.
                cell->m_pDiagonals->forward.lineColor = info.diagonals.forward.lineColor;
                cell->m_pDiagonals->reverse.lineColor = info.diagonals.reverse.lineColor;
            }
            if (info.marginsChanged && cell->m_pFrame)
                cell->m_pFrame->m_textMargins = {info.marginLeft, info.marginTop, info.marginRight, info.marginBottom};
            // The address of the node's pointer is passed, since the cell's frame may be replaced
            // and the selection must then hold the new one.
            if (info.fillChanged && cell->m_pFrame == node->m_object)
                ApplyFillShape(GetDocument(), &node->m_object, info);
            const LONG mask = info.sidesChanged;
            if (mask != 0) {
                // The kinds depend on positions and the selection, not on the lines, so lines
                // already written to earlier cells do not disturb them.
                const int kinds = GetCellSideKinds(rows, cell);
                // An inner line goes on the sides that face other selected cells.
                auto inner = [&](LONG bit, int kind, int before, int after, Side first, Side second,
                                 const KVBorderLineInfo& line) {
                    // Without this test a single column, having no inner vertical side, could not
                    // be told from the middle of a wide block.
                    if (!(kinds & kind) || !(mask & bit))
                        return;
                    // A side that is outer is left out. Of three cells in a row the left one takes
                    // the inner vertical line on its right, the middle one on both sides and the
                    // right one on its left, so each inner edge is written in both cells.
                    const bool onFirst = kinds & before, onSecond = kinds & after;
                    if (!onFirst)
                        CopyLine(&cell->m_borders.Line(first), line, info);
                    if (!onSecond)
                        CopyLine(&cell->m_borders.Line(second), line, info);
                };
                inner(cell_sides::kInnerVertical, 0x10, 0x01, 0x04, KVCellBorders::kLeft, KVCellBorders::kRight,
                      info.innerVertical);
                inner(cell_sides::kInnerHorizontal, 0x20, 0x02, 0x08, KVCellBorders::kTop, KVCellBorders::kBottom,
                      info.innerHorizontal);
                // Bit s means the same side in kinds, in the mask, in sides and in outerLines: s =
                // 2 gives 0x04, the right side. The order of the arrays must therefore not change
                // alone.
                for (int s = 0; s < 4; ++s) {
                    if (!(kinds & (1 << s)) || !(mask & (1 << s)))
                        continue;
                    CopyLine(&cell->m_borders.Line(sides[s]), *outerLines[s], info);
                    // The neighbour outside the block gets the same line on its facing side, so
                    // both cells agree on the shared edge, and it is laid out again as well.
                    for (CTableCell* next : Touching(cell, sides[s]))
                        if (!Selected(rows, next)) {
                            CopyLine(&next->m_borders.Line(Opposite(sides[s])), *outerLines[s], info);
                            AddCellToRelayoutList(next);
                        }
                }
            }
            AddCellToRelayoutList(cell);
        }
    }
}

// Takes the corner cells as the pattern, then compares every selected cell with it; what differs
// is marked as mixed. The caller owns the result. Null for an empty selection or when a corner has
// no cell.
KVCellShapeInfo* KVTableEditor::BuildCellShapeInfo(const CPtrArray& rows)
{
    if (rows.GetSize() == 0)
        return nullptr;
    const std::vector<CTableCell*> first = RowCells(static_cast<const KVSelectionSet*>(rows[0]));
    const std::vector<CTableCell*> last = RowCells(static_cast<const KVSelectionSet*>(rows[rows.GetSize() - 1]));
    if (first.empty() || !first.front() || last.empty() || !last.back())
        return nullptr;
    auto info = std::make_unique<KVCellShapeInfo>();
    info->singleCell = rows.GetSize() == 1 && first.size() == 1;
    // Judged by the first row's cell count and the number of rows: 3 rows of one cell have inner
    // horizontal lines but no inner vertical ones, one row of 3 cells the reverse, and a single
    // cell neither.
    info->innerVerticalExist = !(first.size() == 1 && rows.GetSize() > 1) && !info->singleCell;
    info->innerHorizontalExist = !(rows.GetSize() == 1 && first.size() > 1) && !info->singleCell;
    const CTableCell* start = first.front();
    const RECT m = start->m_pFrame ? start->m_pFrame->m_textMargins : RECT{0, 0, 0, 0};
    info->marginLeft = m.left;
    info->marginTop = m.top;
    info->marginRight = m.right;
    info->marginBottom = m.bottom;
    // The fill shown is that of the first cell; the others are not compared for it.
    if (const auto* shape = start->m_pFrame ? dynamic_cast<const KVDrawObj*>(start->m_pFrame->m_pOutlineShape) : nullptr)
        shape->GetAttributes(&info->att);
    if (start->m_pDiagonals) {
        info->diagonals = *start->m_pDiagonals;
        info->hasDiagonals = 1;
    }
    // Order: left, top, right, bottom, inner vertical, inner horizontal. The right line comes from
    // the last cell of the first row and the bottom one from the last cell of the last row; the
    // inner ones are the first cell's own right and bottom sides.
    KVBorderLineInfo slots[6] = {start->m_borders.Line(KVCellBorders::kLeft), start->m_borders.Line(KVCellBorders::kTop),
                                 first.back()->m_borders.Line(KVCellBorders::kRight),
                                 last.back()->m_borders.Line(KVCellBorders::kBottom),
                                 start->m_borders.Line(KVCellBorders::kRight), start->m_borders.Line(KVCellBorders::kBottom)};
    bool same[6] = {true, true, true, true, true, true};
    bool sameDiagonals = true;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        for (CTableCell* cell : RowCells(static_cast<const KVSelectionSet*>(rows[i]))) {
            if (!cell)
                continue;
            const RECT cm = cell->m_pFrame ? cell->m_pFrame->m_textMargins : RECT{0, 0, 0, 0};
            // A margin that differs anywhere ends as 0: with 100, 100 and 140 the third cell
            // resets it, and later cells can only set it to 0 again.
            if (cm.left != info->marginLeft) info->marginLeft = 0;
            if (cm.top != info->marginTop) info->marginTop = 0;
            if (cm.right != info->marginRight) info->marginRight = 0;
            if (cm.bottom != info->marginBottom) info->marginBottom = 0;
            const bool hasDiagonals = cell->m_pDiagonals != nullptr;
            // Presence is compared before kind, so the pointers are followed only when both cells
            // have diagonals. Differences in line style or colour do not count.
            if (hasDiagonals != (start->m_pDiagonals != nullptr) ||
                (hasDiagonals && cell->m_pDiagonals->kind != start->m_pDiagonals->kind))
                sameDiagonals = false;
            const int kinds = GetCellSideKinds(rows, cell);
            auto compare = [&](int slot, Side side) {
                if (!IsSameBorderLine(&slots[slot], &cell->m_borders.Line(side)))
                    same[slot] = false;
            };
            if (kinds & 0x01) compare(0, KVCellBorders::kLeft);
            if (kinds & 0x02) compare(1, KVCellBorders::kTop);
            if (kinds & 0x04) compare(2, KVCellBorders::kRight);
            if (kinds & 0x08) compare(3, KVCellBorders::kBottom);
            // 0x0A picks the outer top and bottom bits, leaving the inner sides to compare. In a
            // column of three the top cell (0x02) compares its bottom, the middle one (0) both
            // sides and the bottom one (0x08) its top.
            if (kinds & 0x20) {
                if ((kinds & 0x0A) != 0x08) compare(5, KVCellBorders::kBottom);
                if ((kinds & 0x0A) != 0x02) compare(5, KVCellBorders::kTop);
            }
            // The same for columns, with 0x05 picking the outer left and right bits.
            if (kinds & 0x10) {
                if ((kinds & 0x05) != 0x04) compare(4, KVCellBorders::kRight);
                if ((kinds & 0x05) != 0x01) compare(4, KVCellBorders::kLeft);
            }
        }
    KVBorderLineInfo* out[6] = {&info->left, &info->top, &info->right, &info->bottom, &info->innerVertical,
                                &info->innerHorizontal};
    LONG* states[6] = {&info->leftState, &info->topState, &info->rightState, &info->bottomState,
                       &info->innerVerticalState, &info->innerHorizontalState};
    for (int s = 0; s < 6; ++s) {
        // State 1 is a common line, 0 a common lack of one, told by the colour, and 2 a mixture.
        if (same[s]) {
            *out[s] = slots[s];
            *states[s] = slots[s].lineColor != KVBorderLineInfo::kNoColor ? 1 : 0;
        } else {
            // Cells that disagree have no common line to show, so a light grey one of width 40
            // goes out with state 2.
            KVBorderLineInfo mixed;
            mixed.width = 40;
            mixed.lineColor = 0xC0C0C0;
            *out[s] = mixed;
            *states[s] = 2;
        }
    }
    // This also covers a first cell with diagonals when another has none; the values copied from
    // it earlier are taken back.
    if (!sameDiagonals) {
        info->hasDiagonals = 0;
        InitCellDiagonals(&info->diagonals);
    }
    return info.release();
}

// The bundle is read from the selection, changed in the dialog and written back to the same cells.
// Nothing in the cells changes before the dialog is accepted; 1 is returned only when the shape
// was applied.
int KVTableEditor::OnTableBorder()
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable)
        return 0;
    bool temporary = false;
    if (m_selectionState != 1 || m_selectedRows.GetSize() == 0) {
        if (!table_commands::SelectCaretCellAlone(*this))
            return 0;
        // Remembers that the selection was made for this command, so that it is cleared at the
        // end, also after a cancelled dialog.
        temporary = true;
    }
    std::unique_ptr<KVCellShapeInfo> info(BuildCellShapeInfo(m_selectedRows));
    if (info) {
        const auto* firstSet = static_cast<const KVSelectionSet*>(m_selectedRows[0]);
        info->PrepareGrapAtt(document, firstSet ? firstSet->GetHeadObject() : nullptr);
    }
    int result = 0;
    if (info && ChooseCellShape(this, info.get())) {
        // The parts are joined before the shape is applied because neighbours are searched within
        // one part only; across a cut, an inner side would pass for an outer one.
        if (JoinTableParts(table_commands::FirstPartOfCurrent(*this), nullptr)) {
            std::unique_ptr<KVUndoCellBorder> record;
            if (table_commands::UndoRecording(document))
                record.reset(CreateBorderColourUndo(document->GetUndoManager(), m_viewContext));
            ApplyCellShape(m_selectedRows, *info);
            if (table_commands::UndoRecording(document))
                table_commands::PushOrClear(document, record, kUndoCellBorderCode);
            // Lays out the cells that ApplyCellShape put on the list, so it has to come after it;
            // the grid lines are built from the result.
            RelayoutTouchedCells(1);
            BuildGridLines(1);
            NormalizeCellSelection(0);
            document->SetModifiedFlag(TRUE);
            document->InvalidateView();
            result = 1;
        }
    }
    if (temporary)
        ClearCellSelection();
    return result;
}
