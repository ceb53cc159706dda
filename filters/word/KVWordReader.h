#pragma once
// Reads a Word 97 file: opens its streams, keeps the file information block and the whole
// table stream, and turns the tables they point to into the lists the converter walks (pieces,
// formatted-page bin tables, sections, styles, fonts, lists, bookmarks, notes, text boxes, the
// drawing group and the document properties). Formatted pages are read later, one at a time.
#include <memory>
#include <vector>

#include "filters/word/KVWordFbse.h"
#include "filters/word/KVWordListRecords.h"
#include "filters/word/KVWordPieceDesc.h"
#include "filters/word/KVWordPropRecord.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordShape.h"
#include "filters/word/KVWordStyle.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

class IStorage;
class IStream;
class KVWordConverter;

// The "WordDocument" and table streams of the Word file being imported (the "Data" stream is
// g_pWordDataStream); the reader opens them and the filter releases them.
extern IStream* g_pWordDocumentStream;
extern IStream* g_pWordTableStream;
// Releases the three source streams of the import and forgets them.
void ReleaseWordStreams();

class KVWordReader {
public:
    static constexpr size_t kFibSize = 1023;
    static constexpr size_t kPageSize = 512;

    explicit KVWordReader(IStorage* storage);
    virtual ~KVWordReader() = default;
    KVWordReader(const KVWordReader&) = delete;
    KVWordReader& operator=(const KVWordReader&) = delete;

    void SetConverter(KVWordConverter* wordConverter) { converter = wordConverter; }
    // A stream of the storage opened for reading; null when it is not there.
    IStream* OpenStream(const WCHAR* name);
    // 1 when the whole file was read, 0 at the first failure.
    int Read();

    // Formatting in force while the text is converted. Each run lookup loads the formatted page
    // that covers a file position and answers where the run ends, -1 when no page covers it.
    LONG FindChpxRun(LONG fc);
    LONG FindPapxRun(LONG fc, LONG pieceIndex);
    // Folds the paragraph's style, the run's sprms and the piece modifier into the character
    // set; returns the converter's character-attribute index.
    int BuildRunProperties();
    // With useCurrent, the converter's paragraph-attribute index of the paragraph set as it
    // stands; otherwise fills the paragraph and table sets for the current paragraph run and
    // returns 0 (-1 when the run has no properties at all).
    int BuildParagraphProperties(BOOL useCurrent);
    void ApplyPieceModifier();
    // A modifier of one sprm: a value byte for one property field.
    void ApplyPrm0(int isprm, BYTE val);
    // Makes current the section that starts after the section mark at cp; 1 when found.
    int SwitchSection(LONG cp);
    // The first style named exactly name, or null.
    KVWordStyle* FindStyleByName(const WCHAR* name);
    // The font description of font i, or null when there is no such font.
    LOGFONT* GetFontInfo(int i);

    // The FIB's 32-bit value at offset (0 past the bytes read).
    DWORD FibDWord(size_t offset) const;
    WORD FibWord(size_t offset) const;

    // Character counts of the stories.
    LONG ccpText = 0, ccpFtn = 0, ccpHdd = 0, ccpMcr = 0, ccpAtn = 0, ccpEdn = 0, ccpTxbx = 0,
         ccpHdrTxbx = 0;
    // The note PLCs as raw 32-bit values; empty when the file has none.
    std::vector<LONG> footnoteRefs, footnoteTexts, endnoteRefs, endnoteTexts;
    LONG footnoteRefStyle = -1; // the footnote-reference style's slot, -1 none

    // The converter's place in the text.
    LONG currentPiece = 0;
    LONG charsLeftInPiece = 0;
    LONG currentFc = 0;
    BOOL currentPieceWide = FALSE;

    // The piece table: n + 1 CPs and n pieces.
    std::vector<LONG> pieceCps;
    std::vector<KVWordPieceDesc> pieces;

    LONG currentChpxRun = -1;

    std::vector<BYTE> dop;
    std::vector<BYTE> fib;   // the first bytes of "WordDocument", at most kFibSize
    std::vector<BYTE> table; // the whole table stream

    // Per section (n + 1 entries): the converter's start value and the section index it used.
    std::vector<LONG> sectionStartValues;
    std::vector<LONG> sectionIndexes;

    BYTE dontAdjustLineHeightInTable = 1;
    BYTE dontUseHtmlAutoSpacing = 0;

    std::vector<KVWordTextBox> mainTextBoxes;
    std::vector<KVWordTextBox> headerTextBoxes;

    IStorage* storage = nullptr;          // not owned
    KVWordConverter* converter = nullptr; // not owned

    std::vector<std::unique_ptr<KVWordSep>> sections;
    std::vector<LONG> sectionCps; // n + 1
    LONG currentSection = -1;

    // The bin tables: n + 1 file positions, then n page numbers; the count of file positions.
    std::vector<LONG> chpxBinTable;
    LONG chpxFcCount = 0;
    bool chpxPositionsRise = false; // set when the table is loaded: its positions never fall
    // The character page last looked into, its number and stream, and whether its run
    // positions never fall.
    BYTE risingCheckedPage[kPageSize] = {};
    bool risingCheckedValid = false;
    bool risingCheckedResult = false;
    LONG risingCheckedPn = -1;
    const IStream* risingCheckedStream = nullptr;
    std::vector<LONG> papxBinTable;
    LONG papxFcCount = 0;
    // The paragraph page last looked into, its number and stream.
    BYTE papxCachedPage[kPageSize] = {};
    LONG papxCachedPn = -1;
    const IStream* papxCachedStream = nullptr;

    // One whole FFN per font, its length byte included.
    std::vector<std::unique_ptr<KVWordRecordBytes>> fonts;
    KVWordStyleTable styles;

    std::vector<BYTE> clx;
    std::vector<std::unique_ptr<KVWordRecordBytes>> prcs; // the Prc grpprls in file order

    std::vector<std::unique_ptr<KVWordFbse>> blips;
    KVWordShapeList shapes; // the top-level shapes of every drawing

    std::vector<CString> bookmarkNames;
    std::vector<LONG> bookmarkStarts, bookmarkEnds;

    LONG lstfCount = 0;
    LONG lfoCount = 0;
    std::vector<std::unique_ptr<KVWordLvl>> levels;
    std::vector<std::unique_ptr<KVWordLfo>> lfos;
    std::vector<std::unique_ptr<KVWordLstf>> lstfs;

    SHORT currentStyleAtt = 0; // the converter's paragraph-attribute index of the current style
    BYTE papxPage[kPageSize] = {};
    LONG currentPapxRun = -1;
    WORD currentStyle = 0;
    BYTE chpxPage[kPageSize] = {};
    LOGFONT logFont;

private:
    void Init();
    // The bytes [fc, fc + count) of the table stream, or null when they are not all there.
    const BYTE* TableBytes(uint64_t fc, uint64_t count) const;
    bool ReadTableStream();

    int LoadNotePlcs();
    int LoadSections();
    int LoadChpxBinTable();
    int LoadPapxBinTable();
    int LoadFonts();
    int LoadStyleSheet();
    int LoadPieceTable();
    // Refuses pieces whose positions run backwards or whose text lies past "WordDocument";
    // the last piece is cut to the characters there are.
    bool FitPiecesToText();
    int LoadDrawingGroup();
    int LoadTextBoxes();
    int LoadBookmarks();
    int LoadLists();
    int LoadDop();

    // Reads page pn of "WordDocument" into page; false (page unchanged) when it is not there.
    bool ReadFkpPage(LONG pn, BYTE* page) const;
    // The character or paragraph properties a paragraph of style istd starts from.
    void StyleCharacterProps(WORD istd, KVWordChp& chp) const;
    void StyleParagraphProps(WORD istd, KVWordPap& pap) const;
};

// A wide name as a narrow string of the system code page and back: characters up to 255 as
// their low byte, others as their code-page bytes. The reader's bookmark and font names.
CString NarrowedThroughCodePage(const WCHAR* text, size_t length);
