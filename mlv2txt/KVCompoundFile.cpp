/*
 * Reads an OLE compound file, from a FILE or from memory, and offers its streams for reading by
 * name. The constructor does all the parsing: the header leads to the FAT, the FAT to the mini-FAT
 * and the directory, and each accepted directory entry becomes a stream described by runs of file
 * offsets. Reading later needs those runs and no table. All streams share the file object's single
 * position, so each keeps its own place and moves the file there when needed. A damaged chain
 * usually shortens a stream instead of failing the whole file.
 */
#include "mlv2txt/KVCompoundFile.h"

#include <algorithm>
#include <cstring>

#include "platform/base/ByteIO.h"

namespace {
constexpr int64_t kSectorSize = 512;
constexpr int64_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFatSectorMark = 0xFFFFFFFDu;  // -3
constexpr int kHeaderFatSlots = 109;
constexpr int kDifatSlots = 127;
constexpr int kMaxWalkDepth = 50;

// File offset of a big sector; sector numbers are signed in the file's own arithmetic.
int64_t SectorOffset(uint32_t sector)
{
    // The header takes the first 512 bytes, so sector 0 starts at 512 and sector 5 at 3072. The
    // end mark 0xFFFFFFFE is -2 as a signed number and gives -512, which callers can refuse as
    // negative.
    return (static_cast<int64_t>(static_cast<int32_t>(sector)) + 1) * kSectorSize;
}

uint32_t TableEntry(const std::vector<BYTE>& table, uint32_t index)
{
    return LoadU32(table.data() + static_cast<size_t>(index) * 4);
}

bool IsPrintable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// KVCompoundStream

int64_t KVCompoundStream::Length() const
{
    // The bytes that can really be reached; a broken chain or a cut file makes this less than the
    // m_size taken from the directory.
    int64_t sum = 0;
    for (const KVSectorRun& run : m_runs)
        sum += run.length;
    return sum;
}

int KVCompoundStream::Read(void* destination, int n)
{
    if (n <= 0 || !destination)
        return 0;
    BYTE* dst = static_cast<BYTE*>(destination);
    int delivered = 0;
    // With runs of 512 and 100 bytes, a read of 600 from the start takes 512, steps to the second
    // run and takes 88. A request beyond the last run returns what was delivered and sets
    // kReadPastEnd.
    while (delivered < n) {
        if (m_currentRun >= m_runs.size()) {
            m_owner->SetError(KVCompoundFile::kReadPastEnd);
            break;
        }
        const KVSectorRun& run = m_runs[m_currentRun];
        int64_t left = run.length - m_runPos;
        if (left <= 0) {
            // The current run is finished: move to the next one, if there is one.
            if (m_currentRun + 1 >= m_runs.size()) {
                m_owner->SetError(KVCompoundFile::kReadPastEnd);
                break;
            }
            ++m_currentRun;
            m_runPos = 0;
            continue;
        }
        int64_t want = std::min<int64_t>(n - delivered, left);
        int64_t at = run.offset + m_runPos;
        // Another stream may have moved the shared position since the last read, so it is compared
        // each time and a seek is made only when it differs.
        if (m_owner->Tell() != at && !m_owner->SeekTo(at))
            break;
        int64_t got = m_owner->ReadRaw(dst + delivered, want);
        delivered += static_cast<int>(got);
        m_runPos += got;
        if (got < want)
            break;  // the file is shorter than its sectors
    }
    return delivered;
}

int KVCompoundStream::Seek(int64_t offset)
{
    // A stream without runs has no file offset to go to; the seek still counts as done.
    if (m_runs.empty()) {
        m_currentRun = 0;
        m_runPos = 0;
        return 1;
    }
    int64_t sum = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        // With runs of 512 and 1024 bytes, offset 600 lands in the second run at 600 - 512 = 88.
        if (offset >= 0 && sum + m_runs[i].length > offset) {
            m_currentRun = i;
            m_runPos = offset - sum;
            return m_owner->SeekTo(m_runs[i].offset + m_runPos);
        }
        sum += m_runs[i].length;
    }
    // A negative offset or one at or past the end puts the stream at its end, where the next read
    // delivers nothing.
    m_currentRun = m_runs.size() - 1;
    m_runPos = m_runs.back().length;
    return m_owner->SeekTo(m_runs.back().offset + m_runPos);
}

// Finds the run as Seek does but moves nothing, so a small stream can be laid out over the root
// stream. An offset outside gives the end of the last run, so callers must check the range
// themselves; no runs give -1.
int64_t KVCompoundStream::MapOffset(int64_t offset) const
{
    if (m_runs.empty())
        return -1;
    int64_t sum = 0;
    for (const KVSectorRun& run : m_runs) {
        if (offset >= 0 && sum + run.length > offset)
            return run.offset + (offset - sum);
        sum += run.length;
    }
    return m_runs.back().offset + m_runs.back().length;
}

void KVCompoundStream::AddRun(int64_t fileOffset, int64_t length)
{
    // Neighbouring sectors merge: sectors 5 and 6, at 3072 and 3584, become one run of 1024 bytes
    // at 3072, which one read can cover.
    if (!m_runs.empty() && m_runs.back().offset + m_runs.back().length == fileOffset) {
        m_runs.back().length += length;
        return;
    }
    m_runs.push_back({fileOffset, length});
}

// ---------------------------------------------------------------------------------------------
// KVCompoundFile

KVCompoundFile::KVCompoundFile(FILE* file, const void* memory, int64_t size)
    : m_fileMode(file != nullptr), m_file(file), m_memory(static_cast<const BYTE*>(memory)),
      m_size(size < 0 ? 0 : size)
{
    // Without a file and without memory the size becomes 0, so the signature check ends with
    // kNotCompound.
    if (!m_fileMode && !m_memory)
        m_size = 0;
    ReadStructure();
}

KVCompoundFile::~KVCompoundFile() = default;

// Returns 1 or 0 and leaves m_position as it was on failure. In memory the end itself is a valid
// position and anything beyond is refused; in a file the range is left to fseek.
int KVCompoundFile::SeekTo(int64_t position)
{
    if (position < 0)
        return 0;
    if (m_fileMode) {
        if (std::fseek(m_file.get(), static_cast<long>(position), SEEK_SET) != 0)
            return 0;
    } else if (position > m_size) {
        return 0;
    }
    m_position = position;
    return 1;
}

int64_t KVCompoundFile::ReadRaw(void* destination, int64_t n)
{
    if (n <= 0)
        return 0;
    int64_t got = 0;
    if (m_fileMode) {
        got = static_cast<int64_t>(std::fread(destination, 1, static_cast<size_t>(n), m_file.get()));
    } else {
        // The clamp keeps the copy inside the memory block; at the end it gives 0 bytes.
        got = std::clamp<int64_t>(m_size - m_position, 0, n);
        if (got > 0)
            std::memcpy(destination, m_memory + m_position, static_cast<size_t>(got));
    }
    m_position += got;
    return got;
}

KVCompoundStream* KVCompoundFile::OpenStream(const char* name)
{
    // The comparison is exact and the first match in directory order wins. The stream stays owned
    // by this object, and opening the same name again returns the same stream, rewound.
    for (auto& stream : m_streams) {
        if (std::strcmp(stream->m_name, name) == 0) {
            stream->Seek(0);
            return stream.get();
        }
    }
    SetError(kNotFound);
    return nullptr;
}

KVCompoundStream* KVCompoundFile::FindRootStream()
{
    for (auto& stream : m_streams) {
        // Type 5 is the root entry, whose stream holds the sectors of the small streams.
        if (stream->m_type == 5) {
            stream->Seek(0);
            return stream.get();
        }
    }
    SetError(kNotFound);
    return nullptr;
}

bool KVCompoundFile::ReadSector(int64_t offset, BYTE* dst)
{
    // Zeroed first, so a sector cut by the end of the file reads as its stored bytes followed by
    // zeros, and a refused offset as zeros throughout.
    std::memset(dst, 0, kSectorSize);
    if (offset < 0 || offset > m_size)
        return false;
    if (!SeekTo(offset))
        return false;
    ReadRaw(dst, std::min<int64_t>(kSectorSize, m_size - offset));
    return true;
}

bool KVCompoundFile::FollowChain(const std::vector<BYTE>& fat, uint32_t first,
                                 std::vector<uint32_t>& out)
{
    const size_t entries = fat.size() / 4;
    std::vector<bool> seen(entries, false);
    for (uint32_t sector = first; sector != kEndOfChain;) {
        // A link outside the table or back to a sector already seen ends the walk with false. The
        // sectors found so far stay in out, which the directory reading relies on. A start equal
        // to the end mark gives true and an empty chain.
        if (sector >= entries || seen[sector])
            return false;
        seen[sector] = true;
        out.push_back(sector);
        sector = TableEntry(fat, sector);
    }
    return true;
}

void KVCompoundFile::ReadStructure()
{
    m_position = 0;
    if (m_fileMode) {
        // A size of 0 in file mode means not given, so it is measured from the end of the file.
        if (m_size == 0) {
            if (std::fseek(m_file.get(), 0, SEEK_END) != 0) {
                m_error = kNotCompound;
                return;
            }
            long end = std::ftell(m_file.get());
            m_size = end < 0 ? 0 : end;
        }
        std::fseek(m_file.get(), 0, SEEK_SET);
    }

    BYTE header[kSectorSize];
    ReadSector(0, header);
    SeekTo(0);
    // The eight signature bytes D0 CF 11 E0 A1 B1 1A E1, read as two little-endian numbers.
    if (m_size < 8 || LoadU32(header) != 0xE011CFD0u || LoadU32(header + 4) != 0xE11AB1A1u) {
        m_error = kNotCompound;
        return;
    }

    Tables tables;

    // The FAT: its sector numbers come from the header, then from the chain of DIFAT sectors.
    const uint32_t fatSectors = LoadU32(header + 44);
    // There cannot be more FAT sectors than sectors in the file, and this bounds the allocation
    // below: a file of 1000 bytes allows at most 2.
    if (fatSectors > static_cast<uint64_t>((m_size + kSectorSize - 1) / kSectorSize)) {
        m_error = kDamaged;
        return;
    }
    tables.fat.assign(static_cast<size_t>(fatSectors) * kSectorSize, 0);
    BYTE difat[kSectorSize] = {};
    uint32_t nextDifat = LoadU32(header + 68);
    for (uint32_t k = 0; k < fatSectors; ++k) {
        uint32_t sector;
        if (k < kHeaderFatSlots) {
            sector = LoadU32(header + 76 + 4 * k);
        } else {
            // The header lists the first 109 sectors and each DIFAT sector 127 more, so k = 109
            // loads the first of them and k = 236 the second. The last four bytes of a DIFAT
            // sector, at 508, link to the next.
            uint32_t slot = (k - kHeaderFatSlots) % kDifatSlots;
            if (slot == 0) {
                int64_t at = SectorOffset(nextDifat);
                if (at < 0 || at > m_size) {
                    m_error = kDamaged;
                    return;
                }
                ReadSector(at, difat);
                nextDifat = LoadU32(difat + 4 * kDifatSlots);
            }
            sector = LoadU32(difat + 4 * slot);
        }
        int64_t at = SectorOffset(sector);
        if (at < 0 || at > m_size) {
            m_error = kDamaged;
            return;
        }
        ReadSector(at, tables.fat.data() + static_cast<size_t>(k) * kSectorSize);
    }

    // The mini-FAT.
    const uint32_t miniFatStart = LoadU32(header + 60);
    if (miniFatStart != kEndOfChain) {
        std::vector<uint32_t> chain;
        // Unlike the directory, a broken mini-FAT chain rejects the whole file.
        if (!FollowChain(tables.fat, miniFatStart, chain)) {
            m_error = kDamaged;
            return;
        }
        tables.miniFat.assign(chain.size() * kSectorSize, 0);
        for (size_t i = 0; i < chain.size(); ++i)
            ReadSector(SectorOffset(chain[i]), tables.miniFat.data() + i * kSectorSize);
    }

    // The directory; a damaged chain keeps the sectors read up to the damage.
    {
        std::vector<uint32_t> chain;
        FollowChain(tables.fat, LoadU32(header + 48), chain);
        tables.directory.assign(chain.size() * kSectorSize, 0);
        for (size_t i = 0; i < chain.size(); ++i)
            ReadSector(SectorOffset(chain[i]), tables.directory.data() + i * kSectorSize);
    }

    const size_t entryCount = tables.directory.size() / 128;
    // Unused entries stay null instead of being left out, because the left, right and child links
    // are positions in this list.
    std::vector<std::unique_ptr<DirEntry>> entries(entryCount);
    int32_t rootIndex = 0;
    for (size_t i = 0; i < entryCount; ++i) {
        const BYTE* p = tables.directory.data() + i * 128;
        const uint16_t nameLength = LoadU16(p + 64);
        if (nameLength > 64) {
            m_error = kDamaged;
            return;
        }
        if (nameLength == 0)
            continue;
        auto entry = std::make_unique<DirEntry>();
        // Keeps the low byte of each UTF-16 unit; the stored length counts bytes, so the step is
        // two.
        for (int j = 0; 2 * j < nameLength && j < 32; ++j)
            entry->name[j] = static_cast<char>(p[2 * j]);
        unsigned char first = static_cast<unsigned char>(entry->name[0]);
        // An unprintable first character is moved by 97 to make the name easy to type:
        // \005SummaryInformation is opened as fSummaryInformation.
        if (first != 0 && !IsPrintable(first))
            entry->name[0] = static_cast<char>(static_cast<unsigned char>(first + 97));
        entry->type = p[66];
        entry->left = static_cast<int32_t>(LoadU32(p + 68));
        entry->right = static_cast<int32_t>(LoadU32(p + 72));
        entry->child = static_cast<int32_t>(LoadU32(p + 76));
        entry->start = static_cast<int32_t>(LoadU32(p + 116));
        entry->size = LoadU32(p + 120);
        if (entry->type == 5)
            rootIndex = static_cast<int32_t>(i);
        entries[i] = std::move(entry);
    }

    m_walkDepth = 0;
    m_chainEnd = nullptr;
    // The walk must come before the streams are chosen, since it sets the depth that the choice
    // tests.
    WalkDirectory(entries, rootIndex, 0);

    auto wanted = [&](size_t i) {
        // Storages (type 1) and nameless entries get no stream. Depth 0 is the root and depth 1
        // its direct children, so a stream the walk finds inside a nested storage is left out.
        const DirEntry* e = entries[i].get();
        return e && e->type != 1 && e->name[0] != 0 && e->depth <= 1;
    };

    // The root entry's stream (the mini stream) first, since the small streams lie in it.
    std::vector<std::unique_ptr<KVCompoundStream>> streams(entryCount);
    const KVCompoundStream* root = nullptr;
    // Shared by all streams built below, so a sector belongs to the first stream that claims it.
    m_usedSectors.assign(tables.fat.size() / 4, false);
    m_usedMiniSectors.assign(tables.miniFat.size() / 4, false);
    if (static_cast<size_t>(rootIndex) < entryCount && wanted(rootIndex)) {
        auto stream = std::make_unique<KVCompoundStream>(this);
        BuildRuns(*stream, *entries[rootIndex], true, tables, nullptr);
        root = stream.get();
        streams[rootIndex] = std::move(stream);
        SeekTo(0);
    }
    for (size_t i = 0; i < entryCount; ++i) {
        if (static_cast<int32_t>(i) == rootIndex || !wanted(i))
            continue;
        auto stream = std::make_unique<KVCompoundStream>(this);
        BuildRuns(*stream, *entries[i], false, tables, root);
        streams[i] = std::move(stream);
    }
    // Streams are placed by entry number and collected here, which keeps directory order although
    // the root was built first.
    for (auto& stream : streams)
        if (stream)
            m_streams.push_back(std::move(stream));
    m_usedSectors.clear();
    m_usedMiniSectors.clear();
    SeekTo(0);
}

void KVCompoundFile::WalkDirectory(std::vector<std::unique_ptr<DirEntry>>& entries, int32_t index,
                                   int depth)
{
    auto valid = [&](int32_t i) {
        // The walked mark stops links that form a cycle. It is tested again before each descent,
        // because an earlier branch may have reached the entry meanwhile.
        return i >= 0 && static_cast<size_t>(i) < entries.size() && entries[i] &&
               !entries[i]->walked;
    };
    if (!valid(index))
        return;
    // Limits the recursion: the 50th nested call puts the counter back to 49 and returns, so its
    // caller's decrement still balances.
    if (++m_walkDepth >= kMaxWalkDepth) {
        m_walkDepth = kMaxWalkDepth - 1;
        return;
    }
    DirEntry& e = *entries[index];
    e.walked = true;
    e.depth = static_cast<uint16_t>(depth);
    // A child opens a new level, while left and right are siblings on the same one.
    if (valid(e.child))
        WalkDirectory(entries, e.child, depth + 1);
    if (valid(e.right))
        WalkDirectory(entries, e.right, depth);
    else
        m_chainEnd = &e.right;
    if (valid(e.left)) {
        // The left branch is hung on the last free right link, turning the sibling tree into a
        // list. For B with left A and right C, the walk visits B and C, sets C's right link to A,
        // clears B's left link and then visits A.
        int32_t left = e.left;
        if (m_chainEnd)
            *m_chainEnd = left;
        e.left = -1;
        WalkDirectory(entries, left, depth);
    }
    --m_walkDepth;
}

void KVCompoundFile::BuildRuns(KVCompoundStream& stream, const DirEntry& entry, bool isRoot,
                               const Tables& tables, const KVCompoundStream* root)
{
    std::memcpy(stream.m_name, entry.name, sizeof stream.m_name);
    stream.m_type = entry.type;
    stream.m_size = entry.size;

    // The root stream is always in big sectors whatever its size. Another entry of 4096 bytes uses
    // the FAT, one of 4095 bytes the mini-FAT with 64 sectors of 64 bytes, the last holding 63.
    const bool big = isRoot || entry.size >= kMiniStreamCutoff;
    const std::vector<BYTE>& table = big ? tables.fat : tables.miniFat;
    std::vector<bool>& used = big ? m_usedSectors : m_usedMiniSectors;
    const size_t tableEntries = table.size() / 4;
    const int64_t sectorSize = big ? kSectorSize : kMiniSectorSize;
    const int64_t rootLength = root ? root->Length() : 0;

    int64_t missing = entry.size;
    uint32_t sector = static_cast<uint32_t>(entry.start);
    bool havePrevious = false;
    uint32_t previous = 0;
    while (missing > 0) {
        if (sector == kEndOfChain) {
            // A chain that ends early goes on with the sector after the previous one.
            if (!havePrevious || previous == kFatSectorMark)
                break;
            // If the chain 8, 9 ends while bytes are still missing, sector 10 is tried next,
            // subject to the same checks as a linked one.
            sector = previous + 1;
        }
        // Links outside the table and sectors already taken (cycles, shared chains) end it.
        if (sector >= tableEntries || used[sector])
            break;
        used[sector] = true;
        int64_t length = std::min(sectorSize, missing);
        int64_t offset;
        if (big) {
            offset = SectorOffset(sector);
        } else {
            int64_t inMini = static_cast<int64_t>(sector) * kMiniSectorSize;
            // The part must lie wholly within the root stream, as MapOffset would otherwise return
            // its end. One mapped offset is enough for it, because root runs before the last are
            // multiples of 512 and a mini sector never crosses from one to the next.
            if (!root || inMini + length > rootLength)
                break;
            offset = root->MapOffset(inMini);
        }
        if (offset < 0 || offset >= m_size)
            break;
        // Keeps the bytes the file still has of its last sector and stops there.
        bool cut = offset + length > m_size;
        if (cut)
            length = m_size - offset;
        stream.AddRun(offset, length);
        if (cut)
            break;
        missing -= length;
        previous = sector;
        havePrevious = true;
        sector = TableEntry(table, sector);
    }
}
