// libFuzzer target below the compound-file structure of a Word 97 file: the input lists its
// streams (FuzzStreams.h), which are stored in a compound file, imported and opened.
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
    static const std::string path = fuzz::ScratchFile("streams.doc");
    const std::vector<uint8_t> file = fuzz::BuildCompoundFile(fuzz::ParseStreamEntries(data, size));
    if (!file.empty() && fuzz::WriteBytes(path, file.data(), file.size()))
        fuzz::ImportAndOpen<KVWordFilter>(path);
    return 0;
}
