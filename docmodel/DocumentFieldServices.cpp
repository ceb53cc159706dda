#include "docmodel/DocumentFieldServices.h"

#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFieldServices.h"
#include "platform/base/CArchive.h"

namespace {

std::vector<const CKivDoc*>& LiveDocuments()
{
    static std::vector<const CKivDoc*> documents;
    return documents;
}

// Addresses are only compared, never followed, until they are known to be a living document.
const CKivDoc* Live(const CKivDoc* address)
{
    for (const CKivDoc* doc : LiveDocuments())
        if (doc == address)
            return doc;
    return nullptr;
}

const CKivDoc* Live(const CDocument* address)
{
    for (const CKivDoc* doc : LiveDocuments())
        if (static_cast<const CDocument*>(doc) == address)
            return doc;
    return nullptr;
}

const KVStyleAttArray* DocumentStyles(const CKivDoc* document)
{
    const CKivDoc* doc = Live(document);
    return doc ? doc->m_styles.get() : nullptr;
}

// Without a document in the archive the frame counts as present, so that nothing is lost.
BOOL DocumentHoldsFrame(CArchive& ar, DWORD frameNumber)
{
    const CKivDoc* doc = Live(ar.m_pDocument);
    return !doc || doc->FindFrameById(frameNumber) != nullptr;
}

}  // namespace

KVDocumentFieldServices::KVDocumentFieldServices(const CKivDoc* document) : m_document(document)
{
    LiveDocuments().push_back(document);
    FieldServices().getStyleTable = &DocumentStyles;
    FieldServices().findFrameById = &DocumentHoldsFrame;
}

KVDocumentFieldServices::~KVDocumentFieldServices()
{
    auto& documents = LiveDocuments();
    documents.erase(std::remove(documents.begin(), documents.end(), m_document), documents.end());
}

CDocument* FindLiveDocument(const CKivDoc* document)
{
    return const_cast<CKivDoc*>(Live(document));
}
