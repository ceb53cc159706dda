#pragma once
// The one entry point of the Word 97 filter: imports a Word file into a native file and exports
// a native file as a Word file. It owns the reader and the converter and governs the lifetime of
// the process-wide Word property sets.
#include <memory>

#include "platform/base/Types.h"

class IStorage;
class KVWordConverter;
class KVWordReader;

class KVWordFilter {
public:
    // Creates each property set that is absent.
    KVWordFilter();
    // Releases the source streams, deletes the property sets, the reader and the converter.
    virtual ~KVWordFilter();
    KVWordFilter(const KVWordFilter&) = delete;
    KVWordFilter& operator=(const KVWordFilter&) = delete;

    // Reads the Word file at sourcePath and writes a new compound file at nativePath whose
    // "Contents" stream holds the converted document; 1 on success, 0 when the source is not a
    // readable Word file (nothing is written then).
    int Import(LPCTSTR sourcePath, LPCTSTR nativePath);
    // The same for a Word file already open as a storage (the caller keeps it).
    int ImportStorage(IStorage* source, LPCTSTR nativePath);
    // Reads the native file at sourcePath and writes targetPath as a Word file (ExportFile).
    int Export(LPCTSTR sourcePath, LPCTSTR targetPath);
    // The export itself: the native file read, the Word file written through the writer; 1 on
    // success, 0 when the source cannot be opened or the target not created.
    int ExportFile(LPCTSTR sourcePath, LPCTSTR targetPath);

    // The converter's page limit for the imports from now on (KVWordConverter::SetMaxPages).
    void SetMaxPages(int pages) { maxPages = pages; }

    KVWordReader* GetReader() const { return reader.get(); }
    KVWordConverter* GetConverter() const { return converter.get(); }

private:
    // Writes the converted document as a Word file at path; 0 when any of it fails.
    int WriteTarget(LPCTSTR path);

    std::unique_ptr<KVWordReader> reader;
    std::unique_ptr<KVWordConverter> converter;
    int maxPages = 0;  // 0: the converter's own
};
