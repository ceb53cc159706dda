// Plain text arriving as one string (a paste, text handed over, text committed by the input
// method) inserted at the caret: cut into new lines of character nodes, recorded for undo and
// spliced into the caret's line; a short path types a string into the caret line without undo.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "objedit/TextInsertion.h"
#include "platform/ui/MessageBox.h"
#include "undo/KVUndoTextRecords.h"

namespace {
constexpr SHORT kTextTool = 1;
constexpr UINT kNoInsertionPlace = 9059;
constexpr int kSingleLineOnly = 1207;
constexpr int kCaretBeyondLine = 1208;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

bool HasTextCaret(const KVCaret* caret)
{
    return caret && caret->m_line && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock);
}

// Leaves an object selection and puts the caret into the text: where it can be revalidated, else
// before the last node of the document's last line.
bool EnsureTextCaret(KVKivOp& op)
{
    KVCaret* caret = op.m_caret;
    if (!caret)
        return false;
    if (HasTextCaret(caret))
        return true;
    op.m_tool = kTextTool;
    op.ClearSelection();
    op.m_previousMode = op.m_mode;
    op.m_mode = 0;
    caret->Revalidate();
    if (!HasTextCaret(caret)) {
        if (KVLine* last = GetDocLastLine(op.m_document))
            caret->SetPos(last, std::max(0, last->GetNodeCount() - 1), caret_mode::kCaret);
    }
    return HasTextCaret(caret);
}

// The caret's attribute, registered; with a language (1 Korean, 2 Chinese, 3 Japanese) other
// than the attribute's own, a copy of it in that language.
WORD CaretAttribute(KVKivOp& op, int language = 0)
{
    KVTextAttArray* atts = op.m_document->m_textAtts.get();
    if (!atts)
        return 0;
    KVTextAtt att = op.m_caret->GetCharAttr();
    if (language != 0 && att.kept39 != language)
        att.kept39 = static_cast<BYTE>(language);
    return static_cast<WORD>(atts->FindOrAdd(att));
}

bool UndoSuspended() { return g_undoSuspended != 0; }
}  // namespace

std::unique_ptr<KVLineList> CutIntoLines(const WCHAR* text, int length, WORD attribute)
{
    auto lines = std::make_unique<KVLineList>();
    KVLine* current = nullptr;
    auto close = [&] {
        if (current)
            lines->AddTail(current);
        current = nullptr;
    };
    for (int i = 0; i < length; ++i) {
        const WCHAR c = text[i];
        if (c == 13)
            continue;
        if (!current)
            current = new KVLine;
        current->EnsureNodes().Add(MakeCharNode(c, attribute, node_kind::kText, 0));
        if (c == 10 || current->GetNodeCount() >= kMaxInsertedLineLength)
            close();
    }
    close();
    return lines;
}

namespace {
// The string cut into new lines, recorded for undo and spliced in at the caret.
BOOL InsertCutText(KVKivOp& op, const WCHAR* text, int length, BOOL undo, BOOL relayout, int mode, int language)
{
    std::unique_ptr<KVLineList> lines = CutIntoLines(text, length, CaretAttribute(op, language));
    KVUndoManager* manager = op.m_document->GetUndoManager();
    const bool record = undo && manager && !manager->IsBusy() && !UndoSuspended();
    if (op.m_caret->m_mode == caret_mode::kBlock) {
        op.m_caret->RedrawBlock();
        op.m_caret->DeleteBlock(record);
        if (!op.m_caret->m_line)
            return FALSE;  // the block was the flow's whole text, its caret cleared with the last line
    } else {
        op.m_caret->Hide();
    }
    if (record)
        RecordInsertedText(manager, op.m_document, HolderOf(op.m_caret->m_line), op.m_caret->m_line, op.m_caret->m_offset,
                           lines.get());
    return op.SpliceLinesAtCaret(lines.get(), relayout, 0, mode, 0, FALSE);
}

// The short path: at most 30000 characters typed into the caret line, without undo.
BOOL InsertPlainText(KVKivOp& op, const WCHAR* text, int length, BOOL relayout)
{
    KVCaret* caret = op.m_caret;
    if (!text || !op.m_document || !caret || caret->m_mode != caret_mode::kCaret || !caret->m_line)
        return FALSE;
    std::vector<WCHAR> copy;
    for (int i = 0; i < length; ++i)
        if (text[i] != 13)
            copy.push_back(text[i]);
    KVLine* line = caret->m_line;
    WORD attribute = CaretAttribute(op);
    const int offset = std::min<int>(caret->m_offset, line->GetNodeCount());
    if (copy.size() == 1 && copy[0] == 10 && offset > 0) {
        const KVCharNode* before = line->GetNode(offset - 1);
        if (before && before->kind == node_kind::kText && before->flags == 0)
            attribute = before->attIndex;
    }
    const int n = static_cast<int>(std::min<size_t>(copy.size(), kMaxPlainLineLength));
    KVCharNodeArray& nodes = line->EnsureNodes();
    for (int i = 0; i < n; ++i)
        nodes.InsertAt(offset + i, MakeCharNode(copy[static_cast<size_t>(i)], attribute, node_kind::kText, 0));
    line->MarkForLayout();
    caret->m_offset = static_cast<WORD>(offset + n);
    if (relayout)
        op.m_document->ReflowParagraphsFrom(line);
    return TRUE;
}

}  // namespace

BOOL KVKivOp::InsertPlainLine(const WCHAR* text, int /*unused*/, BOOL relayout)
{
    int length = 0;
    while (text && text[length])
        ++length;
    return InsertPlainText(*this, text, length, relayout);
}

BOOL KVKivOp::InsertText(const WCHAR* text, int length, BOOL undo, BOOL relayout, BOOL noShortPath, int language)
{
    if (!text || length <= 0 || !text[0] || !m_document)
        return FALSE;
    // A read-only document takes text only while it is being opened or filled by the program.
    if ((m_document->m_flags & kivdoc_flags::kReadOnly) && !g_documentBusy && !g_internalEdit)
        return FALSE;
    if (m_caret && m_caret->m_mode == caret_mode::kCaret && !undo && !noShortPath)
        return InsertPlainText(*this, text, length, relayout);
    if (!EnsureTextCaret(*this)) {
        MessageBoxById(kNoInsertionPlace, 0, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return InsertCutText(*this, text, length, undo, relayout, 4, language);
}

BOOL KVKivOp::InsertTypedText(const WCHAR* text, int length, BOOL undo, BOOL relayout, BOOL useInputLanguage)
{
    if (!text || length <= 0 || !text[0] || !m_document)
        return FALSE;
    if (m_caret && m_caret->m_mode == caret_mode::kCaret && !undo)
        return InsertPlainText(*this, text, length, relayout);
    if (!EnsureTextCaret(*this))
        return FALSE;
    return InsertCutText(*this, text, length, undo, relayout, 6, useInputLanguage ? GetInputLanguage() : 0);
}

BOOL KVKivOp::SpliceLinesAtCaret(KVLineList* lines, BOOL relayout, int /*unused1*/, int mode, int /*unused2*/,
                                 BOOL keepParagraphAttributes)
{
    KVCaret* caret = m_caret;
    if (!lines || lines->IsEmpty() || !caret || caret->m_mode != caret_mode::kCaret || !caret->m_line)
        return FALSE;
    caret->Hide();
    KVLine* line = caret->m_line;
    const int offset = caret->m_offset;
    KVLine* first = lines->GetHead();
    KVLine* last = lines->GetTail();
    KVLine* from = line;
    KVLine* to = line;
    const KVCharNode* end = last->GetLastNode();
    if (first != last || (end && end->IsLineFeed())) {
        if (!keepParagraphAttributes)
            for (KVLine* l = first; l; l = lines->GetNext(l))
                l->m_paraAtt = line->m_paraAtt;
        const int count = last->GetNodeCount();
        line->m_pOwner->InsertListAt(line, offset, *lines);
        caret->SetPos(last, count, caret_mode::kCaret);
        from = offset ? line : first;
        to = offset ? last : line;
    } else {
        if (first->GetNodeCount() == 0) {
            ShowUnexpectedError(kSingleLineOnly);
            return FALSE;
        }
        if (line->GetNodeCount() < offset) {
            ShowUnexpectedError(kCaretBeyondLine);
            return FALSE;
        }
        const int count = first->GetNodeCount();
        KVCharNodeArray& nodes = line->EnsureNodes();
        for (int i = 0; i < count; ++i)
            nodes.InsertAt(offset + i, *first->GetNode(i));
        line->MarkForLayout();
        caret->m_offset = static_cast<WORD>(offset + count);
    }
    if (relayout) {
        m_document->RelayoutAfterEdit(from, to, edit_kind::kInserted, static_cast<BYTE>(mode), this);
        caret->Update();
        ScrollToTextPos(caret->m_line, caret->m_offset, scroll_place::kAnywhere, 0);
    }
    m_document->SetModifiedFlag(TRUE);
    return TRUE;
}
