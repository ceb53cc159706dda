/*
 * Tells whether a paragraph is numbered, and continues, removes or shifts its bullet or outline
 * number. Continuing and removing start from the paragraph's first line, ask the document for its
 * bullet, and branch on whether that is symbol-like. The edits themselves run through the KVKivOp
 * context.
 */
#include "editing/TypingNumbering.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "editing/OutlineNumbering.h"
#include "editing/OutlineNumberingSupport.h"
#include "editing/KVUndoMarkOutline.h"

BOOL ParagraphHasNumbering(const KVLine* firstLine)
{
    if (!firstLine)
        return FALSE;
    if (firstLine->m_bulletIndex != 0 || (firstLine->m_flags[2] & line_flag::kOutlineLevel))
        return TRUE;
    // With no bullet index and no outline flag, generated text at the start still counts as a
    // mark.
    const KVCharNode* first = firstLine->GetNode(0);
    return first && first->kind == node_kind::kText && (first->flags & node_flag::kGenerated);
}

int FollowingStyleOf(const KVStyleAttArray& styles, int number)
{
    const KVStyleAtt* style = styles.FindByNumber(static_cast<WORD>(number));
    if (!style || style->m_next == 0 || !styles.FindByNumber(style->m_next))
        return -1;
    return style->m_next;
}

void ContinueNumbering(KVKivOp* context, KVLine* fromParagraph, KVLine* newLine)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc || !fromParagraph || !newLine)
        return;
    KVLine* from = GetParagraphFirstLine(fromParagraph);
    const KVBullet* bullet = doc->GetParagraphBullet(from, TRUE);
    if (!bullet)
        return;
    KVLine* first = GetParagraphFirstLine(newLine);
    // Only the level comes from the old paragraph; the new one keeps its own attributes and bullet
    // index. This precedes the apply calls, which are not given the line and so rely on the caret
    // being in it.
    SetParagraphLines(first, first->m_paraAtt, GetLineLevel(from), first->m_bulletIndex);
    if (IsSymbolLikeBullet(bullet))
        context->ApplyBullet(bullet, FALSE, TRUE);
    else
        context->ApplyOutlineNumbering(bullet, 0, TRUE);
}

int RemoveParagraphNumbering(KVKivOp* context, KVLine* firstLine)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc || !firstLine)
        return 0;
    KVLine* first = GetParagraphFirstLine(firstLine);
    if (const KVBullet* bullet = doc->GetParagraphBullet(first, FALSE))
        return IsSymbolLikeBullet(bullet) ? context->DeleteBullet() : context->DeleteOutlineNumber();
    // Mark text whose definition is missing (a damaged bullet index) goes all the same.
    if (CountMarkText(first) == 0 && first->m_bulletIndex == 0)
        return 0;
    // The undo step is pushed while the mark is still there to be recorded.
    PushMarkOutlineUndo(context, first, 0, first, 0);
    RemoveParagraphMark(context, first, false);
    return 1;
}

int ChangeOutlineLevel(KVKivOp* context, KVLine*, BOOL deeper, int variant)
{
    if (!context || variant == 0)
        return 0;
    // Variant 2 moves indents; any other nonzero variant moves outline levels.
    const BOOL indent = variant == 2;
    return deeper ? context->DemoteOutlineLevel(indent) : context->PromoteOutlineLevel(indent);
}
