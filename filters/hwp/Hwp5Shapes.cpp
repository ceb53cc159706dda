// HWP 5.0 import: the drawing shapes that hold no text (lines, rectangles, ellipses, arcs,
// polygons and curves) become frames of their kinds holding the program's drawing objects.
// Shape coordinates are the shape's own, in HWP units; the objects keep them in twips, relative
// to their frames.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/KVFrame.h"
#include "drawing/KVDrawObj.h"
#include "filters/hwp/HwpDrawingShapes.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp5Reader.h"

namespace {

// One shape record becomes one frame: its numbers are read inside a window that ends with the
// record, the shape's tag selects the frame kind, and the frame's drawing object is then given the
// geometry. The component rectangle supplies the frame's place and size, except where a
// rectangle's own corners disagree with it. An unknown tag, an unusable point count or a frame
// without a drawing object gives null.
constexpr WORD kTagLine = 78;
constexpr WORD kTagRectangle = 79;
constexpr WORD kTagEllipse = 80;
constexpr WORD kTagArc = 81;
constexpr WORD kTagPolygon = 82;
constexpr WORD kTagCurve = 83;

// The end of a line stored as exactly this many twips stands for "the other end's value".
constexpr LONG kCollapsedLineEnd = 20;

}  // namespace

// The caller owns the frame returned. The fit flag is only ever cleared here, so it has to be set
// before the call.
KVFrame* KVHwp5Reader::ReadDrawingShape(WORD tag, uint64_t end, const RECT& componentRect, bool& fit)
{
    RecordWindow window(*this, end);
    auto twips = [this]() { return Hwp5UnitToTwips(ReadLong()); };
    auto point = [&]() {
        // Two statements fix the order of the reads; as arguments of one call, x and y could be
        // read in either order.
        const LONG x = twips();
        const LONG y = twips();
        return HwpSanePoint(x, y);
    };
    const LONG width = componentRect.right - componentRect.left;
    const LONG height = componentRect.bottom - componentRect.top;
    auto make = [&](BYTE kind, const RECT& rect) {
        // A frame that has no drawing object is deleted on return, and the caller sees null.
        std::unique_ptr<KVFrame> frame(NewFrame(kind, rect, TRUE, TRUE));
        return HwpFrameDrawing(frame.get()) ? std::move(frame) : nullptr;
    };
    std::unique_ptr<KVFrame> frame;
    switch (tag) {
    case kTagLine: {
        POINT start = point();
        POINT finish = point();
        // With a component 4000 wide and 0 high, an end x of 20 becomes 4000; with any other
        // height it becomes the start's x, which makes the line vertical. The y below is treated
        // the same way with the axes exchanged.
        if (finish.x == kCollapsedLineEnd) {
            finish.x = height == 0 ? width : start.x;
            fit = false;
        }
        if (finish.y == kCollapsedLineEnd) {
            finish.y = width == 0 ? height : start.y;
            fit = false;
        }
        if ((frame = make(frame_kind::kLine, componentRect)))
            HwpFrameDrawing(frame.get())->MakeLine(start, finish);
        break;
    }
    case kTagRectangle: {
        const BYTE roundness = ReadByte();
        POINT corners[4];
        for (POINT& p : corners)
            p = point();
        RECT rect = componentRect;
        // Corners 0 and 2 lie opposite each other. If the component is 3000 wide but they are at 0
        // and 2400, the frame runs from 0 to 2400; height is decided separately. The 64-bit
        // difference cannot overflow.
        if (LONGLONG{width} != LONGLONG{corners[2].x} - corners[0].x) {
            rect.left = corners[0].x;
            rect.right = corners[2].x;
        }
        if (LONGLONG{height} != LONGLONG{corners[2].y} - corners[0].y) {
            rect.top = corners[0].y;
            rect.bottom = corners[2].y;
        }
        rect = HwpSaneRect(rect);
        if ((frame = make(frame_kind::kRectangle, rect))) {
            const LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
            // ReadByte answers 255 at the end of the data, so a missing roundness gives square
            // corners.
            HwpFrameDrawing(frame.get())->MakeRoundRect({0, 0}, {w, h}, roundness == 255 ? 0 : roundness);
        }
        break;
    }
    case kTagEllipse: {
        const DWORD attribute = ReadDWord();
        // Values other than 0 and 1 make no frame, including the 0xFFFFFFFF of a failed read.
        if (attribute == 0) {
            if ((frame = make(frame_kind::kEllipse, componentRect)))
                HwpFrameDrawing(frame.get())->MakeEllipse(RECT{0, 0, width, height});
        } else if (attribute == 1) {
            if ((frame = make(frame_kind::kLine, componentRect)))
                HwpFrameDrawing(frame.get())->MakeLine({0, 0}, {width, height});
        }
        break;
    }
    case kTagArc: {
        // These five bytes are read only to reach the points.
        ReadDWord();
        ReadByte();
        const POINT centre = point();
        const POINT axis = point();
        if (!(frame = make(frame_kind::kArc, componentRect)))
            break;
        KVDrawObj* arc = HwpFrameDrawing(frame.get());
        arc->MakeArc({centre.x, axis.y}, {axis.x, centre.y});
        if (axis.x < centre.x)
            arc->MakeArc(axis, centre);
        if (centre.x == 0 && axis.x == 0) {
            arc->MakeArc({0, centre.y}, {0, axis.y});
            if (axis.y != 0)
                arc->MakeArc({0, axis.y}, {0, centre.y});
        }
        break;
    }
    case kTagPolygon:
    case kTagCurve: {
        const LONG count = ReadLong();
        // Each point takes eight bytes of the record: a count beyond them is not believed.
        if (count < 1 || uint64_t(count) * 8 > end - std::min<uint64_t>(end, StreamPosition()))
            break;
        std::vector<POINT> points(static_cast<size_t>(count));
        for (POINT& p : points)
            p = point();
        if (!(frame = make(frame_kind::kPolygon, componentRect)))
            break;
        KVDrawObj* polygon = HwpFrameDrawing(frame.get());
        polygon->SetCurved(tag == kTagCurve);
        polygon->MakePoly(points.data(), count);
        const POINT first = points.front(), last = points.back();
        // Closed means that the last point repeats the first, as in (0,0), (100,0), (100,100),
        // (0,0).
        polygon->SetClosed(first.x == last.x && first.y == last.y);
        polygon->SetCurved(tag == kTagCurve);
        break;
    }
    default:
        break;
    }
    return frame.release();
}
