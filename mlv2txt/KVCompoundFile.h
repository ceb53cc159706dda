#pragma once
// A small read-only reader of version 3 compound files (512-byte sectors, 64-byte mini sectors),
// enough to open the streams that lie directly in the root storage and read them byte by byte.
// Each stream is resolved into a short list of contiguous runs of the file when the file is
// opened, so a read costs one seek and one read per run.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class KVCompoundFile;

// A part of a stream that is contiguous in the file.
struct KVSectorRun {
    int64_t offset = 0;
    int64_t length = 0;
};

// One stream of the root storage (or the root entry itself, type 5, whose bytes are the mini
// stream). Reads stop quietly at the end of the last run.
class KVCompoundStream {
public:
    explicit KVCompoundStream(KVCompoundFile* owner) : m_owner(owner) {}

    const char* Name() const { return m_name; }
    BYTE Type() const { return m_type; }
    int64_t Size() const { return m_size; }
    // The bytes the runs really cover (less than Size() for a stream whose chain is short).
    int64_t Length() const;
    const std::vector<KVSectorRun>& Runs() const { return m_runs; }

    // Bytes delivered; fewer than n only at the end of the stream (or of the file).
    int Read(void* destination, int n);
    // Moves to a stream offset; an offset at or beyond the end moves to the end. 1 or 0.
    int Seek(int64_t offset);
    // File offset of a byte of the stream; beyond the end, the end of the last run.
    int64_t MapOffset(int64_t offset) const;
    void AddRun(int64_t fileOffset, int64_t length);

private:
    friend class KVCompoundFile;

    KVCompoundFile* m_owner;
    char m_name[33] = {};
    BYTE m_type = 0;
    int64_t m_size = 0;
    size_t m_currentRun = 0;
    int64_t m_runPos = 0;  // offset inside the current run
    std::vector<KVSectorRun> m_runs;
};

class KVCompoundFile {
public:
    enum Error { kNone = 0, kNotCompound = 2, kNotFound = 3, kReadPastEnd = 4, kDamaged = 5 };

    // Reads the whole structure at once; the outcome is left in Error(). The file (when given)
    // is owned and closed by the destructor. For a file, size 0 means "measure it".
    KVCompoundFile(FILE* file, const void* memory, int64_t size);
    ~KVCompoundFile();
    KVCompoundFile(const KVCompoundFile&) = delete;
    KVCompoundFile& operator=(const KVCompoundFile&) = delete;

    int Error() const { return m_error; }
    int64_t FileSize() const { return m_size; }
    const std::vector<std::unique_ptr<KVCompoundStream>>& Streams() const { return m_streams; }

    // The first stream whose name equals name byte for byte, at its position 0; null and
    // error 3 when there is none.
    KVCompoundStream* OpenStream(const char* name);
    // The first stream of type 5 (the root entry), at its position 0.
    KVCompoundStream* FindRootStream();

    // Low-level access used by the streams.
    int64_t Tell() const { return m_position; }
    int SeekTo(int64_t position);
    int64_t ReadRaw(void* destination, int64_t n);
    void SetError(int error) { m_error = error; }

private:
    struct DirEntry {
        char name[33] = {};
        BYTE type = 0;
        uint32_t size = 0;
        int32_t right = -1, child = -1, left = -1;
        uint16_t depth = 0;
        int32_t start = 0;
        bool walked = false;
    };
    struct Tables {
        std::vector<BYTE> fat, miniFat, directory;
    };

    void ReadStructure();
    // Reads one 512-byte sector at a file offset into dst (zero-filled past the end of the file).
    bool ReadSector(int64_t offset, BYTE* dst);
    // Follows a chain through the FAT from first, collecting the sectors (without the end).
    // False when a link leaves the table or the chain revisits a sector.
    bool FollowChain(const std::vector<BYTE>& fat, uint32_t first, std::vector<uint32_t>& out);
    void WalkDirectory(std::vector<std::unique_ptr<DirEntry>>& entries, int32_t index, int depth);
    // Resolves a stream's chain into runs. Big sectors for the root entry and for streams of
    // 4096 bytes or more, else mini sectors inside the root entry's stream.
    void BuildRuns(KVCompoundStream& stream, const DirEntry& entry, bool isRoot,
                   const Tables& tables, const KVCompoundStream* root);

    std::vector<std::unique_ptr<KVCompoundStream>> m_streams;
    int m_walkDepth = 0;
    int32_t* m_chainEnd = nullptr;
    int m_error = kNone;
    bool m_fileMode = false;
    struct FileCloser {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<FILE, FileCloser> m_file;  // closed even when reading the structure throws
    const BYTE* m_memory = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
    // Sectors already given to a stream while the structure is read: no sector serves twice.
    std::vector<bool> m_usedSectors, m_usedMiniSectors;
};
