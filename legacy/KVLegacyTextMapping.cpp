// The mapping of character nodes: older codes become UTF-16 in the code page of each node's
// font, coded characters become text nodes, and the values of nodes that anchor an object are
// collected for the anchored frames.
#include <algorithm>
#include <cstring>

#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/LegacyCharTables.h"
#include "legacy/LegacyText.h"
#include "platform/base/ByteIO.h"

namespace {
// Rewrites a copy of the older nodes one by one while reading the untouched source beside it. A
// change of attribute index may repair the shared attribute entry and set the code page, which
// then stays in force for the nodes that follow. The source node's kind and flags pick one branch:
// coded character, text or anchor. A text node whose older code is in this list is moved to a
// variant of its attribute entry, and the answer is remembered per index.
constexpr WORD kSymbolCodes[] = {0xA1A4, 0xA1A7, 0xA1A9, 0xA1BE, 0xA1BF, 0xA1C0, 0xA1C6, 0xA1D7,
                                 0xA2A5, 0xA2AC, 0xA2AE, 0xA2AF, 0xA2B4, 0xA2D2, 0xA2E7, 0xA8A1,
                                 0xA8A2, 0xA8A3, 0xA8AA, 0xA8AC, 0xA8AD, 0xA8F6, 0xA8F9, 0xA8FA,
                                 0xA9A1, 0xA9A3, 0xA9AA, 0xA9AC, 0xA9AD, 0xA9F6, 0xA9F7, 0xA9F8};

bool IsSymbolCode(WORD code)
{
    return std::find(std::begin(kSymbolCodes), std::end(kSymbolCodes), code) != std::end(kSymbolCodes);
}

bool IsTextNode(BYTE kind, BYTE flags)
{
    if (kind == 0)
        return true;
    // Kind 4 with flags 0x20 is text; with 0x24 it is not, and ConvertCharNodes then takes it as
    // an anchor.
    return kind == 4 && (flags & 0x3) == 0 && (flags & 0x24) != 0x24;
}

// A coded character: flags 1 a symbol, 2 a Hanja of the older Hanja code.
WORD LookUpCodedCharacter(BYTE flags, WORD code)
{
    return flags == 1 ? legacy_chars::SymbolCharacter(code) : legacy_chars::HanjaCharacter(code);
}
}  // namespace

void KVLegacyDoc::FixSymbolAttribute(const BYTE* olderNode, BYTE* node)
{
    if (!IsSymbolCode(LoadU16(olderNode + 4)))
        return;
    KVConvAttTable& attributes = m_convertedDoc->m_textAtts;
    const WORD index = LoadU16(node + 2);
    if (index >= attributes.Count())
        return;
    // One search per attribute: a text of many symbols must not search the table for each.
    if (const auto known = m_symbolAttributes.find(index); known != m_symbolAttributes.end()) {
        StoreU16(node + 2, known->second);
        return;
    }
    BYTE copy[40];
    // Nodes share the entry by index, so the change goes into a copy; writing to the entry itself
    // would alter the other nodes that use it.
    std::memcpy(copy, attributes.Item(index), sizeof copy);
    WORD fixed = index;
    if (LoadU16(copy) != LoadU16(copy + 2)) {
        StoreU16(copy + 2, LoadU16(copy));
        fixed = static_cast<WORD>(attributes.FindOrAppend(copy));
    }
    m_symbolAttributes[index] = fixed;
    StoreU16(node + 2, fixed);
}

void KVLegacyDoc::ConvertCharNodes(const std::vector<BYTE>& older, KVConvCharNodes& target)
{
    const size_t count = older.size() / KVConvCharNodes::kNodeSize;
    // The size is rounded down to whole nodes; leftover bytes at the end are dropped.
    target.m_nodes.assign(older.begin(), older.begin() + static_cast<long>(count * KVConvCharNodes::kNodeSize));
    KVConvAttTable& attributes = m_convertedDoc->m_textAtts;
    UINT codePage = 949;
    for (size_t i = 0; i < count; ++i) {
        const BYTE* from = older.data() + i * KVConvCharNodes::kNodeSize;
        BYTE* node = target.m_nodes.data() + i * KVConvCharNodes::kNodeSize;
        const BYTE kind = from[0];
        const BYTE flags = from[1];
        const WORD index = LoadU16(from + 2);
        // The previous index is read from the source, because FixSymbolAttribute may have replaced
        // the one in the target. A run of equal indexes is handled once.
        if ((i == 0 || index != LoadU16(from - KVConvCharNodes::kNodeSize + 2)) && index < attributes.Count()) {
            BYTE* attribute = attributes.Item(index);
            if (LoadU16(attribute) == 0xFFFF || LoadU16(attribute + 2) == 0xFFFF)
                m_symbolAttributes.clear();  // an entry changes: earlier answers may not hold
            if (LoadU16(attribute) == 0xFFFF)
                StoreU16(attribute, 0);
            // An entry met with 0xFFFF here leaves the code page of the preceding nodes in force,
            // or 949 at the start.
            if (LoadU16(attribute + 2) == 0xFFFF)
                StoreU16(attribute + 2, 0);
            else
                codePage = CodePageOfFace(LoadU16(attribute));
        }
        if (kind == 5) {
            const WORD code = LoadU16(from + 6);
            node[0] = 0;
            node[1] = 0;
            // The store covers all four bytes, so the older code at offset 6 does not linger
            // beside the character. With other flags the bytes stay as copied.
            if (flags == 1 || flags == 2)
                StoreU32(node + 4, LookUpCodedCharacter(flags, code));
            else if (flags == 4)
                StoreU32(node + 4, code);
        } else if (IsTextNode(kind, flags)) {
            FixSymbolAttribute(from, node);
            StoreU16(node + 4, ConvertLegacyCharCode(LoadU16(from + 4), codePage));
        } else if (kind == 3 || (flags & 0x20)) {
            (m_convertedDoc->m_convertingMasterPages ? m_masterAnchors : m_bodyAnchors).push_back(LoadU32(from + 4));
        }
        // This tests the source's kind, so a coded Hanja (kind 5, flags 2) is not counted although
        // its target node now has kind 0.
        if (kind == 0 && flags == 2) {
            m_markedLine = true;
            ++m_markedCount;
        }
    }
}
