// The caret's state (its place, anchor and holder), hiding the system caret, the block's
// repaint and the character attribute typed text gets: what the model, layout, tables and undo
// ask of the caret as they move it.
#include "docmodel/KVCaret.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Ime.h"

IMPLEMENT_DYNCREATE(KVCaret, CObject)

namespace {
CKivDoc* DocOf(const KVCaret& caret) { return caret.m_context ? caret.m_context->m_document : nullptr; }

KVViewPort* ViewOf(const KVCaret& caret) { return caret.m_context ? caret.m_context->m_view : nullptr; }

// Falls back to the line's document, so a caret without a view context can still mark its document
// modified.
CKivDoc* DocumentOf(const KVCaret& caret)
{
    if (caret.m_context && caret.m_context->m_document)
        return caret.m_context->m_document;
    return caret.m_line ? GetLineDocument(caret.m_line) : nullptr;
}
}  // namespace

// Reset leaves the character attribute alone, so the default is set here separately.
KVCaret::KVCaret()
{
    Reset();
    m_attribute.SetDefault();
}

KVCaret::~KVCaret()
{
    if (m_systemCaretMade && m_context && m_context->m_view)
        m_context->m_view->HideCaret();
}

// Forgets the position, anchor, block and system caret state. The view context and the character
// attribute survive, so the caret can be placed again without being set up anew.
void KVCaret::Reset()
{
    m_offset = m_anchorOffset = 0;
    m_columnX1 = m_columnX2 = 0;
    m_fieldValue = 0;
    m_frame = nullptr;
    m_line = m_anchorLine = nullptr;
    m_mode = caret_mode::kNone;
    m_columnBlock = 0;
    m_secondHighlight = 0;
    m_screenX = m_screenY = 0;
    m_caretWidth = m_caretHeight = 0;
    m_systemCaretMade = m_systemCaretShown = 0;
    m_frameKind = 0;
    m_frameNumber = 0;
    m_lineIndex = 0;
    m_pendingFootnote = m_pendingEndnote = 0;
    m_imeNative = IsImeNativeMode() ? 1 : 0;
}

// Repaints both the document left and the one entered, and nothing when the context stays the
// same.
void KVCaret::SetViewContext(KVKivOp* context, BOOL repaint)
{
    KVKivOp* old = m_context;
    m_context = context;
    if (repaint && old != context) {
        if (old && old->m_document)
            old->m_document->InvalidateView();
        if (context && context->m_document)
            context->m_document->InvalidateView();
    }
}

// Places the caret in the frame that owns the line's list. A line without such a frame shows error
// 1001 and resets the caret. Negative offsets become 0, but an offset past the line's end is
// stored as given; LoadCharAttr cuts it back when it runs.
void KVCaret::SetPos(KVLine* line, int offset, BYTE mode, BOOL reloadAttr, BOOL syncTable)
{
    if (!line) {
        Reset();
        return;
    }
    KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!holder) {
        ShowUnexpectedError(1001);
        Reset();
        return;
    }
    // Read before SetFrame overwrites it, since the table editor is synchronised only when the
    // frame changes.
    KVFrame* oldFrame = m_frame;
    m_line = line;
    m_offset = static_cast<WORD>(std::max(offset, 0));
    SetFrame(holder);
    if (mode != kKeepMode)
        m_mode = mode;
    m_lineIndex = 1;
    if (reloadAttr)
        LoadCharAttr();
    if (syncTable && oldFrame != holder)
        SyncTableEditor();
}

void KVCaret::SetToFrameStart(KVFrame* frame, BOOL syncTable)
{
    if (!frame) {
        Reset();
        return;
    }
    KVLine* first = frame->GetFirstLine();
    if (!first) {
        ShowUnexpectedError(1000);
        Reset();
        return;
    }
    SetPos(first, 0, caret_mode::kCaret, TRUE, syncTable);
}

// Leaves the mode alone, so a caller starting a block must set that itself.
void KVCaret::SetAnchor(KVLine* line, int offset)
{
    KVTextPos at(line, offset);
    if (at.IsValid()) {
        m_anchorLine = line;
        m_anchorOffset = static_cast<WORD>(offset);
    } else {
        m_anchorLine = nullptr;
        m_anchorOffset = 0;
    }
}

// With null the frame is cleared, but its kind and number stay those of the last frame.
void KVCaret::SetFrame(KVFrame* frame)
{
    m_frame = frame;
    if (frame) {
        m_frameKind = frame->m_kind;
        m_frameNumber = static_cast<LONG>(frame->m_frameNumber);
    }
}

// Follows the line to its present owner instead of reading m_frame, and answers null while the
// mode is kNone.
KVFrame* KVCaret::GetFrame() const
{
    if (m_mode == caret_mode::kNone || !m_line || !m_line->m_pOwner)
        return nullptr;
    return m_line->m_pOwner->m_pOwnerFrame;
}

KVPage* KVCaret::GetPage() const { return GetHolderPage(GetFrame()); }

void KVCaret::SetModified()
{
    if (CKivDoc* doc = DocumentOf(*this))
        doc->SetModifiedFlag(TRUE);
}

// Windows counts hides, and each needs a matching show, so the flag stops a second hide before the
// next show.
void KVCaret::Hide()
{
    KVViewPort* view = ViewOf(*this);
    if (!m_systemCaretShown || !view)
        return;
    view->HideCaret();
    m_systemCaretShown = 0;
}

void KVCaret::RedrawBlock()
{
    // The block is painted over every repaint of the view, so repainting shows or removes it.
    if (m_mode != caret_mode::kBlock)
        return;
    if (CKivDoc* doc = DocOf(*this))
        doc->InvalidateView();
}

// TRUE needs an input context, a successful status read and a nonzero conversion mode. The context
// is released on every path that obtained it, with the same window handle.
BOOL IsImeNativeMode()
{
    CWnd* main = AfxGetMainWnd();
    HIMC context = ImmGetContext(main ? main->m_hWnd : nullptr);
    DWORD conversion = 0;
    DWORD sentence = 0;
    const BOOL ok = context && ImmGetConversionStatus(context, &conversion, &sentence);
    if (context)
        ImmReleaseContext(main ? main->m_hWnd : nullptr, context);
    return ok && conversion != 0;
}

// ---- Character attribute ----

namespace {
// Nodes whose attribute should not pass to text typed after them; LoadCharAttr then prefers the
// node behind the caret position.
bool IsMarkLike(const KVCharNode& n)
{
    return (n.kind == node_kind::kText && (n.flags & node_flag::kGenerated)) ||
           (n.kind == node_kind::kBookmark && n.flags != 0) || n.kind == node_kind::kAnchor ||
           (n.kind == node_kind::kField && (n.flags & node_flag::kFieldObjectLike));
}

bool IsObjectLike(const KVCharNode& n)
{
    return n.kind == node_kind::kAnchor || (n.kind == node_kind::kField && (n.flags & node_flag::kFieldObjectLike));
}
}  // namespace

// Picks the node whose attribute typed text inherits and stores a cleaned copy in m_attribute.
// Without a document, attribute table or nodes, the former attribute stays.
void KVCaret::LoadCharAttr()
{
    CKivDoc* doc = m_context && m_context->m_document ? m_context->m_document : (m_line ? GetLineDocument(m_line) : nullptr);
    const int count = m_line ? m_line->GetNodeCount() : 0;
    if (!doc || count == 0 || !doc->m_textAtts)
        return;
    if (m_offset > count)
        m_offset = static_cast<WORD>(count);
    const KVLine* line = m_line;
    int pick = 0;
    const int o = m_offset;
    if (o > 0) {
        // Normally the node before the caret decides. At offset 3 of 5 that is node 2, but node 3
        // is taken when node 2 is mark-like, or is a separator and node 3 is not. At the line's
        // end there is no following node to prefer.
        pick = o - 1;
        if (o < count) {
            const KVCharNode& before = *line->GetNode(o - 1);
            const KVCharNode& after = *line->GetNode(o);
            if (IsMarkLike(before) || (before.IsWordSeparator(FALSE) && !after.IsWordSeparator(FALSE)))
                pick = o;
        }
    } else {
        const KVCharNode& first = *line->GetNode(0);
        if (first.IsWordSeparator(FALSE)) {
            if (first.kind == node_kind::kBookmark && first.flags != 0) {
                pick = std::min(line->GetFirstTextOffset(nullptr), count - 1);
            } else {
                // A line starting with a separator takes the attribute of the previous line's last
                // node, but only within the same paragraph; after a paragraph end its own first
                // node counts.
                KVLine* prev = line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr;
                if (prev && prev->GetNodeCount() > 0 && !prev->IsParagraphEnd()) {
                    line = prev;
                    pick = prev->GetNodeCount() - 1;
                }
            }
        }
    }
    // Objects are passed over backwards, stopping at node 0 even if that is an object too.
    while (pick > 0 && IsObjectLike(*line->GetNode(pick)))
        --pick;
    const KVCharNode* chosen = line->GetNode(pick);
    // Beside ruby text the text typed next takes after the group's base, not the annotation.
    if (chosen->IsTextCarrying() && doc->m_textAtts->GetAttOrDefault(chosen->attIndex).IsRubyPart()) {
        KVTextPos at(const_cast<KVLine*>(line), pick);
        if (doc->SkipCharGroup(at) && at.IsValid())
            if (const KVCharNode* base = at.GetAdjacentNode(KVTextPos::kAfter))
                chosen = base;
    }
    // Works on a copy, so clearing the ruby fields, the options and shape bits 0x30 leaves the
    // document's table entry unchanged. A shape of 0x35 becomes 0x05.
    KVTextAtt att = doc->m_textAtts->GetAttOrDefault(chosen->attIndex);
    att.ruby = 0;
    att.options = 0;
    att.rubyFlags = 0;
    att.kept27 = 0;
    att.shape &= static_cast<WORD>(~0x30);
    m_attribute = att;
}

// May add an entry to the document's table when no equal attribute exists. Answers 0 without a
// document or table.
WORD KVCaret::GetCharAttrIndex()
{
    CKivDoc* doc = DocOf(*this);
    if (!doc && m_line)
        doc = GetLineDocument(m_line);
    return doc && doc->m_textAtts ? static_cast<WORD>(doc->m_textAtts->FindOrAdd(m_attribute)) : 0;
}

int KVCaret::GetCharHeight() const { return std::max(m_attribute.sizeWide, m_attribute.sizeLatin); }

// A block answers for its anchor line, not the line the caret stands on; modes other than kCaret
// and kBlock give null. The result points at the attribute table's answer, so the caller must not
// free it.
const KVParaAtt* KVCaret::GetParaAttr() const
{
    const KVLine* line = m_mode == caret_mode::kCaret ? m_line : m_mode == caret_mode::kBlock ? m_anchorLine : nullptr;
    CKivDoc* doc = line ? GetLineDocument(line) : nullptr;
    if (!line || !doc || !doc->m_paraAtts)
        return nullptr;
    return &doc->m_paraAtts->GetAttOrDefault(line->m_paraAtt);
}
