#pragma once
// What fields ask of the document and the settings: the owner document's style table, whether a
// frame is still in the document being stored, and the three field colours.
#include "platform/base/Types.h"

class CArchive;
class CKivDoc;
class KVStyleAttArray;

// The hooks that the document class and the settings object fill in. Every hook may be missing.
struct KVFieldServices {
    // provisional: the document class owns the style table; until it exists the table-of-contents
    // field finds no heading styles unless a hook is installed.
    const KVStyleAttArray* (*getStyleTable)(const CKivDoc* document) = nullptr;
    // provisional: CKivDoc::FindFrameById over the archive's document. Without the hook every
    // frame number counts as present, so a hyperlink's picture link is kept rather than lost.
    BOOL (*findFrameById)(CArchive& ar, DWORD frameNumber) = nullptr;
    // provisional: the settings object keeps the three colours; until it exists, the defaults.
    COLORREF fieldShadeColor = 0xC0C0C0;
    COLORREF fieldTextColor = 0;
    COLORREF hyperlinkColor = 0xFF0000;
};

KVFieldServices& FieldServices();
