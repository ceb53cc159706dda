/*
 * Copies a picture frame's present settings into an undo item, field by field, and can wrap one
 * such item in a new record owned by the caller.
 */
#include "imaging/KVUndoImage.h"

#include <memory>
#include <new>

#include "imaging/KVImgObj.h"

void CaptureImageItem(KVUndoImageItem& item, KVImgObj& frame)
{
    item.number = frame.m_frameNumber;
    item.flags = frame.m_pictureFlags;
    item.flags2 = frame.m_pictureFlags2;
    // Narrowed to WORD, so the low 16 bits are kept.
    item.edgeEffect = static_cast<WORD>(frame.m_edgeEffect);
    item.transparentColor = frame.m_transparentColor;
    item.brightness = frame.m_brightness;
    item.contrast = frame.m_contrast;
    item.extraTone = frame.m_extraTone;
    item.colorMode = frame.m_colorMode;
    item.crop = frame.m_crop;
    item.angle = frame.GetRotationAngle();
    item.rect = frame.m_rect;
}

KVUndoImage* CreateImageUndo(KVUndoManager* /*manager*/, KVImgObj* frame)
{
    if (!frame)
        return nullptr;
    // The unique_ptr frees the record should emplace_back throw.
    std::unique_ptr<KVUndoImage> record(new (std::nothrow) KVUndoImage);
    if (!record)
        return nullptr;
    CaptureImageItem(record->m_items.emplace_back(), *frame);
    return record.release();
}
