#include "legacy/KVConvDrawObj.h"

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
