// Gathering Latin letters two to a cell and laying characters down in vertical writing: two bits
// of a character attribute's byte 17 that the line composer honours, set or cleared on the
// block's characters, or on the attribute that typing at the caret takes.
#include <algorithm>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAttArray.h"

namespace {
// The new byte is (old & keep) | set, so bits that keep retains and set lacks pass through
// unchanged.
struct ByteChange {
    BYTE keep;
    BYTE set;
};

// 4335 gather, 4336 split, 4337 stand up, 4338 lay down.
bool ChangeOfCommand(UINT command, ByteChange& change)
{
    // The first pair of commands touches only bit 0x40 and the second only bit 0x80, so gathering
    // and laying down can be switched independently on the same character.
    switch (command) {
    case 4335: change = {0xBF, 0x40}; return true;
    case 4336: change = {0xBF, 0x00}; return true;
    case 4337: change = {0x7F, 0x00}; return true;
    case 4338: change = {0x7F, 0x80}; return true;
    default: return false;
    }
}

// For command 4335 a byte of 0x81 becomes (0x81 & 0xBF) | 0x40 = 0xC1; 4336 turns that back into
// 0x81.
BYTE Changed(BYTE value, ByteChange c) { return static_cast<BYTE>((value & c.keep) | c.set); }
}  // namespace

void KVKivOp::GatherVerticalText(UINT command)
{
    ByteChange change{};
    KVCaret* caret = m_caret;
    if (!caret || !m_document || !ChangeOfCommand(command, change))
        return;
    // Without a block no existing character changes: only the caret's own attribute is replaced,
    // so there is nothing to lay out again.
    if (caret->m_mode == caret_mode::kCaret) {
        KVTextAtt attribute = caret->GetCharAttr();
        attribute.dateOption17 = Changed(attribute.dateOption17, change);
        caret->SetCharAttr(attribute);
        return;
    }
    if (!(caret->m_mode & caret_mode::kBlock) || !caret->m_line || !caret->m_anchorLine)
        return;
    KVTextAttArray* atts = m_document->m_textAtts.get();
    if (!atts)
        return;
    caret->RedrawBlock();
    KVLine* startLine = caret->m_anchorLine;
    int startOffset = caret->m_anchorOffset;
    KVLine* endLine = caret->m_line;
    int endOffset = caret->m_offset;
    // The walk below only moves forward through the flow, so a block drawn backwards has its ends
    // swapped first.
    if (!caret->IsBlockForward()) {
        std::swap(startLine, endLine);
        std::swap(startOffset, endOffset);
    }
    // Follows the walk, so that the relayout ends at the last line really visited even when the
    // loop breaks off early.
    KVLine* last = startLine;
    for (KVLine* line = startLine; line;) {
        if (!line->m_pNodes)
            break;
        last = line;
        int first = line == startLine ? startOffset : 0;
        int end = line == endLine ? endOffset : line->GetNodeCount();
        // In a column block each line has its own span. A line the column does not reach gets an
        // empty range, and the walk goes on to the next one.
        if (caret->m_columnBlock) {
            int a = 0, b = 0;
            if (caret->GetColumnBlockSpan(line, &a, &b)) {
                first = a;
                end = b;
            } else {
                first = end = 0;
            }
        }
        end = std::min(end, line->GetNodeCount());
        for (int i = std::max(first, 0); i < end; ++i) {
            KVCharNode& node = line->m_pNodes->ElementAt(i);
            KVTextAtt attribute = atts->GetAttOrDefault(node.attIndex);
            const BYTE value = Changed(attribute.dateOption17, change);
            if (value == attribute.dateOption17)
                continue;
            attribute.dateOption17 = value;
            // A node holds only an index into the document's attribute table, so the changed copy
            // is registered and the node pointed at it. Editing the table entry in place would
            // alter the other characters that share it.
            node.attIndex = static_cast<WORD>(atts->FindOrAdd(attribute));
        }
        if (line == endLine)
            break;
        line = line->m_pOwner ? line->m_pOwner->GetNextInFlow(line) : nullptr;
    }
    m_document->RelayoutAfterEdit(startLine, last, edit_kind::kAttributes, 2, this);
}
