// libFuzzer target below the document's LZW streams: the input lists the plain streams of a
// document file (FuzzStreams.h), which are coded and stored in a compound file that the document
// class opens.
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
    static const std::string path = fuzz::ScratchFile("streams.mlv");
    const std::vector<uint8_t> file = fuzz::BuildCompoundFile(fuzz::ParseStreamEntries(data, size));
    if (!file.empty() && fuzz::WriteBytes(path, file.data(), file.size()))
        fuzz::OpenNativeDocument(fuzz::WidePath(path));
    return 0;
}
