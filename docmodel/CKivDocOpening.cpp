// What the document template asks of a document it has just opened: fonts brought to the
// installed faces, the repairs of a converted document, the standard styles, the layout state of
// the pages, and the pictures the image list holds in memory.
#include <map>
#include <unordered_set>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KFCache.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVViewPort.h"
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

void RebuildRunArounds(KVPageArray& pages)
{
    for (int i = 0; i < pages.GetSize(); ++i)
        if (KVPage* page = pages.GetAt(i))
            page->RebuildRunAround();
}

}  // namespace

void CKivDoc::MatchInstalledFonts()
{
    // Without any installed face every name would become the system font's: the table is kept.
    if (!m_fonts || (GetFontTable(kDoubleByteFontTable).records.empty() &&
                     GetFontTable(kSingleByteFontTable).records.empty()))
        return;
    for (int i = 0; i < m_fonts->GetSize(); ++i) {
        KVFontRecord& record = m_fonts->ElementAt(i);
        // A stored face name need not be terminated.
        WCHAR face[LF_FACESIZE + 1] = {};
        for (int c = 0; c < LF_FACESIZE && record.logFont.lfFaceName[c]; ++c)
            face[c] = record.logFont.lfFaceName[c];
        if (const KVFontRecord* installed = FindFontRecord(face))
            record = *installed;
    }
}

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

void CKivDoc::RefreshLayoutState(int how)
{
    KVPageArray* pages = GetPageArray();
    if (!pages || !m_kivOp)
        return;
    KVViewPort* view = GetActiveKivView();
    KVKivOp* shown = view && view->GetKivOp() ? view->GetKivOp() : nullptr;
    if (shown)
        m_kivOp->CopyFrom(*shown);
    pages->RenumberPages(1);
    // The view paints from its own context and hands it to the document's: both get the new
    // page places.
    KVKivOp* target = shown ? shown : m_kivOp.get();
    target->ComputePagePositions(pages, 1, 0);
    target->UpdateDocExtent(pages);
    if (shown)
        m_kivOp->CopyFrom(*shown);
    RebuildRunArounds(*pages);
    if ((how & 1) && m_masterPages && m_masterPages.get() != pages)
        RebuildRunArounds(*m_masterPages);
}

void CKivDoc::AddMissingStandardStyles()
{
    if (m_styles)
        m_styles->AddPredefinedStyles();
}

void CKivDoc::SetFontQuality(BYTE) { ClearFontCache(); }

void CKivDoc::ClearFontCache()
{
    if (m_fontCache)
        m_fontCache->Clear();
}
