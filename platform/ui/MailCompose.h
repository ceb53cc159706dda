#pragma once
// Hands a mail with attachments to the desktop's mail composer (xdg-email), started with an
// argument list so that no address, text or file name is ever read by a shell.
#include <chrono>
#include <string>

#include "platform/base/Types.h"

// The size callers put in cbSize: that of the handset's structure, whatever the host's is.
inline constexpr DWORD kMailComposeFieldsSize = 44;

// dwFlags: pszAccount names the account (rather than identifying it otherwise).
inline constexpr DWORD MCF_ACCOUNT_IS_NAME = 1;

// One mail to compose. Text fields may be null or empty (= none). Address fields may hold several
// addresses separated by ';' or ','.
struct MAILCOMPOSEFIELDS {
    DWORD cbSize = 0;
    DWORD dwFlags = 0;
    LPCWSTR pszAccount = nullptr;
    LPCWSTR pszTo = nullptr;
    LPCWSTR pszCc = nullptr;
    LPCWSTR pszBcc = nullptr;
    LPCWSTR pszSubject = nullptr;
    LPCWSTR pszBody = nullptr;
    DWORD cAttachments = 0;
    // cAttachments program paths one after another, each ended by a NUL unit.
    LPCWSTR pszAttachments = nullptr;
};

// Opens the composer with the fields. E_INVALIDARG (and nothing started) for null fields, a zero
// cbSize, an attachment that is not an existing regular file, or an address that could be taken
// for an option or a URI. When the composer cannot be started or ends with a failure within
// 500 ms, the user is told (string 61824) and a failure is returned; S_OK when it ended well or
// is still running (it then has the mail; it is reaped in the background).
HRESULT MailComposeMessage(MAILCOMPOSEFIELDS* fields);

// Tests start a fake composer instead; an empty path restores "xdg-email". A test whose
// composer fails gives it longer than a user waits, so that a loaded machine cannot make the
// failure look like a start (0 keeps the user's wait).
void SetMailComposerProgramForTest(const std::string& hostPath,
                                   std::chrono::milliseconds startupWait = std::chrono::milliseconds(0));
