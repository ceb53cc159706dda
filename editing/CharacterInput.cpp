// Typing: every character that reaches the text goes through KVCaret::InsertChar, which decides
// where typing is refused, replaces a block, chooses the attribute, maps automatic quotes and
// carries numbering and styles over an Enter; the node itself goes in by CKivDoc::InsertNode,
// which records the typing for undo.
#include <algorithm>

#include "docmodel/BodyLayoutDeferral.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineNodes.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "docmodel/WordBreak.h"
#include "editing/CaretSupport.h"
#include "editing/KeyStrokes.h"
#include "editing/OutlineNumbering.h"
#include "editing/ScopedUndoGroup.h"
#include "editing/TypingNumbering.h"
#include "layout/TextRedraw.h"
#include "platform/base/CString.h"
#include "platform/ui/MessageBox.h"
#include "undo/KVUndoTextRecords.h"

namespace {
using caret_support::DocOf;
using caret_support::IsPlaced;
using caret_support::IsReadOnly;

constexpr UINT kMsgCannotTypeHere = 21804;
constexpr UINT kMsgBetweenTableParts = 21805;
constexpr UINT kMsgRestrictedField = 21806;
constexpr UINT kHangingIndentCommand = 7100;
constexpr DWORD kBreaksAtWords = 0x800000;

// Option 0 means overwriting; without an environment typing inserts. InsertBracketPair relies on
// this test when it sets the option to 1 for a while.
bool OverwriteOn()
{
    const KVAppEnv* env = GetAppEnv();
    return env && env->insertCharOption == 0;
}

void ShowRefusal(UINT id)
{
    CString text;
    text.LoadString(id);
    MessageBoxText(text, MB_OK);
}

// A line that continues a paragraph: a line before it in its list that does not end one.
KVLine* ContinuedFrom(KVLine* line)
{
    KVLine* prev = line && line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr;
    return prev && !prev->IsParagraphEnd() ? prev : nullptr;
}

// Either the paragraph's own option bits or the document flag is enough; a missing paragraph table
// counts as a default paragraph.
bool BreaksAtWords(const CKivDoc* doc, const KVLine* line)
{
    const KVParaAtt& para = doc->m_paraAtts ? doc->m_paraAtts->GetAttOrDefault(line->m_paraAtt) : KVParaAtt();
    return (para.options & 0xC0) || (doc->m_flags & kBreaksAtWords);
}

bool IsGeneratedChar(const KVCharNode* n) { return n && n->kind == node_kind::kText && (n->flags & node_flag::kGenerated); }

// Anything in bits 8 to 15 makes a code wide: 0x0041 is narrow and 0xAC00 wide.
bool IsWideCode(UINT code) { return (code & 0xFF00) != 0; }

// A line without an owning frame counts as body text, so InsertChar sends it to the layout on
// demand while it is unplaced.
bool IsBodyTextLine(const KVLine* line)
{
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    return !holder || holder->m_kind == frame_kind::kBodyText;
}
}  // namespace

// Counting and renumbering pass a mark by that does not start its paragraph's text, and deleting
// it would take the numbering and leave the characters. A composition that starts before the
// mark starts behind it too.
void MoveCaretBehindParagraphMark(KVCaret& caret)
{
    KVLine* line = caret.m_line;
    if (!line || GetParagraphFirstLine(line) != line)
        return;
    // `end` is the first offset behind the mark. With text starting at 0 and a mark of three
    // nodes, a caret at 1 goes to 3, while one at 3 or beyond stays.
    const int end = GetLineTextStart(line) + CountMarkText(line);
    if (end == GetLineTextStart(line) || caret.m_offset >= end)
        return;
    KVViewPort* view = caret.m_context ? caret.m_context->m_view : nullptr;
    // Only a composition that is still empty and starts at the caret moves along; one that already
    // holds characters keeps its range.
    if (view && view->m_imeProvisionalLine.Get() == line && view->m_imeProvisionalStart == caret.m_offset &&
        view->m_imeProvisionalEnd == view->m_imeProvisionalStart)
        view->m_imeProvisionalStart = view->m_imeProvisionalEnd = end;
    caret.SetPos(line, end, KVCaret::kKeepMode);
}

// The checks run from general to particular, and the first that fails decides. A wrong mode, a
// missing line and a read-only document refuse silently; the later ones show their message if
// asked. Calls that merely probe, as InputChar does, pass FALSE.
BOOL KVCaret::CanEditHere(BOOL showMessage) const
{
    CKivDoc* doc = DocOf(*this);
    if ((m_mode != caret_mode::kCaret && m_mode != caret_mode::kBlock) || !m_line || !doc)
        return FALSE;
    if (IsReadOnly(doc))
        return FALSE;
    if (m_columnBlock && !IsColumnBlockBalanced()) {
        if (showMessage)
            ShowRefusal(kMsgCannotTypeHere);
        return FALSE;
    }
    if (doc->IsBetweenTableParts(m_line, m_offset)) {
        if (showMessage)
            ShowRefusal(kMsgBetweenTableParts);
        return FALSE;
    }
    if (m_line->GetFlag(5)) {
        // At the start of a line the node before the caret is the last one of the previous line in
        // the flow, so a field that ends there is found too.
        const KVCharNode* before = nullptr;
        if (m_offset > 0)
            before = m_line->GetNode(m_offset - 1);
        else if (KVLine* prev = GetPrevLineInFlow(m_line))
            before = prev->GetLastNode();
        // A field refuses text behind it when both bits, 0x02 and 0x80, are clear; either one set
        // lets typing through.
        if (before && before->kind == node_kind::kField && !(before->flags & 0x02) && !(before->flags & 0x80)) {
            if (showMessage)
                ShowRefusal(kMsgRestrictedField);
            return FALSE;
        }
    }
    return TRUE;
}

UINT MapAutoQuote(KVCaret& caret, UINT ch)
{
    const KVAppEnv* env = GetAppEnv();
    if (!env || !env->autoQuotes)
        return ch;
    // Brackets and braces map to a fixed corner bracket each. The two straight quotes have one key
    // for opening and closing, so they need the search below.
    switch (ch) {
    case 0x5B:
        return 0x300C;
    case 0x5D:
        return 0x300D;
    case 0x7B:
        return 0x300E;
    case 0x7D:
        return 0x300F;
    case 0x22:
    case 0x27:
        break;
    default:
        return ch;
    }
    const UINT open = ch == 0x22 ? 0x201C : 0x2018;
    const UINT close = ch == 0x22 ? 0x201D : 0x2019;
    KVLine* line = caret.m_line;
    if (!line)
        return ch;
    // The paragraph from its first line up to the caret: the last curly quote of this kind decides.
    KVLine* first = line;
    for (KVLine* prev = ContinuedFrom(first); prev; prev = ContinuedFrom(first))
        first = prev;
    // Single and double quotes are followed separately. With no earlier quote of the kind, `last`
    // stays 0 and the result is an opening one. After 0x201C a typed 0x22 gives 0x201D, and the
    // one after that 0x201C again.
    UINT last = 0;
    for (KVLine* l = first; l; l = l->m_pOwner->GetNext(l)) {
        if (l->GetNodeCount() == 0)
            return ch;
        // On the caret's line only the nodes before the caret count, so quotes further on do not
        // influence the choice.
        const int end = l == line ? caret.m_offset : l->GetNodeCount();
        for (int i = 0; i < end; ++i) {
            const KVCharNode* n = l->GetNode(i);
            if (n->kind == node_kind::kText && (n->Code() == open || n->Code() == close))
                last = n->Code();
        }
        if (l == line)
            break;
    }
    return last == open ? close : open;
}

// The order matters: refusal first, then removal of what the character replaces, then its final
// place, the attribute, the node and last the layout. A result of 1 means the key was dealt with,
// which includes a Tab or Enter that inserted nothing; 0 means nothing was typed.
int KVCaret::InsertChar(UINT ch, BYTE kind, BYTE flags, BOOL undo, BYTE relayoutFlags)
{
    if ((m_imeNative & 1) && ch > 32 && ch < 144)
        ch = MapAutoQuote(*this, ch);
    if (ch == 1)
        return 0;
    CKivDoc* doc = DocOf(*this);
    // This switch comes before the editing check, so it stands even if the character is then
    // refused.
    if (m_context && m_context->m_tool == 0 && m_context->m_mode == 12) {
        m_context->m_tool = 1;
        m_context->m_mode = 0;
        m_context->m_previousMode = 12;
    }
    if (!CanEditHere(TRUE) || !doc)
        return 0;
    if (g_undoSuspended)
        undo = FALSE;
    // A Tab acts as a command only while key input is running; from other callers it is inserted
    // as a character. At a number it changes the level and is used up either way. Elsewhere
    // Shift+Tab sends the hanging indent command.
    if (ch == 9 && g_keyInputRunning) {
        if (IsAtNumberStart(TRUE))
            return ChangeNumberLevelByKey(TRUE) ? 1 : 1;
        if (IsShiftDown()) {
            if (m_context && m_context->m_view)
                m_context->m_view->SendMessage(WM_COMMAND, kHangingIndentCommand, 0);
            return 1;
        }
    }
    // InputChar removes the character about to be overwritten and answers 1 when there is none to
    // remove. For a block it also answers 1 and deletes nothing, as the branch below removes the
    // block.
    if (OverwriteOn() && !InputChar(ch, TRUE, undo))
        return 0;
    int editMode = edit_kind::kInserted;
    if (m_mode == caret_mode::kBlock) {
        if (!CheckBlockDeletable())
            return 0;
        RedrawBlock();
        if (HasBlock()) {
            if (!DeleteBlockForNewText(*this, undo) || !m_line)
                return 0;  // nothing deleted, or the flow's whole text with its caret
            relayoutFlags |= 2;
            editMode = edit_kind::kAttributes;
        } else {
            // Block mode with nothing between its ends has nothing to delete, so it collapses into
            // a caret at the anchor.
            SetPos(m_anchorLine, m_anchorOffset, caret_mode::kCaret);
        }
    } else {
        if (IsPlaced(m_line))
            Hide();
        if (ch == 10)
            relayoutFlags |= 2;
    }
    if (!m_line)
        return 0;
    // Enter is exempt, so a paragraph can be split ahead of its mark and move down together with
    // it.
    if (ch != 10)
        MoveCaretBehindParagraphMark(*this);

    // Where the character goes.
    int rememberedStyle = -1;
    BOOL rememberBullet = FALSE;
    KVLine* bulletLine = nullptr;
    // Column and page breaks also arrive as code 10 but carry a flag, so they skip the handling of
    // numbering and styles.
    if (ch == 10 && kind == node_kind::kText && flags == 0) {
        // The start of a continued line and the end of the line before it are the same place in
        // the text. Taking the earlier one makes the line feed close that line; otherwise it would
        // stand alone at the head of this one.
        if (m_offset == 0 && ContinuedFrom(m_line)) {
            KVLine* prev = ContinuedFrom(m_line);
            SetPos(prev, prev->GetNodeCount(), kKeepMode);
        } else if (g_keyInputRunning) {
            const KVCharNode* at = m_line->GetNode(m_offset);
            const bool beforeClosingFeed = at && at->IsLineFeed();
            // The style is remembered only if Enter is pressed at the paragraph's end. Splitting
            // in the middle leaves both halves in the old style.
            if (beforeClosingFeed)
                rememberedStyle = m_line->m_styleNumber;
            const KVAppEnv* env = GetAppEnv();
            if (env && env->autoNumbering && !IsGeneratedChar(at)) {
                bulletLine = m_line;
                // Numbering belongs to the paragraph's first line, so the search goes back there
                // from whichever line the caret is on.
                for (KVLine* prev = ContinuedFrom(bulletLine); prev; prev = ContinuedFrom(bulletLine))
                    bulletLine = prev;
                rememberBullet = ParagraphHasNumbering(bulletLine);
            }
            if (beforeClosingFeed) {
                bool onlyNumber = m_offset > 0;
                for (int i = 0; i < m_offset && onlyNumber; ++i)
                    onlyNumber = IsGeneratedChar(m_line->GetNode(i));
                if (onlyNumber && m_line->IsParagraphStart()) {
                    // An empty numbered item: Enter takes the number away.
                    g_moreDeletionsFollow = 0;
                    DeleteChar(FALSE, undo);
                    return 1;
                }
            }
            const KVParaAtt& para = doc->m_paraAtts ? doc->m_paraAtts->GetAttOrDefault(m_line->m_paraAtt) : KVParaAtt();
            if (doc->m_formInfo || para.firstIndent != 0)
                if (KVLine* next = m_line->m_pOwner->GetNext(m_line))
                    next->MarkForLayout();
        }
    } else if (IsWordBreakChar(ch, flags, FALSE) && ContinuedFrom(m_line)) {
        if (m_offset == 0) {
            // In a form of style 2 or above a space stays at the head of its line; any other
            // separator joins the line before, behind the word it follows.
            const bool keepInForm = ch == ' ' && doc->m_formInfo && doc->m_formInfo->m_style >= 2;
            if (!keepInForm) {
                KVLine* prev = ContinuedFrom(m_line);
                SetPos(prev, prev->GetNodeCount(), kKeepMode);
            }
        } else if (BreaksAtWords(doc, m_line)) {
            // A separator typed inside the line's first word makes the part before it a word of
            // its own, which may now fit on the previous line. With 10 nodes there and the caret
            // at 3, nodes 0 to 2 move up and the caret goes to 13.
            bool separatorBefore = false;
            for (int i = 0; i < m_offset && !separatorBefore; ++i)
                separatorBefore = m_line->GetNode(i)->IsWordSeparator(FALSE);
            if (!separatorBefore) {
                KVLine* prev = ContinuedFrom(m_line);
                const int moved = m_offset;
                // The count must be taken before the move, since the previous line grows by the
                // moved nodes.
                const int prevCount = prev->GetNodeCount();
                MoveHeadNodesToLine(m_line, moved, prev, this);
                // The move is given the caret and may already have placed it on the previous line;
                // then it must not be set again.
                if (m_line != prev)
                    SetPos(prev, prevCount + moved, kKeepMode);
            }
        }
    } else if (ch != 9 && m_offset == 0 && ContinuedFrom(m_line)) {
        // Other characters at the head of a continued line are added to the line before, and the
        // layout decides afterwards where they fall. A Tab is left where it was typed.
        KVLine* prev = ContinuedFrom(m_line);
        SetPos(prev, prev->GetNodeCount(), kKeepMode);
    }

    // The attribute.
    KVTextAtt att = m_attribute;
    const int language = GetInputLanguage();
    if (att.kept39 != language)
        att.kept39 = static_cast<BYTE>(language);
    // The size is taken before FindOrAdd, which may add an entry. Compared with the size after the
    // insertion, it tells the undo manager whether this typing made the table grow.
    const INT_PTR attsBefore = doc->m_textAtts ? doc->m_textAtts->GetSize() : 0;
    const WORD attIndex = doc->m_textAtts ? static_cast<WORD>(doc->m_textAtts->FindOrAdd(att)) : 0;

    KVCharNode node;
    node.kind = kind;
    node.flags = flags;
    node.attIndex = attIndex;
    // The low 16 bits hold the character and the high 16 bits the record of the key that produced
    // it. InputChar packs a replaced character the same way.
    node.value = (ch & 0xFFFF) | (static_cast<DWORD>(TakeKeyRecord(1)) << 16);
    KVLine* line = m_line;
    // An Enter that carries the paragraph's style or mark over to the new paragraph is one edit:
    // the split and what the new paragraph takes go back together.
    ScopedUndoGroup enterGroup;
    if (undo && (rememberBullet || rememberedStyle >= 0))
        enterGroup.Open(doc->GetUndoManager());
    if (!doc->InsertNode(line, m_offset, node, undo ? 1 : 0))
        return 0;
    if (undo && doc->m_textAtts && doc->m_textAtts->GetSize() > attsBefore)
        NoteTypedAttrTableSize(doc->GetUndoManager(), attsBefore);
    if (m_context && m_context->m_view)
        m_context->m_view->m_imeProvisionalEnd = m_context->m_view->m_imeProvisionalStart + 1;
    // The caret steps behind the new node before the layout runs, as the relayout below starts
    // from the caret's line.
    SetPos(line, m_offset + 1, kKeepMode);

    // Body text not laid out yet waits for the layout on demand, which walks the body's flow page
    // by page. Any other holder (a table cell, a text box, a header) is laid out with its holder:
    // a block deleted there leaves its line unplaced as well, and only the layout after the edit
    // places it again and fits a cell's row to the text.
    if (!IsPlaced(line) && IsBodyTextLine(line)) {
        doc->PrepareLinesForLayout(line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr, line);
        // The page waits for the layout on demand: it runs now, as the view shows that page.
        if (m_context) {
            // Pages count from 1 here, and 0 or less means none is pending. A line on page index 4
            // gives 5: a pending 8 is lowered to 5, while a pending 3 stays, because the earlier
            // page has to be laid out first.
            const int page = GetPageIndex(line->GetPage()) + 1;
            if (page > 0 && (doc->m_pendingLayoutPage <= 0 || doc->m_pendingLayoutPage > page))
                doc->m_pendingLayoutPage = static_cast<SHORT>(page);
            m_context->ReflowToPage(std::max<int>(page, m_context->m_lastVisiblePage), FALSE);
        }
        // The reflow may still leave the line unplaced. The character is in the text all the same,
        // so the result is 1 and only the caret update is left out.
        if (!m_line || !IsPlaced(m_line))
            return 1;
        Update();
        if (m_context)
            m_context->ScrollToTextPos(m_line, m_offset, scroll_place::kAnywhere, 0);
        doc->InvalidateFrame(GetFrame());
        return 1;
    }
    if (m_context && m_context->m_view &&
        (m_context->m_view->m_imeInputKind == 2 || m_context->m_view->m_imeInputKind == 4))
        relayoutFlags |= 2;
    doc->RelayoutAfterEdit(m_line, m_line, editMode, relayoutFlags, m_context);
    LoadCharAttr();
    Update();
    RelayoutFloatingTableAnchor();

    if (ch == 10 && m_line) {
        const KVStyleAttArray* styles = doc->m_styles.get();
        if (rememberedStyle >= 0 && styles) {
            // The following style takes effect when it exists and differs from the old one. It
            // then decides about the new paragraph's numbering, so the remembered mark is dropped.
            const int following = FollowingStyleOf(*styles, rememberedStyle);
            if (following >= 0 && following != rememberedStyle && m_context) {
                m_line->m_styleNumber = static_cast<WORD>(following);
                // The line stores a style's number while the call takes its index in the table,
                // hence the conversion.
                m_context->ApplyStyleByNumber(styles->IndexOfNumber(static_cast<WORD>(following)));
                rememberBullet = FALSE;
            }
        }
        if (rememberBullet && bulletLine && m_context)
            ContinueNumbering(m_context, bulletLine, m_line);
    }
    if (m_context)
        m_context->ScrollToTextPos(m_line, m_offset, scroll_place::kAnywhere, 0);
    doc->SetModifiedFlag(TRUE);
    // A character typed into body text has had its lines' area repainted, and the rest of the
    // frame shows what it showed.
    KVFrame* frame = GetFrame();
    // The repaint of the frame is skipped only if three things hold together: the caller asked for
    // the lines alone, the frame is body text and its layout is not deferred.
    if (!(relayoutFlags & redraw_flag::kLinesAlone) || !frame || frame->m_kind != frame_kind::kBodyText ||
        IsBodyLayoutDeferred(doc))
        doc->InvalidateFrame(frame);
    return 1;
}

// `count` matters for backspace alone; any other key is inserted once. With no text caret,
// backspace deletes the selected objects and other keys do nothing.
int KVCaret::InsertTextRun(UINT key, UINT count, BOOL undo)
{
    CKivDoc* doc = DocOf(*this);
    if (m_mode == caret_mode::kNone || m_mode == caret_mode::kObjects) {
        if (key == 8 && m_context)
            return m_context->DeleteSelection(FALSE, 1);
        return 0;
    }
    int result = 0;
    if (key == 8) {
        count = std::max<UINT>(count, 1);
        for (UINT i = 0; i < count; ++i) {
            // Tells each deletion whether another follows: a count of 3 gives 1, 1, 0. The loop
            // can end early with the flag still 1, so it is cleared again behind it.
            g_moreDeletionsFollow = i + 1 < count ? 1 : 0;
            result = DeleteChar(FALSE, undo);
            if (!result)
                break;
        }
        g_moreDeletionsFollow = 0;
    } else {
        UINT ch = key;
        // Both Enter codes become 10, or 11 with Shift held.
        if (key == 10 || key == 13)
            ch = IsShiftDown() ? 11 : 10;
        else if (key != 9)
            KeyStrokeState().composing = 0;
        // The letter has to be recorded before InsertChar runs, as that takes a key record into
        // the new node.
        if (IsLatinLetter(ch))
            KeyStrokeState().Record(IsShiftDown(), IsCapsLockOn());
        // A line break can renumber and restyle the paragraphs round it: those repaint the view.
        const BYTE redraw = ch == 10 || ch == 11 ? redraw_flag::kPaintNow : redraw_flag::kPaintNow | redraw_flag::kLinesAlone;
        result = InsertChar(ch, node_kind::kText, 0, undo, redraw);
    }
    CaretGoalColumn() = -1;
    (void)doc;
    return result;
}

// Does two jobs. With `overwrite` it deletes what the coming character will replace and leaves
// inserting to the caller. Without it, it exchanges the character before the caret for `ch`. In
// both, 1 also covers having nothing to do, and 0 means that editing was impossible or the
// deletion failed.
int KVCaret::InputChar(UINT ch, BOOL overwrite, BOOL undo)
{
    CKivDoc* doc = DocOf(*this);
    if (!m_context || m_mode == caret_mode::kNone || !m_line || !m_line->m_pNodes || !doc || IsReadOnly(doc))
        return 0;
    if (g_undoSuspended)
        undo = FALSE;
    if (overwrite) {
        if (m_mode == caret_mode::kBlock || ch == 10 || ch == 13 || ch == 9)
            return 1;
        // Behind the last node of a line the character to overwrite is the first of the next line,
        // so the caret goes there. At the end of the flow there is none.
        if (m_offset >= m_line->GetNodeCount()) {
            KVLine* next = GetNextLineInFlow(m_line);
            if (!next)
                return 1;
            SetPos(next, 0, kKeepMode);
        }
        const KVCharNode* at = m_line->GetNode(m_offset);
        // A line feed is not overwritten, so typing at a paragraph's end lengthens it and does not
        // join it to the next one.
        if (!at || !at->IsTextCarrying() || at->IsLineFeed())
            return 1;
        int width = 1;
        const UINT atCode = at->kind == node_kind::kSecondCode ? at->SecondCode() : at->Code();
        const KVCharNode* next = m_line->GetNode(m_offset + 1);
        // A wide character takes the room of two narrow ones: 0xAC00 typed over "ab" removes both
        // letters. If the second node is wide, a line feed or not text, only the first goes.
        if (IsWideCode(ch) && !IsWideCode(atCode) && next && next->kind == node_kind::kText && !next->IsLineFeed() &&
            !IsWideCode(next->Code()))
            width = 2;
        return doc->DeleteNodes(m_line, m_offset, width, 1, undo ? 1 : 0) ? 1 : 0;
    }
    if (m_mode != caret_mode::kCaret || !CanEditHere(FALSE))
        return 1;
    if (m_offset == 0) {
        KVLine* prev = GetPrevLineInFlow(m_line);
        if (!prev || prev->GetNodeCount() == 0)
            return 1;
        SetPos(prev, prev->GetNodeCount(), kKeepMode);
    }
    KVCharNode* before = m_offset > 0 ? &(*m_line->m_pNodes)[m_offset - 1] : nullptr;
    // Only a wide text character or an old Hangul node can be exchanged; before anything else the
    // call ends with the text unchanged.
    if (!before || !(before->kind == node_kind::kOldHangul || (before->kind == node_kind::kText && IsWideCode(before->Code()))))
        return 1;
    if (before->kind == node_kind::kOldHangul)
        before->kind = node_kind::kText;
    before->value = (ch & 0xFFFF) | (static_cast<DWORD>(TakeKeyRecord(CountKeyStrokes(ch))) << 16);
    // The new character may have another width, so the line's stored positions no longer hold and
    // must be marked before the redraw.
    m_line->m_flags[2] &= static_cast<BYTE>(~line_flag::kXPositionsValid);
    doc->RedrawLines(m_line, m_line, 0, m_context->m_view);
    Update();
    doc->SetModifiedFlag(TRUE);
    return 1;
}

namespace {
// The block's start moves forward over the separators it begins with, to stand before its first
// word, never past the block's end. A paragraph end passed takes it on to the start of the next
// line: left behind the paragraph end, the opening bracket would go into the line after it, and
// the layout would carry it, with the look of the paragraph before, into the first line of the
// next paragraph.
void MoveBlockStartOverSeparators(KVCaret& caret)
{
    for (;;) {
        KVLine* line = caret.m_anchorLine;
        int offset = caret.m_anchorOffset;
        while (offset < line->GetNodeCount() && !(line == caret.m_line && offset >= caret.m_offset) &&
               line->GetNode(offset)->IsWordSeparator(FALSE))
            ++offset;
        caret.m_anchorOffset = static_cast<WORD>(offset);
        // The start moves on only if the whole line was passed, it is not the block's last line
        // and it closes with a line feed. At the end of a wrapped line it stays. The test for a
        // positive offset keeps GetLastNode from being asked on an empty line.
        KVLine* next = line != caret.m_line && offset == line->GetNodeCount() && offset > 0 &&
                               line->GetLastNode()->IsLineFeed()
                           ? GetNextLineInFlow(line)
                           : nullptr;
        if (!next)
            return;
        caret.SetAnchor(next, 0);
    }
}
}  // namespace

int KVCaret::InsertBracketPair(UINT open, UINT close)
{
    CKivDoc* doc = DocOf(*this);
    if ((m_mode != caret_mode::kCaret && m_mode != caret_mode::kBlock) || !doc || !m_line)
        return 0;
    KVAppEnv* env = GetAppEnv();
    const LONG savedOption = env ? env->insertCharOption : 1;
    // The opening bracket goes through InsertChar, which in overwrite mode would delete a
    // character for it. The option is therefore forced to insert and put back before returning.
    if (env)
        env->insertCharOption = 1;
    int result = 0;
    KVCharNode node;
    node.attIndex = GetCharAttrIndex();
    if (m_mode == caret_mode::kCaret) {
        MoveCaretBehindParagraphMark(*this);
        // The closing bracket goes in first and the caret does not move. The opening one is then
        // typed at the same offset, which leaves the caret between the two.
        node.value = close;
        if (doc->InsertNode(m_line, m_offset, node, 1))
            result = InsertChar(open, node_kind::kText, 0, TRUE, 4);
    } else {
        RedrawBlock();
        OrderBlock();
        // The block's end moves back over trailing separators, but not past the block's start, so
        // the closing bracket stands right behind the last word.
        while (m_offset > 0 && !(m_line == m_anchorLine && m_offset <= m_anchorOffset) &&
               m_line->GetNode(m_offset - 1)->IsWordSeparator(FALSE))
            --m_offset;
        MoveBlockStartOverSeparators(*this);
        // Inserting at the end first keeps the anchor's offset valid. For a block from 2 to 5 on
        // one line, the closing bracket goes in at 5 and the opening one at 2. The block then runs
        // from 3 to 6 and again covers just the text inside.
        node.value = close;
        doc->InsertNode(m_line, m_offset, node, 1);
        node.value = open;
        doc->InsertNode(m_anchorLine, m_anchorOffset, node, 1);
        ++m_anchorOffset;
        if (m_line == m_anchorLine)
            ++m_offset;
        // These nodes went in without InsertChar, so the layout and redraw have to be asked for
        // here.
        doc->RelayoutAndRedraw(m_anchorLine, m_line, 3, m_context ? m_context->m_view : nullptr);
        RedrawBlock();
        result = 1;
    }
    if (env)
        env->insertCharOption = savedOption;
    return result;
}

namespace {
// Breaks are limited to a plain caret in body text on a line whose note number is 0.
bool MayBreakHere(const KVCaret& caret)
{
    const KVFrame* frame = caret.GetFrame();
    return caret.m_mode == caret_mode::kCaret && frame && frame->m_kind == frame_kind::kBodyText && caret.m_line &&
           caret.m_line->m_noteNumber == 0;
}
}  // namespace

int KVCaret::InsertColumnBreak()
{
    if (!MayBreakHere(*this))
        return 0;
    // The following lines of the list are marked before the insertion, as text behind a column
    // break can move to another column.
    for (KVLine* l = m_line; l; l = m_line->m_pOwner->GetNext(l))
        l->MarkForLayout();
    return InsertChar(10, node_kind::kText, node_flag::kColumnBreak, TRUE, 4);
}

int KVCaret::InsertPageBreak()
{
    if (!MayBreakHere(*this))
        return 0;
    // Marking runs through the first line on another page and includes it, since the test comes
    // after the mark.
    for (KVLine* l = m_line; l; l = GetNextLineInFlow(l)) {
        l->MarkForLayout();
        if (l->GetPage() != m_line->GetPage())
            break;
    }
    return InsertChar(10, node_kind::kText, node_flag::kPageBreak, TRUE, 4);
}

int KVCaret::ToggleOverlap()
{
    CKivDoc* doc = DocOf(*this);
    if (m_mode != caret_mode::kCaret || m_offset < 2 || !m_line || !doc || !doc->m_textAtts)
        return 0;
    if (m_line->GetNodeCount() < m_offset)
        return 0;
    // The option is set on the first of the two characters before the caret, hence the minimum
    // offset of 2: at offset 5 it is node 3.
    KVCharNode* node = &(*m_line->m_pNodes)[m_offset - 2];
    KVTextAtt att = doc->m_textAtts->GetAttOrDefault(node->attIndex);
    att.options ^= 0x04;
    // Other nodes may share the table entry, so a changed copy is looked up or added and only this
    // node is pointed at it. A second call flips the bit back.
    node->attIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(att));
    Hide();
    // No node is inserted or removed here, so the line has to be marked for layout by hand.
    m_line->MarkForLayout();
    doc->RelayoutAndRedraw(m_line, m_line, 3, m_context ? m_context->m_view : nullptr);
    Update();
    return 1;
}
