/*
 * Builds, copies, removes and stores a line of a text document, and answers questions about its
 * nodes, its packed flags and its layout state. Constructors enter the line in the live-line
 * registry and the destructor takes it out again and deletes the node array. Removal first
 * detaches the frames that name the line, then unlinks it from its owner list, and only then
 * deletes it. The queries at the line's start and end walk the node array, and floating anchors
 * are told from text with the help of a document context. Storing and loading share one fixed
 * record layout, followed by the nodes if there are any.
 */
#include "docmodel/KVLine.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/ContentsTeardown.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVTextDocContext.h"
#include "docmodel/LiveLines.h"
#include "docmodel/MessageBoxes.h"

IMPLEMENT_SERIAL(KVLine, CObject, 0)

namespace {
constexpr UINT kLineReadError = 9624;
constexpr int kFlagGetError = 333;
constexpr int kFlagSetError = 334;

// Where a flag selector lives: a byte and a mask.
struct FlagField {
    int byte;
    BYTE mask;
};
// Selectors 1 to 13 map to bits spread over four flag bytes; anything else returns false and
// leaves the field unset. For example, selector 10 gives byte 2 with mask 1 << 2 = 0x04, while 5
// and 6 each name a two-bit value in byte 0.
bool FindFlagField(int selector, FlagField& field)
{
    if (selector >= 1 && selector <= 4)
        field = {0, static_cast<BYTE>(1u << (selector - 1))};
    else if (selector == 5)
        field = {0, 0x30};
    else if (selector == 6)
        field = {0, 0xC0};
    else if (selector == 7)
        field = {1, 0xFF};
    else if (selector >= 8 && selector <= 11)
        field = {2, static_cast<BYTE>(1u << (selector - 8))};
    else if (selector == 12 || selector == 13)
        field = {3, static_cast<BYTE>(1u << (selector - 12))};
    else
        return false;
    return true;
}

// The mask must have at least one bit set, or the loop finds nothing to stop at. FindFlagField
// only hands out nonzero masks; 0xC0 gives 6.
int LowestBit(BYTE mask)
{
    int shift = 0;
    while (!(mask & (1u << shift)))
        ++shift;
    return shift;
}
}  // namespace

KVLine::KVLine() { RegisterLiveLine(this); }

KVLine::KVLine(KVLineList* owner) : m_pOwner(owner) { RegisterLiveLine(this); }

// The copy names the same owner but is not linked into its list here, and the nodes are not
// copied, since each line deletes its own array.
KVLine::KVLine(const KVLine& other)
    : CObject(other),
      m_pOwner(other.m_pOwner),
      m_paraAtt(other.m_paraAtt),
      m_styleNumber(other.m_styleNumber),
      m_position(other.m_position),
      m_height(other.m_height),
      m_extra(other.m_extra),
      m_noteNumber(other.m_noteNumber),
      m_numbering(other.m_numbering),
      m_bulletIndex(other.m_bulletIndex),
      m_reserved(other.m_reserved)
{
    RegisterLiveLine(this);
    for (int i = 0; i < 4; ++i)
        m_flags[i] = other.m_flags[i];
    // X positions are worth copying only while the source marks them valid and is not waiting for
    // layout.
    if ((other.m_flags[2] & line_flag::kXPositionsValid) &&
        !(other.m_flags[2] & line_flag::kNeedsLayout))
        m_xPositions = other.m_xPositions;
}

KVLine::~KVLine()
{
    UnregisterLiveLine(this);
    delete m_pNodes;
}

void KVLine::ReleaseAnchoredFrames()
{
    // Through the installed lookup, else among the frames the line's document anchors in its
    // text; a document letting all its contents go deletes those frames too.
    auto find = FrameServices().findFrameByNumber;
    const CKivDoc* doc = nullptr;
    if (!find) {
        if (GetNodeCount() == 0 || IsAnyDocumentDestroyingContents() || !(doc = GetDocument()))
            return;
    }
    for (int i = 0; i < GetNodeCount(); ++i) {
        const KVCharNode* node = GetNode(i);
        if (node->kind != node_kind::kAnchor)
            continue;
        KVFrame* frame = find ? find(this, node->value) : doc->FindFrameById(node->value);
        // A frame that already names another line is left alone, as its anchor pointer no longer
        // concerns this one.
        if (frame && frame->m_pAnchorLine == this) {
            frame->m_pAnchorLine = nullptr;
            frame->m_anchorIndex = 0;
        }
    }
}

namespace {
constexpr int kMaxGroupNesting = 64;

int AnchorIndexIn(const KVLine* line, DWORD frameNumber)
{
    for (int i = 0; line && i < line->GetNodeCount(); ++i)
        if (line->GetNode(i)->kind == node_kind::kAnchor && line->GetNode(i)->value == frameNumber)
            return i;
    return -1;
}

// A frame keeps the line it was last laid out on until it is laid out again, and its anchor may
// have left that line since (an emptied line's nodes drawn into a neighbour): a frame that still
// names the line going is named where its anchor went, the line before or after, or no line.
void HandOnAnchorLine(KVFrame* frame, const KVLine* line)
{
    if (frame->m_pAnchorLine != line)
        return;
    KVLine* to = nullptr;
    int at = -1;
    // The neighbours are reached through the owner list, so the line must still be linked when
    // this runs. The previous line is tried first.
    if (line->m_pOwner)
        for (KVLine* n : {line->m_pOwner->GetPrev(line), line->m_pOwner->GetNext(line)})
            if ((at = AnchorIndexIn(n, frame->m_frameNumber)) >= 0) {
                to = n;
                break;
            }
    frame->m_pAnchorLine = to;
    frame->m_anchorIndex = to ? static_cast<WORD>(at) : 0;
}

void HandOnAnchorLineInList(const KVFrameList* list, const KVLine* line, int depth)
{
    // Group members are visited recursively, and a list deeper than the nesting limit is treated
    // as empty, which bounds the recursion.
    for (KVFrame* f = list && depth <= kMaxGroupNesting ? list->GetHead() : nullptr; f; f = list->GetNext(f)) {
        HandOnAnchorLine(f, line);
        HandOnAnchorLineInList(f->GetMemberList(), line, depth + 1);
    }
}
}  // namespace

void KVLine::RemoveAndDelete()
{
    // Frames whose anchor node is still in this line are cleared first, so the pass over the
    // document's frame lists is left with those that name the line although their anchor has moved
    // elsewhere.
    ReleaseAnchoredFrames();
    if (!IsAnyDocumentDestroyingContents())
        if (const CKivDoc* doc = GetDocument())
            for (const KVFrameList* list : {doc->m_bodyFrames.get(), doc->m_masterFrames.get()})
                HandOnAnchorLineInList(list, this, 0);
    if (m_pOwner)
        m_pOwner->Unlink(this);
    // The object is gone after this, so callers must not use their pointer again.
    delete this;
}

int KVLine::GetFlag(int selector) const
{
    FlagField field;
    if (!FindFlagField(selector, field)) {
        ShowUnexpectedError(kFlagGetError);
        return 0;
    }
    // Shifting by the mask's lowest bit turns the field into a plain number. With byte 0 at 0x60,
    // selector 5 gives 0x20 >> 4 = 2 and selector 6 gives 0x40 >> 6 = 1.
    return (m_flags[field.byte] & field.mask) >> LowestBit(field.mask);
}

void KVLine::SetFlag(int selector, int value)
{
    FlagField field;
    if (!FindFlagField(selector, field)) {
        ShowUnexpectedError(kFlagSetError);
        return;
    }
    // Bits that do not fit the field are dropped, so a neighbouring flag is never touched: value 5
    // for selector 5 becomes 0x50 & 0x30 = 0x10 and reads back as 1.
    const BYTE bits = static_cast<BYTE>((value << LowestBit(field.mask)) & field.mask);
    m_flags[field.byte] = static_cast<BYTE>((m_flags[field.byte] & ~field.mask) | bits);
}

const KVCharNode* KVLine::GetFirstTextNode() const
{
    for (int i = 0; i < GetNodeCount(); ++i)
        if (GetNode(i)->IsTextCarrying())
            return GetNode(i);
    // With no text-carrying node the first node stands in, whereas GetSecondTextNode returns null
    // when it finds no second one.
    return GetNode(0);
}

const KVCharNode* KVLine::GetSecondTextNode() const
{
    bool seenFirst = false;
    for (int i = 0; i < GetNodeCount(); ++i) {
        if (!GetNode(i)->IsTextCarrying())
            continue;
        if (seenFirst)
            return GetNode(i);
        seenFirst = true;
    }
    return nullptr;
}

KVCharNodeArray& KVLine::EnsureNodes()
{
    if (!m_pNodes)
        m_pNodes = new KVCharNodeArray();
    return *m_pNodes;
}

BOOL KVLine::NeedsLayout() const
{
    // An empty line never asks for layout, even if unplaced, while a line flagged as having
    // anchors asks every time.
    if (GetNodeCount() == 0)
        return FALSE;
    return m_position == kUnplaced || (m_flags[2] & line_flag::kNeedsLayout) ||
           (m_flags[0] & line_flag::kHasAnchors);
}

BOOL KVLine::EndsWithLineFeed() const
{
    const KVCharNode* last = GetLastNode();
    return last && last->IsLineFeed();
}

BOOL KVLine::EndsWithBreak() const
{
    const KVCharNode* last = GetLastNode();
    return last && (last->IsPageBreak() || last->IsColumnBreak());
}

BOOL KVLine::EndsWithSoftBreak() const
{
    // Trailing nodes that carry no text are skipped here, unlike in EndsWithBreak, which looks at
    // the very last node only.
    for (int i = GetNodeCount() - 1; i >= 0; --i)
        if (GetNode(i)->IsTextCarrying())
            return GetNode(i)->Code() == 11;
    return FALSE;
}

// The limit must not exceed the node count, because nodes are used without a null check. Without a
// document the first anchor already ends the count.
int KVLine::CountLeadingFloatingAnchors(const KVTextDocContext* document, int limit) const
{
    int i = 0;
    for (; i < limit; ++i) {
        const KVCharNode* node = GetNode(i);
        if (!node->IsObjectAnchor())
            break;
        // A missing frame (-1) is no floating frame; one placed in the text counts as text.
        const int bits = document ? document->GetFrameAnchorBits(node->value) : -1;
        if (bits != 0)
            break;
    }
    return i;
}

int KVLine::GetFirstTextOffset(const KVTextDocContext* document) const
{
    // Stopping one short keeps the result on an existing node: three floating anchors and nothing
    // else give 2 here but 3 from SkipFloatingAnchors. An empty line gives 0, as the limit of -1
    // stops the loop at once.
    return CountLeadingFloatingAnchors(document, GetNodeCount() - 1);
}

int KVLine::SkipFloatingAnchors(const KVTextDocContext* document) const
{
    return CountLeadingFloatingAnchors(document, GetNodeCount());
}

void KVLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // This clears the flag in the line itself, not just in the record, so saving changes the
        // object.
        m_flags[3] &= ~line_flag::kSplitOff;
        // An empty node array cannot be framed as a record: such a line stores "no nodes".
        const bool withNodes = GetNodeCount() > 0;
        // Built in place: a save writes one such record for every line of the document.
        BYTE body[kBodySize];
        StoreU32(body + 0, static_cast<DWORD>(m_position));
        StoreU32(body + 4, static_cast<DWORD>(m_height));
        StoreU32(body + 8, static_cast<DWORD>(m_extra));
        body[12] = m_flags[0];
        body[13] = m_flags[1];
        // The x positions are not stored, so the record must not claim they are valid; the line in
        // memory keeps its flag.
        body[14] = static_cast<BYTE>(m_flags[2] & ~line_flag::kXPositionsValid);
        body[15] = m_flags[3];
        StoreU16(body + 16, m_paraAtt);
        StoreU16(body + 18, m_styleNumber);
        StoreU16(body + 20, m_noteNumber);
        StoreU16(body + 22, m_numbering);
        // This byte tells the loader whether a node array follows the record, so it must agree
        // with the test that writes the array below.
        body[24] = withNodes ? 1 : 0;
        body[25] = static_cast<BYTE>(m_reserved & 0xFF);
        StoreU16(body + 26, m_bulletIndex);
        WriteRecordBytes(ar, kRecordTag, body, kBodySize);
        if (withNodes)
            m_pNodes->Serialize(ar);
        return;
    }
    BYTE body[kBodySize];
    ReadRecordIntoOrFail(ar, kRecordTag, body, kBodySize, kLineReadError);
    // The fields are read in sequence, so their order and widths must match the byte offsets used
    // when storing.
    ByteReader r(body, kBodySize);
    m_position = r.I32();
    m_height = r.I32();
    m_extra = r.I32();
    for (BYTE& f : m_flags)
        f = r.U8();
    m_flags[3] &= ~line_flag::kSplitOff;
    m_paraAtt = r.U16();
    m_styleNumber = r.U16();
    m_noteNumber = r.U16();
    m_numbering = r.U16();
    const bool withNodes = r.U8() != 0;
    m_reserved = r.U8();
    m_bulletIndex = r.U16();
    m_xPositions.clear();
    if (withNodes)
        EnsureNodes().Serialize(ar);
}
