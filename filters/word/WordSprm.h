#pragma once
// Sprms: the 16-bit opcode of one formatting change and the operand after it. The opcode
// tells the property group (sgc) and how long the operand is (spra).
#include "platform/base/Types.h"

namespace wordsprm {
inline constexpr int kParagraph = 1;
inline constexpr int kCharacter = 2;
inline constexpr int kPicture = 3;
inline constexpr int kSection = 4;
inline constexpr int kTable = 5;
inline constexpr int kVariable = 6;
} // namespace wordsprm

inline int SprmIspmd(WORD sprm)
{
    return sprm & 0x1FF;
}
inline int SprmSgc(WORD sprm)
{
    return (sprm >> 10) & 7;
}
inline int SprmSpra(WORD sprm)
{
    return sprm >> 13;
}

// The operand size of a fixed-size spra; 0 for the variable spra 6, whose operand is its
// length byte plus that many bytes.
int GetSprmOperandSize(int spra);
// The whole operand size of the sprm whose operand starts at data + offset: the fixed size, or
// for a variable operand its length byte + 1 (the two table definitions carry a 16-bit length).
// A length that lies past the size bytes of data counts as its own bytes only, so that a walk
// stops there.
int SprmOperandLength(WORD sprm, const BYTE* data, size_t offset, size_t size);

// The operand bytes of one sprm, all inside the buffer. Reads past the operand give 0.
struct SprmOperand {
    const BYTE* p = nullptr;
    size_t length = 0;

    BYTE U8(size_t at) const { return at < length ? p[at] : 0; }
    WORD U16(size_t at) const { return static_cast<WORD>(U8(at) | (U8(at + 1) << 8)); }
    SHORT I16(size_t at) const { return static_cast<SHORT>(U16(at)); }
    DWORD U32(size_t at) const { return U16(at) | (static_cast<DWORD>(U16(at + 2)) << 16); }
    // The operand as one value by its size: a byte, a signed 16-bit value sign-extended, or 32
    // bits.
    LONG Value() const;
};

// Takes the operand of a sprm that a property set of group sgc applies. Answers false when
// there is nothing to apply, with length 0 for a sprm of another group (so the caller measures
// it) or the measured size for an operand that runs past the size bytes of data; otherwise op
// holds the whole operand and length its size.
bool TakeSprmOperand(WORD sprm, int sgc, const BYTE* data, size_t offset, size_t size, int& length,
                     SprmOperand& op);

// Routes one sprm by its group to the process-wide property set it changes: paragraph,
// character, section or table. Returns the operand size; a sprm whose operand does not lie
// inside the size bytes of data changes nothing.
int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size);

// Walks a property list (grpprl) from start while more than 2 bytes remain: apply(sprm,
// operand offset) answers the operand size it consumed, or 0 to have it measured. Stops at a
// sprm whose operand runs past the end.
template <typename Apply> void WalkGrpprl(const BYTE* data, size_t size, size_t start, Apply apply)
{
    size_t at = start;
    while (at < size && size - at > 2) {
        const WORD sprm = static_cast<WORD>(data[at] | (data[at + 1] << 8));
        const size_t operand = at + 2;
        int consumed = apply(sprm, operand);
        if (consumed <= 0)
            consumed = SprmOperandLength(sprm, data, operand, size);
        at = operand + static_cast<size_t>(consumed);
    }
}

// Applies every sprm of a property list to one property set through its own ApplySprm; a sprm
// of another group is measured and passed over.
template <typename PropertySet> void ApplyGrpprlTo(PropertySet& set, const BYTE* data, size_t size)
{
    WalkGrpprl(data, size, 0,
               [&](WORD sprm, size_t operand) { return set.ApplySprm(sprm, data, operand, size); });
}
