#pragma once
// Opening a native document file as the program does, for the targets whose readers end in one
// (the document itself, the imports and the converter): the password entry answers once with the
// seeds' password, every stored image still in the file is read (where the target asks for it),
// and the document is destroyed.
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

// Whether the stored images are decoded after the open. The program itself decodes a picture
// only when it is first shown.
enum class StoredImages { kDecoded, kLeftStored };

inline BOOL OpenNativeDocument(const CString& path, StoredImages images = StoredImages::kDecoded)
{
    FuzzedDocument doc;
    if (!doc.OnOpenDocument(path))
        return FALSE;
    KVImgStack* stack = images == StoredImages::kDecoded ? doc.m_imageStack.get() : nullptr;
    for (int i = 0; stack && i < stack->GetSize(); ++i)
        doc.LoadImageFromStorage(docfile::kImageStack, stack, stack->GetAt(i)->GetId());
    // The document ends here: its destructor takes the loaded contents and the storage down.
    // Closing it first would only build a new document's default contents for it to destroy
    // again, the same for every input (a sixth of the open).
    return TRUE;
}

}  // namespace fuzz
