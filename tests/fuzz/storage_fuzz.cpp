// libFuzzer target: any bytes given to the compound-file reader end in an error code or in a
// tree that writes and reads back; never a crash, a hang or an unjustified allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/storage/CompoundFile.h"

namespace {

uint64_t Walk(const StgNode& node)
{
    uint64_t total = node.Size();
    for (const auto& [key, child] : node.children)
        total += Walk(*child);
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StgNodePtr root;
    if (FAILED(ParseCompoundFile(data, size, root)))
        return 0;
    // Every byte of every stream comes from a sector of its own.
    if (Walk(*root) > size)
        std::abort();
    MemorySink sink;
    if (!WriteCompoundFile(*root, sink))
        std::abort();
    StgNodePtr again;
    if (FAILED(ParseCompoundFile(sink.Bytes().data(), sink.Bytes().size(), again)) || Walk(*again) != Walk(*root))
        std::abort();
    return 0;
}
