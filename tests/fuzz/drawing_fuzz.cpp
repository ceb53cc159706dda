// The drawing objects' readers: the first byte chooses the class (a simple shape, a connector,
// text art, the autoshape base or a family), the rest is its stored records. A damaged input
// must end in the class library's exceptions, never in a crash or a read past the data; what
// loads is painted once.
#include <cstdint>
#include <memory>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "docmodel/KVDrawContext.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/CDC.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::SilentMessageBoxes boxes;
    static const bool installed = [] {
        SetMessageBoxPresenter(&boxes);
        InstallOutlineShapeServices();
        InstallAutoShapeFamilies();
        RegisterPictureFrameServices();
        InstallTableFrameContent();
        return true;
    }();
    (void)installed;
    if (size < 1)
        return 0;
    const BYTE pick = data[0] % 17;
    std::unique_ptr<CObject> object;
    if (pick <= 10)
        object.reset(CreateDrawObjectForFrameKind(static_cast<BYTE>(pick == 0 ? 21 : pick == 1 ? 22 : pick + 2)));
    else
        object.reset(CreateOutlineShapeByTag(0x11010b00 + (pick - 11)));
    if (!object)
        return 0;
    std::vector<BYTE> bytes(data + 1, data + size);
    try {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        object->Serialize(ar);
    } catch (const CException&) {
        return 0;
    }
    // What loaded paints within a small bitmap.
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        CDC cdc;
        cdc.Attach(dc);
        KVDrawContext ctx;
        ctx.m_dpiX = ctx.m_dpiY = 96;
        if (auto* obj = dynamic_cast<KVDrawObj*>(object.get()))
            obj->DrawWithMode(&cdc, 0, 0, 960, 960, ctx, 0);
        cdc.Detach();
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
