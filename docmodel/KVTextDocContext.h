#pragma once
// What the text classes (nodes, lines) ask of the document that holds them: its character
// attribute table, its frames, its bookmarks and the format version being loaded. The document
// class answers these; a null context means "no document", and every caller copes with that.
#include "platform/base/Types.h"

class CArchive;
class CDocument;
class KVTextAttArray;

class KVTextDocContext {
public:
    virtual ~KVTextDocContext() = default;
    virtual const KVTextAttArray* GetTextAttTable() const = 0;
    // The anchor bits of the frame with this number (non-zero: placed in the text), or -1 when
    // the document has no such frame.
    virtual int GetFrameAnchorBits(DWORD frameNumber) const = 0;
    virtual BOOL HasBookmark(DWORD bookmarkId) const = 0;
    // The format version of the file being read (below 10: character codes in code page 949).
    virtual int GetFormatVersion() const = 0;
};

// Turns the document an archive carries into its text context. The document class installs one
// resolver; without it archives carry no context.
using KVTextContextResolver = KVTextDocContext* (*)(CDocument* document);
KVTextContextResolver SetTextContextResolver(KVTextContextResolver resolver);
KVTextDocContext* GetArchiveTextContext(const CArchive& ar);
