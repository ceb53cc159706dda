// The view's line and fill commands on a selected block of cells: the style, width or colour of
// every border line of the selected cells, and their fill colour. Each is one undo step (8400).
#include <memory>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CellImageFrame.h"
#include "tables/KVCellShapeInfo.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoCellBorder.h"
#include "tables/TableCommandSupport.h"

using namespace table_commands;

namespace {
// The cell frame's border shape, made for it (a basic outline of its size) when it has none.
KVDrawObj* BorderShapeOf(CKivDoc* document, KVFrame* frame)
{
    // An outline of another class fails this cast and is replaced below, so the caller gets a
    // shape whose brush it can set.
    if (auto* shape = dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape))
        return shape;
    auto* border = new KVBorder(0);
    // The outline's rectangle starts at 0, 0 and carries just the frame's width and height: a
    // frame from 500 to 1700 across gives 0 to 1200.
    border->CreateShape(RECT{0, 0, frame->m_rect.right - frame->m_rect.left, frame->m_rect.bottom - frame->m_rect.top}, 0);
    if (document && document->GetDefaultGrapAtt())
        border->m_pen.foreColor = document->GetDefaultGrapAtt()->m_pen.foreColor;
    delete frame->m_pOutlineShape;
    frame->m_pOutlineShape = border;
    // The tag must change along with the pointer, or the frame would describe its new outline by
    // the class of the old one.
    frame->m_outlineShapeTag = border->m_classTag;
    return border;
}
}  // namespace

// Checks for a block, joins the table's parts and opens the undo record, in that order, so a
// refused edit leaves no record behind. A return of 1 may still come with an empty record, when
// undo is not recording or none could be made.
int KVTableEditor::PrepareBlockEdit(CKivDoc** document, std::unique_ptr<KVUndoCellBorder>* record)
{
    *document = GetDocument();
    if (!*document || !m_currentTable || m_selectionState != 1 || m_selectedRows.GetSize() == 0)
        return 0;
    if (!JoinTableParts(FirstPartOfCurrent(*this), nullptr))
        return 0;
    if (UndoRecording(*document))
        record->reset(CreateBorderColourUndo((*document)->GetUndoManager(), m_viewContext));
    return 1;
}

// Closes an edit begun by PrepareBlockEdit. relayoutCells chooses between laying out the touched
// cells and going over the table's parts; the grid lines are rebuilt after either, since they
// depend on the finished layout.
void KVTableEditor::FinishBlockEdit(CKivDoc* document, std::unique_ptr<KVUndoCellBorder>& record, int relayoutCells)
{
    InvalidateSelection();
    if (UndoRecording(document))
        PushOrClear(document, record, kUndoCellBorderCode);
    if (relayoutCells)
        RelayoutTouchedCells(1);
    else if (m_currentTable && m_currentTable->m_pOwnerFrame)
        TableRelayoutParts(document, m_currentTable->m_pOwnerFrame, 0);
    BuildGridLines(1);
    NormalizeCellSelection(0);
    document->SetModifiedFlag(TRUE);
    document->InvalidateView();
}

// Code 5 sets the style, 6 the width and 8 the colour; another code is refused before the document
// is touched. The same value goes into the four outer and two inner lines of one description,
// which is then applied to the whole block.
int KVTableEditor::ApplyBorderLine(int code, LONG value)
{
    if (code != 5 && code != 6 && code != 8)
        return 0;
    CKivDoc* document = nullptr;
    std::unique_ptr<KVUndoCellBorder> record;
    if (!PrepareBlockEdit(&document, &record))
        return 0;
    KVCellShapeInfo info;
    info.sidesChanged = cell_sides::kAll;
    for (KVBorderLineInfo* line : {&info.left, &info.top, &info.right, &info.bottom, &info.innerVertical, &info.innerHorizontal}) {
        if (code == 5)
            line->style = value;
        else if (code == 6)
            line->width = value;
        else
            line->lineColor = static_cast<COLORREF>(value);
    }
    // The slots do not follow the order of the codes: width is 0, style is 1 and colour is 2. Just
    // the slot for this code is set, although the other fields of the lines hold their defaults.
    info.applySides[0] = code == 6;
    info.applySides[1] = code == 5;
    info.applySides[2] = code == 8;
    // A colour reaches the diagonals of the cells too.
    if (code == 8) {
        info.diagonals.forward.lineColor = info.diagonals.reverse.lineColor = static_cast<COLORREF>(value);
        info.diagonalColorChanged = 1;
    }
    ApplyCellShape(m_selectedRows, info);
    FinishBlockEdit(document, record, 1);
    return 1;
}

// Sets the brush of each selected cell's border shape, making the shape where needed. The edit
// ends without the layout of touched cells, which line changes ask for.
int KVTableEditor::SetCellFillColour(COLORREF colour)
{
    CKivDoc* document = nullptr;
    std::unique_ptr<KVUndoCellBorder> record;
    if (!PrepareBlockEdit(&document, &record))
        return 0;
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
        auto* set = static_cast<KVSelectionSet*>(m_selectedRows[i]);
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n)) {
            if (!n->m_object || !n->m_object->m_pCell)
                continue;
            // A colour replaces a picture: the cell shows a plain frame again.
            if (dynamic_cast<KVImgObj*>(n->m_object))
                if (KVFrame* plain = MakeImageFrame(n->m_object, nullptr))
                    ReplaceCellFrame(document, &n->m_object, n->m_object, plain, true);
            KVDrawObj* shape = BorderShapeOf(document, n->m_object);
            KVDBrush& brush = shape->m_brush;
            // A colour of -1 means no fill. It is still stored as the foreground colour, so
            // fillKind is what tells the two cases apart.
            brush.fillKind = colour == static_cast<COLORREF>(-1) ? KVDBrush::kNoFill : KVDBrush::kSolidOrPattern;
            brush.fillMode = 2;
            brush.foreColor = colour;
            brush.flags = static_cast<BYTE>(brush.flags & ~KVDBrush::kColorListFlag);
        }
    }
    FinishBlockEdit(document, record, 0);
    return 1;
}

// Code 7 is the fill colour; the rest go to ApplyBorderLine, which returns 0 for codes it does not
// know.
int KVTableEditor::ApplyLineAttr(int code, LONG value)
{
    if (code == 7)
        return SetCellFillColour(static_cast<COLORREF>(value));
    return ApplyBorderLine(code, value);
}
