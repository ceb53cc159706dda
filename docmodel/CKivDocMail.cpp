// Sending the document as the attachment of a mail.
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/ComposeMail.h"
#include "docmodel/FileNameServices.h"
#include "docmodel/ProcessFlags.h"
#include "platform/base/FileSystem.h"

namespace {
// A copy of the document made for one mail, in a folder of its own inside the private temporary
// folder (so the attachment keeps the document's file name and is never a file someone else
// placed there).
struct MailCopy {
    CString folder;
    CString file;
};

void RemoveMailCopy(const MailCopy& copy)
{
    DeleteFile(copy.file);
    RemoveDirectory(copy.folder);
}

// The copies handed to the mail composer. The desktop's mail program reads an attachment when the
// mail goes out, not when its window opens, so each copy stays until the program ends.
class HandedOverCopies {
public:
    static HandedOverCopies& Instance()
    {
        static HandedOverCopies copies;
        return copies;
    }
    ~HandedOverCopies()
    {
        for (const MailCopy& copy : m_copies)
            RemoveMailCopy(copy);
    }
    void Keep(MailCopy copy) { m_copies.push_back(std::move(copy)); }

private:
    std::vector<MailCopy> m_copies;
};

// The part of a path after its last '/', ':' or '\'.
CString CopyFileNamePart(const CString& path)
{
    const std::u16string text(static_cast<LPCTSTR>(path));
    const size_t separator = text.find_last_of(u"/:\\");
    return CString(separator == std::u16string::npos ? text : text.substr(separator + 1));
}

bool MakeMailCopyFolder(MailCopy& copy, const CString& documentPath)
{
    const CString name = CopyFileNamePart(documentPath);
    if (name.IsEmpty() || !MakeTempFileName(copy.folder, u"mail"))
        return false;
    // The name's file gives way to the folder; creating the folder fails when anything has
    // taken the name in between.
    DeleteFile(copy.folder);
    if (!CreateDirectory(copy.folder, nullptr))
        return false;
    copy.file = copy.folder + u"\\" + name;
    return true;
}
}  // namespace

void CKivDoc::OnFileSendMail()
{
    m_bRemember = FALSE;
    try {
        SendByMail();
    } catch (...) {
        m_bRemember = TRUE;
        throw;
    }
    m_bRemember = TRUE;
}

void CKivDoc::SendByMail()
{
    if ((m_flags & kivdoc_flags::kReadOnly) && !(m_flags2 & kivdoc_flags2::kRestricted) &&
        !g_documentBusy)
        return;
    if (m_strPathName.IsEmpty()) {
        // A document without a file is saved under a name first and sent itself.
        m_bRemember = TRUE;
        if (DoSave(nullptr, TRUE) && !m_strPathName.IsEmpty())
            ComposeMailWithAttachment(m_strPathName);
        return;
    }
    MailCopy copy;
    if (!MakeMailCopyFolder(copy, m_strPathName))
        return;
    bool handedOver = false;
    try {
        // The copy is always in the document format: a document that came from another format
        // (or an older version) would otherwise ask for a name or write nothing to attach.
        m_bRemember = FALSE;
        handedOver = SaveAs(copy.file, kivdoc_formats::kDocument) &&
                     ComposeMailWithAttachment(copy.file);
    } catch (...) {
        RemoveMailCopy(copy);
        throw;
    }
    if (handedOver)
        HandedOverCopies::Instance().Keep(std::move(copy));
    else
        RemoveMailCopy(copy);
}
