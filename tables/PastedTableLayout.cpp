/*
 * Decides whether pasted content was laid out under other layout flags than the receiving
 * document's and, if so, passes each affected frame to the table editor. One path finds the frames
 * through the anchor nodes of the pasted lines, the other through the selection; both do nothing
 * without an editor or when the flags agree.
 */
#include "tables/PastedTableLayout.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTableEditor.h"

namespace {
constexpr DWORD kLayoutFlagA = 0x40;
constexpr DWORD kLayoutFlagB = 0x01;

KVTableEditor* EditorOf(CKivDoc* document)
{
    return document && document->m_kivOp ? GetTableEditor(document->m_kivOp.get()) : nullptr;
}
}  // namespace

bool PasteLayoutFlagsDiffer(const KVClipData& clip, const CKivDoc& document)
{
    // Both sides are reduced to true or false first, so a recorded 1 matches a set bit of 0x40.
    return (clip.m_layoutFlagA != 0) != ((document.m_flags2 & kLayoutFlagA) != 0) ||
           (clip.m_layoutFlagB != 0) != ((document.m_flags2 & kLayoutFlagB) != 0);
}

void RelayoutPastedInlineFrames(CKivDoc* document, const KVClipData& clip, KVLineList* lines)
{
    KVTableEditor* editor = EditorOf(document);
    KVFrameList* anchored = document ? document->GetAnchoredFrameList() : nullptr;
    if (!editor || !anchored || !lines || lines->IsEmpty() || !PasteLayoutFlagsDiffer(clip, *document))
        return;
    // Stops at this list's own tail and does not rely on the tail's next pointer being null.
    for (KVLine* line = lines->GetHead(); line; line = line == lines->GetTail() ? nullptr : line->m_pNext)
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode* node = line->GetNode(i);
            if (!node->IsObjectAnchor())
                continue;
            // An anchor whose number is not found in the list is skipped.
            if (KVFrame* frame = anchored->FindByNumber(node->value))
                editor->RelayoutPastedFrame(frame, 1);
        }
}

void RelayoutPastedSelection(CKivDoc* document, const KVClipData& clip, KVSelectionSet* selection)
{
    KVTableEditor* editor = EditorOf(document);
    // A non-null editor implies a non-null document, which makes the dereference valid.
    if (!editor || !selection || !PasteLayoutFlagsDiffer(clip, *document))
        return;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        editor->RelayoutPastedFrame(n->m_object, 1);
}
