/*
 * Fills a compose request with one attachment and otherwise empty fields and hands it to the mail
 * composer, after refusing a null or empty path.
 */
#include "docmodel/ComposeMail.h"

#include <string>

#include "platform/ui/MailCompose.h"

BOOL ComposeMailWithAttachment(LPCTSTR attachmentPath)
{
    if (!attachmentPath || !*attachmentPath)
        return FALSE;
    // The attachment list is a run of paths each ended by a NUL.
    std::u16string attachments(attachmentPath);
    // c_str() supplies a second NUL behind this one, so the list ends in two.
    attachments.push_back(u'\0');
    MAILCOMPOSEFIELDS fields{};
    fields.cbSize = kMailComposeFieldsSize;
    fields.dwFlags = MCF_ACCOUNT_IS_NAME;
    fields.pszAccount = u"ActiveSync";
    fields.pszTo = u"";
    fields.pszCc = u"";
    fields.pszBcc = u"";
    fields.pszSubject = u"";
    fields.pszBody = u"";
    fields.cAttachments = 1;
    fields.pszAttachments = attachments.c_str();
    return SUCCEEDED(MailComposeMessage(&fields));
}
