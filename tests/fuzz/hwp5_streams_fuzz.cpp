// libFuzzer target below the deflate of HWP 5.0 streams: the input lists the plain streams of an
// HWP file (FuzzStreams.h); they are deflated where the entry says so and stored in a compound
// file, which is imported and opened.
#include "filters/hwp/KVHwp5Reader.h"
#include "tests/fuzz/FuzzImport.h"
#include "tests/fuzz/FuzzStreams.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFile("streams.hwp");
    const std::vector<uint8_t> file = fuzz::BuildCompoundFile(fuzz::ParseStreamEntries(data, size));
    if (!file.empty() && fuzz::WriteBytes(path, file.data(), file.size()))
        fuzz::ImportAndOpen<KVHwp5Reader>(path);
    return 0;
}
