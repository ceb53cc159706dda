// libFuzzer target: a Word 97 file imported by the Word filter and the resulting native file
// opened.
#include "filters/word/KVWordFilter.h"
#include "tests/fuzz/FuzzImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFile("input.doc");
    if (fuzz::WriteBytes(path, data, size))
        fuzz::ImportAndOpen<KVWordFilter>(path);
    return 0;
}
