#include "filters/word/KVWordFilter.h"

#include "docmodel/DocStorage.h"
#include "docmodel/KVContents.h"
#include "drawing/OutlineShapeServices.h"
#include "filters/hwp/HwpNativeFile.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordSep.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/StorageInterfaces.h"

KVWordFilter::KVWordFilter()
{
    CreateWordPropertySets();
    // The drawn shapes of an import are stored, and read back, through the frame model's hooks.
    InstallOutlineShapeServices();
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

// provisional: the export comes with the Word writer; until then every export reports that it
// is not available.
int KVWordFilter::Export(LPCTSTR, LPCTSTR)
{
    return 0;
}
