/*
 * Cuts the end off a document's character or paragraph attribute table, appends it again later,
 * and winds the frame counter back. The public overloads choose the table and share one pair of
 * templates. Take cuts only after a walk of the document has met no index in the tail. Lines and
 * nodes name entries by index and nothing here renumbers them, so only the end of a table can go.
 */
#include "undo/AttrTableTail.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/FrameNumberInUse.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"

namespace {
// Whether any line (paragraph attributes) or node (character attributes) uses an index from
// `first` on.
class TailUse : public KVDocWalker {
public:
    TailUse(INT_PTR first, bool paragraphs) : m_first(first), m_paragraphs(paragraphs) {}
    bool m_used = false;

protected:
    void OnLineBegin(KVLine* line) override
    {
        if (m_paragraphs && line->m_paraAtt >= m_first)
            m_used = true;
    }
    int OnNode(KVLine*, int, const KVCharNode* node, const KVTextPosInfo*) override
    {
        if (!m_paragraphs && node->attIndex >= m_first)
            m_used = true;
        return 0;
    }

private:
    INT_PTR m_first;
    bool m_paragraphs;
};

// A walk that cannot be made counts as use: the entries then stay.
bool TailInUse(CKivDoc* doc, INT_PTR first, bool paragraphs)
{
    TailUse walk(first, paragraphs);
    if (walk.Init(doc, 1, walk_flag::kDefault | walk_flag::kMasterPagesFirst) != 1)
        return true;
    walk.Run();
    // A walk that ends in any state but 2 counts as use too.
    return walk.m_used || walk.GetState() != 2;
}

template <typename Table, typename Att>
void Take(CKivDoc* doc, Table* table, INT_PTR before, std::vector<Att>& taken, bool paragraphs)
{
    if (!table || before < 1 || table->GetSize() <= before || TailInUse(doc, before, paragraphs))
        return;
    // With `before` 5 and 7 entries, entries 5 and 6 are copied in order and 0 to 4 stay.
    for (INT_PTR i = before; i < table->GetSize(); ++i)
        taken.push_back(table->GetAt(i));
    table->SetSize(before);
}

template <typename Table, typename Att>
void Restore(Table* table, INT_PTR before, std::vector<Att>& taken)
{
    // Were the table at 6 entries instead of 5, the first one taken would come back at the wrong
    // index. The taken entries are dropped even then.
    if (table && !taken.empty() && table->GetSize() == before)
        for (const Att& att : taken)
            table->Add(att);
    taken.clear();
}
}  // namespace

void TakeTableTail(CKivDoc* doc, INT_PTR before, std::vector<KVTextAtt>& taken)
{
    if (doc)
        Take(doc, doc->m_textAtts.get(), before, taken, false);
}

void TakeTableTail(CKivDoc* doc, INT_PTR before, std::vector<KVParaAtt>& taken)
{
    if (doc)
        Take(doc, doc->m_paraAtts.get(), before, taken, true);
}

void RestoreTableTail(CKivDoc* doc, INT_PTR before, std::vector<KVTextAtt>& taken)
{
    if (doc)
        Restore(doc->m_textAtts.get(), before, taken);
}

void RestoreTableTail(CKivDoc* doc, INT_PTR before, std::vector<KVParaAtt>& taken)
{
    if (doc)
        Restore(doc->m_paraAtts.get(), before, taken);
}

void RestoreFrameCounter(CKivDoc* doc, DWORD before, const KVUndoManager& manager)
{
    if (!doc || doc->m_frameCounter <= before || manager.GetRedoStack().top)
        return;
    // `before` itself may be in use: with 12, only numbers from 13 on hold the counter where it
    // is.
    if (!FrameNumberInUseFrom(doc, before + 1))
        doc->m_frameCounter = before;
}
