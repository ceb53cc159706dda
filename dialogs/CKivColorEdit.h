#pragma once
// An edit whose background colour can be set, so that a read-only edit (the text view's) shows
// black text on white instead of looking grey. Until a colour is set it paints like a plain
// edit.
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Controls.h"

class CKivColorEdit : public CEdit {
public:
    CKivColorEdit() = default;

    // Keeps the colour, replaces the brush with a solid brush of it and repaints the edit.
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBkColor; }
    COLORREF GetTextColor() const { return m_crTextColor; }
    // The edit's answer to its reflected control-colour message: the text and background
    // colours set on the device context and the brush (null while there is none, so that the
    // default painting applies).
    HBRUSH CtlColor(CDC* dc);
    HBRUSH GetBrush() const { return static_cast<HBRUSH>(m_brush.m_hObject); }

    int OnCreate(LPCREATESTRUCT cs) override;

private:
    void ApplyColors();

    COLORREF m_crTextColor = 0;
    COLORREF m_crBkColor = 0;
    CBrush m_brush;
};
