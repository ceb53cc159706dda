// Saving and restoring the generated outline-number characters, attributes, bullet words and
// levels of a run of paragraphs for the undo records of bullets and outline numbers.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/Cloning.h"

namespace {

bool IsGenerated(const KVCharNode* node)
{
    return node && node->kind == node_kind::kText && (node->flags & node_flag::kGenerated);
}

// Where the text of a line starts: past the leading marks that stand for no character.
int TextStart(const KVLine* line)
{
    int i = 0;
    while (i < line->GetNodeCount() && !line->GetNode(i)->IsTextCarrying())
        ++i;
    return i;
}

int GeneratedRunLength(const KVLine* line, int start)
{
    int n = 0;
    while (IsGenerated(line->GetNode(start + n)))
        ++n;
    return n;
}

void TakeNumbering(KVLine* line, const KVLine* saved)
{
    line->m_paraAtt = saved->m_paraAtt;
    line->m_numbering = saved->m_numbering;
    line->m_bulletIndex = saved->m_bulletIndex;
    line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] & ~line_flag::kOutlineLevel) |
                                         (saved->m_flags[2] & line_flag::kOutlineLevel));
}

}  // namespace

int SaveOutlineNumberNodes(KVLine* from, KVLine* to, KVLineList* target)
{
    if (!from || !to || !target)
        return 0;
    KVLine* first = GetParagraphFirstLine(from);
    for (KVLine* line = first; line; line = GetNextLineInFlow(line)) {
        if (line->IsParagraphStart() || line == first) {
            auto* copy = new KVLine(*line);
            copy->m_xPositions.clear();
            copy->m_flags[2] = static_cast<BYTE>(copy->m_flags[2] & ~line_flag::kXPositionsValid);
            const int start = TextStart(line);
            const int run = GeneratedRunLength(line, start);
            if (run > 0)
                copy->EnsureNodes().CopyRange(line->m_pNodes, start, start + run, FALSE);
            else if (copy->m_pNodes)
                copy->m_pNodes->RemoveAll();
            target->AddTail(copy);
        }
        if (line == to)
            return 1;
    }
    return 0;
}

int RestoreOutlineNumberNodes(CKivDoc* document, KVLine* from, KVLine* to, KVLineList* saved)
{
    if (!from || !to || !saved || saved->IsEmpty())
        return 0;
    KVLine* savedLine = saved->GetHead();
    KVLine* line = GetParagraphFirstLine(from);
    for (;;) {
        if (!line)
            return 0;  // the flow ended before to
        if (!savedLine)
            break;
        // The generated characters of the paragraph go, the saved ones come in their place.
        const int start = TextStart(line);
        const int run = GeneratedRunLength(line, start);
        if (run > 0)
            line->RemoveNodes(start, run);
        for (int i = savedLine->GetNodeCount() - 1; i >= 0; --i)
            line->InsertNode(start, *savedLine->GetNode(i));
        line->MarkForLayout();
        bool reached = false;
        KVLine* l = line;
        for (; l; l = GetNextLineInFlow(l)) {
            TakeNumbering(l, savedLine);
            reached = reached || l == to;
            if (l->IsParagraphEnd())
                break;
        }
        if (reached)
            break;
        line = l ? GetNextLineInFlow(l) : nullptr;
        savedLine = saved->GetNext(savedLine);
    }
    if (document && document->m_kivOp)
        document->m_kivOp->RenumberOutlineFrom(to);
    return 1;
}
