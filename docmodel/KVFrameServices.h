#pragma once
// What frames ask of classes that live elsewhere: the content objects of drawing, table, connector
// and text-art frames, autoshape outlines and record information (their owners
// register creators here), and the pages of the document being read or written (the page and
// document classes install those). Every hook may be missing; callers cope with that.
#include "platform/base/Types.h"

class CArchive;
class CKivDoc;
class CObject;
class KVFrame;
class KVFrameList;
class KVKivOp;
class KVLine;
class KVPage;

struct KVFrameServices {
    // The content object of a frame kind that is not a line holder or a group; null when the
    // kind's class is not there.
    CObject* (*createContent)(BYTE kind) = nullptr;
    // A deep copy of such a content object (the object's own clone operation), or null.
    CObject* (*cloneContent)(const CObject* content, BYTE kind) = nullptr;
    // The empty table a table frame (kind 15) is created with, owned by frame; null when the table
    // classes are not there.
    CObject* (*createTableContent)(KVFrame* frame) = nullptr;
    // Mirrors a drawing object about its own middle; without it a drawing frame's flip mirrors
    // only the frame's corner points.
    void (*flipContent)(CObject* content, bool horizontal) = nullptr;
    // The outline shape class named by a stored class tag (0x11010b00-0x11010b05), or null.
    CObject* (*createOutlineShape)(DWORD tag) = nullptr;
    CObject* (*cloneOutlineShape)(const CObject* shape) = nullptr;
    // The pointer kind the outline shape gives its handle index in shape-edit mode; 10 for a
    // shape without adjust handles there.
    int (*getOutlineHandlePointerKind)(const CObject* shape, int index) = nullptr;
    // The frame's optional record information.
    CObject* (*createRecordInfo)() = nullptr;

    // 0 body, 1 master, 2 web page array of the page's document; -1 when unknown.
    int (*getPageArrayKind)(const KVPage* page) = nullptr;
    // The page numbered number (1-based) of an array of the document the archive carries; null
    // without document or outside the array.
    KVPage* (*findPage)(CArchive& ar, int arrayKind, LONG number) = nullptr;
    // The frame with that number among the frames that can be anchored in the line's text.
    KVFrame* (*findFrameByNumber)(const KVLine* line, DWORD frameNumber) = nullptr;
    // The left and top margin of the page's paper; false when unknown.
    BOOL (*getPaperMargins)(const KVPage* page, LONG* left, LONG* top) = nullptr;
    // The spacing below a line (line spacing, and the paragraph's space after at its end).
    LONG (*getLineGap)(const KVLine* line) = nullptr;
    // The width and height of the page's paper; false when unknown.
    BOOL (*getPaperSize)(const KVPage* page, LONG* width, LONG* height) = nullptr;
    // The page's object frames (note areas, headers, footers, other objects), or null.
    KVFrameList* (*getPageObjectFrames)(const KVPage* page) = nullptr;

    // The format version of the document being read; 0 when unknown.
    int (*getFormatVersion)(CArchive& ar) = nullptr;

    // The text holder on the page that a frame placed at a page point anchors in, looking into
    // the tables under the point (tables/KVTextFrameAtPoint.h); without it a frame finds no
    // anchor by its place.
    KVFrame* (*findTextFrameAtPoint)(KVKivOp& op, KVPage* page, KVFrame* placed, POINT pagePoint,
                                     BOOL ownListOnly) = nullptr;

    // Moves what is anchored in the frame's lines by (dx, dy) after the frame moved (with
    // shiftLines the lines themselves too); without it the anchored objects stay where they are.
    void (*moveAnchoredObjects)(CKivDoc* doc, KVFrame* frame, LONG dx, LONG dy, BOOL shiftLines) = nullptr;
};

// The process-wide hooks. The model's own classes answer theirs from the start (record
// information, the page being read, the pages' geometry and object frames); the folders above
// fill in the rest at start-up.
KVFrameServices& FrameServices();

// The model's own answers, which FrameServices() starts with: the page being read and its array
// (the page class), and the line gap, margins, paper size and object frames of pages and
// documents.
void FillPageReadingServices(KVFrameServices& services);
void FillPageFrameServices(KVFrameServices& services);
