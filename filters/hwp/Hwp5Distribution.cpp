/*
 * Recovers the plain records of a distribution section stream. Hwp5DecodeViewTextStream checks and
 * unmasks the leading key record, picks the AES key out of it and hands the bytes after it to
 * Aes128DecryptEcb. That expands the key once, then decrypts block by block in place. The
 * substitution tables are computed on first use and shared by key expansion and decryption.
 */
#include "filters/hwp/Hwp5Distribution.h"

#include <array>
#include <cstring>

#include "platform/base/ByteIO.h"

namespace {

constexpr DWORD kKeyRecordTag = 28;
constexpr size_t kKeyRecordSize = 256;

// The random sequence the key record is masked with (a linear congruential generator).
class MaskRandom {
public:
    explicit MaskRandom(DWORD seed) : m_state(seed) {}
    DWORD Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7FFF;
    }

private:
    DWORD m_state;
};

// Multiplies in GF(2^8) by shift and add: a doubles each round, folded back with 0x1B when its top
// bit falls out. For 0x80 times 2, a becomes 0x1B and that is the result.
BYTE Multiply(BYTE a, BYTE b)
{
    BYTE p = 0;
    while (b) {
        if (b & 1)
            p ^= a;
        a = static_cast<BYTE>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return p;
}

struct SBoxes {
    std::array<BYTE, 256> forward{};
    std::array<BYTE, 256> inverse{};
    SBoxes()
    {
        // The multiplicative inverse in GF(2^8) followed by the affine map.
        for (int x = 0; x < 256; ++x) {
            // Zero has no inverse and keeps 0, so its forward entry is 0x63; for 1 the rotations
            // give 0x1F and the entry is 0x7C.
            BYTE inv = 0;
            for (int y = 1; y < 256 && x != 0; ++y)
                if (Multiply(static_cast<BYTE>(x), static_cast<BYTE>(y)) == 1) {
                    inv = static_cast<BYTE>(y);
                    break;
                }
            BYTE s = inv;
            for (int r = 1; r < 5; ++r)
                s ^= static_cast<BYTE>((inv << r) | (inv >> (8 - r)));
            s ^= 0x63;
            forward[static_cast<size_t>(x)] = s;
            inverse[s] = static_cast<BYTE>(x);
        }
    }
};

const SBoxes& Boxes()
{
    static const SBoxes boxes;
    return boxes;
}

// Fills eleven 16-byte round keys, each word built from the one 16 bytes earlier and the one just
// before. The round constant is used ten times, running 1, 2, 4 up to 0x80, then 0x1B and 0x36.
void ExpandKey(const BYTE key[16], BYTE round[176])
{
    const auto& s = Boxes().forward;
    std::memcpy(round, key, 16);
    BYTE rcon = 1;
    for (int i = 16; i < 176; i += 4) {
        BYTE t[4] = {round[i - 4], round[i - 3], round[i - 2], round[i - 1]};
        if (i % 16 == 0) {
            const BYTE first = t[0];
            t[0] = static_cast<BYTE>(s[t[1]] ^ rcon);
            t[1] = s[t[2]];
            t[2] = s[t[3]];
            t[3] = s[first];
            rcon = Multiply(rcon, 2);
        }
        for (int k = 0; k < 4; ++k)
            round[i + k] = static_cast<BYTE>(round[i - 16 + k] ^ t[k]);
    }
}

void DecryptBlock(const BYTE round[176], BYTE b[16])
{
    const auto& inv = Boxes().inverse;
    auto addKey = [&](int r) {
        for (int i = 0; i < 16; ++i)
            b[i] ^= round[r * 16 + i];
    };
    // Decryption takes the round keys backwards, from 10 to 0; the last round has no column
    // mixing.
    addKey(10);
    for (int r = 9; r >= 0; --r) {
        // Inverse shift rows: row k moves k places to the right.
        BYTE t[16];
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                t[((c + k) % 4) * 4 + k] = b[c * 4 + k];
        for (int i = 0; i < 16; ++i)
            b[i] = inv[t[i]];
        addKey(r);
        if (r == 0)
            break;
        for (int c = 0; c < 4; ++c) {
            BYTE* col = b + c * 4;
            // All four bytes are copied first because each result needs every old value of the
            // column.
            const BYTE a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
            col[0] = static_cast<BYTE>(Multiply(a0, 14) ^ Multiply(a1, 11) ^ Multiply(a2, 13) ^ Multiply(a3, 9));
            col[1] = static_cast<BYTE>(Multiply(a0, 9) ^ Multiply(a1, 14) ^ Multiply(a2, 11) ^ Multiply(a3, 13));
            col[2] = static_cast<BYTE>(Multiply(a0, 13) ^ Multiply(a1, 9) ^ Multiply(a2, 14) ^ Multiply(a3, 11));
            col[3] = static_cast<BYTE>(Multiply(a0, 11) ^ Multiply(a1, 13) ^ Multiply(a2, 9) ^ Multiply(a3, 14));
        }
    }
}

}  // namespace

void Aes128DecryptEcb(const BYTE key[16], BYTE* data, size_t size)
{
    BYTE round[176];
    ExpandKey(key, round);
    for (size_t at = 0; at + 16 <= size; at += 16)
        DecryptBlock(round, data + at);
}

BOOL Hwp5DecodeViewTextStream(const std::vector<BYTE>& stream, std::vector<BYTE>& records)
{
    records.clear();
    if (stream.size() < 4 + kKeyRecordSize)
        return FALSE;
    // The tag is in the low 10 bits and the size in the top 12; the level between them is not
    // checked.
    const DWORD header = LoadU32(stream.data());
    if ((header & 0x3FF) != kKeyRecordTag || (header >> 20) != kKeyRecordSize)
        return FALSE;
    BYTE data[kKeyRecordSize];
    std::memcpy(data, stream.data() + 4, kKeyRecordSize);
    // Unmask: runs of 1 to 16 equal bytes from the sequence seeded by the first four bytes.
    const DWORD seed = LoadU32(data);
    // The seed has to be read before this loop, which masks over its four bytes too.
    MaskRandom random(seed);
    BYTE mask = 0;
    int left = 0;
    for (BYTE& b : data) {
        if (left == 0) {
            // The mask value is drawn before the run length; swapping the draws would change every
            // byte after.
            mask = static_cast<BYTE>(random.Next() & 0xFF);
            left = static_cast<int>(random.Next() & 0xF) + 1;
        }
        b ^= mask;
        --left;
    }
    // The key is the start of the text the record keeps at an offset the seed gives.
    const size_t offset = 4 + (seed & 0xF);
    BYTE key[16];
    std::memcpy(key, data + offset, sizeof key);
    records.assign(stream.begin() + 4 + kKeyRecordSize, stream.end());
    // Only whole blocks are kept: 100 bytes become 96.
    records.resize(records.size() - records.size() % 16);
    Aes128DecryptEcb(key, records.data(), records.size());
    return TRUE;
}
