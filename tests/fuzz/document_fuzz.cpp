// libFuzzer target: a native document file, opened by the document class as the open command
// does (a file of an older version is converted on the way).
#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFile("input.mlv");
    if (fuzz::WriteBytes(path, data, size))
        fuzz::OpenNativeDocument(fuzz::WidePath(path));
    return 0;
}
