#pragma once
// The document the user is working in, as the application's main frame knows it.
#include "platform/base/Types.h"

class CKivDoc;

// The active document of the main frame's active view; null at any missing link. Without a
// main frame (a model driven by tests) the document named with SetActiveKivDoc.
CKivDoc* GetActiveKivDoc();
// Names the active document of a process without a main frame (the tests).
void SetActiveKivDoc(CKivDoc* document);

// The active document when its path (its title when it has no path) equals path without regard
// to case; null otherwise. With activate its frame window is brought to the front.
CKivDoc* FindActiveDocByPath(LPCTSTR path, BOOL activate = FALSE);
