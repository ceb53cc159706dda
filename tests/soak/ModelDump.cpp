/*
 * Writes a document's model as plain text that can be compared line by line: the frame counter,
 * the caret, then the pages and the anchored frames. The frame walks choose what comes next and
 * DumpFrame prints one frame with its lines, so group members and cells appear as frames of their
 * own after their holder. All parts append to one string, and headings written between the walks
 * tell which list the frames below them belong to.
 */
#include "tests/soak/ModelDump.h"

#include <cstdio>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "tests/soak/FrameWalk.h"

namespace soak {
namespace {

// One call adds at most 255 characters, since snprintf cuts what does not fit, a closing newline
// included. The values pass through a C variadic call, so each must have the very type its format
// letter names; hence the casts to long and unsigned at the callers.
void Append(std::string& out, const char* format, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    out += buffer;
}

// Each node is kind:flags:attIndex in decimal, then the value in hex: kind 0, flags 4, attribute
// 12 and value 65 give " 0:4:12:41".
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
    // The format ends with a newline and three spaces, so the nodes stand on an indented line of
    // their own, which is there even when the line has no nodes.
    Append(out, "  line att %u style %u pos %ld height %ld extra %ld flags %02x %02x %02x %02x note %u num %u bullet %u reserved %u\n   ",
           unsigned{line.m_paraAtt}, unsigned{line.m_styleNumber}, long{line.m_position}, long{line.m_height},
           long{line.m_extra}, unsigned{line.m_flags[0]}, unsigned{line.m_flags[1]}, unsigned{line.m_flags[2]},
           unsigned{line.m_flags[3]}, unsigned{line.m_noteNumber}, unsigned{line.m_numbering},
           unsigned{line.m_bulletIndex}, unsigned{line.m_reserved});
    DumpNodes(out, line);
    out += '\n';
}

// Prints the frame's own fields and lines and does not go into members or cells, which the walk
// brings here one by one. The second call ends without a newline, so the links, margins and
// corners share one line of text.
void DumpFrame(std::string& out, const KVFrame& frame)
{
    Append(out, "frame %lu kind %u page %ld anchor %u/%u rect %ld %ld %ld %ld flags %02x %02x %02x %02x reserved %u\n",
           static_cast<unsigned long>(frame.m_frameNumber), unsigned{frame.m_kind}, long{frame.m_pageNumber},
           unsigned{frame.m_anchorKind}, unsigned{frame.m_anchorIndex}, long{frame.m_rect.left}, long{frame.m_rect.top},
           long{frame.m_rect.right}, long{frame.m_rect.bottom}, unsigned{frame.m_flags[0]}, unsigned{frame.m_flags[1]},
           unsigned{frame.m_flags[2]}, unsigned{frame.m_flags[3]}, unsigned{frame.m_reserved});
    Append(out, " link %lu order %ld offset %ld %ld outer %ld %ld %ld %ld text %ld %ld %ld %ld", static_cast<unsigned long>(frame.m_linkId),
           long{frame.m_order}, long{frame.m_anchorOffset.x}, long{frame.m_anchorOffset.y}, long{frame.m_outerMargins.left},
           long{frame.m_outerMargins.top}, long{frame.m_outerMargins.right}, long{frame.m_outerMargins.bottom},
           long{frame.m_textMargins.left}, long{frame.m_textMargins.top}, long{frame.m_textMargins.right},
           long{frame.m_textMargins.bottom});
    Append(out, " corners %ld,%ld %ld,%ld %ld,%ld %ld,%ld rotation %g\n", long{frame.m_corners[0].x}, long{frame.m_corners[0].y},
           long{frame.m_corners[1].x}, long{frame.m_corners[1].y}, long{frame.m_corners[2].x}, long{frame.m_corners[2].y},
           long{frame.m_corners[3].x}, long{frame.m_corners[3].y}, frame.m_rotation);
    // The line list is asked for only when the frame says it holds lines; other frames end after
    // their fields.
    const KVLineList* lines = frame.HoldsLines() ? frame.GetLineList() : nullptr;
    for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        DumpLine(out, *line);
}

// Goes through the pages itself instead of using WalkPageFrames, because each page needs its
// heading before the body list and the "objects" mark between its two lists. A null page is left
// out but keeps its index, so it shows as a gap in the numbers.
void DumpPages(std::string& out, const char* which, const KVPageArray* pages)
{
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        const KVPage* page = pages->GetAt(i);
        if (!page)
            continue;
        // Header and footer are printed as 1 or 0 for present or absent. The wraps value is -1
        // without a run-around array, which keeps that apart from an empty array's 0.
        Append(out, "%s page %d number %u master %u flags %lx stored %ld %ld header %d footer %d wraps %d\n", which, i,
               unsigned{page->m_pageNumber}, unsigned{page->m_masterNumber}, static_cast<unsigned long>(page->m_flags),
               long{page->m_storedValue1}, long{page->m_storedValue2}, page->m_header != nullptr,
               page->m_footer != nullptr, page->m_runAround ? page->m_runAround->GetCount() : -1);
        WalkFrames(page->m_bodyList, [&](const KVFrame& f) { DumpFrame(out, f); });
        out += " objects\n";
        WalkFrames(page->m_objectList, [&](const KVFrame& f) { DumpFrame(out, f); });
    }
}

}  // namespace

std::string ModelDump(const CKivDoc& doc)
{
    std::string out;
    Append(out, "frame counter %lu\n", static_cast<unsigned long>(doc.m_frameCounter));
    if (const KVCaret* caret = doc.GetCaret()) {
        // Names a line by its frame's number and its index in the list that owns it, which can be
        // compared between two dumps where pointers could not: the third line of frame 7 is "7:2".
        // A null line or one without an owner gives "0:0".
        const auto place = [](const KVLine* line) {
            const KVFrame* holder = line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
            int index = 0;
            for (const KVLine* l = line && line->m_pOwner ? line->m_pOwner->GetHead() : nullptr; l && l != line;
                 l = line->m_pOwner->GetNext(l))
                ++index;
            return std::to_string(holder ? holder->m_frameNumber : 0) + ":" + std::to_string(index);
        };
        // The block's anchor means something only while there is a block: it may name a line
        // long gone otherwise.
        const bool block = caret->m_mode == caret_mode::kBlock;
        // Outside block mode this prints "anchor -/0" and never follows the anchor line's pointer.
        // The strings made by place live until the whole call ends, so their c_str pointers hold
        // while they are formatted.
        Append(out, "caret mode %u at %s/%u anchor %s/%u\n", unsigned{caret->m_mode}, place(caret->m_line).c_str(),
               unsigned{caret->m_offset}, block ? place(caret->m_anchorLine).c_str() : "-",
               block ? unsigned{caret->m_anchorOffset} : 0u);
    }
    DumpPages(out, "master", doc.m_masterPages.get());
    DumpPages(out, "body", doc.m_bodyPages.get());
    out += "anchored in the body\n";
    WalkFrames(doc.m_bodyFrames.get(), [&](const KVFrame& f) { DumpFrame(out, f); });
    out += "anchored in the master pages\n";
    WalkFrames(doc.m_masterFrames.get(), [&](const KVFrame& f) { DumpFrame(out, f); });
    return out;
}

}  // namespace soak
