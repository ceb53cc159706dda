/*
 * Tests a paragraph for numbering, looks up its following style, and copies or strips numbering
 * directly on the first line. Stripping edits the nodes without an undo record and therefore
 * empties the history, while applying a style and changing the outline level do nothing.
 */
#include "editing/ProvisionalNumbering.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "undo/KVUndoManager.h"

BOOL ParagraphHasNumbering(const KVLine* firstLine)
{
    if (!firstLine)
        return FALSE;
    if (firstLine->m_bulletIndex != 0 || (firstLine->m_flags[2] & line_flag::kOutlineLevel))
        return TRUE;
    // Without a bullet index or outline flag, generated text in the very first node still counts
    // as numbering.
    const KVCharNode* first = firstLine->GetNode(0);
    return first && first->kind == node_kind::kText && (first->flags & node_flag::kGenerated);
}

int FollowingStyleOf(const KVStyleAttArray& styles, int number)
{
    const KVStyleAtt* style = styles.FindByNumber(static_cast<WORD>(number));
    // A following number that no style carries also gives -1, so a caller can look up a returned
    // number without failing.
    if (!style || style->m_next == 0 || !styles.FindByNumber(style->m_next))
        return -1;
    return style->m_next;
}

void ApplyStyleByNumber(KVKivOp*, int) {}

void ContinueNumbering(KVKivOp*, KVLine* fromParagraph, KVLine* newLine)
{
    if (!fromParagraph || !newLine)
        return;
    newLine->m_bulletIndex = fromParagraph->m_bulletIndex;
    newLine->m_numbering = fromParagraph->m_numbering;
}

int RemoveParagraphNumbering(KVKivOp* context, KVLine* firstLine)
{
    if (!firstLine || !firstLine->m_pNodes)
        return 0;
    int generated = 0;
    // Only the leading run is counted: with two generated nodes, a typed one and another generated
    // one, it stops at 2 and the last stays.
    while (generated < firstLine->GetNodeCount()) {
        const KVCharNode* n = firstLine->GetNode(generated);
        if (!(n->kind == node_kind::kText && (n->flags & node_flag::kGenerated)))
            break;
        ++generated;
    }
    firstLine->RemoveNodes(0, generated);
    firstLine->m_bulletIndex = 0;
    firstLine->m_numbering = 0;
    firstLine->m_flags[2] &= static_cast<BYTE>(~line_flag::kOutlineLevel);
    firstLine->MarkForLayout();
    CKivDoc* doc = context ? context->m_document : firstLine->GetDocument();
    if (doc) {
        // The removal shifts node offsets and pushes no record, so older undo steps would no
        // longer match the line.
        if (KVUndoManager* undo = doc->GetUndoManager())
            undo->Clear();
        doc->SetModifiedFlag(TRUE);
    }
    return 1;
}

int ChangeOutlineLevel(KVKivOp*, KVLine*, BOOL, int) { return 0; }
