#pragma once
// The arrowhead palette of the "kivarrow" picker. Its value is a pair: the head at the left end
// in the high 16 bits, the head at the right end in the low 16 bits. The left drop part offers
// the 18 heads pointing left, the right one the heads pointing right (3 columns each); the
// middle offers a short list of whole pairs.
#include <vector>

#include "dialogs/CKivStripPalette.h"

class CKivArrowPalette : public CKivStripPalette {
public:
    static constexpr int kHeads = 18;

    CKivArrowPalette() : CKivStripPalette(kPaletteArrow) {}

    BOOL LoadItems() override;
    int GetColumns() const override { return IsPairList() ? 1 : 3; }
    SIZE GetCellSize() const override;
    int ItemOfValue(LONG value) const override;
    void DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled) override;

    // The pair of an item of the pair list; 0 outside it.
    LONG PairAt(int item) const;
    const std::vector<LONG>& GetPairs() const { return m_pairs; }
    bool IsPairList() const { return (m_openedBy & 0x10) != 0; }

protected:
    // The list of the part that opens it: heads (mirrored for the left end) or the pairs.
    void PreparePopup(LONG value, UINT parts) override;

private:
    BOOL MakeStrip() override;
    void DrawPair(CDC* dc, const RECT& rect, LONG pair, BOOL enabled);
    void DrawHead(CDC* dc, int x, int y, int kind, bool left, BOOL enabled);

    CBitmap m_mirrored;
    std::vector<LONG> m_pairs;
};
