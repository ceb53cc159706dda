// HWP 3.0 import: the drawings of picture controls and the lines of line controls. A drawing's
// objects become frames of their kinds holding the program's drawing objects (lines, rounded
// rectangles, ellipses, arcs, polygons and curves), text frames with outline shapes for the
// objects that hold text, or picture frames for objects filled with a picture; with their line,
// arrows and fill.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/HwpDrawingAttributes.h"
#include "filters/hwp/HwpDrawingShapes.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/HwpPictureFrames.h"
#include "filters/hwp/HwpUnits.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "imaging/KVImgObj.h"

namespace {

using hwp3::DrawingObject;

// The kinds an object's common part can carry. They decide which fields ReadDrawingObject takes
// from the stream after that part, so a value mapped to the wrong branch puts everything read
// after it out of step.
enum DrawingType : WORD {
    kContainer = 0, kLineObject = 1, kRectangleObject = 2, kEllipseObject = 3, kArcObject = 4,
    kFreeForm = 5, kTextBoxObject = 6, kCurve = 7, kEllipse2 = 8, kArc2 = 9, kClosedFreeForm = 10,
};

// The kind of a line control that makes ReadLine draw a line; every other kind becomes a filled
// bar, and its low byte goes into the colour as the shade.
constexpr WORD kDrawnLine = 100;

// Clamps to about plus or minus 1073741823 before narrowing to int, so callers can pass 64-bit
// sums of stored values without wrapping.
LONG Twips(LONGLONG hwp)
{
    return HwpUnitToTwips(static_cast<int>(std::clamp<LONGLONG>(hwp, -0x7FFFFFFFLL / 2, 0x7FFFFFFFLL / 2)));
}

LONG ArrowKind(LONG hwp)
{
    switch (hwp) {
    case 1: return 2;
    case 2: return 8;
    case 3: return 4;
    case 4: return 17;
    case 5: return 6;
    default: return 0;
    }
}

// The line style of a stored value; -2 keeps the style there is.
LONG LineStyle(LONG stored, LONG current)
{
    // The value is widened before 1 is added, so the largest LONG cannot overflow. A stored 0 or 1
    // gives style 1, 2 gives 3, 3 gives 6, and the rest, -1 among them, give 0.
    if (stored == -2)
        return current;
    switch (LONGLONG{stored} + 1) {
    case 1:
    case 2: return 1;
    case 3: return 3;
    case 4: return 6;
    default: return 0;
    }
}

// The fill pattern of a stored value: six hatches, everything else solid (2).
constexpr BYTE kSolidPattern = 2;
BYTE FillPattern(DWORD stored)
{
    // The stored value less 0x1000000 is the index: 0x1000002 picks entry 2, pattern 12. The range
    // test comes first and keeps the index within the six entries.
    static constexpr BYTE kHatches[6] = {19, 18, 12, 13, 43, 46};
    return stored >= 0x1000000 && stored <= 0x1000005 ? kHatches[stored - 0x1000000] : kSolidPattern;
}

// Either corner flag counts as rounded here. The rectangle case tells them apart again, because
// its own drawing object takes a corner value instead of an outline code.
bool Rounded(DWORD flags) { return (flags & (DrawingObject::kRoundedCorners | DrawingObject::kRoundCorners)) != 0; }

}  // namespace

// What one object yields. The frame may be null although reading succeeded, as for a container or
// a polygon without points, so callers test it separately from the returned flag. The struct owns
// the frame until ReadDrawing moves it out.
struct KVHwp3Reader::DrawingObjectResult {
    DrawingObject common;
    std::unique_ptr<KVFrame> frame;
    RECT rect{};
};

// Reads the drawing's header and then its objects one by one, and returns one frame owned by the
// caller: a group when a container was met, otherwise a single object's frame. Null means that
// nothing usable came out; the frames made until then are freed with the vector.
KVFrame* KVHwp3Reader::ReadDrawing(const hwp3::PictureInfo& info)
{
    // Fixed before the first read, because all later checks compare the bytes consumed with this
    // position: the loop's end, the final skip and the test for having read too far.
    const ULONGLONG end = BytesConsumed() + info.dataLength;
    const LONGLONG savedHeight = m_runningHeight;
    const WORD savedAtt = m_paraAttIndex;
    // The objects' text starts from a running height of zero. No return lies between here and the
    // restoring lines after the loop, so the surrounding paragraph gets its height and attribute
    // index back even when an object fails.
    m_runningHeight = 0;
    std::vector<std::unique_ptr<KVFrame>> made;
    bool container = false;
    RECT containerRect{};
    DWORD containerFlags = 0;
    const DWORD header = ReadDWord();
    bool ok = !m_readFailed && header <= BytesLeft();
    const DWORD key = ReadDWord();
    DWORD count = ReadDWord();
    for (int i = 0; i < 4; ++i)
        ReadDWord();
    // Six DWORDs of the header, 24 bytes, have been read by now: the key, the count and four that
    // are passed over. A longer header is skipped to its end, so a header length of 40 skips 16
    // more bytes.
    if (ok && header > 24)
        ok = Skip(LONGLONG{header} - 24) == LONGLONG{header} - 24;
    if (count == 0)
        count = 1;
    // Every object takes at least its common part: a count beyond that is not believed.
    count = static_cast<DWORD>(std::min<ULONGLONG>(count, info.dataLength / (4 + DrawingObject::kFixedSize) + 1));
    while (ok && count > 0 && BytesConsumed() < end && !m_readFailed) {
        DrawingObjectResult object;
        ok = ReadDrawingObject(info, object);
        if (!ok)
            break;
        // The first container gives the group its rectangle and flags; later ones only pass
        // through. Since a container does not lower the count, the check against the end of the
        // data is what bounds a run of them.
        if (object.common.type == kContainer) {
            if (!container) {
                containerRect = object.rect;
                containerFlags = object.common.flags;
            }
            container = true;
            continue;  // the container is not counted
        }
        --count;
        if (object.frame)
            made.push_back(std::move(object.frame));
    }
    m_runningHeight = savedHeight;
    m_paraAttIndex = savedAtt;
    // The data is taken whole: what the objects did not read is passed over; a drawing that read
    // past its data is out of step with the file.
    if (BytesConsumed() < end && !m_readFailed)
        Skip(static_cast<LONGLONG>(end - BytesConsumed()));
    if (!ok || BytesConsumed() > end || made.empty())
        return nullptr;
    std::unique_ptr<KVFrame> result;
    // Members are released into the group's list one after another, so ownership passes to the
    // group. Without a container the last frame made is the result.
    if (container) {
        result.reset(CreateFrame(frame_kind::kGroup, containerRect, info.anchor == 0, TRUE));
        if (containerFlags & DrawingObject::kInFront)
            result->m_flags[0] = static_cast<BYTE>((result->m_flags[0] & ~0x0C) | 0x04);
        for (auto& member : made)
            result->GetMemberList()->AddFrame(member.release(), KVFrame::kNoOrder);
    } else {
        result = std::move(made.back());
    }
    // Bits 28 and 31 of the key are not part of the order; bit 31 is turned into a frame flag
    // instead. A key of 0x90000005 gives order 5 and sets flag 0x02.
    result->m_order = static_cast<LONG>(key & ~(1u << 28) & 0x7FFFFFFF);
    if (key & 0x80000000u)
        result->m_flags[0] |= 0x02;
    return result.release();
}

// Reads the common part, then the fields of the object's type, then applies line and fill to the
// frame made. False means the stream position can no longer be relied on, and ReadDrawing stops
// there. True with a null frame means that the object was read but has nothing to show.
bool KVHwp3Reader::ReadDrawingObject(const hwp3::PictureInfo& info, DrawingObjectResult& result)
{
    auto dword = [this]() { return ReadDWord(); };
    // Passes over a block that starts with its own length. The length is compared with the bytes
    // left before skipping, and a short skip counts as failure.
    auto skipBlock = [this]() {
        const DWORD length = ReadDWord();
        return !m_readFailed && LONGLONG{length} <= static_cast<LONGLONG>(BytesLeft()) && Skip(length) == LONGLONG{length};
    };
    const DWORD commonLength = dword();
    // A common part shorter than the fixed fields is refused here, which also keeps the
    // subtraction that sets the remaining length from wrapping below zero.
    if (m_readFailed || commonLength > BytesLeft() || commonLength < DrawingObject::kFixedSize)
        return false;
    BYTE fixed[DrawingObject::kFixedSize];
    if (ReadBytes(fixed, sizeof fixed) != static_cast<LONGLONG>(sizeof fixed))
        return false;
    ByteReader fixedReader(fixed, sizeof fixed);
    DrawingObject& o = result.common;
    o = DrawingObject::Load(fixedReader);

    // The optional blocks, each only while the common part still holds it.
    ULONGLONG left = commonLength - DrawingObject::kFixedSize;
    // Takes one optional block when its flag is set and the remaining length covers it, and
    // returns whether it was really there. The calls below must keep their order, as each block
    // starts where the previous one ended. A flagged block that does not fit counts as absent, and
    // its bytes fall to the skip after the last block.
    auto block = [&](bool wanted, size_t size, BYTE* into) {
        if (!wanted || left < size)
            return false;
        left -= size;
        if (into)
            return ReadBytes(into, static_cast<LONGLONG>(size)) == static_cast<LONGLONG>(size);
        return Skip(static_cast<LONGLONG>(size)) == static_cast<LONGLONG>(size);
    };
    o.rotation = block((o.flags & DrawingObject::kRotation) != 0, DrawingObject::kRotationSize, nullptr);
    BYTE gradation[DrawingObject::kGradationSize];
    if ((o.gradation = block((o.flags & DrawingObject::kGradation) != 0, sizeof gradation, gradation))) {
        ByteReader g(gradation, sizeof gradation);
        for (DWORD& v : o.gradationValues)
            v = g.U32();
    }
    BYTE bitmap[DrawingObject::kBitmapFillSize];
    if ((o.bitmapFill = block((o.flags & DrawingObject::kBitmapFill) != 0, sizeof bitmap, bitmap)))
        std::copy_n(bitmap + 16, DrawingObject::kBitmapNameSize, o.bitmapName);
    block((o.flags & DrawingObject::kExtra) != 0, DrawingObject::kExtraSize, nullptr);
    if (left > 0 && Skip(static_cast<LONGLONG>(left)) != static_cast<LONGLONG>(left))
        return false;
    if (m_readFailed)
        return false;

    // The right and bottom edges are summed in 64 bits before conversion, so a large position plus
    // a large size cannot wrap into a rectangle on the wrong side.
    const RECT rect = HwpSaneRect(RECT{Twips(o.x), Twips(o.y), Twips(LONGLONG{o.x} + o.width), Twips(LONGLONG{o.y} + o.height)});
    result.rect = rect;
    const LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
    const bool hasText = (o.flags & DrawingObject::kHasText) != 0;
    const BOOL inText = info.anchor == 0;
    std::unique_ptr<KVFrame>& frame = result.frame;
    // Makes the frame of the object and returns its drawing object, which may be null; callers
    // then leave the shape unset while the frame itself stays in the result.
    auto drawingFrame = [&](BYTE kind) {
        frame.reset(CreateFrame(kind, rect, inText, TRUE));
        return HwpFrameDrawing(frame.get());
    };
    // The text of an object read into a text frame with an outline of a code.
    auto textFrame = [&](LONG code) {
        frame.reset(CreateFrame(frame_kind::kTextFrame, rect, inText, TRUE));
        HwpGiveOutline(frame.get(), code);
        frame->m_textMargins = RECT{Twips(o.insetX), Twips(o.insetY), Twips(o.insetX), Twips(o.insetY)};
        // The width must be set before the paragraphs are read, since it comes from the frame that
        // was just made and not from the surrounding text.
        m_boxWidth = frame->GetWidth();
        return ReadParagraphList(frame->GetLineList()) != FALSE;
    };
    // Text inside rectangles and ellipses is preceded by two DWORDs that are not used. The text
    // box type reads its own pair and therefore calls textFrame directly.
    auto text = [&](LONG code) {
        dword();
        dword();
        return textFrame(code);
    };
    // Arcs, free forms and curves get no text frame, so their text is read past and dropped. This
    // still has to happen before their own fields, which follow it in the stream.
    auto skippedText = [&]() {
        if (!hasText)
            return true;
        dword();
        dword();
        return SkipParagraphList() != FALSE;
    };
    auto points = [&](DWORD k, std::vector<POINT>& out) {
        // Each point takes 8 bytes, so a count the remaining data cannot hold is refused before
        // the vector grows. The product is formed in 64 bits; in 32 bits a count of 0x20000000
        // would come out as 0 and pass.
        if (ULONGLONG{k} * 8 > BytesLeft())
            return false;
        out.resize(k);
        for (POINT& p : out) {
            const LONG x = static_cast<LONG>(dword());
            const LONG y = static_cast<LONG>(dword());
            p = HwpSanePoint(Twips(x), Twips(y));
        }
        return !m_readFailed;
    };
    // Free forms and curves: a polygon of the points, or none without points.
    auto polygon = [&](const std::vector<POINT>& pts, bool curved) {
        KVDrawObj* poly = pts.empty() ? nullptr : drawingFrame(frame_kind::kPolygon);
        if (!poly)
            return;
        poly->SetCurved(curved);
        poly->MakePoly(pts.data(), static_cast<int>(pts.size()));
        poly->SetClosed((o.flags & DrawingObject::kClosed) != 0);
        poly->SetCurved(curved);
    };

    bool ok = true;
    switch (o.type) {
    case kContainer:
        ok = skipBlock();
        dword();
        return ok && !m_readFailed;
    case kLineObject: {
        // A line's text has no pair of DWORDs before it, unlike the text that skippedText passes
        // over, so the list is skipped directly.
        ok = !hasText || SkipParagraphList();
        const DWORD length = dword();
        BYTE direction = 0;
        // The block's first byte is the direction and the rest is skipped: a length of 8 reads one
        // byte and skips 7. An empty block leaves direction 0.
        if (ok && !m_readFailed && length > 0) {
            direction = ReadByte();
            ok = length - 1 <= BytesLeft() && Skip(LONGLONG{length} - 1) == LONGLONG{length} - 1;
        }
        ok = ok && !m_readFailed && skipBlock();
        if (!ok)
            break;
        if (KVDrawObj* line = drawingFrame(frame_kind::kLine)) {
            // Start and end points per direction as factors of the width and height. Direction 1
            // runs from (0, h) to (w, 0), direction 3 from (w, h) to (0, 0). A value above 3 is
            // drawn like 0.
            static constexpr POINT kEnds[4][2] = {{{0, 0}, {1, 1}}, {{0, 1}, {1, 0}}, {{1, 0}, {0, 1}}, {{1, 1}, {0, 0}}};
            const auto& ends = kEnds[direction < 4 ? direction : 0];
            line->MakeLine({ends[0].x * w, ends[0].y * h}, {ends[1].x * w, ends[1].y * h});
            // Applied here and not at the end with the other types, because it sets the arrows too
            // and would otherwise overwrite the ones chosen next. Direction 1 keeps the arrows set
            // by this call.
            ApplyDrawingAttributes(frame.get(), o);
            // The arrowheads follow the direction the line was drawn in.
            if (direction == 0 || direction == 3)
                line->SetArrowKinds(ArrowKind(o.endArrow), ArrowKind(o.startArrow));
            else if (direction == 2)
                line->SetArrowKinds(ArrowKind(o.startArrow), ArrowKind(o.endArrow));
        }
        break;
    }
    case kRectangleObject:
        if (hasText) {
            ok = text(Rounded(o.flags) ? 207 : 200);
        } else if (KVDrawObj* box = drawingFrame(frame_kind::kRoundRect)) {
            // When both corner flags are set, kRoundedCorners wins and gives 45.
            const LONG corners = (o.flags & DrawingObject::kRoundedCorners) ? 45
                                 : (o.flags & DrawingObject::kRoundCorners) ? 95 : 0;
            box->MakeRoundRect({0, 0}, {w, h}, corners);
        }
        dword();
        dword();
        break;
    case kEllipseObject:
    case kEllipse2:
        if (hasText) {
            ok = text(107);
        } else {
            if (KVDrawObj* ellipse = drawingFrame(frame_kind::kEllipse))
                ellipse->MakeEllipse(RECT{0, 0, w, h});
        }
        // The two ellipse types end differently. The first has two DWORDs with or without text;
        // the second has a block and one DWORD, and only when it holds no text. Reading the wrong
        // tail would shift the next object.
        if (o.type == kEllipseObject) {
            dword();
            dword();
        } else if (!hasText) {
            ok = skipBlock();
            dword();
        }
        break;
    case kArcObject:
    case kArc2:
        // Two blocks follow an arc, except for the second arc type with text, where nothing more
        // is read. The text must be passed over first in either case.
        ok = skippedText() && (o.type == kArc2 && hasText ? true : skipBlock() && skipBlock());
        if (ok)
            if (KVDrawObj* arc = drawingFrame(frame_kind::kArc))
                arc->MakeArc({0, 0}, {w, h});
        break;
    case kFreeForm: {
        ok = skippedText();
        dword();
        const DWORD k = dword();
        dword();
        std::vector<POINT> pts;
        ok = ok && !m_readFailed && points(k, pts);
        if (ok && o.rotation && !pts.empty()) {
            // A turned free form is placed by its points: their box, at the object's place.
            const LONG minX = KVDrawObj::GetMinX(pts.data(), static_cast<int>(pts.size()));
            const LONG minY = KVDrawObj::GetMinY(pts.data(), static_cast<int>(pts.size()));
            const LONG maxX = KVDrawObj::GetMaxX(pts.data(), static_cast<int>(pts.size()));
            const LONG maxY = KVDrawObj::GetMaxY(pts.data(), static_cast<int>(pts.size()));
            // With points spanning (100, 50) to (300, 150) and an object at (1000, 2000), the
            // frame becomes 1000, 2000, 1200, 2100: the place comes from the object, the size from
            // the points. The points are then shifted by the minimum to run from (0, 0) to (200,
            // 100), relative to the frame.
            RECT box{minX, minY, maxX, maxY};
            if (minX != rect.left && minY != rect.top)
                box = RECT{rect.left, rect.top, rect.left + (maxX - minX), rect.top + (maxY - minY)};
            for (POINT& p : pts)
                p = HwpSanePoint(LONGLONG{p.x} - minX, LONGLONG{p.y} - minY);
            result.rect = HwpSaneRect(box);
        }
        if (ok) {
            polygon(pts, false);
            // Needed for the turned case, whose rectangle was replaced above after the object's
            // own one had been computed; otherwise it sets the same rectangle again.
            if (frame)
                frame->SetRect(result.rect, TRUE);
        }
        break;
    }
    case kTextBoxObject: {
        dword();
        const DWORD t = dword();
        // Zero means that no paragraph list follows. The object then makes no frame but still
        // counts as read.
        if (t != 0)
            ok = textFrame(Rounded(o.flags) ? 207 : 200);
        break;
    }
    case kCurve: {
        ok = skippedText();
        const DWORD v = dword();
        // The point count is stored only when the value before it is 4. In other cases no DWORD
        // may be taken for it, and the curve has no points and no frame.
        const DWORD k = v == 4 ? dword() : 0;
        dword();
        std::vector<POINT> pts;
        ok = ok && !m_readFailed && points(k, pts);
        if (ok)
            polygon(pts, true);
        break;
    }
    case kClosedFreeForm: {
        ok = skippedText();
        const DWORD v = dword();
        const DWORD k = v != 0 ? dword() : 0;
        const DWORD e = dword();
        std::vector<POINT> pts;
        ok = ok && !m_readFailed && points(k, pts);
        // The second length covers the points and whatever follows them. With 10 points and a
        // length of 100, the points take 80 bytes and the other 20 are skipped.
        if (ok && ULONGLONG{e} > ULONGLONG{k} * 8)
            ok = ULONGLONG{e} - ULONGLONG{k} * 8 <= BytesLeft() &&
                 Skip(static_cast<LONGLONG>(ULONGLONG{e} - ULONGLONG{k} * 8)) > 0;
        if (ok)
            polygon(pts, true);
        break;
    }
    default:
        // An unknown type is passed over as a block and a DWORD, so the objects after it can still
        // be read.
        ok = skipBlock();
        dword();
        break;
    }
    if (!ok || m_readFailed) {
        frame.reset();
        return false;
    }
    if (!frame)
        return true;
    if (o.type != kLineObject)
        ApplyDrawingAttributes(frame.get(), o);
    // Comes after the attributes because they reset the fill kind. The brush is that of the
    // drawing object or, for text frames, of the outline shape. A third value of 1 gives angle 0,
    // anything else 90.
    if (o.gradation) {
        KVGrapAtt* target = HwpFrameDrawing(frame.get());
        if (!target)
            target = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
        if (target) {
            KVDBrush& brush = target->m_brush;
            brush.fillKind = KVDBrush::kPlainGradient;
            brush.foreColor = o.gradationValues[0];
            brush.backColor = o.gradationValues[1];
            brush.gradientAngle = o.gradationValues[2] == 1 ? 0 : 90;
            brush.centreX = brush.centreY = 50;
        }
    }
    // Last, because the whole frame is replaced. The picture frame gets its attributes anew from
    // the common part, so a gradation set just above does not carry over to it.
    if (o.bitmapFill)
        frame.reset(MakeBitmapFillFrame(std::move(frame), o));
    return true;
}

// Finds the part of the frame that carries pen and brush, then sets arrows, line and fill on it.
// Kinds from kLine to kPie use their drawing content; text frames and pictures use their outline
// shape. MakeBitmapFillFrame calls it a second time for the frame that replaces the object.
void KVHwp3Reader::ApplyDrawingAttributes(KVFrame* frame, const hwp3::DrawingObject& o)
{
    // In front of the text when the object says so.
    if (o.flags & DrawingObject::kInFront)
        frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x0C) | 0x04);
    KVDrawObj* target = nullptr;
    const bool picture = dynamic_cast<KVImgObj*>(frame) != nullptr;
    if (frame->m_kind >= frame_kind::kLine && frame->m_kind <= frame_kind::kPie && !picture) {
        // A rectangle frame without content has nothing to hold a pen or brush, so it gets a box
        // with square corners of the frame's size first.
        if ((frame->m_kind == frame_kind::kRectangle || frame->m_kind == frame_kind::kRoundRect) && !frame->m_pContent) {
            frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kRoundRect);
            if (KVDrawObj* box = HwpFrameDrawing(frame))
                box->MakeRoundRect({0, 0}, {frame->GetWidth(), frame->GetHeight()}, 0);
        }
        target = HwpFrameDrawing(frame);
    } else {
        auto* outline = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
        // A missing outline, or one of shape type 0, is replaced by shape 200 so that line and
        // fill have a place to go.
        if (!outline || outline->GetShapeType() == 0)
            outline = HwpGiveOutline(frame, 200);
        target = outline;
    }
    if (!target)
        return;
    if (o.startArrow != 0 || o.endArrow != 0)
        target->SetArrowKinds(ArrowKind(o.startArrow), ArrowKind(o.endArrow));
    if (o.lineColour & DrawingObject::kNoColour) {
        Hwp5SetNoPen(*target);
    } else {
        const LONG width = o.lineWidth < 0 ? 0 : Twips(o.lineWidth);
        Hwp5SetPen(*target, LineStyle(o.lineStyle, target->m_pen.style), width, o.lineColour & 0xFFFFFF);
    }
    // No fill is the starting point. It stays when the fill colour is marked as none, and also for
    // a bitmap fill, where the picture takes the place of a colour.
    target->m_brush.fillKind = KVDBrush::kNoFill;
    if (!(o.fillColour & DrawingObject::kNoColour) && !(o.flags & DrawingObject::kBitmapFill)) {
        const BYTE pattern = FillPattern(o.fillPattern);
        if (pattern == kSolidPattern)
            Hwp5SetSolidFill(*target, o.fillColour & 0xFFFFFF);
        else
            Hwp5SetPatternFill(*target, o.patternColour & 0xFFFFFF, o.fillColour & 0xFFFFFF, pattern);
    }
}

// Swaps an object for a picture frame with the same rectangle, number, placement, outline and
// text. It owns the object passed in and returns either the new frame or, when no picture frame
// can be made, the object itself.
KVFrame* KVHwp3Reader::MakeBitmapFillFrame(std::unique_ptr<KVFrame> object, const hwp3::DrawingObject& common)
{
    CString name;
    HwpBytesToString(name, common.bitmapName, 0, sizeof common.bitmapName);
    // The picture frame takes the object's number.
    --m_body->m_frameCounter;
    const BYTE placement = object->m_flags[1] & 3;
    std::unique_ptr<KVFrame> frame(CreateFrame(kHwpPictureFrameKind, object->m_rect, placement != 0, FALSE));
    auto* picture = dynamic_cast<KVImgObj*>(frame.get());
    if (!picture) {
        // Takes back the step made before the attempt, as the object stays and keeps its number.
        ++m_body->m_frameCounter;
        return object.release();
    }
    frame->m_frameNumber = object->m_frameNumber;
    // CreateFrame only learned whether the placement was nonzero, so the exact two bits are copied
    // over afterwards.
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | placement);
    // The outline: the object's own, or one of its shape.
    LONG code = 0;
    if (auto* outline = dynamic_cast<KVTemplate*>(object->m_pOutlineShape))
        code = outline->GetShapeType();
    else if (object->m_kind == frame_kind::kRectangle || object->m_kind == frame_kind::kRoundRect)
        code = Rounded(common.flags) ? 207 : 200;
    else if (object->m_kind == frame_kind::kEllipse)
        code = 107;
    // Polygons and arcs reach this with 0 and get no outline here; ApplyDrawingAttributes below
    // gives shape 200 to a picture that still has none.
    if (code != 0)
        HwpGiveOutline(frame.get(), code);
    picture->SetFileName(name);
    AttachPictureBytes(picture, m_body->m_imageStack.get(), name, ReadLinkedPictureFile(name, m_documentFolder));
    // The object's text goes with it.
    if (KVLineList* lines = object->GetLineList()) {
        KVLineList* into = frame->GetLineList();
        // A picture frame that can hold lines may not have its list yet, so the content is created
        // before the text is appended.
        if (!into && frame->HoldsLines()) {
            frame->m_pContent = KVFrame::CreateContent(frame.get(), frame->m_kind);
            into = frame->GetLineList();
        }
        if (into)
            into->AppendList(*lines);
    }
    ApplyDrawingAttributes(frame.get(), common);
    return frame.release();
}

// Reads a line control and returns its placed frame, owned by the caller, or null when the record
// is cut short or no drawing object could be made.
KVFrame* KVHwp3Reader::ReadLine()
{
    if (Skip(6) != 6)
        return nullptr;
    hwp3::LineInfo info;
    if (!ReadRecord<hwp3::LineInfo, hwp3::LineInfo::kSize>(info))
        return nullptr;
    const KVPageDef* def = m_currentPage ? m_currentPage->m_pageDef : nullptr;
    RECT rect{};
    // Positions are made relative to the page margins, with zero margins when there is no page
    // definition. The sums are formed in 64 bits and clamped before they are narrowed.
    rect.left = static_cast<LONG>(std::clamp<LONGLONG>(
        LONGLONG{Twips(info.thickness)} + Twips(info.x) - (def ? def->leftMargin : 0), -kHwpMaxCoordinate, kHwpMaxCoordinate));
    rect.top = static_cast<LONG>(std::clamp<LONGLONG>(LONGLONG{Twips(info.y)} - (def ? def->topMargin : 0),
                                                      -kHwpMaxCoordinate, kHwpMaxCoordinate));
    rect.right = rect.left + Twips(info.width);
    rect.bottom = rect.top + Twips(info.height);
    std::unique_ptr<KVFrame> frame;
    if (info.kind == kDrawnLine) {
        frame.reset(CreateFrame(frame_kind::kLine, rect, info.anchor == 0, TRUE));
        KVDrawObj* line = HwpFrameDrawing(frame.get());
        if (!line)
            return nullptr;
        const LONG w = frame->GetWidth(), h = frame->GetHeight();
        // A second y smaller than the first means that the line rises, so it runs from the lower
        // left to the upper right corner; otherwise it falls from the upper left.
        if (info.points[3] < info.points[1])
            line->MakeLine({0, h}, {w, 0});
        else
            line->MakeLine({0, 0}, {w, h});
        Hwp5SetPen(*line, KVDPen::kSolid, Twips(info.thickness), HwpColorToRgb(100, info.colour));
    } else {
        frame.reset(CreateFrame(frame_kind::kRectangle, rect, info.anchor == 0, TRUE));
        KVDrawObj* bar = HwpFrameDrawing(frame.get());
        if (!bar)
            return nullptr;
        bar->MakeRectangle({0, 0}, {frame->GetWidth(), frame->GetHeight()});
        Hwp5SetNoPen(*bar);
        Hwp5SetSolidFill(*bar, HwpColorToRgb(info.kind & 0xFF, info.colour));
    }
    PlaceFrame(frame.get(), info.flow, info.anchor, static_cast<SHORT>(info.x), static_cast<SHORT>(info.y));
    return frame.release();
}
