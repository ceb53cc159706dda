#pragma once
// What the text flow and the document walkers ask of a table's content without knowing the
// table classes. CTable implements it; a table frame's content answers for its cells, and a cell
// frame finds its table's container through the lookup the table classes install.
#include <functional>

#include "platform/base/Types.h"

class CKivDoc;
class CTableCell;
class KVFrame;
class KVLine;
class KVPage;

class KVCellContainer {
public:
    virtual ~KVCellContainer() = default;

    // The frame whose content the table is; null when unlinked.
    virtual KVFrame* GetTableFrame() const = 0;
    // Cell frames in reading order, across rows; null past either end, for a cell of no row and
    // for a neighbour without frame.
    virtual KVFrame* GetFirstCellFrame() const = 0;
    virtual KVFrame* GetLastCellFrame() const = 0;
    virtual KVFrame* GetNextCellFrame(const KVFrame* cell) const = 0;
    virtual KVFrame* GetPrevCellFrame(const KVFrame* cell) const = 0;
    // The id all parts of a table cut across pages share.
    virtual LONG GetTableId() const = 0;
    // Every cell, row by row, each row's cells from the first, with its frame (null for a cell
    // without one).
    virtual void VisitCells(const std::function<void(CTableCell* cell, KVFrame* cellFrame)>& visit) const = 0;
    // True as soon as visit answers true for a cell frame, row by row, each row's cells from the
    // first; cells without frame are passed over.
    virtual bool AnyCellFrame(const std::function<bool(KVFrame*)>& visit) const = 0;
    // A split cell's piece in the next (previous) part of the table; null for a whole cell, the
    // last (first) piece, or a part that cannot be found.
    virtual KVFrame* GetNextCellPieceFrame(CKivDoc* document, const KVFrame* cell) const = 0;
    virtual KVFrame* GetPrevCellPieceFrame(CKivDoc* document, const KVFrame* cell) const = 0;
    // True when later's cell is reached from cell's by following the next pieces of its chain.
    virtual BOOL IsLaterCellPiece(CKivDoc* document, const KVFrame* cell, const KVFrame* later) const = 0;
    // True for a piece of a cell cut across parts of the table.
    virtual BOOL IsCellPiece(const KVFrame* cell) const = 0;
    // The first line of a split cell's text: that of the first piece of its chain, from the
    // chain's start, whose frame holds one; null when none does.
    virtual KVLine* GetPieceChainFirstLine(CKivDoc* document, const KVFrame* cell) const = 0;
    // Every cell frame of the table takes the page.
    virtual void SetCellsPage(KVPage* page) = 0;
    // True when another cell follows the cell in its row.
    virtual bool HasNextCellInRow(const CTableCell* cell) const = 0;
};

// The container a table frame (kind 15) holds as its content; null for any other frame and for
// a table frame whose content is not made yet.
KVCellContainer* CellContainerOf(const KVFrame* tableFrame);
// The container of a cell frame's (kind 16) table; null without cell, row or table, and while no
// lookup is installed.
KVCellContainer* CellContainerOfCell(const KVFrame* cellFrame);
// The frame of a cell frame's table; null when any link is missing.
KVFrame* GetCellTableFrame(const KVFrame* cellFrame);

// The table classes install the way from a cell frame to its table's container
// (InstallCellContainerLookup); null removes it.
using CellContainerLookup = KVCellContainer* (*)(const KVFrame* cellFrame);
void SetCellContainerLookup(CellContainerLookup lookup);
CellContainerLookup GetCellContainerLookup();
