#pragma once
// provisional: what moving and resizing frames asks of the document, the view, tables,
// connectors, outline shapes and drawing objects before their owners offer it. Each owner fills
// in its hook when it exists (the tests install fakes); a missing hook does the least described
// at each function below.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVKivOp;
class KVPage;

struct KVFrameMoveServices {
    // CKivDoc::InvalidateView: repaint a rectangle of page twips on the page.
    void (*invalidateView)(CKivDoc* doc, KVPage* page, const RECT& rect) = nullptr;
    // CKivDoc::InvalidateFrame: repaint the area a frame covers.
    void (*invalidateFrame)(CKivDoc* doc, KVFrame* frame) = nullptr;
    // CKivView::InvalidateDocRect of the active view with no rectangle: repaint all of it.
    void (*invalidateActiveView)(CKivDoc* doc) = nullptr;
    // The document's redraw-lock and lazy-layout flags.
    BOOL (*isRedrawLocked)(const CKivDoc* doc) = nullptr;
    BOOL (*isLazyLayout)(const CKivDoc* doc) = nullptr;
    // Whether a text drag has remembered its drop position.
    BOOL (*hasTextDropPosition)(const CKivDoc* doc) = nullptr;
    // CKivDoc::ReflowFrame: lays the frame's text out again.
    void (*reflowFrame)(CKivDoc* doc, KVFrame* frame) = nullptr;

    // OffsetTableFrame: moves a table's rows and cells by (dx, dy).
    void (*offsetTableFrame)(KVFrame* table, LONG dx, LONG dy, int flag) = nullptr;
    // ScaleTableToRect: gives a table a new rectangle, its rows and cells scaled.
    void (*scaleTableToRect)(KVFrame* table, const RECT& rect) = nullptr;

    // KVLinker::IsAttached: the connector is glued to a shape at either end.
    BOOL (*isConnectorAttached)(const KVFrame* connector) = nullptr;
    // KVLinker::MoveToRect: the connector's points follow its frame from the old rectangle.
    void (*moveConnectorToRect)(KVKivOp* op, KVFrame* connector, const RECT& oldRect) = nullptr;
    // The connector's being-moved flag.
    void (*setConnectorMoving)(KVFrame* connector, BOOL on) = nullptr;
    // KVTemplate::FollowConnectors: the ends of the connectors attached to the frame's outline
    // shape go to its connection points; excluded is left where it is.
    void (*followConnectors)(KVFrame* frame, KVFrame* excluded) = nullptr;
    // KVTemplate::SetConnectorsPending and KVTemplate::SetUpdateSuppressed together.
    void (*setShapeMoveFlags)(KVFrame* frame, BOOL on) = nullptr;

    // The start and end points of a line object, relative to its frame's top-left; false when
    // the frame has no line object.
    BOOL (*getLinePoints)(const KVFrame* line, POINT* start, POINT* end) = nullptr;
    void (*setLinePoints)(KVFrame* line, POINT start, POINT end) = nullptr;
    // Scales a frame's drawing object to the rectangle, relative to the frame's top-left.
    void (*scaleDrawObject)(KVFrame* frame, const RECT& relative) = nullptr;
};

KVFrameMoveServices& FrameMoveServices();

// Without a hook the document's own invalidation runs (the whole view, unless the redraw is
// locked).
void InvalidateDocView(CKivDoc* doc, KVPage* page, const RECT& rect);
void InvalidateDocFrame(CKivDoc* doc, KVFrame* frame);
void InvalidateActiveView(CKivDoc* doc);
// Without a hook the lock is the document's redraw lock; the other flags are clear.
BOOL IsRedrawLocked(const CKivDoc* doc);
BOOL IsLazyLayout(const CKivDoc* doc);
BOOL HasTextDropPosition(const CKivDoc* doc);
// Without the composer the text stays as it is laid out.
void ReflowFrame(CKivDoc* doc, KVFrame* frame);
// Without the table's own operation the cell frames of every row are offset.
void OffsetTableFrame(KVFrame* table, LONG dx, LONG dy, int flag);
// Without the table's own operation only the table frame takes the rectangle.
void ScaleTableToRect(KVFrame* table, const RECT& rect);
// Without connectors none is attached and nothing follows.
BOOL IsConnectorAttached(const KVFrame* connector);
void MoveConnectorToRect(KVKivOp* op, KVFrame* connector, const RECT& oldRect);
void SetConnectorMoving(KVFrame* connector, BOOL on);
void FollowConnectors(KVFrame* frame, KVFrame* excluded);
void SetShapeMoveFlags(KVFrame* frame, BOOL on);
// Without a line object the line runs from the frame's top-left to its bottom-right corner.
void GetLinePoints(const KVFrame* line, POINT* start, POINT* end);
void SetLinePoints(KVFrame* line, POINT start, POINT end);
void ScaleDrawObject(KVFrame* frame, const RECT& relative);
