// The block-arrow class itself: construction, its record, copies and rescaling.
#include "autoshapes/BlockArrow.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "autoshapes/AutoShapeRecord.h"
#include "drawing/KVTemplateMath.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(KVBlockArrow, KVTemplate, VERSIONABLE_SCHEMA | 0)

bool KVBlockArrow::IsBlockArrowCode(LONG code)
{
    return (code >= 500 && code <= 571) || (code >= 600 && code <= 621);
}

// Two spine points and two dimension handles make 4, a third spine point makes 5, and the four
// movable points of 618 and 619 make 6. A callout such as 532 also has 5: two spine points, two
// dimension handles and a box corner.
INT_PTR KVBlockArrow::HandleCountOf(LONG c)
{
    if (!IsBlockArrowCode(c))
        return 0;
    if (c == 618 || c == 619)
        return 6;
    const bool four = c == 500 || c == 501 || (c >= 506 && c <= 508) || c == 514 || c == 515 ||
                      (c >= 520 && c <= 522) || (c >= 527 && c <= 529) || (c >= 534 && c <= 536) ||
                      (c >= 541 && c <= 544) || (c >= 548 && c <= 563) || c == 600 || c == 604 ||
                      c == 608 || c == 609 || c == 612 || c == 613;
    return four ? 4 : 5;
}

KVBlockArrow::KVBlockArrow()
{
    m_classTag = kFamilyTag;
    ResetAdjustValues();
}

// Templated on the object so that a const arrow gives pointers to const. The table order is the
// stored order, so changing it changes the record layout and moves the range that
// ResetAdjustValues clears.
template <typename Self> auto KVBlockArrow::FieldOf(Self& s, int i) -> decltype(&s.m_nHeadLengthX)
{
    decltype(&s.m_nHeadLengthX) const fields[14] = {
        &s.m_nHeadLengthX,    &s.m_nHeadLengthY,     &s.m_nHeadHalfWidthX, &s.m_nHeadHalfWidthY,
        &s.m_nShaftHalfWidthX, &s.m_nShaftHalfWidthY, &s.m_nHorzBoxWidth,   &s.m_nVertBoxHeight,
        &s.m_nVertBoxWidth,   &s.m_nHorzBoxHeight,   &s.m_nReserved[0],    &s.m_nReserved[1],
        &s.m_nReserved[2],    &s.m_nReserved[3]};
    return fields[i];
}

void KVBlockArrow::ResetAdjustValues()
{
    // Index 6 is the first box size; the six dimensions before it keep their values.
    for (int i = 6; i < 14; ++i)
        *FieldOf(*this, i) = -1;
}

void KVBlockArrow::Serialize(CArchive& ar)
{
    KVTemplate::Serialize(ar);
    if (ar.IsStoring()) {
        std::vector<LONG> values;
        for (int i = 0; i < 14; ++i)
            values.push_back(*FieldOf(*this, i));
        StoreFamilyRecord(ar, kFamilyTag, values);
    } else {
        // A block arrow converted from an older document without its measures comes without
        // this record and keeps the measures it has. A damaged record shows 468 and throws;
        // the fields stay as they were.
        BYTE next[4] = {};
        // Peek leaves the archive position alone, so when the tag differs the bytes remain for
        // whatever is read next. Fewer than four bytes left also counts as no record.
        if (ar.Peek(next, sizeof next) != sizeof next || LoadU32(next) != kFamilyTag)
            return;
        std::vector<LONG*> fields;
        for (int i = 0; i < 14; ++i)
            fields.push_back(FieldOf(*this, i));
        LoadFamilyRecord(ar, kFamilyTag, kFamilyReadError, fields);
    }
}

KVTemplate* KVBlockArrow::Clone() const
{
    // A failed allocation gives null instead of an exception, so the caller has to test the
    // result.
    auto* copy = new (std::nothrow) KVBlockArrow;
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

void KVBlockArrow::CopyFrom(const KVBlockArrow& source)
{
    if (&source == this)
        return;
    KVTemplate::CopyFrom(source);
    for (int i = 0; i < 14; ++i)
        *FieldOf(*this, i) = *FieldOf(source, i);
}

void KVBlockArrow::CopyShape(const KVTemplate& source)
{
    if (const auto* arrow = dynamic_cast<const KVBlockArrow*>(&source))
        CopyFrom(*arrow);
    else
        KVTemplate::CopyFrom(source);
}

void KVBlockArrow::ScaleToRect(const RECT& newRect)
{
    if (m_outline.IsEmpty())
        return;
    // The old size is taken before the base class rescales, since the factors depend on it: a
    // width going from 200 to 300 gives 1.5, and a head length of 40 becomes 60. An extent of zero
    // is divided as 1.
    const RECT old = GetRect();
    const LONG ow = old.right - old.left, oh = old.bottom - old.top;
    const float fx = static_cast<float>(newRect.right - newRect.left) / static_cast<float>(ow != 0 ? ow : 1);
    const float fy = static_cast<float>(newRect.bottom - newRect.top) / static_cast<float>(oh != 0 ? oh : 1);
    const auto scale = [](LONG& v, float f) { v = TruncToLong(static_cast<float>(v) * f); };
    scale(m_nShaftHalfWidthX, fx);
    scale(m_nHeadHalfWidthX, fx);
    scale(m_nHeadLengthX, fx);
    scale(m_nShaftHalfWidthY, fy);
    scale(m_nHeadHalfWidthY, fy);
    scale(m_nHeadLengthY, fy);
    const LONG code = m_shapeType;
    // Limited to the forms with a box, because the fields of other forms may still hold the -1
    // default, which a factor of 3 would turn into -3.
    if (code == 532 || code == 533 || code == 539 || code == 540 || code == 601 || code == 605) {
        scale(m_nHorzBoxWidth, fx);
        scale(m_nVertBoxWidth, fx);
        scale(m_nVertBoxHeight, fy);
        scale(m_nHorzBoxHeight, fy);
    }
    // The outlines are rebuilt last, from the scaled dimensions and handles, and the fill outline
    // comes second because it can be a copy of the first.
    KVTemplate::ScaleToRect(newRect);
    BuildOutline();
    BuildFillOutline();
}
