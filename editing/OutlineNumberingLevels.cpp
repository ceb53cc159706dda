// One level deeper or higher: an outlined paragraph changes its level and is numbered again;
// any other paragraph (or when an indent is asked for) moves its left indent by the indent step.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "editing/OutlineNumbering.h"
#include "editing/OutlineNumberingSupport.h"
#include "platform/ui/Controls.h"
#include "editing/KVUndoMarkOutline.h"

namespace {
// Whether every paragraph agrees with the first in its level, attribute or bullet index.
bool BlockIsUniform(const std::vector<KVLine*>& paragraphs)
{
    const KVLine* a = paragraphs.front();
    // A paragraph breaks the agreement only when all three values differ from the first one's;
    // sharing a single value is enough. The list must not be empty, which ChangeLevel checks
    // before it calls.
    for (const KVLine* p : paragraphs)
        if (GetLineLevel(p) != GetLineLevel(a) && p->m_paraAtt != a->m_paraAtt && p->m_bulletIndex != a->m_bulletIndex)
            return false;
    return true;
}

LONG TextExtent(const KVLine* line)
{
    // A line without a holder frame has extent 0, so StepIndent finds no room for a deeper step
    // from a first-line position of 0 or more.
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!holder)
        return 0;
    return (holder->m_rect.right - holder->m_rect.left) - holder->m_textMargins.left - holder->m_textMargins.right;
}

// The indent of one paragraph moves by its step; true when it changed.
bool StepIndent(KVKivOp* op, KVLine* first, BOOL indent, bool deeper)
{
    CKivDoc* doc = op->m_document;
    // The attribute is changed in a copy and registered again with FindOrAdd below, because other
    // paragraphs may use the same table entry.
    KVParaAtt att = doc->m_paraAtts->GetAttOrDefault(first->m_paraAtt);
    int level = GetLineLevel(first);
    int step = att.tabInterval;
    const KVBullet* outline = indent ? nullptr : doc->GetLineOutline(first);
    // A positive text position of the outline's first level replaces the tab interval as the step.
    // It is read as signed, so a negative position does not count.
    if (outline && outline->GetLevel(0) && static_cast<SHORT>(outline->GetLevel(0)->m_textPos) > 0)
        step = static_cast<SHORT>(outline->GetLevel(0)->m_textPos);
    if (deeper) {
        // The first line's start plus the step must stay inside the text width: left 500, first
        // -200 and step 400 give 700, which needs an extent above 700.
        if (level >= outline_line::kMaxLevel || step <= 0 || att.leftIndent + att.firstIndent + step >= TextExtent(first))
            return false;
        ++level;
        att.leftIndent = static_cast<SHORT>(att.leftIndent + step);
    } else {
        // At level 0 the step is the whole left indent, so the paragraph goes back to 0; an indent
        // that is already 0 counts as no change.
        if (level == 0)
            step = att.leftIndent;
        if (step <= 0)
            return false;
        if (level > 0)
            --level;
        att.leftIndent = static_cast<SHORT>(std::max(0, att.leftIndent - step));
        // A hanging first line may not start left of the text edge: left 700 less step 400 leaves
        // 300, so a first indent of -500 becomes -300.
        if (att.firstIndent < -att.leftIndent)
            att.firstIndent = static_cast<SHORT>(-att.leftIndent);
    }
    if (first->m_bulletIndex != 0)
        att.SetLeadTab(static_cast<WORD>(att.leftIndent));
    SetParagraphLines(first, static_cast<WORD>(doc->m_paraAtts->FindOrAdd(att)), level, first->m_bulletIndex);
    return true;
}

int ChangeLevel(KVKivOp* op, BOOL indent, bool deeper)
{
    KVCaret* caret = op->m_caret;
    if (!op->m_document || !caret || !caret->m_line ||
        (caret->m_mode != caret_mode::kCaret && caret->m_mode != caret_mode::kBlock))
        return 0;
    std::vector<KVLine*> paragraphs = CollectMarkParagraphs(op, false);
    if (paragraphs.empty())
        return 0;
    if (!indent) {
        int level = 0;
        const KVBullet* bullet = op->GetCaretBullet(&level);
        const bool canMove = deeper ? paragraphs.front()->m_flags[2] < 128 : level > 0;
        if (bullet && !IsSymbolLikeBullet(bullet) && canMove && BlockIsUniform(paragraphs)) {
            KVBullet definition;
            definition.CopyFrom(*bullet);
            // The level change and the new numbers go back together as one step.
            KVUndoManager* undo = op->m_document->GetUndoManager();
            const int grouping = undo ? undo->SetGrouping(1) : 0;
            // The undo record has to be pushed before the loop below overwrites the levels.
            PushMarkOutlineUndo(op, paragraphs.front(), 0, paragraphs.back(), 0);
            for (KVLine* p : paragraphs) {
                const int own = GetLineLevel(p);
                // Each paragraph is clamped by itself, so promoting levels 0 and 2 gives 0 and 1.
                const int next = deeper ? std::min(own + 1, outline_line::kMaxLevel) : std::max(own - 1, 0);
                p->m_flags[2] = static_cast<BYTE>((p->m_flags[2] & 0x0F) | (next << 4));
            }
            op->ApplyOutlineNumbering(&definition, 0);
            if (undo)
                undo->SetGrouping(grouping);
            return 1;
        }
    }
    caret->Hide();
    PushMarkOutlineUndo(op, paragraphs.front(), 0, paragraphs.back(), 0);
    bool changed = false;
    // StepIndent stands before the || so that it runs for every paragraph; the other way round,
    // the paragraphs after the first changed one would be skipped.
    for (KVLine* p : paragraphs)
        changed = StepIndent(op, p, indent, deeper) || changed;
    if (changed)
        op->m_document->RelayoutAfterEdit(paragraphs.front(), ParagraphEnd(paragraphs.back()), edit_kind::kAttributes, 2,
                                          op);
    caret->Update();
    if (!changed && !deeper)
        MessageBeep(static_cast<UINT>(-1));
    return changed ? 1 : 0;
}
}  // namespace

int KVKivOp::DemoteOutlineLevel(BOOL indent) { return ChangeLevel(this, indent, true); }
int KVKivOp::PromoteOutlineLevel(BOOL indent) { return ChangeLevel(this, indent, false); }
