/*
 * Moves records between archives and memory, keeping each as one body block and one optional extra
 * block. Where a holder has a rule, the extra length comes from counts inside the body, so body
 * and extra must agree before a record is stored. Storing only lends the blocks to the record
 * structure, while loading copies them out of it.
 */
#include "legacy/KVConvRecordHolder.h"

#include <algorithm>
#include <cstring>

#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/Exceptions.h"

namespace extra_rule {
KVConvRecordHolder::ExtraRule U16Times(size_t offset, size_t unit)
{
    return [=](const BYTE* body) { return static_cast<size_t>(LoadU16(body + offset)) * unit; };
}

KVConvRecordHolder::ExtraRule U32Times(size_t offset, size_t unit)
{
    return [=](const BYTE* body) { return static_cast<size_t>(LoadU32(body + offset)) * unit; };
}

KVConvRecordHolder::ExtraRule U16SumTimes(size_t a, size_t b, size_t unit)
{
    return [=](const BYTE* body) {
        return (static_cast<size_t>(LoadU16(body + a)) + LoadU16(body + b)) * unit;
    };
}

KVConvRecordHolder::ExtraRule U16Product(size_t a, size_t b)
{
    // The cast comes before the multiplication because two bare u16 values would multiply as int,
    // and 65535 x 65535 overflows that.
    return [=](const BYTE* body) { return static_cast<size_t>(LoadU16(body + a)) * LoadU16(body + b); };
}
}  // namespace extra_rule

KVConvRecordHolder::KVConvRecordHolder(DWORD tag, DWORD bodySize, ExtraRule extraRule)
    : m_tag(tag), m_bodySize(bodySize), m_extraRule(std::move(extraRule))
{
}

BYTE* KVConvRecordHolder::Body()
{
    // An empty vector is the mark for "no body", so merely asking for the block makes the holder
    // count as filled.
    if (m_body.empty())
        m_body.assign(m_bodySize, 0);
    return m_body.data();
}

void KVConvRecordHolder::SetBody(const BYTE* data, size_t size)
{
    // Null data still leaves a zero-filled body, which makes the holder storable.
    m_body.assign(m_bodySize, 0);
    if (data)
        std::memcpy(m_body.data(), data, std::min<size_t>(size, m_bodySize));
}

void KVConvRecordHolder::SetExtra(std::vector<BYTE> extra)
{
    m_extra = std::move(extra);
    // The flag is separate from the vector so that an empty extra still counts as held and is
    // checked against the rule.
    m_hasExtra = true;
}

void KVConvRecordHolder::DropExtra()
{
    m_extra.clear();
    m_hasExtra = false;
}

void KVConvRecordHolder::Store(CArchive& ar) const
{
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = m_tag;
    if (HasBody()) {
        record->bodySize = m_bodySize;
        record->body = const_cast<BYTE*>(m_body.data());
        if (m_hasExtra) {
            // If the rule gives 20 and 24 bytes are held, the first 20 are written; if it gives
            // 28, the record is refused.
            const size_t announced = m_extraRule ? m_extraRule(m_body.data()) : m_extra.size();
            if (announced > m_extra.size()) {
                record->body = nullptr;
                AfxThrowUserException();
            }
            record->extraSize = static_cast<DWORD>(announced);
            record->extra = announced ? const_cast<BYTE*>(m_extra.data()) : nullptr;
        }
    }
    try {
        WriteRecord(ar, record.get());
    } catch (...) {
        // Detached on failure too, so that cleanup of the record cannot touch memory the vectors
        // own.
        record->body = nullptr;
        record->extra = nullptr;
        throw;
    }
    // The blocks stay with the holder.
    record->body = nullptr;
    record->extra = nullptr;
}

void KVConvRecordHolder::Load(CArchive& ar)
{
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = m_tag;
    record->bodySize = m_bodySize;
    if (ReadRecord(ar, record.get()) == 0)
        AfxThrowUserException();
    SetBody(record->body, std::max(record->bodySize, m_bodySize));
    // A zero-length extra loads as no extra at all.
    if (record->extra && record->extraSize)
        SetExtra(std::vector<BYTE>(record->extra, record->extra + record->extraSize));
    else
        DropExtra();
}
