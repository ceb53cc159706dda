/*
 * Links lines into a ring closed by a sentinel line, moves them between lists, stores and loads
 * them, and walks and edits the text they hold. Insertions meet in Link and single removals in
 * Unlink, which keep the ring, the line's owner pointer and the line count in step. Walks inside a
 * list end at the sentinel; walks in flow go from a line to its owner list, from there to the
 * list's frame, and on to the neighbouring holders. The paragraph functions build on the walks in
 * flow, so a paragraph may run through several holders.
 */
#include "docmodel/KVLineList.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextDocContext.h"
#include "docmodel/TextFlow.h"

IMPLEMENT_SERIAL(KVLineList, CObject, 0)

namespace {
constexpr UINT kLineListReadError = 9625;
}

// The sentinel starts linked to itself, which is the empty ring that IsEmpty tests for. It is not
// included in m_count, and the walks give null in its place.
KVLineList::KVLineList() : m_pSentinel(new KVLine(this)) {}

KVLineList::~KVLineList()
{
    // The holder goes with its frames: nothing is left to tell.
    // Freeing a line reaches its node array and the array's block, each elsewhere in memory and
    // seldom still in the cache when a whole document goes: the lines are taken a batch at a
    // time and the memory their freeing reads is asked for first, so that its misses overlap
    // instead of following one another.
    constexpr int kBatch = 32;
    KVLine* batch[kBatch];
    for (KVLine* line = m_pSentinel->m_pNext; line != m_pSentinel;) {
        int count = 0;
        // The step to the next line is taken here, while the whole batch still exists. When the
        // batch is deleted below, line already stands on the first line of the next batch or on
        // the sentinel.
        for (; count < kBatch && line != m_pSentinel; line = line->m_pNext) {
            batch[count++] = line;
            __builtin_prefetch(line->m_pNodes);
        }
        for (int i = 0; i < count; ++i)
            if (const KVCharNodeArray* nodes = batch[i]->m_pNodes)
                if (const KVCharNode* first = nodes->GetData())
                    __builtin_prefetch(reinterpret_cast<const char*>(first) - 16);
        for (int i = 0; i < count; ++i)
            delete batch[i];
    }
    // The sentinel goes last because the loop above compares against it to find the end.
    delete m_pSentinel;
}

// Both before and after must be neighbours in this ring; in an empty list both are the sentinel.
// The line's old links and owner are overwritten without being followed, so a line that is still
// in a ring must be unlinked first, or its old neighbours would go on pointing at it and the old
// count would stay too high.
void KVLineList::Link(KVLine* line, KVLine* before, KVLine* after)
{
    line->m_pPrev = before;
    line->m_pNext = after;
    before->m_pNext = line;
    after->m_pPrev = line;
    line->m_pOwner = this;
    ++m_count;
}

void KVLineList::AddTail(KVLine* line)
{
    if (line)
        Link(line, m_pSentinel->m_pPrev, m_pSentinel);
}

void KVLineList::AddHead(KVLine* line)
{
    if (line)
        Link(line, m_pSentinel, m_pSentinel->m_pNext);
}

void KVLineList::InsertBefore(KVLine* position, KVLine* line)
{
    if (!line)
        return;
    if (!position)
        position = m_pSentinel->m_pNext;  // the sentinel itself when empty
    Link(line, position->m_pPrev, position);
}

void KVLineList::InsertAfter(KVLine* position, KVLine* line)
{
    if (!line)
        return;
    // The last line, or the sentinel when the list is empty, so that the new line becomes the only
    // one.
    if (!position)
        position = m_pSentinel->m_pPrev;
    Link(line, position, position->m_pNext);
}

void KVLineList::Unlink(KVLine* line)
{
    // A line linked to itself is in no ring, so unlinking it twice does not lower the count twice.
    // The sentinel is refused because the ring would lose its end mark.
    if (!line || line == m_pSentinel || line->m_pNext == line)
        return;
    // The ring the line is in is that of the list that linked it last.
    --(line->m_pOwner ? line->m_pOwner : this)->m_count;
    line->m_pPrev->m_pNext = line->m_pNext;
    line->m_pNext->m_pPrev = line->m_pPrev;
    // The self-link is what the test above, GetNext and GetPrev recognise as a line outside a
    // ring.
    line->m_pNext = line->m_pPrev = line;
}

// The lines are not unlinked one by one, so the ring is broken until the sentinel is linked to
// itself again at the end, and the next line must be read before the current one is deleted.
// Unlike in the destructor, the frames may outlive the lines, so each line releases them first.
void KVLineList::DeleteAll()
{
    KVLine* line = m_pSentinel->m_pNext;
    while (line != m_pSentinel) {
        KVLine* next = line->m_pNext;
        line->ReleaseAnchoredFrames();
        delete line;
        line = next;
    }
    m_pSentinel->m_pNext = m_pSentinel->m_pPrev = m_pSentinel;
    m_count = 0;
}

void KVLineList::UnlinkAndDelete(KVLine* line)
{
    if (!line || line == m_pSentinel)
        return;
    line->ReleaseAnchoredFrames();
    Unlink(line);
    delete line;
}

// On an empty list GetTail gives null, which InsertListAfter passes on to InsertAfter as the end
// of the list.
void KVLineList::AppendList(KVLineList& source) { InsertListAfter(GetTail(), source); }

void KVLineList::PrependList(KVLineList& source) { InsertListBefore(GetHead(), source); }

// With lines X Y here, A B in source and no position, X is taken as the position and the result is
// A B X Y. Looking up the head again for each line would put B before A.
void KVLineList::InsertListBefore(KVLine* position, KVLineList& source)
{
    if (&source == this)
        return;
    // No position means the head as it is now: fixed once, so that the lines keep their order.
    if (!position)
        position = m_pSentinel->m_pNext;
    while (KVLine* line = source.GetHead()) {
        // Unlink comes first because it lowers the count of the line's owner, which is still
        // source; InsertBefore then makes this list the owner.
        source.Unlink(line);
        InsertBefore(position, line);
    }
}

// The insertion point moves on to the line just placed, which keeps the order: A B put after X
// gives X A B. A null position matters only for the first line, since after is set from then on.
void KVLineList::InsertListAfter(KVLine* position, KVLineList& source)
{
    if (&source == this)
        return;
    KVLine* after = position;
    while (KVLine* line = source.GetHead()) {
        source.Unlink(line);
        InsertAfter(after, line);
        after = line;
    }
}

// With 10 nodes and offset 4, line keeps nodes 0 to 3, a new line takes the others, and the source
// lines go between the two. The source list is left empty but not deleted.
void KVLineList::InsertListAt(KVLine* line, int offset, KVLineList& source)
{
    if (!line || source.IsEmpty() || &source == this)
        return;
    // The split-off mark is cleared on the lines around the insertion: this line, the one after it
    // in flow, which may be in the next holder, and both ends of source.
    line->m_flags[3] &= ~line_flag::kSplitOff;
    if (KVLine* next = GetNextInFlow(line))
        next->m_flags[3] &= ~line_flag::kSplitOff;
    source.GetHead()->m_flags[3] &= ~line_flag::kSplitOff;
    source.GetTail()->m_flags[3] &= ~line_flag::kSplitOff;

    if (offset <= 0) {
        InsertListBefore(line, source);
        return;
    }
    if (offset < line->GetNodeCount()) {
        auto tail = std::make_unique<KVLine>(*line);
        // The copy may have taken over the x positions of the whole line, which do not fit the
        // tail's shorter run of nodes.
        tail->m_flags[2] &= ~line_flag::kXPositionsValid;
        tail->m_xPositions.clear();
        tail->EnsureNodes().CopyRange(line->m_pNodes, offset, line->GetNodeCount(), FALSE);
        line->m_pNodes->RemoveAt(offset, line->GetNodeCount() - offset);
        // Cleared only after the copy was made, so that the tail keeps the paragraph end.
        line->m_flags[0] &= ~line_flag::kParaEnd;
        InsertAfter(line, tail.release());
    }
    // The tail already follows line at this point, so inserting directly after line puts the
    // source in front of the tail. At or beyond the end there is no tail and the source simply
    // follows.
    InsertListAfter(line, source);
}

KVLine* KVLineList::GetHead() const
{
    return IsEmpty() ? nullptr : m_pSentinel->m_pNext;
}

KVLine* KVLineList::GetTail() const
{
    return IsEmpty() ? nullptr : m_pSentinel->m_pPrev;
}

KVLine* KVLineList::GetNext(const KVLine* line) const
{
    // A line linked to itself is in no ring; without that test a walk would return the same line
    // for ever.
    if (!line || line->m_pNext == m_pSentinel || line->m_pNext == line)
        return nullptr;
    return line->m_pNext;
}

KVLine* KVLineList::GetPrev(const KVLine* line) const
{
    if (!line || line->m_pPrev == m_pSentinel || line->m_pPrev == line)
        return nullptr;
    return line->m_pPrev;
}

namespace {
// Lines of other kinds of holder end with their own list, and so does a list without a frame.
bool ContinuesAcrossHolders(const KVFrame* frame)
{
    return frame && (frame->m_kind == frame_kind::kBodyText || frame->m_kind == frame_kind::kCellText ||
                     frame->m_kind == frame_kind::kNoteArea);
}
}  // namespace

// Holders without lines are passed over, so null means that no later holder in the chain has a
// line.
KVLine* KVLineList::GetNextInFlow(const KVLine* line) const
{
    if (KVLine* next = GetNext(line))
        return next;
    if (!line || !ContinuesAcrossHolders(m_pOwnerFrame))
        return nullptr;
    // A chain that comes back to where it started has no further line.
    for (KVFrame* holder = GetNextLineHolder(m_pOwnerFrame); holder && holder != m_pOwnerFrame;
         holder = GetNextLineHolder(holder))
        if (KVLine* first = holder->GetFirstLine())
            return first;
    return nullptr;
}

KVLine* KVLineList::GetPrevInFlow(const KVLine* line) const
{
    if (KVLine* prev = GetPrev(line))
        return prev;
    if (!line || !ContinuesAcrossHolders(m_pOwnerFrame))
        return nullptr;
    for (KVFrame* holder = GetPrevLineHolder(m_pOwnerFrame); holder && holder != m_pOwnerFrame;
         holder = GetPrevLineHolder(holder))
        if (KVLine* last = holder->GetLastLine())
            return last;
    return nullptr;
}

int KVLineList::GetCount() const { return m_count; }

// For n = 3 in a list of five, two lines are passed and the third is returned. For n = 5 in a list
// of three, the walk runs off the end, passed is 3 and the result is null.
KVLine* KVLineList::GetAt(int n, int* passed) const
{
    int count = 0;
    KVLine* line = GetHead();
    while (line && count + 1 < n) {
        line = GetNext(line);
        ++count;
    }
    if (passed)
        *passed = count;
    return line;
}

BOOL KVLineList::GetIndexOf(const KVLine* line, int* index) const
{
    int i = 1;
    for (KVLine* l = GetHead(); l; l = GetNext(l), ++i) {
        if (l == line) {
            if (index)
                *index = i;
            return TRUE;
        }
    }
    return FALSE;
}

void KVLineList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.U32(static_cast<DWORD>(GetCount()));
        WriteRecordBytes(ar, kRecordTag, w.Data());
        // The lines follow the count in ring order, and loading depends on exactly that many line
        // records coming after it.
        for (KVLine* line = GetHead(); line; line = GetNext(line))
            line->Serialize(ar);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kLineListReadError);
    ByteReader body = RecordBody(*record, kBodySize);
    const DWORD count = body.U32();
    record.reset();
    // The lines are gathered first, so that a damaged list adds nothing; the count is not
    // trusted for a reservation.
    std::vector<std::unique_ptr<KVLine>> loaded;
    for (DWORD i = 0; i < count; ++i) {
        // The line gets its owner before it is read but is not yet in the ring. If a later read
        // throws, the gathered pointers delete their lines and the ring and count are as before.
        auto line = std::make_unique<KVLine>(this);
        line->Serialize(ar);
        loaded.push_back(std::move(line));
    }
    for (auto& line : loaded)
        AddTail(line.release());
}

// ---- walks in flow ----

KVLine* GetNextLineInFlow(const KVLine* line)
{
    return line && line->m_pOwner ? line->m_pOwner->GetNextInFlow(line) : nullptr;
}

KVLine* GetPrevLineInFlow(const KVLine* line)
{
    return line && line->m_pOwner ? line->m_pOwner->GetPrevInFlow(line) : nullptr;
}

KVLine* GetChainFirstLine(KVLine* line)
{
    while (KVLine* prev = GetPrevLineInFlow(line))
        line = prev;
    return line;
}

KVLine* GetChainLastLine(KVLine* line)
{
    while (KVLine* next = GetNextLineInFlow(line))
        line = next;
    return line;
}

// When no start is found, the first line reachable in flow is returned instead, so callers may get
// a line without the paragraph-start flag. Null gives null. GetParagraphLastLine does the same
// towards the end.
KVLine* GetParagraphFirstLine(KVLine* line)
{
    while (line && !line->IsParagraphStart()) {
        KVLine* prev = GetPrevLineInFlow(line);
        if (!prev)
            break;
        line = prev;
    }
    return line;
}

KVLine* GetParagraphLastLine(KVLine* line)
{
    while (line && !line->IsParagraphEnd()) {
        KVLine* next = GetNextLineInFlow(line);
        if (!next)
            break;
        line = next;
    }
    return line;
}

KVLine* GetParagraphFirstLineInHolder(KVLine* line)
{
    if (!line || !line->m_pOwner)
        return line;
    const KVLineList* list = line->m_pOwner;
    while (!line->IsParagraphStart()) {
        KVLine* prev = list->GetPrev(line);
        if (!prev)
            break;
        // The walk also ends at a line that needs layout, unless the line before it is the list's
        // head; in that case it steps back to the head.
        if ((line->m_flags[2] & line_flag::kNeedsLayout) && prev != list->GetHead())
            break;
        line = prev;
    }
    return line;
}

KVPage* KVLine::GetPage() const
{
    const KVFrame* frame = m_pOwner ? m_pOwner->m_pOwnerFrame : nullptr;
    return frame ? frame->m_pPage : nullptr;
}

// The search begins after this line, so a paragraph start here is not returned.
KVLine* KVLine::GetNextParagraphStart() const
{
    for (KVLine* line = GetNextLineInFlow(this); line; line = GetNextLineInFlow(line))
        if (line->IsParagraphStart())
            return line;
    return nullptr;
}

// From the first line with note number 2 in a run 2, 2, 3, the second line is returned.
KVLine* GetNoteLastLine(KVLine* line)
{
    while (line) {
        KVLine* next = GetNextLineInFlow(line);
        if (!next || next->m_noteNumber != line->m_noteNumber)
            break;
        line = next;
    }
    return line;
}

// Tells whether other comes before line, not the reverse; a line is not before itself. The cost
// grows with the distance back to the start of the flow.
BOOL IsLineBefore(const KVLine* line, const KVLine* other)
{
    for (const KVLine* l = GetPrevLineInFlow(line); l; l = GetPrevLineInFlow(l))
        if (l == other)
            return TRUE;
    return FALSE;
}

// ---- node edits and paragraph text ----

namespace {
// A line with n nodes has n + 1 boundaries, so any other size means the positions cannot be edited
// node by node.
bool XPositionsInStep(const KVLine& line)
{
    return (line.m_flags[2] & line_flag::kXPositionsValid) &&
           !(line.m_flags[2] & line_flag::kNeedsLayout) &&
           line.m_xPositions.size() == static_cast<size_t>(line.GetNodeCount()) + 1;
}

bool IsMark(const KVCharNode& node) { return !node.IsTextCarrying(); }

// A node that counts as a character of the paragraph's text.
bool CountsAsText(const KVCharNode& node, const KVTextDocContext* document, bool numbering)
{
    if (!node.IsTextCarrying())
        return false;
    if (node.kind == node_kind::kText && (node.flags & node_flag::kGenerated) && !numbering)
        return false;
    // Attributes can be looked up only through a document; without one, ruby text is counted like
    // other text.
    const KVTextAttArray* atts = document ? document->GetTextAttTable() : nullptr;
    return !(atts && atts->GetAttOrDefault(node.attIndex).IsRubyText());
}

// Calls visit(node) for the counted nodes from line to the end line / offset or the paragraph
// end; visit answers false to stop.
template <typename Visit>
void WalkParagraphText(const KVLine* line, const KVLine* endLine, int endOffset,
                       const KVTextDocContext* document, bool numbering, Visit visit)
{
    for (const KVLine* l = line; l; l = GetNextLineInFlow(l)) {
        // The offset applies only on endLine and is cut to its node count. With a null endLine the
        // walk ends at the paragraph end or where the flow ends.
        const int last = l == endLine ? std::min(endOffset, l->GetNodeCount()) : l->GetNodeCount();
        for (int i = 0; i < last; ++i)
            if (CountsAsText(*l->GetNode(i), document, numbering) && !visit(*l->GetNode(i)))
                return;
        if (l == endLine || l->IsParagraphEnd())
            return;
    }
}
}  // namespace

void KVLine::InsertNode(int index, const KVCharNode& node)
{
    KVCharNodeArray& nodes = EnsureNodes();
    index = std::clamp(index, 0, nodes.Count());
    // Tested before the insertion, since afterwards the node count would no longer match the
    // positions. With boundaries 0, 10, 25, a mark put in at index 1 gives 0, 10, 10, 25: it has
    // no width and nothing moves.
    const bool keep = IsMark(node) && XPositionsInStep(*this);
    nodes.InsertAt(index, node);
    if (keep)
        m_xPositions.insert(m_xPositions.begin() + index, m_xPositions[static_cast<size_t>(index)]);
    else
        MarkForLayout();
}

void KVLine::RemoveNodes(int index, int count)
{
    if (!m_pNodes || index < 0 || index >= GetNodeCount() || count <= 0)
        return;
    count = std::min(count, GetNodeCount() - index);
    // Also decided before the removal. Taking the mark at index 1 out of 0, 10, 10, 25 leaves 0,
    // 10, 25; one text-carrying node in the range is enough to require layout instead.
    bool onlyMarks = XPositionsInStep(*this);
    for (int i = index; i < index + count && onlyMarks; ++i)
        onlyMarks = IsMark(*GetNode(i));
    m_pNodes->RemoveAt(index, count);
    if (onlyMarks)
        m_xPositions.erase(m_xPositions.begin() + index, m_xPositions.begin() + index + count);
    else
        MarkForLayout();
}

int KVLine::CountTextChars(const KVLine* endLine, int endOffset,
                           const KVTextDocContext* document) const
{
    int count = 0;
    WalkParagraphText(this, endLine, endOffset, document, false, [&count](const KVCharNode&) {
        ++count;
        return true;
    });
    return count;
}

CString& KVLine::GetParagraphText(int from, int to, CString& text, BOOL includeNumbering,
                                  const KVTextDocContext* document) const
{
    // Here n is the number of counted characters passed, not a node index. From 2 to 5 appends the
    // third, fourth and fifth characters; text is added to, not cleared first.
    int n = 0;
    WalkParagraphText(this, nullptr, 0, document, includeNumbering != 0,
                      [&](const KVCharNode& node) {
                          if (to >= 0 && n >= to)
                              return false;
                          if (n >= from)
                              text += static_cast<char16_t>(node.Code());
                          ++n;
                          return true;
                      });
    return text;
}
