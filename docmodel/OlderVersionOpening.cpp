#include "docmodel/OlderVersionOpening.h"

#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVDocPassword.h"
#include "editing/FileNameServices.h"
#include "legacy/ConvertLegacyDocument.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/FileSystem.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kConversionFailed = 161;

// The version code of the file's "Contents" header, read without changing the file.
int StoredVersion(LPCTSTR path)
{
    ComRef<IStorage> storage(OpenOrCreateStorage(path));
    if (!storage)
        return docfile::kUnrecognised;
    ComRef<IStream> contents;
    if (FAILED(storage->OpenStream(docfile::kContents, nullptr, docfile::kOpenStream, 0, contents.Out())) || !contents)
        return docfile::kUnrecognised;
    BYTE signature[docfile::kSignatureSize] = {};
    ULONG got = 0;
    if (FAILED(contents->Read(signature, docfile::kSignatureSize, &got)) || got != docfile::kSignatureSize)
        return docfile::kUnrecognised;
    return DetectDocVersion(signature);
}

// The converter asks for the password through the opening document's dialog.
class PasswordDialogInUse {
public:
    explicit PasswordDialogInUse(const std::function<std::unique_ptr<KVPasswordDlg>()>& dialog)
        : m_previous(KVLegacyDoc::s_passwordDialogFactory)
    {
        if (dialog)
            KVLegacyDoc::s_passwordDialogFactory = dialog;
    }
    ~PasswordDialogInUse() { KVLegacyDoc::s_passwordDialogFactory = m_previous; }
    PasswordDialogInUse(const PasswordDialogInUse&) = delete;
    PasswordDialogInUse& operator=(const PasswordDialogInUse&) = delete;

private:
    std::function<std::unique_ptr<KVPasswordDlg>()> m_previous;
};
}  // namespace

int ConvertOlderVersionForOpening(LPCTSTR path, CString& converted,
                                  const std::function<std::unique_ptr<KVPasswordDlg>()>& passwordDialog)
{
    const int version = StoredVersion(path);
    if (version != docfile::kVersion500 && version != docfile::kVersion600 && version != docfile::kVersionFlat)
        return older_opening::kCurrentFormat;
    CString target;
    if (!MakeTempFileName(target, u"tmp")) {
        AfxMessageBox(kConversionFailed);
        return older_opening::kRefused;
    }
    int result = 0;
    {
        PasswordDialogInUse dialog(passwordDialog);
        result = ConvertOldDocument(path, target);
    }
    if (result != legacy_result::kConverted) {
        DeleteFile(target);
        if (result != legacy_result::kPasswordRefused)
            AfxMessageBox(kConversionFailed);
        return older_opening::kRefused;
    }
    converted = target;
    return older_opening::kConverted;
}
