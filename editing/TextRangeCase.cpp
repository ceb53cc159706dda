// The case conversions of the edit menu on the caret's block or the word at the caret.
#include "docmodel/KVTextRange.h"

#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/FlowWalkGuard.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LiveLines.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "docmodel/WordBreak.h"
#include "platform/base/WideCase.h"
#include "undo/CaseChangeUndoRecord.h"

namespace {
// Full-width Latin letters keep their width: the two alphabets are 32 apart, as in ASCII.
constexpr WCHAR kFullWidthUpperA = 0xFF21;
constexpr WCHAR kFullWidthUpperZ = 0xFF3A;
constexpr WCHAR kFullWidthLowerA = 0xFF41;
constexpr WCHAR kFullWidthLowerZ = 0xFF5A;

WCHAR Upper(WCHAR c)
{
    if (c >= kFullWidthLowerA && c <= kFullWidthLowerZ)
        return static_cast<WCHAR>(c - 32);
    return ToUpperWide(c);
}

WCHAR Lower(WCHAR c)
{
    if (c >= kFullWidthUpperA && c <= kFullWidthUpperZ)
        return static_cast<WCHAR>(c + 32);
    return ToLowerWide(c);
}

bool IsUpper(WCHAR c) { return (c >= kFullWidthUpperA && c <= kFullWidthUpperZ) || IsUpperWide(c); }

bool IsSpaceOrTab(WCHAR c) { return c == ' ' || c == '\t'; }

// What each command makes of one character, given what came before it.
class CaseConverter {
public:
    explicit CaseConverter(UINT command) : m_command(command) {}

    // Sentence case looks for the first letter of each paragraph-start line.
    void EnterLine(const KVLine& line) { m_seekingFirst = line.IsParagraphStart(); }

    WCHAR Convert(WCHAR c, UINT nodeFlags)
    {
        WCHAR result = c;
        switch (m_command) {
        case case_command::kUpper: result = Upper(c); break;
        case case_command::kLower: result = Lower(c); break;
        case case_command::kSwap: result = IsUpper(c) ? Lower(c) : Upper(c); break;
        case case_command::kWords:
            result = IsWordBreakChar(m_previous, m_previousFlags, FALSE) ? Upper(c) : Lower(c);
            break;
        case case_command::kSentence:
            if (!m_seekingFirst)
                result = Lower(c);
            else if (!IsSpaceOrTab(c)) {
                result = Upper(c);
                m_seekingFirst = false;
            }
            break;
        default: break;
        }
        m_previous = result;
        m_previousFlags = nodeFlags;
        return result;
    }

private:
    UINT m_command;
    WCHAR m_previous = ' ';
    UINT m_previousFlags = 0;
    bool m_seekingFirst = false;
};

// A conversion that changed a character is one undo step and a change of the document.
void RecordConversion(CKivDoc* doc, std::unique_ptr<KVUndoCaseChange> record)
{
    doc->SetModifiedFlag(TRUE);
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo || g_undoSuspended)
        return;
    if (record && undo->Push(kUndoCaseChangeCode, record.get()))
        record.release();
    else
        undo->Clear();
}
}  // namespace

BOOL KVTextRange::ChangeCase(KVCaret* caret, UINT command)
{
    if (!caret || caret->m_mode == caret_mode::kNone || !SetFromCaret(caret))
        return FALSE;
    CKivDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    caret->Hide();
    const bool plainCaret = caret->m_mode == caret_mode::kCaret;
    if (plainCaret)
        ExtendToWords(FALSE);
    OrderEnds();
    if (command == case_command::kSentence)
        ExtendToParagraphs();
    else if (command == case_command::kWords)
        ExtendToWords(TRUE);

    std::unique_ptr<KVUndoCaseChange> record(
        CreateCaseChangeUndo(doc, m_start.m_line, m_start.m_offset, m_end.m_line, m_end.m_offset));
    if (record)
        record->m_block = !plainCaret;
    bool changed = false;

    CaseConverter converter(command);
    KVTextPos at = m_start;
    const KVLine* line = nullptr;
    FlowWalkGuard guard;
    while (!at.IsEqual(m_end)) {
        if (at.m_line != line) {
            line = at.m_line;
            converter.EnterLine(*line);
        }
        // The walk stays in the range's own lines, whose nodes this rewrites in place.
        auto* node = const_cast<KVCharNode*>(at.m_line->GetNode(at.m_offset));
        if (node && node->kind == node_kind::kText && CharNodeHasTextAtt(*node)) {
            const KVTextAtt* att = doc->GetNodeTextAtt(*node);
            if (!att || !att->IsRubyPart()) {
                const WCHAR converted = converter.Convert(node->Code(), node->flags);
                changed = changed || converted != node->Code();
                node->value = (node->value & 0xFFFF0000u) | converted;
            }
        }
        if (!guard.Step(at, at.Next(FALSE)))
            break;
    }
    if (changed)
        RecordConversion(doc, std::move(record));
    const KVLineRef first = m_start.m_line;
    const KVLineRef last = m_end.m_line;
    // A plain caret stays a caret; a block stays a block.
    ShowInView(doc->m_kivOp.get(), plainCaret);
    // Showing the range lays its text out, which may remove an empty line at either end: the
    // whole view is redrawn then.
    if (first && last)
        doc->RedrawLines(first, last, 0, doc->m_kivOp ? doc->m_kivOp->m_view : nullptr);
    else
        doc->InvalidateView();
    return TRUE;
}

void KVTextRange::OrderEnds()
{
    int a = m_start.m_offset;
    int b = m_end.m_offset;
    if (OrderTextPositions(m_start.m_line, a, m_end.m_line, b)) {
        m_start.m_offset = static_cast<WORD>(a);
        m_end.m_offset = static_cast<WORD>(b);
    }
}
