/*
 * Finds the lines that take their look from attribute entry 0 and lays them out again after that
 * entry changed. A document walker marks them frame by frame, then the body text is reflowed from
 * its first line, and the waiting frames follow. Marking must come first, as the last step goes by
 * the marks.
 */
#include "editing/DefaultFormatLayout.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineNodes.h"
#include "editing/WaitingFrameLayout.h"

namespace {

// One text-carrying node with attribute index 0 is enough.
bool UsesDefaultCharacters(const KVLine& line)
{
    for (int i = 0; i < line.GetNodeCount(); ++i)
        if (const KVCharNode* node = line.GetNode(i); node->IsTextCarrying() && node->attIndex == 0)
            return true;
    return false;
}

// Marks the lines of every frame that use the changed defaults.
class DefaultUserMarker : public KVDocWalker {
public:
    DefaultUserMarker(bool paragraph, bool characters) : m_paragraph(paragraph), m_characters(characters) {}

protected:
    void OnFrameBegin(KVFrame* frame) override
    {
        if (!frame || !frame->HoldsLines())
            return;
        frame->PrepareContent();
        KVLineList* lines = frame->GetLineList();
        int count = lines ? lines->GetCount() : 0;
        // The count taken beforehand also bounds the walk, so it ends even if the links run on.
        for (KVLine* l = lines ? lines->GetHead() : nullptr; l && count-- > 0; l = lines->GetNext(l))
            if ((m_paragraph && l->m_paraAtt == 0) || (m_characters && UsesDefaultCharacters(*l)))
                MarkLineForLayout(l);
    }

private:
    bool m_paragraph;
    bool m_characters;
};

constexpr DWORD kWholeDocument = walk_flag::kDefault | walk_flag::kMasterPagesFirst;

}  // namespace

void RelayoutDefaultFormatText(CKivDoc* doc, bool paragraphDefaultChanged, bool characterDefaultChanged)
{
    if (!doc || (!paragraphDefaultChanged && !characterDefaultChanged))
        return;
    DefaultUserMarker marker(paragraphDefaultChanged, characterDefaultChanged);
    // If the walker cannot start, nothing is marked, but the body is still reflowed.
    if (marker.Init(doc, 1, kWholeDocument) == 1)
        marker.Run();
    if (KVLine* first = doc->GetFirstTextLine())
        doc->ReflowFrom(first, nullptr, TRUE);
    ReflowWaitingFrames(*doc, WaitingLines::kMarked);
    doc->InvalidateView();
}
