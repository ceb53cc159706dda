// The first stop of every key and character the view passes on, and the page setup's refusal
// of zero columns.
#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kPageUp = 33;
constexpr UINT kPageDown = 34;
constexpr UINT kImeProcessKey = 229;
constexpr UINT kImeProcessKeyData = 0x290001;
constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;
constexpr UINT kTab = 9;
constexpr SHORT kTextTool = 1;
constexpr int kCellsSelected = 1;
constexpr UINT kFootnotePage = 20243;
constexpr UINT kTableFromPrevious = 20215;
constexpr UINT kTableOntoNext = 20214;
constexpr UINT kNotesOrObjects = 20213;

bool CellsSelected(const CKivDoc* doc) { return doc && doc->m_tableEditor.m_selectionState == kCellsSelected; }

bool CarriesNoteObjectOrField(const KVLine* line)
{
    if (line->m_noteNumber != 0 || (line->m_flags[0] & (line_flag::kHasFootnote | line_flag::kHasEndnote)))
        return true;
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (!node)
            continue;
        if (node->kind == node_kind::kNote || node->kind == node_kind::kAnchor)
            return true;
        if (node->kind == node_kind::kField && node->flags != 0 &&
            !(node->flags & (node_flag::kFieldTextLike | node_flag::kFieldObjectLike)))
            return true;
    }
    return false;
}
}  // namespace

void KVKivOp::OnKeyDown(UINT key, UINT keyData)
{
    if (m_caret && m_caret->m_mode == caret_mode::kNone && (key == kPageUp || key == kPageDown)) {
        RECT client{};
        if (!m_view || !m_view->GetViewClientRect(&client))
            return;
        const int half = (client.bottom - client.top) / 2;
        if (m_view)
            m_view->OnScrollBy(0, key == kPageUp ? -half : half, TRUE);
        return;
    }
    if (m_tool == kTextTool) {
        if (m_document) {
            if (key == kImeProcessKey && keyData == kImeProcessKeyData && CellsSelected(m_document))
                return;
            if (m_document->m_tableEditor.OnKey(key))
                return;
        }
        // Above its low word, which counts the presses, the key data carries the scan code and
        // the key's state flags: a count taken whole moved the caret to the line's start.
        if (m_caret)
            m_caret->OnKeyDown(key, keyData & 0xFFFF);
        return;
    }
    NudgeSelection(key, keyData);
}

// The control characters that Ctrl with a letter gives (and Delete's 127) type nothing; the
// editing keys among them (Backspace, Tab, Enter, and Esc for a cell block) go on.
static bool IsUntypedControlChar(UINT ch)
{
    if (ch == 127)
        return true;
    return ch < 32 && ch != 8 && ch != 9 && ch != 10 && ch != 13 && ch != kEscape;
}

void KVKivOp::OnCharKey(UINT ch, UINT keyData)
{
    if (!m_caret || !m_document || IsUntypedControlChar(ch))
        return;
    KVTableEditor& tables = m_document->m_tableEditor;
    if (g_keyInputRunning && CellsSelected(m_document)) {
        tables.OnKey(ch == kEnter ? kEnter : kEscape);
        return;
    }
    if (tables.OnTabKey(ch, m_caret))
        return;
    // Esc ends a cell block above; in the text it would only leave an invisible control
    // character behind.
    if (ch == kEscape)
        return;
    const UINT repeat = keyData & 0xFFFF;
    m_caret->InsertTextRun(ch, repeat ? repeat : 1, g_keyInputRunning ? TRUE : FALSE);
}

int KVKivOp::CheckColumnsRemovable(KVPage* page)
{
    if (!page)
        return 0;
    UINT message = 0;
    if (page->GetNoteArea())
        message = kFootnotePage;
    KVLine* first = page->GetFirstLine();
    KVLine* last = page->GetLastLine();
    if (first && (first->m_flags[1] & line_flag::kSplitTableBefore))
        message = kTableFromPrevious;
    else if (last && (last->m_flags[1] & line_flag::kSplitTableAfter))
        message = kTableOntoNext;
    for (KVLine* line = first; line; line = GetNextLineInFlow(line)) {
        if (CarriesNoteObjectOrField(line)) {
            message = kNotesOrObjects;
            break;
        }
        if (line == last)
            break;
    }
    if (!message)
        return 1;
    CString text;
    text.LoadString(message);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

