/*
 * Measures the names in a combo with a temporary font and sets the drop-down width from the
 * widest; the returns of 0 leave the dropped width as it was.
 */
#include "dialogs/FaceComboWidth.h"

#include <algorithm>
#include <cstring>

#include "docmodel/InstalledFontTables.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/HandsetScreen.h"

int FillFaceComboSorted(CComboBox* combo, int widthMode)
{
    if (!combo || !combo->m_hWnd || combo->GetCount() <= 0)
        return 0;
    if (widthMode == 0) {
        combo->SetDroppedWidth(200);
        return 200;
    }
    if (widthMode != 1 && widthMode != 2)
        return 0;
    LOGFONTW lf{};
    lf.lfHeight = 18;
    lf.lfWeight = 400;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = 4;
    if (const KVFontRecord* face = GetDefaultFontRecord())
        std::memcpy(lf.lfFaceName, face->logFont.lfFaceName, sizeof(lf.lfFaceName));
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return 0;
    CDC* dc = combo->GetDC();
    if (!dc)
        return 0;
    CFont* old = dc->SelectObject(&font);
    int widest = 0;
    CString name;
    for (int i = 0; i < combo->GetCount(); ++i) {
        combo->GetLBText(i, name);
        widest = std::max(widest, static_cast<int>(dc->GetTextExtent(name).cx));
    }
    // The old font goes back before the DC is released and before font is destroyed on return, as
    // a GDI font must not be deleted while selected.
    dc->SelectObject(old);
    combo->ReleaseDC(dc);
    int width = GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXBORDER) + widest;
    const auto* last = static_cast<const KVFontRecord*>(combo->GetItemDataPtr(combo->GetCount() - 1));
    const bool lastDoubleByte = last && last != reinterpret_cast<const KVFontRecord*>(CB_ERR) &&
                                (last->kindFlags & kFontDoubleByte);
    // With a 17-pixel scroll bar, 1-pixel borders and a widest name of 150, the width is 169, or
    // 189 with the extra 20.
    if (widthMode == 1 || lastDoubleByte)
        width += 20;
    combo->SetDroppedWidth(static_cast<UINT>(width));
    return width;
}
