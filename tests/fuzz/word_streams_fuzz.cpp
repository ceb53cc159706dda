// libFuzzer target below the compound-file structure of a Word 97 file: the input lists its
// streams (FuzzStreams.h), which are stored in a compound file, imported and opened. The compound
// file is written into the storage layer's memory folder, beside the native file the import
// makes there, and read from it as from a file.
#include "filters/word/KVWordFilter.h"
#include "tests/fuzz/FuzzImport.h"
#include "tests/fuzz/FuzzStreams.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::MemoryFolderFile("streams.doc");
    const StgNodePtr root = fuzz::BuildStorageTree(fuzz::ParseStreamEntries(data, size));
    if (SUCCEEDED(WriteCompoundFileAtomically(path, *root, nullptr)))
        fuzz::ImportAndOpen<KVWordFilter>(path);
    return 0;
}
