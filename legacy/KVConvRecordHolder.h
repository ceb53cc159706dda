#pragma once
// The converter keeps the records of the current format as raw blocks: a holder owns one
// record body and, where the record has one, its extra block, and writes them through the
// record framing. A holder reached without its body cannot be written: the record writer
// refuses it with the user exception.
#include <functional>
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

class CArchive;
struct KVRecordInfo;

// One record kept as read or as built: a tag, a body of fixed size and an optional extra block.
class KVConvRecordHolder {
public:
    // The extra length the record announces, computed from fields of its body; without a rule
    // the extra is written with its held length.
    using ExtraRule = std::function<size_t(const BYTE* body)>;

    KVConvRecordHolder(DWORD tag, DWORD bodySize, ExtraRule extraRule = {});
    virtual ~KVConvRecordHolder() = default;

    DWORD Tag() const { return m_tag; }
    DWORD BodySize() const { return m_bodySize; }

    bool HasBody() const { return !m_body.empty(); }
    // The body block, created zero-filled on first use.
    BYTE* Body();
    const BYTE* BodyIfAny() const { return HasBody() ? m_body.data() : nullptr; }
    // A copy of the first BodySize() bytes of data (shorter data leaves zeros).
    void SetBody(const BYTE* data, size_t size);
    void DropBody() { m_body.clear(); }

    bool HasExtra() const { return m_hasExtra; }
    const std::vector<BYTE>& Extra() const { return m_extra; }
    void SetExtra(std::vector<BYTE> extra);
    void DropExtra();

    // Writes the record: the body, and the extra block when the holder has one. The extra length
    // comes from the body's fields (without a rule: the whole block); a held block shorter than that is refused with the user
    // exception rather than read past its end.
    virtual void Store(CArchive& ar) const;

    // Reads a record of this tag into the holder (any stored size; a shorter body reads as
    // zeros). A record that cannot be read raises the user exception.
    void Load(CArchive& ar);

private:
    DWORD m_tag;
    DWORD m_bodySize;
    ExtraRule m_extraRule;
    std::vector<BYTE> m_body;
    std::vector<BYTE> m_extra;
    bool m_hasExtra = false;
};

// Extra rules shared by several records.
namespace extra_rule {
// count(u16 at offset) x unit
KVConvRecordHolder::ExtraRule U16Times(size_t offset, size_t unit);
// count(u32 at offset) x unit
KVConvRecordHolder::ExtraRule U32Times(size_t offset, size_t unit);
// (u16 at a + u16 at b) x unit
KVConvRecordHolder::ExtraRule U16SumTimes(size_t a, size_t b, size_t unit);
// u16 at a x u16 at b
KVConvRecordHolder::ExtraRule U16Product(size_t a, size_t b);
}  // namespace extra_rule
