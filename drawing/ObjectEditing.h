#pragma once
// Object editing: the pointer event record and the tracking state shared by the pointer
// trackers of the view, the edit-context modes, the hit kinds and the drawing tools. Only one
// tracking loop runs at a time, so the record and the state exist once for the whole process.
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/PointerTracking.h"

class CDC;
class KVDrawObj;
class KVFrame;
class KVKivOp;
class KVPage;

// The state of pointer tracking, in device pixels of the view. Pen-down handlers and trackers
// write it; the feedback drawers and auto-scrolling read it.
struct KVTrackState {
    POINT anchor{};        // the pressed point, or the fixed corner while resizing
    POINT origin{};
    POINT last{};          // where feedback was last drawn; auto-scrolling shifts it by its step
    int resizeCode = 0;    // 1-8
    RECT selectionBounds{};
    RECT firstObjectBounds{};
    KVPage* dragPage = nullptr;  // the page under the last drawn move outline
};

KVTrackState& TrackState();

// The view's one pointer event: what the last pointer message was and what lies under it. The
// message fields (raw point, message, key flags, key end) are those of the tracking loop.
struct KVPointerEvent : KVPointerMessage {
    BYTE moved = 0;           // a tracker has drawn feedback
    BYTE eventCode = 0;       // the button history's kind of the last message (pointer_kind)
    BYTE clickState = 0;      // 2 this press selected the object, 3 it was selected already
    BYTE hitKind = 0;         // hit_kind; 0 nothing
    int handle = -1;          // handle, guide, vertex or table-edge number; -1 none
    int connectionFlag = 0;
    KVPage* page = nullptr;
    KVFrame* object = nullptr;
    KVFrame* connectionTarget = nullptr;
    POINT devicePoint{};      // for a handle hit the handle's own position
    POINT pagePoint{};
    BYTE clickWithoutMove = 0;
    std::vector<POINT> points;  // points collected by the tool trackers, page twips
};

// The view's record; ClearPointerEvent zeroes every field and empties the point list.
KVPointerEvent& PointerEvent();
void ClearPointerEvent(KVPointerEvent& event);

namespace edit_mode {
inline constexpr SHORT kSelect = 0;
inline constexpr SHORT kRotate = 3;
inline constexpr SHORT kShapeEdit = 5;
inline constexpr SHORT kPickTransparent = 11;
inline constexpr SHORT kTableDraw = 12;
inline constexpr SHORT kTableErase = 13;
}  // namespace edit_mode

namespace hit_kind {
inline constexpr BYTE kNone = 0;
inline constexpr BYTE kVertex = 10;
inline constexpr BYTE kTextBlock = 11;
inline constexpr BYTE kVerticalGuide = 12;
inline constexpr BYTE kHorizontalGuide = 13;
inline constexpr BYTE kFloating = 14;
inline constexpr BYTE kInText = 15;
inline constexpr BYTE kTableCell = 23;
inline constexpr BYTE kText = 24;
inline constexpr BYTE kVerticalText = 25;
inline constexpr BYTE kHeldTable = 26;
inline constexpr BYTE kOverflowMark = 33;
}  // namespace hit_kind

namespace tool {
inline constexpr SHORT kSelect = 0;
inline constexpr SHORT kText = 1;
inline constexpr SHORT kTextFrame = 2;
inline constexpr SHORT kLine = 3;
inline constexpr SHORT kArrowLine = 4;
inline constexpr SHORT kDoubleArrowLine = 5;
inline constexpr SHORT kRectangle = 6;
inline constexpr SHORT kRoundRect = 7;
inline constexpr SHORT kEllipse = 8;
inline constexpr SHORT kOpenPolygon = 9;
inline constexpr SHORT kClosedPolygon = 10;
inline constexpr SHORT kArc = 11;
inline constexpr SHORT kCurve = 12;
inline constexpr SHORT kPie = 13;
inline constexpr SHORT kFreehand = 14;
inline constexpr SHORT kConnector = 15;
inline constexpr SHORT kAutoShape = 16;
inline constexpr SHORT kTable = 112;
}  // namespace tool

// Key flags of pointer messages.
inline constexpr UINT kPointerShift = 4;
inline constexpr UINT kPointerCtrl = 8;

// Every change of mode keeps the old one as the previous mode.
void SetEditMode(KVKivOp& op, SHORT mode);
// The frame is anchored in the text (treated as a character, or a split part).
BOOL IsAnchoredInText(const KVFrame* frame);
// The position-locked bit.
BOOL IsPositionLocked(const KVFrame* frame);
// Undo records are built: the document has an undo manager and undo is not suspended.
BOOL UndoRecords(const KVKivOp& op);
// The view's device context for feedback, prepared; null without a view window.
CDC* GetTrackingDC(KVKivOp& op);
void ReleaseTrackingDC(KVKivOp& op, CDC* dc);
// The cursor chooser of the view for the event and the edit context.
void SetCursorForEvent(const KVKivOp& op, const KVPointerEvent& event);

// The drawing object of a graphic frame, after the frame made its content current; else null.
KVDrawObj* DrawObjectOf(KVFrame* frame);
// The handle of the tracking device context; null without one.
HDC TrackingHdc(CDC* dc);
// Selects a one-pixel feedback pen (solid 0xFFFF00 when level, else dotted black) into the
// context in place of previous (deleted; may be null) and returns it.
HPEN SwapFeedbackPen(HDC dc, HPEN previous, bool level);
