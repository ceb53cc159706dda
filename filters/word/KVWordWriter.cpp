/*
 * Writes a collected document as the streams of a Word binary file: 1Table, WordDocument and, when
 * needed, Data. BeginDocument empties the collectors; once they are filled, WriteStreams works out
 * the story lengths, lays out and numbers the property pages, and writes the streams in that
 * order. The table stream goes first because its writers enter their sizes in the shared fib,
 * which opens WordDocument. Positions that 1Table needs from the main stream are predicted
 * beforehand or patched in afterwards. A stream that cannot be created or committed ends the
 * writing with an exception.
 */
#include "filters/word/KVWordWriter.h"

#include <algorithm>
#include <cstring>

#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "filters/word/KVWordClx.h"
#include "filters/word/KVWordDop.h"
#include "filters/word/KVWordFfn.h"
#include "filters/word/KVWordFkpBuilder.h"
#include "filters/word/KVWordPlc.h"
#include "filters/word/KVWordStshi.h"
#include "filters/word/KVWordStyle.h"
#include "filters/word/WordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Gdi.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/StorageInterfaces.h"

using namespace wordfib;

namespace {

constexpr UINT kArchiveBuffer = 4096;
constexpr DWORD kCommitFlag = 2;
constexpr int kMinStreamSize = 4096;

// A stream of the target storage written through an archive, then committed.
template <typename Body>
void WriteNewStream(IStorage* storage, LPCTSTR name, Body body)
{
    COleStreamFile stream;
    CFileException error;
    if (!stream.CreateStream(storage, name, KVWordWriter::kCreateAccess, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, name);
    {
        // The inner block ends the archive's life before the stream is closed, since the archive
        // works on that stream.
        CArchive ar(&stream, CArchive::store, kArchiveBuffer);
        try {
            body(ar);
            ar.Close();
        } catch (...) {
            // On an error both are aborted instead of closed in the normal way, the storage is not
            // committed, and the caller gets the original exception.
            ar.Abort();
            stream.Abort();
            throw;
        }
    }
    stream.Close();
    const HRESULT hr = storage->Commit(kCommitFlag);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

// Overwrites four bytes of an existing stream.
void PatchDWord(IStorage* storage, LPCTSTR name, ULONGLONG offset, DWORD value)
{
    // The stream must already exist, and the change is not committed here: WriteMainStream commits
    // once after its last patch. The value goes out low byte first, 0x00001234 as 34 12 00 00.
    COleStreamFile stream;
    CFileException error;
    if (!stream.OpenStream(storage, name, KVWordWriter::kPatchAccess, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, name);
    BYTE bytes[4];
    PutLEDWord(bytes, value);
    stream.Seek(static_cast<LONGLONG>(offset), CFile::begin);
    stream.Write(bytes, 4);
    stream.Close();
}

// Zeros up to the smallest stream size.
int PadTo4096(CArchive& ar, int written)
{
    // After 1000 bytes come 3096 zeros; a stream of 4096 bytes or more gets none. By default a
    // compound file keeps shorter streams in its mini stream.
    return written < kMinStreamSize - 2 ? WriteZeroBytes(ar, kMinStreamSize - written) : 0;
}

} // namespace

KVWordWriter::KVWordWriter() = default;
KVWordWriter::~KVWordWriter() = default;

// Must come before anything is collected, because it replaces the section, character and paragraph
// lists and empties the others. A null document is accepted and counts as not web.
void KVWordWriter::BeginDocument(const KVContents* document)
{
    body = document;
    textCharCount = 0;
    headerCount[0] = headerCount[1] = 0;
    footnoteCount = endnoteCount = textBoxCharCount = 0;
    const BOOL web = document && (document->m_flags & 0x80000000u) != 0;
    sections = std::make_unique<KVWordSectionTable>(web);
    characters = std::make_unique<KVWordChpxList>(document);
    runs.reset();
    paragraphs = std::make_unique<KVWordPapxList>(document);
    // The paragraph list gets the addresses of these two members, so they must stay in place for
    // as long as it is in use.
    paragraphs->dataItems = &dataItems;
    paragraphs->dataOverflow = &dataOverflow;
    dataItems.clear();
    dataOverflow.clear();
    paraAttr = 0;
    paraKind = 0;
    sectionIndex = pendingBreak = 0;
    storyFlags = 0;
    footnoteRefs.clear(), footnoteTexts.clear(), endnoteRefs.clear(), endnoteTexts.clear();
    textBoxes.clear();
    headerPositions.clear(), headerAdjustments.clear();
    fields.clear();
    bookmarkIds.clear(), bookmarkStarts.clear(), bookmarkEnds.clear();
    lists.clear();
    currentList = 0;
    currentLevel = 0;
    floatingFrames.clear();
    blipPictures.clear();
    picturesOutsideStore.clear();
    blipFixups.clear();
    inlinePictures.clear();
    hasPictures = false;
    entries.clear();
    fib.reset();
    textByteSize = 0;
    shapeCounter = 0;
    pictureCounter = 1;
}

// Returns 1 when the streams were written; a null storage throws. The collectors must be complete
// by now, since all lengths and positions below are worked out from their counts.
int KVWordWriter::WriteStreams(IStorage* storage)
{
    if (!storage)
        AfxThrowInvalidArgException();
    // A writer that was never begun gets empty collectors here, so the steps below can rely on
    // them.
    if (!characters)
        BeginDocument(body);
    fib = std::make_unique<KVWordFib>();
    // Two bytes a character from position 1024 on: 100 characters give an fcMac of 1224. The page
    // numbers and the section positions rest on this value.
    textByteSize = 2 * textCharCount;
    fib->SetDWord(kFcMac, static_cast<DWORD>(1024 + textByteSize));
    LONG ccpText = characters->Count();
    LONG stories = 0;
    // Each story that is not empty is taken off the total together with one extra character. Of
    // 100 characters, 9 in footnotes make ccpFtn 10 and leave 90; one more comes off below, once
    // however many stories there are, so the body has 89.
    auto story = [&](size_t field, LONG length) {
        if (length == 0)
            return;
        fib->SetDWord(field, static_cast<DWORD>(length));
        ccpText -= length;
        ++stories;
    };
    story(kCcpFtn, footnoteCount ? footnoteCount + 1 : 0);
    story(kCcpEdn, endnoteCount ? endnoteCount + 1 : 0);
    story(kCcpHdd, headerCount[0] || headerCount[1] ? headerCount[0] + headerCount[1] + 1 : 0);
    story(kCcpTxbx, textBoxCharCount ? textBoxCharCount + 1 : 0);
    if (stories)
        --ccpText;
    fib->SetDWord(kCcpText, static_cast<DWORD>(std::max<LONG>(ccpText, 0)));
    hasPictures = !inlinePictures.empty();
    if (hasPictures)
        fib->SetWord(kFlags, static_cast<WORD>(fib->Word(kFlags) | kHasPicture));
    // Has to happen before the streams are written, as the position of the first section
    // descriptor and its later patch both count on a section.
    if (sections->Count() == 0) {
        // A document always has a section: the default page.
        sections->AddSection(KVWordPageSetup{11906, 16838, 1800, 1800, 1440, 1440, 0}, 0);
        sections->SetLastCp(characters->Count());
    }
    // The order is fixed: numbering needs the finished pages, the table stream needs pages and
    // numbers, and the main stream begins with the FIB that the table stream completes.
    fkpTotal = BuildFkpPages();
    AssignFkpPageNumbers();
    if (!WriteTableStream(storage) || !WriteMainStream(storage))
        return 0;
    // Overflowing paragraph data calls for the stream even in a document without pictures.
    if (hasPictures || !dataOverflow.empty())
        return WriteDataStream(storage);
    return 1;
}

// Spreads three kinds of entries over pages of fixed size and returns the bytes they take, which
// WriteSectionTable needs later. Each kind keeps its own running file position, and all three
// start at the first text byte.
LONG KVWordWriter::BuildFkpPages()
{
    chpxPages = {};
    papxPages = {};
    entryPages = {};
    LONG total = 0;
    int nextChar = 0, nextPara = 0, nextEntry = 0;
    LONG chpxFc = KVWordFkpBuilder::kFirstTextFc, papxFc = chpxFc, entryFc = chpxFc;
    auto page = [&total](auto& list, auto builder, int& next, LONG& fc) {
        int pageBytes = 0, blockBytes = 0;
        builder->m_filePosition = fc;
        const int before = next;
        // CountFit moves next past the entries that fit. After LayOut the builder's file position
        // becomes the start of the next page of the same kind.
        builder->CountFit(next, pageBytes, blockBytes);
        if (next == before)
            ++next; // an entry that fits no page is left out rather than looped over
        builder->LayOut(pageBytes, blockBytes);
        fc = builder->m_filePosition;
        list.fcs.push_back(builder->m_fc.empty() ? fc : builder->m_fc.front());
        list.pages.push_back(std::move(builder));
        total += KVWordFkpBuilder::kPageSize;
    };
    // Packed runs take the place of the single characters when there are any. The count must come
    // from the same list, as nextChar is an index into it.
    KVWordChpxList* packed = runs && runs->Count() ? runs.get() : characters.get();
    const int chars = packed ? packed->Count() : 0;
    const int paras = paragraphs ? paragraphs->Count() : 0;
    const int others = static_cast<int>(entries.size());
    while (nextChar < chars || nextPara < paras || nextEntry < others) {
        if (nextChar < chars)
            page(chpxPages, std::make_unique<KVWordChpxPacker>(*packed), nextChar, chpxFc);
        if (nextPara < paras)
            page(papxPages, std::make_unique<KVWordPapxPacker>(*paragraphs), nextPara, papxFc);
        if (nextEntry < others)
            page(entryPages, std::make_unique<KVWordEntryFkpBuilder>(entries), nextEntry, entryFc);
    }
    // Each list ends with one position more than it has pages, so three pages give four.
    // WriteBinTables relies on that, and on an empty list still having one.
    chpxPages.fcs.push_back(chpxFc);
    papxPages.fcs.push_back(papxFc);
    entryPages.fcs.push_back(entryFc);
    return total;
}

void KVWordWriter::AssignFkpPageNumbers()
{
    const DWORD fcMac = fib ? fib->DWord(kFcMac) : static_cast<DWORD>(1024 + textByteSize);
    // A page number is a file position divided by 512. An fcMac of 1224 gives 2 + 1 = 3, byte
    // 1536, where the zeros after the text end. An fcMac of exactly 1536 gives 4, because a whole
    // block of zeros then follows the text.
    DWORD number = fcMac / 512 + 1;
    chpxPages.pageNumbers.clear();
    papxPages.pageNumbers.clear();
    entryPages.pageNumbers.clear();
    const size_t rounds = std::max({chpxPages.pages.size(), papxPages.pages.size(), entryPages.pages.size()});
    // Each round takes one page of each kind that still has one: starting at 3, two CHPX pages and
    // one PAPX page get 3 and 5, and 4. WriteFkpPages goes through the same rounds, so the two
    // must be changed together.
    for (size_t i = 0; i < rounds; ++i) {
        if (i < chpxPages.pages.size())
            chpxPages.pageNumbers.push_back(number++);
        if (i < papxPages.pages.size())
            papxPages.pageNumbers.push_back(number++);
        if (i < entryPages.pages.size())
            entryPages.pageNumbers.push_back(number++);
    }
    // The closing 0 makes the numbers as many as the file positions; WriteBinTables stops before
    // it.
    chpxPages.pageNumbers.push_back(0);
    papxPages.pageNumbers.push_back(0);
    entryPages.pageNumbers.push_back(0);
}

// The pages carry no number of their own here, so a different order would make the bin tables lead
// to the wrong pages.
int KVWordWriter::WriteFkpPages(CArchive& ar)
{
    int written = 0;
    const size_t rounds = std::max({chpxPages.pages.size(), papxPages.pages.size(), entryPages.pages.size()});
    for (size_t i = 0; i < rounds; ++i) {
        if (i < chpxPages.pages.size())
            ar.Write(chpxPages.pages[i]->Page().data(), KVWordFkpBuilder::kPageSize), written += KVWordFkpBuilder::kPageSize;
        if (i < papxPages.pages.size())
            ar.Write(papxPages.pages[i]->Page().data(), KVWordFkpBuilder::kPageSize), written += KVWordFkpBuilder::kPageSize;
        if (i < entryPages.pages.size())
            ar.Write(entryPages.pages[i]->Page().data(), KVWordFkpBuilder::kPageSize), written += KVWordFkpBuilder::kPageSize;
    }
    return written;
}

// ---- "WordDocument" ----

int KVWordWriter::WriteMainStream(IStorage* storage)
{
    // The length is known only when the body is finished, but its field lies in the FIB at the
    // start, so it is patched in afterwards.
    DWORD cbMac = 0;
    WriteNewStream(storage, u"WordDocument", [&](CArchive& ar) { WriteMainStreamBody(ar, cbMac); });
    PatchDWord(storage, u"WordDocument", kCbMac, cbMac);
    // WriteSectionTable had to predict this position. When the real one differs, the first
    // section's entry is corrected, for which 1Table must already be written.
    if (sections && sections->Count() > 0 && firstSepxPosition != sections->Sed(0).fcSepx)
        PatchDWord(storage, u"1Table", firstSedPosition, firstSepxPosition);
    // Each floating picture's entry in the picture store points at its BLIP.
    for (size_t i = 0; i < blipFixups.size() && i < delayedOffsets.size(); ++i)
        PatchDWord(storage, u"1Table", blipFixups[i], delayedOffsets[i]);
    // The commit inside WriteNewStream came before the patches, so they need one of their own.
    const HRESULT hr = storage->Commit(kCommitFlag);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    return 1;
}

void KVWordWriter::WriteMainStreamBody(CArchive& ar, DWORD& cbMac)
{
    int offset = fib->Write(ar);
    offset += WriteZeroBytes(ar, 120);
    offset += WriteWord(ar, 2);
    offset += WriteWord(ar, 0x00D9);
    offset += WriteWord(ar, 0);
    // The runKind of each entry is what goes out as text, one 16-bit unit apiece. The bytes
    // written must agree with textByteSize, or the pages would not start where their numbers say.
    for (int i = 0; i < characters->Count(); ++i)
        offset += WriteWord(ar, characters->At(i).runKind);
    // Adds 1 to 512 zeros: an offset of 1224 gets 312, and one of 1536 gets a full 512. The page
    // numbers and section positions are reckoned with the same rule.
    offset += WriteZeroBytes(ar, 512 - offset % 512);
    offset += WriteFkpPages(ar);
    firstSepxPosition = static_cast<DWORD>(offset);
    for (int i = 0; sections && i < sections->Count(); ++i)
        offset += sections->Sepx(i).Write(ar);
    if (!blipPictures.empty())
        offset += WriteDelayedBlips(ar, static_cast<DWORD>(offset));
    // Taken before the padding, so cbMac does not count the filler zeros.
    cbMac = static_cast<DWORD>(offset);
    PadTo4096(ar, offset);
}

// ---- "1Table" ----

int KVWordWriter::WriteTableStream(IStorage* storage)
{
    WriteNewStream(storage, u"1Table", [&](CArchive& ar) {
        // Must grow by every byte written, the zero gaps included, because the first section's
        // patch position, the drawing group and the list ids are all derived from it.
        int offset = 0;
        const int stylesheet = WriteStyleSheet(ar);
        fib->SetTableSize(KVWordFib::kStshf, static_cast<DWORD>(stylesheet));
        fib->SetDWord(Lcb(wordfib::kStshfOrig), static_cast<DWORD>(stylesheet));
        offset += stylesheet;
        offset += WriteNoteTables(ar);
        offset += WriteTextBoxTables(ar);
        // Leads to the fcSepx of the first descriptor, past the count + 1 CPs and the descriptor's
        // first 2 bytes. At offset 300 with one section that is 300 + 8 + 2 = 310.
        firstSedPosition = static_cast<DWORD>(offset + 4 * (sections->Count() + 1) + 2);
        const int sed = WriteSectionTable(ar);
        fib->SetTableSize(KVWordFib::kPlcfsed, static_cast<DWORD>(sed));
        offset += sed;
        // True from 257 characters on, as 1024 + 2 * 256 is 1536; a shorter text gets neither of
        // these tables.
        if (fib->DWord(kFcMac) > 1536) {
            KVWordPageDesc pgd;
            const int pgdBytes = pgd.Write(ar);
            fib->SetTableSize(KVWordFib::kPgdMother, static_cast<DWORD>(pgdBytes));
            KVWordBkdPlc bkd(1);
            bkd.Add(static_cast<LONG>(fib->DWord(kCcpTxbx)), 0);
            const int bkdBytes = bkd.Write(ar);
            fib->SetTableSize(KVWordFib::kBkdMother, static_cast<DWORD>(bkdBytes));
            offset += pgdBytes + bkdBytes;
        }
        if (fib->DWord(kCcpHdd) != 0)
            offset += WriteHeaderTable(ar);
        offset += WriteBinTables(ar);
        if (!fields.empty()) {
            const int bytes = WriteFieldTable(ar);
            fib->SetTableSize(KVWordFib::kPlcffldMom, static_cast<DWORD>(bytes));
            offset += bytes;
        }
        if (!floatingFrames.empty()) {
            const int dgg = WriteDrawingGroup(ar, offset);
            fib->SetTableSize(KVWordFib::kDggInfo, static_cast<DWORD>(dgg));
            offset += dgg;
            const int spa = WriteShapeAnchors(ar);
            fib->SetTableSize(KVWordFib::kPlcspaMom, static_cast<DWORD>(spa));
            offset += spa;
        }
        if (!bookmarkIds.empty())
            offset += WriteBookmarks(ar);
        offset += WriteZeroBytes(ar, 48);
        if (!lists.empty())
            offset += WriteLists(ar, offset);
        offset += WriteZeroBytes(ar, 38);
        KVWordClx clx;
        clx.SetTextLength(static_cast<DWORD>(characters->Count()));
        offset += clx.Write(ar);
        const int fonts = WriteFontTable(ar);
        fib->SetTableSize(KVWordFib::kSttbfffn, static_cast<DWORD>(fonts));
        offset += fonts;
        offset += WriteDop(ar);
        offset += WriteZeroBytes(ar, 4);
        PadTo4096(ar, offset);
    });
    return 1;
}

namespace {

int WriteCps(CArchive& ar, const std::vector<LONG>& cps)
{
    for (LONG cp : cps)
        WriteDWord(ar, static_cast<DWORD>(cp));
    return 4 * static_cast<int>(cps.size());
}

} // namespace

int KVWordWriter::WriteNoteTables(CArchive& ar)
{
    int written = 0;
    const LONG entries = characters->Count();
    // Three footnotes take four CPs and three words, 16 + 6 = 22 bytes; the text table has CPs
    // alone. A story of length 0 writes nothing and leaves its table sizes as they were.
    auto notes = [&](DWORD ccp, const std::vector<LONG>& refs, const std::vector<LONG>& texts,
                     KVWordFib::Table refTable, KVWordFib::Table textTable) {
        if (ccp == 0)
            return;
        std::vector<LONG> cps = refs;
        cps.push_back(entries);
        int bytes = WriteCps(ar, cps);
        // Each note is numbered automatically: a descriptor of 0 would make its mark a
        // custom one.
        for (size_t i = 0; i < refs.size(); ++i)
            bytes += WriteWord(ar, static_cast<WORD>(i + 1));
        fib->SetTableSize(refTable, static_cast<DWORD>(bytes));
        written += bytes;
        bytes = WriteCps(ar, texts);
        fib->SetTableSize(textTable, static_cast<DWORD>(bytes));
        written += bytes;
    };
    notes(fib->DWord(kCcpFtn), footnoteRefs, footnoteTexts, KVWordFib::kPlcffndRef, KVWordFib::kPlcffndTxt);
    notes(fib->DWord(kCcpEdn), endnoteRefs, endnoteTexts, KVWordFib::kPlcfendRef, KVWordFib::kPlcfendTxt);
    return written;
}

int KVWordWriter::WriteTextBoxTables(CArchive& ar)
{
    if (fib->DWord(kCcpTxbx) == 0 || textBoxes.empty())
        return 0;
    // Story lengths become running starts: 10 and 5 give 0, 10 and 15, and a closing CP follows.
    // The two tables differ in that last one, the character count in the first and 15 + 3 = 18 in
    // the second.
    std::vector<LONG> cps{0};
    for (const KVWordTextBoxStory& story : textBoxes)
        cps.push_back(cps.back() + story.charCount);
    const LONG total = cps.back();
    cps.push_back(characters->Count());
    int text = WriteCps(ar, cps);
    for (const KVWordTextBoxStory& story : textBoxes) {
        text += WriteDWord(ar, 1) + WriteDWord(ar, 0) + WriteWord(ar, 0) + WriteDWord(ar, 0xFFFFFFFF);
        text += WriteDWord(ar, static_cast<DWORD>(story.shapeId)) + WriteDWord(ar, 0);
    }
    // The closing record has 4 + 18 = 22 bytes like those in the loop, since all records of a PLC
    // have the same size.
    text += WriteDWord(ar, 0xFFFFFFFF) + WriteZeroBytes(ar, 18);
    fib->SetTableSize(KVWordFib::kPlcftxbxTxt, static_cast<DWORD>(text));
    cps.back() = total + 3;
    int breaks = WriteCps(ar, cps);
    for (size_t i = 0; i < textBoxes.size(); ++i)
        breaks += WriteWord(ar, static_cast<WORD>(i)) + WriteWord(ar, 0) + WriteWord(ar, 0x0800);
    breaks += WriteWord(ar, 0xFFFF) + WriteWord(ar, 0) + WriteWord(ar, 0);
    fib->SetTableSize(KVWordFib::kPlcftxbxBkd, static_cast<DWORD>(breaks));
    return text + breaks;
}

int KVWordWriter::WriteHeaderTable(CArchive& ar)
{
    // The six separator and notice stories are empty; each section has an odd-page header
    // and footer, its even-page and first-page stories are empty.
    int written = 0;
    const size_t h = headerPositions.size();
    // An index past the adjustments counts as 0, so that list may be shorter than the positions.
    auto d = [this](size_t i) { return i < headerAdjustments.size() ? headerAdjustments[i] : 0; };
    if (h == 0)
        return 0;
    // Eight equal CPs make seven empty stories, the six notices and the first section's even-page
    // header, and open its odd-page header.
    for (int k = 0; k < 8; ++k)
        written += WriteDWord(ar, static_cast<DWORD>(headerPositions[0]));
    for (size_t i = 1; i + 1 < h; ++i) {
        LONG cp = headerPositions[1];
        if (i != 1)
            cp = d(i - 1) ? headerPositions[i] + d(i - 1) : headerPositions[i] + d(i);
        // The pair ends the odd-page header and passes over the empty even-page footer. The four
        // CPs after it end the odd-page footer, keep the first-page stories and the next even-page
        // header empty and open the next odd-page header. Three positions, for one section, make 8
        // + 2 + 4 = 14 CPs, 56 bytes.
        written += WriteDWord(ar, static_cast<DWORD>(cp)) + WriteDWord(ar, static_cast<DWORD>(cp));
        for (int k = 0; k < 4; ++k)
            written += WriteDWord(ar, static_cast<DWORD>(headerPositions[i] + d(i)));
    }
    fib->SetTableSize(KVWordFib::kPlcfhdd, static_cast<DWORD>(written));
    return written;
}

int KVWordWriter::WriteFieldTable(CArchive& ar)
{
    // The CPs of every field character, the last CP, then one two-byte descriptor each.
    int written = 0;
    // Both loops must run in the same order, as only the index ties a descriptor to its CP. Three
    // entries make 16 + 6 = 22 bytes.
    for (const KVWordFieldEntry& f : fields)
        written += WriteDWord(ar, static_cast<DWORD>(f.cp));
    written += WriteDWord(ar, static_cast<DWORD>(characters->Count()));
    for (const KVWordFieldEntry& f : fields) {
        ar << f.ch << f.flt;
        written += 2;
    }
    return written;
}

int KVWordWriter::WriteBookmarks(CArchive& ar)
{
    const KVBkMkArray* marks = body && body->m_typesetInfo ? body->m_typesetInfo->m_bookmarks : nullptr;
    // Names: every exported id that the document names.
    std::vector<size_t> kept;
    // Holds indexes, not ids, because the starts and ends run parallel to bookmarkIds. Without a
    // bookmark array in the document none is kept.
    for (size_t i = 0; i < bookmarkIds.size(); ++i) {
        if (marks && marks->FindById(static_cast<WORD>(bookmarkIds[i])))
            kept.push_back(i);
    }
    // The DWORD holds the count in its low word; its high word, the size of extra data per string,
    // stays 0.
    int names = WriteWord(ar, 0xFFFF) + WriteDWord(ar, static_cast<DWORD>(kept.size()));
    for (size_t i : kept) {
        const std::u16string name = marks->FindById(static_cast<WORD>(bookmarkIds[i]))->m_name.Str();
        const size_t n = std::min<size_t>(name.size(), 40);
        names += WriteWord(ar, static_cast<WORD>(n));
        for (size_t c = 0; c < n; ++c)
            names += WriteWord(ar, name[c]);
    }
    fib->SetTableSize(KVWordFib::kSttbfbkmk, static_cast<DWORD>(names));
    // Starts in text order; the ends sorted, each start naming its end.
    std::vector<LONG> starts, ends;
    for (size_t i : kept) {
        // Nothing here sorts the starts, so they must have been collected in text order.
        starts.push_back(bookmarkStarts[i]);
        // A negative end, or one before the start, makes an empty bookmark at the start.
        ends.push_back(bookmarkEnds[i] < 0 ? bookmarkStarts[i] : std::max(bookmarkEnds[i], bookmarkStarts[i]));
    }
    std::vector<size_t> order(ends.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The order lists the bookmarks by end, and endIndex is its inverse. Ends 30 and 12 give order
    // 1, 0 and endIndex 1, 0: the ends go out as 12, 30, and the first start names entry 1. Equal
    // ends keep the order of their starts.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ends[a] < ends[b]; });
    std::vector<WORD> endIndex(ends.size());
    for (size_t k = 0; k < order.size(); ++k)
        endIndex[order[k]] = static_cast<WORD>(k);
    const LONG last = characters->Count() + 2;
    int bkf = WriteCps(ar, starts) + WriteDWord(ar, static_cast<DWORD>(last));
    for (size_t i = 0; i < starts.size(); ++i)
        bkf += WriteWord(ar, endIndex[i]) + WriteWord(ar, 0);
    fib->SetTableSize(KVWordFib::kPlcfbkf, static_cast<DWORD>(bkf));
    int bkl = 0;
    for (size_t k : order)
        bkl += WriteDWord(ar, static_cast<DWORD>(ends[k]));
    bkl += WriteDWord(ar, static_cast<DWORD>(last));
    fib->SetTableSize(KVWordFib::kPlcfbkl, static_cast<DWORD>(bkl));
    return names + bkf + bkl;
}

int KVWordWriter::WriteLists(CArchive& ar, int offset)
{
    const size_t n = lists.size();
    // The index keeps the ids within one file apart. The same ids are written again with the
    // overrides below, which is what ties an override to its list, so both must come from here.
    auto lsid = [offset](size_t i) { return static_cast<DWORD>(static_cast<uint32_t>(offset) + 1553228437u + i); };
    int lst = WriteWord(ar, static_cast<WORD>(n));
    for (size_t i = 0; i < n; ++i) {
        // A list takes 4 + 4 + 18 + 2 = 28 bytes, so two lists with the count make 58.
        lst += WriteDWord(ar, lsid(i)) + WriteDWord(ar, 0);
        for (int k = 0; k < 9; ++k)
            lst += WriteWord(ar, 0x0FFF);
        ar << BYTE{0x10} << BYTE{0};
        lst += 2;
    }
    fib->SetTableSize(KVWordFib::kPlcfLst, static_cast<DWORD>(lst));
    int levels = 0;
    // The levels follow the list table directly and in the order of its lists, but are not part of
    // its size.
    for (const auto& list : lists) {
        for (const KVWordLvl& lvl : list) {
            levels += WriteDWord(ar, static_cast<DWORD>(lvl.iStartAt));
            // The low two bits hold jc and each flag has a bit above them: a jc of 1 with fLegal
            // gives 0x05.
            const BYTE flags = static_cast<BYTE>((lvl.jc & 3) | (lvl.fLegal ? 0x04 : 0) | (lvl.fNoRestart ? 0x08 : 0) |
                                                 (lvl.fIndentSav ? 0x10 : 0) | (lvl.fConverted ? 0x20 : 0) |
                                                 (lvl.fTentative ? 0x80 : 0));
            ar << lvl.nfc << flags;
            ar.Write(lvl.rgbxchNums, 9);
            ar << lvl.ixchFollow;
            levels += 12;
            levels += WriteDWord(ar, static_cast<DWORD>(lvl.dxaIndentSav)) + WriteDWord(ar, 0);
            // The character size comes before the paragraph size, while the bytes themselves
            // follow the other way round. Each size is a single byte, so neither grpprl may be
            // longer than 255 bytes.
            ar << static_cast<BYTE>(lvl.grpprlChpx.size()) << static_cast<BYTE>(lvl.grpprlPapx.size());
            levels += 2 + WriteWord(ar, 0);
            if (!lvl.grpprlPapx.empty())
                ar.Write(lvl.grpprlPapx.data(), static_cast<UINT>(lvl.grpprlPapx.size()));
            if (!lvl.grpprlChpx.empty())
                ar.Write(lvl.grpprlChpx.data(), static_cast<UINT>(lvl.grpprlChpx.size()));
            levels += static_cast<int>(lvl.grpprlPapx.size() + lvl.grpprlChpx.size());
            levels += WriteWord(ar, static_cast<WORD>(lvl.numberText.size()));
            for (WCHAR c : lvl.numberText)
                levels += WriteWord(ar, c);
        }
    }
    // The size entered for the list table leaves out the levels behind it, so the tables that
    // follow must be moved on by that many bytes.
    fib->ShiftAfter(KVWordFib::kPlcfLst, levels);
    // Two lists make 4 + 2 * 16 + 2 * 4 = 44 bytes: the count, all the overrides, then a closing
    // DWORD for each.
    int lfo = WriteDWord(ar, static_cast<DWORD>(n));
    for (size_t i = 0; i < n; ++i)
        lfo += WriteDWord(ar, lsid(i)) + WriteZeroBytes(ar, 12);
    for (size_t i = 0; i < n; ++i)
        lfo += WriteDWord(ar, 0xFFFFFFFF);
    fib->SetTableSize(KVWordFib::kPlfLfo, static_cast<DWORD>(lfo));
    int names = WriteWord(ar, 0xFFFF) + WriteDWord(ar, static_cast<DWORD>(n));
    for (size_t i = 0; i < n; ++i)
        names += WriteWord(ar, 0);
    fib->SetTableSize(KVWordFib::kSttbListNames, static_cast<DWORD>(names));
    return lst + levels + lfo + names;
}

int KVWordWriter::WriteStyleSheet(CArchive& ar)
{
    KVWordStshi stshi;
    stshi.SetWriteDefaults();
    stshi.cstd = 15;
    int written = stshi.Write(ar);

    static const WCHAR kNormal[] = u"표준";
    KVWordStyle normal;
    normal.SetWriteDefaults(0);
    normal.bchUpe = 68;
    normal.SetCbStd(68);
    // The count passed must match the text: 2 characters here, 8 with the two spaces in the name
    // below.
    normal.SetName(kNormal, 2);
    auto props = std::make_unique<KVWordStyleProps>();
    props->SetBuiltin(0);
    normal.SetProps(std::move(props));
    written += normal.Write(ar);
    // Nine empty entries of a zero length word each fill indexes 1 to 9, so that the next style
    // lands at 10, the index its own istdNext names.
    written += WriteZeroBytes(ar, 18);

    static const WCHAR kDefaultFont[] = u"기본 단락 글꼴";
    KVWordStyle font;
    font.SetWriteDefaults(65);
    font.stk = 2;
    font.cupx = 1;
    font.istdNext = 10;
    font.bchUpe = 30;
    font.SetCbStd(30);
    font.SetName(kDefaultFont, 8);
    written += font.Write(ar);
    written += WriteZeroBytes(ar, 10);
    return written;
}

int KVWordWriter::WriteSectionTable(CArchive& ar)
{
    // Predicts where WriteMainStreamBody will put the first section's properties: the text end
    // rounded down to 512, one block more, then the pages. With 200 text bytes and an fkpTotal of
    // 1536, 1224 gives 1024 + 512, and the result is 3072.
    DWORD fc = static_cast<DWORD>(fkpTotal + ((textByteSize + 1024) / 512) * 512 + 512);
    for (int i = 0; i < sections->Count(); ++i) {
        sections->SetFcSepx(i, fc);
        // The next section follows directly, after the 2 length bytes and the properties of this
        // one.
        fc += static_cast<DWORD>(2 + sections->Sepx(i).Length());
    }
    return sections->Write(ar);
}

int KVWordWriter::WriteBinTables(CArchive& ar)
{
    int written = 0;
    auto table = [&](auto& list, KVWordFib::Table which) {
        // BuildFkpPages must have run, as its closing position makes the number of pages the size
        // less one, which is 0 for an empty list.
        KVWordPlc plc(list.fcs.data(), static_cast<int>(list.fcs.size()) - 1);
        for (size_t i = 0; i + 1 < list.pageNumbers.size() && i < plc.data.size(); ++i)
            plc.data[i] = list.pageNumbers[i];
        const int bytes = plc.Write(ar);
        fib->SetTableSize(which, static_cast<DWORD>(bytes));
        written += bytes;
    };
    table(chpxPages, KVWordFib::kPlcfbteChpx);
    table(papxPages, KVWordFib::kPlcfbtePapx);
    table(entryPages, KVWordFib::kPlcfbteLvc);
    return written;
}

namespace {
// The screen's device context with one font of the table selected at a time; what was selected
// before comes back and the context is released however the writing ends.
class ScreenFontMetrics {
public:
    ScreenFontMetrics() : m_screen(GetDC(nullptr)) {}
    ~ScreenFontMetrics()
    {
        if (!m_screen)
            return;
        // GDI does not delete a font properly while it is selected, so the earlier one goes back
        // first.
        if (m_previous)
            SelectObject(m_screen, m_previous);
        if (m_font)
            DeleteObject(m_font);
        ReleaseDC(nullptr, m_screen);
    }
    ScreenFontMetrics(const ScreenFontMetrics&) = delete;
    ScreenFontMetrics& operator=(const ScreenFontMetrics&) = delete;

    // The outline metrics of the face as the screen draws it; false when there are none.
    bool Measure(const LOGFONTW& face, OUTLINETEXTMETRICW& metrics)
    {
        HFONT next = m_screen ? CreateFontIndirect(&face) : nullptr;
        if (!next)
            return false;
        HGDIOBJ old = SelectObject(m_screen, next);
        // Only the first call meets the context's original font. Later calls get back m_font,
        // which can be deleted now that the next one is selected.
        if (!m_previous)
            m_previous = old;
        if (m_font)
            DeleteObject(m_font);
        m_font = next;
        // A bitmap font has no outline metrics and gives 0; the caller must not read the metrics
        // then.
        return GetOutlineTextMetrics(m_screen, sizeof metrics, &metrics) != 0;
    }

private:
    HDC m_screen;
    HGDIOBJ m_previous = nullptr;
    HFONT m_font = nullptr;
};
}  // namespace

int KVWordWriter::WriteFontTable(CArchive& ar)
{
    // Without a document or a font array the table is just the four bytes of a zero count.
    const int count = body && body->m_fonts ? static_cast<int>(body->m_fonts->GetSize()) : 0;
    int written = WriteDWord(ar, static_cast<DWORD>(count));
    KVWordFfn ffn(u"Times New Roman");
    ScreenFontMetrics screen;
    for (int i = 0; i < count; ++i) {
        const KVFontRecord& record = (*body->m_fonts)[i];
        OUTLINETEXTMETRICW metrics;
        const bool measured = screen.Measure(record.logFont, metrics);
        ffn.SetName(record.logFont.lfFaceName);
        if (measured) {
            // These describe the font that GDI really selected, which may be a substitute for the
            // face asked for, while the name stays that of the record.
            ffn.flags = metrics.otmTextMetrics.tmPitchAndFamily;
            ffn.chs = metrics.otmTextMetrics.tmCharSet;
            std::memcpy(ffn.panose, &metrics.otmPanoseNumber, sizeof ffn.panose);
            ffn.SetSignature(GetFontSignature(record.logFont.lfCharSet));
        } else {
            // Without metrics the record's own values; the default PANOSE and signature stay.
            ffn.chs = record.logFont.lfCharSet;
            ffn.flags = record.logFont.lfPitchAndFamily;
        }
        written += ffn.Write(ar);
    }
    return written;
}

int KVWordWriter::WriteDop(CArchive& ar)
{
    KVWordDop dop;
    dop.SetDefaultTab(defaultTab);
    // Works from the FIB, so the picture flag and the note lengths must be set there first, as
    // WriteStreams does.
    if (fib->Word(kFlags) & kHasPicture)
        dop.SetHasPictures();
    const KVTypesetInfo* typeset = body ? body->m_typesetInfo.get() : nullptr;
    // TRUE stands for the footnotes and FALSE for the endnotes; the options of a kind that the
    // text does not use are left at their defaults.
    if (typeset && fib->DWord(kCcpFtn) != 0)
        dop.SetNoteOptions(*typeset, TRUE);
    if (typeset && fib->DWord(kCcpEdn) != 0)
        dop.SetNoteOptions(*typeset, FALSE);
    return dop.Write(ar);
}

// ---- "Data" ----

int KVWordWriter::WriteDataStream(IStorage* storage)
{
    WriteNewStream(storage, u"Data", [&](CArchive& ar) {
        const int written = WriteDataStreamItems(ar);
        // Emptied only after the items are out; if writing them throws, the overflow data is still
        // there.
        dataOverflow.clear();
        PadTo4096(ar, written);
    });
    return 1;
}
