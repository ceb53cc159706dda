#pragma once
// Reads an HWP 5.0 document (a compound file with "FileHeader", "DocInfo", the storage
// "BodyText" with one stream per section, and "BinData") into a new document body and writes
// that body as the "Contents" stream of a new compound file, which the program then opens as
// its own document. Built on the caller's stack, used for one Import.
//
// Every stream is read whole into memory (compressed ones inflated first) and parsed from
// there; every read is checked against the bytes really there, so a damaged file ends the
// import with 0 or with the class library's invalid-argument exception, never with a read
// outside the data.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "filters/hwp/Hwp5DocInfoTables.h"
#include "filters/hwp/Hwp5StreamBytes.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CObject;
class CTableCell;
class IStorage;
class IStream;
class KVBullet;
class KVBulletLevel;
class KVCharNodeArray;
class KVContents;
class KVField;
class KVFrame;
class KVFrameList;
class KVLine;
class KVLineList;
struct KVParaAtt;
class KVPage;
struct KVPageDef;

namespace hwp5_tag {
inline constexpr WORD kDocumentProperties = 16;
inline constexpr WORD kIdMappings = 17;
inline constexpr WORD kBinData = 18;
inline constexpr WORD kFaceName = 19;
inline constexpr WORD kBorderFill = 20;
inline constexpr WORD kCharShape = 21;
inline constexpr WORD kTabDef = 22;
inline constexpr WORD kNumbering = 23;
inline constexpr WORD kBullet = 24;
inline constexpr WORD kParaShape = 25;
inline constexpr WORD kStyle = 26;
inline constexpr WORD kDocData = 27;
inline constexpr WORD kForbiddenChar = 94;
inline constexpr WORD kParaHeader = 66;
inline constexpr WORD kParaText = 67;
inline constexpr WORD kParaCharShape = 68;
inline constexpr WORD kParaLineSeg = 69;
inline constexpr WORD kParaRangeTag = 70;
inline constexpr WORD kCtrlHeader = 71;
inline constexpr WORD kListHeader = 72;
inline constexpr WORD kPageDef = 73;
inline constexpr WORD kFootnoteShape = 74;
inline constexpr WORD kPageBorderFill = 75;
inline constexpr WORD kTable = 77;
inline constexpr WORD kCtrlData = 87;
}  // namespace hwp5_tag

// A control identifier: four characters, the first in the highest byte ("secd" = 0x73656364).
constexpr DWORD Hwp5CtrlId(const char (&id)[5])
{
    return (DWORD(BYTE(id[0])) << 24) | (DWORD(BYTE(id[1])) << 16) | (DWORD(BYTE(id[2])) << 8) |
           DWORD(BYTE(id[3]));
}

// HWP lengths are 1/7200 inch: twips = MulDiv(x, 1440, 7200).
LONG Hwp5UnitToTwips(LONG hwpUnits);
// HWP border line type -> the program's line style.
BYTE Hwp5LineStyle(int hwpLineType);
// HWP thickness code -> twips (the millimetre value, truncated); 0 for an unknown code.
LONG Hwp5ThicknessTwips(int thicknessCode);
// HWP hatch kind -> the program's fill pattern.
BYTE Hwp5HatchPattern(LONG hatch);
// HWP number style of a numbering level -> the bullet level's format.
BYTE Hwp5NumberFormat(int numberStyle);
// A list number in an HWP number shape (0 digits, 1 circled, 2 and 3 Roman, 4 and 5 letters,
// 8 syllables, 10 consonants, 12 Chinese numerals); digits where the shape has no sign for it.
CString Hwp5FormatNumber(int number, int shape);
// A bullet character of a symbol font (the private-use page the symbol fonts map to): its low
// byte is the font's code.
inline bool Hwp5IsSymbolFontBullet(WORD c) { return c >= 0xF000 && c <= 0xF0FF; }
// The paper kind of a paper size in twips (as the PAGE_DEF gives it, before any turn).
BYTE Hwp5PaperKind(LONG width, LONG height);

// The page setup of the last PAGE_DEF, in twips.
struct Hwp5PageSetup {
    LONG paperWidth = 0;
    LONG paperHeight = 0;
    LONG leftMargin = 0;
    LONG rightMargin = 0;
    LONG topMargin = 0;
    LONG bottomMargin = 0;
    LONG headerLength = 0;
    LONG footerLength = 0;
    LONG gutter = 0;
    DWORD attribute = 0;  // bit 0 landscape
    bool Landscape() const { return (attribute & 1) != 0; }
    // The top and bottom margins of the text area, as the native page definition holds them:
    // the header and footer areas lie within them.
    LONGLONG TextTopMargin() const { return LONGLONG{headerLength} + topMargin; }
    LONGLONG TextBottomMargin() const { return LONGLONG{footerLength} + bottomMargin; }
};

// The last "cold" control of the section.
struct Hwp5ColumnDef {
    WORD attribute = 0;
    LONG gap = 0;               // twips
    std::vector<LONG> widths;   // twips
    BYTE dividerType = 0;
    BYTE dividerThickness = 0;
    DWORD dividerColour = 0;
    // Attribute bits 2-9.
    int Count() const { return (attribute >> 2) & 0xFF; }
    bool SameWidth() const { return (attribute & 0x1000) != 0; }
};

// The last "atno" control: what the next note mark or number of the text becomes.
struct Hwp5AutoNumber {
    bool pending = false;
    int kind = 0;  // 0 page, 1 footnote, 2 endnote, 3 figure, 4 table, 5 equation
    WORD number = 0;
    WORD userSymbol = 0;  // read and not used, like the prefix and suffix
    WORD prefix = 0;
    WORD suffix = 0;
};

// The common header of an object control (table, drawing object, equation, form).
struct Hwp5ObjectHeader {
    DWORD attribute = 0;
    LONG verticalOffset = 0;    // HWP units
    LONG horizontalOffset = 0;  // HWP units
    LONG width = 0;
    LONG height = 0;
    LONG order = 0;
    WORD margins[4] = {};  // left, right, top, bottom, HWP units
    // The object rectangle in twips.
    RECT Rect() const;
};

// A cell's LIST_HEADER.
struct Hwp5CellHeader {
    DWORD paragraphs = 0;
    DWORD attribute = 0;
    WORD column = 0;
    WORD row = 0;
    WORD columnSpan = 1;
    WORD rowSpan = 1;
    LONGLONG width = 0;   // HWP units
    LONGLONG height = 0;  // HWP units; a stored 0 counts as 282
    bool storedHeight = false;
    WORD margins[4] = {};  // left, right, top, bottom
    WORD borderFill = 0;   // from 1
    // Working rectangle, HWP units, then twips.
    LONGLONG left = 0, top = 0, right = 0, bottom = 0;
};

// The line and fill information of a shape component.
struct Hwp5LineFill {
    DWORD lineColour = static_cast<DWORD>(-1);
    LONG thickness = 0;  // twips
    DWORD lineAttribute = 0;
    DWORD fillKind = 0;
    DWORD backColour = 0;
    DWORD patternColour = 0;
    LONG hatch = -1;
    DWORD gradationColours[2] = {};
    BYTE gradationType = 0;
};

// What a caption's LIST_HEADER says.
struct Hwp5CaptionInfo {
    DWORD direction = 3;  // 0 left, 1 right, 2 top, 3 bottom
    LONG width = 0;       // twips
    LONG gap = 0;         // twips
    LONG height = 0;      // twips, the growth of the running height
};

// Where a caption of a height stands beside its object: on the side the caption names, the gap
// away from it. Above or below it is as wide as the object; at the left or the right it keeps
// its own width (the object's when it has none) and the object's top and bottom.
RECT Hwp5CaptionRect(const RECT& object, LONG captionHeight, const Hwp5CaptionInfo& info);

// The field between a field start and its end in the text.
struct Hwp5OpenField {
    enum State { kNone, kKept, kDropped };
    State state = kNone;
    DWORD id = 0;
    CString command;
    CString text;  // the characters shown inside the field
};

class KVHwp5Reader {
public:
    // At most this many pages are made: a damaged file cannot make the body grow without end.
    static constexpr int kMaxPages = 10000;
    // A lower page limit, for a caller that must keep every import short (a fuzz run); 1 to
    // kMaxPages.
    void SetMaxPages(int pages) { m_maxPages = std::clamp(pages, 1, kMaxPages); }

    KVHwp5Reader();
    virtual ~KVHwp5Reader();
    KVHwp5Reader(const KVHwp5Reader&) = delete;
    KVHwp5Reader& operator=(const KVHwp5Reader&) = delete;

    // 1 when the HWP file at source became a native file at temporary, 0 otherwise. The class
    // library's exceptions (a stream that cannot be created, a number beyond a table) reach the
    // caller.
    int Import(LPCTSTR source, LPCTSTR temporary);
    // After a refused Import: the file header said the document has a password.
    bool RefusedForPassword() const { return m_passwordProtected; }

    BOOL ReadFileHeader();
    BOOL LoadDocInfo();
    BOOL ConvertDocInfo();
    BOOL ReadBodyText();
    BOOL ReadBinData();

    // Stream access.
    // The stream name of storage opened for reading, or null when it is missing.
    static IStream* OpenSubStream(IStorage* storage, LPCTSTR name);
    // The whole stream; FALSE when it cannot be sized or read.
    static BOOL ReadWholeStream(IStream* stream, std::vector<BYTE>& data);
    // Makes data the current stream, inflated when the document is compressed; FALSE when it
    // inflates to nothing.
    BOOL LoadStream(std::vector<BYTE> data);
    // Replaces the current stream with bytes already in their final form.
    void SetCurrentStream(std::vector<BYTE> data);
    void CloseStream();
    // n when n bytes were copied, 0 at the end of the stream, -1 when fewer than n remain.
    int ReadBytes(void* buffer, DWORD n);
    void Skip(LONGLONG n);
    BYTE ReadByte();    // 255 on failure
    WORD ReadWord();    // 0xFFFF on failure
    DWORD ReadDWord();  // 0xFFFFFFFF on failure
    LONG ReadLong();    // -1 on failure
    // A u16 count and that many UTF-16 units; at most maxUnits are kept, the rest skipped.
    CString ReadString(int maxUnits = 0x7FFF);
    BOOL ReadRecordHeader(WORD& tag, WORD& level, DWORD& size);
    // Back to the start of the last header read.
    void UnreadRecordHeader();
    size_t StreamPosition() const { return m_position; }
    size_t StreamSize() const { return m_stream.size(); }
    bool AtStreamEnd() const { return m_position >= std::min(m_limit, m_stream.size()); }
    // Skips to offset end of the stream when the position is before it.
    void SkipTo(uint64_t end);
    // While it lives, reads end at offset end (or the stream's end): a record reader cannot run
    // into the next record, and fields beyond its size read as failures.
    class RecordWindow {
    public:
        RecordWindow(KVHwp5Reader& reader, uint64_t end);
        ~RecordWindow();
        RecordWindow(const RecordWindow&) = delete;
        RecordWindow& operator=(const RecordWindow&) = delete;

    private:
        KVHwp5Reader& m_reader;
        size_t m_saved;
    };

    // Document information (attribute conversion).
    int FindOrAddFont(const CString& name);
    void ConvertParaShape(int paraShape);
    void ConvertStyle(int style);
    KVLine* MakeBulletLine(int level, const Hwp5Bullet* bullet, Hwp5Numbering* numbering);
    void AttachBulletLine(KVLineList* lines);
    // A level of a numbering's definition: its shape, and the texts before and after the number
    // when its pattern has them; no number when the program cannot write it as the file does.
    static std::unique_ptr<KVBulletLevel> NumberingLevel(const Hwp5Numbering& numbering, int level);
    static void KeepLevelIfReproduced(KVBullet& definition, int level, int number, const CString& text);
    void PlaceNumberingLevel(Hwp5Numbering& numbering, int level, const KVParaAtt& att);

    // Sections, pages and columns.
    BOOL ReadSection();
    void ReadSectionControl();
    void NewPage(int bodyFlag);
    void SetupPageDefinition(KVPageDef& pageDef);
    void MakeColumnFrames(KVFrameList* bodyFrames);
    void StartColumnBand();
    KVFrame* NewFrame(BYTE kind, const RECT& rect, BOOL anchored, BOOL makeContent);
    // The line list of a frame (the current column frame without one), made when missing.
    KVLineList* GetFrameLines(KVFrame* frame);

    // Paragraphs.
    // Reads the next paragraph's records, its text into `units` (the units as stored, a
    // control's eight included); FALSE when no paragraph with text is there. The caller keeps
    // `units` from paragraph to paragraph: the controls of a paragraph read paragraphs of their
    // own while its units are still being built into lines.
    BOOL ReadParagraph(std::vector<WORD>& units);
    BOOL BuildParagraphLines(const std::vector<WORD>& units, KVFrame* frame);
    BOOL ReadParagraphList(KVFrame* frame, DWORD count);

    // Paragraph controls other than sections, tables and objects. Each reads a CTRL_HEADER
    // and the records beneath it; a missing or unexpected record is left for the next read and
    // the paragraph goes on.
    void ReadHeaderFooter();
    void ReadNote();
    // FALSE when no "atno" control was there; otherwise it is the pending auto number.
    BOOL ReadAutoNumber();
    // The command of a kept field ("%clk", "%hlk", "%fmu") without a final ';', or none for a
    // field whose text is dropped.
    std::optional<CString> ReadFieldControl(DWORD* id = nullptr);
    void ReadBookmarkControl();
    void ReadPageControl();
    void ReadHiddenComment();
    // Overlapping characters and dutmal append their characters to nodes (none: dropped).
    void ReadOverlapControl(KVCharNodeArray* nodes, WORD att);
    // The previous body page's header and footer, copied onto the current page.
    void CopyHeaderFooter();

    // Objects in the text (code 11). The frame of a table, drawing object or equation, or none
    // when the control does not give one; its records are read either way.
    KVFrame* ReadObject();
    // Puts a frame anchored in the text into the master or the body anchored-frame list, in
    // stacking order: before the frames whose order is at least its own.
    void AddAnchoredFrame(KVFrame* frame);
    // The frame read by ReadObject that goes into the text after it (a table's caption), or none.
    KVFrame* TakeTrailingFrame();

    // Objects.
    void PlaceObject(const Hwp5ObjectHeader& header, KVFrame* frame);
    // A floating frame anchored to the paper or the page's margins moves, with its members or
    // cells, to where its anchor offsets put it; frames anchored to a line are placed by layout.
    void MoveToAnchor(KVFrame* frame) const;
    KVFrame* ReadShapeComponent(const RECT& topRect, int level);
    KVFrame* ReadShapeBody(const RECT& componentRect, const RECT& topRect, int level, bool& fit);
    KVFrame* ReadGroup(WORD count, const RECT& rect, int level);
    KVFrame* ReadTextBox(DWORD size, const RECT& componentRect, int level);
    // A drawing shape without text (line 78, rectangle 79, ellipse 80, arc 81, polygon 82,
    // curve 83) whose record body ends at end: a frame of its kind over the component
    // rectangle holding the shape, or none when the record gives none. A line that must keep
    // its size clears fit.
    KVFrame* ReadDrawingShape(WORD tag, uint64_t end, const RECT& componentRect, bool& fit);
    KVFrame* ReadEquation(const RECT& rect);
    // A caption's paragraphs in a text frame (kind 3, not anchored); size is its LIST_HEADER's.
    KVFrame* ReadCaption(DWORD size, Hwp5CaptionInfo& info);
    void FitToRect(KVFrame* frame, const RECT& rect);
    // The pen and brush of the line and fill information on the frame's outline (a text
    // frame) or drawing object.
    void ApplyLineFill(KVFrame* frame, const Hwp5LineFill& info);
    // An outline autoshape placed in rect with a shape code, or none for a code not made here.
    CObject* MakeAutoShape(const RECT& rect, LONG code);

    // Tables.
    KVFrame* ReadTableControl(const RECT& rect);
    KVFrame* BuildTable(WORD rows, WORD columns, const std::vector<WORD>& cellsPerRow,
                        const WORD* zone, const RECT& rect);
    BOOL ReadCellHeader(Hwp5CellHeader& header);
    void ApplyCellBorderFill(const Hwp5CellHeader& header, CTableCell* cell);

    // Pictures and embedded objects.
    CString GetBinDataName(int entry) const;
    KVFrame* ReadPicture(const RECT& componentRect);
    KVFrame* ReadOleObject(const RECT& componentRect);
    // The picture bytes of an embedded object's compound file, or an empty vector.
    static std::vector<BYTE> ExtractOlePresentation(LPCTSTR path);
    // The bytes of the linked file a picture name stands for (empty when it is none).
    std::vector<BYTE> ReadLinkedPicture(const CString& name) const;
    KVFrame* AttachPicture(const CString& name, std::vector<BYTE> bytes);

    // Reader state; the other HWP 5.0 parts of the reader use these names.
    IStorage* m_source = nullptr;
    std::unique_ptr<KVContents> m_body;
    bool m_compressed = false;
    bool m_distribution = false;  // sections in "ViewText", each deciphered first
    bool m_passwordProtected = false;
    std::vector<DWORD> m_idMappings;
    WORD m_sectionCount = 0;
    std::vector<CString> m_koreanFaces;
    std::vector<CString> m_englishFaces;
    std::vector<Hwp5BinData> m_binData;
    std::vector<Hwp5BorderFill> m_borderFills;
    std::vector<Hwp5TabDef> m_tabDefs;
    std::vector<Hwp5Numbering> m_numberings;
    std::vector<Hwp5Bullet> m_bullets;
    std::vector<Hwp5ParaShape> m_paraShapes;
    std::vector<Hwp5Style> m_styles;
    WCHAR m_sectionName[255] = {};
    int m_sectionIndex = 0;

    // The current paragraph header.
    DWORD m_charCount = 0;
    DWORD m_controlMask = 0;
    WORD m_paraShapeNumber = 0;
    BYTE m_styleNumber = 0;
    BYTE m_breakKind = 0;
    WORD m_charShapeCount = 0;
    WORD m_rangeTagCount = 0;
    WORD m_lineSegCount = 0;
    DWORD m_instance = 0;
    // The current paragraph's runs: (start position, character attribute index).
    std::vector<std::pair<DWORD, WORD>> m_runs;
    WORD m_paraAttIndex = 0;
    WORD m_styleIndex = 1;

    Hwp5PageSetup m_page;
    std::unique_ptr<Hwp5ColumnDef> m_columnDef;
    KVPage* m_currentPage = nullptr;
    int m_columnBand = 0;
    KVFrame* m_columnFrame = nullptr;
    LONG m_runningHeight = 0;
    LONG m_pageCapacity = 0;
    LONG m_bandHeight = 0;
    LONG m_bandLineCount = 0;
    LONG m_lastLineHeight = 0;
    // The lines of the paragraph being read, already counted in the band: a column definition
    // at the paragraph's start moves them into the band it opens.
    LONG m_paragraphHeight = 0;
    LONG m_paragraphLineCount = 0;
    // The lowest line bottom (HWP units, from the top of its list) of the line segments read
    // since it was last set to 0: the height a table cell's text takes.
    LONGLONG m_segmentBottom = 0;

    KVFrame* m_footnoteArea = nullptr;  // owned until placed
    KVFrame* m_endnoteFrame = nullptr;  // owned
    std::vector<CString> m_pictureNames;
    // The folder of the file being imported: linked pictures are read from it or below it only.
    CString m_documentFolder;
    KVLine* m_pendingBulletLine = nullptr;  // owned
    bool m_pendingIsBullet = false;

    bool m_readingMasterPage = false;
    bool m_readingNested = false;  // a cell or text box
    bool m_firstColumnDef = true;
    // Set by the last section control read: its text goes on on a new page (a section
    // definition, or a column definition that found no room for another band).
    bool m_controlStartsPage = false;
    LONG m_lastHeaderFooter = -1;
    Hwp5AutoNumber m_autoNumber;
    Hwp5OpenField m_field;

private:
    // DocInfo records.
    BOOL ReadDocumentProperties(DWORD size);
    BOOL ReadIdMappings(DWORD size);
    void ReadBinDataEntry(uint64_t end);
    BOOL ReadFaceNames();
    BOOL ReadBorderFill(uint64_t start, uint64_t end);
    void ReadCharShape(uint64_t end);
    void ReadTabDef(DWORD size, uint64_t end);
    void ReadNumbering(uint64_t end);
    void ReadBullet(uint64_t end);
    void ReadParaShape(uint64_t end);
    void ReadStyle(uint64_t end);
    void ReadFace(int group);

    // Sections.
    void ReadSectionDefinition(uint64_t end);
    void ReadColumnDefinition(uint64_t end);
    void BreakPages();
    void FillBand(KVPageDef& pageDef, int band, LONG paperWidth) const;
    void TakeColumnDivider(KVPageDef& pageDef, bool firstBand) const;
    // first, when given, is a frame of the page that takes the first column's place.
    void AddColumnFrames(int band, LONG top, LONG bottom, KVFrame* first = nullptr);
    void ReshapeOpenBand(int band);
    void CountPageCapacity();

    // Paragraphs.
    void SkipControl();
    void MarkPageBreak(KVLine* line);
    void ApplyBreakKind(KVLine* current);
    KVLine* StartLine(KVFrame* frame);
    void AppendCharacter(KVLine* line, WORD code, WORD att);
    void AppendNoteMark(KVLine* line, WORD att);
    void AppendAutoNumber(KVLine* line, WORD att);
    void StartField();
    void EndField(KVLine* line, WORD att);
    KVField* MakeImportedField(LONG number) const;
    // Reads a CTRL_HEADER (with a body when sizeRequired) and its identifier; any other record
    // is left unread and gives FALSE. end is the end of the header's body.
    BOOL ReadControlHeader(bool sizeRequired, uint64_t& end, WORD& level, DWORD& id);
    // Passes over the records that lie deeper than a control header of that level.
    void SkipRecordsBelow(WORD level);
    // Reads a control whose text, if any, is not kept: its header, then readBody(id) within the
    // header's body, then past the body and every record beneath it. FALSE when no header.
    template <class ReadBody>
    BOOL ReadLeafControl(bool sizeRequired, ReadBody&& readBody);
    void ReadDutmal(KVCharNodeArray* nodes, WORD att);
    KVFrame* CopyHeaderFooterFrame(const KVFrame& from);

    // Import end.
    void PlaceFootnoteArea();
    void MoveEndnotes();
    void LayOutPageOrigins();
    BOOL WriteTemporaryFile(LPCTSTR temporary);

    Hwp5StreamBytes m_stream;
    size_t m_position = 0;
    // Reads stop here: the end of the record being read, or the end of the stream.
    size_t m_limit = SIZE_MAX;
    size_t m_lastHeaderPosition = 0;
    int m_pageCount = 0;
    int m_maxPages = kMaxPages;
    bool m_pageLimitReached = false;
    // Controls that hold paragraphs that hold controls: at most this deep.
    int m_nesting = 0;
    KVFrame* m_trailingFrame = nullptr;  // owned until put into the text
    // Header and footer copies stop at this many nodes in all: a short header on a huge number
    // of pages cannot make the body grow without end.
    size_t m_copiedHeaderNodes = 0;
};

// A line holds at most this many nodes: node indexes are 16 bits wide; further nodes are
// dropped.
void Hwp5AppendNode(KVLine* line, BYTE kind, BYTE flags, WORD att, DWORD value);
