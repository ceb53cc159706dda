#include "editing/OutlineNumberingScope.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/TextFlow.h"

namespace {
// The master page the line's holder stands on (a cell through its table); null off the master
// pages.
const KVPage* MasterPageOf(const KVLine* line)
{
    const KVFrame* holder = line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    const KVPage* page = GetHolderPage(holder);
    const KVPageArray* pages = page ? page->m_owner : nullptr;
    const CKivDoc* doc = pages ? pages->m_document : nullptr;
    return doc && pages == doc->m_masterPages.get() ? page : nullptr;
}
}  // namespace

bool InOneNumberedText(const KVLine* a, const KVLine* b) { return MasterPageOf(a) == MasterPageOf(b); }
