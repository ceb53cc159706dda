#pragma once
// What the two text readers share: the compound file and the page-stream reader of one run,
// the walk over the records that hold no text, and the line collector that turns the codes of
// the text nodes into output lines. A reader walks the records in their stored order and builds
// no document model.
#include <cstdio>
#include <memory>
#include <vector>

#include "mlv2txt/KVCompoundFile.h"
#include "mlv2txt/KVLzwStream.h"
#include "mlv2txt/KVOutputLine.h"

class KVTextReader {
public:
    KVTextReader(KVOutputCallback output, FILE* source, const void* memory, int64_t memorySize,
                 FILE* target);
    virtual ~KVTextReader();
    KVTextReader(const KVTextReader&) = delete;
    KVTextReader& operator=(const KVTextReader&) = delete;

    // Opens the compound file over the source (which it then closes), runs Convert and returns
    // its result: 1, or one of the codes of KVConvertResult.
    int Run();

protected:
    enum class FrameResult { kOk, kRecordFailed, kBodyFailed };

    virtual int Convert() = 0;
    virtual bool ReadPage(KVLzwStream& s) = 0;
    virtual bool ReadOutline(KVLzwStream& s, DWORD tag) = 0;
    virtual bool ReadTable(KVLzwStream& s) = 0;
    // The code a text node contributes, or -1 when the node is dropped.
    virtual int NodeCode(BYTE kind, BYTE flags, WORD code) const = 0;
    // 1, or 0 when the output callback failed.
    virtual int AddChar(WORD code) = 0;
    // NodeCode and AddChar for each of count stored nodes (8 bytes each); false when the output
    // callback failed. A reader calls its own two without a virtual call per node: most of a
    // page is its nodes.
    virtual bool AddNodes(const BYTE* nodes, size_t count) = 0;

    // One record with the expected tag (0: any); out, when given, receives it. A record read
    // only to be passed over goes into the reader's own, whose buffers serve the next one.
    bool Skip(KVLzwStream& s, DWORD tag, KVRecord* out = nullptr, DWORD smallest = 0);
    // Reads "Contents" up to its header into header (56 bytes); false when it is missing.
    bool OpenContents(KVLzwStream& contents, BYTE* header);
    // The attachment list: a count, then that many attachment records.
    bool ReadAttachments(KVLzwStream& s);
    bool ReadPageCount(KVLzwStream& s, DWORD& count);
    // Opens a stream of the root storage through the page-stream reader in LZW mode, reads one
    // unit from it and closes it.
    bool ReadStreamUnit(const char* name, bool (KVTextReader::*unit)(KVLzwStream&));
    bool ReadPages(const char* prefix, DWORD count);

    // What a page record's two flag bytes at flagsAt announce: a run-around record, then a
    // presentation record with its sounds.
    bool ReadPageExtras(KVLzwStream& s, const KVRecord& page, size_t flagsAt);
    bool ReadDrawingBlock(KVLzwStream& s);
    bool ReadHeaderFooter(KVLzwStream& s);
    bool ReadFrameList(KVLzwStream& s);
    // A frame record (with the given tag, 0 for any) and what follows it.
    FrameResult ReadFrame(KVLzwStream& s, DWORD tag);
    bool ReadContent(KVLzwStream& s, BYTE kind);
    bool ReadPictureUnit(KVLzwStream& s);
    bool ReadLineList(KVLzwStream& s);
    bool ReadLine(KVLzwStream& s);
    bool ReadNodes(KVLzwStream& s);

    // Hands the collected paragraph to the output callback (nothing for an empty one).
    int EndParagraph();

    KVOutputCallback m_output;
    FILE* m_source;
    const void* m_memory;
    int64_t m_memorySize;
    FILE* m_target;
    bool m_wide = true;

    std::unique_ptr<KVCompoundFile> m_compound;
    std::unique_ptr<KVLzwStream> m_pages;

    std::vector<BYTE> m_line;  // the paragraph being collected
    // Records whose fields are read before the next record is: most of a page's are lines and
    // their nodes, and a buffer of each kind kept from one to the next spares an allocation each.
    KVRecord m_passedOver, m_lineRecord, m_nodesRecord;
    int m_nesting = 0;         // frames inside groups and table cells

    // Deeper nesting of frame lists and tables is refused as damage.
    static constexpr int kMaxNesting = 64;
    // A paragraph longer than this many bytes is written as several lines.
    static constexpr size_t kMaxLineBytes = size_t(16) << 20;
};

// Record tags of the stored document.
namespace KVTag {
inline constexpr DWORD kDocument = 0x10000000;
inline constexpr DWORD kForm = 0x13000000;
inline constexpr DWORD kAttachments = 0x11011100;
inline constexpr DWORD kAttachment = 0x11011101;
inline constexpr DWORD kPageCount = 0x12000000;
inline constexpr DWORD kPage = 0x11000000;
inline constexpr DWORD kRunAround = 0x11011700;
inline constexpr DWORD kPresentation = 0x16000000;
inline constexpr DWORD kSound = 0x11011802;
inline constexpr DWORD kHeaderFooter = 0x11011300;
inline constexpr DWORD kDrawAttribute = 0x11010400;
inline constexpr DWORD kPen = 0x11010500;
inline constexpr DWORD kBrush = 0x11010600;
inline constexpr DWORD kShade = 0x11010700;
inline constexpr DWORD kDrawObject = 0x11010900;
inline constexpr DWORD kArrow = 0x11010800;
inline constexpr DWORD kFrameList = 0x11020000;
inline constexpr DWORD kFrame = 0x11010000;
inline constexpr DWORD kFramePresentation = 0x11060000;
inline constexpr DWORD kFrameExtra = 0x11012200;
inline constexpr DWORD kPicture = 0x11030000;
inline constexpr DWORD kAnimation = 0x11040000;
inline constexpr DWORD kAnimationFrame = 0x11050000;
inline constexpr DWORD kLineList = 0x11010200;
inline constexpr DWORD kLine = 0x11010100;
inline constexpr DWORD kNodes = 0x11010101;
inline constexpr DWORD kConnector = 0x11010a00;
inline constexpr DWORD kTextArt = 0x11010c00;
inline constexpr DWORD kOleObject = 0x11011400;
inline constexpr DWORD kTable = 0x11011900;
inline constexpr DWORD kCell = 0x11011901;
inline constexpr DWORD kCellExtra = 0x11011902;
inline constexpr DWORD kCellItem = 0x11011903;
inline constexpr DWORD kRow = 0x11011904;
inline constexpr DWORD kCellBorder = 0x11011905;
inline constexpr DWORD kAutoShape = 0x11010b00;
inline constexpr DWORD kShapeFamily1 = 0x11010b01;
inline constexpr DWORD kShapeFamily2 = 0x11010b02;
inline constexpr DWORD kShapeFamily3 = 0x11010b03;
inline constexpr DWORD kShapeFamily4 = 0x11010b04;
inline constexpr DWORD kShapeFamily5 = 0x11010b05;
}  // namespace KVTag

// The signatures of "Contents": the text in code page 949 followed by 07 1A, 37 bytes.
namespace KVSignature {
inline constexpr int kLength = 37;
inline constexpr int kHeaderSize = 56;
// "TALVERN 도래채별 " + version + " Document File" + 07 1A, zero-terminated.
void Make(const char* version, char (&out)[kLength + 1]);
}  // namespace KVSignature
