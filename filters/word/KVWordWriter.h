#pragma once
// Writes a Word 97 file from what the export pass of the converter collected: the text as
// character runs with their CHPXs, the paragraphs with their PAPXs, the sections, and the
// tables that describe them, laid out in the streams "WordDocument", "1Table" and "Data".
#include <memory>
#include <vector>

#include "filters/word/KVWordFib.h"
#include "filters/word/KVWordPropRecord.h"
#include "filters/word/KVWordRuns.h"
#include "filters/word/KVWordSectionTable.h"
#include "platform/base/Types.h"

class CArchive;
class IStorage;
class KVContents;
class KVWordEntryFkpBuilder;

// The FKP pages of one kind and the FC array of its bin table.
template <typename Builder>
struct KVWordFkpPageList {
    std::vector<std::unique_ptr<Builder>> pages;
    std::vector<LONG> fcs;          // the first FC of every page, then the end FC
    std::vector<DWORD> pageNumbers; // of every page in the file, then 0
};

class KVWordWriter {
public:
    static constexpr DWORD kCreateAccess = 0x1012;
    static constexpr DWORD kPatchAccess = 0x12;

    KVWordWriter();
    virtual ~KVWordWriter();
    KVWordWriter(const KVWordWriter&) = delete;
    KVWordWriter& operator=(const KVWordWriter&) = delete;

    // Starts an export of the body (not owned): empty stories, a new section table.
    void BeginDocument(const KVContents* body);
    // Lays everything out in the storage: 1 when all streams were written. A null storage
    // raises the invalid-argument exception.
    int WriteStreams(IStorage* storage);

    // The parts of WriteStreams, in order.
    LONG BuildFkpPages();
    void AssignFkpPageNumbers();
    int WriteTableStream(IStorage* storage);
    int WriteMainStream(IStorage* storage);
    int WriteDataStream(IStorage* storage);

    // What the export pass fills.
    const KVContents* body = nullptr;
    LONG textCharCount = 0;
    LONG headerCount[2] = {};
    LONG footnoteCount = 0;
    LONG endnoteCount = 0;
    LONG textBoxCharCount = 0;
    std::unique_ptr<KVWordSectionTable> sections;
    std::unique_ptr<KVWordChpxList> characters; // one entry per character of the text
    std::unique_ptr<KVWordChpxList> runs;       // the entries joined into runs; empty: one per entry
    std::unique_ptr<KVWordPapxList> paragraphs;
    KVWordPropRecordArray entries; // the third kind
    LONG defaultTab = 794;
    LONG shapeCounter = 0;
    LONG pictureCounter = 1;
    std::vector<BYTE> dataOverflow; // oversized property lists for "Data"

    // What WriteStreams works out.
    std::unique_ptr<KVWordFib> fib;
    LONG textByteSize = 0;
    LONG fkpTotal = 0;
    DWORD firstSedPosition = 0;
    DWORD firstSepxPosition = 0;
    KVWordFkpPageList<KVWordChpxPacker> chpxPages;
    KVWordFkpPageList<KVWordPapxPacker> papxPages;
    KVWordFkpPageList<KVWordEntryFkpBuilder> entryPages;
    bool hasPictures = false;

private:
    void WriteMainStreamBody(CArchive& ar, DWORD& cbMac);
    int WriteFkpPages(CArchive& ar);
    int WriteStyleSheet(CArchive& ar);
    int WriteSectionTable(CArchive& ar);
    int WriteBinTables(CArchive& ar);
    int WriteFontTable(CArchive& ar);
    int WriteDop(CArchive& ar);
};
