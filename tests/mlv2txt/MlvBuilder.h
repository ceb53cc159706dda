/*
 * Turns plain descriptions of pages and frames into bytes from the inside out: a lower builder
 * returns finished records, and the next one up appends them behind its own record, whose counts
 * and flag bytes announce what follows. Records are therefore siblings in one flat sequence, and a
 * reader finds its way only by those counts and flags. Document gathers the results into named
 * streams, packs the page and frame streams, and hands them to the compound-file writer. Apart
 * from the small in-place helpers, the builders return fresh buffers and share no state.
 */
#pragma once
// Builds document files for the converter's tests and benchmark: framed records, the LZW code
// stream of the compressed streams, a compound-file writer, and documents of versions 9.01, 9.00
// and 5.00 made of pages, frames, lines and text nodes. Header-only, so that the benchmark can
// use it too.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mlvtest {

using Bytes = std::vector<uint8_t>;

// Writes little-endian and grows the buffer when needed, filling any gap with zeros. The same call
// can thus build a record from an empty vector or patch a field in a body of fixed size.
inline void PutU16(Bytes& b, size_t at, uint16_t v)
{
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Reads little-endian and does not grow or check the buffer: at + 3 must lie inside it.
inline uint32_t GetU32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// The common reflected CRC-32, one bit at a time: it starts from all ones and ends with a
// complement, so empty input gives 0 and the text "123456789" gives 0xCBF43926.
inline uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
inline uint32_t Crc32(const Bytes& b) { return Crc32(b.data(), b.size()); }

// ---------------------------------------------------------------------------------------------
// Records

// u32 tag, u32 total length, u32 extra length, body, extra, checksum byte.
inline Bytes Record(uint32_t tag, const Bytes& body, const Bytes& extra = {})
{
    Bytes r;
    PutU32(r, 0, tag);
    // The total covers body and extra but neither the 12 head bytes nor the checksum. A body of 4
    // bytes with 2 extra stores total 6 and extra 2, and the record takes 12 + 6 + 1 = 19 bytes.
    PutU32(r, 4, static_cast<uint32_t>(body.size() + extra.size()));
    PutU32(r, 8, static_cast<uint32_t>(extra.size()));
    Append(r, body);
    Append(r, extra);
    // The checksum is the sum of body and extra modulo 256, without the head: FF and 02 give 01.
    uint8_t sum = 0;
    for (uint8_t b : body)
        sum = static_cast<uint8_t>(sum + b);
    for (uint8_t b : extra)
        sum = static_cast<uint8_t>(sum + b);
    r.push_back(sum);
    return r;
}
// A record whose body is all zeros, for when only its tag and length matter; its checksum is 0.
inline Bytes Record(uint32_t tag, size_t bodySize) { return Record(tag, Bytes(bodySize, 0)); }

// ---------------------------------------------------------------------------------------------
// The LZW code stream: codes 0-255 bytes, 256 clear, entries from 257; 9 to 16 bits, packed
// least significant bit first in groups of eight codes of one width; the dictionary is reset
// after entry 61439. An optional key is XORed over the data first.
inline Bytes LzwEncode(const Bytes& input, const Bytes& key = {})
{
    Bytes out;
    // Eight codes of one width fill exactly width bytes, so 16 bytes hold a group of the widest
    // codes.
    uint8_t group[16] = {};
    int groupWidth = 0, groupCodes = 0, groupBits = 0;
    auto flush = [&](int bytes) {
        out.insert(out.end(), group, group + bytes);
        std::memset(group, 0, sizeof group);
        groupCodes = groupBits = 0;
    };
    // The width belongs to the encoder and groupWidth to the codes already waiting; they differ
    // between a change of width and the next emit.
    int width = 9;
    uint32_t maxCode = 511, nextFree = 257;
    auto emit = [&](uint32_t code) {
        // A group holds codes of one width only, so a change of width closes it at its full size.
        // Three waiting 9-bit codes fill 27 bits, yet 9 bytes go out and the rest are zero
        // padding, which a decoder has to skip.
        if (groupCodes > 0 && groupWidth != width)
            flush(groupWidth);
        groupWidth = width;
        for (int i = 0; i < width; ++i, ++groupBits)
            if (code & (1u << i))
                group[groupBits >> 3] |= static_cast<uint8_t>(1u << (groupBits & 7));
        if (++groupCodes == 8)
            flush(groupWidth);
    };
    // Maps a prefix code and the byte after it, packed as prefix << 8 | byte, to the code of the
    // longer string. Prefixes stay below 65536, so the key fits in 24 bits.
    std::unordered_map<uint32_t, uint32_t> dict;
    dict.reserve(65536);
    // -1 means no string is pending, as at the start and after a reset. It needs a signed type
    // because 0 is a valid code.
    int64_t prefix = -1;
    for (size_t i = 0; i < input.size(); ++i) {
        uint8_t c = input[i];
        // The key position follows the input position, so it carries on across dictionary resets.
        if (!key.empty())
            c ^= key[i % key.size()];
        if (prefix < 0) {
            prefix = c;
            continue;
        }
        uint32_t k = (static_cast<uint32_t>(prefix) << 8) | c;
        auto it = dict.find(k);
        // The longer string is known, so it becomes the prefix and nothing is written yet. For
        // "aaa" the first pair writes 97 and defines 257; the third byte then extends the prefix
        // to 257, which is written at the end.
        if (it != dict.end()) {
            prefix = it->second;
            continue;
        }
        emit(static_cast<uint32_t>(prefix));
        if (nextFree <= 61439) {
            dict.emplace(k, nextFree);
            // The first entry above the limit widens the codes written after it. Entry 512 makes
            // maxCode 511 + 512 = 1023 and the width 10; entry 1024 makes it 2047 and 11, up to
            // 65535 and 16 bits.
            if (nextFree > maxCode) {
                maxCode += nextFree;
                ++width;
            }
            ++nextFree;
            prefix = c;
        } else {
            // Once entry 61439 exists, the next miss writes the prefix, this byte as a plain code
            // and the clear code, all at the old width. As the byte is already written, prefix
            // returns to -1; keeping it would write the byte twice.
            emit(c);
            emit(256);
            dict.clear();
            width = 9;
            maxCode = 511;
            nextFree = 257;
            prefix = -1;
        }
    }
    // The string still pending at the end has not been written; empty input has none and gives an
    // empty stream.
    if (prefix >= 0)
        emit(static_cast<uint32_t>(prefix));
    // The last group is cut to the bytes in use instead of being padded. For "aaa" the codes 97
    // and 257 take 18 bits, giving the three bytes 61 02 02.
    if (groupCodes > 0)
        flush((groupBits + 7) / 8);
    return out;
}

// ---------------------------------------------------------------------------------------------
// A compound-file writer (version 3: 512-byte sectors, 64-byte mini sectors, mini stream cutoff
// 4096), enough for the tests: streams and storages, a balanced directory tree, DIFAT sectors
// when the FAT needs more than 109 sectors.
struct CfbNode {
    // A stream uses data and a storage uses children; the writer ignores the other member.
    std::string name;
    bool storage = false;
    Bytes data;
    std::vector<CfbNode> children;
};

struct CfbOptions {
    // Takes effect only with at least two streams of 4096 bytes or more, since smaller ones go
    // into the mini stream.
    bool interleave = false;  // big streams take their sectors in turns (several runs each)
};

inline Bytes WriteCfb(const std::vector<CfbNode>& rootChildren, CfbOptions options = {})
{
    constexpr uint32_t kFree = 0xFFFFFFFFu, kEnd = 0xFFFFFFFEu, kFatSect = 0xFFFFFFFDu,
                       kDifSect = 0xFFFFFFFCu;
    struct Entry {
        std::string name;
        uint8_t type;
        uint32_t left = kFree, right = kFree, child = kFree;
        uint32_t start = kEnd, size = 0;
        // Points into the caller's nodes, which outlive the entries because both are used only
        // during this call.
        const Bytes* data = nullptr;
    };
    std::vector<Entry> entries;
    entries.push_back({"Root Entry", 5});

    // Directory entries, with each storage's children as a balanced binary tree in the
    // compound-file order (shorter names first, then by upper-case name).
    struct Builder {
        std::vector<Entry>& entries;
        uint32_t Add(const std::vector<CfbNode>& nodes)
        {
            std::vector<const CfbNode*> sorted;
            for (const CfbNode& n : nodes)
                sorted.push_back(&n);
            std::sort(sorted.begin(), sorted.end(), [](const CfbNode* a, const CfbNode* b) {
                // Length decides before spelling, so "PAGE0" sorts ahead of "Contents". A lookup
                // that walks the tree by this order would miss entries placed in plain
                // alphabetical order.
                if (a->name.size() != b->name.size())
                    return a->name.size() < b->name.size();
                std::string ua = a->name, ub = b->name;
                for (auto& c : ua)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                for (auto& c : ub)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return ua < ub;
            });
            return Tree(sorted, 0, sorted.size());
        }
        uint32_t Tree(const std::vector<const CfbNode*>& s, size_t lo, size_t hi)
        {
            // An empty range gives the marker for no entry, which ends a branch and also stands
            // for a storage without children.
            if (lo >= hi)
                return 0xFFFFFFFFu;
            size_t mid = (lo + hi) / 2;
            // The index is taken before the recursion adds more entries. The code goes through
            // entries[index] each time because push_back may move the vector and leave a reference
            // dangling.
            uint32_t index = static_cast<uint32_t>(entries.size());
            const CfbNode* n = s[mid];
            entries.push_back({n->name, static_cast<uint8_t>(n->storage ? 1 : 2)});
            if (!n->storage) {
                entries[index].data = &n->data;
                entries[index].size = static_cast<uint32_t>(n->data.size());
            }
            uint32_t left = Tree(s, lo, mid);
            uint32_t right = Tree(s, mid + 1, hi);
            entries[index].left = left;
            entries[index].right = right;
            if (n->storage)
                entries[index].child = Add(n->children);
            return index;
        }
    } builder{entries};
    entries[0].child = builder.Add(rootChildren);

    // The mini stream: small streams, each in whole 64-byte mini sectors.
    Bytes mini;
    std::vector<uint32_t> miniFat;
    for (Entry& e : entries) {
        // Empty streams are skipped here and among the big ones, so they keep kEnd as their start
        // and own no sector.
        if (e.type != 2 || e.size >= 4096 || e.size == 0)
            continue;
        uint32_t first = static_cast<uint32_t>(mini.size() / 64);
        uint32_t count = (e.size + 63) / 64;
        // Each mini sector links to the next and the last one holds kEnd. A 100-byte stream
        // starting at mini sector 5 takes two: entry 5 holds 6 and entry 6 holds kEnd.
        for (uint32_t i = 0; i < count; ++i)
            miniFat.push_back(i + 1 < count ? first + i + 1 : kEnd);
        e.start = first;
        mini.insert(mini.end(), e.data->begin(), e.data->end());
        mini.resize(static_cast<size_t>(first + count) * 64, 0);
    }
    // The root entry carries the mini stream as its own data, so its size and start are filled in
    // here and below.
    entries[0].size = static_cast<uint32_t>(mini.size());

    // Sectors: big streams, the mini stream, the mini-FAT, the directory; then FAT and DIFAT.
    std::vector<uint32_t> fat;
    std::vector<Bytes> sectors;
    // Adds a zero-padded sector and its FAT entry together, so that index i means the same sector
    // in both vectors. n must not exceed 512.
    auto newSector = [&](const uint8_t* p, size_t n) {
        Bytes s(512, 0);
        std::memcpy(s.data(), p, n);
        sectors.push_back(std::move(s));
        fat.push_back(kEnd);
        return static_cast<uint32_t>(sectors.size() - 1);
    };
    // Links the given sectors in order; they need not be adjacent, which is what makes interleaved
    // streams possible.
    auto chain = [&](const std::vector<uint32_t>& secs) {
        for (size_t i = 0; i + 1 < secs.size(); ++i)
            fat[secs[i]] = secs[i + 1];
        if (!secs.empty())
            fat[secs.back()] = kEnd;
    };
    auto placeData = [&](const Bytes& data) {
        std::vector<uint32_t> secs;
        for (size_t at = 0; at < data.size(); at += 512)
            secs.push_back(newSector(data.data() + at, std::min<size_t>(512, data.size() - at)));
        chain(secs);
        return secs.empty() ? kEnd : secs[0];
    };
    std::vector<Entry*> big;
    for (Entry& e : entries)
        if (e.type == 2 && e.size >= 4096)
            big.push_back(&e);
    if (options.interleave && big.size() > 1) {
        std::vector<std::vector<uint32_t>> secs(big.size());
        bool more = true;
        // Each round gives one sector to every stream that still has data at this offset. With
        // 4096 and 5120 bytes, sectors 0 to 15 alternate and 16 and 17 both go to the longer
        // stream.
        for (size_t at = 0; more; at += 512) {
            more = false;
            for (size_t i = 0; i < big.size(); ++i) {
                const Bytes& d = *big[i]->data;
                if (at < d.size()) {
                    secs[i].push_back(newSector(d.data() + at, std::min<size_t>(512, d.size() - at)));
                    more = true;
                }
            }
        }
        for (size_t i = 0; i < big.size(); ++i) {
            chain(secs[i]);
            big[i]->start = secs[i][0];
        }
    } else {
        for (Entry* e : big)
            e->start = placeData(*e->data);
    }
    entries[0].start = mini.empty() ? kEnd : placeData(mini);
    Bytes miniFatBytes;
    for (size_t i = 0; i < miniFat.size(); ++i)
        PutU32(miniFatBytes, i * 4, miniFat[i]);
    // The padding must be FF, which reads as kFree. The zeros newSector would add mean a link to
    // mini sector 0.
    if (!miniFatBytes.empty())
        miniFatBytes.resize((miniFatBytes.size() + 511) / 512 * 512, 0xFF);
    uint32_t miniFatStart = miniFatBytes.empty() ? kEnd : placeData(miniFatBytes);
    uint32_t miniFatSectors = static_cast<uint32_t>(miniFatBytes.size() / 512);

    Bytes dir;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        Bytes d(128, 0);
        // A name field holds 31 characters and a terminator in 16-bit units. Each byte of the name
        // becomes the low half of a unit, so names should be ASCII.
        size_t n = std::min<size_t>(e.name.size(), 31);
        for (size_t k = 0; k < n; ++k)
            d[2 * k] = static_cast<uint8_t>(e.name[k]);
        // The stored length is in bytes and counts the terminator: a one-letter name gives 4.
        PutU16(d, 64, static_cast<uint16_t>((n + 1) * 2));
        d[66] = e.type;
        d[67] = 1;  // black
        PutU32(d, 68, e.left);
        PutU32(d, 72, e.right);
        PutU32(d, 76, e.child);
        PutU32(d, 116, e.start);
        PutU32(d, 120, e.size);
        Append(dir, d);
    }
    // Four entries of 128 bytes fill a sector. The unused ones keep type 0 but need their three
    // links set to kFree, as 0 would point at the root.
    while (dir.size() % 512) {
        Bytes d(128, 0);
        PutU32(d, 68, kFree);
        PutU32(d, 72, kFree);
        PutU32(d, 76, kFree);
        Append(dir, d);
    }
    uint32_t dirStart = placeData(dir);

    // FAT and DIFAT sectors: enough FAT sectors to describe every sector, themselves included.
    const uint32_t used = static_cast<uint32_t>(sectors.size());
    uint32_t fatCount = 1, difatCount = 0;
    // Adding a FAT sector also adds a sector to describe, so the count is raised until it fits.
    // With 127 used sectors one FAT sector is enough (128 entries for 128 sectors); with 128 used,
    // two are needed.
    for (;;) {
        // The header lists 109 FAT sectors and each DIFAT sector 127 more, rounded up: 110 to 236
        // FAT sectors need one DIFAT sector, 237 need two.
        difatCount = fatCount > 109 ? (fatCount - 109 + 126) / 127 : 0;
        if (static_cast<uint64_t>(fatCount) * 128 >= used + fatCount + difatCount)
            break;
        ++fatCount;
    }
    std::vector<uint32_t> fatSectors, difatSectors;
    // FAT and DIFAT sectors are reserved first and filled afterwards, because the table written
    // into them must already contain their own marks.
    for (uint32_t i = 0; i < fatCount; ++i) {
        sectors.emplace_back(512, 0);
        fat.push_back(kFatSect);
        fatSectors.push_back(static_cast<uint32_t>(sectors.size() - 1));
    }
    for (uint32_t i = 0; i < difatCount; ++i) {
        sectors.emplace_back(512, 0);
        fat.push_back(kDifSect);
        difatSectors.push_back(static_cast<uint32_t>(sectors.size() - 1));
    }
    fat.resize(static_cast<size_t>(fatCount) * 128, kFree);
    for (uint32_t i = 0; i < fatCount; ++i)
        for (uint32_t k = 0; k < 128; ++k)
            PutU32(sectors[fatSectors[i]], k * 4, fat[i * 128 + k]);
    for (uint32_t d = 0; d < difatCount; ++d) {
        Bytes& s = sectors[difatSectors[d]];
        for (uint32_t k = 0; k < 127; ++k) {
            uint32_t index = 109 + d * 127 + k;
            PutU32(s, k * 4, index < fatCount ? fatSectors[index] : kFree);
        }
        // The last of the 128 slots links to the next DIFAT sector, which is why only 127 carry
        // FAT sector numbers.
        PutU32(s, 508, d + 1 < difatCount ? difatSectors[d + 1] : kEnd);
    }

    Bytes header(512, 0);
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header.data(), sig, 8);
    PutU16(header, 24, 0x3E);
    PutU16(header, 26, 3);
    PutU16(header, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 9 for 512 bytes here and 6 for 64 bytes below.
    PutU16(header, 30, 9);
    PutU16(header, 32, 6);
    PutU32(header, 44, fatCount);
    PutU32(header, 48, dirStart);
    PutU32(header, 56, 4096);
    PutU32(header, 60, miniFatStart);
    PutU32(header, 64, miniFatSectors);
    PutU32(header, 68, difatCount ? difatSectors[0] : kEnd);
    PutU32(header, 72, difatCount);
    for (uint32_t k = 0; k < 109; ++k)
        PutU32(header, 76 + k * 4, k < fatCount ? fatSectors[k] : kFree);

    // The header fills the first 512 bytes, so sector n begins at file offset (n + 1) * 512.
    Bytes file = header;
    for (const Bytes& s : sectors)
        Append(file, s);
    return file;
}

// ---------------------------------------------------------------------------------------------
// Documents

namespace tag {
// Written little-endian by Record, so kLine starts its record with the bytes 00 01 01 11.
constexpr uint32_t kDocument = 0x10000000, kForm = 0x13000000, kAttachments = 0x11011100,
                   kAttachment = 0x11011101, kPageCount = 0x12000000, kPage = 0x11000000,
                   kRunAround = 0x11011700, kPresentation = 0x16000000, kSound = 0x11011802,
                   kHeaderFooter = 0x11011300, kFrameList = 0x11020000, kFrame = 0x11010000,
                   kFramePresentation = 0x11060000, kFrameExtra = 0x11012200,
                   kPicture = 0x11030000, kAnimation = 0x11040000, kAnimationFrame = 0x11050000,
                   kLineList = 0x11010200, kLine = 0x11010100, kNodes = 0x11010101,
                   kConnector = 0x11010a00, kTextArt = 0x11010c00, kOle = 0x11011400,
                   kTable = 0x11011900, kCell = 0x11011901, kCellExtra = 0x11011902,
                   kCellItem = 0x11011903, kRow = 0x11011904, kCellBorder = 0x11011905,
                   kAutoShape = 0x11010b00;
}  // namespace tag

enum class Version { k901, k900, k500 };

// The 56-byte header of "Contents": "TALVERN 도래채별 <version> Document File" in code page 949,
// 07 1A, zeros.
inline Bytes Header(const std::string& version)
{
    // The code page 949 bytes are spelled as escapes, so they do not depend on the encoding of
    // this source. With a four-character version the text takes 37 bytes and 19 zeros follow.
    std::string s = "TALVERN \xB5\xB5\xB7\xA1\xC3\xA4\xBA\xB0 " + version + " Document File\x07\x1A";
    Bytes h(s.begin(), s.end());
    h.resize(56, 0);
    return h;
}
// Like Header, but with any text in place of the usual one; text beyond 56 bytes is cut off.
inline Bytes RawHeader(const std::string& text)
{
    Bytes h(text.begin(), text.end());
    h.resize(56, 0);
    return h;
}

// One unit of text. Line stores it in 8 bytes: kind, flags, two zeros, the code little-endian and
// two more zeros, so code 0xAC00 becomes 00 00 00 00 00 AC 00 00.
struct Node {
    uint8_t kind = 0;
    uint8_t flags = 0;
    uint16_t code = 0;
};
// Makes one node for each UTF-16 unit, so a character outside the basic plane becomes two nodes,
// one for each surrogate.
inline std::vector<Node> TextNodes(const std::u16string& text)
{
    std::vector<Node> nodes;
    for (char16_t c : text)
        nodes.push_back({0, 0, static_cast<uint16_t>(c)});
    return nodes;
}
inline std::vector<Node> CodeNodes(const std::vector<uint16_t>& codes)
{
    std::vector<Node> nodes;
    for (uint16_t c : codes)
        nodes.push_back({0, 0, c});
    return nodes;
}

// A line record and its node array (none when there are no nodes).
inline Bytes Line(const std::vector<Node>& nodes)
{
    Bytes body(40, 0);
    // Announces the node record, so it must be 0 exactly when no such record is appended.
    body[24] = nodes.empty() ? 0 : 1;
    Bytes r = Record(tag::kLine, body);
    if (!nodes.empty()) {
        Bytes n;
        for (const Node& node : nodes) {
            uint8_t b[8] = {node.kind, node.flags, 0, 0, static_cast<uint8_t>(node.code),
                            static_cast<uint8_t>(node.code >> 8), 0, 0};
            n.insert(n.end(), b, b + 8);
        }
        Append(r, Record(tag::kNodes, n));
    }
    return r;
}
// The lines come as finished bytes from Line; the count in the list record is what tells a reader
// how many follow.
inline Bytes LineList(const std::vector<Bytes>& lines)
{
    Bytes body(8, 0);
    PutU32(body, 0, static_cast<uint32_t>(lines.size()));
    Bytes r = Record(tag::kLineList, body);
    for (const Bytes& l : lines)
        Append(r, l);
    return r;
}
// Nodes cut into layout lines of at most width nodes each (a paragraph may span several).
inline Bytes WrappedLines(const std::vector<Node>& nodes, size_t width)
{
    std::vector<Bytes> lines;
    // With 90 nodes and a width of 40 the lines hold 40, 40 and 10 nodes. The width must not be 0,
    // or the loop never advances. Without nodes the result is still a list record with count 0.
    for (size_t at = 0; at < nodes.size(); at += width)
        lines.push_back(Line(std::vector<Node>(
            nodes.begin() + at, nodes.begin() + std::min(nodes.size(), at + width))));
    return LineList(lines);
}

// A fixed run of seven zero-filled records, in this order and with the tag 0x11010800 twice;
// outlines and page headers and footers both contain it.
inline Bytes DrawingBlock()
{
    Bytes r;
    for (uint32_t t : {0x11010400u, 0x11010500u, 0x11010600u, 0x11010700u, 0x11010900u,
                       0x11010800u, 0x11010800u})
        Append(r, Record(t, 16));
    return r;
}

struct Frame {
    uint8_t kind = 2;
    uint32_t flags = 0;       // 0x8000: image frame (a picture unit follows)
    uint32_t outline = 0;     // tag of the outline shape
    bool presentation = false;
    bool extra = false;
    Bytes content;            // the content records; empty: no content
    bool contentFlag = true;  // byte 122 set when there is content
    bool animated = false;    // the picture unit carries animation records
    uint32_t frameTag = tag::kFrame;
    bool badChecksum = false;
};

// The records of an outline shape as stored: drawing block, the autoshape record and the
// family record (the family of tag 0x11010b04 stored under 0x11010b02; version 5.00 has no
// family record for 0x11010b01 and 0x11010b04).
inline Bytes Outline(uint32_t outline, Version v)
{
    // The default outline 0 falls outside the range and adds no records. 0x11010b00 is the tag of
    // the autoshape record itself, so it gets no family record after it.
    if (outline < 0x11010b00 || outline > 0x11010b05)
        return {};
    Bytes r = DrawingBlock();
    Append(r, Record(tag::kAutoShape, 24));
    uint32_t family = outline == 0x11010b04 ? 0x11010b02 : outline;
    bool hasFamily = outline != 0x11010b00;
    if (v == Version::k500 && (outline == 0x11010b01 || outline == 0x11010b04))
        hasFamily = false;
    if (hasFamily)
        Append(r, Record(family, 12));
    return r;
}

// Bytes 120 to 122 and the flags announce the optional records, and these follow the frame record
// in a fixed order: outline, presentation, extra, content, picture.
inline Bytes FrameRecord(const Frame& f, Version v)
{
    Bytes body(128, 0);
    body[12] = f.kind;
    PutU32(body, 112, f.flags);
    PutU32(body, 116, f.outline);
    body[120] = f.presentation;
    body[121] = f.extra;
    // With contentFlag off the content records are left out as well, since the same byte decides
    // below whether they are appended.
    body[122] = (!f.content.empty() && f.contentFlag) ? 1 : 0;
    Bytes r = Record(f.frameTag, body);
    // This must come before anything is appended, while the last byte of r is still the checksum
    // of the frame record.
    if (f.badChecksum)
        r.back() = static_cast<uint8_t>(r.back() + 1);
    Append(r, Outline(f.outline, v));
    if (f.presentation)
        Append(r, Record(tag::kFramePresentation, 20));
    if (f.extra)
        Append(r, Record(tag::kFrameExtra, 20));
    if (body[122])
        Append(r, f.content);
    if (f.flags & 0x8000) {
        Bytes pic(300, 0);
        if (f.animated)
            pic[264] = 0x40;
        Append(r, Record(tag::kPicture, pic));
        if (f.animated) {
            Bytes anim(8, 0);
            // The count 2 matches the two animation frame records appended below.
            PutU32(anim, 4, 2);
            Append(r, Record(tag::kAnimation, anim));
            Append(r, Record(tag::kAnimationFrame, 10));
            Append(r, Record(tag::kAnimationFrame, 10));
        }
    }
    return r;
}

inline Bytes FrameList(const std::vector<Bytes>& frames)
{
    Bytes body(8, 0);
    PutU32(body, 0, static_cast<uint32_t>(frames.size()));
    Bytes r = Record(tag::kFrameList, body);
    for (const Bytes& f : frames)
        Append(r, f);
    return r;
}

// A text frame of the given kind holding the nodes, cut into layout lines.
inline Bytes TextFrame(const std::vector<Node>& nodes, Version v, uint8_t kind = 2,
                       size_t width = 40)
{
    Frame f;
    f.kind = kind;
    // Even without nodes this holds a line list record, so the frame is still marked as having
    // content.
    f.content = WrappedLines(nodes, width);
    return FrameRecord(f, v);
}

// Tables: rows of cells, each cell the bytes of its frame (record and what follows).
inline Bytes Table9(const std::vector<std::vector<Bytes>>& rows, bool cellRecords = true)
{
    Bytes body(48, 0);
    PutU32(body, 12, static_cast<uint32_t>(rows.size()));
    Bytes r = Record(tag::kTable, body);
    for (const auto& row : rows) {
        Bytes rb(8, 0);
        // Each row states its own number of cells, so rows may differ in length.
        PutU32(rb, 0, static_cast<uint32_t>(row.size()));
        Append(r, Record(tag::kRow, rb));
        for (const Bytes& cell : row) {
            Bytes cb(100, 0);
            // These two fields go together with the border and extra records below; with
            // cellRecords off both the fields and the records are absent.
            if (cellRecords) {
                PutU32(cb, 88, 1);
                PutU32(cb, 92, 1);
            }
            Append(r, Record(tag::kCell, cb));
            if (cellRecords) {
                Append(r, Record(tag::kCellBorder, 8));
                Append(r, Record(tag::kCellExtra, 8));
            }
            Append(r, cell);
        }
    }
    return r;
}
inline Bytes Table5(const std::vector<std::vector<Bytes>>& rows)
{
    Bytes body(48, 0);
    PutU32(body, 36, static_cast<uint32_t>(rows.size()));
    // This layout has no row records: the column count comes from the first row, so every row must
    // have as many cells.
    PutU32(body, 40, static_cast<uint32_t>(rows.empty() ? 0 : rows[0].size()));
    Bytes r = Record(tag::kTable, body);
    for (const auto& row : rows) {
        for (const Bytes& cell : row) {
            Bytes cb(136, 0);
            cb[128] = 1;
            // The count 2 matches the two item records that follow the extra record.
            PutU32(cb, 132, 2);
            Append(r, Record(tag::kCell, cb));
            Append(r, Record(tag::kCellExtra, 8));
            Append(r, Record(tag::kCellItem, 8));
            Append(r, Record(tag::kCellItem, 8));
            Append(r, cell);
        }
    }
    return r;
}

struct Page {
    std::vector<std::vector<Bytes>> frameLists;  // 2 lists (9.0x) or 3 lists (5.00)
    bool runAround = false;
    // 0 still writes the presentation record, with no sounds behind it, while -1 leaves the record
    // out.
    int sounds = -1;  // >= 0: a presentation record with that many sound records
};

inline Bytes PageStream(const Page& page, Version v)
{
    // Versions 9.00 and 5.00 share the smaller body; in both sizes the two flag bytes sit four
    // bytes before the end.
    size_t size = v == Version::k901 ? 652 : 436;
    size_t flagsAt = v == Version::k901 ? 648 : 432;
    Bytes body(size, 0);
    body[flagsAt] = page.runAround;
    body[flagsAt + 1] = page.sounds >= 0;
    Bytes r = Record(tag::kPage, body);
    if (page.runAround)
        Append(r, Record(tag::kRunAround, 12));
    if (page.sounds >= 0) {
        Bytes p(40, 0);
        PutU32(p, 36, static_cast<uint32_t>(page.sounds));
        Append(r, Record(tag::kPresentation, p));
        for (int i = 0; i < page.sounds; ++i)
            Append(r, Record(tag::kSound, 6));
    }
    for (int i = 0; i < 2; ++i) {
        Append(r, Record(tag::kHeaderFooter, 16));
        Append(r, DrawingBlock());
    }
    // Lists the page does not supply are written empty and surplus ones are dropped, so the stream
    // holds the number its version requires.
    size_t lists = v == Version::k500 ? 3 : 2;
    for (size_t i = 0; i < lists; ++i)
        Append(r, FrameList(i < page.frameLists.size() ? page.frameLists[i] : std::vector<Bytes>{}));
    return r;
}

struct Document {
    Version version = Version::k901;
    // Stored as given; the password bit does not change how the streams are packed.
    uint32_t flags = 0;  // 0x400: password
    bool form = false;
    int attachments = 0;
    std::vector<Page> masterPages, bodyPages;
    // Only the count is written; no streams are made for these pages.
    uint32_t webPages = 0;
    std::vector<Bytes> anchored, masterAnchored;
    Bytes header;  // when not empty, in place of the version's header
    bool compress = true;

    Bytes Contents() const
    {
        Bytes c = !header.empty() ? header
                  : version == Version::k901 ? Header("9.01")
                  : version == Version::k900 ? Header("9.00")
                                             : Header("5.00");
        // Both the size of the document record and the place of its form flag depend on the
        // version.
        Bytes doc(version == Version::k500 ? 304 : 572, 0);
        PutU32(doc, 0, flags);
        if (form)
            doc[version == Version::k500 ? 300 : 564] = 1;
        Append(c, Record(tag::kDocument, doc));
        if (form)
            Append(c, Record(tag::kForm, 30));
        Bytes att(4, 0);
        PutU16(att, 0, static_cast<uint16_t>(attachments));
        Append(c, Record(tag::kAttachments, att));
        for (int i = 0; i < attachments; ++i)
            Append(c, Record(tag::kAttachment, 50));
        std::vector<uint32_t> counts = {static_cast<uint32_t>(masterPages.size()),
                                        static_cast<uint32_t>(bodyPages.size())};
        if (version != Version::k500)
            counts.push_back(webPages);
        // One record for each count, in the order master, body, web; version 5.00 has no web
        // count.
        for (uint32_t n : counts) {
            Bytes b(4, 0);
            PutU32(b, 0, n);
            Append(c, Record(tag::kPageCount, b));
        }
        return c;
    }

    Bytes Packed(const Bytes& plain) const { return compress ? LzwEncode(plain) : plain; }

    // The streams of the document, by name.
    std::map<std::string, Bytes> Streams() const
    {
        std::map<std::string, Bytes> s;
        s["Contents"] = Contents();
        for (size_t i = 0; i < masterPages.size(); ++i)
            s["MasterPAGE" + std::to_string(i)] = Packed(PageStream(masterPages[i], version));
        for (size_t i = 0; i < bodyPages.size(); ++i)
            s["PAGE" + std::to_string(i)] = Packed(PageStream(bodyPages[i], version));
        s["Anchored Frame"] = Packed(FrameList(anchored));
        if (version != Version::k500)
            s["Master Anchored Frame"] = Packed(FrameList(masterAnchored));
        return s;
    }

    static Bytes ToFile(const std::map<std::string, Bytes>& streams, CfbOptions options = {})
    {
        std::vector<CfbNode> nodes;
        for (const auto& [name, data] : streams)
            nodes.push_back({name, false, data, {}});
        return WriteCfb(nodes, options);
    }
    Bytes File() const { return ToFile(Streams()); }
};

// A version 9.01 document of the given body pages, each page one body-text frame of paragraphs.
inline Document TextDocument(const std::vector<std::vector<std::u16string>>& pages,
                             Version v = Version::k901)
{
    Document d;
    d.version = v;
    for (const auto& paragraphs : pages) {
        std::vector<Node> nodes;
        for (const std::u16string& p : paragraphs) {
            auto n = TextNodes(p);
            nodes.insert(nodes.end(), n.begin(), n.end());
            // Code 10 closes each paragraph, including the last: "AB" and "C" become the five
            // nodes A, B, 10, C, 10.
            nodes.push_back({0, 0, 10});
        }
        Page page;
        page.frameLists = {{TextFrame(nodes, v)}, {}};
        if (v == Version::k500)
            page.frameLists.push_back({});
        d.bodyPages.push_back(page);
    }
    return d;
}

inline bool WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered data may fail only then.
    return std::fclose(f) == 0 && ok;
}
// A file that cannot be opened gives the same empty result as an empty file.
inline Bytes ReadFile(const std::string& path)
{
    Bytes b;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return b;
}

}  // namespace mlvtest
