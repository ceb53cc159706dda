#pragma once
// The picker button of the dialogs ("kivcolor", "kivpattern", "kivlinestyle", "kivlinewidth",
// "kivarrow", "kivshadow"): a push button whose face shows the current choice, with a drop part
// at the right (and, for arrowheads, one at the left) that opens the kind's popup palette. A
// choice shows on the face and reaches the dialog as WM_NOTIFY (NM_CLICK and the value).
#include <memory>

#include "dialogs/CKivPalette.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Controls.h"

struct HINSTANCE__;

// Press state bits.
inline constexpr UINT kPickPressed = 0x1;
inline constexpr UINT kPickInside = 0x2;
inline constexpr UINT kPickLeftPart = 0x4;
inline constexpr UINT kPickRightPart = 0x8;
inline constexpr UINT kPickMainPart = 0x10;
inline constexpr UINT kPickPartBits = 0x1C;

// Registers the six picker classes, so that dialog templates can hold them.
BOOL RegisterPickerButtonClasses(HINSTANCE__* instance = nullptr);
// The window class of a palette kind ("kivcolor" ...), null for an unknown kind.
LPCTSTR PickerClassName(int kind);

class CKivPickButton;
// The picker of a dialog by control id, null when there is none.
CKivPickButton* GetPickButton(const CWnd* dialog, UINT id);

class CKivPickButton : public CButton {
public:
    // The kind its window class gives; the palette is made when the window is created.
    explicit CKivPickButton(int kind = -1) : m_createKind(kind) {}
    ~CKivPickButton() override;

    // A picker of a kind made in code rather than from a template.
    BOOL Create(int kind, const RECT& rect, CWnd* parent, UINT id);

    // Sets the kind and makes its palette; press state and value become 0.
    void SetKind(int kind);
    int GetKind() const { return m_nKind; }
    CKivPalette* GetPalette() const { return m_pPalette.get(); }
    // Makes the palette of a kind, owned by this button; none for an unknown kind.
    CKivPalette* CreatePalette(int kind);

    // Colour: the colour of the item (or -1, -2, -3); shadow: the palette's selected item;
    // the other kinds: the stored value. 0 while the kind is unset.
    LONG GetValue() const;
    void SetValue(LONG value);
    LONG GetStoredValue() const { return m_nValue; }
    UINT GetPressState() const { return m_nState; }

    // Colour pickers.
    void SetColorOptions(UINT specialFlags, BOOL extra);
    void SetIntensity(int percent);
    void EnableFillPreview(BOOL enable);
    void SetFaceFill(int pattern, LONG background);
    void ShowFacePreview(BOOL show);
    HBITMAP GetFacePreviewBitmap();
    // Pattern pickers.
    void SetPatternColors(COLORREF foreground, COLORREF background);
    void SetTextFace(BOOL textFace);

    // The palette's choice: for an arrow picker it replaces the half of the part that opened
    // the palette, else it becomes the value; then the dialog is told.
    void SetSelection(int item);
    // Sets the value the face shows without telling the dialog (a palette going back to its
    // previous choice).
    void RestoreValue(LONG value);
    void Notify();

    // The face's parts in client coordinates; the left one is empty but for arrow pickers.
    void GetPartRects(RECT* left, RECT* main, RECT* right) const;

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void DrawDropPart(CDC* dc, RECT rect, bool sunken);
    bool ContainsClient(POINT point) const;

    std::unique_ptr<CKivPalette> m_pPalette;
    UINT m_nState = 0;
    int m_nKind = -1;
    LONG m_nValue = -1;
    int m_createKind;
};
