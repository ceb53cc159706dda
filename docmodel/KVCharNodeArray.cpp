#include "docmodel/KVCharNodeArray.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "docmodel/KVRecordScope.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextDocContext.h"
#include "platform/base/Cp949CodeToWide.h"
#include "platform/base/Exceptions.h"

IMPLEMENT_SERIAL(KVCharNodeArray, CObject, 0)

namespace {
constexpr UINT kNodeArrayReadError = 9039;

WORD TextCode(const KVCharNode& node)
{
    if (!node.IsTextCarrying())
        return 0;
    return node.kind == node_kind::kSecondCode ? node.SecondCode() : node.Code();
}

bool IsNarrowPlain(const KVCharNode& node)
{
    return node.kind == node_kind::kText && node.flags == 0 && node.Code() >= 33 &&
           node.Code() <= 143;
}
}  // namespace

KVCharNodeArray::KVCharNodeArray(int initialCount)
{
    SetSize(std::max(initialCount, 0), kGrowBy);
}

const KVCharNode* KVCharNodeArray::NodeAt(int index) const
{
    return index >= 0 && index < Count() ? &m_data[static_cast<size_t>(index)] : nullptr;
}

int KVCharNodeArray::CopyRange(const KVCharNodeArray* source, int from, int to, BOOL append)
{
    if (!source || from >= to)
        return 0;
    from = std::max(from, 0);
    to = std::min(to, source->Count());
    std::vector<KVCharNode> copied;
    if (from < to)
        copied.assign(source->m_data.begin() + from, source->m_data.begin() + to);
    if (!append)
        m_data.clear();
    m_data.insert(m_data.end(), copied.begin(), copied.end());
    return static_cast<int>(copied.size());
}

WORD KVCharNodeArray::GetCharAfter(int index) const
{
    if (index < -1 || index + 1 >= Count())
        return 0;
    return TextCode(m_data[static_cast<size_t>(index + 1)]);
}

WORD KVCharNodeArray::GetCharBefore(int index) const
{
    if (index <= 0 || index > Count())
        return 0;
    return TextCode(m_data[static_cast<size_t>(index - 1)]);
}

int KVCharNodeArray::FindKind(int start, int end, BYTE kind, BYTE flags) const
{
    if (start < 0 || start >= Count() || end > Count())
        return -1;
    for (int i = start; i < end; ++i)
        if (m_data[static_cast<size_t>(i)].kind == kind && m_data[static_cast<size_t>(i)].flags == flags)
            return i;
    return -1;
}

int KVCharNodeArray::CountFootnoteAnchors(int first, int last, DWORD* firstValue,
                                          DWORD* lastValue) const
{
    int count = 0;
    first = std::max(first, 0);
    last = std::min(last, Count());
    for (int i = first; i < last; ++i) {
        const KVCharNode& node = m_data[static_cast<size_t>(i)];
        if (node.kind != node_kind::kNote || node.flags != node_flag::kFootnoteAnchor)
            continue;
        if (count == 0 && firstValue)
            *firstValue = node.value;
        if (lastValue)
            *lastValue = node.value;
        ++count;
    }
    return count;
}

BOOL KVCharNodeArray::NotBetweenNarrowChars(int index) const
{
    if (index <= 0 || index >= Count() - 1)
        return TRUE;
    return !(IsNarrowPlain(m_data[static_cast<size_t>(index - 1)]) &&
             IsNarrowPlain(m_data[static_cast<size_t>(index + 1)]));
}

const KVCharNode* KVCharNodeArray::FindAnchorNode(const KVTextDocContext* document,
                                                  DWORD frameNumber, int* indexOut) const
{
    if (!document)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        const KVCharNode& node = m_data[static_cast<size_t>(i)];
        if (node.IsObjectAnchor() && node.value == frameNumber &&
            document->GetFrameAnchorBits(node.value) >= 0) {
            if (indexOut)
                *indexOut = i;
            return &node;
        }
    }
    return nullptr;
}

CString& KVCharNodeArray::GetText(const KVTextDocContext* document, CString& text, int start,
                                  int end, BOOL keepTabs, BOOL keepStackedRuby,
                                  BOOL keepVerticalTabs) const
{
    const KVTextAttArray* atts = document ? document->GetTextAttTable() : nullptr;
    end = std::min(end, Count());
    for (int i = std::max(start, 0); i < end; ++i) {
        const KVCharNode& node = m_data[static_cast<size_t>(i)];
        if (node.IsTextCarrying()) {
            if (!keepStackedRuby && atts && atts->GetAttOrDefault(node.attIndex).IsStackedRubyText())
                continue;
            char16_t code = static_cast<char16_t>(node.Code());
            if ((code == 9 && !keepTabs) || (code == 11 && !keepVerticalTabs))
                code = u' ';
            text += code;
        } else if ((node.kind == node_kind::kBookmark || node.kind == node_kind::kField) &&
                   node.flags != 0) {
            // marks take no room in the text
        } else if (node.IsObjectAnchor()) {
            if (document && document->GetFrameAnchorBits(node.value) > 0)
                text += u' ';
        } else {
            text += u' ';
        }
    }
    return text;
}

namespace {
// The first room an appended-to array takes: about a line of text.
constexpr size_t kFirstAppendRoom = 64;
}  // namespace

void KVCharNodeArray::AppendNodes(const KVCharNode* nodes, int count)
{
    if (count <= 0)
        return;
    // A line is built a stretch of characters at a time: growing by the array's step would move
    // every node before them at nearly every stretch. The room doubles instead, from a line's
    // worth; what a line does not use is freed with it, and a stored array holds its nodes only.
    const size_t needed = m_data.size() + static_cast<size_t>(count);
    if (needed > m_data.capacity())
        Grow(std::max({needed, 2 * m_data.capacity(), kFirstAppendRoom}));
    m_data.insert(m_data.end(), nodes, nodes + count);
}

void KVCharNodeArray::InsertText(const CString& text, WORD attIndex, int index)
{
    if (index < 0 || index > Count())
        AfxThrowInvalidArgException();
    std::vector<KVCharNode> nodes;
    nodes.reserve(static_cast<size_t>(text.GetLength()));
    for (char16_t c : text.Str())
        nodes.push_back(KVCharNode{node_kind::kText, 0, attIndex, c});
    m_data.insert(m_data.begin() + index, nodes.begin(), nodes.end());
}

namespace {
// A node in memory is its stored form (kind, flags, u16 attribute index, u32 value, little
// endian): a node array is copied to and from its record whole, never a node at a time.
constexpr size_t kStoredNodeSize = 8;
static_assert(std::endian::native == std::endian::little);
static_assert(std::is_trivially_copyable_v<KVCharNode> && std::is_standard_layout_v<KVCharNode>);
static_assert(sizeof(KVCharNode) == kStoredNodeSize && offsetof(KVCharNode, kind) == 0 &&
              offsetof(KVCharNode, flags) == 1 && offsetof(KVCharNode, attIndex) == 2 &&
              offsetof(KVCharNode, value) == 4);
}  // namespace

void KVCharNodeArray::SerializeBody(ByteWriter* out, ByteReader* in)
{
    if (out) {
        out->Bytes(reinterpret_cast<const BYTE*>(m_data.data()), m_data.size() * kStoredNodeSize);
        return;
    }
    if (!in)
        return;
    // Trailing bytes short of a whole node are ignored.
    const size_t count = in->Remaining() / kStoredNodeSize;
    // Those whole nodes are known to be there, so they are copied straight from the body
    // instead of read through the reader's checked calls: a long document holds hundreds of
    // thousands.
    const BYTE* p = in->Current();
    in->Skip(count * kStoredNodeSize);
    std::vector<KVCharNode> nodes(count);
    if (count)
        std::memcpy(nodes.data(), p, count * kStoredNodeSize);
    m_data = std::move(nodes);
}

void KVCharNodeArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The nodes go straight from the array, which is their stored form: a save writes an
        // array for every line. An empty array has no record: the framing cannot carry an
        // empty body, so the line stores "no nodes" instead.
        WriteRecordBytes(ar, kRecordTag, reinterpret_cast<const BYTE*>(m_data.data()),
                         static_cast<DWORD>(m_data.size() * kStoredNodeSize));
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, 0, kNodeArrayReadError);
    ByteReader body(record->body, record->bodySize);
    SerializeBody(nullptr, &body);
    record.reset();
    FixUpLoaded(GetArchiveTextContext(ar));
}

void KVCharNodeArray::FixUpLoaded(const KVTextDocContext* document)
{
    if (!document)
        return;
    std::erase_if(m_data, [document](const KVCharNode& node) {
        return node.kind == node_kind::kBookmark && !document->HasBookmark(node.Code());
    });
    if (document->GetFormatVersion() >= 10)
        return;
    for (KVCharNode& node : m_data) {
        if (!node.IsTextCarrying())
            continue;
        const WORD wide = Cp949CodeToWide(node.Code());
        node.value = (node.value & 0xFFFF0000u) | wide;
    }
}
