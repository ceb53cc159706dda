/*
 * Reads and writes the older "Attribute" data as a fixed sequence of tagged records, where the
 * order of the calls is the format itself. Serialize either hands over to Store or reads the
 * records in turn into the members. Reading puts finished parts into their members at once, so an
 * exception leaves what came before in place and the rest empty. Store walks the same order, takes
 * the counts of its tables from the items held and writes zeroed or default records for parts that
 * are absent. A count or flag must therefore agree with the records that follow it, or a later
 * read loses its place.
 */
#include "legacy/KVLegacyAttributes.h"

#include "docmodel/DocStorage.h"
#include "docmodel/KVRecordScope.h"
#include "legacy/LegacyRecordReader.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {
// A signed 32-bit count of a record body; a negative one is a damaged record.
DWORD CountAt(const KVConvRecordHolder& holder, size_t offset)
{
    // Read as signed, 0xFFFFFFFF is -1 and is refused here, instead of driving a loop of some four
    // billion reads.
    const LONG count = static_cast<LONG>(LoadU32(holder.BodyIfAny() + offset));
    if (count < 0)
        AfxThrowUserException();
    return static_cast<DWORD>(count);
}

// Reads the items of a table one by one into place, so a failure keeps those read before it.
void ReadItems(CArchive& ar, KVLegacyCountedRecords& table, DWORD count, DWORD tag, DWORD size,
               const KVConvRecordHolder::ExtraRule& rule = {})
{
    for (DWORD i = 0; i < count; ++i)
        table.items.push_back(ReadLegacyHolder(ar, tag, size, rule));
}

// The note stays local until its separator has been read as well, so a failure in the separator
// leaves the member null rather than half filled.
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
    // Byte 1 of the header is the number of level records that follow. It is checked against the
    // limit before any of them is read, and the bullet is returned only when all its levels are
    // in.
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
    // The body gives only the number of texts, while their lengths stand in the tail. The tail can
    // therefore be checked only after it is read: the size worked out from its length list must
    // equal its real size.
    m_bookBinding = ReadLegacyHolderChecked(ar, 0x11010f00, 4, [](const BYTE* body, const std::vector<BYTE>& tail) {
        return LengthListSize(tail, LoadU16(body)) == tail.size();
    });
}

void KVLegacyAttributes::ReadStyles(CArchive& ar)
{
    m_styleCount = ReadLegacyHolder(ar, 0x11011a00, 4);
    const DWORD count = CountAt(*m_styleCount, 0);
    for (DWORD i = 0; i < count; ++i) {
        // The style joins the list only after its bullet, if byte 158 announces one, has been
        // read. A failure in the bullet drops this style and keeps the earlier ones.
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
        // The tail takes 8 bytes for each vector, so a count of 3 asks for 24. A negative count
        // gives the largest size_t, which no real tail can match.
        const LONG count = static_cast<LONG>(LoadU32(body));
        return count < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(count) * 8;
    });
    m_tableEditor = ReadLegacyHolder(ar, 0x15000000, 4);
    m_label = ReadLegacyHolder(ar, 0x11011e00, 52, U16Lengths({40}));
    auto scripts = ReadLegacyHolder(ar, 0x11011f00, 4);
    // The script records are passed over but must still be consumed, since the presentation record
    // comes right behind them. The count is taken before it is zeroed below.
    const DWORD count = CountAt(*scripts, 0);
    for (DWORD i = 0; i < count; ++i)
        SkipLegacyRecord(ar, 0x11011f01);
    StoreU32(scripts->Body(), 0);  // no script reaches the converted document
    m_scripts = std::move(scripts);
    m_present = ReadLegacyHolder(ar, 0x20000000, 76, U32Lengths({40}, 8));
    m_sounds = ReadLegacyBlock(ar, 0x11012000);
}

namespace {
// A count record of the tag with the number of items held (a table that was never read, or read
// only in part, is written with what it holds, so the count and the records agree).
void StoreCount(CArchive& ar, DWORD tag, const KVLegacyHolder& header, DWORD size, size_t at, size_t count,
                bool u16)
{
    // The other bytes of a held header survive and only its count is replaced. Without a header
    // the record is zeros apart from the count.
    std::vector<BYTE> body(size, 0);
    if (header && header->HasBody())
        std::copy(header->BodyIfAny(), header->BodyIfAny() + size, body.begin());
    if (u16)
        StoreU16(body.data() + at, static_cast<WORD>(count));
    else
        StoreU32(body.data() + at, static_cast<DWORD>(count));
    WriteRecordBytes(ar, tag, body, header && header->HasExtra() ? header->Extra() : std::vector<BYTE>{});
}

void StoreItems(CArchive& ar, const std::vector<KVLegacyHolder>& items)
{
    for (const auto& item : items)
        item->Store(ar);
}

// A holder as held, or a zeroed body of its size when the model has none.
void StoreOrZero(CArchive& ar, const KVLegacyHolder& holder, DWORD tag, DWORD size)
{
    if (holder && holder->HasBody())
        holder->Store(ar);
    else
        WriteRecordBytes(ar, tag, std::vector<BYTE>(size, 0));
}

// A reader expects the settings and the separator one after the other, so an absent note is still
// written as both: zeroed settings and a default shape.
void StoreNote(CArchive& ar, const std::unique_ptr<KVLegacyNote>& note)
{
    if (note && note->settings) {
        note->settings->Store(ar);
        note->separator.Serialize(ar);
        return;
    }
    WriteRecordBytes(ar, 0x11010d02, std::vector<BYTE>(20, 0));
    KVOldShapeRec separator;
    separator.SetDefaults();
    separator.Serialize(ar);
}

void StoreBullet(CArchive& ar, const KVLegacyBullet& bullet)
{
    if (!bullet.header)
        AfxThrowUserException();
    // The header is copied because the bullet is const, and its level count is then set from the
    // levels held, so that it matches the records written behind it.
    std::vector<BYTE> header(bullet.header->BodyIfAny(), bullet.header->BodyIfAny() + 56);
    header[1] = static_cast<BYTE>(bullet.levels.size());
    WriteRecordBytes(ar, 0x11011001, header, bullet.header->HasExtra() ? bullet.header->Extra() : std::vector<BYTE>{});
    StoreItems(ar, bullet.levels);
}

void StoreField(CArchive& ar, const KVLegacyField& field)
{
    if (!field.common)
        AfxThrowUserException();
    field.common->Store(ar);
    // An index item is followed by its paragraph and, if byte 6 of that is nonzero, by its nodes.
    // Another kind has one record of its own, or none when its size is 0 and the common record is
    // all there is.
    if (field.Kind() == kFieldIndexItem) {
        if (!field.paragraph)
            AfxThrowUserException();
        field.paragraph->Store(ar);
        if (field.paragraph->BodyIfAny()[6] != 0 && field.nodes)
            WriteRecordBytes(ar, 0x11010101, *field.nodes);
    } else if (LegacyFieldKindSize(field.Kind()) != 0) {
        if (!field.kind)
            AfxThrowUserException();
        field.kind->Store(ar);
    }
}
}  // namespace

void KVLegacyAttributes::Store(CArchive& ar) const
{
    StoreOrZero(ar, m_pagination, 0x11012100, 8);
    StoreCount(ar, 0x11010d00, m_bookmarks.header, 4, 2, m_bookmarks.items.size(), true);
    StoreItems(ar, m_bookmarks.items);
    StoreNote(ar, m_footnote);
    StoreNote(ar, m_endnote);
    StoreCount(ar, 0x11010e00, m_captions.header, 8, 4, m_captions.items.size(), true);
    StoreItems(ar, m_captions.items);
    StoreOrZero(ar, m_bookBinding, 0x11010f00, 4);
    StoreOrZero(ar, m_fonts, 0x11011600, 4);
    StoreCount(ar, 0x11011500, m_paraAtts.header, 100, 0, m_paraAtts.items.size(), false);
    StoreItems(ar, m_paraAtts.items);
    StoreCount(ar, 0x11011200, m_textAtts.header, 44, 0, m_textAtts.items.size(), false);
    StoreItems(ar, m_textAtts.items);
    StoreCount(ar, 0x11011a00, m_styleCount, 4, 0, m_styles.size(), false);
    for (const KVLegacyStyle& style : m_styles) {
        if (!style.record)
            AfxThrowUserException();
        style.record->Store(ar);
        // The byte at 158 makes a reader expect a bullet next, so a style that announces one it
        // does not hold is refused instead of shifting the records behind it.
        if (style.record->BodyIfAny()[158] != 0) {
            if (!style.bullet)
                AfxThrowUserException();
            StoreBullet(ar, *style.bullet);
        }
    }
    StoreCount(ar, 0x11010300, m_fieldCount, 4, 0, m_fields.size(), false);
    for (const auto& field : m_fields)
        StoreField(ar, *field);
    // The record has no count that could announce its absence, so defaults fill its place.
    if (m_grapAtt) {
        m_grapAtt->Serialize(ar);
    } else {
        KVOldGrapAttRec defaults;
        defaults.SetDefaults();
        defaults.Serialize(ar);
    }
    StoreCount(ar, 0x11011000, m_bulletCount, 4, 0, m_bullets.size(), false);
    for (const auto& bullet : m_bullets)
        StoreBullet(ar, *bullet);
    StoreOrZero(ar, m_kivOp, 0x14000000, 48);
    StoreOrZero(ar, m_vectors, 0x11011b00, 4);
    StoreOrZero(ar, m_tableEditor, 0x15000000, 4);
    // The label, the scripts and the presentation settings are written empty.
    WriteEmptyRecord(ar, 0x11011e00);
    WriteEmptyRecord(ar, 0x11011f00);
    WriteEmptyRecord(ar, 0x20000000);
}

// Reading appends to the tables, styles, fields and bullets without clearing them, so it needs an
// object that has not been read into before.
void KVLegacyAttributes::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    m_pagination = ReadLegacyHolder(ar, 0x11012100, 8, extra_rule::U16Product(2, 4));
    ReadTypesetting(ar);
    m_fonts = ReadLegacyHolder(ar, 0x11011600, 4, [](const BYTE* body) {
        // A font entry takes 64 bytes of the tail, so a count of 2 asks for 128; a negative count
        // is turned into a size no tail can have.
        const LONG count = static_cast<LONG>(LoadU32(body));
        return count < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(count) * 64;
    });
    m_paraAtts.header = ReadLegacyHolder(ar, 0x11011500, 100);
    ReadItems(ar, m_paraAtts, CountAt(*m_paraAtts.header, 0), 0x11011501, 96);
    m_textAtts.header = ReadLegacyHolder(ar, 0x11011200, 44);
    ReadItems(ar, m_textAtts, CountAt(*m_textAtts.header, 0), 0x11011201, 40);
    ReadStyles(ar);
    ReadFields(ar);
    // Read into a local first, so a failure leaves m_grapAtt null and Store then writes the
    // defaults.
    auto grapAtt = std::make_unique<KVOldGrapAttRec>();
    grapAtt->Serialize(ar);
    m_grapAtt = std::move(grapAtt);
    ReadBullets(ar);
    ReadTrailer(ar);
}
