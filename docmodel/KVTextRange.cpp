/*
 * Holds a range as two text positions, moves its ends, and reads or re-marks the nodes between
 * them; a second class takes a searchable copy of the text. Counting, copying, the case and kind
 * tests and SetCharAttrField all go through Walk, which puts copies of the ends in order and
 * visits the nodes between them. A copy is made by SetRange and then Build, which counts first,
 * copies second and needs both passes to agree. Nodes refer to attributes by index into the
 * document's table, so a change finds or adds an entry and stores its index.
 */
#include "docmodel/KVTextRange.h"

#include <cwctype>

#include "docmodel/CKivDoc.h"
#include "docmodel/FlowWalkGuard.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/TextFlow.h"

namespace {
const KVTextAtt* AttOf(CKivDoc* doc, const KVCharNode* node)
{
    return doc && node && CharNodeHasTextAtt(*node) ? doc->GetNodeTextAtt(*node) : nullptr;
}
}  // namespace

BOOL KVTextRange::Set(KVLine* endLine, int endOffset, KVLine* startLine, int startOffset)
{
    if (!endLine) {
        m_start = m_end = KVTextPos();
        m_count = 0;
        return FALSE;
    }
    m_end.Set(endLine, endOffset);
    if (startLine)
        m_start.Set(startLine, startOffset);
    else
        m_start = m_end;
    return TRUE;
}

BOOL KVTextRange::SetFromCaret(const KVCaret* caret)
{
    if (caret && caret->m_mode == caret_mode::kCaret && caret->m_line)
        return Set(caret->m_line, caret->m_offset);
    // A block without an anchor line takes the caret for both ends, which gives an empty range and
    // still returns TRUE.
    if (caret && caret->m_mode == caret_mode::kBlock && caret->m_line)
        return Set(caret->m_line, caret->m_offset, caret->m_anchorLine ? caret->m_anchorLine : caret->m_line,
                   caret->m_anchorLine ? caret->m_anchorOffset : caret->m_offset);
    // Any other caret mode, or a caret without a line, empties the range, so no earlier positions
    // survive a FALSE.
    Set(nullptr, 0);
    return FALSE;
}

BOOL KVTextRange::SetToDocumentStart(CKivDoc* document)
{
    if (!m_start.SetToDocumentStart(document))
        return FALSE;
    m_end = m_start;
    return TRUE;
}

BOOL KVTextRange::SetToWholeDocument(CKivDoc* document)
{
    return m_start.SetToDocumentStart(document) && m_end.SetToDocumentEnd(document);
}

// A null holder leaves both ends alone and only reports whether they are valid.
BOOL KVTextRange::SetToLineHolder(KVFrame* holder)
{
    if (holder)
        return m_start.SetToFirstLineOf(holder) && m_end.SetToLastLineOf(holder);
    return m_start.IsValid() && m_end.IsValid();
}

int KVTextRange::GetState() const
{
    if (!m_start.IsValid() || !m_end.IsValid())
        return kInvalid;
    return m_start.IsEqual(m_end) ? kEmpty : kHoldsText;
}

CKivDoc* KVTextRange::GetDocument() const
{
    if (!m_start.IsValid() || !m_end.IsValid())
        return nullptr;
    if (CKivDoc* doc = m_end.GetDocument())
        return doc;
    return m_start.GetDocument();
}

int KVTextRange::StepForward(int which, BOOL crossHolders)
{
    if (which == 0)
        return m_start.Next(crossHolders);
    const int code = m_end.Next(crossHolders);
    // The start follows even when the step failed, so with 2 the range always comes out collapsed.
    if (which == 2)
        m_start = m_end;
    return code;
}

int KVTextRange::StepBack(int which, BOOL crossHolders)
{
    int code;
    // With 1 on an empty range the start moves back instead, so the end does not pass in front of
    // it.
    if (which == 1 && GetState() == kHoldsText)
        code = m_end.Prev(crossHolders);
    else
        code = m_start.Prev(crossHolders);
    if (which == 2)
        m_end = m_start;
    return code;
}

BOOL KVTextRange::ExtendToParagraphs() { return m_start.MoveToParagraphStart() && m_end.MoveToParagraphEnd(); }

BOOL KVTextRange::ExtendToWords(BOOL stopAtSeparator)
{
    return m_start.MoveToWordStart(stopAtSeparator) && m_end.MoveToWordEnd(stopAtSeparator);
}

// Expects the ends in document order: the lines are followed forward from the start's and the loop
// ends after the end's line or the last one in the flow.
void KVTextRange::MarkLines(WORD value)
{
    if (!m_start.IsValid() || !m_end.IsValid())
        return;
    for (KVLine* line = m_start.m_line; line; line = GetNextLineInFlow(line)) {
        line->m_reserved = value;
        if (line == m_end.m_line)
            break;
    }
}

// Visits the node after each position until the end is reached, so the node behind the end is left
// out and an empty range visits nothing. False means the visitor stopped the walk or the guard
// did. The range itself is not changed, since copies are walked.
template <class Visit>
bool KVTextRange::Walk(BOOL crossHolders, Visit visit) const
{
    KVTextPos from = m_start;
    KVTextPos to = m_end;
    int a = from.m_offset;
    int b = to.m_offset;
    // A block anchored after the caret is walked in document order.
    if (OrderTextPositions(from.m_line, a, to.m_line, b)) {
        from.m_offset = static_cast<WORD>(a);
        to.m_offset = static_cast<WORD>(b);
    }
    FlowWalkGuard guard;
    while (!from.IsEqual(to)) {
        if (const KVCharNode* node = from.GetAdjacentNode(KVTextPos::kAfter))
            if (!visit(*node, from))
                return false;
        // A step the guard refuses ends the walk with false, which makes CountChars answer 0
        // instead of a partial count.
        if (!guard.Step(from, from.Next(crossHolders)))
            return false;
    }
    return true;
}

// Returns 0 both for a range without text and for one that is too long; m_count tells them apart.
// With 65000 counted nodes the result is 65000; the next one stops the walk, leaving 65001 in
// m_count and returning 0.
int KVTextRange::CountChars(BOOL countAll, BOOL crossHolders)
{
    m_count = 0;
    if (GetState() != kHoldsText)
        return 0;
    LONG count = 0;
    const bool done = Walk(crossHolders, [&](const KVCharNode& node, const KVTextPos&) {
        if (countAll || CharNodeHasTextAtt(node))
            ++count;
        return count <= kMaxCount;
    });
    m_count = count;
    return done && count <= kMaxCount ? count : 0;
}

// Capacity includes the terminator, so 10 leaves room for 9 characters. Returns the number
// written; a forbidden line feed or ruby part empties the buffer and returns 0.
int KVTextRange::GetText(WCHAR* buffer, int capacity, WORD substitute, BOOL crossHolders, BOOL failOnLineFeed,
                         BOOL failOnRuby, BOOL skipRubyText, BOOL cutEndWhenFull)
{
    if (!buffer || capacity < 1)
        return 0;
    buffer[0] = 0;
    if (GetState() != kHoldsText)
        return 0;
    CKivDoc* doc = GetDocument();
    int written = 0;
    bool failed = false;
    KVTextPos stop;
    Walk(crossHolders, [&](const KVCharNode& node, const KVTextPos& at) {
        // Tested before the node is looked at, so stop is the position of the first node not
        // copied and can serve as the new end.
        if (written >= capacity - 1) {
            stop = at;
            return false;
        }
        if (CharNodeHasTextAtt(node)) {
            const KVTextAtt* att = AttOf(doc, &node);
            if (failOnLineFeed && node.IsLineFeed()) {
                failed = true;
                return false;
            }
            if (failOnRuby && att && att->IsRubyPart()) {
                failed = true;
                return false;
            }
            // Skipped ruby text leaves no substitute behind, unlike a node that carries no
            // character.
            if (skipRubyText && att && att->IsRubyText())
                return true;
            buffer[written++] = node.kind == node_kind::kSecondCode ? node.SecondCode() : node.Code();
        } else if (substitute) {
            buffer[written++] = substitute;
        }
        return true;
    });
    buffer[written] = 0;
    if (failed) {
        buffer[0] = 0;
        return 0;
    }
    if (cutEndWhenFull && stop.m_line)
        m_end = stop;
    return written;
}

// Only codes below 256 can count as lower case, and a range of digits alone answers true. An empty
// or invalid range answers false.
bool KVTextRange::HasNoLowerCase() const
{
    if (GetState() != kHoldsText)
        return false;
    CKivDoc* doc = GetDocument();
    bool lower = false;
    Walk(TRUE, [&](const KVCharNode& node, const KVTextPos&) {
        if (AttOf(doc, &node) && node.Code() < 256 && std::iswlower(node.Code()))
            lower = true;
        return !lower;
    });
    return !lower;
}

bool KVTextRange::IsAllText() const
{
    if (GetState() != kHoldsText)
        return false;
    bool all = true;
    Walk(TRUE, [&](const KVCharNode& node, const KVTextPos&) {
        all = node.kind == node_kind::kText;
        return all;
    });
    return all;
}

BOOL KVTextRange::SetCharAttrField(WORD value)
{
    CKivDoc* doc = GetDocument();
    if (!doc || !doc->m_textAtts || GetState() != kHoldsText)
        return FALSE;
    Walk(TRUE, [&](const KVCharNode& node, const KVTextPos&) {
        // Works on a copy because other nodes may share the table entry; editing it in place would
        // change them too.
        KVTextAtt att = doc->m_textAtts->GetAttOrDefault(node.attIndex);
        att.word24 = value;
        // The walk hands out the nodes of the range's own lines, which this changes in place.
        const_cast<KVCharNode&>(node).attIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(att));
        return true;
    });
    return TRUE;
}

// Looks at count nodes from the start and ignores the range's end. The outputs are only ever set
// to TRUE, so the caller must clear them first. Reaching the end of the flow early still returns
// TRUE.
BOOL KVTextRange::HasRubyGroupEdge(int count, BOOL* outStart, BOOL* outEnd) const
{
    if (!m_start.IsValid())
        return FALSE;
    CKivDoc* doc = m_start.GetDocument();
    KVTextPos walker = m_start;
    for (int i = 0; i < count; ++i) {
        const KVTextAtt* att = AttOf(doc, walker.GetAdjacentNode(KVTextPos::kAfter));
        if (att && att->IsRubyGroupStart() && outStart)
            *outStart = TRUE;
        if (att && att->IsRubyGroupEnd() && outEnd)
            *outEnd = TRUE;
        if (!walker.Next(FALSE))
            break;
    }
    return TRUE;
}

BOOL KVTextRange::RemarkRubyGroup(int count, BOOL firstIsStart, BOOL lastIsEnd)
{
    CKivDoc* doc = m_start.GetDocument();
    if (!m_start.IsValid() || !doc || !doc->m_textAtts)
        return FALSE;
    KVTextPos walker = m_start;
    for (int i = 0; i < count; ++i) {
        // Behind a line's last node there is nothing to mark, so the walker steps on once; if it
        // still stands on no node, the loop ends before ElementAt could be given an index out of
        // range.
        if (walker.m_offset >= walker.m_line->GetNodeCount() && !walker.Next(FALSE))
            break;
        if (walker.m_offset >= walker.m_line->GetNodeCount())
            break;
        KVCharNode& node = walker.m_line->m_pNodes->ElementAt(walker.m_offset);
        if (CharNodeHasTextAtt(node)) {
            KVTextAtt att = doc->m_textAtts->GetAttOrDefault(node.attIndex);
            BYTE flags = att.rubyFlags;
            // Bit 0x04 marks the group's start and 0x08 its end; both are cleared everywhere else.
            // With count 3 and both arguments TRUE the nodes get 0x04, neither, and 0x08; with
            // count 1 the single node gets both. Nodes without a text attribute use up an i as
            // well.
            flags = (i == 0 && firstIsStart) ? (flags | 0x04) : (flags & ~0x04);
            flags = (i == count - 1 && lastIsEnd) ? (flags | 0x08) : (flags & ~0x08);
            if (flags != att.rubyFlags) {
                att.rubyFlags = flags;
                node.attIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(att));
            }
        }
        if (!walker.Next(FALSE))
            break;
    }
    return TRUE;
}

// Start becomes the anchor and end the caret, the same assignment SetFromCaret reads back. An
// invalid range returns FALSE, but the column block is already reset by then.
BOOL KVTextRange::SetCaretToRange(KVCaret* caret) const
{
    if (!caret)
        return FALSE;
    caret->m_columnBlock = 0;
    switch (GetState()) {
    case kEmpty:
        caret->SetPos(m_end.m_line, m_end.m_offset, caret_mode::kCaret, TRUE, TRUE);
        return TRUE;
    case kHoldsText:
        caret->SetAnchor(m_start.m_line, m_start.m_offset);
        caret->SetPos(m_end.m_line, m_end.m_offset, caret_mode::kBlock, TRUE, TRUE);
        return TRUE;
    default:
        return FALSE;
    }
}

// Both texts keep a lone terminator, so they can be read as empty strings at any time.
void KVRangeText::Clear()
{
    m_text.assign(1, 0);
    m_removedAt.clear();
    m_textCrLf.assign(1, 0);
    m_length = m_removedCount = m_crLfLength = 0;
}

// An invalid range is refused and the previous one kept. The texts stay as they were until Build
// runs.
BOOL KVRangeText::SetRange(const KVTextRange& range)
{
    if (!range.m_start.IsValid() || !range.m_end.IsValid())
        return FALSE;
    m_range = range;
    return TRUE;
}

BOOL KVRangeText::Build()
{
    Clear();
    // Nodes without a character are counted exactly when GetText will write a substitute for them;
    // otherwise the two lengths would differ and Build would fail.
    const int length = m_range.CountChars(m_substitute != 0, m_crossHolders);
    if (length == 0)
        return FALSE;
    std::vector<WCHAR> copied(static_cast<size_t>(length) + 5, 0);
    if (m_range.GetText(copied.data(), length + 5, m_substitute, m_crossHolders, FALSE, FALSE, FALSE, FALSE) != length)
        return FALSE;
    m_text.clear();
    for (int i = 0; i < length; ++i) {
        // The places are indexes into the copy with substitutes, not into m_text. For A, a node
        // without a character, B, the text becomes AB and m_removedAt holds 1. The substitute must
        // be a code the text does not use, or real characters are taken out too.
        if (m_substitute && copied[static_cast<size_t>(i)] == m_substitute)
            m_removedAt.push_back(static_cast<WORD>(i));
        else
            m_text.push_back(copied[static_cast<size_t>(i)]);
    }
    m_length = static_cast<WORD>(m_text.size());
    m_removedCount = static_cast<WORD>(m_removedAt.size());
    m_text.push_back(0);
    m_textCrLf.clear();
    // The bound leaves out the terminator, which is added again after the length is taken. A, 10,
    // B becomes A, 13, 10, B: m_length is 3 and m_crLfLength 4.
    for (size_t i = 0; i + 1 < m_text.size(); ++i) {
        if (m_text[i] == 10)
            m_textCrLf.push_back(13);
        m_textCrLf.push_back(m_text[i]);
    }
    m_crLfLength = static_cast<WORD>(m_textCrLf.size());
    m_textCrLf.push_back(0);
    return TRUE;
}
