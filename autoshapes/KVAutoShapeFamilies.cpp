/*
 * Constructs, clones and stores the autoshape families and registers a creator for them under
 * their class tags. Constructors set the class tag and fill the adjust values with -1; cloning
 * builds a fresh object and runs CopyShape on it. Storage runs the base part first, then one
 * tagged record of LONG fields through StoreOrLoad, and loading must meet the two in that same
 * order.
 */
#include "autoshapes/KVAutoShapeFamilies.h"

#include <algorithm>
#include <new>
#include <vector>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "autoshapes/AutoShapeRecord.h"
#include "drawing/KVTemplateFactory.h"
#include "platform/base/CArchive.h"

// Schema 0 goes into archives written through the MFC object mechanism; changing it makes objects
// stored earlier fail to load with a bad schema error.
IMPLEMENT_SERIAL(KVBorder, KVTemplate, 0)
IMPLEMENT_SERIAL(KVPlacard, KVTemplate, 0)
IMPLEMENT_SERIAL(KVTag, KVTemplate, 0)
IMPLEMENT_SERIAL(KVStar, KVTemplate, 0)

namespace {
template <typename T> KVTemplate* CloneShape(const T& source)
{
    // A failed allocation gives a null clone instead of an exception, so callers must check the
    // result.
    auto* copy = new (std::nothrow) T;
    if (copy)
        copy->CopyShape(source);
    return copy;
}

// One field list serves both directions: storing copies the values out in list order, loading
// passes the addresses to be filled. The order is therefore the record layout, and rearranging a
// list changes how stored documents are read.
template <size_t N> void StoreOrLoad(CArchive& ar, DWORD tag, UINT error, LONG* const (&fields)[N])
{
    if (ar.IsStoring()) {
        std::vector<LONG> values;
        for (LONG* f : fields)
            values.push_back(*f);
        StoreFamilyRecord(ar, tag, values);
    } else {
        LoadFamilyRecord(ar, tag, error, std::vector<LONG*>(std::begin(fields), std::end(fields)));
    }
}
}  // namespace

// ---- KVBorder --------------------------------------------------------------------------------

KVBorder::KVBorder(LONG flag) : m_flag(flag)
{
    m_classTag = kFamilyTag;
    ResetAdjustValues();
}

void KVBorder::ResetAdjustValues()
{
    std::fill(std::begin(m_adjust), std::end(m_adjust), -1);
}

// The whole shape: a rounded rectangle's corner radius lives in its adjust values, and a copy
// that lost them would come back with the default radius at its next rebuild.
KVTemplate* KVBorder::Clone() const
{
    // The flag and the eight adjust values belong to this class, which has no CopyShape of its
    // own, so they are carried over separately.
    auto* copy = new (std::nothrow) KVBorder(m_flag);
    if (copy) {
        copy->CopyShape(*this);
        std::copy(std::begin(m_adjust), std::end(m_adjust), std::begin(copy->m_adjust));
    }
    return copy;
}

void KVBorder::CopyFromWithLinks(const KVTemplate& source, BOOL withLinks)
{
    KVTemplate::CopyFrom(source);
    if (withLinks)
        m_attachments.Copy(source.m_attachments);
}

void KVBorder::Serialize(CArchive& ar)
{
    KVTemplate::Serialize(ar);
    LONG* const fields[8] = {&m_adjust[0], &m_adjust[1], &m_adjust[2], &m_adjust[3],
                             &m_adjust[4], &m_adjust[5], &m_adjust[6], &m_adjust[7]};
    StoreOrLoad(ar, kFamilyTag, kFamilyReadError, fields);
}

// ---- KVPlacard -------------------------------------------------------------------------------

KVPlacard::KVPlacard()
{
    m_classTag = kFamilyTag;
    ResetAdjustValues();
}

void KVPlacard::ResetAdjustValues()
{
    std::fill(std::begin(m_adjust), std::end(m_adjust), -1);
}

KVTemplate* KVPlacard::Clone() const
{
    return CloneShape(*this);
}

void KVPlacard::CopyShape(const KVTemplate& source)
{
    KVTemplate::CopyFrom(source);
    // A callout's tip index and the measure carry over into one another: a source callout with tip
    // index 3 gives measure 3. A source of another family leaves the measure as it was.
    if (const auto* placard = dynamic_cast<const KVPlacard*>(&source))
        m_measure = placard->m_measure;
    else if (const auto* tag = dynamic_cast<const KVTag*>(&source))
        m_measure = tag->m_tipIndex;
}

void KVPlacard::Serialize(CArchive& ar)
{
    KVTemplate::Serialize(ar);
    LONG* const fields[5] = {&m_measure, &m_adjust[0], &m_adjust[1], &m_adjust[2], &m_adjust[3]};
    StoreOrLoad(ar, kFamilyTag, kFamilyReadError, fields);
}

// ---- KVTag -----------------------------------------------------------------------------------

KVTag::KVTag()
{
    m_classTag = kFamilyTag;
    ResetAdjustValues();
}

void KVTag::ResetAdjustValues()
{
    std::fill(std::begin(m_adjust), std::end(m_adjust), -1);
}

KVTemplate* KVTag::Clone() const
{
    return CloneShape(*this);
}

void KVTag::CopyShape(const KVTemplate& source)
{
    KVTemplate::CopyFrom(source);
    if (const auto* tag = dynamic_cast<const KVTag*>(&source))
        m_tipIndex = tag->m_tipIndex;
    else if (const auto* placard = dynamic_cast<const KVPlacard*>(&source))
        m_tipIndex = placard->m_measure;
}

void KVTag::Serialize(CArchive& ar)
{
    KVTemplate::Serialize(ar);
    LONG* const fields[5] = {&m_tipIndex, &m_adjust[0], &m_adjust[1], &m_adjust[2], &m_adjust[3]};
    StoreOrLoad(ar, kFamilyTag, kFamilyReadError, fields);
    // Must follow the record load that fills m_tipIndex, since the index later addresses outline
    // points. For a wedge whose two outlines hold 8 points each, the accepted range is 1 to 6, so
    // a stored 7 becomes 6 and a stored 0 becomes 1.
    if (!ar.IsStoring())
        ClampTipIndex();
}

// ---- KVStar ----------------------------------------------------------------------------------

KVStar::KVStar()
{
    m_classTag = kClassTag;
    ResetAdjustValues();
}

void KVStar::ResetAdjustValues()
{
    std::fill(std::begin(m_adjust), std::end(m_adjust), -1);
}

KVTemplate* KVStar::Clone() const
{
    return CloneShape(*this);
}

void KVStar::Serialize(CArchive& ar)
{
    KVTemplate::Serialize(ar);
    LONG* const fields[4] = {&m_adjust[0], &m_adjust[1], &m_adjust[2], &m_adjust[3]};
    StoreOrLoad(ar, kFamilyTag, kFamilyReadError, fields);
}

void InstallAutoShapeFamilies()
{
    RegisterOutlineShapeClass(KVBorder::kFamilyTag, [] { return static_cast<KVTemplate*>(new KVBorder(0)); });
    RegisterOutlineShapeClass(KVPlacard::kFamilyTag, [] { return static_cast<KVTemplate*>(new KVPlacard); });
    RegisterOutlineShapeClass(KVTag::kFamilyTag, [] { return static_cast<KVTemplate*>(new KVTag); });
    // Registered by class tag because the star's record tag equals the placard's, which is already
    // taken above.
    RegisterOutlineShapeClass(KVStar::kClassTag, [] { return static_cast<KVTemplate*>(new KVStar); });
    RegisterOutlineShapeClass(KVBlockArrow::kFamilyTag, [] { return static_cast<KVTemplate*>(new KVBlockArrow); });
}
