// What the document template asks of a document it has just opened: fonts brought to the
// installed faces, the standard styles, the layout state of the pages, and the pictures the image
// list holds in memory (the repairs of a converted document lay it out: layout/
// ConvertedDocumentRepair.cpp).
#include "docmodel/CKivDoc.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KFCache.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVViewPort.h"

namespace {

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
