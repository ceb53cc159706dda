/*
 * Paints a fill into the bitmap that the picker holds, through a memory DC, and then has the
 * picker show it.
 */
#include "dialogs/FillPreview.h"

#include "dialogs/CKivPickButton.h"
#include "docmodel/KVGrapAtt.h"
#include "imaging/KVImgObj.h"
#include "platform/ui/WindowDC.h"

namespace {
constexpr LONG kPictureFillKind = 21;
}  // namespace

void DrawFillPreview(CWnd* owner, CKivPickButton* picker, const KVGrapAtt& attributes, KVImgObj* picture)
{
    if (!owner || !picker || attributes.m_brush.fillKind == KVDBrush::kNoFill)
        return;
    HBITMAP handle = picker->GetFacePreviewBitmap();
    if (!handle)
        return;
    CBitmap* bitmap = CBitmap::FromHandle(handle);
    BITMAP info{};
    bitmap->GetBitmap(&info);
    CClientDC ownerDc(owner);
    CDC memory;
    if (!memory.CreateCompatibleDC(&ownerDc))
        return;
    // Both exits below must select the old bitmap back before the picker shows its own, and before
    // the memory DC goes.
    CBitmap* old = memory.SelectObject(bitmap);
    memory.FillSolidRect(0, 0, info.bmWidth, info.bmHeight, RGB(255, 255, 255));
    // A picture fill shows the picture stretched over the preview.
    if (attributes.m_brush.fillKind == kPictureFillKind && picture && picture->m_imageId != 0 &&
        picture->GetImageStack() &&
        picture->DrawPicture(&memory, RECT{0, 0, info.bmWidth, info.bmHeight}, FALSE, nullptr, 100, TRUE)) {
        memory.SelectObject(old);
        picker->ShowFacePreview(TRUE);
        return;
    }
    // Also reached when DrawPicture reports failure, so a picture fill can still end as a brush
    // fill. The changes are made on a copy because the caller's attributes must keep their flags
    // and opacity.
    KVDBrush copy;
    copy.CopyFrom(attributes.m_brush);
    copy.flags = static_cast<BYTE>(copy.flags & ~0x01);
    copy.opacity = 255;
    copy.FillRect(&memory, 0, 0, info.bmWidth, info.bmHeight);
    memory.SelectObject(old);
    picker->ShowFacePreview(TRUE);
}
