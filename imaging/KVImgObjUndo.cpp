// The picture undo item that the picture frame fills before it changes its settings.
#include <new>

#include "imaging/KVImgObj.h"
#include "undo/KVUndoImage.h"

// provisional: the undo subsystem makes this item with its record classes; until then it is
// made here from the frame's settings and rotation.
KVImageUndoItem* CreateImageUndo(KVUndoManager* /*undo*/, KVImgObj* frame)
{
    if (!frame)
        return nullptr;
    auto* item = new (std::nothrow) KVImageUndoItem;
    if (!item)
        return nullptr;
    item->frame = frame;
    item->flags = frame->m_pictureFlags;
    item->flags2 = frame->m_pictureFlags2;
    item->edgeEffect = static_cast<WORD>(frame->m_edgeEffect);
    item->transparentColor = frame->m_transparentColor;
    item->brightness = frame->m_brightness;
    item->contrast = frame->m_contrast;
    item->extraTone = frame->m_extraTone;
    item->colorMode = frame->m_colorMode;
    item->crop = frame->m_crop;
    item->rotation = frame->GetRotationAngle();
    return item;
}
