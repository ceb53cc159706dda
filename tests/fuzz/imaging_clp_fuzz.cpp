// libFuzzer target: the clp reader on arbitrary bytes.
#include "tests/fuzz/imaging_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzImagingReader(ImagingFuzzReader::kClp, data, size);
}
