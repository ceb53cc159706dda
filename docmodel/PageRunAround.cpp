// The run-around of a page: the outlines its floating objects keep the text away from, made
// again from the page's objects (and, where the document asks for it, the frames anchored
// nowhere that lie on the page).
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVTextWrap.h"

void KVPage::RebuildRunAround()
{
    if (!m_objectList)
        return;
    if (!m_runAround)
        m_runAround = new KVRunAroundArray;
    m_runAround->Rebuild(*m_objectList);
    if (CKivDoc* doc = m_owner ? m_owner->m_document : nullptr; doc && (doc->m_flags2 & kWrapAroundFloatingObjects))
        if (KVFrameList* anchored = doc->GetAnchoredFrameList())
            m_runAround->AddUnanchoredFrames(*anchored, this);
    DropEmptyRunAroundNotRead();
}

bool KVPage::RunAroundTakesFloatingFrame(const KVFrame& frame) const
{
    const CKivDoc* doc = m_owner ? m_owner->m_document : nullptr;
    return doc && (doc->m_flags2 & kWrapAroundFloatingObjects) && frame.m_pPage == this && !frame.IsPlacedInText() &&
           !frame.m_pAnchorLine;
}

void KVPage::DropEmptyRunAroundNotRead()
{
    if (m_runAround && m_readWithoutRunAround && m_runAround->GetCount() == 0) {
        delete m_runAround;
        m_runAround = nullptr;
    }
}
