#include "tests/soak/ModelDump.h"

#include <cstdio>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tests/soak/FrameWalk.h"

namespace soak {
namespace {

void Append(std::string& out, const char* format, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    out += buffer;
}

void DumpNodes(std::string& out, const KVLine& line)
{
    for (int i = 0; i < line.GetNodeCount(); ++i) {
        const KVCharNode* node = line.GetNode(i);
        Append(out, " %u:%u:%u:%x", unsigned{node->kind}, unsigned{node->flags}, unsigned{node->attIndex},
               unsigned{node->value});
    }
}

void DumpLine(std::string& out, const KVLine& line)
{
    Append(out, "  line att %u style %u pos %ld height %ld extra %ld flags %02x %02x %02x %02x note %u num %u bullet %u reserved %u\n   ",
           unsigned{line.m_paraAtt}, unsigned{line.m_styleNumber}, long{line.m_position}, long{line.m_height},
           long{line.m_extra}, unsigned{line.m_flags[0]}, unsigned{line.m_flags[1]}, unsigned{line.m_flags[2]},
           unsigned{line.m_flags[3]}, unsigned{line.m_noteNumber}, unsigned{line.m_numbering},
           unsigned{line.m_bulletIndex}, unsigned{line.m_reserved});
    DumpNodes(out, line);
    out += '\n';
}

}  // namespace

std::string ModelDump(const CKivDoc& doc)
{
    std::string out;
    WalkDocumentFrames(doc, [&](const KVFrame& frame) {
        Append(out, "frame %lu kind %u page %ld anchor %u/%u rect %ld %ld %ld %ld flags %02x %02x %02x %02x reserved %u\n",
               static_cast<unsigned long>(frame.m_frameNumber), unsigned{frame.m_kind}, long{frame.m_pageNumber},
               unsigned{frame.m_anchorKind}, unsigned{frame.m_anchorIndex}, long{frame.m_rect.left},
               long{frame.m_rect.top}, long{frame.m_rect.right}, long{frame.m_rect.bottom}, unsigned{frame.m_flags[0]},
               unsigned{frame.m_flags[1]}, unsigned{frame.m_flags[2]}, unsigned{frame.m_flags[3]},
               unsigned{frame.m_reserved});
        const KVLineList* lines = frame.HoldsLines() ? frame.GetLineList() : nullptr;
        for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
            DumpLine(out, *line);
    });
    return out;
}

}  // namespace soak
