#pragma once
// What fields ask of the document and the settings: the owner document's style table, whether a
// frame is still in the document being stored, and the three field colours.
#include "platform/base/Types.h"

class CArchive;
class CKivDoc;
class KVStyleAttArray;

// The hooks that the document class and the settings object fill in. Every hook may be missing.
struct KVFieldServices {
    // The owner document's style table; every document installs it (KVDocumentFieldServices).
    // Without it the table-of-contents field finds no heading styles.
    const KVStyleAttArray* (*getStyleTable)(const CKivDoc* document) = nullptr;
    // CKivDoc::FindFrameById over the archive's document, installed by every document. Without
    // the hook, or without a document in the archive, every frame number counts as present, so a
    // hyperlink's picture link is kept rather than lost.
    BOOL (*findFrameById)(CArchive& ar, DWORD frameNumber) = nullptr;
    // provisional: the settings object keeps the three colours; until it exists, the defaults.
    COLORREF fieldShadeColor = 0xC0C0C0;
    COLORREF fieldTextColor = 0;
    COLORREF hyperlinkColor = 0xFF0000;
};

KVFieldServices& FieldServices();
