#pragma once
// Writes a Word 97 file from what the export pass of the converter collected: the text as
// character runs with their CHPXs, the paragraphs with their PAPXs, the sections, and the
// tables that describe them, laid out in the streams "WordDocument", "1Table" and "Data".
#include <memory>
#include <set>
#include <vector>

#include "filters/word/KVWordFib.h"
#include "filters/word/KVWordListRecords.h"
#include "filters/word/KVWordPair.h"
#include "filters/word/KVWordPicture.h"
#include "filters/word/KVWordPropRecord.h"
#include "filters/word/KVWordRuns.h"
#include "filters/word/KVWordSectionTable.h"
#include "platform/base/Types.h"

class CArchive;
class IStorage;
class KVContents;
class KVWordEntryFkpBuilder;
class KVImgItem;

// A picture prepared for export: its kind code, the bytes that go into its BLIP, the size of a
// metafile before compression and its bounds.
struct KVWordExportPicture {
    int kind = 0;  // 0 DIB, 7 GIF, 18 PNG, 11 JPEG, 23 EMF, 24 WMF (both compressed)
    std::vector<BYTE> data;
    DWORD uncompressedSize = 0;
    RECT bounds = {0, 0, 0, 0};
    bool IsMetafile() const { return kind == 23 || kind == 24; }
};

// A picture placed in the text: its descriptor and its picture.
struct KVWordInlinePicture {
    KVWordPicture picf;
    KVWordExportPicture picture;
};

// A text-box story: its characters and the id of the shape that shows it.
struct KVWordTextBoxStory {
    LONG charCount = 0;
    LONG shapeId = 0;
};

// A field of the main text: its CP and its descriptor (character and kind or flags).
struct KVWordFieldEntry {
    LONG cp = 0;
    BYTE ch = 0;
    BYTE flt = 0;
};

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
    std::vector<KVWordDataItem> dataItems;

    // The paragraph the next characters belong to, as the converter sets it.
    WORD paraAttr = 0;
    BYTE paraKind = 0;
    LONG sectionIndex = 0;
    LONG pendingBreak = 0;
    DWORD storyFlags = 0;
    // Notes: the CPs of the references and the starts of the note texts (the last entry ends
    // the story).
    std::vector<LONG> footnoteRefs, footnoteTexts, endnoteRefs, endnoteTexts;
    std::vector<KVWordTextBoxStory> textBoxes;
    std::vector<LONG> headerPositions, headerAdjustments;
    std::vector<KVWordFieldEntry> fields;
    std::vector<DWORD> bookmarkIds;
    std::vector<LONG> bookmarkStarts, bookmarkEnds;
    // Exported lists of nine levels each; the current list (1-based, 0 none) and level.
    std::vector<std::vector<KVWordLvl>> lists;
    WORD currentList = 0;
    BYTE currentLevel = 0;
    // Frames written as shapes, with the CP of their object character.
    std::vector<KVWordPair> floatingFrames;
    std::vector<KVWordExportPicture> blipPictures;
    // Pictures written as shapes whose picture is not in the store (missing, or written in the
    // text): their shapes take no picture id, so the ids of the others stay on their pictures.
    std::set<const void*> picturesOutsideStore;
    std::vector<DWORD> blipFixups; // table-stream offsets of the blip-store entries' foDelay
    std::vector<KVWordInlinePicture> inlinePictures;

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

    // The drawing group of the floating frames (DggInfo); its size.
    int WriteDrawingGroup(CArchive& ar, int offset);

private:
    void WriteMainStreamBody(CArchive& ar, DWORD& cbMac);
    int WriteFkpPages(CArchive& ar);
    int WriteStyleSheet(CArchive& ar);
    int WriteSectionTable(CArchive& ar);
    int WriteBinTables(CArchive& ar);
    int WriteFontTable(CArchive& ar);
    int WriteDop(CArchive& ar);
    int WriteNoteTables(CArchive& ar);
    int WriteTextBoxTables(CArchive& ar);
    int WriteHeaderTable(CArchive& ar);
    int WriteFieldTable(CArchive& ar);
    int WriteBookmarks(CArchive& ar);
    int WriteLists(CArchive& ar, int offset);
    int WriteShapeAnchors(CArchive& ar);
    int WriteDataStreamItems(CArchive& ar);
    int WriteDelayedBlips(CArchive& ar, DWORD offset);
    std::vector<DWORD> frameSpids;     // the shape id of each floating frame
    std::vector<DWORD> delayedOffsets; // where each floating picture's BLIP lies in "WordDocument"
};
