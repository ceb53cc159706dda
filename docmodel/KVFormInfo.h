#pragma once
// The paper form of a document: manuscript, letter, graph or user-defined grid paper, with the
// paper size, the margins that centre the grid, the cells, the drawing styles and the computed
// positions of the grid lines.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;

namespace form_option {
inline constexpr WORD kCoverPage = 0x01;
inline constexpr WORD kFootnoteBand = 0x02;
inline constexpr WORD kNewForm = 0x04;
inline constexpr WORD kRowGaps = 0x08;
inline constexpr WORD kDrawForExport = 0x10;
inline constexpr WORD kDrawOnScreen = 0x20;
inline constexpr WORD kIndentFirstCell = 0x40;
}  // namespace form_option

namespace form_style {
inline constexpr BYTE k200 = 0;
inline constexpr BYTE k400 = 1;
inline constexpr BYTE k600 = 2;
inline constexpr BYTE k1000 = 3;
inline constexpr BYTE kLetter = 4;
inline constexpr BYTE kGraph = 5;
inline constexpr BYTE kUser = 6;
}  // namespace form_style

class CDC;
class KVDrawContext;

class KVFormInfo : public CObject {
    DECLARE_SERIAL(KVFormInfo)

public:
    static constexpr DWORD kRecordTag = 0x13000000;
    static constexpr DWORD kBodySize = 68;
    static constexpr UINT kReadErrorId = 9614;

    KVFormInfo() { SetDefaults(); }

    // Landscape A4 manuscript paper of 20 x 10 cells, then ComputeGrid.
    void SetDefaults();
    // Stores the paper and the style (turning the paper for the manuscript styles) and
    // computes the style's grid, the margins and the positions.
    void SetPaper(LONG width, LONG height, BYTE style);
    void SetStyleDefaults();
    void SetStyleMetrics();
    // Margins that centre the grid on the paper.
    void ComputeMargins();
    // Cell sizes, row gap and the positions of the cell boundaries.
    void ComputeGrid();

    bool IsEqual(const KVFormInfo* other) const;
    void CopyFrom(const KVFormInfo& source);

    // The record. Loading takes the stored positions as they are; a failed read, or position
    // counts that are not columns + 1 and rows + 1, shows 9614 and throws CUserException.
    void Serialize(CArchive& ar) override;

    // Row look-ups over the row positions p[0..rows] and the cell height.
    LONG SnapToRowBoundary(LONG y) const;
    LONG GetRowBottomAtOrAfter(LONG y) const;
    LONG GetOffsetInRow(LONG y) const;

    // The grid and frame of the form over the body text frame's rectangle R (device pixels),
    // scaled from the form's usable area (layout/).
    void DrawGrid(CDC* dc, const KVDrawContext& context, const RECT& R) const;

    bool IsLandscape() const { return m_paperWidth > m_paperHeight; }
    // Paper height less the margins and, with the band option, the footnote band.
    LONG UsableHeight() const;

    LONG m_paperWidth = 0;
    LONG m_paperHeight = 0;
    RECT m_margins{};  // left, top, right, bottom
    WORD m_columns = 0;
    WORD m_rows = 0;
    BYTE m_style = 0;
    BYTE m_gapPercent = 0;
    WORD m_options = 0;
    BYTE m_framePenStyle = 0;
    BYTE m_gridPenStyle = 0;
    BYTE m_frameLineWidth = 0;
    BYTE m_gridLineWidth = 0;
    BYTE m_frameLinePattern = 0;
    BYTE m_gridLinePattern = 0;
    BYTE m_seventh = 0;
    COLORREF m_frameColor = 0;
    COLORREF m_gridColor = 0;
    LONG m_cellWidth = 0;
    LONG m_cellHeight = 0;
    LONG m_rowGap = 0;
    LONG m_footnoteBand = 0;
    std::vector<LONG> m_columnPositions;
    std::vector<LONG> m_rowPositions;

private:
    // The rows the look-ups may use: no more than the positions hold.
    int UsableRows() const;
};
