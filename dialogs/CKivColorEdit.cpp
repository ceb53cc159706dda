/*
 * Gives an edit its own background colour in two ways: as the answer to a control-colour message
 * and as the palette of the Qt widget. The brush doubles as the sign that a colour was set; while
 * it is null, both ways leave the edit alone.
 */
#include "dialogs/CKivColorEdit.h"

#include <QLineEdit>
#include <QPalette>

void CKivColorEdit::SetBkColor(COLORREF color)
{
    m_crBkColor = color;
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(color);
    ApplyColors();
    if (m_hWnd)
        Invalidate(TRUE);
}

HBRUSH CKivColorEdit::CtlColor(CDC* dc)
{
    if (!m_brush.m_hObject)
        return nullptr;
    if (dc) {
        dc->SetTextColor(m_crTextColor);
        dc->SetBkColor(m_crBkColor);
    }
    return GetBrush();
}

int CKivColorEdit::OnCreate(LPCREATESTRUCT cs)
{
    const int result = CEdit::OnCreate(cs);
    // A colour set before the window existed found no widget to apply to, so it is applied again
    // here.
    ApplyColors();
    return result;
}

void CKivColorEdit::ApplyColors()
{
    // The Qt edit paints itself; the colours the control-colour answer gives become its
    // palette, for every state (a read-only edit included).
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    if (!edit || !m_brush.m_hObject)
        return;
    // Starting from the edit's own palette keeps the roles that are not set below.
    QPalette palette = edit->palette();
    const QColor text(GetRValue(m_crTextColor), GetGValue(m_crTextColor), GetBValue(m_crTextColor));
    const QColor back(GetRValue(m_crBkColor), GetGValue(m_crBkColor), GetBValue(m_crBkColor));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, back);
        palette.setColor(group, QPalette::Window, back);
        palette.setColor(group, QPalette::Text, text);
    }
    edit->setPalette(palette);
    edit->setAutoFillBackground(true);
}
