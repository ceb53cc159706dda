#pragma once
// provisional: the page clipboard (copying a run of pages into the page-clip slot and pasting
// it before or after a page, with its undo record 8528) comes with the clipboard data of the
// editing engine. Until then nothing is copied, so no copied pages are ever held, the paste item
// stays disabled and a paste pastes nothing.
#include "platform/base/Types.h"

class CKivDoc;

inline void CopyPageToClipData(CKivDoc* /*document*/, int /*firstPage*/, int /*lastPage*/) {}
// The number of pages pasted.
inline int PastePageFromClipData(CKivDoc* /*document*/, int /*pageNumber*/, BOOL /*before*/) { return 0; }
