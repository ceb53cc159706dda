#pragma once
// Opening a native document file as the program does, for the targets whose readers end in one
// (the document itself, the imports and the converter): the password entry answers once with the
// seeds' password, every stored image still in the file is read, and the document is closed.
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/KVDocPassword.h"
#include "imaging/KVImgItem.h"
#include "imaging/KVImgStack.h"
#include "platform/base/CString.h"

namespace fuzz {

// The password of the protected seed documents (tests/fuzz/seeds/fuzz_seeds.cpp).
inline constexpr char16_t kSeedPassword[] = u"fuzz-secret";

class SeedPasswordEntry : public KVPasswordDlg {
protected:
    BOOL GetEntry(CString& entry) override
    {
        if (m_asked++)
            return FALSE;
        entry = CString(kSeedPassword);
        return TRUE;
    }

private:
    int m_asked = 0;
};

class FuzzedDocument : public CKivDoc {
public:
    std::unique_ptr<KVPasswordDlg> CreatePasswordDialog() override
    {
        return std::make_unique<SeedPasswordEntry>();
    }
};

inline BOOL OpenNativeDocument(const CString& path)
{
    FuzzedDocument doc;
    if (!doc.OnOpenDocument(path))
        return FALSE;
    KVImgStack* images = doc.m_imageStack.get();
    for (int i = 0; images && i < images->GetSize(); ++i)
        doc.LoadImageFromStorage(docfile::kImageStack, images, images->GetAt(i)->GetId());
    doc.OnCloseDocument();
    return TRUE;
}

}  // namespace fuzz
