// The repairs of a document converted from an older format, after it is opened: object anchors
// whose frames are gone leave the text, the text is laid out, and the floating frames on a page
// take paragraph anchors in the text below them.
#include <map>
#include <unordered_set>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/LayoutSettings.h"

namespace {

// Floating frames of a page beyond this many are left where the page put them.
constexpr int kMaxAnchoredPerPage = 100;
constexpr DWORD kConverted = 0x40;

// Every line of the master and the body pages, with the holders inside them, once each.
class LineCollector : public KVDocWalker {
public:
    std::vector<KVLine*> lines;

protected:
    void OnLineBegin(KVLine* line) override
    {
        if (m_seen.insert(line).second)
            lines.push_back(line);
    }

private:
    std::unordered_set<const KVLine*> m_seen;
};

// An object anchor (kind 3, or a field marker standing for an object) whose frame is gone.
bool IsOrphanAnchor(CKivDoc& doc, const KVFrame* holder, const KVCharNode& node)
{
    return node.IsObjectAnchor() && !doc.FindFrameById(node.value, holder);
}

// Removes the orphan anchors of the lines still waiting for layout; true when any went.
bool RemoveOrphanAnchors(CKivDoc& doc)
{
    LineCollector collector;
    if (collector.Init(&doc, 1, walk_flag::kDefault | walk_flag::kMasterPagesFirst) != 1)
        return false;
    collector.Run();
    bool removed = false;
    for (KVLine* line : collector.lines) {
        if (!(line->m_flags[2] & line_flag::kNeedsLayout))
            continue;
        const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
        for (int i = line->GetNodeCount() - 1; i >= 0; --i) {
            if (IsOrphanAnchor(doc, holder, *line->GetNode(i))) {
                line->RemoveNodes(i, 1);
                removed = true;
            }
        }
    }
    return removed;
}

// The number of floating frames of the list on each page.
std::map<const KVPage*, int> CountFloatingFrames(KVFrameList& frames)
{
    std::map<const KVPage*, int> counts;
    for (KVFrame* f = frames.GetHead(); f; f = frames.GetNext(f))
        if (!f->IsPlacedInText() && f->m_pPage)
            ++counts[f->m_pPage];
    return counts;
}
}  // namespace

void CKivDoc::FixUpConvertedDocument(int version)
{
    if (!(m_flags2 & kConverted))
        return;
    const BOOL wasInLayout = m_layoutInProgress;
    m_layoutInProgress = TRUE;
    RemoveOrphanAnchors(*this);
    {
        KVBulkReflowScope bulk;
        if (KVLine* first = GetFirstTextLine())
            ReflowFrom(first, nullptr, TRUE);
    }
    m_optionWord = 0xFFFF;

    bool reflowed = false;
    KVFrameList* frames = version != 10 ? GetAnchoredFrameList() : nullptr;
    if (frames) {
        const std::map<const KVPage*, int> counts = CountFloatingFrames(*frames);
        std::vector<KVFrame*> wrapping;
        for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f)) {
            if (f->IsPlacedInText() || !f->m_pPage || counts.at(f->m_pPage) >= kMaxAnchoredPerPage)
                continue;
            if (f->m_anchorKind == anchor_kind::kParagraph && f->m_pAnchorLine)
                continue;
            // A frame with no text under it stays anchored to its page.
            if (!f->m_pAnchorLine && !f->AttachToText())
                continue;
            f->m_anchorKind = anchor_kind::kParagraph;
            f->UpdateAnchorOffset();
            if (f->HasTextWrap())
                wrapping.push_back(f);
        }
        KVBulkReflowScope bulk;
        for (KVFrame* f : wrapping) {
            f->m_pPage->RebuildRunAround();
            if (f->m_pAnchorLine) {
                ReflowFrom(f->m_pAnchorLine, nullptr, TRUE);
                reflowed = true;
            }
        }
    }
    m_layoutInProgress = wasInLayout;
    if (reflowed)
        RefreshLayoutState(1);
}
