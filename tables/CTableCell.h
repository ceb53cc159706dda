#pragma once
// One cell of a table row: the frame that holds its text (or picture), its border lines, its
// optional diagonals and string pair, and its place in the row's chain of cells (by left edge).
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"
#include "tables/KVCellBorders.h"
#include "tables/KVCellDiagonalInfo.h"

class CArchive;
class CKivDoc;
class CTable;
class CTableRow;
class KVCellStringPair;
class KVClipData;
class KVFrame;
class KVKivOp;
class KVPage;

namespace cell_flags {
inline constexpr WORD kPieceMask = 0x03;  // 0 whole, 1 first, 2 middle, 3 last piece
inline constexpr WORD kSizeLocked = 0x04;
}  // namespace cell_flags

namespace cell_piece {
inline constexpr int kWhole = 0;
inline constexpr int kFirst = 1;
inline constexpr int kMiddle = 2;
inline constexpr int kLast = 3;
}  // namespace cell_piece

class CTableCell {
public:
    CTableCell();
    explicit CTableCell(CTableRow* row);
    // The cell record, then the diagonal and string-pair records when the cell has them, then
    // the cell frame. Loading reads a picture frame when the frame record says so, makes a piece
    // without chain id the first of its own chain, and binds the frame to the cell. A record
    // that cannot be read shows 20164 and throws CUserException.
    void Serialize(CArchive& ar);
    // Frees the diagonals and the string pair and deletes the cell frame.
    virtual ~CTableCell();
    CTableCell(const CTableCell&) = delete;
    CTableCell& operator=(const CTableCell&) = delete;

    CTable* GetTable() const;
    KVFrame* GetTableFrame() const;

    // The cell frame's rectangle (an empty one without frame) and text margins (null without).
    CRect GetRect() const;
    const RECT* GetTextMargins() const;
    LONG GetLeft() const { return GetRect().left; }
    LONG GetTop() const { return GetRect().top; }
    LONG GetRight() const { return GetRect().right; }
    LONG GetBottom() const { return GetRect().bottom; }
    LONG GetWidth() const;
    LONG GetHeight() const;
    // A frame with an outline shape goes through its rectangle setter, so the shape follows.
    void SetLeft(LONG x);
    void SetRight(LONG x);
    void SetBottom(LONG y);

    int GetPieceState() const { return m_flags & cell_flags::kPieceMask; }
    void SetPieceState(int state) { m_flags = static_cast<WORD>((m_flags & ~cell_flags::kPieceMask) | (state & 3)); }
    BOOL IsSplitPiece() const { return GetPieceState() != cell_piece::kWhole; }
    BOOL IsSizeLocked() const { return (m_flags & cell_flags::kSizeLocked) != 0; }
    // Repaints the cell's area (grown by 16 pixels) in the view of the edit context; nothing
    // without a context, a view or the frame's page.
    void Invalidate(KVKivOp* op) const;
    // 0-based place in the row; -1 without row or when the row does not hold the cell.
    int GetIndexInRow() const;

    // Link another cell before / after this one in the same row.
    void InsertBefore(CTableCell* cell);
    void InsertAfter(CTableCell* cell);
    // Moves every cell of the other row, in order, in front of / behind this cell; the other row
    // is left without cells.
    void MoveRowCellsBefore(CTableRow* other);
    void MoveRowCellsAfter(CTableRow* other);

    // With a record: diagonals allocated on demand and the record copied in; null frees them.
    void SetDiagonals(const KVCellDiagonalInfo* diagonals);
    // The caller owns what comes back.
    KVCellDiagonalInfo* DetachDiagonals();
    // With a pair: allocated on demand, and each string copied when it has at most 255
    // characters (a longer one leaves its half as it was); null frees the pair.
    void SetStringPair(const KVCellStringPair* pair);

    // The height the cell's text needs: the first (or last) line with its paragraph spacing and
    // the text margins, never less than the minimum height (itself limited to the height of the
    // holder of the table's anchor line). attributeBased measures the line by the size of its
    // first character, else by its laid-out height. 0 without lines.
    LONG GetTextExtent(CKivDoc* document, BOOL lastLine, int unused, BOOL attributeBased) const;

    // Joins the piece that follows this one in its chain into this cell: the lines move over,
    // the frame grows by the piece's height and the piece state combines. False when either cell
    // is whole or has no frame.
    BOOL JoinSplitPiece(CTableCell* piece);

    // Makes the cell's frame (a text frame of kind 16, or a clone of a picture-like source)
    // with the rectangle normalised; the frame gets new numbers unless clip data copies it as it
    // is, and with copySettings the page, alignment, wrap and margins of the source.
    KVFrame* CreateFrame(CKivDoc* document, KVPage* page, const RECT* rect, const KVFrame* source,
                         BOOL copySettings, KVClipData* clip);
    // Copies the chosen parts of the source cell's frame into this cell's (made from the source
    // when the cell has none): text, first-line attributes, geometry, outline shape; always the
    // writing direction and vertical alignment.
    void CopyFrameContent(CKivDoc* document, const CTableCell* source, BOOL cloneText,
                          BOOL copyFirstLine, BOOL copyGeometry, BOOL copyShape, const RECT* rect,
                          KVClipData* clip, int cloneMode);
    // An empty copy of source in the same row: borders, diagonals, minimum height and flags, a
    // new frame, and with withContent the first-line, geometry and shape parts of its content.
    void CopyFrom(CKivDoc* document, const CTableCell* source, BOOL withContent);
    // Minimum height, flags, diagonals (when the source has them), borders, the string pair when
    // asked, and the chosen content parts; the links are cleared.
    void CopyParts(CKivDoc* document, const CTableCell* source, BOOL withStringPair,
                   BOOL cloneText, BOOL copyFirstLine, BOOL copyGeometry, BOOL copyShape,
                   const RECT* rect, KVClipData* clip, int cloneMode);

    CTableCell* m_pNext = nullptr;
    CTableCell* m_pPrev = nullptr;
    KVFrame* m_pFrame = nullptr;  // owned
    CTableRow* m_pRow = nullptr;
    LONG m_minHeight = 0;
    WORD m_flags = 0;
    KVCellBorders m_borders;
    KVCellDiagonalInfo* m_pDiagonals = nullptr;  // owned
    KVCellStringPair* m_pStringPair = nullptr;   // owned
};
