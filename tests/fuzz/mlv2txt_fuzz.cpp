// libFuzzer target over the whole conversion: the input is a document file, converted by
// mxConvertText into a text file. Build with -DMELVAR_FUZZ=ON and clang; run for example
//   build/fuzz/tests/fuzz/fuzz_mlv2txt -max_total_time=600 CORPUS tests/fixtures/mlv2txt
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mlv2txt/Mlv2txt.h"
#include "platform/base/CString.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {
struct Paths {
    std::u16string source, target;
    std::string sourceNarrow;
    Paths()
    {
        sourceNarrow = fuzz::ScratchFile("input.mlv");
        source = CString::FromUtf8(sourceNarrow).Str();
        target = CString::FromUtf8(fuzz::ScratchFile("output.txt")).Str();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Paths paths;
    FILE* f = std::fopen(paths.sourceNarrow.c_str(), "wb");
    if (!f)
        return 0;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    int result = mxConvertText(u"fuzz", u"-a", paths.source.c_str(), paths.target.c_str());
    switch (result) {
    case 0: case 1: case 2: case 4: case 5: case 7: case 8:
    case 12: case 13: case 14: case 15: case 16:
        return 0;
    default:
        std::abort();  // no other result exists
    }
}
