#pragma once
// Carries a document between the Word records read by the reader and the document body: the
// import walks the Word stories into pages, frames, lines and attributes of a KVContents.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropRecord.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordTap.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CTable;
class IStream;
class KVWordFbse;
class KVContents;
class KVFrame;
class KVLine;
class KVLineList;
class KVPage;
class KVWordBorder;
class KVWordField;
class KVWordReader;
class KVWordShading;
class KVWordWriter;
class KVWordChpxRun;
class KVWordTable;
class KVDPen;
class KVDBrush;
class KVDShade;
class KVDrawObj;
class KVFrameList;
class KVTemplate;
class KVWordFspa;
class KVWordShape;
class KVWordShapeProp;
struct KVPageDef;
struct KVPageNumberInfo;
struct KVWordHeaderStory;

// One registered list: the override it belongs to and a counter with its flags per level.
struct KVWordListCounters {
    LONG ilfo = 0;
    LONG counter[9] = {};
    BYTE flags[9] = {}; // 0x20 a restart is pending, 0x10 copied to the line
};

// The column blocks of a page that continuous sections share.
struct KVWordColumnBlocks {
    LONG pageHoldsBlock = 0;  // the page holds a block a continuous section started
    LONG block = 0;           // the current block
    LONG lineCount = -1;      // the lines the block's paragraphs counted; -1 as it starts
    LONG height = 0;          // the height of the block's text, shared out over its columns
};

// The text cursor SeekCp fills.
struct KVWordTextCursor {
    LONG cp = 0;
    LONG piece = 0;
    LONG fc = 0;
    LONG charsLeft = 0;
    LONG wide = 0;
};

// The paragraph run at the reader's place: its file position, bytes per character and where the
// run ends (-1 when no formatted page covers it).
struct KVWordTextRun {
    LONG fc = 0;
    LONG width = 1;
    LONG end = -1;
    LONG charsLeft = 1; // in the piece, at least 1
    // The characters up to the run's end, or the rest of the piece when the run end is not
    // ahead; never past the piece.
    LONG Span() const
    {
        const LONG span = end > fc ? (end - fc) / width : charsLeft;
        return span < 1 ? 1 : span > charsLeft ? charsLeft : span;
    }
};

// The working members the nested stories (cells, framed paragraphs, text boxes, headers) save
// and restore around themselves.
struct KVWordStoryState {
    LONG largestSize = 0;
    LONG newParagraph = 1;
    LONG lineWidth = 0;
    LONG previousListLevel = -1;
    LONG previousListOverride = -1;
    LONG spaceSize = 0;
    LONG lastSize = 0;
    LONG usedHeight = 0;
    LONG lineCounter = 0;
    WORD paraAtt = 0;
    LONG widthLimit = 0;
};

// A field being imported: its classification, instruction and result text, and the number its
// start and end nodes carry.
struct KVWordOpenField {
    std::unique_ptr<KVWordField> field;
    std::u16string instruction;
    std::u16string result;
    LONG inInstruction = 1;
    LONG firstResultChar = -1;
    LONG fieldNumber = -1;
    LONG startNode = -1;
    KVLine* startLine = nullptr;
    CString target;
};

// Where a floating shape goes: its offsets, what they are relative to (horizontal 0 margin,
// 1 page, 2 column; vertical 0 margin, 1 page, 2 paragraph, 3 line), Word's wrap kind, the
// below-text bit and the wrap side.
struct KVWordPlacement {
    LONG x = 0;
    LONG y = 0;
    SHORT horizontal = 0;
    SHORT vertical = 0;
    SHORT wrap = 0;
    BYTE belowText = 0;
    BYTE wrapSide = 0;
};

// The reader's place in the text and the property sets, kept around a nested story.
struct KVWordPlaceData {
    LONG piece = 0, charsLeft = 0, fc = 0;
    BOOL wide = FALSE;
    LONG chpxRun = -1, papxRun = -1;
    BYTE chpx[512] = {}, papx[512] = {};
    WORD style = 0;
    SHORT styleAtt = 0;
    KVWordPap pap;
    KVWordChp chp;
    KVWordTap tap;
    LONG cp = 0, att = -1, lineCounter = 0, newParagraph = 1, lineWidth = 0, runSize = 0;
    KVLine* firstLine = nullptr;
};
using KVWordPlace = std::unique_ptr<KVWordPlaceData>;

class KVWordConverter {
public:
    static constexpr LONG kLargest = 0x7FFFFFFF;
    // A damaged file must not make pages without end: the import stops adding pages here.
    static constexpr int kMaxPages = 10000;
    // A lower page limit, for a caller that must keep every import short (a fuzz run); 1 to
    // kMaxPages.
    void SetMaxPages(int pages) { maxPages = std::clamp(pages, 1, kMaxPages); }

    KVWordConverter();
    virtual ~KVWordConverter();
    KVWordConverter(const KVWordConverter&) = delete;
    KVWordConverter& operator=(const KVWordConverter&) = delete;

    void SetReader(KVWordReader* wordReader) { reader = wordReader; }
    void SetWriter(KVWordWriter* wordWriter) { writer = wordWriter; }
    KVContents* Body() const { return body.get(); }

    // 1 when the body was built, 0 when the document has no fonts.
    int ImportDocument();

    // What the reader asks while properties are resolved: the body's attribute index for the
    // property set, found or added, and the number of body pages made so far.
    virtual int FindOrAddTextAtt(const KVWordChp& chp);
    virtual int FindOrAddParaAtt(const KVWordPap& pap);
    virtual LONG GetBodyPageCount() const;

    // Value mappings.
    static COLORREF MapColorIndex(DWORD ico);
    static int MapJustification(int jc);
    static int MapBorderStyle(int brcType);
    static int MapNumberFormat(int nfc);
    static int MapNumberStyleToWord(int style);
    static COLORREF ShadingToGrey(int ipat);
    static LONG HalfPointsToTwips(LONG hps);
    static LONG EighthsToTwips(LONG width);
    static LONG EmuToTwips(LONG emu);
    static LONG EmuLineWidthToTwips(LONG emu);
    // Fills the pen from the border; 0 (the pen unchanged) without a pen.
    static int ConvertBorder(const KVWordBorder* border, KVDPen* pen, BOOL rgb);
    // The border as the model's style, width (twips, -1 none) and colour (-1 none).
    struct BorderLine {
        int style = 0;
        LONG width = 5;
        LONG colour = -1;
    };
    static int ConvertBorder(const KVWordBorder* border, BorderLine* line, BOOL rgb);
    // Fills the colours and pattern of a paragraph's border-and-shading block.
    void ConvertShading(const KVWordShading* shd, KVParaAtt& att) const;
    static BOOL IsDarkShading(const KVWordShading& shd, BOOL rgb);

    // Property conversion.
    void ConvertCharProps(KVTextAtt& att, const KVWordChp& chp);
    void ConvertParaProps(KVParaAtt& att, const KVWordPap& pap);
    LONG ComputeLineSpacing(const KVWordPap& pap, LONG size, int* percent);
    LONG LineHeightOnGrid(LONG height, double factor, int* snapped) const;
    int MapFontIndex(int ftc) const;
    int MapStyleIndex(int istd) const;
    LONG GetParaLineHeight(int index, LONG size) const;
    LONG GetParaLineGap(int index, LONG size) const;
    // count UTF-16 units from "WordDocument" at fc; fewer at the end of the stream.
    std::vector<WCHAR> ReadTextChars(LONG fc, LONG count, BOOL wide) const;
    int SeekCp(LONG cp, KVWordTextCursor& cursor);
    int FindNoteIndex(LONG cp) const;
    KVWordListCounters* RegisterParagraphList();

    // Sections and pages.
    void BuildPageDef(KVPageDef& def);
    KVPage* AddPage(BOOL bodyFlag, BOOL webFlag);
    // A continuous section with other columns: the page's current column block ends where its
    // text ends and a block of the section's columns follows. 1 when a block was started, 0
    // when nothing changes, -1 when the page holds no further block.
    int StartColumnBlock(const KVWordSep& previous);
    // The page definition of the block that ends (its columns, and the height its text takes
    // shared out over them) and of the block that starts below it. 1 when the ending block
    // counted an odd number of lines over more than one column.
    int ApplyColumnBlock(KVPageDef& def, const KVWordSep& previous);
    // The frames of the block that ends cut to its height, and the frames of the new block.
    void AddColumnBlock(class KVFrameList* frames, const KVWordSep& previous);
    int CreateNoteArea();
    void ApplyPageNumberField(int attIndex);
    static int CompareHeaderFooter(KVPage* a, KVPage* b);
    void FinishPages();

    // Text.
    int ImportRun(LONG firstCp, LONG count, KVLineList* lines, const WCHAR* chars);
    // The leading characters of chars[0, count) that only add text to the line being filled, as
    // ImportRun would add them, at once; their number (0 when the first is not such).
    LONG AppendPlainChars(const WCHAR* chars, LONG count, LONG size, KVLineList* lines);
    int MakeNodeForChar(LONG cp, WCHAR c, KVCharNode& node);
    int MakeNoteRefNode(LONG cp, KVCharNode& node);
    WCHAR MapSymbolFontChar(WCHAR c, int attIndex) const;
    void FinishParagraph(const KVCharNode& node, KVLineList* lines, KVLine* firstLine, LONG cp);
    KVLine* MakeAnchorLine(KVFrame* frame, BOOL withParagraphEnd);
    int ApplyListNumber(KVLineList* lines);
    int ImportFieldChar(LONG cp, WCHAR c, KVCharNode& node, KVLine* line);

    // Tables.
    LONG CollectTableRows(LONG cp, LONG runEnd, int depth, KVWordTable* collector);
    KVFrame* FlushPendingTable(KVLineList* lines, KVWordTable* collector);
    KVFrame* BuildTable(KVWordTable& table);
    int FinishTableCells(CTable* table, KVWordTable& rows);
    // Anchor, offsets, wrap and distances of a floating table's frame.
    void ApplyTablePosition(const KVWordTap& tap, KVFrame* frame);

    // Shapes and pictures.
    static int MapShapeType(int wordType);
    static int MapFillPatternIndex(int index);
    // The picture bits of a picture-store entry in a new zeroed local block, or null.
    void* ReadBlip(const KVWordFbse& entry, IStream* stream, BOOL fromData) const;
    KVFrame* CreatePictureFrame(const RECT& rect, const CString* name, const KVWordFbse* fbse,
                                IStream* stream, BOOL fromData);
    KVFrame* ImportFloatingShape(LONG cp);
    KVFrame* ImportInlinePicture();
    void ApplyShapePlacement(KVFrame* frame, const KVWordPlacement& placement);
    // 1 when a text-box story of the shape was imported into the frame.
    int AttachTextBoxText(KVFrame* frame, DWORD spid);
    // The body's anchored frames in the drawing order of the Word shapes.
    void ReorderAnchoredFrames();

    // Drawn shapes: the frame of one shape record anchored as given (group members carry the
    // group's anchor with their own rectangle), or null for a shape that makes none.
    KVFrame* CreateShapeFrame(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup);
    KVFrame* ImportGroupShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup);
    KVFrame* ImportLineShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup);
    KVFrame* ImportArcShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup);
    KVFrame* ImportFreeformShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup);
    KVFrame* ImportAutoShape(const KVWordFspa& anchor, KVWordShape& shape, BOOL inGroup);
    // The autoshape of a model shape code placed in rect; null for a code no family owns.
    static KVTemplate* CreateAutoShape(const RECT& rect, int code);
    // Moves and scales the member frames so that together they fill the group's rectangle.
    static void ScaleGroupChildren(const RECT& group, KVFrameList& children);
    // Applies the shape's drawing properties to the frame and its drawing object (either may be
    // null); insets, when given, receive the text margins.
    void ApplyShapeProperties(KVFrame* frame, KVDrawObj* content, KVWordShape& shape, RECT* insets);
    // The text of a WordArt shape from properties[position] on, as the frame's one line.
    void ImportWordArt(const KVWordShape& shape, size_t position, KVFrame* frame);
    // One drawing property each.
    static void ApplyTextMargins(RECT& margins, const KVWordShapeProp& property);
    static void ApplyShadowProperty(KVDShade& shade, const KVWordShapeProp& property);
    void ApplyWrapDistance(const KVWordShapeProp& property);
    static void ApplyLineProperty(KVDrawObj& object, const KVWordShapeProp& property);
    void ApplyFillProperty(KVDBrush& brush, const KVWordShapeProp& property);
    // A picture property (pib, or fillBlip): the picture-store entry it names for a picture
    // fill, or null.
    const KVWordFbse* ApplyPictureBlip(KVDBrush& brush, const KVWordShapeProp& property);

    // Export: the body's stories handed to the writer, then the runs joined and the paragraphs
    // ended. 1.
    int ExportDocument();
    void ExportMainText();
    void ExportFrame(KVFrame* frame, int depth);
    void ExportLines(KVLineList* lines, int flag, int depth);
    void ExportLine(KVLine* line, int flag, int depth);
    void MergeRunsAndEndParagraphs();
    static int IsSamePageSetup(KVPage* a, KVPage* b);
    void ExportNotes();
    // The header and footer stories of every section, after the footnotes.
    void ExportHeadersFooters();
    // One header or footer area as a story ending in a paragraph mark; its character count.
    LONG ExportHeaderFooterStory(KVFrame* area);
    // The endnote lines met in the text, after the header story.
    void ExportEndnotes();
    void ExportTextBoxes();
    void ExportFrames(KVFrameList* frames, int selection);
    void ExportGroupTextBoxes(KVFrameList* members);
    void ExportTextBoxStory(KVLineList* lines);
    int ExportRubyGroup(KVLine* line, int start, int depth);
    // One character entry of the writer, counted.
    KVWordChpxRun& AddExportRun(BYTE variant, WORD c, WORD attr, DWORD key, LONG picturePosition = 0);
    WORD GetLastRunAttr() const;
    WORD GetLastRunChar() const;

    // Lists, tables, pictures and drawn objects on export.
    void ExportListDefinition(WORD paraAttr, WORD bulletIndex, WORD bulletChar, int period);
    void ExportTable(KVFrame* frame, int storyFlag, int depth, KVFrame* holder);
    struct CellPiece {
        LONG left = 0, top = 0, right = 0, bottom = 0;
        class CTableCell* cell = nullptr; // null: continuation of a merged cell above
    };
    void ExportTableRow(KVFrame* frame, std::vector<std::vector<CellPiece>>& rows, size_t row, int depth,
                        KVFrame* holder);
    static void InsertByLeftEdge(std::vector<CellPiece>& pieces, const CellPiece& piece);
    static void ExportCellBorders(const class CTableCell* cell, KVWordTc& tc, KVWordTap& tap, int index);
    static void ExportCellShading(int index, const class CTableCell* cell, KVWordTap& tap);
    static void ExportTableBorders(const KVWordTc& tc, KVWordTap& tap);
    void InsertSeparatorLine();
    void ExportInlinePicture(KVFrame* frame);
    void ExportDrawingObject(KVFrame* frame);
    static int IsTableOrGroupWithTable(const KVFrame* frame);
    // 1 when the text of the page's frames anchors a group that holds a table.
    int PageHasGroupedTable(const KVPage* page) const;
    static int IsGraphicOrGroupWithGraphic(const KVFrame* frame);

    // Export state.
    LONG footnoteFlag = 0;
    LONG endnoteFlag = 0;
    LONG nextShapeId = 1026;
    LONG sectionWritten = 0;
    std::vector<WCHAR> pendingNumber;
    WORD pendingNumberAttr = 0;
    WORD pendingBullet = 0;
    std::vector<std::vector<LONG>> listIndents; // of the paragraphs of each exported list
    std::vector<std::unique_ptr<KVFrame>> exportFrames; // frames made for the export (rules)
    std::vector<KVPage*> exportSectionPages; // the first page of every exported section
    LONG headerStory = 0;                    // a header or footer story is being written
    struct PendingEndnote {
        KVLine* line;
        KVPage* page;
        KVFrame* frame;
    };
    std::vector<PendingEndnote> pendingEndnotes; // endnote lines of the text, in order

    // Headers, footers, framed paragraphs.
    void ImportHeadersFooters();
    // The file has a table of header and footer stories (they may be empty).
    bool HasHeaderFooterStories() const;
    int ImportHeaderStory(DWORD flags, KVWordHeaderStory& story, int firstPage, int endPage,
                          const KVWordSep& sep);
    LONG ImportFramedParagraphs(LONG cp, KVLineList* outer);
    void ApplyFramePosition(const KVWordPap& pap, KVFrame* frame);

    // Working state (public for the tests and for the reader's property resolution).
    KVWordReader* reader = nullptr; // not owned
    KVWordWriter* writer = nullptr; // not owned
    std::unique_ptr<KVContents> body;

    LONG inContents = 0;
    LONG runSize = 0;
    WORD paraAtt = 0;
    LONG spaceSize = 0, lastSize = 0, largestSize = 0;
    std::unique_ptr<KVParaAtt> previousParaAtt;
    KVPage* currentPage = nullptr;
    // A body page the text has moved past is compressed while the rest is converted, unless the
    // headers and footers, added to every page at the end, would change them all.
    bool precompressPages = false;
    KVFrame* currentFrame = nullptr;
    LONG widthLimit = 0;
    LONG pageBodyHeight = 0;
    std::unique_ptr<KVWordColumnBlocks> columnBlocks;
    LONG usedHeight = 0;
    LONG currentCp = 0;
    LONG currentAtt = -1;
    LONG lineWidth = 0;
    LONG tallestObject = 0;
    LONG newParagraph = 1;
    LONG lineCounter = 0;
    LONG previousListLevel = -1;
    LONG previousListOverride = -1;
    std::vector<KVWordListCounters> lists;
    std::vector<WORD> levelBullets; // the bullet made for each list level record, 0 none
    LONG pageNumberFlag = 0;
    LONG pageNumberPending = 1;
    LONG pageNumberFieldFlag = 0;
    std::vector<KVWordOpenField> openFields;
    LONG borderSuppress = 0;
    LONG inCell = 0;
    LONG inTextBox = 0;
    LONG inTable = 0;
    LONG inFrame = 0;
    LONG inField = 0;
    LONG separatorFlag = 0;
    LONG headerFlag = 0;
    LONG suppressFlag = 0;
    LONG tabCounter = 0;
    LONG sectionBreak = 0;
    // Column breaks the section mark that ends a column block leaves: its own mark, then one
    // line holding only a break for each column of the block left empty (0: none).
    LONG blockEndBreaks = 0;
    LONG swapFont = 0;
    LONG widestLine = 0;
    LONG holdsFloatingObject = 0;
    LONG tablePlacement = 0;
    KVFrame* nestedStoryFrame = nullptr;
    std::unique_ptr<KVWordTable> pendingTable;
    std::unique_ptr<KVCharNodeArray> pendingAnchor;
    size_t bookmarkCursor = 0;
    std::vector<std::pair<size_t, WORD>> openBookmarks;
    LONG pictureFillIndex = -1; // 0-based picture-store entry of a picture fill, -1 none
    LONG textureFill = 0;       // the last fill was a texture
    RECT wrapDistances = {180, 0, 180, 0};
    LONG pageLimitReached = 0;
    int maxPages = kMaxPages;
    KVLine* paragraphFirstLine = nullptr;
    // The body font of each Word font index found so far (every run asks for two).
    mutable std::vector<int> fontIndexOf;
    LONG paragraphHadTabs = 0;

private:
    // Makes the reader's place current for cp (false when no piece holds it), finds the end of
    // the paragraph run there and, at the start of a paragraph, its properties.
    bool BeginTextRun(LONG cp, KVWordTextCursor& cursor, KVWordTextRun& run);
    // Moves the reader's place and cp on by span characters of the current piece.
    void AdvanceText(LONG span, LONG& cp);
    // The place is taken from the spare ones and given back to them when restored: a place is
    // some 28 KB, most of it the table row, and one is kept for every anchor character.
    KVWordPlace SaveReaderPlace();
    void RestoreReaderPlace(KVWordPlace place);
    std::vector<KVWordPlace> sparePlaces;
    int ImportFonts();
    void ImportStyles();
    void ConvertStyle(class KVStyleAtt& style, const class KVWordStyle& wordStyle, WORD number);
    void ImportMainText();
    // The story the CP lies in: 0 main, 1 footnotes, 2 headers, 3 endnotes, 4 the rest.
    int StoryOf(LONG cp) const;
    LONG EndnoteStart() const;
    KVLineList* GetFrameLineList();
    void CreateColumnFrames(class KVFrameList* list);
    // Column frames of the section in force from top to bottom, appended to the list (reuse, when
    // given, becomes the first column); the first of them becomes the current frame.
    void AddBlockFrames(class KVFrameList* list, LONG top, LONG bottom, KVFrame* reuse);
    // The text goes on at the top of the block starting at blockTop: the used height, the page
    // body height and the block's counters from there.
    void FinishBlockStart(LONG blockTop);
    // The height of a line of the paragraph attribute in force, at the largest size.
    LONG PendingLineHeight() const;
    // The paragraphs of the block that ends shared out over its columns: each column but the
    // last used ends with a column break, so that laid out the text keeps to the columns and
    // what follows the block does not rise into it. The height the tallest column needs.
    LONG ShareBlockOverColumns(KVLineList& lines, int columns);
    void AddBlockEndBreakLines(KVLineList* lines, const KVCharNode& mark);
    KVFrame* NewFrame(BYTE kind, const RECT& rect, BOOL inlineFlag, BOOL content);
    void AddPagesForUsedHeight(KVLineList*& lines);
    void MoveToNextPageBoundary();
    void SetPageNumberAlign(KVPageNumberInfo& info);
    // Reads and imports span characters at the reader's position into lines.
    void ImportSpan(LONG span, KVLineList* lines);
    // Walks the text from the reader's position up to endCp, as the main walk does.
    int ImportStoryText(LONG cp, LONG endCp, KVLineList*& lines, BOOL mainText);
    void SaveStory(KVWordStoryState& state) const;
    void RestoreStory(const KVWordStoryState& state);
    void StartBookmarks(KVLine* line, const KVCharNode& node);
    void EndBookmarks(KVLine* line, WORD attIndex);
    LONG MeasureCellHeight(KVWordTable& table, size_t row, size_t cell, LONG width);
    void ConvertCellBorders(const KVWordTap& tap, int cell, class CTableCell* tableCell);
public:
    // The background of a table cell from its shading: an outline rectangle of the cell's size
    // with no line, filled with the shading's colours and pattern.
    static void ConvertCellShading(KVWordShading shading, BOOL rgb, KVFrame* cellFrame);
private:
    void EndField(KVLine* line);
    void ImportRuby(struct KVWordOpenField& field, KVLine* line, const KVCharNode& node);
};
