// libFuzzer target that reaches the record walk directly: the input is the uncompressed bytes
// of a page stream (its first byte picks the version), which is compressed and stored as the
// only page of an otherwise valid document, and the document is converted. The streams are
// packed by the program's own LZW writer and the files kept in the scratch folder (in memory
// where /dev/shm is there, removed when the run ends), so that an input costs the conversion and
// little else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../mlv2txt/MlvBuilder.h"
#include "mlv2txt/KVOutputLine.h"
#include "tests/fuzz/FuzzLzw.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace mlvtest;
    if (size == 0)
        return 0;
    Document d;
    d.version = data[0] % 3 == 0 ? Version::k901 : data[0] % 3 == 1 ? Version::k900 : Version::k500;
    d.bodyPages.resize(1);
    d.compress = false;
    auto streams = d.Streams();
    streams["PAGE0"] = Bytes(data + 1, data + size);
    for (auto& [name, bytes] : streams)
        if (name != "Contents")
            bytes = fuzz::LzwPacked(bytes);
    static const std::string src = fuzz::ScratchFile("input.mlv");
    static const std::string dst = fuzz::ScratchFile("output.txt");
    WriteFile(src, Document::ToFile(streams));
    int result = ConvertFile(src.c_str(), dst.c_str());
    if (result != 1 && result != 4 && result != 7)
        std::abort();
    return 0;
}
