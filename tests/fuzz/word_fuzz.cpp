// libFuzzer target: a Word 97 file read by the Word reader (file information block, table
// stream and the tables it points to), then every piece of text walked through its character and
// paragraph runs with their properties resolved, as the converter walks them.
// provisional: the import entry of the Word filter comes with the filter's converter; until
// then the target stops where the reader hands over.
#include <algorithm>

#include "filters/word/KVWordReader.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Runs found in a piece are followed at most this far: a page whose runs do not advance cannot
// hold the walk.
constexpr int kMaxRunsPerPiece = 4096;

void WalkPieces(KVWordReader& reader)
{
    for (size_t i = 0; i < reader.pieces.size() && i + 1 < reader.pieceCps.size(); ++i) {
        const KVWordPieceDesc& piece = reader.pieces[i];
        const LONG start = static_cast<LONG>(piece.TextPosition());
        const LONG cps = reader.pieceCps[i + 1] - reader.pieceCps[i];
        const LONG end = start + std::max<LONG>(0, cps) * (piece.IsCompressed() ? 1 : 2);
        reader.currentPiece = static_cast<LONG>(i);
        LONG fc = start;
        for (int runs = 0; fc < end && runs < kMaxRunsPerPiece; ++runs) {
            const LONG paraEnd = reader.FindPapxRun(fc, static_cast<LONG>(i));
            if (paraEnd >= 0)
                reader.BuildParagraphProperties(FALSE);
            const LONG runEnd = reader.FindChpxRun(fc);
            if (runEnd >= 0)
                reader.BuildRunProperties();
            const LONG next = std::max(runEnd, paraEnd);
            if (next <= fc)
                break;
            fc = next;
        }
    }
    for (size_t s = 0; s + 1 < reader.sectionCps.size(); ++s)
        reader.SwitchSection(reader.sectionCps[s]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFile("input.doc");
    if (!fuzz::WriteBytes(path, data, size))
        return 0;
    ComRef<IStorage> storage;
    if (FAILED(StgOpenStorage(fuzz::WidePath(path), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                              storage.Out())))
        return 0;
    {
        KVWordReader reader(storage.Get());
        if (reader.Read() == 1)
            WalkPieces(reader);
    }
    ReleaseWordStreams();
    return 0;
}
