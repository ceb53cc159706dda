#include "legacy/KVLegacyAttributes.h"

#include "legacy/LegacyRecordReader.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {
// A signed 32-bit count of a record body; a negative one is a damaged record.
DWORD CountAt(const KVConvRecordHolder& holder, size_t offset)
{
    const LONG count = static_cast<LONG>(LoadU32(holder.BodyIfAny() + offset));
    if (count < 0)
        AfxThrowUserException();
    return static_cast<DWORD>(count);
}

// Reads the items of a table one by one into place, so a failure keeps those read before it.
void ReadItems(CArchive& ar, KVLegacyTable& table, DWORD count, DWORD tag, DWORD size,
               const KVConvRecordHolder::ExtraRule& rule = {})
{
    for (DWORD i = 0; i < count; ++i)
        table.items.push_back(ReadLegacyHolder(ar, tag, size, rule));
}

std::unique_ptr<KVLegacyNote> ReadNote(CArchive& ar)
{
    auto note = std::make_unique<KVLegacyNote>();
    note->settings = ReadLegacyHolder(ar, 0x11010d02, 20, U16Lengths({14}));
    note->separator.Serialize(ar);
    return note;
}
}  // namespace

std::unique_ptr<KVLegacyBullet> ReadLegacyBullet(CArchive& ar)
{
    auto bullet = std::make_unique<KVLegacyBullet>();
    bullet->header = ReadLegacyHolder(ar, 0x11011001, 56, U16Lengths({52, 54}));
    const BYTE levels = bullet->header->BodyIfAny()[1];
    if (levels > kMaxBulletLevels)
        AfxThrowUserException();
    for (BYTE i = 0; i < levels; ++i)
        bullet->levels.push_back(ReadLegacyHolder(ar, 0x11011002, 24, U32Lengths({12, 16, 20})));
    return bullet;
}

void KVLegacyAttributes::ReadTypesetting(CArchive& ar)
{
    m_bookmarks.header = ReadLegacyHolder(ar, 0x11010d00, 4);
    ReadItems(ar, m_bookmarks, LoadU16(m_bookmarks.header->BodyIfAny() + 2), 0x11010d01, 4, U16Lengths({2}));
    m_footnote = ReadNote(ar);
    m_endnote = ReadNote(ar);
    m_captions.header = ReadLegacyHolder(ar, 0x11010e00, 8);
    ReadItems(ar, m_captions, LoadU16(m_captions.header->BodyIfAny() + 4), 0x11010d03, 16, U16Lengths({4}));
    m_bookBinding = ReadLegacyHolderChecked(ar, 0x11010f00, 4, [](const BYTE* body, const std::vector<BYTE>& tail) {
        return LengthListSize(tail, LoadU16(body)) == tail.size();
    });
}

void KVLegacyAttributes::ReadStyles(CArchive& ar)
{
    m_styleCount = ReadLegacyHolder(ar, 0x11011a00, 4);
    const DWORD count = CountAt(*m_styleCount, 0);
    for (DWORD i = 0; i < count; ++i) {
        KVLegacyStyle style;
        style.record = ReadLegacyHolder(ar, 0x11011a01, 164, U16Lengths({2, 4, 6}));
        if (style.record->BodyIfAny()[158] != 0)
            style.bullet = ReadLegacyBullet(ar);
        m_styles.push_back(std::move(style));
    }
}

void KVLegacyAttributes::ReadFields(CArchive& ar)
{
    m_fieldCount = ReadLegacyHolder(ar, 0x11010300, 4);
    const DWORD count = CountAt(*m_fieldCount, 0);
    for (DWORD i = 0; i < count; ++i)
        m_fields.push_back(ReadLegacyField(ar));
}

void KVLegacyAttributes::ReadBullets(CArchive& ar)
{
    m_bulletCount = ReadLegacyHolder(ar, 0x11011000, 4);
    const DWORD count = CountAt(*m_bulletCount, 0);
    for (DWORD i = 0; i < count; ++i)
        m_bullets.push_back(ReadLegacyBullet(ar));
}

void KVLegacyAttributes::ReadTrailer(CArchive& ar)
{
    m_kivOp = ReadLegacyHolder(ar, 0x14000000, 48);
    m_vectors = ReadLegacyHolder(ar, 0x11011b00, 4, [](const BYTE* body) {
        const LONG count = static_cast<LONG>(LoadU32(body));
        return count < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(count) * 8;
    });
    m_tableEditor = ReadLegacyHolder(ar, 0x15000000, 4);
    m_label = ReadLegacyHolder(ar, 0x11011e00, 52, U16Lengths({40}));
    auto scripts = ReadLegacyHolder(ar, 0x11011f00, 4);
    const DWORD count = CountAt(*scripts, 0);
    for (DWORD i = 0; i < count; ++i)
        SkipLegacyRecord(ar, 0x11011f01);
    StoreU32(scripts->Body(), 0);  // no script reaches the converted document
    m_scripts = std::move(scripts);
    m_present = ReadLegacyHolder(ar, 0x20000000, 76, U32Lengths({40}, 8));
    m_sounds = ReadLegacyBlock(ar, 0x11012000);
}

void KVLegacyAttributes::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        AfxThrowNotSupportedException();
    m_pagination = ReadLegacyHolder(ar, 0x11012100, 8, extra_rule::U16Product(2, 4));
    ReadTypesetting(ar);
    m_fonts = ReadLegacyHolder(ar, 0x11011600, 4, [](const BYTE* body) {
        const LONG count = static_cast<LONG>(LoadU32(body));
        return count < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(count) * 64;
    });
    m_paraAtts.header = ReadLegacyHolder(ar, 0x11011500, 100);
    ReadItems(ar, m_paraAtts, CountAt(*m_paraAtts.header, 0), 0x11011501, 96);
    m_textAtts.header = ReadLegacyHolder(ar, 0x11011200, 44);
    ReadItems(ar, m_textAtts, CountAt(*m_textAtts.header, 0), 0x11011201, 40);
    ReadStyles(ar);
    ReadFields(ar);
    auto grapAtt = std::make_unique<KVOldGrapAttRec>();
    grapAtt->Serialize(ar);
    m_grapAtt = std::move(grapAtt);
    ReadBullets(ar);
    ReadTrailer(ar);
}
