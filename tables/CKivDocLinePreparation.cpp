// Putting the lines of a holder in order before their paragraphs are broken again: empty lines
// go, each line's paragraph marks follow its line feeds, text after a line feed goes to a line
// of its own, and the frames anchored in a line follow it.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "tables/KVFrameMove.h"

void CKivDoc::PrepareLinesForLayout(KVFrame* holder, KVLine* line)
{
    KVLineList* lines = holder ? holder->GetLineList() : nullptr;
    if (!lines || !line || line->m_pOwner != lines)
        return;
    for (KVLine* l = line; l;) {
        KVLine* next = lines->GetNext(l);
        if (l->GetNodeCount() == 0) {
            RemoveEmptyLine(l, GetCaret(), FALSE);
            l = next;
            continue;
        }
        l->m_flags[2] |= line_flag::kNeedsLayout;
        l->m_position = KVLine::kUnplaced;
        l->m_flags[0] &= static_cast<BYTE>(~(line_flag::kParaStart | line_flag::kParaEnd));
        KVLine* prev = lines->GetPrev(l);
        if (!prev || prev->IsParagraphEnd())
            l->m_flags[0] |= line_flag::kParaStart;
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            const KVCharNode* node = l->GetNode(i);
            if (node->IsLineFeed()) {
                l->m_flags[0] |= line_flag::kParaEnd;
                if (i + 1 < l->GetNodeCount()) {
                    // What follows the paragraph end begins a paragraph. It goes on in the next
                    // line only when it has no end of its own (the line continued into that one
                    // before the end was typed); otherwise it would join the next paragraph and
                    // take its look, and each paragraph after it its successor's.
                    bool endsItself = false;
                    for (int j = i + 1; j < l->GetNodeCount() && !endsItself; ++j)
                        endsItself = l->GetNode(j)->IsLineFeed();
                    SplitLineAt(l, i + 1, endsItself ? nullptr : next, GetCaret());
                    next = lines->GetNext(l);
                }
                break;
            }
            if (!node->IsObjectAnchor())
                continue;
            KVFrame* frame = FindFrameById(node->value, holder);
            if (!frame || frame->m_pAnchorLine == l)
                continue;
            frame->m_pAnchorLine = l;
            frame->m_anchorIndex = static_cast<WORD>(i);
            if (frame->IsPlacedInText())
                MoveFrameTo(this, GetHolderPage(holder), frame, -100000, -100000, FALSE);
        }
        l = next;
    }
}
