#pragma once
// Reads an HWP 3.0 document into a new document body and writes that body as the "Contents"
// stream of a new compound file, which the program then opens as its own document. Created with
// new by the open command, used for one Import and deleted; the body stays owned by the reader.
//
// The source file is read whole when the import starts (a read from the disk for every field cost
// more than the reading itself); its bytes are read from there, or from the inflated body when
// the file is compressed.
// Every read is checked against the bytes really there: a short read sets a sticky failure that
// ends the text where it was cut, so a damaged file gives 0 or a shorter document, never a read
// outside the data or an endless loop.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "filters/hwp/Hwp3CharShapeMemo.h"
#include "filters/hwp/Hwp3ControlBlocks.h"
#include "filters/hwp/Hwp3Layout.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "filters/hwp/Hwp3TableLookup.h"
#include "platform/base/CFile.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CTableCell;
class KVContents;
class KVFrame;
class KVLine;
class KVLineList;
class KVPage;

class KVHwp3Reader {
public:
    // At most this many pages are made; the text after them is dropped, so a small damaged file
    // cannot make the body grow without end.
    static constexpr int kMaxPages = 10000;
    // A lower page limit, for a caller that must keep every import short (a fuzz run); 1 to
    // kMaxPages.
    void SetMaxPages(int pages) { m_maxPages = std::clamp(pages, 1, kMaxPages); }
    // Texts inside controls inside texts are passed over at most this deep.
    static constexpr int kMaxNesting = 16;

    KVHwp3Reader();
    virtual ~KVHwp3Reader();
    KVHwp3Reader(const KVHwp3Reader&) = delete;
    KVHwp3Reader& operator=(const KVHwp3Reader&) = delete;

    // 1 when the HWP 3.0 file at source became a native file at temporary, else 0 (the caller
    // then tries the HWP 5.0 reader). A "Contents" stream that cannot be created raises the class
    // library's file exception.
    int Import(LPCTSTR source, LPCTSTR temporary);
    // The same for the bytes of the file at source, already in memory (a fuzz run's input): the
    // file itself is not read, its folder is where the files it links are looked for.
    int ImportBytes(std::vector<BYTE> bytes, LPCTSTR source, LPCTSTR temporary);
    // After a refused Import: the file is an HWP 3.0 document with a password.
    bool RefusedForPassword() const { return m_docInfo.password != 0; }

    // The file at source into memory; FALSE when it cannot be opened or read, or is longer than
    // kMaxFileSize.
    BOOL ReadWholeFile(LPCTSTR source);
    static constexpr ULONGLONG kMaxFileSize = 0xFFFFFFFFu;
    // Byte readers. From the inflated body while its read position is before its end: n bytes,
    // or -1 and nothing read when fewer remain. Otherwise from the file's bytes: 0 without a file
    // or at its end, else the count read (short at the end). Any short read sets the sticky
    // failure.
    LONGLONG ReadBytes(void* buffer, LONGLONG n);
    // n <= 0 gives 0; else what ReadBytes of n bytes would give, without copying them.
    LONGLONG Skip(LONGLONG n);
    // The inflated body's part of ReadBytes and Skip (buffer null: nothing copied), for n > 0
    // while ReadsInflated.
    bool ReadsInflated() const { return m_hasInflated && m_position < m_inflated.size(); }
    LONGLONG TakeInflated(void* buffer, LONGLONG n);
    // What the file delivered of n bytes: counted, and a short count sets the sticky failure.
    LONGLONG CountFileBytes(LONGLONG done, LONGLONG n);
    BYTE ReadByte();    // 255 on failure
    SHORT ReadShort();  // -1 on failure
    WORD ReadWord();    // 0xFFFF on failure
    DWORD ReadDWord();  // 0xFFFFFFFF on failure
    LONG ReadLong();    // -1 on failure
    // A record of its fixed size, loaded by its own layout; FALSE and record untouched when
    // fewer bytes remain.
    template <class Record, size_t size>
    BOOL ReadRecord(Record& record)
    {
        BYTE bytes[size];
        if (ReadBytes(bytes, size) != static_cast<LONGLONG>(size))
            return FALSE;
        ByteReader r(bytes, size);
        record = Record::Load(r);
        return TRUE;
    }
    bool ReadFailed() const { return m_readFailed; }
    // Every byte ReadBytes and Skip delivered so far.
    ULONGLONG BytesConsumed() const { return m_consumed; }
    // The bytes still there to read.
    ULONGLONG BytesLeft() const;

    // The signature, document information, summary and extra information block 1; the body
    // inflated when the file is compressed. FALSE for a file that is no readable HWP 3.0 file.
    BOOL ReadHeader();
    // Face names, styles, the master page, the text and the trailing blocks.
    BOOL ReadBody();
    BOOL ReadFaceNames();
    BOOL ReadStyles();

    // Shapes into attributes.
    // A fresh attribute from a character shape: faces of the Korean and Latin lists (a font
    // byte beyond its list takes the list's first name), size, width ratio, letter spacing,
    // colours and attribute bits. Either list empty raises the invalid-argument exception.
    void ConvertCharShape(KVTextAtt& att, const hwp3::CharShape& shape);
    // A fresh attribute from a paragraph shape: margins, indent, line spacing (an absolute one
    // as a percentage of the paragraph's largest line height, twips), spacing, alignment, the
    // first ten tab stops and the border.
    void ConvertParaShape(KVParaAtt& att, const hwp3::ParaShape& shape, LONG largestLineHeight);
    // The index of a face name in the body's font table, ignoring case; appended when missing;
    // 0 for an empty name.
    int FindOrAddFont(const CString& name);
    // The index of an attribute in the body's tables, appended when missing.
    WORD FindOrAddTextAtt(const KVTextAtt& att);
    WORD FindOrAddParaAtt(const KVParaAtt& att);

    // Pages and paragraphs.
    // A page of the body (or master) list becomes the current page; a body page gets its column
    // frames from the column data, or the previous body page's columns without it.
    void NewPage(BOOL bodyPage, const hwp3::ColumnData* columns);
    // One paragraph into target, or without one into the current text frame of the document
    // text (a new page first when there is none); 0 at the end of the list or on a failed read,
    // else 1.
    int ReadParagraph(KVLineList* target = nullptr);
    // A whole paragraph list into target (cells, boxes, headers, footers, notes, captions);
    // FALSE on a failed read or when nested too deep.
    BOOL ReadParagraphList(KVLineList* target);
    // One paragraph passed over; 0 at the end of the list or on a failed read.
    int SkipParagraph();
    // A whole paragraph list passed over; FALSE on a failed read or when nested too deep.
    BOOL SkipParagraphList();
    // A new line at the end of lines, with an empty node array and its layout flags set.
    static KVLine* NewTextLine(KVLineList* lines);
    // Reads the data behind a control character and appends what it stands for to line (none:
    // nothing is appended): tabs, paragraph ends and blanks become text nodes; the other controls
    // are passed over by their layout. 0 for a code that is no control character or when its
    // data cannot be read, else 1 with the units it occupies beyond its code word.
    int ReadControl(WORD code, WORD att, KVLine* line, int& extraUnits);
    // One trailing block; 0 at the end of the sequence, else 1.
    int ReadExtraBlock();
    // The targets of block 3 (length bytes) into the link fields the text made; 0 when the
    // block is cut short.
    int ReadHyperlinkTargets(DWORD length);

    // Frames of the objects in the text.
    // A new frame of a kind (11: a picture frame) with its number, page and rectangle.
    KVFrame* CreateFrame(BYTE kind, const RECT& rect, BOOL inText, BOOL makeContent);
    // Positions a frame that is not in the text by its anchor (1 the line, 2 the margins, 3 the
    // paper) and its text flow.
    void PlaceFrame(KVFrame* frame, BYTE flow, BYTE anchor, SHORT x, SHORT y);
    // A table, text box, equation or button with its texts; none when it cannot be read. A
    // caption comes back through TakeCaption.
    KVFrame* ReadBox(KVLine* line, BOOL& known);
    KVFrame* ReadPicture();
    // The objects of a drawing (picture data of kind 3) as frames: lines, rectangles, ellipses,
    // arcs and free forms holding drawing objects, objects with text as text frames with their
    // outlines, objects with a picture fill as picture frames; in a group when a container holds
    // them, else the last one; none when no object was made.
    KVFrame* ReadDrawing(const hwp3::PictureInfo& info);
    // A line or bar (control 14) as a line frame or a filled rectangle frame; none when it cannot
    // be read.
    KVFrame* ReadLine();
    // The caption frame read with the last box or picture, to go into the text after it.
    KVFrame* TakeCaption();
    // The area of a header or footer on the current page, with its text.
    BOOL ReadHeaderFooter();
    // A note: its anchor into line, its text into the note lines.
    BOOL ReadNote(KVLine* line, WORD att);
    // The footnote lines in one note area on the last page, linked with its body text.
    void MakeFootnoteArea();
    // The previous body page's header and footer areas, copied onto the current page.
    void CopyHeaderFooter();

    // The end of the import.
    // Endnote lines follow the text of the last body page's first frame.
    void MoveEndnotes();
    // Page origins and extent of the body's edit context for the body pages.
    void LayOutPageOrigins();
    BOOL WriteTemporaryFile(LPCTSTR temporary);

    // Reader state; the other HWP 3.0 parts of the reader use these names.
    hwp3::DocInfo m_docInfo;
    std::vector<CString> m_koreanFaces;
    std::vector<CString> m_latinFaces;
    std::vector<CString> m_styleNames;
    std::vector<CString> m_oleNames;
    // The folder of the file being imported: linked pictures are read from it or below it only.
    CString m_documentFolder;
    std::unique_ptr<KVContents> m_body;
    KVPage* m_currentPage = nullptr;
    KVFrame* m_textFrame = nullptr;  // none: the next paragraph starts a new page
    LONGLONG m_runningHeight = 0;    // twips placed on the current page
    LONGLONG m_pageCapacity = 0;     // twips the page's column frames hold
    LONG m_columnWidth = 0;
    WORD m_paraAttIndex = 0;
    std::unique_ptr<KVLineList> m_footnoteLines;
    std::unique_ptr<KVLineList> m_endnoteLines;
    LONG m_headerFooterMarker = -1;
    BOOL m_pageNumberFlag = TRUE;
    // Set by the box reader while the text of a box is read: margins wider than the box go.
    BOOL m_inBox = FALSE;
    LONG m_boxWidth = 0;  // twips
    // While a note's text is read every paragraph continues the note's line, number codes
    // give nothing and ")" is dropped.
    bool m_noteMode = false;
    // Between a block-start and a block-end bookmark.
    bool m_bookmarkBlock = false;
    // While the text of a box read as a field (a link) is read: each paragraph is the field's
    // marked text, without a left margin.
    bool m_boxFieldMode = false;

private:
    // The import of the file's bytes, once they are in memory.
    int ImportRead(LPCTSTR temporary);
    // Reads the rest of the file behind the gzip header and inflates it; FALSE when nothing
    // inflates.
    BOOL InflateBody();
    // The 516-byte page definition and the column frames of the current page.
    void SetupPageDefinition(BOOL bodyPage, const hwp3::ColumnData* columns);
    void MakeColumnFrames();
    KVFrame* NewColumnFrame(const RECT& rect);
    // Character shapes of the paragraph: one attribute index per unit (the representative
    // shape's for a unit that repeats the one before it, the first included). Without convert
    // the shapes are only read past and every index is 0.
    BOOL ReadCharShapes(const hwp3::ParaHeader& header, std::vector<WORD>& atts, bool convert);
    // In box-field mode, the end mark of the box's field.
    void EndBoxField(KVLine* line);
    // The character stream of n units into line (none: passed over).
    BOOL ReadCharStream(const hwp3::ParaHeader& header, const std::vector<WORD>& atts,
                        KVLine* line);
    void Fail() { m_readFailed = true; }
    // The controls of a paragraph passed over: their data read past, nothing made.
    int SkipControlData(WORD code, int extraUnits);
    // The frame's anchor node in the line and the frame (and its caption) in the body's
    // anchored frames.
    void AnchorObject(KVLine* line, WORD att, KVFrame* frame);
    // The text of a field (ruby), a bookmark, a date code, an outline number.
    BOOL ReadField(WORD att, KVLine* line);
    BOOL ReadBookmark(KVLine* line, WORD att);
    BOOL ReadDateCode(KVLine* line, WORD att);
    BOOL ReadOutlineNumber(KVLine* line, WORD att);
    // Tables and text boxes of a box.
    KVFrame* BuildTable(hwp3::BoxInfo& box, const std::vector<hwp3::CellRecord>& cells);
    KVFrame* ReadTextBox(const hwp3::BoxInfo& box, const std::vector<hwp3::CellRecord>& cells);
    void ApplyCellRecord(CTableCell* cell, const hwp3::CellRecord& record);
    // The link field whose text a box read in box-field mode holds: entered in the body's field
    // table under the number its marks carry, with that text as its result.
    void AddBoxField(LONG number, const KVLineList& lines);
    // One object of a drawing after its length: the frame it makes (none for a container, a
    // text box without text or an unknown type), and whether its data could be read.
    struct DrawingObjectResult;
    bool ReadDrawingObject(const hwp3::PictureInfo& info, DrawingObjectResult& result);
    // The line, arrows and fill of a drawing object on its frame's drawing or outline.
    void ApplyDrawingAttributes(KVFrame* frame, const hwp3::DrawingObject& object);
    // The picture frame that stands for an object filled with a picture, taking the object's
    // place (its number, rectangle, outline and text); the object is deleted.
    KVFrame* MakeBitmapFillFrame(std::unique_ptr<KVFrame> object, const hwp3::DrawingObject& common);
    // A caption list read into a text frame of the given width (none when it holds no text).
    KVFrame* ReadCaptionList(LONG width);

    std::vector<BYTE> m_fileBytes;  // the whole source file, until the body is inflated
    size_t m_filePosition = 0;
    BOOL m_fileOpen = FALSE;
    std::vector<BYTE> m_inflated;
    BOOL m_hasInflated = FALSE;
    size_t m_position = 0;
    bool m_readFailed = false;
    ULONGLONG m_consumed = 0;
    int m_pageCount = 0;
    int m_maxPages = kMaxPages;
    int m_nesting = 0;
    KVFrame* m_caption = nullptr;  // owned until put into the text
    Hwp3FontLookup m_fontLookup;
    Hwp3AttLookup<KVTextAtt> m_textAttLookup;
    Hwp3AttLookup<KVParaAtt> m_paraAttLookup;
    Hwp3CharShapeMemo m_charShapeMemo;
    // The font table index of each face of the Korean and Latin lists, -1 until a shape names it.
    std::vector<int> m_koreanFontIndexes;
    std::vector<int> m_latinFontIndexes;
};
