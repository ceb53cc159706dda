/*
 * Turns a saved native file into an HWP 3.0 file. Export loads the native file into a body, has
 * WriteDocument write the blocks to a side file and renames that file to the target once it is
 * closed. The writing helpers all end in WriteBytes, which buffers for an open file and otherwise
 * writes into memory; Tell and Seek hide that difference from their callers. The body borrows the
 * open storage only while it loads and keeps no link to it afterwards.
 */
#include "filters/hwp/KVHwp3Writer.h"

#include <algorithm>
#include <cstring>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVPageArray.h"
#include "drawing/OutlineShapeServices.h"
#include "filters/hwp/ExportBeside.h"
#include "filters/hwp/Hwp3Layout.h"
#include "imaging/KVImgItem.h"
#include "imaging/KVImgStack.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/StorageInterfaces.h"
#include "tables/TableFrameContent.h"

namespace {
// Written bytes are handed to the file in pieces of about this size.
constexpr size_t kFlushSize = 64 * 1024;

// Reads one stored picture's data from the "Image Stack" stream of the native file.
class StoredPictureLoader : public CObject {
public:
    StoredPictureLoader(KVImgStack& images, LONG id) : m_images(images), m_id(id) {}
    void Serialize(CArchive& ar) override { m_images.LoadDIB(ar, m_id); }

private:
    KVImgStack& m_images;
    LONG m_id;
};

// The pictures are read while the native file is open: their bytes are embedded in the export.
void LoadStoredPictures(IStorage* storage, KVContents& body)
{
    if (!body.m_imageStack)
        return;
    for (int i = 0; i < body.m_imageStack->GetSize(); ++i) {
        KVImgItem* item = body.m_imageStack->GetAt(i);
        if (!item || !item->IsUnread())
            continue;
        StoredPictureLoader loader(*body.m_imageStack, item->GetId());
        KVCompressedStream stream;
        try {
            ReadNamedStream(storage, docfile::kImageStack, stream, loader, nullptr, 0);
        } catch (const CException&) {
            // A picture that cannot be read is written without its data, as a missing one is.
        }
    }
}
}  // namespace

KVHwp3Writer::KVHwp3Writer() = default;

KVHwp3Writer::~KVHwp3Writer()
{
    if (m_output.IsOpen())
        m_output.Abort();
}

void KVHwp3Writer::SetBody(std::unique_ptr<KVContents> body) { m_body = std::move(body); }

KVContents* KVHwp3Writer::LoadNativeBody(LPCTSTR path)
{
    // The drawn shapes and tables of the body are read through the frame model's hooks.
    InstallOutlineShapeServices();
    InstallAutoShapeFamilies();
    InstallTableFrameContent();
    IStorage* storage = path ? OpenCompoundFile(path) : nullptr;
    if (!storage)
        return nullptr;
    // Declared before the body and the stream file, so it is destroyed after them and the storage
    // outlives both on every exit, exceptions included.
    struct Release {
        IStorage* storage;
        ~Release() { storage->Release(); }
    } release{storage};
    auto body = std::make_unique<KVContents>();
    body->m_root = storage;
    COleStreamFile contents;
    CFileException error;
    if (!contents.OpenStream(storage, u"Contents", 0x10, &error)) {
        body->m_root = nullptr;
        if (error.m_cause == CFileException::fileNotFound)
            AfxThrowArchiveException(CArchiveException::badSchema);
        AfxThrowFileException(error.m_cause, error.m_lOsError, path);
    }
    try {
        CArchive ar(&contents, CArchive::load, 4096);
        body->Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        // The pointer is borrowed, so it is cleared before the guard releases the storage. Text
        // that cannot be loaded gives null here, while a missing stream raised an exception above.
        body->m_root = nullptr;
        return nullptr;
    }
    contents.Close();
    // Comes after Serialize, which brings in the picture list, and before the storage is let go.
    LoadStoredPictures(storage, *body);
    body->m_root = nullptr;
    return body.release();
}

int KVHwp3Writer::Export(LPCTSTR nativePath, LPCTSTR targetPath)
{
    std::unique_ptr<KVContents> body(LoadNativeBody(nativePath));
    if (!body || !targetPath)
        return 0;
    m_body = std::move(body);
    // The file is written beside the target and takes its place only when it is whole, so a
    // failed export leaves an earlier file at the target as it was.
    const CString beside = ExportBesideName(targetPath);
    if (beside.IsEmpty() || !m_output.Open(beside, CFile::modeCreate | CFile::modeWrite))
        return 0;
    BOOL written = FALSE;
    try {
        // The order matters: the buffer must reach the file before Close, and the rename needs a
        // closed, complete file. A failed rename throws and ends in the handler like a failed
        // write.
        written = WriteDocument() != 0;
        FlushPending();
        m_output.Close();
        if (written)
            CFile::Rename(beside, targetPath);
    } catch (const CFileException&) {
        // The caller tells the user that the export failed.
        m_pending.clear();
        m_output.Abort();
        written = FALSE;
    }
    if (!written)
        RemoveExportBeside(beside);
    return written ? 1 : 0;
}

int KVHwp3Writer::WriteDocument()
{
    BYTE signature[hwp3::kSignatureSize];
    hwp3::GetSignature(0, signature);
    WriteBytes(signature, sizeof signature);
    if (!WriteDocumentInfo())
        return 0;
    WriteSummary();
    WriteBookmarkNames();
    if (!WriteFaceNames() || !WriteStyles())
        return 0;
    // Must precede the paragraph list, which reaches objects only through their anchors in the
    // text.
    AnchorPageObjects();
    WriteParagraphList(m_body->GetFirstTextLine());
    // Comes last because embedded pictures are collected while the paragraphs are written.
    return WriteTrailingBlocks();
}

ULONGLONG KVHwp3Writer::Tell() const
{
    // With 65536 bytes in the file and 100 pending, the position is 65636.
    if (m_output.IsOpen())
        return m_output.GetPosition() + m_pending.size();
    return m_memoryPosition;
}

void KVHwp3Writer::Seek(ULONGLONG position)
{
    if (m_output.IsOpen()) {
        // Pending bytes belong at the old position, so they go out before the move.
        FlushPending();
        m_output.Seek(static_cast<LONGLONG>(position), CFile::begin);
    } else {
        // Seeking past the end of the memory output is allowed: from 10 bytes, a seek to 20 and a
        // write of 4 give 24 bytes, with zeros in 10 to 19.
        m_memoryPosition = position;
    }
}

void KVHwp3Writer::FlushPending()
{
    if (m_pending.empty() || !m_output.IsOpen())
        return;
    m_output.Write(m_pending.data(), static_cast<UINT>(m_pending.size()));
    m_pending.clear();
}

void KVHwp3Writer::WriteBytes(const void* bytes, size_t n)
{
    if (n == 0)
        return;
    const BYTE* from = static_cast<const BYTE*>(bytes);
    if (m_output.IsOpen()) {
        m_pending.insert(m_pending.end(), from, from + n);
        // The threshold is tested after appending, so a piece can be larger: 65000 pending and
        // 1000 new bytes go out as 66000.
        if (m_pending.size() >= kFlushSize)
            FlushPending();
        return;
    }
    const size_t at = static_cast<size_t>(m_memoryPosition);
    if (m_memory.size() < at + n)
        m_memory.resize(at + n);
    std::memcpy(m_memory.data() + at, from, n);
    m_memoryPosition += n;
}

void KVHwp3Writer::WriteBytesAt(const BYTE* buffer, size_t offset, size_t n)
{
    if (n != 0)
        WriteBytes(buffer + offset, n);
}

void KVHwp3Writer::WriteZeros(size_t n)
{
    static const BYTE kZeros[256] = {};
    // A run of 600 zeros goes out as 256, 256 and 88.
    while (n > 0) {
        const size_t piece = std::min(n, sizeof kZeros);
        WriteBytes(kZeros, piece);
        n -= piece;
    }
}

void KVHwp3Writer::WriteWord(WORD value)
{
    // Low byte first whatever the host's byte order: 0x1234 is written as 34 12.
    const BYTE bytes[2] = {BYTE(value), BYTE(value >> 8)};
    WriteBytes(bytes, 2);
}

void KVHwp3Writer::WriteDWord(DWORD value)
{
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    WriteBytes(bytes, 4);
}
