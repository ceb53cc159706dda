#include <algorithm>
#include <cwctype>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"
#include "editing/KVFindReplace.h"
#include "editing/NodeScan.h"
#include "editing/StringHistory.h"
#include "layout/TextRunPainting.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WaitCursor.h"

namespace {
constexpr const char16_t* kSearchSection = u"SearchStr";
constexpr const char16_t* kReplaceSection = u"ReplaceStr";
// Steps of a forward scan between two looks at the message queue.
constexpr int kStepsBetweenPumps = 100000;
// Steps of one search before it shows the hourglass.
constexpr int kStepsBeforeWaitCursor = 20000;

// Whether a character code matches the wanted one: case folds for codes below 256 only.
bool CodeMatches(WORD code, WCHAR wanted, bool exactCase)
{
    if (code > 255 || exactCase)
        return code == wanted;
    if (wanted > 255)
        return false;
    return (std::towlower(code) & 0xFF) == (std::towlower(wanted) & 0xFF);
}

bool IsPlacingNode(const KVCharNode& node)
{
    return node.kind == node_kind::kAnchor || (node.kind == node_kind::kField && (node.flags & 0x20));
}

// The text moves to the front of the history, which keeps at most limit entries.
void PushHistory(CStringList& history, const CString& text, int limit)
{
    std::vector<CString> items;
    for (POSITION at = history.GetHeadPosition(); at;)
        items.push_back(history.GetNext(at));
    std::erase(items, text);
    items.insert(items.begin(), text);
    if (static_cast<int>(items.size()) > limit)
        items.resize(static_cast<size_t>(limit));
    history.RemoveAll();
    for (const CString& item : items)
        history.AddTail(item);
}

WORD CopyText(LPCTSTR text, WCHAR* buffer, CString& copy)
{
    size_t n = 0;
    while (text && text[n] && n < KVFindReplace::kBufferSize - 1)
        ++n;
    std::copy(text, text + n, buffer);
    buffer[n] = 0;
    copy = CString(std::u16string(text ? text : u"", n).c_str());
    return static_cast<WORD>(n);
}

// The one-character step forward where it stays in the line: past a node that is not the
// line's last and anchors nothing. False, with the position untouched, where the step must judge.
bool StepInLine(KVTextPos& position)
{
    const KVLine* line = position.m_line;
    const int o = position.m_offset;
    if (!line || o + 1 >= line->GetNodeCount() || line->GetNode(o)->IsObjectAnchor())
        return false;
    position.m_offset = static_cast<WORD>(o + 1);
    return true;
}

// A position at the end of a line names offset 0 of the next line, so that the node after it is
// that line's first.
void ToLineStart(KVTextPos& position)
{
    while (position.m_line && position.m_offset >= position.m_line->GetNodeCount())
        if (KVLine* next = GetNextLineInFlow(position.m_line); next && LineHolder(next) == LineHolder(position.m_line))
            position.Set(next, 0);
        else
            break;
}
}  // namespace

KVFindReplace::KVFindReplace(KVKivOp* context) : m_context(context)
{
    LoadStringHistory(m_searchHistory, kSearchSection);
    LoadStringHistory(m_replaceHistory, kReplaceSection);
}

KVFindReplace::~KVFindReplace()
{
    if (m_dialog)
        m_dialog->DestroyWindow();
    SaveStringHistory(m_searchHistory, kSearchSection);
    SaveStringHistory(m_replaceHistory, kReplaceSection);
}

CKivDoc* KVFindReplace::Document() const
{
    return Document(m_range.m_start.IsValid() && m_range.m_end.IsValid());
}

CKivDoc* KVFindReplace::Document(bool rangeLive) const
{
    // The range's document, as the range would answer it, without asking twice whether its
    // lines still live.
    if (rangeLive) {
        if (CKivDoc* doc = GetLineDocument(m_range.m_end.m_line))
            return doc;
        if (CKivDoc* doc = GetLineDocument(m_range.m_start.m_line))
            return doc;
    }
    if (m_context && m_context->m_document)
        return m_context->m_document;
    return GetActiveKivDoc();
}

void KVFindReplace::SetSearchText(LPCTSTR text)
{
    if (!text || !*text) {
        m_searchLength = 0;
        m_searchBuffer[0] = 0;
        m_searchText = CString();
        return;
    }
    m_searchLength = CopyText(text, m_searchBuffer, m_searchText);
    PushHistory(m_searchHistory, m_searchText, kHistoryLimit);
}

void KVFindReplace::SetReplaceText(LPCTSTR text)
{
    if (!text || !*text) {
        m_replaceLength = 0;
        m_replaceBuffer[0] = 0;
        m_replaceText = CString();
        return;
    }
    m_replaceLength = CopyText(text, m_replaceBuffer, m_replaceText);
    PushHistory(m_replaceHistory, m_replaceText, kHistoryLimit);
}

void KVFindReplace::InitRange(KVCaret* caret)
{
    if (caret && caret->m_line) {
        m_range.SetFromCaret(caret);
        if (m_range.GetState() == KVTextRange::kHoldsText) {
            if (m_searchLength == 0) {
                WCHAR text[130] = {};
                const int n = m_range.GetText(text, 130, 0, TRUE, TRUE, TRUE, FALSE, TRUE);
                const int kept = std::clamp(n, 0, 129);
                text[kept] = 0;
                if (n > 0)
                    SetSearchText(text);
                else
                    m_searchLength = 0;
            }
            // The block is the match the next search starts from, in document order.
            if (!caret->IsBlockForward())
                std::swap(m_range.m_start, m_range.m_end);
            m_options |= find_option::kPending;
        } else {
            m_options &= ~find_option::kPending;
        }
    } else if (CKivDoc* doc = Document()) {
        m_range.SetToDocumentStart(doc);
    }
    m_origin = m_range.m_start;
}

namespace {
// 1 for a ruby base character, 2 for ruby text, 0 for any other.
UINT GroupClassOf(const CKivDoc& document, const KVCharNode& node)
{
    if (!document.m_textAtts)
        return 0;
    const KVTextAtt& att = document.m_textAtts->GetAttOrDefault(node.attIndex);
    return (att.rubyFlags & 0x1) ? 1 : att.IsRubyText() ? 2 : 0;
}
}  // namespace

bool KVFindReplace::CompareChar(CKivDoc* document, const KVCharNode* node, int index, bool first)
{
    if (!node || !document || !IsTextCharNode(*node) || index < 0 || index >= m_searchLength)
        return false;
    const UINT groupClass = GroupClassOf(*document, *node);
    if (first)
        m_options = (m_options & ~find_option::kGroupClassMask) | (groupClass << find_option::kGroupClassShift);
    else if (groupClass != ((m_options & find_option::kGroupClassMask) >> find_option::kGroupClassShift))
        return false;
    return CodeMatches(node->Code(), m_searchBuffer[index], (m_options & find_option::kExactCase) != 0);
}

void KVFindReplace::EnsureLineLaidOut(KVLine* line)
{
    if (!line || !(line->m_flags[2] & line_flag::kNeedsLayout))
        return;
    // Within a replace-all run the lines it changed wait for the one layout at its end.
    if (m_options & find_option::kReplaceAllRun)
        return;
    if (line->m_position != KVLine::kUnplaced)
        return;
    if (CKivDoc* doc = Document())
        if (KVFrame* holder = LineHolder(line))
            doc->EnsureFrameLayout(holder);
}

void KVFindReplace::PumpMessages()
{
    MSG msg;
    while (!(m_options & find_option::kCancel) && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

bool KVFindReplace::IsWordEdge(const KVTextPos& position, int side) const
{
    const KVCharNode* node = position.GetAdjacentNode(side);
    return !node || node->IsWordSeparator(FALSE);
}

int KVFindReplace::MatchInLine(CKivDoc* doc, const KVCharNode* nodes, int count, int from)
{
    if (from + m_searchLength > count)
        return -1;
    const KVCharNode& first = nodes[from];
    if (!IsTextCharNode(first))
        return -1;
    if (!doc)
        return 0;
    // As CompareChar judges each node, the group class looked up only for an attribute not met
    // yet: nodes of one attribute are of one class.
    const bool exactCase = (m_options & find_option::kExactCase) != 0;
    const UINT groupClass = GroupClassOf(*doc, first);
    m_options = (m_options & ~find_option::kGroupClassMask) | (groupClass << find_option::kGroupClassShift);
    if (!CodeMatches(first.Code(), m_searchBuffer[0], exactCase))
        return 0;
    WORD knownAtt = first.attIndex;
    for (int k = 1; k < m_searchLength; ++k) {
        const KVCharNode& node = nodes[from + k];
        if (!IsTextCharNode(node))
            return -1;
        if (node.attIndex != knownAtt) {
            if (GroupClassOf(*doc, node) != groupClass)
                return 0;
            knownAtt = node.attIndex;
        }
        if (!CodeMatches(node.Code(), m_searchBuffer[k], exactCase))
            return 0;
    }
    return 1;
}

void KVFindReplace::WorkOutFirstCodes()
{
    const WCHAR wanted = m_searchBuffer[0];
    const bool exactCase = (m_options & find_option::kExactCase) != 0;
    FirstCodes codes{wanted, exactCase, {wanted, wanted}, 1};
    if (!exactCase && wanted <= 255) {
        // Case folding reaches only codes below 256.
        codes.count = 0;
        for (WORD c = 0; c <= 255; ++c)
            if (CodeMatches(c, wanted, false)) {
                if (codes.count < 2)
                    codes.codes[codes.count] = c;
                ++codes.count;
            }
        if (codes.count == 1)
            codes.codes[1] = codes.codes[0];
    }
    m_firstCodes = codes;
}

inline const KVFindReplace::FirstCodes& KVFindReplace::CodesMatchingFirst()
{
    if (m_firstCodes.count == 0 || m_firstCodes.wanted != m_searchBuffer[0] ||
        m_firstCodes.exactCase != ((m_options & find_option::kExactCase) != 0))
        WorkOutFirstCodes();
    return m_firstCodes;
}

int KVFindReplace::ScanLine(CKivDoc* doc)
{
    // Only the offsets of the range are written here: it stays on its line.
    KVLine* line = m_range.m_start.m_line;
    const int from = m_range.m_start.m_offset;
    const int n = line->GetNodeCount();
    const KVCharNode* nodes = line->GetNodeData();
    const WCHAR wanted = m_searchBuffer[0];
    const bool exactCase = (m_options & find_option::kExactCase) != 0;
    const bool wholeWords = (m_options & find_option::kWholeWords) != 0;
    // The codes a candidate's first node may carry: the fast pass skips to them when there are at
    // most two.
    const FirstCodes& first = CodesMatchingFirst();
    const bool skip = first.count <= 2;
    // The last node of a line is stepped over through the step itself: it may end the line.
    const int last = n - 1;
    int o = from;
    for (; o < last; ++o) {
        if (skip && (o = SkipToCodeOrMark(nodes, o, last, first.codes[0], first.codes[1])) == last)
            break;
        const KVCharNode& node = nodes[o];
        if (node.IsObjectAnchor())
            break;
        if (!CodeMatches(node.Code(), wanted, exactCase) || !IsTextCharNode(node))
            continue;
        const int verdict = MatchInLine(doc, nodes, n, o);
        if (verdict < 0)
            break;
        if (verdict == 0)
            continue;
        m_range.m_start.m_offset = static_cast<WORD>(o);
        m_range.m_end.m_offset = static_cast<WORD>(o + m_searchLength);
        if (!wholeWords ||
            (IsWordEdge(m_range.m_start, KVTextPos::kBefore) && IsWordEdge(m_range.m_end, KVTextPos::kAfter)))
            return -1;
        // The range goes back to where the scan began.
        m_range.m_start.m_offset = m_range.m_end.m_offset = static_cast<WORD>(from);
    }
    // The last character the steps would have looked at sets the group class.
    for (int k = o - 1; k >= from; --k)
        if (IsTextCharNode(nodes[k])) {
            CompareChar(doc, &nodes[k], 0, true);
            break;
        }
    return o - from;
}

bool KVFindReplace::MatchForward(CKivDoc* doc, const KVTextPos& start, KVTextPos* end)
{
    KVTextPos walker = start;
    // A stretch of plain characters inside the line is compared straight along its nodes, as
    // the walk below would compare them.
    const KVLine* line = start.IsValid() ? start.m_line : nullptr;
    const int from = start.m_offset;
    int j = 0;
    if (line && from + m_searchLength <= line->GetNodeCount()) {
        const KVCharNode* nodes = line->GetNodeData();
        bool plain = true;
        for (int k = 0; k < m_searchLength && plain; ++k)
            plain = IsTextCharNode(nodes[from + k]);
        if (plain) {
            for (int k = 0; k < m_searchLength; ++k)
                if (!CompareChar(doc, &nodes[from + k], k, k == 0))
                    return false;
            walker.Set(start.m_line, from + m_searchLength);
            j = m_searchLength;
        }
    }
    while (j < m_searchLength) {
        ToLineStart(walker);
        const KVCharNode* node = walker.GetNode();
        if (!node)
            return false;
        if (!IsTextCharNode(*node) && !IsPlacingNode(*node)) {
            walker.Set(walker.m_line, walker.m_offset + 1);  // a mark inside a match is passed over
            continue;
        }
        if (!CompareChar(doc, node, j, j == 0))
            return false;
        walker.Set(walker.m_line, walker.m_offset + 1);
        ++j;
    }
    if ((m_options & find_option::kWholeWords) &&
        (!IsWordEdge(start, KVTextPos::kBefore) || !IsWordEdge(walker, KVTextPos::kAfter)))
        return false;
    *end = walker;
    return true;
}

bool KVFindReplace::MatchBackward(const KVTextPos& end, KVTextPos* start)
{
    CKivDoc* doc = Document();
    KVTextPos walker = end;
    for (int j = 0; j < m_searchLength;) {
        if (walker.m_offset == 0) {
            KVLine* prev = GetPrevLineInFlow(walker.m_line);
            if (!prev || LineHolder(prev) != LineHolder(walker.m_line))
                return false;
            walker.Set(prev, prev->GetNodeCount());
            continue;
        }
        const KVCharNode* node = walker.m_line->GetNode(walker.m_offset - 1);
        if (!IsTextCharNode(*node) && !IsPlacingNode(*node)) {
            walker.Set(walker.m_line, walker.m_offset - 1);
            continue;
        }
        const int index = m_searchLength - 1 - j;
        if (!CompareChar(doc, node, index, j == 0))
            return false;
        walker.Set(walker.m_line, walker.m_offset - 1);
        ++j;
    }
    if ((m_options & find_option::kWholeWords) &&
        (!IsWordEdge(walker, KVTextPos::kBefore) || !IsWordEdge(end, KVTextPos::kAfter)))
        return false;
    *start = walker;
    return true;
}

int KVFindReplace::FindNext()
{
    // The hourglass only for a search that runs a while: most end within a line or two.
    std::optional<CWaitCursor> wait;
    const bool rangeLive = m_range.m_start.IsValid() && m_range.m_end.IsValid();
    CKivDoc* doc = Document(rangeLive);
    if (!doc)
        return 0;
    if (!rangeLive) {
        m_range.SetToDocumentStart(doc);
        m_origin = m_range.m_start;
    }
    if (m_searchLength == 0)
        return -1;
    const bool backward = (m_options & find_option::kDirectionMask) == find_option::kUp;
    if (!(m_options & find_option::kPending)) {
        if (backward)
            m_range.CollapseToStart();
        else
            m_range.CollapseToEnd();
    } else if (m_options & find_option::kWidened) {
        if (backward)
            m_range.CollapseToStart();
        else
            m_range.CollapseToEnd();
    } else if (backward) {
        // One character back from the match's end, so that overlapping matches are found.
        m_range.CollapseToEnd();
        if (!m_range.StepBack(2, TRUE))
            m_range.CollapseToStart();
    } else {
        m_range.CollapseToStart();
        // Both ends take the new offset one by one: copying the whole position right after
        // its offset was written would wait for that write.
        if (StepInLine(m_range.m_start)) {
            m_range.m_end.m_offset = m_range.m_start.m_offset;
        } else if (!m_range.StepForward(2, TRUE)) {
            m_options &= ~find_option::kPending;
            return 0;
        }
    }
    m_options &= ~(find_option::kPending | find_option::kWidened);
    if (m_options & find_option::kCancel)
        return 0;

    int steps = 0;
    for (;;) {
        if (!backward) {
            KVTextPos at;
            KVTextPos end;
            if (KVLine* line = m_range.m_start.m_line; line && m_range.m_start.m_offset < line->GetNodeCount()) {
                if (line->m_flags[2] & line_flag::kNeedsLayout)
                    EnsureLineLaidOut(line);
                // Inside a line a step passes one node and enters nothing, unless the node
                // anchors an object or ends the line: up to there the candidates are compared
                // straight along the line's nodes, as the steps and the walk would compare them.
                if (m_range.m_start.m_offset < line->GetNodeCount() && m_range.m_end.m_line == line &&
                    m_range.m_end.m_offset == m_range.m_start.m_offset) {
                    const int from = m_range.m_start.m_offset;
                    const int passed = ScanLine(doc);
                    if (passed < 0) {
                        m_options |= find_option::kPending;
                        return 1;
                    }
                    if (passed > 0) {
                        m_range.m_end.Set(line, from + passed);
                        m_range.m_start = m_range.m_end;
                        steps += passed;
                    }
                }
                at = m_range.m_start;
            } else {
                at = m_range.m_start;
                ToLineStart(at);
                EnsureLineLaidOut(at.m_line);
            }
            const KVCharNode* node = at.GetNode();
            if (node && CompareChar(doc, node, 0, true) && MatchForward(doc, at, &end)) {
                m_range.m_start = at;
                m_range.m_end = end;
                m_options |= find_option::kPending;
                return 1;
            }
            if (!m_range.StepForward(2, TRUE))
                return 0;
            ++steps;
            if (!wait && steps > kStepsBeforeWaitCursor)
                wait.emplace();
            if (steps > kStepsBetweenPumps) {
                steps = 0;
                PumpMessages();
                if (m_options & find_option::kCancel)
                    return 0;
            }
        } else {
            KVTextPos at = m_range.m_start;
            const KVCharNode* node = at.GetAdjacentNode(KVTextPos::kBefore);
            KVTextPos start;
            if (node && CompareChar(doc, node, m_searchLength - 1, true) && MatchBackward(at, &start)) {
                m_range.m_start = start;
                m_range.m_end = at;
                m_options |= find_option::kPending;
                return 1;
            }
            if (!m_range.StepBack(2, TRUE))
                return 0;
            if (!wait && ++steps > kStepsBeforeWaitCursor)
                wait.emplace();
            PumpMessages();
            if (m_options & find_option::kCancel)
                return 0;
        }
    }
}

namespace {
// Whether a position stands between two characters of one character group.
bool InsideGroup(CKivDoc* doc, const KVTextPos& position)
{
    return doc && position.IsValid() && doc->IsInsideCharGroup(position.m_line, position.m_offset);
}
}  // namespace

void KVFindReplace::WidenMatch()
{
    m_savedMatch = m_range;
    CKivDoc* doc = m_range.GetDocument();
    if (InsideGroup(doc, m_range.m_start) || InsideGroup(doc, m_range.m_end))
        m_options |= find_option::kWidened;
}

void KVFindReplace::SelectMatch(KVCaret* caret)
{
    CKivDoc* doc = m_range.GetDocument();
    // A match in the text ends a selection of table cells.
    if (doc && doc->m_tableEditor.m_selectionState != 0) {
        doc->m_tableEditor.ClearCellSelection();
        doc->m_tableEditor.SetSelectionState(0);
        if (caret)
            caret->m_mode = caret_mode::kNone;
        doc->InvalidateView();
    }
    m_savedMatch = m_range;
    // The caret never stops inside a character group: what is shown takes in the whole group.
    if (InsideGroup(doc, m_range.m_start) && doc->FindCharGroupStart(m_range.m_start))
        m_options |= find_option::kWidened;
    if (InsideGroup(doc, m_range.m_end) && doc->FindCharGroupEnd(m_range.m_end))
        m_options |= find_option::kWidened;
    if (!caret)
        return;
    m_range.SetCaretToRange(caret);
    // The search may have let the view repaint while it looked: the match is painted now.
    caret->RedrawBlock();
    caret->Update();
    if (caret->m_context)
        caret->m_context->ScrollToTextPos(m_range.m_end.m_line, m_range.m_end.m_offset, 0, 0);
}

bool KVFindReplace::ReplaceCurrent(bool group)
{
    if (!(m_options & find_option::kPending))
        return false;
    const bool widened = (m_options & find_option::kWidened) != 0;
    KVTextRange match = widened ? m_savedMatch : m_range;
    CKivDoc* doc = Document();
    KVUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
    if (!doc || !undo)
        return false;
    // Marks inside the match (bookmarks, field markers) were passed over by the search and are
    // kept: only the characters count.
    if (match.GetState() == KVTextRange::kInvalid || match.CountChars(FALSE, TRUE) != m_searchLength)
        return false;
    const int previous = group ? undo->SetGrouping(1) : 0;
    BOOL groupStart = FALSE;
    BOOL groupEnd = FALSE;
    if (widened)
        match.HasRubyGroupEdge(m_searchLength, &groupStart, &groupEnd);
    bool replaced = false;
    if ((groupStart || groupEnd) && m_replaceLength == 0) {
        // A group's edge is never deleted without something to take its place.
        m_range.CollapseToEnd();
    } else if (match.ReplaceText(m_replaceBuffer, 0, m_searchLength, m_replaceLength, FALSE, TRUE)) {
        if (widened && m_replaceLength > 0)
            match.RemarkRubyGroup(m_replaceLength, groupStart, groupEnd);
        replaced = true;
    }
    m_options &= ~(find_option::kPending | find_option::kWidened);
    if (replaced) {
        m_range = match;
        m_range.CollapseToStart();
        if (!(m_options & find_option::kReplaceAllRun) && m_context)
            m_range.ShowInView(m_context, TRUE);
        // The search goes on after the replacement, and never from inside a group.
        for (int i = 0; i < m_replaceLength; ++i)
            if (!m_range.m_start.Next(TRUE))
                break;
        if (widened && InsideGroup(doc, m_range.m_start))
            doc->FindCharGroupEnd(m_range.m_start);
        m_range.CollapseToStart();
    }
    if (group)
        undo->SetGrouping(previous);
    return replaced;
}

int KVFindReplace::ReplaceAll()
{
    CKivDoc* doc = GetActiveKivDoc();
    if (!doc)
        doc = Document();
    KVUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
    if (!doc || !undo)
        return 0;
    const int previous = undo->SetGrouping(1);
    // The run is one undo step however many records it pushes: none of them may fall off the
    // bottom of the history while it runs, or undo would take back only the later replacements.
    CWaitCursor wait;
    KVUndoStack& history = undo->GetUndoStack();
    const int depth = history.limit;
    const int nodesBefore = history.count;
    history.limit = std::numeric_limits<int>::max();
    m_range.SetToDocumentStart(doc);
    m_options &= ~find_option::kPending;
    m_options |= find_option::kReplaceAllRun;
    // The run always goes forward from the document start.
    const UINT direction = m_options & find_option::kDirectionMask;
    m_options = (m_options & ~find_option::kDirectionMask) | find_option::kWholeDocument;
    int count = 0;
    while (FindNext() == 1) {
        WidenMatch();
        if (!ReplaceCurrent(false))
            break;
        ++count;
    }
    m_options = (m_options & ~(find_option::kDirectionMask | find_option::kReplaceAllRun)) | direction;
    if (count > 0)
        doc->ReflowFrom(GetDocFirstLine(doc), nullptr, TRUE);
    m_range.SetToWholeDocument(doc);
    m_range.CollapseToStart();
    if (KVCaret* caret = doc->GetCaret(); caret && m_range.m_start.m_line) {
        caret->SetPos(m_range.m_start.m_line, m_range.m_start.m_offset, caret_mode::kCaret);
        caret->Update();
    }
    doc->InvalidateView();
    undo->SetGrouping(previous);
    // Older steps make room for the run; a run deeper than the history keeps all its records.
    history.limit = std::max(depth, history.count - nodesBefore);
    while (history.count > history.limit)
        undo->DropOldest(history);
    return count;
}
