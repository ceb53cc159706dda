// The formatting in force at a position of a Word file's text: the formatted pages that cover
// it, the style, run and paragraph sprms and the piece modifier, folded into the process-wide
// property sets; and the style, section and font lookups of the conversion.
#include <algorithm>
#include <cstring>

#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordTap.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordSprm.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/StorageInterfaces.h"

namespace {

constexpr size_t kCrunAt = KVWordReader::kPageSize - 1;
constexpr size_t kBxSize = 13;
constexpr size_t kFibPlcfSedLength = 206;

// The runs of a formatted page: crun + 1 file positions, then crun entries of entrySize bytes,
// all before the count byte. A count that does not fit gives no runs.
size_t RunCount(const BYTE* page, size_t entrySize)
{
    const size_t crun = page[kCrunAt];
    return 4 * (crun + 1) + entrySize * crun <= kCrunAt ? crun : 0;
}

// The run j of the page with rgfc[j] <= fc < rgfc[j + 1], or -1.
LONG FindRun(const BYTE* page, size_t entrySize, LONG fc)
{
    const size_t crun = RunCount(page, entrySize);
    for (size_t j = 0; j < crun; ++j) {
        if (ReadLELong(page, 4 * j) <= fc && fc < ReadLELong(page, 4 * (j + 1)))
            return static_cast<LONG>(j);
    }
    return -1;
}

// As FindRun, for a page whose run positions never fall: only one run can hold fc, found by
// halving.
LONG FindRunInRisingPage(const BYTE* page, size_t entrySize, LONG fc)
{
    const size_t crun = RunCount(page, entrySize);
    if (crun == 0 || fc < ReadLELong(page, 0) || fc >= ReadLELong(page, 4 * crun))
        return -1;
    size_t low = 0;  // rgfc[low] <= fc
    size_t high = crun; // fc < rgfc[high]
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (ReadLELong(page, 4 * middle) <= fc)
            low = middle;
        else
            high = middle;
    }
    return static_cast<LONG>(low);
}

bool RunPositionsRise(const BYTE* page, size_t entrySize)
{
    const size_t crun = RunCount(page, entrySize);
    for (size_t j = 0; j < crun; ++j) {
        if (ReadLELong(page, 4 * j) > ReadLELong(page, 4 * (j + 1)))
            return false;
    }
    return true;
}

// The bin table's intervals: n + 1 file positions followed by n page numbers, n limited to what
// the table holds.
size_t IntervalCount(const std::vector<LONG>& binTable, LONG fcCount)
{
    if (fcCount < 2 || binTable.empty())
        return 0;
    return std::min(static_cast<size_t>(fcCount) - 1, (binTable.size() - 1) / 2);
}

// Walks a property list and stops at the first sprm outside the group sgc.
template <typename Apply> void ApplyWhileInGroup(const BYTE* data, size_t size, int sgc, Apply apply)
{
    WalkGrpprl(data, size, 0, [&](WORD sprm, size_t operand) {
        if (SprmSgc(sprm) != sgc)
            return static_cast<int>(size - operand); // ends the walk
        return apply(sprm, operand);
    });
}

// A toggling character property: a value sharing a bit with the current one turns it off.
void Toggle(WORD& field, BYTE val)
{
    field = (field & val) ? 0 : val;
}

// One property set of a style: a missing style gives the defaults. A base later in the
// stylesheet was not known when the style was read, so the base's properties are taken now and
// the style's own kept sprms applied on top.
template <typename Props>
void ResolveStyleProps(const KVWordStyleTable& styles, WORD istd, Props& props,
                       Props KVWordStyleProps::*own,
                       std::unique_ptr<KVWordRecordBytes> KVWordStyleProps::*upx)
{
    if (istd >= styles.size() || !styles[istd]) {
        props = Props();
        return;
    }
    const KVWordStyle& style = *styles[istd];
    if (style.istdBase > istd && style.istdBase < styles.size() && styles[style.istdBase]) {
        props.CopyFrom((*styles[style.istdBase]->props).*own);
        if (const auto& kept = (*style.props).*upx)
            props.ApplyGrpprl(*kept);
        return;
    }
    props.CopyFrom((*style.props).*own);
}

} // namespace

bool KVWordReader::ReadFkpPage(LONG pn, BYTE* page) const
{
    IStream* stream = g_pWordDocumentStream;
    if (!stream || pn < 0)
        return false;
    const uint64_t position = static_cast<uint64_t>(pn) * kPageSize;
    if (FAILED(stream->Seek(MakeLargeInteger(static_cast<LONGLONG>(position)), STREAM_SEEK_SET,
                            nullptr)))
        return false;
    BYTE buffer[kPageSize];
    ULONG got = 0;
    if (FAILED(stream->Read(buffer, kPageSize, &got)) || got != kPageSize)
        return false;
    std::memcpy(page, buffer, kPageSize);
    return true;
}

LONG KVWordReader::FindChpxRun(LONG fc)
{
    const size_t intervals = IntervalCount(chpxBinTable, chpxFcCount);
    // A run is looked up for every change of formatting. In a table whose positions never fall
    // only one interval can hold fc, found by halving; any other table is walked in order.
    size_t first = 0;
    size_t end = intervals;
    if (chpxPositionsRise && intervals > 0) {
        const auto positions = chpxBinTable.begin();
        const size_t above = static_cast<size_t>(
            std::upper_bound(positions, positions + static_cast<std::ptrdiff_t>(intervals + 1), fc) - positions);
        if (above == 0 || above > intervals)
            return -1;
        first = above - 1;
        end = above;
    }
    for (size_t i = first; i < end; ++i) {
        if (!(chpxBinTable[i] <= fc && fc < chpxBinTable[i + 1]))
            continue;
        // Most lookups come back to the page of the one before: it is kept as read, with
        // whether its positions rise, and its run is found by halving.
        const LONG pn = chpxBinTable[intervals + 1 + i];
        if (!risingCheckedValid || pn != risingCheckedPn || risingCheckedStream != g_pWordDocumentStream) {
            BYTE read[kPageSize];
            if (!ReadFkpPage(pn, read))
                continue;
            if (!risingCheckedValid || std::memcmp(read, risingCheckedPage, kPageSize) != 0) {
                std::memcpy(risingCheckedPage, read, kPageSize);
                risingCheckedResult = RunPositionsRise(risingCheckedPage, 1);
            }
            risingCheckedValid = true;
            risingCheckedPn = pn;
            risingCheckedStream = g_pWordDocumentStream;
        }
        const BYTE* page = risingCheckedPage;
        const LONG run = risingCheckedResult ? FindRunInRisingPage(page, 1, fc) : FindRun(page, 1, fc);
        if (run < 0)
            continue;
        std::memcpy(chpxPage, page, kPageSize);
        currentChpxRun = run;
        return ReadLELong(page, 4 * (static_cast<size_t>(run) + 1));
    }
    return -1;
}

LONG KVWordReader::FindPapxRun(LONG fc, LONG pieceIndex)
{
    const size_t intervals = IntervalCount(papxBinTable, papxFcCount);
    if (intervals == 0)
        return -1;
    // Past the last page the paragraph is looked up where the next piece begins.
    if (fc >= papxBinTable[intervals] && pieceIndex >= -1 &&
        static_cast<size_t>(pieceIndex + 1) < pieces.size())
        fc = static_cast<LONG>(pieces[static_cast<size_t>(pieceIndex + 1)].TextPosition());
    for (size_t i = 0; i < intervals; ++i) {
        // Both ends count: a position on a boundary is looked up in both neighbouring pages.
        if (!(papxBinTable[i] <= fc && fc <= papxBinTable[i + 1]))
            continue;
        // Paragraphs after one another are mostly on one page: the last one read is kept.
        const LONG pn = papxBinTable[intervals + 1 + i];
        if (pn < 0 || pn != papxCachedPn || papxCachedStream != g_pWordDocumentStream) {
            if (!ReadFkpPage(pn, papxCachedPage)) {
                papxCachedPn = -1;
                continue;
            }
            papxCachedPn = pn;
            papxCachedStream = g_pWordDocumentStream;
        }
        const BYTE* page = papxCachedPage;
        const LONG run = FindRun(page, kBxSize, fc);
        if (run < 0)
            continue;
        std::memcpy(papxPage, page, kPageSize);
        currentPapxRun = run;
        return ReadLELong(page, 4 * (static_cast<size_t>(run) + 1));
    }
    return -1;
}

void KVWordReader::StyleCharacterProps(WORD istd, KVWordChp& chp) const
{
    ResolveStyleProps(styles, istd, chp, &KVWordStyleProps::chp, &KVWordStyleProps::chpUpx);
}

void KVWordReader::StyleParagraphProps(WORD istd, KVWordPap& pap) const
{
    ResolveStyleProps(styles, istd, pap, &KVWordStyleProps::pap, &KVWordStyleProps::papUpx);
}

int KVWordReader::BuildRunProperties()
{
    CreateWordPropertySets();
    StyleCharacterProps(currentStyle, *g_pWordChp);

    const size_t crun = RunCount(chpxPage, 1);
    if (currentChpxRun >= 0 && static_cast<size_t>(currentChpxRun) < crun) {
        const size_t b = chpxPage[4 * (crun + 1) + static_cast<size_t>(currentChpxRun)];
        if (b != 0) {
            const size_t start = 2 * b + 1;
            const size_t end = std::min(start + chpxPage[2 * b], kCrunAt);
            if (start < end) {
                const BYTE* grpprl = chpxPage + start;
                const size_t size = end - start;
                ApplyWhileInGroup(grpprl, size, wordsprm::kCharacter, [&](WORD sprm, size_t operand) {
                    return g_pWordChp->ApplySprm(sprm, grpprl, operand, size);
                });
            }
        }
    }
    ApplyPieceModifier();
    return converter ? converter->FindOrAddTextAtt(*g_pWordChp) : 0;
}

int KVWordReader::BuildParagraphProperties(BOOL useCurrent)
{
    CreateWordPropertySets();
    if (useCurrent)
        return converter ? converter->FindOrAddParaAtt(*g_pWordPap) : 0;

    const size_t crun = RunCount(papxPage, kBxSize);
    if (currentPapxRun < 0 || static_cast<size_t>(currentPapxRun) >= crun)
        return -1;
    const size_t b = papxPage[4 * (crun + 1) + kBxSize * static_cast<size_t>(currentPapxRun)];
    size_t start = 2 * b + 1;
    size_t length = 2 * size_t{papxPage[2 * b]};
    if (length == 0) {
        length = 2 * size_t{papxPage[std::min(2 * b + 1, kCrunAt)]};
        start = 2 * b + 2;
    }
    if (length == 0)
        return -1;
    // The properties stay inside the page, before its count byte.
    const size_t end = std::min(start + length, kCrunAt);
    const BYTE* data = papxPage + std::min(start, kCrunAt);
    const size_t size = end > start ? end - start : 0;
    const WORD istd = size >= 2 ? ReadLEWord(data, 0) : 0;

    g_pWordTap->SetDefaults();
    StyleParagraphProps(istd, *g_pWordPap);
    g_pWordPap->istd = istd;
    currentStyleAtt = static_cast<SHORT>(converter ? converter->FindOrAddParaAtt(*g_pWordPap) : 0);
    currentStyle = istd;

    WalkGrpprl(data, size, 2, [&](WORD sprm, size_t operand) {
        return ::ApplySprm(sprm, data, operand, size);
    });
    ApplyPieceModifier();
    return 0;
}

void KVWordReader::ApplyPieceModifier()
{
    if (currentPiece < 0 || static_cast<size_t>(currentPiece) >= pieces.size())
        return;
    const KVWordPieceDesc& piece = pieces[static_cast<size_t>(currentPiece)];
    if (piece.prm == 0)
        return;
    if (!piece.fComplex) {
        ApplyPrm0(piece.isprm, piece.val);
        return;
    }
    const size_t index = piece.prm >> 1;
    if (index >= prcs.size() || !prcs[index])
        return;
    CreateWordPropertySets();
    const BYTE* grpprl = prcs[index]->Data();
    const size_t size = prcs[index]->Size();
    WalkGrpprl(grpprl, size, 0, [&](WORD sprm, size_t operand) {
        const int sgc = SprmSgc(sprm);
        return sgc >= 1 && sgc <= 5 ? ::ApplySprm(sprm, grpprl, operand, size) : 0;
    });
}

void KVWordReader::ApplyPrm0(int isprm, BYTE val)
{
    CreateWordPropertySets();
    KVWordPap& pap = *g_pWordPap;
    KVWordChp& chp = *g_pWordChp;
    switch (isprm) {
    case 4: pap.istd = val; break;
    case 5: pap.jc = val; break;
    case 6: pap.fSideBySide = val; break;
    case 7: pap.fKeep = val; break;
    case 8: pap.fKeepFollow = val; break;
    case 9: pap.fPageBreakBefore = val; break;
    case 10: pap.brcl = val; break;
    case 11: pap.brcp = val; break;
    case 12: pap.ilvl = val; break;
    case 14: pap.fNoLnn = val; break;
    case 24: pap.fInTable = val; break;
    case 25: pap.fTtp = val; break;
    case 29:
        pap.pcVert = (val >> 4) & 3;
        pap.pcHorz = (val >> 6) & 3;
        break;
    case 37: pap.wr = val; break;
    case 44: pap.fNoAutoHyph = val; break;
    case 50: pap.fLocked = val; break;
    case 51: pap.fWidowControl = val; break;
    case 53: pap.fKinsoku = val; break;
    case 54: pap.fWordWrap = val; break;
    case 55: pap.fOverflowPunct = val; break;
    case 56: pap.fTopLinePunct = val; break;
    case 57: pap.fAutoSpaceDE = val; break;
    case 58: pap.fAutoSpaceDN = val; break;
    case 120: pap.lvl = val; break;
    case 65: chp.fRMarkDel = val; break;
    case 66: chp.fRMark = val; break;
    case 67: chp.fFldVanish = val; break;
    case 71: chp.fData = val; break;
    case 75: chp.fOle2 = val; break;
    case 77: chp.icoHighlight = val; break;
    case 78: chp.fEmboss = val; break;
    case 79: chp.sfxtText = val; break;
    case 85: Toggle(chp.fBold, val); break;
    case 86: Toggle(chp.fItalic, val); break;
    case 87: Toggle(chp.fStrike, val); break;
    case 88: Toggle(chp.fOutline, val); break;
    case 89: Toggle(chp.fShadow, val); break;
    case 90: Toggle(chp.fSmallCaps, val); break;
    case 91: Toggle(chp.fCaps, val); break;
    case 92: Toggle(chp.fVanish, val); break;
    case 94: chp.kul = val; break;
    case 98: chp.ico = val; break;
    case 100: chp.hps = val; break;
    case 102: chp.hpsPos = val; break;
    case 104: chp.iss = val; break;
    case 115: chp.fDStrike = val; break;
    case 116: chp.fImprint = val; break;
    case 117: chp.fSpec = val; break;
    case 118: chp.fObj = val; break;
    default: break;
    }
}

int KVWordReader::SwitchSection(LONG cp)
{
    if (sections.empty() || FibDWord(kFibPlcfSedLength) < 16)
        return 0;
    const size_t count = sections.size();
    size_t i = 0;
    while (i < count && sectionCps[i] != static_cast<LONG>(static_cast<DWORD>(cp) + 1))
        ++i;
    if (i == 0)
        return 0;
    sectionStartValues[i] = converter ? converter->GetBodyPageCount() : 0;
    if (static_cast<LONG>(i) == currentSection)
        return 0;
    const bool found = i < count;
    if (found) {
        CreateWordPropertySets();
        g_pWordSep->CopyFrom(*sections[i]);
        sectionIndexes[i] = static_cast<LONG>(i);
    } else {
        sectionIndexes[count] = sectionIndexes[count - 1];
    }
    currentSection = static_cast<LONG>(i);
    return found ? 1 : 0;
}

KVWordStyle* KVWordReader::FindStyleByName(const WCHAR* name)
{
    if (!name)
        AfxThrowOleException(E_FAIL);
    for (const auto& style : styles) {
        if (style && style->name == CString(name))
            return style.get();
    }
    return nullptr;
}

LOGFONT* KVWordReader::GetFontInfo(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= fonts.size() || !fonts[static_cast<size_t>(i)] ||
        fonts[static_cast<size_t>(i)]->bytes.empty())
        return nullptr;
    const std::vector<BYTE>& ffn = fonts[static_cast<size_t>(i)]->bytes;
    const auto at = [&](size_t offset) -> BYTE { return offset < ffn.size() ? ffn[offset] : 0; };
    logFont = LOGFONT();
    logFont.lfWeight = static_cast<LONG>(at(2) | at(3) << 8);
    logFont.lfCharSet = at(4);
    logFont.lfPitchAndFamily = at(1);
    constexpr size_t kNameAt = 40;
    std::vector<WCHAR> name;
    for (size_t offset = kNameAt; offset + 1 < ffn.size(); offset += 2) {
        const WCHAR c = ReadLEWord(ffn.data(), offset);
        if (c == 0)
            break;
        name.push_back(c);
    }
    const CString face = NarrowedThroughCodePage(name.data(), name.size());
    const int kept = std::min(face.GetLength(), LF_FACESIZE - 1);
    for (int c = 0; c < kept; ++c)
        logFont.lfFaceName[c] = face[c];
    return &logFont;
}
