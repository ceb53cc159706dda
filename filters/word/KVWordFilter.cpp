#include "filters/word/KVWordFilter.h"

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVContents.h"
#include "drawing/OutlineShapeServices.h"
#include "filters/hwp/ExportBeside.h"
#include "filters/hwp/HwpNativeFile.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordWriter.h"
#include "imaging/KVImgItem.h"
#include "imaging/KVImgStack.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageInterfaces.h"
#include "tables/TableFrameContent.h"

KVWordFilter::KVWordFilter()
{
    CreateWordPropertySets();
    // The drawn shapes and tables of an import are stored, and read back, through the frame
    // model's hooks.
    InstallOutlineShapeServices();
    InstallAutoShapeFamilies();
    InstallTableFrameContent();
}

KVWordFilter::~KVWordFilter()
{
    ReleaseWordStreams();
    DeleteWordPropertySets();
    converter.reset();
    reader.reset();
}

int KVWordFilter::Import(LPCTSTR sourcePath, LPCTSTR nativePath)
{
    IStorage* source = sourcePath ? OpenCompoundFile(sourcePath) : nullptr;
    if (!source)
        return 0;
    int result = 0;
    try {
        result = ImportStorage(source, nativePath);
    } catch (...) {
        source->Release();
        throw;
    }
    source->Release();
    return result;
}

int KVWordFilter::ImportStorage(IStorage* source, LPCTSTR nativePath)
{
    if (!source || !nativePath)
        return 0;
    CreateWordPropertySets();
    reader = std::make_unique<KVWordReader>(source);
    if (!reader->Read() || g_pWordSep->dyaLinePitch < 0)
        return 0;
    converter = std::make_unique<KVWordConverter>();
    if (maxPages > 0)
        converter->SetMaxPages(maxPages);
    converter->SetReader(reader.get());
    reader->SetConverter(converter.get());
    if (!converter->Body() || !converter->ImportDocument())
        return 0;
    try {
        return WriteNativeFile(*converter->Body(), nativePath) ? 1 : 0;
    } catch (CFileException& e) {
        // A "Contents" stream the new file cannot take is reported as the archive's failure.
        if (e.m_cause == CFileException::fileNotFound)
            AfxThrowArchiveException(CArchiveException::badSchema);
        throw;
    }
}

int KVWordFilter::Export(LPCTSTR sourcePath, LPCTSTR targetPath)
{
    // A source that cannot be read or a target that cannot be written fails the export; no
    // exception of it reaches the command that asked for it.
    try {
        return ExportFile(sourcePath, targetPath);
    } catch (const CException&) {
        if (converter)
            converter->SetWriter(nullptr);
        return 0;
    }
}

namespace {

// Reads one stored image's data from the "Image Stack" stream of the source.
class ImageLoader : public CObject {
public:
    ImageLoader(KVImgStack& images, LONG id) : m_images(images), m_id(id) {}
    void Serialize(CArchive& ar) override { m_images.LoadDIB(ar, m_id); }

private:
    KVImgStack& m_images;
    LONG m_id;
};

struct ReleaseWhenDone {
    IStorage* storage;
    ~ReleaseWhenDone() { storage->Release(); }
};

// The pictures of the document are read while its file is open: the export needs their bytes.
void LoadUnreadImages(IStorage* source, KVContents& body)
{
    if (!body.m_imageStack)
        return;
    for (int i = 0; i < body.m_imageStack->GetSize(); ++i) {
        KVImgItem* item = body.m_imageStack->GetAt(i);
        if (!item->IsUnread())
            continue;
        ImageLoader loader(*body.m_imageStack, item->GetId());
        KVCompressedStream stream;
        try {
            ReadNamedStream(source, docfile::kImageStack, stream, loader, nullptr, 0);
        } catch (const CException&) {
            // A picture that cannot be read is left out of the export, as a missing one is.
        }
    }
}

} // namespace

int KVWordFilter::ExportFile(LPCTSTR sourcePath, LPCTSTR targetPath)
{
    IStorage* source = sourcePath ? OpenCompoundFile(sourcePath) : nullptr;
    if (!source)
        return 0;
    ReleaseWhenDone releaseSource{source};
    converter = std::make_unique<KVWordConverter>();
    KVContents& body = *converter->Body();
    body.m_root = source;
    {
        COleStreamFile contents;
        CFileException error;
        if (!contents.OpenStream(source, u"Contents", 0x10, &error)) {
            body.m_root = nullptr;
            if (error.m_cause == CFileException::fileNotFound)
                AfxThrowArchiveException(CArchiveException::badSchema);
            AfxThrowFileException(error.m_cause, error.m_lOsError, sourcePath);
        }
        CArchive ar(&contents, CArchive::load, 4096);
        try {
            body.Serialize(ar);
        } catch (...) {
            body.m_root = nullptr;
            throw;
        }
        ar.Close();
        contents.Close();
    }
    LoadUnreadImages(source, body);
    body.m_root = nullptr;
    if (!targetPath)
        return 0;
    // Written beside the target, which it replaces only when whole.
    const CString beside = ExportBesideName(targetPath);
    if (beside.IsEmpty())
        return 0;
    int result = 0;
    try {
        result = WriteTarget(beside);
        if (result)
            CFile::Rename(beside, targetPath);
    } catch (const CException&) {
        result = 0;
    }
    if (!result)
        RemoveExportBeside(beside);
    return result;
}

int KVWordFilter::WriteTarget(LPCTSTR path)
{
    IStorage* storage = nullptr;
    if (FAILED(StgCreateDocfile(path, 0x11012, 0, &storage)) || !storage)
        return 0;
    ReleaseWhenDone releaseTarget{storage};
    KVWordWriter writer;
    converter->SetWriter(&writer);
    int result = converter->ExportDocument();
    if (result)
        result = writer.WriteStreams(storage);
    if (result && FAILED(storage->Commit(0)))
        result = 0;
    converter->SetWriter(nullptr);
    return result;
}
