#pragma once
// The document the user is working in, as the application's main frame knows it.
#include "platform/base/Types.h"

class CKivDoc;

// The active document of the main frame's active frame window; null at any missing link.
// provisional: the main frame comes with the application shell; until then the shell (and the
// tests) name the active document with SetActiveKivDoc.
CKivDoc* GetActiveKivDoc();
void SetActiveKivDoc(CKivDoc* document);

// The active document when its path (its title when it has no path) equals path without regard
// to case; null otherwise. With activate its frame window would be brought forward (there is no
// frame window yet).
CKivDoc* FindActiveDocByPath(LPCTSTR path, BOOL activate = FALSE);
