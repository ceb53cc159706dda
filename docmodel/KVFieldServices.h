#pragma once
// What fields ask of the document and the settings: the owner document's style table, whether a
// frame is still in the document being stored, and the three field colours.
#include "platform/base/Types.h"

class CArchive;
class CKivDoc;
class KVStyleAttArray;

// The hooks that the document class fills in. Every hook may be missing.
struct KVFieldServices {
    // The owner document's style table; every document installs it (KVDocumentFieldServices).
    // Without it the table-of-contents field finds no heading styles.
    const KVStyleAttArray* (*getStyleTable)(const CKivDoc* document) = nullptr;
    // CKivDoc::FindFrameById over the archive's document, installed by every document. Without
    // the hook, or without a document in the archive, every frame number counts as present, so a
    // hyperlink's picture link is kept rather than lost.
    BOOL (*findFrameById)(CArchive& ar, DWORD frameNumber) = nullptr;
};

KVFieldServices& FieldServices();

// The field colours of the settings, read at each call: the shading, the text and the
// hyperlink colour; without settings their defaults (0xC0C0C0, 0, 0xFF0000).
enum class FieldColour { kShade = 0, kText = 1, kHyperlink = 2 };
COLORREF GetFieldColourSetting(FieldColour which);
