/*
 * Holds the part of the document walk that the format versions share, from opening the compound
 * file to handing out finished paragraphs. Run creates the file object and the page stream, then
 * leaves the sequence to the derived Convert. Each page or frame stream passes through
 * ReadStreamUnit, and frames lead by way of ReadContent to nested frames, tables or lines. Lines
 * lead to node records, whose characters the derived class adds to m_line. A failed read normally
 * travels up as false and ends the conversion, since the position of the next record is then
 * unknown.
 */
#include "mlv2txt/KVTextReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Builds the signature text for a version, 37 bytes for one such as "5.00". It is cut to kLength
// when longer, and the cleared last byte keeps out terminated.
void KVSignature::Make(const char* version, char (&out)[kLength + 1])
{
    // "도래채별" in code page 949.
    static const char kPrefix[] = "TALVERN \xB5\xB5\xB7\xA1\xC3\xA4\xBA\xB0 ";
    std::string s = std::string(kPrefix) + version + " Document File\x07\x1A";
    std::memset(out, 0, sizeof out);
    std::memcpy(out, s.data(), std::min<size_t>(s.size(), kLength));
}

KVTextReader::KVTextReader(KVOutputCallback output, FILE* source, const void* memory,
                           int64_t memorySize, FILE* target)
    : m_output(output), m_source(source), m_memory(memory), m_memorySize(memorySize),
      m_target(target)
{
}

KVTextReader::~KVTextReader() = default;

// The source handle leaves m_source at once and has one owner from then on: the compound file, or
// Run itself when that object cannot be allocated. A second call would find no source file.
int KVTextReader::Run()
{
    FILE* source = m_source;
    m_source = nullptr;
    m_compound.reset(new (std::nothrow) KVCompoundFile(source, m_memory, m_memorySize));
    if (!m_compound) {
        if (source)
            std::fclose(source);
        return kConvertNoMemory;
    }
    m_pages.reset(new (std::nothrow) KVLzwStream());
    int result = m_pages ? Convert() : kConvertNoMemory;
    m_compound.reset();  // closes the source
    m_pages.reset();
    return result;
}

// Reads one record and checks it; the caller sees the content only by passing out. Otherwise the
// bytes land in m_passedOver, whose room serves one record after another. Tag 0 accepts any
// record.
bool KVTextReader::Skip(KVLzwStream& s, DWORD tag, KVRecord* out, DWORD smallest)
{
    KVRecord& r = out ? *out : m_passedOver;
    // The fields of a fresh descriptor; the buffers are emptied by the read.
    r.tag = tag;
    r.bodyLength = smallest;
    r.extraLength = 0;
    r.checksum = 0;
    return ReadStreamRecord(s, r) == 1;
}

// Leaves contents just behind the header, where the records begin. The caller's buffer needs
// kHeaderSize + 1 bytes; what a short stream does not supply stays zero.
bool KVTextReader::OpenContents(KVLzwStream& contents, BYTE* header)
{
    KVCompoundStream* stream = m_compound->OpenStream("Contents");
    if (!stream)
        return false;
    contents.SetSource(stream);
    contents.Open(KVLzwStream::kPlain);
    std::memset(header, 0, KVSignature::kHeaderSize + 1);
    contents.Read(header, KVSignature::kHeaderSize);
    return true;
}

bool KVTextReader::ReadAttachments(KVLzwStream& s)
{
    KVRecord list;
    if (!Skip(s, KVTag::kAttachments, &list))
        return false;
    for (WORD i = 0, n = list.U16(0); i < n; ++i)
        if (!Skip(s, KVTag::kAttachment))
            return false;
    return true;
}

bool KVTextReader::ReadPageCount(KVLzwStream& s, DWORD& count)
{
    KVRecord r;
    if (!Skip(s, KVTag::kPageCount, &r))
        return false;
    count = r.U32(0);
    return true;
}

// Runs one unit reader over a named stream; a missing stream is a failure. The units share
// m_pages, so a unit must not call this method itself, or its own stream would be replaced under
// it.
bool KVTextReader::ReadStreamUnit(const char* name, bool (KVTextReader::*unit)(KVLzwStream&))
{
    KVCompoundStream* stream = m_compound->OpenStream(name);
    if (!stream)
        return false;
    m_pages->SetSource(stream);
    if (!m_pages->Open(KVLzwStream::kLzw))
        return false;
    bool ok = (this->*unit)(*m_pages);
    m_pages->Close();
    return ok;
}

bool KVTextReader::ReadPages(const char* prefix, DWORD count)
{
    // Every page must be there, so a count larger than the streams stops at the first missing.
    for (DWORD n = 0; n < count; ++n) {
        // Count 2 with prefix "Master" opens MasterPAGE0 and MasterPAGE1; with the empty prefix,
        // PAGE0 and PAGE1. The member pointer below still dispatches virtually, so the derived
        // ReadPage runs.
        std::string name = std::string(prefix) + "PAGE" + std::to_string(n);
        if (!ReadStreamUnit(name.c_str(), &KVTextReader::ReadPage))
            return false;
    }
    return true;
}

bool KVTextReader::ReadPageExtras(KVLzwStream& s, const KVRecord& page, size_t flagsAt)
{
    if (page.U8(flagsAt) && !Skip(s, KVTag::kRunAround))
        return false;
    if (page.U8(flagsAt + 1)) {
        KVRecord presentation;
        if (!Skip(s, KVTag::kPresentation, &presentation))
            return false;
        for (DWORD i = 0, n = presentation.U32(36); i < n; ++i)
            if (!Skip(s, KVTag::kSound))
                return false;
    }
    return true;
}

bool KVTextReader::ReadDrawingBlock(KVLzwStream& s)
{
    for (DWORD tag : {KVTag::kDrawAttribute, KVTag::kPen, KVTag::kBrush, KVTag::kShade,
                      KVTag::kDrawObject, KVTag::kArrow, KVTag::kArrow})
        if (!Skip(s, tag))
            return false;
    return true;
}

bool KVTextReader::ReadHeaderFooter(KVLzwStream& s)
{
    return Skip(s, KVTag::kHeaderFooter) && ReadDrawingBlock(s);
}

bool KVTextReader::ReadFrameList(KVLzwStream& s)
{
    KVRecord list;
    if (!Skip(s, KVTag::kFrameList, &list))
        return false;
    // Frames can hold lists and tables that hold frames again, so the document sets the depth;
    // this limit bounds the recursion.
    if (m_nesting >= kMaxNesting)
        return false;
    ++m_nesting;
    // The loop ends through ok rather than a return, so m_nesting is lowered again after a failure
    // too.
    bool ok = true;
    for (DWORD i = 0, n = list.U32(0); ok && i < n; ++i)
        ok = ReadFrame(s, KVTag::kFrame) == FrameResult::kOk;
    --m_nesting;
    return ok;
}

// Reads a frame record, then the parts it announces, in stored order: outline, presentation,
// extra, content, picture. The two failure values differ on purpose: kRecordFailed means the frame
// record itself did not read, kBodyFailed that a part after it did not, and a table reader may
// treat them differently.
KVTextReader::FrameResult KVTextReader::ReadFrame(KVLzwStream& s, DWORD tag)
{
    KVRecord frame;
    if (!Skip(s, tag, &frame))
        return FrameResult::kRecordFailed;
    const BYTE kind = frame.U8(12);
    const DWORD flags = frame.U32(112);
    const DWORD outline = frame.U32(116);
    bool ok = ReadOutline(s, outline);
    if (ok && frame.U8(120))
        ok = Skip(s, KVTag::kFramePresentation);
    if (ok && frame.U8(121))
        ok = Skip(s, KVTag::kFrameExtra);
    if (ok && frame.U8(122))
        ok = ReadContent(s, kind);
    if (ok && (flags & 0x8000))
        ok = ReadPictureUnit(s);
    return ok ? FrameResult::kOk : FrameResult::kBodyFailed;
}

bool KVTextReader::ReadContent(KVLzwStream& s, BYTE kind)
{
    switch (kind) {
    case 1:
        return ReadFrameList(s);
    case 2:
    case 3:
    case 16:
    case 18:
    case 19:
    case 20:
        return ReadLineList(s);
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return ReadDrawingBlock(s);
    case 21:
        return ReadDrawingBlock(s) && Skip(s, KVTag::kConnector);
    case 22:
        return ReadDrawingBlock(s) && Skip(s, KVTag::kTextArt);
    case 14:
        return Skip(s, KVTag::kOleObject);
    // A table counts towards the same depth as a frame list, because its cells come back to
    // ReadFrame.
    case 15: {
        if (m_nesting >= kMaxNesting)
            return false;
        ++m_nesting;
        bool ok = ReadTable(s);
        --m_nesting;
        return ok;
    }
    default:
        return true;
    }
}

bool KVTextReader::ReadPictureUnit(KVLzwStream& s)
{
    KVRecord picture;
    if (!Skip(s, KVTag::kPicture, &picture))
        return false;
    // Only this bit announces an animation record; its field at 4 then says how many frame records
    // follow.
    if (!(picture.U16(264) & 0x40))
        return true;
    KVRecord animation;
    if (!Skip(s, KVTag::kAnimation, &animation))
        return false;
    for (DWORD i = 0, n = animation.U32(4); i < n; ++i)
        if (!Skip(s, KVTag::kAnimationFrame))
            return false;
    return true;
}

bool KVTextReader::ReadLineList(KVLzwStream& s)
{
    KVRecord list;
    if (!Skip(s, KVTag::kLineList, &list))
        return false;
    for (DWORD i = 0, n = list.U32(0); i < n; ++i)
        if (!ReadLine(s))
            return false;
    return true;
}

bool KVTextReader::ReadLine(KVLzwStream& s)
{
    // The line and node records are members so that their buffers serve line after line. This
    // works because nothing called from ReadLine reads another line; frame and list records are
    // locals, since those calls do nest.
    if (!Skip(s, KVTag::kLine, &m_lineRecord))
        return false;
    return m_lineRecord.U8(24) ? ReadNodes(s) : true;
}

bool KVTextReader::ReadNodes(KVLzwStream& s)
{
    if (!Skip(s, KVTag::kNodes, &m_nodesRecord))
        return false;
    // The stored length gives the count: 20 bytes are 2 nodes, and the 4 left over are ignored.
    return AddNodes(m_nodesRecord.body.data(), m_nodesRecord.bodyLength / 8);
}

int KVTextReader::EndParagraph()
{
    // Two paragraph ends in a row therefore produce no empty line.
    if (m_line.empty())
        return 1;
    auto* line = new KVOutputLine;
    line->wide = m_wide ? 1 : 0;
    line->length = static_cast<int>(m_line.size());
    // Allocated with malloc because the receiver of the line releases the bytes with free, as the
    // branch without a callback does below.
    line->bytes = static_cast<BYTE*>(std::malloc(m_line.size()));
    line->file = m_target;
    if (!line->bytes) {
        delete line;
        m_line.clear();
        return 0;
    }
    std::memcpy(line->bytes, m_line.data(), m_line.size());
    m_line.clear();
    if (!m_output) {
        std::free(line->bytes);
        delete line;
        return 0;
    }
    // The callback owns the line from here on, and its 0 travels up to stop the reader.
    return m_output(line);
}
