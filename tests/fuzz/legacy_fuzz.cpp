// libFuzzer target: a document of an older version converted into the current format, and the
// converted file opened as the document class opens it after a conversion.
#include "legacy/ConvertLegacyDocument.h"
#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string source = fuzz::ScratchFile("legacy.mlv");
    static const std::string target = fuzz::ScratchFile("converted.mlv");
    std::remove(target.c_str());
    if (fuzz::WriteBytes(source, data, size) &&
        ConvertLegacyDocument(fuzz::WidePath(source), fuzz::WidePath(target)) == legacy_result::kConverted)
        fuzz::OpenNativeDocument(fuzz::WidePath(target));
    return 0;
}
