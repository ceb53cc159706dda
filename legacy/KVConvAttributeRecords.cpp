/*
 * Builds the attribute tables of the converted document as tagged records, with a body of fixed
 * size and, for some, an extra part whose length a rule works out from the body. Constructors fix
 * the tags, sizes and rules; the Serialize methods write a record before the children that belong
 * to it. Some children are counted by a field in the body and others by the vector that holds
 * them, so whoever fills a counted record must keep the two in step.
 */
#include "legacy/KVConvAttributeRecords.h"

#include <cstring>

#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

KVConvHolderList::KVConvHolderList(DWORD tag, DWORD size, DWORD itemTag, DWORD itemSize,
                                   KVConvRecordHolder::ExtraRule itemRule)
    : m_tag(tag), m_size(size), m_itemTag(itemTag), m_itemSize(itemSize), m_itemRule(std::move(itemRule))
{
}

std::unique_ptr<KVConvRecordHolder> KVConvHolderList::NewHeader() const
{
    return std::make_unique<KVConvRecordHolder>(m_tag, m_size);
}

std::unique_ptr<KVConvRecordHolder> KVConvHolderList::NewItem() const
{
    return std::make_unique<KVConvRecordHolder>(m_itemTag, m_itemSize, m_itemRule);
}

void KVConvHolderList::Serialize(CArchive& ar) const
{
    // Without a header the list writes nothing at all, even if it has items.
    if (!m_header)
        return;
    m_header->Store(ar);
    for (const auto& item : m_items)
        item->Store(ar);
}

KVConvBookmarkList::KVConvBookmarkList()
    : KVConvHolderList(0x11010d00, 4, 0x11010d01, 4, extra_rule::U16Times(2, 2))
{
}

KVConvCapEnvList::KVConvCapEnvList()
    : KVConvHolderList(0x11010e00, 8, 0x11010d03, 16, extra_rule::U16Times(4, 2))
{
}

KVConvNote::KVConvNote() : m_record(0x11010d02, 20, extra_rule::U16Times(14, 2)) {}

void KVConvNote::Serialize(CArchive& ar) const
{
    m_record.Store(ar);
    // A separator is mandatory. Its absence raises the exception only after the note record has
    // been stored.
    if (!m_separator)
        AfxThrowUserException();
    m_separator->Serialize(ar);
}

KVConvTypeset::KVConvTypeset() : m_bookBinding(0x11010f00, 4) {}

void KVConvTypeset::Serialize(CArchive& ar) const
{
    m_bookmarks.Serialize(ar);
    m_footnote.Serialize(ar);
    m_endnote.Serialize(ar);
    m_captions.Serialize(ar);
    m_bookBinding.Store(ar);
}

KVConvFontArray::KVConvFontArray() : m_record(0x11011600, 4, extra_rule::U32Times(0, kEntrySize)) {}

void KVConvFontArray::Serialize(CArchive& ar) const { m_record.Store(ar); }

const BYTE* KVConvFontArray::Entry(size_t index) const
{
    // Index 2 needs three full entries in the extra part. The size is tested besides the count, so
    // a count larger than the data gives null, not a pointer past the end.
    if (index >= Count() || !m_record.HasExtra() || (index + 1) * kEntrySize > m_record.Extra().size())
        return nullptr;
    return m_record.Extra().data() + index * kEntrySize;
}

KVConvAttTable::KVConvAttTable(DWORD tag, DWORD headerSize, DWORD itemTag, DWORD itemSize)
    : m_header(tag, headerSize), m_itemTag(itemTag), m_itemSize(itemSize)
{
    // Makes the body at once, so that a table to which nothing is appended still has a count to
    // store.
    m_header.Body();
}

size_t KVConvAttTable::Append(const BYTE* item)
{
    auto holder = std::make_unique<KVConvRecordHolder>(m_itemTag, m_itemSize);
    holder->SetBody(item, m_itemSize);
    m_items.push_back(std::move(holder));
    // Serialize goes by this count, so it has to follow every change of m_items.
    StoreU32(m_header.Body(), static_cast<DWORD>(m_items.size()));
    return m_items.size() - 1;
}

// Compares the full m_itemSize bytes, so item must point to at least that many. A duplicate
// answers the index of the first equal entry and leaves the table as it is; the search is linear.
size_t KVConvAttTable::FindOrAppend(const BYTE* item)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->HasBody() && std::memcmp(m_items[i]->BodyIfAny(), item, m_itemSize) == 0)
            return i;
    return Append(item);
}

void KVConvAttTable::Serialize(CArchive& ar) const
{
    m_header.Store(ar);
    const DWORD count = LoadU32(m_header.BodyIfAny());
    for (DWORD i = 0; i < count; ++i) {
        if (i >= m_items.size())
            AfxThrowInvalidArgException();
        m_items[i]->Store(ar);
    }
}

KVConvBulletLevel::KVConvBulletLevel()
    : m_record(0x11011002, 72, [](const BYTE* body) {
          // Five lengths in 2-byte units: 1, 2 and 3 in the double words and 4 and 5 in the words
          // give 2 * 15 = 30 bytes. The cast makes the sum run in size_t instead of DWORD.
          return 2 * (static_cast<size_t>(LoadU32(body + 12)) + LoadU32(body + 16) + LoadU32(body + 20) +
                      LoadU16(body + 68) + LoadU16(body + 70));
      })
{
}

void KVConvBullet::Serialize(CArchive& ar) const
{
    m_record.Store(ar);
    // Byte 1 of the body counts the levels, so a bullet can have at most 255. Fewer levels in
    // m_levels than it claims raises the exception.
    const BYTE levels = m_record.BodyIfAny()[1];
    for (BYTE i = 0; i < levels; ++i) {
        if (i >= m_levels.size())
            AfxThrowInvalidArgException();
        m_levels[i]->m_record.Store(ar);
    }
}

void KVConvBulletArray::Serialize(CArchive& ar) const
{
    m_count.Store(ar);
    for (const auto& bullet : m_bullets)
        bullet->Serialize(ar);
}

KVConvStyle::KVConvStyle()
    : m_record(0x11011a01, 164, [](const BYTE* body) {
          return 2 * (static_cast<size_t>(LoadU16(body + 2)) + LoadU16(body + 4) + LoadU16(body + 6));
      })
{
}

void KVConvStyle::Serialize(CArchive& ar) const
{
    m_record.Store(ar);
    // Byte 158 decides, not the pointer: non-zero requires a bullet, and with zero a bullet that
    // is present is not written.
    if (m_record.BodyIfAny()[158] != 0) {
        if (!m_bullet)
            AfxThrowUserException();
        m_bullet->Serialize(ar);
    }
}

void KVConvStyleArray::Serialize(CArchive& ar) const
{
    if (!m_count)
        return;
    m_count->Store(ar);
    for (const auto& style : m_styles)
        style->Serialize(ar);
}

KVConvKivOp::KVConvKivOp() : m_record(0x14000000, 48), m_vectors(0x11011b00, 4, extra_rule::U32Times(0, 8)) {}

void KVConvKivOp::Serialize(CArchive& ar) const
{
    m_record.Store(ar);
    m_vectors.Store(ar);
}

KVConvLabel::KVConvLabel() : m_record(0x11011e00, 52, extra_rule::U16Times(40, 2)) {}

void KVConvSoundList::Serialize(CArchive& ar) const
{
    // The names set the number of entries; the other vectors run parallel, and where one is
    // shorter, zeros or empty data are written. A name of 2 units with 5 data bytes takes 1 + 3 +
    // 4 + 4 + 2 + 4 + 5 = 23 bytes.
    ByteWriter w;
    w.U32(static_cast<DWORD>(m_names.size()));
    for (size_t i = 0; i < m_names.size(); ++i) {
        w.U8(i < m_bytes.size() ? m_bytes[i] : 0);
        w.Zeros(3);
        w.U32(i < m_values.size() ? m_values[i] : 0);
        for (char16_t unit : m_names[i])
            w.U16(unit);
        w.U16(0);
        const std::vector<BYTE> empty;
        const std::vector<BYTE>& data = i < m_data.size() ? m_data[i] : empty;
        w.U32(static_cast<DWORD>(data.size()));
        w.Bytes(data.data(), data.size());
    }
    WriteRecordBytes(ar, 0x11012000, w.Data());
}

KVConvPresentObj::KVConvPresentObj() : m_record(0x20000000, 76, extra_rule::U32Times(40, 8)) {}

void KVConvPresentObj::Serialize(CArchive& ar) const
{
    // A count at offset 40 without its extra entries would promise 8 bytes apiece that never
    // follow. Such a record is stored from a copy with the count set to 0, and the member keeps
    // its own value.
    if (m_record.HasBody() && !m_record.HasExtra() && LoadU32(m_record.BodyIfAny() + 40) != 0) {
        KVConvRecordHolder record(0x20000000, 76);
        record.SetBody(m_record.BodyIfAny(), 76);
        StoreU32(record.Body() + 40, 0);
        record.Store(ar);
    } else {
        m_record.Store(ar);
    }
    if (m_sounds)
        m_sounds->Serialize(ar);
}
