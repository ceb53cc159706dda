#pragma once
// Writes a document as an HWP 3.0 file. The document is saved in the native format to a
// temporary file first; the writer loads that file back as a document body and writes the HWP
// file from it: signature, document information, summary, bookmark names, face names, styles,
// the paragraph list of the text (with every object as a control inside it) and the trailing
// blocks of the embedded pictures. The body is written uncompressed.
//
// One writer serves one export: built on the caller's stack, Export called once, destroyed.
#include <memory>
#include <vector>

#include "filters/hwp/Hwp3WriterShapes.h"
#include "platform/base/CFile.h"
#include "platform/base/Types.h"

class CTable;
class KVContents;
class KVFrame;
class KVLine;
class KVPage;

class KVHwp3Writer {
public:
    KVHwp3Writer();
    ~KVHwp3Writer();
    KVHwp3Writer(const KVHwp3Writer&) = delete;
    KVHwp3Writer& operator=(const KVHwp3Writer&) = delete;

    // 0 when the native file cannot be loaded or the target cannot be created, else 1 (a file
    // error while writing is reported and leaves the partial file). A native file without a
    // "Contents" stream raises the class library's archive (or file) exception.
    int Export(LPCTSTR nativePath, LPCTSTR targetPath);
    // The body of a native file; null when it is no compound file or its text cannot be read.
    static KVContents* LoadNativeBody(LPCTSTR path);
    // Takes a body to write (tests and Export); the writer owns it.
    void SetBody(std::unique_ptr<KVContents> body);
    KVContents* Body() const { return m_body.get(); }
    // Every block in order; 0 at the first block that cannot be built (no body page, font list
    // or style list), after the blocks already written.
    int WriteDocument();

    // The output: a file, or memory when no file is open (tests).
    ULONGLONG Tell() const;
    void Seek(ULONGLONG position);
    void WriteBytes(const void* bytes, size_t n);
    void WriteBytesAt(const BYTE* buffer, size_t offset, size_t n);
    void WriteZeros(size_t n);
    void WriteWord(WORD value);
    void WriteDWord(DWORD value);
    // What was written to memory (no file open).
    const std::vector<BYTE>& MemoryOutput() const { return m_memory; }

    // The file-level blocks.
    int WriteDocumentInfo();
    void FillDocumentInfo(BYTE info[128]);
    void FillPageSetup(BYTE info[128], const KVPage& firstPage);
    int WriteSummary();
    int WriteBookmarkNames();
    int WriteFaceNames();
    int WriteStyles();
    int WriteTrailingBlocks();

    // Paragraph lists.
    // The paragraphs of the text flow that starts at first, then the 43-byte terminator.
    int WriteParagraphList(KVLine* first);
    // One empty paragraph and the terminator (captions).
    int WriteEmptyParagraphList();
    // One paragraph holding the frame's control, and the terminator.
    int WriteObjectParagraphList(KVFrame* frame);
    // Gives every page object an anchor in the text, since the file keeps objects only as
    // controls inside paragraphs.
    void AnchorPageObjects();

    // Placement of objects.
    static BYTE MapTextFlow(const KVFrame* frame, BYTE anchor);
    // The placement fields that box and picture information share: anchor byte and text flow at
    // 8, the position at 10 and again at 62, the outer margins at 18 (left, right, top, bottom),
    // the size at 42 and byte 1 at 60. Returns the size in HWP units.
    SIZE FillPlacement(BYTE* info, const KVFrame* frame, BYTE anchor) const;
    void GetAnchorPosition(const KVFrame* frame, BYTE anchor, SHORT& horizontal, SHORT& vertical) const;

    // The pictures embedded so far: blocks of identifier 1 for the end of the file.
    void AddEmbeddedBlock(std::vector<BYTE> block) { m_embeddedBlocks.push_back(std::move(block)); }
    int NextEmbeddedNameNumber() { return m_embeddedNameCounter++; }
    int NextPictureNumber() { return m_pictureCounter++; }

    // The character shape of an attribute of the body, built once per attribute.
    const KVHwp3CharShape::Bytes& CharShapeOf(WORD att);
    // The paragraph shape of a paragraph attribute with the font size of a character attribute
    // and the current page settings.
    KVHwp3ParaShape::Bytes ParaShapeOf(WORD paraAtt, WORD textAtt);

    // The page settings the paragraph shapes read while the document text is written.
    BYTE ColumnCount() const { return m_columnCount; }
    WORD ColumnGap() const { return m_columnGap; }
    int PageNumber() const { return m_pageNumber; }
    void SetPageSettings(int pageNumber, BYTE columnCount, WORD columnGap)
    {
        m_pageNumber = pageNumber;
        m_columnCount = columnCount;
        m_columnGap = columnGap;
    }

    // The header and footer frames that wait for the paragraph they go into.
    std::vector<KVFrame*>& PendingHeaderFooters() { return m_pendingHeaderFooters; }

    // How deep texts inside objects are written; deeper ones are written empty, so a body
    // whose frames refer to each other in a ring cannot recurse without end.
    static constexpr int kMaxNesting = 16;
    int& Nesting() { return m_nesting; }

private:
    void FlushPending();
    // The lines a paragraph list takes from its first line on: for the document text every
    // body frame of the pages from there on, for other texts the flow with its note number.
    std::vector<KVLine*> TextFlow(KVLine* first) const;
    void GatherAnchorIds(const KVFrame* frame, std::vector<DWORD>& ids, size_t limit, int depth) const;
    void GatherLineAnchors(const KVLine* line, std::vector<DWORD>& ids, size_t limit, int depth) const;
    void GatherTableAnchors(const CTable* table, std::vector<DWORD>& ids, size_t limit, int depth) const;
    void AnchorOnPage(KVPage& page, const std::vector<KVFrame*>& frames);

    int m_embeddedNameCounter = 0;
    int m_pictureCounter = 1;
    CFile m_output;
    std::vector<BYTE> m_pending;     // written bytes not yet handed to the file
    std::vector<BYTE> m_memory;      // the output when no file is open
    ULONGLONG m_memoryPosition = 0;
    std::unique_ptr<KVContents> m_body;
    std::vector<std::vector<BYTE>> m_embeddedBlocks;
    std::vector<KVFrame*> m_pendingHeaderFooters;
    BYTE m_columnCount = 1;
    WORD m_columnGap = 0;
    int m_pageNumber = 1;
    int m_nesting = 0;
    std::vector<KVHwp3CharShape::Bytes> m_charShapes;
    std::vector<bool> m_charShapeBuilt;
};
