/*
 * Turns the bytes of a compound file into a tree of StgNode objects and writes such a tree back
 * through a sink. Parser reads the header, the FAT, the directory and the mini stream in that
 * order, since each step needs what the earlier ones stored, and then builds the tree. Sectors are
 * claimed as they are used, so damaged links end in an error and not in a loop. WriteCompoundFile
 * settles the whole layout before the first byte goes out, because the sink takes the parts in
 * sequence; its output uses 512-byte sectors whatever the source had.
 */
#include "platform/storage/CompoundFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/ByteIO.h"

namespace {

constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
// Values above this are marks such as free or end of chain, so they must be refused before a
// number is used as an index.
constexpr uint32_t kMaxRegSect = 0xFFFFFFFA;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// A stream of 4095 bytes goes into the mini stream, one of 4096 gets sectors of its own. Reader
// and writer must use the same bound.
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kDirEntrySize = 128;
// Counts storages below the root, which has depth 0.
constexpr int kMaxNesting = 256;

constexpr BYTE kTypeStorage = 1;
constexpr BYTE kTypeStream = 2;
constexpr BYTE kTypeRoot = 5;

// The first three fields are numbers and are loaded by width; Data4 is a plain run of bytes.
void LoadGuid(const BYTE* p, GUID& g)
{
    g.Data1 = LoadU32(p);
    g.Data2 = LoadU16(p + 4);
    g.Data3 = LoadU16(p + 6);
    std::memcpy(g.Data4, p + 8, 8);
}

void StoreGuid(BYTE* p, const GUID& g)
{
    StoreU32(p, g.Data1);
    StoreU16(p + 4, g.Data2);
    StoreU16(p + 6, g.Data3);
    std::memcpy(p + 8, g.Data4, 8);
}

// The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
uint64_t LoadU64(const BYTE* p) { return LoadU32(p) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32); }
void StoreU64(BYTE* p, uint64_t v)
{
    StoreU32(p, static_cast<DWORD>(v));
    StoreU32(p + 4, static_cast<DWORD>(v >> 32));
}

// The defaults matter: a directory slot that is not in use keeps them, and its type 0 makes
// BuildTree refuse any link to it.
struct DirEntry {
    std::u16string name;
    BYTE type = 0;
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
    CLSID clsid;
    DWORD stateBits = 0;
    uint64_t ctime = 0;
    uint64_t mtime = 0;
    uint32_t start = kEndOfChain;
    uint64_t size = 0;
};

// Serves for one Run: the claim maps and tables fill up as it goes and are not reset for a second
// pass.
class Parser {
public:
    explicit Parser(std::shared_ptr<const std::vector<BYTE>> whole)
        : m_whole(std::move(whole)), m_bytes(m_whole->data()), m_size(m_whole->size())
    {
    }
    HRESULT Run(StgNodePtr& root);

private:
    HRESULT ReadHeader();
    HRESULT ReadFat();
    HRESULT ReadDirectory();
    HRESULT ReadMiniStream();
    HRESULT BuildTree(StgNodePtr& root);
    HRESULT LoadStream(const DirEntry& e, StreamBytes& out);

    // The header takes up the room of one sector, so sector 0 starts right after it: with 512-byte
    // sectors, sector 2 is at 1536. The sum is made in 64 bits so that large sector numbers do not
    // wrap.
    uint64_t SectorOffset(uint32_t s) const { return (static_cast<uint64_t>(s) + 1) * m_sectorSize; }
    // The caller gives the bytes it needs, so a last sector cut short by the end of the file still
    // serves when the data ends within it.
    bool SectorInFile(uint32_t s, uint64_t bytes) const
    {
        return s < m_sectorCount && SectorOffset(s) + bytes <= m_size;
    }
    // Follows a chain of the FAT from start, claiming every sector it passes so that no sector
    // serves two chains (which also ends cycles). wanted == 0 follows it to its end.
    HRESULT Chain(uint32_t start, uint64_t wanted, std::vector<uint32_t>& out);
    HRESULT CopyChain(const std::vector<uint32_t>& chain, uint64_t size, std::vector<BYTE>& out) const;
    // The first size bytes of a chain: a range of the file's bytes when its sectors follow one
    // another in the file, else a copy.
    HRESULT ChainBytes(const std::vector<uint32_t>& chain, uint64_t size, StreamBytes& out) const;

    // Must stay declared before m_bytes and m_size, whose initializers read it; members are
    // initialized in order of declaration.
    std::shared_ptr<const std::vector<BYTE>> m_whole;
    const BYTE* m_bytes;
    size_t m_size;
    uint32_t m_major = 3;
    uint32_t m_sectorSize = 512;
    uint64_t m_sectorCount = 0;
    uint32_t m_fatSectors = 0;
    uint32_t m_firstDir = 0;
    uint32_t m_firstMiniFat = 0;
    uint32_t m_miniFatSectors = 0;
    uint32_t m_firstDifat = 0;
    uint32_t m_difatSectors = 0;
    std::vector<uint32_t> m_fat;
    // One flag for each sector of the file, shared by DIFAT, FAT and all FAT chains, so a sector
    // claimed by one cannot be used by another.
    std::vector<uint8_t> m_used;
    std::vector<DirEntry> m_entries;
    std::vector<uint32_t> m_miniFat;
    // The same kind of claim for the 64-byte sectors of the mini stream.
    std::vector<uint8_t> m_miniUsed;
    StreamBytes m_miniStream;
};

// The first failure ends the run, and root is assigned only as BuildTree succeeds, so the caller's
// pointer is unchanged on error.
HRESULT Parser::Run(StgNodePtr& root)
{
    HRESULT hr = ReadHeader();
    if (SUCCEEDED(hr))
        hr = ReadFat();
    if (SUCCEEDED(hr))
        hr = ReadDirectory();
    if (SUCCEEDED(hr))
        hr = ReadMiniStream();
    if (SUCCEEDED(hr))
        hr = BuildTree(root);
    return hr;
}

HRESULT Parser::ReadHeader()
{
    // The size check comes first: every header field read below lies within these 512 bytes.
    if (m_size < 512 || std::memcmp(m_bytes, kCompoundFileSignature, 8) != 0)
        return STG_E_INVALIDHEADER;
    const BYTE* h = m_bytes;
    m_major = LoadU16(h + 26);
    uint32_t shift = LoadU16(h + 30);
    if (LoadU16(h + 28) != 0xFFFE || LoadU16(h + 32) != 6 || LoadU32(h + 56) != kMiniCutoff)
        return STG_E_INVALIDHEADER;
    // Only two pairs pass: version 3 with 512-byte sectors and version 4 with 4096-byte ones.
    if (!((m_major == 3 && shift == 9) || (m_major == 4 && shift == 12)))
        return STG_E_INVALIDHEADER;
    m_sectorSize = 1u << shift;
    // Rounds up, so a partial sector at the end counts: 1300 bytes with 512-byte sectors give
    // (1300 - 512 + 511) / 512 = 2. A file no longer than the header's sector has none, and
    // ReadFat then refuses it.
    m_sectorCount = m_size <= m_sectorSize ? 0 : (m_size - m_sectorSize + m_sectorSize - 1) / m_sectorSize;
    m_fatSectors = LoadU32(h + 44);
    m_firstDir = LoadU32(h + 48);
    m_firstMiniFat = LoadU32(h + 60);
    m_miniFatSectors = LoadU32(h + 64);
    m_firstDifat = LoadU32(h + 68);
    m_difatSectors = LoadU32(h + 72);
    return S_OK;
}

HRESULT Parser::ReadFat()
{
    // Holding the count to the sectors present also bounds the memory reserved below.
    if (m_fatSectors == 0 || m_fatSectors > m_sectorCount)
        return STG_E_DOCFILECORRUPT;
    m_used.assign(m_sectorCount, 0);
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(m_fatSectors);
    // The header lists the first 109 FAT sectors; any further ones come from the DIFAT sectors.
    for (uint32_t i = 0; i < 109 && fatSectors.size() < m_fatSectors; ++i)
        fatSectors.push_back(LoadU32(m_bytes + 76 + 4 * i));
    // The last slot of a DIFAT sector links to the next one, which leaves 127 of 128 slots in a
    // 512-byte sector.
    const uint32_t perDifat = m_sectorSize / 4 - 1;
    uint32_t difat = m_firstDifat;
    while (fatSectors.size() < m_fatSectors) {
        // The claim check also stops a DIFAT list that leads back to itself.
        if (difat > kMaxRegSect || !SectorInFile(difat, m_sectorSize) || m_used[difat])
            return STG_E_DOCFILECORRUPT;
        m_used[difat] = 1;
        const BYTE* p = m_bytes + SectorOffset(difat);
        for (uint32_t j = 0; j < perDifat && fatSectors.size() < m_fatSectors; ++j)
            fatSectors.push_back(LoadU32(p + 4 * j));
        difat = LoadU32(p + 4 * perDifat);
    }
    const uint32_t perFat = m_sectorSize / 4;
    m_fat.reserve(static_cast<size_t>(m_fatSectors) * perFat);
    // The order of this list matters: the n-th sector describes the n-th group of perFat sectors,
    // so that m_fat[s] is the sector after s.
    for (uint32_t s : fatSectors) {
        if (s > kMaxRegSect || !SectorInFile(s, m_sectorSize) || m_used[s])
            return STG_E_DOCFILECORRUPT;
        m_used[s] = 1;
        const BYTE* p = m_bytes + SectorOffset(s);
        for (uint32_t j = 0; j < perFat; ++j)
            m_fat.push_back(LoadU32(p + 4 * j));
    }
    return S_OK;
}

// The length test counts what is already in out, so callers pass an empty vector. With wanted set,
// a chain that ends early is corrupt, while links past the wanted count are not looked at.
HRESULT Parser::Chain(uint32_t start, uint64_t wanted, std::vector<uint32_t>& out)
{
    uint32_t s = start;
    for (;;) {
        if (wanted != 0 && out.size() == wanted)
            return S_OK;
        if (s == kEndOfChain)
            return wanted == 0 ? S_OK : STG_E_DOCFILECORRUPT;
        // The FAT may cover more or fewer sectors than the file has, so s is checked against both
        // before it is used as an index.
        if (s > kMaxRegSect || s >= m_fat.size() || s >= m_sectorCount || m_used[s])
            return STG_E_DOCFILECORRUPT;
        m_used[s] = 1;
        out.push_back(s);
        s = m_fat[s];
    }
}

// Copies sector by sector and takes only what is left from the last: 700 bytes come as 512 and
// then 188. A chain too short for size is corrupt.
HRESULT Parser::CopyChain(const std::vector<uint32_t>& chain, uint64_t size, std::vector<BYTE>& out) const
{
    out.resize(size);
    uint64_t done = 0;
    for (uint32_t s : chain) {
        if (done >= size)
            break;
        uint64_t n = std::min<uint64_t>(m_sectorSize, size - done);
        if (!SectorInFile(s, n))
            return STG_E_DOCFILECORRUPT;
        std::memcpy(out.data() + done, m_bytes + SectorOffset(s), n);
        done += n;
    }
    return done == size ? S_OK : STG_E_DOCFILECORRUPT;
}

HRESULT Parser::ChainBytes(const std::vector<uint32_t>& chain, uint64_t size, StreamBytes& out) const
{
    const uint64_t sectors = (size + m_sectorSize - 1) / m_sectorSize;
    // A size of zero makes no run and falls through to the copy, so chain[0] is read only when a
    // sector exists.
    bool oneRun = sectors > 0 && chain.size() >= sectors;
    for (uint64_t i = 1; oneRun && i < sectors; ++i)
        oneRun = chain[i] == chain[i - 1] + 1;
    if (oneRun) {
        const uint64_t at = SectorOffset(chain[0]);
        // The start is compared with m_size before the subtraction, which would otherwise wrap
        // around.
        if (chain[0] >= m_sectorCount || at > m_size || size > m_size - at)
            return STG_E_DOCFILECORRUPT;
        out = StreamBytes::Within(m_whole, static_cast<size_t>(at), static_cast<size_t>(size));
        return S_OK;
    }
    std::vector<BYTE> copy;
    HRESULT hr = CopyChain(chain, size, copy);
    if (SUCCEEDED(hr))
        out = StreamBytes(std::move(copy));
    return hr;
}

HRESULT Parser::ReadDirectory()
{
    std::vector<uint32_t> chain;
    // The chain is followed to its end, as no directory length is taken from the header.
    HRESULT hr = Chain(m_firstDir, 0, chain);
    if (FAILED(hr) || chain.empty())
        return STG_E_DOCFILECORRUPT;
    std::vector<BYTE> dir;
    hr = CopyChain(chain, static_cast<uint64_t>(chain.size()) * m_sectorSize, dir);
    if (FAILED(hr))
        return hr;
    size_t count = dir.size() / kDirEntrySize;
    // Slots in use and free ones both stay, because left, right and child are slot numbers. A
    // chain that is not empty holds at least four slots, so entry 0 exists.
    m_entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const BYTE* p = dir.data() + i * kDirEntrySize;
        DirEntry& e = m_entries[i];
        e.type = p[66];
        if (e.type != kTypeStorage && e.type != kTypeStream && e.type != kTypeRoot)
            continue;
        uint32_t nameBytes = LoadU16(p + 64);
        // The length is in bytes and the field holds 64, so an odd or larger value is refused.
        if (nameBytes > 64 || (nameBytes & 1))
            return STG_E_DOCFILECORRUPT;
        // Names hold at most 31 units; a 32nd (a missing terminator) is not part of the name.
        for (uint32_t j = 0; j < nameBytes / 2 && j < kMaxElementName; ++j) {
            char16_t c = LoadU16(p + 2 * j);
            if (c == 0)
                break;
            e.name.push_back(c);
        }
        e.left = LoadU32(p + 68);
        e.right = LoadU32(p + 72);
        e.child = LoadU32(p + 76);
        LoadGuid(p + 80, e.clsid);
        e.stateBits = LoadU32(p + 96);
        e.ctime = LoadU64(p + 100);
        e.mtime = LoadU64(p + 108);
        e.start = LoadU32(p + 116);
        e.size = LoadU64(p + 120);
        // Version-3 writers did not always clear the high half of the size.
        if (m_major == 3)
            e.size &= 0xFFFFFFFFull;
    }
    // Slot 0 has to be the root: ReadMiniStream and BuildTree take it as such.
    if (m_entries[0].type != kTypeRoot)
        return STG_E_DOCFILECORRUPT;
    return S_OK;
}

HRESULT Parser::ReadMiniStream()
{
    // The root entry's start and size do not describe a stream of its own but the container of all
    // mini sectors.
    const DirEntry& root = m_entries[0];
    if (m_miniFatSectors != 0 && m_firstMiniFat != kEndOfChain) {
        std::vector<uint32_t> chain;
        HRESULT hr = Chain(m_firstMiniFat, 0, chain);
        if (FAILED(hr))
            return hr;
        std::vector<BYTE> bytes;
        hr = CopyChain(chain, static_cast<uint64_t>(chain.size()) * m_sectorSize, bytes);
        if (FAILED(hr))
            return hr;
        m_miniFat.resize(bytes.size() / 4);
        for (size_t i = 0; i < m_miniFat.size(); ++i)
            m_miniFat[i] = LoadU32(bytes.data() + 4 * i);
    }
    if (root.size != 0 && root.start != kEndOfChain) {
        // Checked before any chain is followed or memory taken: a stream cannot be longer than the
        // file.
        if (root.size > m_size)
            return STG_E_DOCFILECORRUPT;
        std::vector<uint32_t> chain;
        HRESULT hr = Chain(root.start, (root.size + m_sectorSize - 1) / m_sectorSize, chain);
        if (FAILED(hr))
            return hr;
        hr = ChainBytes(chain, root.size, m_miniStream);
        if (FAILED(hr))
            return hr;
    }
    // The extra slot lets a partial mini sector at the end be claimed: 100 bytes give 100 / 64 + 1
    // = 2 flags. LoadStream still checks the bytes themselves.
    m_miniUsed.assign(m_miniStream.size() / kMiniSectorSize + 1, 0);
    return S_OK;
}

HRESULT Parser::LoadStream(const DirEntry& e, StreamBytes& out)
{
    // An empty stream has no sectors; its start is not looked at and out stays as it was.
    if (e.size == 0)
        return S_OK;
    if (e.size > m_size)
        return STG_E_DOCFILECORRUPT;
    if (e.size >= kMiniCutoff) {
        std::vector<uint32_t> chain;
        HRESULT hr = Chain(e.start, (e.size + m_sectorSize - 1) / m_sectorSize, chain);
        if (FAILED(hr))
            return hr;
        return ChainBytes(chain, e.size, out);
    }
    // A small stream lives in the mini stream, chained by the mini FAT.
    uint64_t wanted = (e.size + kMiniSectorSize - 1) / kMiniSectorSize;
    std::vector<uint32_t> chain;
    uint32_t s = e.start;
    // The size is above zero here, so at least one mini sector is wanted and chain[0] exists
    // afterwards. The claims end a cycle, as in Chain.
    while (chain.size() < wanted) {
        if (s > kMaxRegSect || s >= m_miniFat.size() || s >= m_miniUsed.size() || m_miniUsed[s])
            return STG_E_DOCFILECORRUPT;
        m_miniUsed[s] = 1;
        chain.push_back(s);
        s = m_miniFat[s];
    }
    // Mini sectors such as 4, 5, 6 form one run and need no copy; 4, 6, 5 have to be gathered
    // piece by piece.
    bool oneRun = true;
    for (size_t i = 1; oneRun && i < chain.size(); ++i)
        oneRun = chain[i] == chain[i - 1] + 1;
    const uint64_t first = static_cast<uint64_t>(chain[0]) * kMiniSectorSize;
    if (oneRun) {
        if (first > m_miniStream.size() || e.size > m_miniStream.size() - first)
            return STG_E_DOCFILECORRUPT;
        // A range of the mini stream, which is itself a range of the file's bytes or a copy.
        out = m_miniStream.Range(static_cast<size_t>(first), static_cast<size_t>(e.size));
        return S_OK;
    }
    std::vector<BYTE> copy(e.size);
    uint64_t done = 0;
    for (uint32_t m : chain) {
        uint64_t n = std::min<uint64_t>(kMiniSectorSize, e.size - done);
        uint64_t at = static_cast<uint64_t>(m) * kMiniSectorSize;
        // Only the n bytes in use have to lie inside the mini stream, so its last mini sector may
        // be short.
        if (at + n > m_miniStream.size())
            return STG_E_DOCFILECORRUPT;
        std::memcpy(copy.data() + done, m_miniStream.data() + at, n);
        done += n;
    }
    out = StreamBytes(std::move(copy));
    return S_OK;
}

HRESULT Parser::BuildTree(StgNodePtr& rootOut)
{
    // A storage whose children are still to be read: its directory slot, its node in the new tree
    // and its depth.
    struct Pending {
        uint32_t entry;
        StgNode* node;
        int depth;
    };
    const DirEntry& r = m_entries[0];
    StgNodePtr root = StgNode::NewStorage(r.name.empty() ? u"Root Entry" : r.name);
    root->clsid = r.clsid;
    root->stateBits = r.stateBits;
    root->ctime = r.ctime;
    root->mtime = r.mtime;

    std::vector<uint8_t> visited(m_entries.size(), 0);
    // The root is marked at once, so a link back to slot 0 is refused.
    visited[0] = 1;
    std::vector<Pending> storages{{0, root.get(), 0}};
    // The siblings of a storage form a binary tree. It is walked with this list instead of
    // recursion, so a long one-sided tree does not use up the call stack.
    std::vector<uint32_t> walk;
    while (!storages.empty()) {
        Pending at = storages.back();
        storages.pop_back();
        walk.clear();
        if (m_entries[at.entry].child != kNoStream)
            walk.push_back(m_entries[at.entry].child);
        while (!walk.empty()) {
            uint32_t id = walk.back();
            walk.pop_back();
            // Each slot may be reached once, which rules out cycles and an element with two
            // parents.
            if (id >= m_entries.size() || visited[id])
                return STG_E_DOCFILECORRUPT;
            visited[id] = 1;
            const DirEntry& e = m_entries[id];
            if ((e.type != kTypeStorage && e.type != kTypeStream) || e.name.empty())
                return STG_E_DOCFILECORRUPT;
            if (e.left != kNoStream)
                walk.push_back(e.left);
            if (e.right != kNoStream)
                walk.push_back(e.right);
            std::u16string key = StgNameKey(e.name);
            // Children are stored by key, so two names with the same key in one storage cannot
            // both be kept; the file counts as corrupt.
            if (at.node->children.count(key))
                return STG_E_DOCFILECORRUPT;
            StgNodePtr node;
            if (e.type == kTypeStream) {
                node = StgNode::NewStream(e.name);
                HRESULT hr = LoadStream(e, node->data);
                if (FAILED(hr))
                    return hr;
            } else {
                if (at.depth + 1 > kMaxNesting)
                    return STG_E_DOCFILECORRUPT;
                node = StgNode::NewStorage(e.name);
                node->ctime = e.ctime;
                node->mtime = e.mtime;
                // The raw pointer stays good after the move below, as only the owning pointer
                // moves and not the node.
                storages.push_back({id, node.get(), at.depth + 1});
            }
            node->clsid = e.clsid;
            node->stateBits = e.stateBits;
            at.node->children.emplace(std::move(key), std::move(node));
        }
    }
    // Done last, so that a partly built tree never reaches the caller.
    rootOut = std::move(root);
    return S_OK;
}

// ---- writing ----

struct WriteEntry {
    // Borrowed from the tree being written, which must stay unchanged until the write ends.
    const StgNode* node = nullptr;
    BYTE type = kTypeStream;
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
    BYTE color = 1; // 0 red, 1 black
    // A sector number for large streams and for the root, a mini sector number for small streams.
    uint32_t start = kEndOfChain;
    uint64_t size = 0;
};

// Links ids[lo, hi) (sorted) as a balanced binary tree and returns its root. Every level but
// the deepest is full, so colouring the deepest level red (when it is not full) satisfies the
// red-black rules.
uint32_t LinkBalanced(std::vector<WriteEntry>& entries, const std::vector<uint32_t>& ids, size_t lo,
                      size_t hi, int depth, int redDepth)
{
    if (lo >= hi)
        return kNoStream;
    // Taking the middle keeps both halves within one element of each other. Four ids give the root
    // ids[2], then ids[1] and ids[3], then ids[0] at depth 2.
    size_t mid = lo + (hi - lo) / 2;
    uint32_t id = ids[mid];
    entries[id].left = LinkBalanced(entries, ids, lo, mid, depth + 1, redDepth);
    entries[id].right = LinkBalanced(entries, ids, mid + 1, hi, depth + 1, redDepth);
    // A redDepth of -1 matches no depth and leaves all entries black.
    entries[id].color = depth == redDepth ? 0 : 1;
    return id;
}

// Remembers the first failure: from then on nothing more reaches the sink, so the writer can emit
// every part and ask Ok once at the end.
class Emitter {
public:
    explicit Emitter(CompoundFileSink& sink) : m_sink(sink) {}
    bool Put(const BYTE* p, size_t n)
    {
        if (m_ok && n)
            m_ok = m_sink.Put(p, n);
        return m_ok;
    }
    bool Zeros(size_t n)
    {
        // Padding goes out in blocks of at most 512: 1000 zeros are sent as 512 and 488.
        static const BYTE zeros[512] = {};
        while (n && m_ok) {
            size_t k = std::min(n, sizeof zeros);
            Put(zeros, k);
            n -= k;
        }
        return m_ok;
    }
    bool U32s(const std::vector<uint32_t>& v)
    {
        std::vector<BYTE> bytes(v.size() * 4);
        for (size_t i = 0; i < v.size(); ++i)
            StoreU32(bytes.data() + 4 * i, v[i]);
        return Put(bytes.data(), bytes.size());
    }
    bool Ok() const { return m_ok; }

private:
    CompoundFileSink& m_sink;
    bool m_ok = true;
};

// Zero gives zero, so an empty part takes no sectors; 513 bytes in sectors of 512 give 2.
uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

} // namespace

HRESULT ParseCompoundFile(const BYTE* bytes, size_t size, StgNodePtr& root)
{
    if (!bytes && size)
        return STG_E_INVALIDPOINTER;
    try {
        // Copies the caller's bytes, so the buffer need not outlive the call. The catch here is
        // for that copy; the other overload handles the parser's own allocations.
        return ParseCompoundFile(std::make_shared<const std::vector<BYTE>>(bytes, bytes + size), root);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

// Shares the given bytes instead of copying them. They must not change later, since streams in the
// tree may be ranges of them.
HRESULT ParseCompoundFile(std::shared_ptr<const std::vector<BYTE>> bytes, StgNodePtr& root)
{
    if (!bytes)
        return STG_E_INVALIDPOINTER;
    try {
        Parser parser(std::move(bytes));
        return parser.Run(root);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

bool WriteCompoundFile(const StgNode& root, CompoundFileSink& sink)
{
    constexpr uint32_t kSector = 512;
    // Directory ids: the root first, then the elements of each storage in turn.
    std::vector<WriteEntry> entries;
    entries.push_back({&root, kTypeRoot});
    std::vector<uint32_t> ids;
    // The list grows inside this loop, so it runs by index and copies the node pointer; a
    // reference into entries would dangle after a push_back.
    for (size_t i = 0; i < entries.size(); ++i) {
        const StgNode* node = entries[i].node;
        if (node->IsStream() || node->children.empty())
            continue;
        ids.clear();
        for (const auto& [key, child] : node->children) {
            // Taken just before the push, so the id equals the slot the child gets. The ids follow
            // the key order of the children, which LinkBalanced relies on.
            ids.push_back(static_cast<uint32_t>(entries.size()));
            entries.push_back({child.get(), child->IsStream() ? kTypeStream : kTypeStorage});
        }
        int height = 0;
        // Finds the number of levels: 4 children need 3, since 2^2 - 1 = 3 is too few, and depth 2
        // becomes red. Three children fill 2 levels exactly, so nothing is red.
        while ((size_t{1} << height) - 1 < ids.size())
            ++height;
        bool perfect = ids.size() == (size_t{1} << height) - 1;
        entries[i].child = LinkBalanced(entries, ids, 0, ids.size(), 0, perfect ? -1 : height - 1);
    }

    // Sector counts of every part, then the FAT that covers them all (and itself).
    uint64_t dataSectors = 0, miniSectors = 0;
    for (auto& e : entries) {
        if (e.type != kTypeStream)
            continue;
        e.size = e.node->Size();
        if (e.size >= kMiniCutoff) {
            // Large streams come first in the file, so the running count is already the final
            // sector number.
            e.start = static_cast<uint32_t>(dataSectors);
            dataSectors += CeilDiv(e.size, kSector);
        } else if (e.size > 0) {
            // Counted in mini sectors from the start of the mini stream, apart from the numbering
            // of the large streams.
            e.start = static_cast<uint32_t>(miniSectors);
            miniSectors += CeilDiv(e.size, kMiniSectorSize);
        }
    }
    uint64_t miniBytes = miniSectors * kMiniSectorSize;
    uint64_t miniContainer = CeilDiv(miniBytes, kSector);
    uint64_t dirSectors = CeilDiv(entries.size(), kSector / kDirEntrySize);
    uint64_t miniFatSectors = CeilDiv(miniSectors, kSector / 4);
    uint64_t fatSectors = 0, difatSectors = 0;
    // The FAT must also cover its own sectors and the DIFAT's, so the counts are repeated until
    // they settle. With 128 other sectors the rounds give 1, then 2 for a total of 129, then 2
    // again for 130.
    for (;;) {
        uint64_t total = dataSectors + miniContainer + dirSectors + miniFatSectors + fatSectors + difatSectors;
        uint64_t needFat = CeilDiv(total, kSector / 4);
        // A DIFAT sector is needed only past the header's 109 places; 110 FAT sectors need one.
        uint64_t needDifat = needFat > 109 ? CeilDiv(needFat - 109, kSector / 4 - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    // These starts fix the order of the parts in the file. The output below must follow the same
    // order, or the stored sector numbers would point to the wrong data.
    const uint64_t miniStart = dataSectors;
    const uint64_t dirStart = miniStart + miniContainer;
    const uint64_t miniFatStart = dirStart + dirSectors;
    const uint64_t fatStart = miniFatStart + miniFatSectors;
    const uint64_t difatStart = fatStart + fatSectors;
    const uint64_t totalSectors = difatStart + difatSectors;
    // Tested before the sink is touched, so a tree too large for the sector numbers writes
    // nothing.
    if (totalSectors >= kMaxRegSect)
        return false;
    // Sizing passed over the root because it is not a stream; it now gets the place of the mini
    // stream.
    entries[0].start = miniContainer ? static_cast<uint32_t>(miniStart) : kEndOfChain;
    entries[0].size = miniBytes;

    // The announced length counts one more sector for the header.
    sink.Expect((totalSectors + 1) * kSector);
    Emitter out(sink);
    // Header.
    BYTE header[512] = {};
    std::memcpy(header, kCompoundFileSignature, 8);
    StoreU16(header + 24, 0x003E);
    // Version, byte order, sector shifts and cutoff are the values ReadHeader checks for, so they
    // have to change together.
    StoreU16(header + 26, 3);
    StoreU16(header + 28, 0xFFFE);
    StoreU16(header + 30, 9);
    StoreU16(header + 32, 6);
    StoreU32(header + 44, static_cast<DWORD>(fatSectors));
    StoreU32(header + 48, static_cast<DWORD>(dirStart));
    StoreU32(header + 56, kMiniCutoff);
    StoreU32(header + 60, miniFatSectors ? static_cast<DWORD>(miniFatStart) : kEndOfChain);
    StoreU32(header + 64, static_cast<DWORD>(miniFatSectors));
    StoreU32(header + 68, difatSectors ? static_cast<DWORD>(difatStart) : kEndOfChain);
    StoreU32(header + 72, static_cast<DWORD>(difatSectors));
    // Places without a FAT sector are marked free.
    for (uint32_t i = 0; i < 109; ++i)
        StoreU32(header + 76 + 4 * i, i < fatSectors ? static_cast<DWORD>(fatStart + i) : kFreeSect);
    out.Put(header, sizeof header);

    // Large streams, then the mini stream.
    for (const auto& e : entries)
        if (e.type == kTypeStream && e.size >= kMiniCutoff) {
            // Goes through entries in the same order as the sizing loop, so the data lands on the
            // sectors in e.start; the zeros fill up the last one.
            out.Put(e.node->data.data(), e.size);
            out.Zeros(CeilDiv(e.size, kSector) * kSector - e.size);
        }
    for (const auto& e : entries)
        if (e.type == kTypeStream && e.size > 0 && e.size < kMiniCutoff) {
            out.Put(e.node->data.data(), e.size);
            // Pads to the next mini sector, so that the following stream starts at its own number:
            // 100 bytes get 28 zeros.
            out.Zeros(CeilDiv(e.size, kMiniSectorSize) * kMiniSectorSize - e.size);
        }
    // Fills the last full sector of the mini stream: 640 bytes take two sectors and get 384 zeros.
    out.Zeros(miniContainer * kSector - miniBytes);

    // Directory.
    std::vector<BYTE> dir(dirSectors * kSector, 0);
    // Runs over the unused slots of the last sector too, which also need empty links: 5 entries
    // take 2 sectors with 8 slots.
    for (size_t i = 0; i < dirSectors * (kSector / kDirEntrySize); ++i) {
        BYTE* p = dir.data() + i * kDirEntrySize;
        StoreU32(p + 68, kNoStream);
        StoreU32(p + 72, kNoStream);
        StoreU32(p + 76, kNoStream);
        if (i >= entries.size())
            continue;
        const WriteEntry& e = entries[i];
        // The root's own name is not used, so the output has this fixed one.
        std::u16string name = i == 0 ? std::u16string(u"Root Entry") : e.node->name;
        if (name.size() > kMaxElementName)
            name.resize(kMaxElementName);
        for (size_t j = 0; j < name.size(); ++j)
            StoreU16(p + 2 * j, name[j]);
        // The length is in bytes and counts the terminator: "Root Entry" gives (10 + 1) * 2 = 22,
        // and 31 units fill the 64 bytes. The terminator itself is there because dir starts
        // zeroed.
        StoreU16(p + 64, static_cast<WORD>((name.size() + 1) * 2));
        p[66] = e.type;
        p[67] = e.color;
        StoreU32(p + 68, e.left);
        StoreU32(p + 72, e.right);
        StoreU32(p + 76, e.child);
        StoreGuid(p + 80, e.node->clsid);
        StoreU32(p + 96, e.node->stateBits);
        // Storages below the root get both times, the root only the modification time and streams
        // neither.
        if (e.type == kTypeStorage)
            StoreU64(p + 100, e.node->ctime);
        if (e.type != kTypeStream)
            StoreU64(p + 108, e.node->mtime);
        // Large streams start at a sector, small ones at a mini sector; storages at 0.
        StoreU32(p + 116, e.type == kTypeStorage ? 0 : e.start);
        // The root is not kTypeStorage, so it keeps the size of the mini stream here.
        StoreU64(p + 120, e.type == kTypeStorage ? 0 : e.size);
    }
    out.Put(dir.data(), dir.size());

    // Mini FAT.
    if (miniFatSectors) {
        std::vector<uint32_t> miniFat(miniFatSectors * (kSector / 4), kFreeSect);
        for (const auto& e : entries)
            if (e.type == kTypeStream && e.size > 0 && e.size < kMiniCutoff) {
                uint64_t n = CeilDiv(e.size, kMiniSectorSize);
                // Each slot names the next mini sector: 150 bytes from mini sector 4 store 5, 6
                // and the end mark in slots 4 to 6.
                for (uint64_t k = 0; k < n; ++k)
                    miniFat[e.start + k] = k + 1 < n ? static_cast<uint32_t>(e.start + k + 1) : kEndOfChain;
            }
        out.U32s(miniFat);
    }

    // FAT: every part is one contiguous run.
    std::vector<uint32_t> fat(fatSectors * (kSector / 4), kFreeSect);
    // Three sectors from 10 store 11, 12 and the end mark. A count of zero writes nothing, so
    // absent parts need no test.
    auto run = [&fat](uint64_t first, uint64_t count) {
        for (uint64_t k = 0; k < count; ++k)
            fat[first + k] = k + 1 < count ? static_cast<uint32_t>(first + k + 1) : kEndOfChain;
    };
    for (const auto& e : entries)
        if (e.type == kTypeStream && e.size >= kMiniCutoff)
            run(e.start, CeilDiv(e.size, kSector));
    run(miniStart, miniContainer);
    run(dirStart, dirSectors);
    run(miniFatStart, miniFatSectors);
    // FAT and DIFAT sectors carry marks instead of links, as they are found through the header and
    // the DIFAT and not through a chain.
    for (uint64_t k = 0; k < fatSectors; ++k)
        fat[fatStart + k] = kFatSect;
    for (uint64_t k = 0; k < difatSectors; ++k)
        fat[difatStart + k] = kDifSect;
    out.U32s(fat);

    // DIFAT sectors for the FAT sectors beyond the header's 109.
    for (uint64_t d = 0; d < difatSectors; ++d) {
        std::vector<uint32_t> sector(kSector / 4, kFreeSect);
        for (uint32_t j = 0; j < kSector / 4 - 1; ++j) {
            // The header covers indexes 0 to 108 and each DIFAT sector the next 127, so the second
            // one begins at 109 + 127 = 236.
            uint64_t index = 109 + d * (kSector / 4 - 1) + j;
            if (index < fatSectors)
                sector[j] = static_cast<uint32_t>(fatStart + index);
        }
        // The last slot links to the next DIFAT sector, the place where ReadFat looks for it.
        sector[kSector / 4 - 1] = d + 1 < difatSectors ? static_cast<uint32_t>(difatStart + d + 1) : kEndOfChain;
        out.U32s(sector);
    }
    return out.Ok();
}
