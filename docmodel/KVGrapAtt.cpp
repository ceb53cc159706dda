/*
 * Keeps the pen, brush and shade settings together with the roundness, and copies, stores and
 * presets them as one set. Stored, the set is a small record of its own followed by those of its
 * three parts, and loading reads them back in that order straight into the members. Fill presets
 * come from a table indexed by preset number and change only the brush.
 */
#include "docmodel/KVGrapAtt.h"

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(KVGrapAtt, CObject, 0)

namespace {
constexpr UINT kGrapAttReadError = 9607;
// No angle or centre in the table is negative, so -1 can mark a field to leave alone.
constexpr int kKept = -1;

struct FillPreset {
    LONG kind, angle, centreX, centreY;  // kKept: the field is left as it is
};
constexpr FillPreset kFillPresets[KVGrapAtt::kLastFillPreset + 1] = {
    {0, kKept, kKept, kKept}, {1, kKept, kKept, kKept}, {8, kKept, 50, 50},  {9, kKept, 50, 50},
    {3, 270, 50, 50},         {2, 90, 50, 50},          {3, 180, 50, 50},    {2, 0, 50, 50},
    {9, kKept, 0, 0},         {8, kKept, 100, 0},       {9, kKept, 100, 0},  {8, kKept, 0, 0},
    {3, 225, 50, 50},         {2, 135, 50, 50},         {3, 315, 50, 50},    {2, 45, 50, 50},
    {10, kKept, 50, 50},      {11, kKept, 50, 50},      {12, 0, 50, 50},     {13, 0, 50, 50},
    {6, 0, 50, 50},           {7, 0, 50, 50},           {4, 90, 50, 50},     {5, 90, 50, 50},
};
}  // namespace

void KVGrapAtt::Init()
{
    m_roundness = kDefaultRoundness;
    m_startArrow = 0;
    m_endArrow = 0;
}

// The shade is copied field by field, so a field added to it needs a line here. The arrow kinds
// are copied although Serialize does not store them.
void KVGrapAtt::CopyFrom(const KVGrapAtt& from)
{
    m_pen.CopyFrom(from.m_pen);
    m_brush.CopyFrom(from.m_brush);
    m_shade.foreColor = from.m_shade.foreColor;
    m_shade.pattern = from.m_shade.pattern;
    m_shade.offsetX = from.m_shade.offsetX;
    m_shade.offsetY = from.m_shade.offsetY;
    m_shade.shadowOn = from.m_shade.shadowOn;
    m_roundness = from.m_roundness;
    m_startArrow = from.m_startArrow;
    m_endArrow = from.m_endArrow;
}

DWORD KVGrapAtt::GetRecordSize() const
{
    return m_pen.GetStoredSize() + m_brush.GetStoredSize() + m_shade.GetStoredSize() + 28;
}

void KVGrapAtt::SetFillPreset(int preset)
{
    if (preset < 0 || preset > kLastFillPreset)
        return;
    // Preset 12 gives kind 3, angle 225 and centre 50, 50; preset 0 sets kind 0 and leaves angle
    // and centre alone.
    const FillPreset& p = kFillPresets[preset];
    m_brush.fillKind = p.kind;
    if (p.angle != kKept)
        m_brush.gradientAngle = p.angle;
    // centreX decides for both coordinates, so a table row must keep both or set both.
    if (p.centreX != kKept) {
        m_brush.centreX = p.centreX;
        m_brush.centreY = p.centreY;
    }
    // Cleared for every valid preset, even one that keeps angle and centre.
    m_brush.flags &= static_cast<BYTE>(~KVDBrush::kColorListFlag);
}

void KVGrapAtt::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.I32(m_roundness);
        WriteRecordBytes(ar, kRecordTag, w.Data());
    } else {
        KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kGrapAttReadError);
        ByteReader r = RecordBody(*record, kBodySize);
        m_roundness = r.I32();
    }
    m_pen.Serialize(ar);
    m_brush.Serialize(ar);
    m_shade.Serialize(ar);
}
