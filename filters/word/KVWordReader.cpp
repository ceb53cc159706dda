/*
 * Loads a Word binary document in one pass: Read opens the streams, copies the FIB and the whole
 * table stream into memory, then runs a fixed list of loaders until one answers 0. The loaders
 * here find their table by an offset and length pair in the FIB, check that its bytes exist and
 * decode them into the reader's vectors. Section properties and the check of piece lengths also
 * need the document stream. A reader serves one Read, because several loaders append to lists that
 * only Init empties. After a failure, the streams already opened stay in the globals until they
 * are released.
 */
#include "filters/word/KVWordReader.h"

#include <algorithm>

#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordStshi.h"
#include "filters/word/WordBytes.h"
#include "platform/base/CodePage.h"
#include "platform/storage/StorageInterfaces.h"

IStream* g_pWordDocumentStream = nullptr;
IStream* g_pWordTableStream = nullptr;

namespace {
// More characters than any document stream can hold (a quarter of the 32-bit range).
constexpr int64_t kMaxStoryChars = 0x3FFFFFFF;

// FIB offsets of the fields the reader uses.
constexpr size_t kFibFlags = 10;
constexpr WORD kWhichTableStream = 0x0200;
constexpr size_t kFibCcpText = 76;
constexpr size_t kFibStshf = 162;
constexpr size_t kFibPlcfSed = 202;
constexpr size_t kFibPlcfBteChpx = 250;
constexpr size_t kFibPlcfBtePapx = 258;
constexpr size_t kFibSttbfFfn = 274;
constexpr size_t kFibClx = 418;
constexpr size_t kFibDop = 402;
// The last FIB field read ends here; a shorter "WordDocument" has no usable FIB.
constexpr size_t kFibFieldsEnd = 750;

// One SED and one 4-byte position make up the 16 bytes per section that LoadSections divides by.
constexpr size_t kSedSize = 12;
// The largest stream a compound file holds.
constexpr uint64_t kMaxTableStreamSize = 0x7FFFFFFF;
// Korean for "footnote reference". LoadStyleSheet looks for it in the style names, so a stylesheet
// without it leaves footnoteRefStyle at -1.
constexpr WCHAR kFootnoteReferenceName[] = u"각주 참조";

// Takes the pointer by reference so that the global itself is cleared; calling it again, or for a
// stream that was not opened, does nothing.
void ReleaseStream(IStream*& stream)
{
    if (stream)
        stream->Release();
    stream = nullptr;
}

// Reads count bytes at an absolute position of a stream; false unless all of them came.
bool ReadStreamAt(IStream* stream, uint64_t position, void* buffer, ULONG count)
{
    // Seek takes a signed 64-bit offset, so a larger position would turn negative.
    if (!stream || position > static_cast<uint64_t>(INT64_MAX))
        return false;
    if (FAILED(stream->Seek(MakeLargeInteger(static_cast<LONGLONG>(position)), STREAM_SEEK_SET,
                            nullptr)))
        return false;
    ULONG got = 0;
    // A request for no bytes succeeds once the seek has. After a full read the stream stands just
    // past the bytes, and LoadSections goes on reading from there.
    return count == 0 || (SUCCEEDED(stream->Read(buffer, count, &got)) && got == count);
}

} // namespace

void ReleaseWordStreams()
{
    ReleaseStream(g_pWordDocumentStream);
    ReleaseStream(g_pWordTableStream);
    ReleaseStream(g_pWordDataStream);
}

CString NarrowedThroughCodePage(const WCHAR* text, size_t length)
{
    std::string narrow;
    for (size_t i = 0; i < length; ++i) {
        const WCHAR c = text[i];
        // Units up to 0xFF count as raw bytes, so a double-byte character stored one byte per unit
        // is joined again: U+00B0 followed by U+00A1 becomes the bytes B0 A1, which decode to the
        // single syllable U+AC00.
        if (c <= 0xFF) {
            narrow.push_back(static_cast<char>(c));
            continue;
        }
        char bytes[2] = {};
        const int count = WideCharToMultiByte(CP_ACP, 0, &c, 1, bytes, 2, nullptr, nullptr);
        // A failed conversion gives a count of 0, which drops the character; the clamp keeps the
        // append inside the two-byte buffer.
        narrow.append(bytes, static_cast<size_t>(std::clamp(count, 0, 2)));
    }
    return CString(Cp949ToUtf16(narrow));
}

KVWordReader::KVWordReader(IStorage* sourceStorage) : storage(sourceStorage)
{
    Init();
}

// Runs from the constructor only. Run, section and style indexes start at -1 because 0 is a valid
// one. The converter is cleared too, so SetConverter has to come after construction.
void KVWordReader::Init()
{
    ccpText = ccpFtn = ccpHdd = ccpMcr = ccpAtn = ccpEdn = ccpTxbx = ccpHdrTxbx = 0;
    footnoteRefs.clear();
    footnoteTexts.clear();
    endnoteRefs.clear();
    endnoteTexts.clear();
    footnoteRefStyle = -1;
    currentPiece = charsLeftInPiece = currentFc = 0;
    currentPieceWide = FALSE;
    pieceCps.clear();
    pieces.clear();
    currentChpxRun = -1;
    dop.clear();
    fib.clear();
    table.clear();
    sectionStartValues.clear();
    sectionIndexes.clear();
    dontAdjustLineHeightInTable = 1;
    dontUseHtmlAutoSpacing = 0;
    mainTextBoxes.clear();
    headerTextBoxes.clear();
    converter = nullptr;
    sections.clear();
    sectionCps.clear();
    currentSection = -1;
    chpxBinTable.clear();
    chpxFcCount = 0;
    chpxPositionsRise = false;
    risingCheckedValid = false;
    papxBinTable.clear();
    papxFcCount = 0;
    fonts.clear();
    styles.clear();
    clx.clear();
    prcs.clear();
    blips.clear();
    shapes.clear();
    bookmarkNames.clear();
    bookmarkStarts.clear();
    bookmarkEnds.clear();
    lstfCount = lfoCount = 0;
    levels.clear();
    lfos.clear();
    lstfs.clear();
    currentStyleAtt = 0;
    std::fill(std::begin(papxPage), std::end(papxPage), BYTE{0});
    currentPapxRun = -1;
    currentStyle = 0;
    std::fill(std::begin(chpxPage), std::end(chpxPage), BYTE{0});
    logFont = LOGFONT();
}

// The caller owns the returned reference and must release it.
IStream* KVWordReader::OpenStream(const WCHAR* name)
{
    if (!storage)
        return nullptr;
    IStream* stream = nullptr;
    // Structured storage requires streams to be opened share-exclusive, even for reading.
    if (FAILED(storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream)))
        return nullptr;
    return stream;
}

DWORD KVWordReader::FibDWord(size_t offset) const
{
    // A field past the bytes read gives 0, which as a length stands for an absent table.
    return HasBytes(fib.size(), offset, 4) ? ReadLEDWord(fib.data(), offset) : 0;
}

WORD KVWordReader::FibWord(size_t offset) const
{
    return HasBytes(fib.size(), offset, 2) ? ReadLEWord(fib.data(), offset) : 0;
}

const BYTE* KVWordReader::TableBytes(uint64_t fc, uint64_t count) const
{
    // Comparing with what is left after fc avoids a sum that could wrap. With a table of 100
    // bytes, fc 90 and count 20, 20 exceeds the remaining 10 and the answer is null. The pointer
    // returned is good only while the table vector is not resized.
    if (fc > table.size() || count > table.size() - fc)
        return nullptr;
    return table.data() + fc;
}

int KVWordReader::Read()
{
    // The property sets take what is read; a reader used without a filter still has them.
    CreateWordPropertySets();

    // The old stream goes first: overwriting the global would lose its reference, and an exclusive
    // stream cannot be opened twice from one storage.
    ReleaseStream(g_pWordDocumentStream);
    g_pWordDocumentStream = OpenStream(u"WordDocument");
    if (!g_pWordDocumentStream)
        return 0;
    fib.assign(kFibSize, 0);
    ULONG got = 0;
    if (FAILED(g_pWordDocumentStream->Seek(MakeLargeInteger(0), STREAM_SEEK_SET, nullptr)) ||
        FAILED(g_pWordDocumentStream->Read(fib.data(), static_cast<ULONG>(kFibSize), &got)) ||
        got < kFibFieldsEnd) {
        fib.clear();
        return 0;
    }
    // The stream may hold fewer than kFibSize bytes. Cutting the buffer to what came makes the
    // checks in FibDWord and FibWord go by the real length instead of the zero padding.
    fib.resize(got);

    ReleaseStream(g_pWordTableStream);
    // A file can contain both table streams; this flag tells which one the FIB offsets refer to.
    const bool oneTable = (FibWord(kFibFlags) & kWhichTableStream) != 0;
    g_pWordTableStream = OpenStream(oneTable ? u"1Table" : u"0Table");
    if (!g_pWordTableStream)
        return 0;
    ReleaseStream(g_pWordDataStream);
    // Null is accepted here, unlike for the other two streams, since a document may have no "Data"
    // stream.
    g_pWordDataStream = OpenStream(u"Data");

    if (!ReadTableStream())
        return 0;

    // The order must match the FIB, where the counts stand one after another: the third, ccpHdd,
    // is read at 76 + 8 = 84.
    LONG* counts[] = {&ccpText, &ccpFtn, &ccpHdd, &ccpMcr, &ccpAtn, &ccpEdn, &ccpTxbx, &ccpHdrTxbx};
    // The stories' character counts are added up everywhere to find where a story starts; a
    // negative count, or counts adding up past any text a file can hold, mean a damaged file.
    int64_t total = 0;
    // Eight counts of up to 0x7FFFFFFF would overflow 32 bits, so the sum is kept in 64.
    for (size_t i = 0; i < std::size(counts); ++i) {
        *counts[i] = static_cast<LONG>(FibDWord(kFibCcpText + 4 * i));
        if (*counts[i] < 0)
            return 0;
        total += *counts[i];
    }
    if (total > kMaxStoryChars)
        return 0;

    using Step = int (KVWordReader::*)();
    static constexpr Step kSteps[] = {
        &KVWordReader::LoadNotePlcs,     &KVWordReader::LoadSections,
        &KVWordReader::LoadChpxBinTable, &KVWordReader::LoadPapxBinTable,
        &KVWordReader::LoadFonts,        &KVWordReader::LoadStyleSheet,
        &KVWordReader::LoadPieceTable,   &KVWordReader::LoadDrawingGroup,
        &KVWordReader::LoadTextBoxes,    &KVWordReader::LoadBookmarks,
        &KVWordReader::LoadLists,        &KVWordReader::LoadDop,
    };
    // A table that may be absent makes its loader answer 1 with its lists left empty; 0 is kept
    // for damage or for a table the import cannot do without, such as the sections.
    for (Step step : kSteps) {
        if (!(this->*step)())
            return 0;
    }
    return 1;
}

bool KVWordReader::ReadTableStream()
{
    ULARGE_INTEGER end{};
    if (FAILED(g_pWordTableStream->Seek(MakeLargeInteger(0), STREAM_SEEK_END, &end)))
        return false;
    // Below this limit the size fits the 32-bit count that the stream's Read takes.
    if (end.QuadPart > kMaxTableStreamSize)
        return false;
    table.assign(static_cast<size_t>(end.QuadPart), 0);
    // The size query left the stream at its end, so the read has to seek back to 0.
    if (!ReadStreamAt(g_pWordTableStream, 0, table.data(), static_cast<ULONG>(table.size()))) {
        table.clear();
        return false;
    }
    return true;
}

int KVWordReader::LoadNotePlcs()
{
    struct Plc {
        size_t fibOffset;
        std::vector<LONG>* values;
    };
    const Plc plcs[] = {{170, &footnoteRefs}, {178, &footnoteTexts}, {522, &endnoteRefs},
                        {530, &endnoteTexts}};
    for (const Plc& plc : plcs) {
        const DWORD fc = FibDWord(plc.fibOffset);
        // Read as signed, so a length of 0x80000000 or more is treated like an absent table.
        const LONG lcb = static_cast<LONG>(FibDWord(plc.fibOffset + 4));
        if (lcb <= 0)
            continue;
        // Bytes after the last whole value are ignored: a length of 10 gives two values and leaves
        // two bytes unread.
        const size_t count = static_cast<size_t>(lcb) / 4;
        const BYTE* p = TableBytes(fc, uint64_t{count} * 4);
        if (!p)
            return 0;
        plc.values->resize(count);
        for (size_t i = 0; i < count; ++i)
            (*plc.values)[i] = ReadLELong(p, 4 * i);
    }
    return 1;
}

int KVWordReader::LoadSections()
{
    const DWORD fc = FibDWord(kFibPlcfSed);
    const DWORD lcb = FibDWord(kFibPlcfSed + 4);
    const size_t count = lcb / 16;
    // At least one section is required, because the first one is copied into the current set
    // below.
    if (count == 0)
        return 0;
    // For n sections the table holds n + 1 positions of 4 bytes and n SEDs of 12. A length of 36
    // gives 36 / 16 = 2 sections, and 2 * 16 + 4 = 36 bytes are needed.
    const BYTE* p = TableBytes(fc, uint64_t{count} * 16 + 4);
    if (!p)
        return 0;
    sectionCps.resize(count + 1);
    for (size_t i = 0; i <= count; ++i)
        sectionCps[i] = ReadLELong(p, 4 * i);
    sectionStartValues.assign(count + 1, 0);
    sectionIndexes.assign(count + 1, 0);

    // The SEDs follow the positions, so with two sections they begin at byte 12.
    const BYTE* seds = p + 4 * (count + 1);
    std::vector<BYTE> grpprl;
    for (size_t i = 0; i < count; ++i) {
        auto sep = std::make_unique<KVWordSep>();
        // The SED holds a file position 2 bytes in. It points into the document stream, not the
        // table stream, at a 16-bit length followed by that many bytes of section properties.
        const DWORD fcSepx = ReadLEDWord(seds, kSedSize * i + 2);
        BYTE lengthBytes[2] = {};
        if (ReadStreamAt(g_pWordDocumentStream, fcSepx, lengthBytes, 2)) {
            grpprl.assign(ReadLEWord(lengthBytes, 0), 0);
            ULONG got = 0;
            // A SEPX that is not all there leaves the section at its defaults.
            if (grpprl.empty() ||
                (SUCCEEDED(g_pWordDocumentStream->Read(grpprl.data(),
                                                       static_cast<ULONG>(grpprl.size()), &got)) &&
                 got == grpprl.size())) {
                // A SEPX that is complete but rejected by ApplySepx fails the whole load, unlike
                // one that is cut short.
                if (!sep->ApplySepx(grpprl.data(), grpprl.size()))
                    return 0;
            }
        }
        sections.push_back(std::move(sep));
    }
    // The text starts in the first section, so the shared set takes that section's properties now.
    if (g_pWordSep)
        g_pWordSep->CopyFrom(*sections[0]);
    sectionStartValues[0] = 0;
    return 1;
}

namespace {

// Reads a bin table: n + 1 file positions and n page numbers.
bool LoadBinTable(const std::vector<BYTE>& table, DWORD fc, DWORD lcb, std::vector<LONG>& values,
                  LONG& fcCount)
{
    // A length of 0 is a failure, so a document must have both bin tables.
    if (lcb == 0 || fc > table.size() || uint64_t{lcb / 4} * 4 > table.size() - fc)
        return false;
    values.resize(lcb / 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = ReadLELong(table.data(), fc + 4 * i);
    // A length of 20 holds 5 values: 20 / 8 + 1 = 3 file positions, then 2 page numbers.
    fcCount = static_cast<LONG>(lcb / 8 + 1);
    return true;
}

} // namespace

int KVWordReader::LoadChpxBinTable()
{
    if (!LoadBinTable(table, FibDWord(kFibPlcfBteChpx), FibDWord(kFibPlcfBteChpx + 4), chpxBinTable,
                      chpxFcCount))
        return 0;
    // The positions of the intervals the run lookup reads (see IntervalCount there).
    const size_t intervals = chpxFcCount < 2 || chpxBinTable.empty()
                                 ? 0
                                 : std::min(static_cast<size_t>(chpxFcCount) - 1, (chpxBinTable.size() - 1) / 2);
    // A table shorter than one position has none to compare.
    const size_t positions = std::min(intervals + 1, chpxBinTable.size());
    // Only the positions are compared, not the page numbers after them. In a table of 5 values
    // there are 2 intervals, so the first 3 values are checked. Equal neighbours still pass.
    chpxPositionsRise = std::is_sorted(chpxBinTable.begin(), chpxBinTable.begin() + static_cast<std::ptrdiff_t>(positions));
    return 1;
}

int KVWordReader::LoadPapxBinTable()
{
    return LoadBinTable(table, FibDWord(kFibPlcfBtePapx), FibDWord(kFibPlcfBtePapx + 4),
                        papxBinTable, papxFcCount);
}

int KVWordReader::LoadFonts()
{
    const DWORD fc = FibDWord(kFibSttbfFfn);
    const BYTE* p = TableBytes(fc, 4);
    if (!p)
        return 0;
    const DWORD count = ReadLEDWord(p, 0);
    if (count == 0)
        return 0;
    // Kept in 64 bits so that an offset near the top of the 32-bit range cannot wrap back into the
    // table.
    uint64_t at = uint64_t{fc} + 4;
    for (DWORD i = 0; i < count; ++i) {
        // Each font is at least its length byte, so a count the bytes cannot hold fails here.
        const BYTE* length = TableBytes(at, 1);
        if (!length)
            return 0;
        // The length byte does not count itself: a value of 39 means 40 bytes are kept and the
        // next font begins 40 bytes further on.
        const size_t size = size_t{length[0]} + 1;
        const BYTE* ffn = TableBytes(at, size);
        if (!ffn)
            return 0;
        fonts.push_back(std::make_unique<KVWordRecordBytes>(ffn, size));
        at += size;
    }
    return 1;
}

int KVWordReader::LoadStyleSheet()
{
    const DWORD fc = FibDWord(kFibStshf);
    const DWORD lcb = FibDWord(kFibStshf + 4);
    const BYTE* p = TableBytes(fc, lcb);
    if (!p)
        return 0;
    const std::vector<BYTE> stsh(p, p + lcb);
    // Too short even for the header length, the stylesheet counts as empty and the import goes on
    // without styles.
    if (stsh.size() < 2)
        return 1;
    const size_t cbStshi = ReadLEWord(stsh.data(), 0);
    // The end passed is capped at the bytes there are, since cbStshi comes from the file and may
    // claim more.
    if (g_pWordStshi)
        g_pWordStshi->Parse(stsh.data(), std::min(stsh.size(), cbStshi + 2), 2);

    // The style records follow the 2-byte length and the header: with cbStshi 18 the first begins
    // at byte 20.
    size_t at = cbStshi + 2;
    // Style records name each other by 12-bit indexes, so no stylesheet has more slots than
    // that; a longer walk would only turn a few bytes per slot into a whole style each.
    constexpr size_t kMaxStyles = 4095;
    while (HasBytes(stsh.size(), at, 2) && styles.size() < kMaxStyles) {
        const size_t cbStd = ReadLEWord(stsh.data(), at);
        // A record cut short fails the load, while a single byte left over at the end just ends
        // the loop.
        if (!HasBytes(stsh.size(), at + 2, cbStd))
            return 0;
        if (cbStd == 0) {
            // An empty record still takes a slot. Styles are referred to by index, so leaving it
            // out would shift every later one.
            styles.push_back(nullptr);
        } else {
            const KVWordRecordBytes record(stsh.data() + at + 2, cbStd);
            auto style = std::make_unique<KVWordStyle>();
            // Parse is handed the styles read so far; slots further on do not exist yet.
            style->Parse(record, styles);
            // The name only has to contain the text, and the first match wins. The style is not in
            // the list yet, so the list's size is the slot it is about to get.
            if (footnoteRefStyle == -1 && style->name.Find(kFootnoteReferenceName) >= 0)
                footnoteRefStyle = static_cast<LONG>(styles.size());
            styles.push_back(std::move(style));
        }
        at += cbStd + 2;
    }
    return 1;
}

int KVWordReader::LoadPieceTable()
{
    const DWORD fc = FibDWord(kFibClx);
    const DWORD lcb = FibDWord(kFibClx + 4);
    const BYTE* p = TableBytes(fc, lcb);
    if (!p)
        return 0;
    clx.assign(p, p + lcb);
    const size_t size = clx.size();

    size_t pcdt = 0;
    // A CLX is a run of modifier blocks, each marked 1 and carrying a 16-bit length, followed by
    // the piece table marked 2. If the first byte is not 1 there are no modifiers, and pcdt stays
    // at 0.
    if (size > 0 && clx[0] == 1) {
        size_t at = 1;
        for (;;) {
            if (!HasBytes(size, at, 2))
                return 0;
            const size_t cb = ReadLEWord(clx.data(), at);
            if (!HasBytes(size, at + 2, cb))
                return 0;
            prcs.push_back(std::make_unique<KVWordRecordBytes>(clx.data() + at + 2, cb));
            const size_t next = at + 2 + cb;
            // The piece table has to follow the modifiers, so data that ends after one of them is
            // damaged.
            if (next >= size)
                return 0;
            if (clx[next] == 2) {
                pcdt = next;
                break;
            }
            if (clx[next] != 1)
                return 0;
            at = next + 1;
        }
    }
    if (!HasBytes(size, pcdt + 1, 4))
        return 0;
    const DWORD length = ReadLEDWord(clx.data(), pcdt + 1);
    // Each piece takes a 4-byte position and a descriptor, and one more position closes the list.
    // A length of 28 gives 28 / 12 = 2 pieces with 3 positions, so the descriptors begin 12 bytes
    // after cps.
    const size_t count = length / 12;
    const size_t cps = pcdt + 5;
    const uint64_t needed = uint64_t{count + 1} * 4 + uint64_t{count} * KVWordPieceDesc::kSize;
    if (!HasBytes(size, cps, needed))
        return 0;
    pieceCps.resize(count + 1);
    for (size_t i = 0; i <= count; ++i)
        pieceCps[i] = ReadLELong(clx.data(), cps + 4 * i);
    pieces.resize(count);
    const size_t pcds = cps + 4 * (count + 1);
    for (size_t i = 0; i < count; ++i)
        pieces[i].Parse(clx.data(), size, pcds + KVWordPieceDesc::kSize * i);
    // This must come after both lists are filled, since it checks the positions against the
    // descriptors and may shorten the last piece.
    return FitPiecesToText() ? 1 : 0;
}

bool KVWordReader::FitPiecesToText()
{
    ULARGE_INTEGER end{};
    if (!g_pWordDocumentStream ||
        FAILED(g_pWordDocumentStream->Seek(MakeLargeInteger(0), STREAM_SEEK_END, &end)))
        return false;
    const uint64_t textBytes = end.QuadPart;
    // The pieces begin at the first character: a table starting further on would leave the text
    // before it to the first piece, which holds none of it.
    if (pieceCps.empty() || pieceCps[0] != 0)
        return false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Characters are walked one by one from piece to piece: a piece that runs backwards or
        // past the text it names would send the walk through billions of characters that are
        // not there.
        if (pieceCps[i + 1] < pieceCps[i])
            return false;
        // The positions start at 0 and have not fallen up to here, so neither value is negative
        // and the unsigned difference is exact.
        const uint64_t chars = uint64_t(pieceCps[i + 1]) - uint64_t(pieceCps[i]);
        const uint64_t width = pieces[i].IsCompressed() ? 1 : 2;
        const uint64_t start = pieces[i].TextPosition();
        // Compressed text takes one byte per character, other text two. A two-byte piece that
        // starts at 1000 in a stream of 1150 bytes has (1150 - 1000) / 2 = 75 characters. If it is
        // the last piece and covers positions 100 to 200, its end becomes 175.
        const uint64_t available = start < textBytes ? (textBytes - start) / width : 0;
        if (chars <= available)
            continue;
        // The last piece is cut to the text there is; one in the middle would shift every later
        // character position, so the file is refused.
        if (i + 1 != pieces.size())
            return false;
        pieceCps[i + 1] = static_cast<LONG>(uint64_t(pieceCps[i]) + available);
    }
    return true;
}

int KVWordReader::LoadTextBoxes()
{
    struct Plc {
        size_t fibOffset;
        std::vector<KVWordTextBox>* boxes;
    };
    const Plc plcs[] = {{602, &mainTextBoxes}, {618, &headerTextBoxes}};
    for (const Plc& plc : plcs) {
        const DWORD fc = FibDWord(plc.fibOffset);
        const LONG lcb = static_cast<LONG>(FibDWord(plc.fibOffset + 4));
        if (lcb <= 0)
            continue;
        // Each box takes a 4-byte position and its record, with one closing position after the
        // last. A length of 56 gives 2 boxes, whose records begin after 3 positions, at byte 12.
        const size_t count = static_cast<size_t>(lcb) / 26;
        const uint64_t needed = uint64_t{count + 1} * 4 + uint64_t{count} * KVWordTextBox::kSize;
        const BYTE* p = TableBytes(fc, needed);
        if (!p)
            return 0;
        plc.boxes->resize(count);
        for (size_t i = 0; i < count; ++i)
            (*plc.boxes)[i].Parse(p, needed, 4 * (count + 1) + KVWordTextBox::kSize * i);
    }
    return 1;
}

int KVWordReader::LoadBookmarks()
{
    const DWORD fcNames = FibDWord(322);
    const LONG lcbNames = static_cast<LONG>(FibDWord(326));
    // A document without bookmarks is normal, so this succeeds and leaves the lists empty.
    if (lcbNames < 1)
        return 1;
    // The count stands 2 bytes into the name table, and the first name follows it at byte 6.
    const BYTE* header = TableBytes(uint64_t{fcNames} + 2, 4);
    if (!header)
        return 0;
    const DWORD count = ReadLEDWord(header, 0);
    uint64_t at = uint64_t{fcNames} + 6;
    std::vector<CString> names;
    for (DWORD i = 0; i < count; ++i) {
        // Each name is at least its length, so a count the bytes cannot hold fails here.
        const BYTE* length = TableBytes(at, 2);
        if (!length)
            return 0;
        const size_t cch = ReadLEWord(length, 0);
        const BYTE* chars = TableBytes(at + 2, uint64_t{cch} * 2);
        if (!chars)
            return 0;
        std::vector<WCHAR> wide(cch);
        for (size_t c = 0; c < cch; ++c)
            wide[c] = ReadLEWord(chars, 2 * c);
        names.push_back(NarrowedThroughCodePage(wide.data(), cch));
        at += 2 + uint64_t{cch} * 2;
    }

    std::vector<LONG> limits[2];
    const size_t plcOffsets[2] = {330, 338};
    for (int which = 0; which < 2; ++which) {
        const DWORD fc = FibDWord(plcOffsets[which]);
        const DWORD lcb = FibDWord(plcOffsets[which] + 4);
        // Once there is a name table, both position tables are required.
        if (lcb == 0)
            return 0;
        // Only the first count positions are used; anything after them in the table is left
        // unread.
        const BYTE* p = TableBytes(fc, uint64_t{count} * 4);
        if (!p)
            return 0;
        limits[which].resize(count);
        for (size_t i = 0; i < count; ++i)
            limits[which][i] = ReadLELong(p, 4 * i);
    }
    // The members are set only after everything has been read, so a failure above leaves them
    // empty and a success gives all three the same length.
    bookmarkNames = std::move(names);
    bookmarkStarts = std::move(limits[0]);
    bookmarkEnds = std::move(limits[1]);
    return 1;
}

int KVWordReader::LoadLists()
{
    const DWORD fcLst = FibDWord(738);
    const LONG lcbLst = static_cast<LONG>(FibDWord(742));
    const DWORD fcLfo = FibDWord(746);
    // Without list definitions the overrides are not read either, and both counts stay 0.
    if (lcbLst <= 0)
        return 1;
    const BYTE* countBytes = TableBytes(fcLst, 2);
    if (!countBytes)
        return 0;
    const WORD listCount = ReadLEWord(countBytes, 0);
    size_t at = size_t{fcLst} + 2;
    for (WORD i = 0; i < listCount; ++i) {
        auto lstf = std::make_unique<KVWordLstf>();
        // Parse has to move at past what it read; neither this loop nor the ones below step it
        // themselves.
        if (!lstf->Parse(table.data(), table.size(), at))
            return 0;
        lstfs.push_back(std::move(lstf));
    }
    lstfCount = listCount;
    // The levels run from the end of the definitions up to the overrides.
    if (fcLfo > table.size())
        return 0;
    // No count of levels is read, so the loop goes on until at reaches the overrides. Passing
    // fcLfo as the end of the data keeps a damaged level from being read out of them.
    while (at < fcLfo) {
        auto level = std::make_unique<KVWordLvl>();
        if (!level->Parse(table.data(), fcLfo, at))
            return 0;
        levels.push_back(std::move(level));
    }
    const BYTE* lfoCountBytes = TableBytes(fcLfo, 4);
    if (!lfoCountBytes)
        return 0;
    const DWORD overrideCount = ReadLEDWord(lfoCountBytes, 0);
    // Checking the room for all the overrides at once stops a damaged count before anything is
    // allocated for it. The product is taken in 64 bits so that it cannot wrap.
    if (!TableBytes(uint64_t{fcLfo} + 4, uint64_t{overrideCount} * KVWordLfo::kSize))
        return 0;
    at = size_t{fcLfo} + 4;
    for (DWORD i = 0; i < overrideCount; ++i) {
        auto lfo = std::make_unique<KVWordLfo>();
        lfo->Parse(table.data(), table.size(), at);
        lfos.push_back(std::move(lfo));
    }
    lfoCount = static_cast<LONG>(overrideCount);
    return 1;
}

int KVWordReader::LoadDop()
{
    const DWORD fc = FibDWord(kFibDop);
    const LONG lcb = static_cast<LONG>(FibDWord(kFibDop + 4));
    // The document properties are required, so a missing DOP fails the read.
    if (lcb <= 0)
        return 0;
    const BYTE* p = TableBytes(fc, static_cast<uint64_t>(lcb));
    if (!p)
        return 0;
    dop.assign(p, p + lcb);
    constexpr size_t kLayoutFlags = 512; // the first byte after the older compatibility options
    // The flags are at index 512, so a DOP of exactly 512 bytes does not reach them and at least
    // 513 are needed.
    if (dop.size() <= kLayoutFlags) {
        // A DOP without the later part: the older layout rules hold.
        dontUseHtmlAutoSpacing = 1;
        dontAdjustLineHeightInTable = 1;
    } else {
        // Bits 3 and 2 of the same byte: 0x08 sets the line-height option to 1 and the spacing
        // option to 0, and 0x04 does the reverse.
        dontAdjustLineHeightInTable = (dop[kLayoutFlags] >> 3) & 1;
        dontUseHtmlAutoSpacing = (dop[kLayoutFlags] >> 2) & 1;
    }
    return 1;
}
