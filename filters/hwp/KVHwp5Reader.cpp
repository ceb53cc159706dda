/*
 * Converts an HWP 5.0 compound file into a native file in one run of Import. The header check
 * comes first because its flags steer how the later streams are read. The document tables and body
 * text then fill m_body, and the note areas and page origins are settled once all the pages exist,
 * just before writing. The steps pass their results on through the reader's members, and a refusal
 * at any point leaves the destructor to free what was built so far.
 */
#include "filters/hwp/KVHwp5Reader.h"

#include <algorithm>
#include <cstring>

#include "docmodel/DocStorage.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVVectorArray.h"
#include "filters/hwp/HwpLinkedFiles.h"
#include "filters/hwp/HwpNativeFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "platform/storage/StorageInterfaces.h"

namespace {

constexpr char kFileSignature[] = "HWP Document File";
constexpr size_t kSignatureSize = 32;
constexpr size_t kFileHeaderFieldsEnd = 40;  // signature, u32 version, u32 flags
constexpr DWORD kFlagCompressed = 0x1;
constexpr DWORD kFlagPassword = 0x2;
constexpr DWORD kFlagDistribution = 0x4;

void ReleaseStream(IStream* stream)
{
    if (stream)
        stream->Release();
}

}  // namespace

KVHwp5Reader::KVHwp5Reader() = default;

// Works after an import that stopped anywhere, including by an exception: deleting a null pointer
// does nothing, and a frame handed to the body has had its member cleared first.
KVHwp5Reader::~KVHwp5Reader()
{
    CloseStream();
    delete m_pendingBulletLine;
    delete m_footnoteArea;
    delete m_endnoteFrame;
    delete m_trailingFrame;
    if (m_source)
        m_source->Release();
    m_body.reset();
}

int KVHwp5Reader::Import(LPCTSTR source, LPCTSTR temporary)
{
    m_source = OpenCompoundFile(source);
    if (!m_source)
        return 0;
    m_documentFolder = DocumentFolderOf(source);
    if (!ReadFileHeader())
        return 0;
    m_body = std::make_unique<KVContents>();
    if (!LoadDocInfo() || !ConvertDocInfo() || !ReadBodyText())
        return 0;
    // The result is not checked, so a FALSE from here does not refuse a document whose text was
    // read.
    if (!m_binData.empty())
        ReadBinData();
    if (m_footnoteArea)
        PlaceFootnoteArea();
    if (m_endnoteFrame)
        MoveEndnotes();
    LayOutPageOrigins();
    return WriteTemporaryFile(temporary) ? 1 : 0;
}

BOOL KVHwp5Reader::ReadFileHeader()
{
    IStream* stream = OpenSubStream(m_source, u"FileHeader");
    if (!stream)
        return TRUE;  // treated as uncompressed and unprotected
    std::vector<BYTE> header;
    const BOOL read = ReadWholeStream(stream, header);
    ReleaseStream(stream);
    if (!read || header.size() < kFileHeaderFieldsEnd)
        return FALSE;
    // All 32 bytes are compared: the 17 characters of the signature, without the terminator, and
    // the 15 zero bytes after them.
    BYTE expected[kSignatureSize] = {};
    std::memcpy(expected, kFileSignature, sizeof kFileSignature - 1);
    if (std::memcmp(header.data(), expected, kSignatureSize) != 0)
        return FALSE;
    // The flags follow the 32 signature bytes and the 4-byte version, so they start at 36 and end
    // at 40, the least size accepted above.
    const DWORD flags = LoadU32(header.data() + 36);
    if (flags & kFlagPassword) {
        m_passwordProtected = true;
        return FALSE;
    }
    m_compressed = (flags & kFlagCompressed) != 0;
    // A distribution document's "BodyText" holds only a placeholder: its text is in "ViewText".
    m_distribution = (flags & kFlagDistribution) != 0;
    return TRUE;
}

BOOL KVHwp5Reader::LoadDocInfo()
{
    IStream* stream = OpenSubStream(m_source, u"DocInfo");
    if (!stream) {
        CloseStream();
        return TRUE;
    }
    std::vector<BYTE> data;
    const BOOL read = ReadWholeStream(stream, data);
    ReleaseStream(stream);
    // A missing stream lets the import go on, but one that is there and cannot be read ends it.
    if (!read)
        return FALSE;
    // A stream that does not inflate leaves nothing to convert; the body text decides.
    if (!LoadStream(std::move(data)))
        CloseStream();
    return TRUE;
}

void KVHwp5Reader::PlaceFootnoteArea()
{
    KVFrame* area = m_footnoteArea;
    KVPage* page = m_currentPage;
    if (!page) {
        return;  // stays owned by the reader
    }
    // Cleared before the page's object list takes the frame, or the destructor would delete a
    // frame the page still uses.
    m_footnoteArea = nullptr;
    KVFrame* body = nullptr;
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
        if (f->m_kind == frame_kind::kBodyText) {
            body = f;
            break;
        }
    }
    if (body) {
        // The link runs both ways by frame number; without a body text frame the area is still
        // placed, but unlinked.
        area->m_linkId = body->m_frameNumber;
        body->m_linkId = area->m_frameNumber;
    }
    area->m_pageNumber = page->m_pageNumber;
    area->SetPage(page, 5);
    page->m_objectList->AddFrame(area, KVFrame::kNoOrder);
}

// Appends the endnote lines to the first body frame of the last page, so it needs the finished
// page list. The endnote frame is deleted whether or not there was a frame to take its lines.
void KVHwp5Reader::MoveEndnotes()
{
    const int pages = m_body->m_bodyPages->GetSize();
    KVPage* last = pages > 0 ? m_body->m_bodyPages->GetAt(pages - 1) : nullptr;
    KVFrame* target = last ? last->m_bodyList->GetHead() : nullptr;
    KVLineList* to = target ? GetFrameLines(target) : nullptr;
    KVLineList* from = m_endnoteFrame->GetLineList();
    if (to && from) {
        for (KVLine* line = from->GetHead(); line; line = from->GetNext(line)) {
            auto* moved = new KVLine;
            moved->m_pNodes = line->m_pNodes;
            // The nodes now belong to the new line; left here, they would be shared with a line
            // that goes away with the endnote frame.
            line->m_pNodes = nullptr;
            moved->m_noteNumber = line->m_noteNumber;
            to->AddTail(moved);
        }
    }
    delete m_endnoteFrame;
    m_endnoteFrame = nullptr;
}

void KVHwp5Reader::LayOutPageOrigins()
{
    // One millimetre in twips: 14400 / 254 is 56.7, which MulDiv rounds to 57.
    const LONG gap = MulDiv(1, 14400, 254);
    KVKivOp& op = *m_body->m_kivOp;
    const KVPageArray& pages = *m_body->m_bodyPages;
    LONG y = gap;
    LONGLONG widest = 0;
    LONGLONG heights = 0;
    for (int i = 0; i < pages.GetSize(); ++i) {
        const KVPaperSize& paper = *pages.GetAt(i)->m_paper;
        if (i > 0) {
            const LONG previous = pages.GetAt(i - 1)->m_paper->m_height;
            // Each page starts two gaps below the one before: after a first page 16838 high, y is
            // 57 + 16838 + 114 = 17009. The sum is made in 64 bits and clamped, so many tall pages
            // stop at the largest LONG instead of wrapping to a negative origin.
            y = static_cast<LONG>(std::clamp<LONGLONG>(LONGLONG{y} + previous + 2 * gap, 0, 0x7FFFFFFF));
            op.m_pageOrigins->Add(POINT{gap, y});
        }
        widest = std::max<LONGLONG>(widest, paper.m_width);
        heights += paper.m_height;
    }
    op.m_extentWidth = static_cast<LONG>(std::min<LONGLONG>(widest + 2 * gap, 0x7FFFFFFF));
    op.m_extentHeight = static_cast<LONG>(
        std::min<LONGLONG>(heights + LONGLONG{pages.GetSize() + 1} * gap, 0x7FFFFFFF));
}

BOOL KVHwp5Reader::WriteTemporaryFile(LPCTSTR temporary)
{
    return WriteNativeFile(*m_body, temporary);
}
