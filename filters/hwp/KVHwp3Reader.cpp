/*
 * Runs an HWP 3.0 import from the source bytes to the native file and supplies the bytes its
 * parsing steps consume. Import and ImportBytes differ only in where the bytes come from; both go
 * on to ImportRead, which reads the header, then the body, moves the endnotes and writes the
 * result. ReadBytes and Skip draw on either the file bytes or the inflated body, and InflateBody
 * switches from the first to the second. A short read sets a failure flag instead of throwing, and
 * the typed readers then return a filler value.
 */
#include "filters/hwp/KVHwp3Reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "docmodel/DocStorage.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVVectorArray.h"
#include "filters/hwp/GzipImage.h"
#include "filters/hwp/HwpLinkedFiles.h"
#include "filters/hwp/HwpNativeFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "platform/storage/StorageInterfaces.h"

namespace {

// The lower bound is -0x7FFFFFFF, so the result can always be negated; 0x80000000 comes out as
// 0x7FFFFFFF.
LONG Clamp32(LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x7FFFFFFF, 0x7FFFFFFF)); }

// The fit-mode field of the view options (byte 1, high four bits).
constexpr int kFitModeOption = 14;
constexpr int kImportedFitMode = 4;

}  // namespace

KVHwp3Reader::KVHwp3Reader() = default;

KVHwp3Reader::~KVHwp3Reader()
{
    // A caption that TakeCaption never collected still belongs to the reader.
    delete m_caption;
    m_footnoteLines.reset();
    m_endnoteLines.reset();
    m_body.reset();
}

int KVHwp3Reader::Import(LPCTSTR source, LPCTSTR temporary)
{
    m_body = std::make_unique<KVContents>();
    m_documentFolder = DocumentFolderOf(source);
    if (!ReadWholeFile(source))
        return 0;
    return ImportRead(temporary);
}

int KVHwp3Reader::ImportBytes(std::vector<BYTE> bytes, LPCTSTR source, LPCTSTR temporary)
{
    m_body = std::make_unique<KVContents>();
    m_documentFolder = DocumentFolderOf(source);
    if (bytes.size() > kMaxFileSize)
        return 0;
    m_fileBytes = std::move(bytes);
    m_filePosition = 0;
    m_fileOpen = TRUE;
    return ImportRead(temporary);
}

int KVHwp3Reader::ImportRead(LPCTSTR temporary)
{
    if (!ReadHeader() || !ReadBody())
        return 0;
    if (m_endnoteLines)
        MoveEndnotes();
    return WriteTemporaryFile(temporary) ? 1 : 0;
}

BOOL KVHwp3Reader::ReadWholeFile(LPCTSTR source)
{
    CFile file;
    if (!file.Open(source, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return FALSE;
    try {
        const ULONGLONG length = file.GetLength();
        if (length > kMaxFileSize)
            return FALSE;
        m_fileBytes.resize(static_cast<size_t>(length));
        size_t done = 0;
        while (done < m_fileBytes.size()) {
            const UINT piece = static_cast<UINT>(std::min<size_t>(m_fileBytes.size() - done, 1 << 20));
            const UINT got = file.Read(m_fileBytes.data() + done, piece);
            done += got;
            if (got < piece)
                break;
        }
        m_fileBytes.resize(done);  // the file shrank while it was read
    } catch (const CException&) {
        m_fileBytes.clear();
        return FALSE;
    } catch (const std::bad_alloc&) {
        m_fileBytes.clear();
        return FALSE;
    }
    m_filePosition = 0;
    m_fileOpen = TRUE;
    return TRUE;
}

LONGLONG KVHwp3Reader::TakeInflated(void* buffer, LONGLONG n)
{
    // The caller has checked ReadsInflated, so the subtraction cannot wrap, and no sum is formed
    // that could overflow. It is all or nothing: with 10 bytes left, a request for 12 gives -1 and
    // leaves the position alone, so a later read of 4 still succeeds and only the failure flag
    // shows the gap.
    if (static_cast<ULONGLONG>(n) > m_inflated.size() - m_position) {
        Fail();
        return -1;
    }
    if (buffer)
        std::memcpy(buffer, m_inflated.data() + m_position, static_cast<size_t>(n));
    m_position += static_cast<size_t>(n);
    m_consumed += static_cast<ULONGLONG>(n);
    return n;
}

ULONGLONG KVHwp3Reader::BytesLeft() const
{
    if (ReadsInflated())
        return m_inflated.size() - m_position;
    return m_fileOpen ? m_fileBytes.size() - m_filePosition : 0;
}

LONGLONG KVHwp3Reader::CountFileBytes(LONGLONG done, LONGLONG n)
{
    m_consumed += static_cast<ULONGLONG>(done);
    if (done < n)
        Fail();
    return done;
}

LONGLONG KVHwp3Reader::ReadBytes(void* buffer, LONGLONG n)
{
    if (n <= 0)
        return 0;
    if (ReadsInflated())
        return TakeInflated(buffer, n);
    if (!m_fileOpen) {
        Fail();
        return 0;
    }
    // Unlike the inflated body, the file hands over what it has: with 10 bytes left, a request for
    // 12 copies 10, returns 10 and sets the failure flag.
    const size_t done = std::min<ULONGLONG>(static_cast<ULONGLONG>(n), m_fileBytes.size() - m_filePosition);
    if (done)
        std::memcpy(buffer, m_fileBytes.data() + m_filePosition, done);
    m_filePosition += done;
    return CountFileBytes(static_cast<LONGLONG>(done), n);
}

LONGLONG KVHwp3Reader::Skip(LONGLONG n)
{
    if (n <= 0)
        return 0;
    if (ReadsInflated())
        return TakeInflated(nullptr, n);
    if (!m_fileOpen) {
        Fail();
        return 0;
    }
    // Never beyond the end of the file.
    const size_t done = std::min<ULONGLONG>(static_cast<ULONGLONG>(n), m_fileBytes.size() - m_filePosition);
    m_filePosition += done;
    return CountFileBytes(static_cast<LONGLONG>(done), n);
}

BYTE KVHwp3Reader::ReadByte()
{
    BYTE b = 0;
    // 255 is also a valid byte, so a caller that must tell the two apart has to ask ReadFailed;
    // the wider readers have the same overlap.
    return ReadBytes(&b, 1) == 1 ? b : 255;
}

SHORT KVHwp3Reader::ReadShort()
{
    BYTE b[2];
    return ReadBytes(b, 2) == 2 ? static_cast<SHORT>(LoadU16(b)) : SHORT{-1};
}

WORD KVHwp3Reader::ReadWord()
{
    BYTE b[2];
    return ReadBytes(b, 2) == 2 ? LoadU16(b) : WORD{0xFFFF};
}

DWORD KVHwp3Reader::ReadDWord()
{
    BYTE b[4];
    return ReadBytes(b, 4) == 4 ? LoadU32(b) : 0xFFFFFFFFu;
}

LONG KVHwp3Reader::ReadLong() { return static_cast<LONG>(ReadDWord()); }

BOOL KVHwp3Reader::ReadHeader()
{
    BYTE signature[hwp3::kSignatureSize];
    if (ReadBytes(signature, sizeof signature) != static_cast<LONGLONG>(sizeof signature) ||
        !hwp3::IsV300Signature(signature, sizeof signature))
        return FALSE;
    // The record is stored before it is judged, so RefusedForPassword can still look at the
    // password field after a refusal here.
    if (!ReadRecord<hwp3::DocInfo, hwp3::kDocInfoSize>(m_docInfo) || !m_docInfo.IsReadable())
        return FALSE;
    if (Skip(hwp3::kSummarySize) != static_cast<LONGLONG>(hwp3::kSummarySize))
        return FALSE;
    if (Skip(m_docInfo.extraLength) != m_docInfo.extraLength)
        return FALSE;
    return m_docInfo.IsCompressed() ? InflateBody() : TRUE;
}

BOOL KVHwp3Reader::InflateBody()
{
    // The rest of the file is the compressed body; once inflated, it is all there is to read.
    BYTE* out = nullptr;
    const DWORD size = InflateRawDeflate(m_fileBytes.data() + m_filePosition, m_fileBytes.size() - m_filePosition, &out);
    // The compressed bytes are released only after inflating has read them. Closing the file here
    // makes a read past the inflated end fail, because the readers fall back to the file once
    // ReadsInflated turns false.
    m_fileBytes = std::vector<BYTE>();
    m_filePosition = 0;
    m_fileOpen = FALSE;
    if (size == 0) {
        std::free(out);
        return FALSE;
    }
    m_inflated.assign(out, out + size);
    std::free(out);
    m_hasInflated = TRUE;
    m_position = 0;
    return TRUE;
}

BOOL KVHwp3Reader::ReadBody()
{
    if (!ReadFaceNames() || !ReadStyles())
        return FALSE;
    m_body->m_masterPages->RemoveAll();
    m_body->m_bodyPages->RemoveAll();
    NewPage(FALSE, nullptr);
    // ReadParagraph returns 0 both at the end of the list and on a failed read, so a text cut
    // short still goes on to the layout and ReadBody returns TRUE.
    while (ReadParagraph()) {
    }
    while (ReadExtraBlock()) {
    }
    // The notes gather while the text is read and their area goes on the last page, so this waits
    // until the paragraphs are in.
    if (m_footnoteLines)
        MakeFootnoteArea();
    LayOutPageOrigins();
    return TRUE;
}

void KVHwp3Reader::MoveEndnotes()
{
    const int pages = m_body->m_bodyPages->GetSize();
    KVPage* last = pages > 0 ? m_body->m_bodyPages->GetAt(pages - 1) : nullptr;
    KVFrame* target = last ? last->m_bodyList->GetHead() : nullptr;
    KVLineList* to = target ? target->GetLineList() : nullptr;
    if (to && m_endnoteLines) {
        for (KVLine* line = m_endnoteLines->GetHead(); line; line = m_endnoteLines->GetNext(line)) {
            auto* moved = new KVLine;
            // The node array changes owner: clearing the old pointer keeps two lines from holding
            // the same array when m_endnoteLines is destroyed below.
            moved->m_pNodes = line->m_pNodes;
            line->m_pNodes = nullptr;
            // The text stays the text of its note: without its number it would be read as body
            // text, and the note left without one.
            moved->m_noteNumber = line->m_noteNumber;
            moved->m_paraAtt = line->m_paraAtt;
            to->AddTail(moved);
        }
    }
    // Without a body page or a first frame there is nowhere to put the endnotes, and they are
    // dropped.
    m_endnoteLines.reset();
}

void KVHwp3Reader::LayOutPageOrigins()
{
    const KVPageArray& pages = *m_body->m_bodyPages;
    if (pages.GetSize() == 0)
        return;
    // One millimetre in twips: 1440 twips and 25.4 mm to the inch make about 56.7.
    const LONG mm = MulDiv(1, 14400, 254);
    KVKivOp& op = *m_body->m_kivOp;
    LONGLONG y = mm;
    LONGLONG widest = 0;
    LONGLONG heights = 0;
    for (int i = 0; i < pages.GetSize(); ++i) {
        const KVPaperSize& paper = *pages.GetAt(i)->m_paper;
        if (i > 0) {
            // Sums run in 64 bits and are clamped when stored, as many tall pages could exceed a
            // LONG. Taking mm as 57, a first page 1000 high puts the second at 57 + 1000 + 114 =
            // 1171.
            y += LONGLONG{pages.GetAt(i - 1)->m_paper->m_height} + 2 * mm;
            op.m_pageOrigins->Add(POINT{mm, Clamp32(y)});
        }
        widest = std::max<LONGLONG>(widest, paper.m_width);
        heights += paper.m_height;
    }
    op.m_extentWidth = Clamp32(widest + 2 * mm);
    op.m_extentHeight = Clamp32(heights + LONGLONG{pages.GetSize() + 1} * mm);
    op.m_options.Set(kFitModeOption, kImportedFitMode);
}

BOOL KVHwp3Reader::WriteTemporaryFile(LPCTSTR temporary)
{
    return WriteNativeFile(*m_body, temporary);
}
