#pragma once
// Paragraphs written straight into page 1's body frame, each ending in a page break or not,
// unplaced and waiting for layout, as a document read from a file holds them.
#include <string>

#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"

namespace editing_test {

class PagedText {
public:
    explicit PagedText(KVPage& first) : m_lines(new KVLineList)
    {
        m_lines->m_pOwnerFrame = first.GetFirstFrame();
        first.GetFirstFrame()->m_pContent = m_lines;
    }
    KVLine* Add(const std::u16string& text, bool pageBreak)
    {
        auto* line = new KVLine;
        for (char16_t c : text)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, pageBreak ? node_flag::kPageBreak : BYTE{0}, 0, 10});
        line->m_position = KVLine::kUnplaced;
        line->m_flags[2] = line_flag::kNeedsLayout;
        m_lines->AddTail(line);
        return line;
    }

private:
    KVLineList* m_lines;  // owned by the frame
};

}  // namespace editing_test
