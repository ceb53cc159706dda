#pragma once
// Handing one file to the mail composer as the attachment of a new, empty mail.
#include "platform/base/Types.h"

// TRUE when the composer took the mail (it then reads the attachment itself, until the mail is
// sent); FALSE when it could not be started or refused it.
BOOL ComposeMailWithAttachment(LPCTSTR attachmentPath);
