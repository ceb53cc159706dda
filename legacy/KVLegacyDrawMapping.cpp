// The mapping of older graphic attributes and drawing objects onto the converter's drawing
// holders: the corner word, pen, brush and shade blocks take the current layout, the object
// record, its points and arrowheads are copied.
#include <cstring>

#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/ByteIO.h"

void KVLegacyDoc::ConvertPen(KVConvRecordHolder& target, const KVConvRecordHolder* older)
{
    if (!older || !older->HasBody())
        return;
    const BYTE* from = older->BodyIfAny();
    target.SetBody(nullptr, 0);
    BYTE* to = target.Body();
    std::memcpy(to, from, 12);
    to[12] = 255;
    StoreU16(to + 14, LoadU16(from + 12));
    StoreU16(to + 16, LoadU16(from + 14));
    std::memcpy(to + 18, from + 16, 4);
}

void KVLegacyDoc::ConvertBrush(KVConvRecordHolder& target, const KVConvRecordHolder* older)
{
    if (!older || !older->HasBody())
        return;
    const BYTE* from = older->BodyIfAny();
    target.SetBody(nullptr, 0);
    BYTE* to = target.Body();
    std::memcpy(to, from, 28);
    to[28] = 255;
    StoreU16(to + 30, LoadU16(from + 28));
    to[32] = from[30];
    to[33] = from[31];
    const WORD kind = LoadU16(to + 30);
    const DWORD colour = LoadU32(to + 20);
    if (kind == 1 && colour == 0xFFFFFFFF) {
        StoreU16(to + 30, 0);
        StoreU32(to + 20, 0xFFFFFF);
    } else if (kind == 0 && colour != 0xFFFFFF) {
        StoreU32(to + 20, 0xFFFFFF);
    }
    target.DropExtra();
    if (older->HasExtra())
        target.SetExtra(older->Extra());
}

void KVLegacyDoc::ConvertShade(KVConvRecordHolder& target, const KVConvRecordHolder* older)
{
    if (!older || !older->HasBody())
        return;
    const BYTE* from = older->BodyIfAny();
    target.SetBody(nullptr, 0);
    BYTE* to = target.Body();
    std::memcpy(to, from, 4);
    to[4] = 255;
    std::memcpy(to + 6, from + 4, 6);
    StoreU16(to + 12, LoadU16(from + 10));
}

void KVLegacyDoc::ConvertGrapAttBlocks(KVConvGrapAtt& target, const KVOldGrapAttRec& older)
{
    // Whatever the older group lacks keeps the defaults, so every record can be written.
    target.KVConvGrapAtt::InitDefaults();
    if (older.m_corner && older.m_corner->HasBody())
        target.m_roundness.SetBody(older.m_corner->BodyIfAny(), 4);
    ConvertPen(target.m_pen, older.m_pen.get());
    ConvertBrush(target.m_brush, older.m_brush.get());
    ConvertShade(target.m_shade, older.m_shade.get());
}

void KVLegacyDoc::ConvertDrawObj(KVConvDrawObj& target, const KVOldDrawObjRec& older)
{
    target.InitDefaults();
    if (older.m_object && older.m_object->HasBody()) {
        target.m_object.SetBody(older.m_object->BodyIfAny(), 76);
        // The points are those the older record really holds (its reader checked the count).
        if (older.m_object->HasExtra())
            target.m_object.SetExtra(older.m_object->Extra());
        else
            StoreU32(target.m_object.Body() + 68, 0);
    }
    if (older.m_startArrow && older.m_startArrow->HasBody())
        target.m_startArrow.SetBody(older.m_startArrow->BodyIfAny(), 28);
    if (older.m_endArrow && older.m_endArrow->HasBody())
        target.m_endArrow.SetBody(older.m_endArrow->BodyIfAny(), 28);
    ConvertGrapAttBlocks(target, older);
}

void KVLegacyDoc::ConvertDefaultGrapAtt()
{
    KVConvGrapAtt& target = m_convertedDoc->m_grapAtt;
    if (m_attributes.m_grapAtt)
        ConvertGrapAttBlocks(target, *m_attributes.m_grapAtt);
    else
        target.InitDefaults();
}
