// libFuzzer target: an HWP 5.0 file imported and the resulting native file opened.
#include "filters/hwp/KVHwp5Reader.h"
#include "tests/fuzz/FuzzImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFile("input.hwp");
    if (fuzz::WriteBytes(path, data, size))
        fuzz::ImportAndOpen<KVHwp5Reader>(path);
    return 0;
}
