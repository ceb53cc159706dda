// libFuzzer target below the LZW streams of an older-version document: the input lists its plain
// streams (FuzzStreams.h), which are coded and stored in a compound file for the converter.
#include "legacy/ConvertLegacyDocument.h"
#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzStreams.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string source = fuzz::ScratchFile("legacy-streams.mlv");
    static const std::string target = fuzz::ScratchFile("converted-streams.mlv");
    const std::vector<uint8_t> file = fuzz::BuildCompoundFile(fuzz::ParseStreamEntries(data, size));
    std::remove(target.c_str());
    if (!file.empty() && fuzz::WriteBytes(source, file.data(), file.size()) &&
        ConvertLegacyDocument(fuzz::WidePath(source), fuzz::WidePath(target)) == legacy_result::kConverted)
        fuzz::OpenNativeDocument(fuzz::WidePath(target));
    return 0;
}
