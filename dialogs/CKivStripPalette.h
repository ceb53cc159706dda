#pragma once
// Palettes whose items are pictures cut from a strip: the line style picker "kivlinestyle"
// (9 styles) and the line width picker "kivlinewidth" (11 width steps), one column each, and
// the shadow picker "kivshadow": "그림자 없음", 16 shadow pictures 4 to a row, and the
// picker's own text ("확장 속성") as the last row.
#include "dialogs/CKivPalette.h"
#include "platform/gdi/GdiObjects.h"

class CKivStripPalette : public CKivPalette {
public:
    explicit CKivStripPalette(int kind) : CKivPalette(kind) {}

    // Draws the kind's strip; when it cannot be had, says "Resource conflict!!" and keeps no
    // items.
    BOOL LoadItems() override;
    int GetColumns() const override { return 1; }
    // The strip's width + 10 by one picture's height + 10.
    SIZE GetCellSize() const override;
    void DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled) override;

    CBitmap& GetStrip() { return m_strip; }

protected:
    virtual BOOL MakeStrip();
    void FailLoad();

    CBitmap m_strip;
    int m_stripWidth = 0;
    int m_stripHeight = 0;
};

class CKivShadowPalette : public CKivStripPalette {
public:
    static constexpr int kCell = 26;
    static constexpr int kNoShadow = 0;
    static constexpr int kMoreSettings = 17;

    CKivShadowPalette() : CKivStripPalette(kPaletteShadow) {}

    BOOL LoadItems() override;
    int GetColumns() const override { return 4; }
    SIZE GetCellSize() const override { return SIZE{kCell, kCell}; }
    SIZE CalcWindowSize() const override;
    RECT GetItemRect(int item) const override;
    void DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled) override;
    void OnSelect(int item) override;

protected:
    void OnPressInside(int) override;

private:
    int m_previous = -1;
};
