#include "docmodel/CKivDoc.h"

#include "app/KFCache.h"

// See the provisional declarations in CKivDoc.h: each does nothing until its owner builds it.
void CKivDoc::MatchInstalledFonts() {}
void CKivDoc::FixUpConvertedDocument(int) {}
void CKivDoc::RefreshLayoutState(int) {}
void CKivDoc::AddMissingStandardStyles() {}
void CKivDoc::MarkImages() {}

void CKivDoc::SetFontQuality(BYTE)
{
    if (m_fontCache)
        m_fontCache->Clear();
}
