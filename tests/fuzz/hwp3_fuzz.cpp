// libFuzzer target: an HWP 3.0 file imported and the resulting native file opened.
#include <vector>

#include "filters/hwp/KVHwp3Reader.h"
#include "tests/fuzz/FuzzImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes the input's bytes as they are: the file is only named.
    static const std::string path = fuzz::ScratchFile("input.hwp");
    fuzz::ImportAndOpen<KVHwp3Reader>(path, std::vector<BYTE>(data, data + size));
    return 0;
}
