/*
 * Fills and writes the attribute and drawing-object records of converted graphics. Each derived
 * class's Serialize calls its base first, so the archive gets roundness, pen, brush and shade,
 * then the object record and both arrowheads, then whatever a connector, autoshape or text art
 * adds. The bodies must be filled before saving, by InitDefaults, InitBlankAttributes or the
 * caller, because storing a holder without its body raises the user exception.
 */
#include "legacy/KVConvDrawObj.h"

#include "platform/base/Exceptions.h"

KVConvGrapAtt::KVConvGrapAtt()
    : m_roundness(0x11010400, 4),
      m_pen(0x11010500, 24),
      m_brush(0x11010600, 36, extra_rule::U32Times(16, 4)),
      m_shade(0x11010700, 16)
{
}

void KVConvGrapAtt::Serialize(CArchive& ar) const
{
    m_roundness.Store(ar);
    m_pen.Store(ar);
    m_brush.Store(ar);
    m_shade.Store(ar);
}

void KVConvGrapAtt::InitDefaults()
{
    m_roundness.SetBody(nullptr, 0);
    StoreU32(m_roundness.Body(), 200);
    m_pen.SetBody(nullptr, 0);
    BYTE* pen = m_pen.Body();
    StoreU32(pen + 0, 5);
    StoreU32(pen + 8, 0x00FFFFFF);
    StoreU16(pen + 14, 1);
    pen[18] = 2;
    m_brush.SetBody(nullptr, 0);
    // The zeroed body counts no colours at offset 16, so none may stay held from earlier use.
    m_brush.DropExtra();
    BYTE* brush = m_brush.Body();
    StoreU32(brush + 4, 50);
    StoreU32(brush + 8, 50);
    StoreU32(brush + 20, 0x00FFFFFF);
    brush[32] = 2;
    m_shade.SetBody(nullptr, 0);
    BYTE* shade = m_shade.Body();
    StoreU32(shade + 0, 0x808080);
    shade[10] = 2;
}

void KVConvDrawObj::InitDefaults()
{
    KVConvGrapAtt::InitDefaults();
    m_object.SetBody(nullptr, 0);
    m_object.DropExtra();
    for (KVConvRecordHolder* arrow : {&m_startArrow, &m_endArrow}) {
        arrow->SetBody(nullptr, 0);
        StoreU32(arrow->Body() + 16, 50);
        StoreU32(arrow->Body() + 20, 40);
    }
}

KVConvDrawObj::KVConvDrawObj()
    : m_object(0x11010900, 76, extra_rule::U32Times(68, 8)),
      m_startArrow(0x11010800, 28),
      m_endArrow(0x11010800, 28)
{
}

void KVConvDrawObj::Serialize(CArchive& ar) const
{
    KVConvGrapAtt::Serialize(ar);
    if (m_roundness.HasBody())
        m_object.Store(ar);
    m_startArrow.Store(ar);
    m_endArrow.Store(ar);
}

// Unlike InitDefaults, this leaves the pen width, the colours and the arrowheads' width and length
// at 0; the level bytes are the only values set.
void InitBlankAttributes(KVConvDrawObj& object)
{
    object.m_object.SetBody(nullptr, 0);
    object.m_object.DropExtra();
    object.m_startArrow.SetBody(nullptr, 0);
    object.m_endArrow.SetBody(nullptr, 0);
    object.m_roundness.SetBody(nullptr, 0);
    object.m_pen.SetBody(nullptr, 0);
    object.m_pen.Body()[12] = 255;
    object.m_brush.SetBody(nullptr, 0);
    object.m_brush.Body()[28] = 255;
    object.m_brush.DropExtra();
    object.m_shade.SetBody(nullptr, 0);
    object.m_shade.Body()[4] = 255;
}

void KVConvLinker::Serialize(CArchive& ar) const
{
    KVConvDrawObj::Serialize(ar);
    m_linker.Store(ar);
}

namespace {
// Entries counted at 4, 8 and 12 take 9 bytes, those counted at 16, 20 and 24 take 8: counts 2, 1,
// 0 and 3, 0, 0 give 9 x 3 + 8 x 3 = 51. Summing in 64 bits keeps large counts from wrapping at
// 32.
size_t OutlineBlockSize(const BYTE* body)
{
    const uint64_t nines = uint64_t{LoadU32(body + 4)} + LoadU32(body + 8) + LoadU32(body + 12);
    const uint64_t eights = uint64_t{LoadU32(body + 16)} + LoadU32(body + 20) + LoadU32(body + 24);
    return static_cast<size_t>(9 * nines + 8 * eights);
}
}  // namespace

KVConvAutoShape::KVConvAutoShape(DWORD classTag)
    : m_classTag(classTag), m_shape(0x11010b00, 76, OutlineBlockSize)
{
}

DWORD KVConvAutoShape::FamilyRecordTag(DWORD classTag)
{
    switch (classTag) {
    case 0x11010b01: return 0x11010b01;
    case 0x11010b02:
    case 0x11010b04: return 0x11010b02;  // a star is stored with the placard's tag
    case 0x11010b03: return 0x11010b03;
    case 0x11010b05: return 0x11010b05;
    default: return 0;
    }
}

// The size follows the class tag, not the tag written: a star and a placard both go out under
// 0x11010b02, with 16 and 20 bytes.
DWORD KVConvAutoShape::FamilyRecordSize(DWORD classTag)
{
    switch (classTag) {
    case 0x11010b01: return 32;
    case 0x11010b02:
    case 0x11010b03: return 20;
    case 0x11010b04: return 16;
    case 0x11010b05: return 56;
    default: return 0;
    }
}

void KVConvAutoShape::Serialize(CArchive& ar) const
{
    KVConvDrawObj::Serialize(ar);
    m_shape.Store(ar);
    const DWORD tag = FamilyRecordTag(m_classTag);
    if (tag == 0)
        return;
    // A block arrow converted without its measures has no block, and its reader takes none;
    // the reader of every other family needs its record.
    if (tag == 0x11010b05 && m_family.empty())
        return;
    // An empty m_family is refused here too, since 0 matches no family's size. The drawing object
    // and shape record are already in the archive by then, so the exception leaves a partly
    // written stream.
    if (m_family.size() != FamilyRecordSize(m_classTag))
        AfxThrowUserException();
    KVConvRecordHolder family(tag, FamilyRecordSize(m_classTag));
    family.SetBody(m_family.data(), m_family.size());
    family.Store(ar);
}

void KVConvTexture::Serialize(CArchive& ar) const
{
    KVConvDrawObj::Serialize(ar);
    m_texture.Store(ar);
}
