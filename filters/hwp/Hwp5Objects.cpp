// Objects in the text (control code 11): the common object header, placement on the page, and
// the shape components of drawing objects: text boxes with their outline shapes, groups,
// pictures and embedded objects, equations, and captions.
//
// Every object reads its records within the control's records: whatever it makes of them, the
// reading ends after the last record beneath the control, so the text after it stays in step.
#include <algorithm>
#include <array>
#include <memory>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/HwpDrawingAttributes.h"
#include "filters/hwp/HwpDrawingShapes.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp5Reader.h"

namespace {

// As stored, the first character in the highest byte: "tbl " and "gso " end in their space.
constexpr DWORD kTable = Hwp5CtrlId("tbl ");
constexpr DWORD kShape = Hwp5CtrlId("gso ");
constexpr DWORD kEquation = Hwp5CtrlId("eqed");
constexpr DWORD kForm = Hwp5CtrlId("form");
constexpr DWORD kContainer = Hwp5CtrlId("$con");
constexpr DWORD kOle = Hwp5CtrlId("$ole");
constexpr DWORD kPictureId = Hwp5CtrlId("$pic");

// The outline tags run without a gap from kTagLine to kTagCurve (78 to 83). ReadTextBox tests for
// an outline with that range, so a tag placed between them would be taken for one.
constexpr WORD kTagShapeComponent = 76;
constexpr WORD kTagLine = 78;
constexpr WORD kTagRectangle = 79;
constexpr WORD kTagEllipse = 80;
constexpr WORD kTagArc = 81;
constexpr WORD kTagPolygon = 82;
constexpr WORD kTagCurve = 83;
constexpr WORD kTagOle = 84;
constexpr WORD kTagPicture = 85;
constexpr WORD kTagContainer = 86;
constexpr WORD kTagEquation = 88;
constexpr WORD kTagFormObject = 91;

// A group holds at most this many members: a damaged count cannot make the reader loop long.
constexpr WORD kMaxGroupMembers = 4096;

// Limits to plus or minus 2147483647. The lowest LONG value is left out, so the result can be
// negated without overflow.
LONG Clamp32(LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x7FFFFFFFLL, 0x7FFFFFFFLL)); }

// The far edges are summed in 64 bits in file units and only then converted. Position 100 with
// width 50 gives the conversion of 150, not the sum of two rounded values, so rectangles that
// touch in the file still touch in twips.
RECT TwipsRect(LONGLONG x, LONGLONG y, LONGLONG width, LONGLONG height)
{
    auto t = [](LONGLONG v) { return Hwp5UnitToTwips(Clamp32(v)); };
    return RECT{t(x), t(y), t(x + width), t(y + height)};
}

}  // namespace

// Takes the raw offsets as left and top, whatever they are measured from. The size is what the
// object readers need; PlaceObject works out the real position later.
RECT Hwp5ObjectHeader::Rect() const
{
    return TwipsRect(horizontalOffset, verticalOffset, width, height);
}

// Hands the frame over together with its ownership: the member is cleared, so a second call
// returns null.
KVFrame* KVHwp5Reader::TakeTrailingFrame()
{
    KVFrame* frame = m_trailingFrame;
    m_trailingFrame = nullptr;
    return frame;
}

// Reads the control header, lets the reader for its identifier build the frame, passes over what
// that reader left, and places the frame last. A caption kept as a separate frame waits in
// m_trailingFrame for TakeTrailingFrame; one read by ReadShapeComponent is already grouped with
// its object.
KVFrame* KVHwp5Reader::ReadObject()
{
    uint64_t end = 0;
    WORD level = 0;
    DWORD id = 0;
    if (!ReadControlHeader(true, end, level, id)) {
        SkipControl();
        return nullptr;
    }
    Hwp5ObjectHeader header;
    {
        RecordWindow window(*this, end);
        header.attribute = ReadDWord();
        header.verticalOffset = static_cast<LONG>(ReadDWord());
        header.horizontalOffset = static_cast<LONG>(ReadDWord());
        header.width = static_cast<LONG>(ReadDWord());
        header.height = static_cast<LONG>(ReadDWord());
        header.order = static_cast<LONG>(ReadDWord());
        for (WORD& m : header.margins)
            m = ReadWord();
    }
    // The header record may hold more than the fields read above, so the next record is found from
    // its end and not from the last field.
    SkipTo(end);
    const RECT rect = header.Rect();
    KVFrame* frame = nullptr;
    const bool savedNested = m_readingNested;
    // Objects can hold text that holds objects again. At the eighth level nothing more is built:
    // frame stays null and the records are skipped below like those of a failed object.
    if (m_nesting < 8) {
        ++m_nesting;
        if (id == kTable) {
            frame = ReadTableControl(rect);
        } else if (id == kShape) {
            frame = ReadShapeComponent(rect, 0);
        } else if (id == kEquation) {
            frame = ReadEquation(rect);
        } else if (id == kForm) {
            // A form object gives no frame. Its record is stepped over, and a record of another
            // kind is put back for SkipRecordsBelow.
            WORD tag = 0, l = 0;
            DWORD size = 0;
            if (ReadRecordHeader(tag, l, size) && tag == kTagFormObject)
                SkipTo(uint64_t{StreamPosition()} + size);
            else
                UnreadRecordHeader();
        }
        --m_nesting;
    }
    // Restored here as well as in the readers, so the flag is right for the following text
    // whichever way the object's reader returned.
    m_readingNested = savedNested;
    // The records the object did not take (or all of them, when it failed) are passed over.
    SkipRecordsBelow(level);
    // Without an object there is nothing to stand beside, and a frame left in the member would be
    // taken for the caption of a later object.
    if (!frame) {
        delete m_trailingFrame;
        m_trailingFrame = nullptr;
        return nullptr;
    }
    frame->m_order = header.order;
    // The trailing frame (a caption) keeps its place beside the object.
    const POINT beside = m_trailingFrame ? POINT{m_trailingFrame->m_rect.left - frame->m_rect.left,
                                                 m_trailingFrame->m_rect.top - frame->m_rect.top}
                                         : POINT{0, 0};
    // The distance between the two frames had to be measured first, because placing them moves
    // each rectangle on its own.
    PlaceObject(header, frame);
    if (m_trailingFrame) {
        m_trailingFrame->m_order = header.order;
        PlaceObject(header, m_trailingFrame);
        // The object's place is that of the box holding both: a caption at the left or above
        // moves the object right or down by the room it takes there.
        const POINT shift{std::max<LONG>(-beside.x, 0), std::max<LONG>(-beside.y, 0)};
        // A caption 500 twips to the left has beside.x = -500 and so shift.x = 500: the object
        // moves 500 to the right and the caption by -500 + 500 = 0. With a caption 3000 below, the
        // shift is 0, the object stays, and the caption moves down by 3000.
        for (KVFrame* f : {frame, m_trailingFrame}) {
            const POINT own = f == frame ? POINT{0, 0} : beside;
            f->m_anchorOffset.x = Clamp32(LONGLONG{f->m_anchorOffset.x} + own.x + shift.x);
            f->m_anchorOffset.y = Clamp32(LONGLONG{f->m_anchorOffset.y} + own.y + shift.y);
            MoveToAnchor(f);
        }
    }
    return frame;
}

namespace {

// The paper as it lies (turned for landscape) and its text area in twips: the paper less the
// margins the native page definition holds (clamped as it stores them), the header and footer
// areas counting as margins.
struct PageArea {
    LONGLONG paperWidth, paperHeight;
    LONGLONG left, top, width, height;
};

// Works in 64 bits, so margins wider than the paper give a negative width or height and do not
// wrap round. Paper 11906 wide with side margins of 1701 each leaves 11906 - 1701 - 1701 = 8504.
PageArea PageTextArea(const Hwp5PageSetup& page)
{
    LONGLONG W = page.paperWidth, H = page.paperHeight;
    if (page.Landscape())
        std::swap(W, H);
    auto stored = [](LONGLONG v) { return std::clamp<LONGLONG>(v, 0, 0xFFFF); };
    const LONGLONG left = stored(page.leftMargin), top = stored(page.TextTopMargin());
    return PageArea{W, H, left, top, W - left - stored(page.rightMargin), H - top - stored(page.TextBottomMargin())};
}

// Where an aligned object of a size starts in an extent: an offset counts from the edge the
// alignment names, inwards from the far edge, and moves a centred object from the centre.
// Alignments 0 near edge, 1 centre, 2 far edge; any other puts it at 0.
LONGLONG Aligned(int align, LONGLONG extent, LONGLONG size, LONGLONG offset)
{
    // In an extent of 10000, an object of 3000 with offset 200 starts at 200 from the near edge,
    // at 5000 - 1500 + 200 = 3700 when centred, and at 10000 - 3000 - 200 = 6800 from the far
    // edge.
    switch (align) {
    case 0:
        return offset;
    case 1:
        return extent / 2 - size / 2 + offset;
    case 2:
        return extent - size - offset;
    default:
        return 0;
    }
}

}  // namespace

// Turns the header's attribute bits into the frame's flags, anchor kind and anchor offset, then
// moves the frame there. It reads the current page setup and paragraph shape, so both must be
// those in force where the object stands.
void KVHwp5Reader::PlaceObject(const Hwp5ObjectHeader& header, KVFrame* frame)
{
    const DWORD a = header.attribute;
    const PageArea area = PageTextArea(m_page);
    const LONGLONG W = area.paperWidth, H = area.paperHeight;
    // The file's order is left, right, top, bottom, while RECT is left, top, right, bottom: hence
    // the indices 0, 2, 1, 3.
    frame->m_outerMargins = RECT{Hwp5UnitToTwips(header.margins[0]), Hwp5UnitToTwips(header.margins[2]),
                                 Hwp5UnitToTwips(header.margins[1]), Hwp5UnitToTwips(header.margins[3])};
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | ((a & 1) ? 1 : 0));

    // The size comes from the frame and not from the header: a group made to hold a caption is
    // larger than the object the header describes, and alignment must use the whole.
    const LONGLONG h = LONGLONG{frame->m_rect.bottom} - frame->m_rect.top;
    const LONGLONG w = LONGLONG{frame->m_rect.right} - frame->m_rect.left;
    const LONGLONG y = Hwp5UnitToTwips(header.verticalOffset);
    const LONGLONG x = Hwp5UnitToTwips(header.horizontalOffset);
    // With attribute 0x428, bits 3, 5 and 10 are set: vref is 1, valign 1, href 0 and the
    // horizontal alignment 1. The object is centred vertically in the text area and horizontally
    // on the paper.
    const int vref = (a >> 3) & 3, valign = (a >> 5) & 7, href = (a >> 8) & 3;
    // Inside is the binding side, on the left of every page the reader lays out; outside the
    // other one.
    const int halign = std::array<int, 8>{0, 1, 2, 0, 2, -1, -1, -1}[(a >> 10) & 7];
    BYTE anchor = anchor_kind::kParagraph;
    LONGLONG vy = 0;
    switch (vref) {
    case 0:
        anchor = anchor_kind::kPage;
        vy = Aligned(valign, H, h, y);
        break;
    case 1:
        anchor = anchor_kind::kMargins;
        vy = Aligned(valign, area.height, h, y);
        break;
    default:
        anchor = anchor_kind::kParagraph;
        // Alignment plays no part for a paragraph anchor, and a negative offset becomes 0, so the
        // object does not start above its paragraph.
        vy = y < 0 ? 0 : y;
        break;
    }
    LONGLONG hx = 0;
    switch (href) {
    case 0:
        hx = Aligned(halign, W, w, x);
        break;
    case 1:
    case 2:
        hx = Aligned(halign, area.width, w, x);
        break;
    default: {
        // The anchor paragraph's room, between its margins: the offset counts from its left
        // margin, not from the column's edge.
        LONGLONG left = 0, right = 0;
        // A paragraph shape number beyond the table counts as a paragraph without margins.
        if (m_paraShapeNumber < m_paraShapes.size()) {
            left = m_paraShapes[m_paraShapeNumber].leftMargin;
            right = m_paraShapes[m_paraShapeNumber].rightMargin;
        }
        // With a text area of 8504 and margins of 400 and 100 the room is 8004. A centred object
        // of 2000 with no offset then starts at 400 + 4002 - 1000 = 3402 from the area's left
        // edge.
        hx = left + Aligned(halign, area.width - left - right, w, x);
        break;
    }
    }
    const int v = (a >> 20) & 7;
    // Both bits are cleared first, since the frame may already carry one of them; values other
    // than 0 and 2 leave neither set.
    frame->m_flags[0] = static_cast<BYTE>(frame->m_flags[0] & ~0x30);
    if (v == 0)
        frame->m_flags[0] |= 0x10;
    else if (v == 2)
        frame->m_flags[0] |= 0x20;
    // Values 4 and 6 set and clear bit 0x02, and other values leave it as it was. While a master
    // page is read the bit is not touched here at all.
    if (!m_readingMasterPage) {
        if (v == 4)
            frame->m_flags[0] |= 0x02;
        else if (v == 6)
            frame->m_flags[0] &= static_cast<BYTE>(~0x02);
    }
    // This combination overrides the page anchor chosen above, so it has to come after the switch.
    // The horizontal offset already worked out is kept.
    if (v == 2 && vref == 0 && href == 2) {
        anchor = anchor_kind::kParagraph;
        vy = 0;
    }
    frame->m_anchorKind = anchor;
    frame->m_anchorOffset = POINT{Clamp32(hx), Clamp32(vy)};
    // Needs both the anchor kind and the offset, so it comes after they are stored.
    MoveToAnchor(frame);
}

// Turns the anchor offset into a position on the paper; frames placed in the text or anchored to a
// paragraph keep their rectangle. The move is the difference from the present position: offset
// 300, text area at 1700 and frame at 500 give a move of 1500, and a second call gives 0.
// ReadObject can therefore call it again after changing the offset.
void KVHwp5Reader::MoveToAnchor(KVFrame* frame) const
{
    if (frame->IsPlacedInText())
        return;
    LONGLONG x = frame->m_anchorOffset.x, y = frame->m_anchorOffset.y;
    if (frame->m_anchorKind == anchor_kind::kMargins) {
        const PageArea area = PageTextArea(m_page);
        x += area.left;
        y += area.top;
    } else if (frame->m_anchorKind != anchor_kind::kPage) {
        return;
    }
    HwpMoveFrame(frame, Clamp32(x - frame->m_rect.left), Clamp32(y - frame->m_rect.top));
}

// Direction 0 is left, 1 right, 2 above, anything else below. For an object from 2000 down to
// 3000, a gap of 100 and a caption 400 high, above gives 1500 to 1900 and below gives 3100 to
// 3500. Above or below, the caption takes the object's left and right edges; its own width counts
// at the sides, where a width of 0 means the object's.
RECT Hwp5CaptionRect(const RECT& object, LONG captionHeight, const Hwp5CaptionInfo& info)
{
    const RECT& o = object;
    const LONGLONG width = info.width > 0 ? info.width : LONGLONG{o.right} - o.left;
    const LONGLONG gap = info.gap;
    LONGLONG left = o.left, top = o.top, right = o.right, bottom = o.bottom;
    switch (info.direction) {
    case 0: right = o.left - gap; left = right - width; break;
    case 1: left = o.right + gap; right = left + width; break;
    case 2: bottom = o.top - gap; top = bottom - captionHeight; break;
    default: top = o.bottom + gap; bottom = top + captionHeight; break;
    }
    // A caption at the side is at least as tall as the object, and taller when its text needs it:
    // with the top at 2000 and a height of 1400 the bottom goes from 3000 to 3400.
    if (info.direction <= 1)
        bottom = std::max(bottom, top + captionHeight);
    return RECT{Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
}

// Returns a frame the caller owns, or null when its paragraphs cannot be read. The frame lies at
// the origin with only its size settled, because the object it belongs to has not been read yet;
// ReadShapeComponent places it afterwards.
KVFrame* KVHwp5Reader::ReadCaption(DWORD size, Hwp5CaptionInfo& info)
{
    // The LIST_HEADER's header was read; its body starts here.
    const uint64_t end = uint64_t{StreamPosition()} + size;
    DWORD count = 0;
    {
        RecordWindow window(*this, end);
        count = ReadDWord();
        ReadDWord();  // attribute
        const DWORD flags = ReadDWord();
        info.direction = flags == 0xFFFFFFFF ? 3 : (flags & 3);
        info.width = Hwp5UnitToTwips(static_cast<LONG>(ReadDWord()));
        info.gap = Hwp5UnitToTwips(ReadWord());
        ReadDWord();  // greatest text width
        if (count == 0xFFFFFFFF)
            count = 0;
    }
    SkipTo(end);
    std::unique_ptr<KVFrame> frame(NewFrame(frame_kind::kTextFrame, RECT{0, 0, info.width, 0}, FALSE, TRUE));
    const LONG before = m_runningHeight;
    const bool savedNested = m_readingNested;
    m_readingNested = true;
    const BOOL read = ReadParagraphList(frame.get(), count);
    // Restored before the result is tested, so a failed list does not leave the nested state on.
    m_readingNested = savedNested;
    if (!read)
        return nullptr;
    // The caption's height is the growth of the running height while its paragraphs were read:
    // from 1200 to 1500 gives 300. A fall counts as 0.
    info.height = std::max<LONG>(Clamp32(LONGLONG{m_runningHeight} - before), 0);
    RECT r = frame->m_rect;
    r.bottom = r.top + info.height;
    frame->SetRect(HwpSaneRect(r), TRUE);
    return frame.release();
}

// Takes the records in a fixed order: an optional caption list, optional control data, the
// component record, then the body that ReadShapeBody or ReadGroup reads. Level 0 is the object
// directly under the control; members of groups and nested components come with a higher level.
// The caller owns the result.
KVFrame* KVHwp5Reader::ReadShapeComponent(const RECT& topRect, int level)
{
    WORD tag = 0, l = 0;
    DWORD size = 0;
    std::unique_ptr<KVFrame> caption;
    Hwp5CaptionInfo captionInfo;
    if (!ReadRecordHeader(tag, l, size))
        return nullptr;
    if (tag == hwp5_tag::kListHeader) {
        caption.reset(ReadCaption(size, captionInfo));
        if (!ReadRecordHeader(tag, l, size))
            return caption.release();
    }
    if (tag == hwp5_tag::kCtrlData) {
        SkipTo(uint64_t{StreamPosition()} + size);
        if (!ReadRecordHeader(tag, l, size))
            return caption.release();
    }
    if (tag != kTagShapeComponent || size == 0) {
        UnreadRecordHeader();
        // A caption's text is kept even when the object it names is not.
        return caption.release();
    }
    const uint64_t end = uint64_t{StreamPosition()} + size;
    DWORD id = 0;
    RECT componentRect{};
    WORD groupLevel = 0;
    WORD groupCount = 0;
    Hwp5LineFill lineFill;
    {
        RecordWindow window(*this, end);
        // Group members and nested components store the identifier once. Reading it twice for them
        // would shift all the fields that follow.
        if (level == 0)
            ReadDWord();  // the control identifier again
        id = ReadDWord();
        const LONG x = ReadLong();
        const LONG y = ReadLong();
        groupLevel = ReadWord();
        ReadWord();  // version
        ReadDWord();
        ReadDWord();  // initial size
        const DWORD width = ReadDWord();
        const DWORD height = ReadDWord();
        componentRect = TwipsRect(x, y, width == 0xFFFFFFFF ? 0 : width, height == 0xFFFFFFFF ? 0 : height);
        ReadDWord();  // attribute
        ReadWord();   // rotation
        ReadLong();
        ReadLong();  // rotation centre
        const WORD matrices = ReadWord();
        // The block's length depends on the count: 48 bytes for 0, 144 for 1, 240 for 2. It has to
        // be passed exactly, or the line and fill fields below are read from the wrong place.
        Skip(48 + LONGLONG{matrices == 0xFFFF ? 0 : matrices} * 96);
        // What follows depends on the identifier: a container has its member count here, embedded
        // objects and pictures have nothing that is read, and the others have a line and fill
        // description.
        if (id == kContainer) {
            groupCount = ReadWord();
            if (groupCount == 0xFFFF)
                groupCount = 0;
        } else if (id != kOle && id != kPictureId) {
            lineFill.lineColour = ReadDWord();
            const LONG thickness = ReadLong();
            // Small values are thickness codes, larger ones HWP units.
            lineFill.thickness = thickness >= 0 && thickness < 14 ? Hwp5ThicknessTwips(thickness)
                                                                 : Hwp5UnitToTwips(std::max<LONG>(thickness, 0));
            lineFill.lineAttribute = ReadDWord();
            ReadByte();  // outline style
            lineFill.fillKind = ReadDWord();
            if (lineFill.fillKind == 0xFFFFFFFF)
                lineFill.fillKind = 0;
            // Each part of the fill is present only if its bit is set, and the parts follow one
            // another. With fill kind 5 the gradation comes directly after these 12 bytes; with 7
            // the 6 bytes of the middle part lie between and must be skipped.
            if (lineFill.fillKind & 1) {
                lineFill.backColour = ReadDWord();
                lineFill.patternColour = ReadDWord();
                // The cast keeps the sign, so a stored 0xFFFF becomes -1, as for a hatch of
                // "none".
                lineFill.hatch = static_cast<SHORT>(ReadWord());
                ReadWord();
            }
            if (lineFill.fillKind & 2)
                Skip(6);
            if (lineFill.fillKind & 4) {
                lineFill.gradationType = ReadByte();
                for (int i = 0; i < 5; ++i)
                    ReadDWord();  // angle, centre, blur, colour count
                lineFill.gradationColours[0] = ReadDWord();
                lineFill.gradationColours[1] = ReadDWord();
            }
        }
    }
    SkipTo(end);

    std::unique_ptr<KVFrame> frame;
    if (id == kContainer) {
        // The outermost group takes the size from the object header, an inner one its own
        // component rectangle. The level passed on is at least 1, so members are read without the
        // second identifier and are not fitted to the whole object.
        frame.reset(ReadGroup(groupCount, groupLevel != 0 ? componentRect : topRect, groupLevel + 1));
    } else {
        // Only the outermost shape is to be fitted to the object header's rectangle.
        // ReadDrawingShape receives the flag by reference and has the last word for drawn
        // outlines.
        bool fit = level == 0;
        frame.reset(ReadShapeBody(componentRect, topRect, level, fit));
        if (frame)
            ApplyLineFill(frame.get(), lineFill);
        if (frame && fit)
            FitToRect(frame.get(), topRect);
    }
    if (!frame)
        return caption.release();
    if (!caption)
        return frame.release();

    // The caption beside the object, both in one group.
    const RECT o = frame->m_rect;
    // Comes after the fitting, since the caption is placed against the object's final edges. Its
    // rectangle still holds the text height measured by ReadCaption.
    const RECT c = HwpSaneRect(Hwp5CaptionRect(o, caption->m_rect.bottom - caption->m_rect.top, captionInfo));
    caption->SetRect(c, TRUE);
    RECT all{std::min(o.left, c.left), std::min(o.top, c.top), std::max(o.right, c.right), std::max(o.bottom, c.bottom)};
    KVFrame* group = NewFrame(frame_kind::kGroup, all, TRUE, TRUE);
    KVFrameList* members = group->GetMemberList();
    // The caption is read first and so comes first.
    members->AddFrame(caption.release(), KVFrame::kNoOrder);
    members->AddFrame(frame.release(), KVFrame::kNoOrder);
    return group;
}

// Every member is read as a full shape component, so groups can nest. One that gives no frame
// still uses up a turn of the count, and a group left without members is dropped. The caller owns
// the result.
KVFrame* KVHwp5Reader::ReadGroup(WORD count, const RECT& rect, int level)
{
    std::unique_ptr<KVFrame> group(NewFrame(frame_kind::kGroup, rect, TRUE, TRUE));
    KVFrameList* members = group->GetMemberList();
    for (WORD i = 0; i < std::min(count, kMaxGroupMembers) && !AtStreamEnd(); ++i) {
        if (KVFrame* member = ReadShapeComponent(rect, level))
            members->AddFrame(member, KVFrame::kNoOrder);
    }
    if (members->IsEmpty())
        return nullptr;
    return group.release();
}

// Chooses the reader by the tag of the record after the component. Readers that take the record
// header themselves get it put back first; the others start at the body, and end marks where the
// next record begins.
KVFrame* KVHwp5Reader::ReadShapeBody(const RECT& componentRect, const RECT& topRect, int level, bool& fit)
{
    WORD tag = 0, l = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, l, size))
        return nullptr;
    const uint64_t end = uint64_t{StreamPosition()} + size;
    switch (tag) {
    case hwp5_tag::kListHeader:
        return ReadTextBox(size, componentRect, level);
    case kTagShapeComponent:
        UnreadRecordHeader();
        // Level 1 and not 0: a nested component has no second identifier and is not fitted on its
        // own.
        return ReadShapeComponent(topRect, 1);
    case kTagOle: {
        RecordWindow window(*this, end);
        KVFrame* frame = ReadOleObject(componentRect);
        SkipTo(end);
        return frame;
    }
    case kTagPicture: {
        KVFrame* frame = nullptr;
        {
            RecordWindow window(*this, end);
            frame = ReadPicture(componentRect);
        }
        SkipTo(end);
        return frame;
    }
    case kTagContainer: {
        WORD count = 0;
        {
            RecordWindow window(*this, end);
            count = ReadWord();
        }
        SkipTo(end);
        // The members get a level of at least 1 here too, even when the container's own level is
        // 0.
        return ReadGroup(count == 0xFFFF ? 0 : count, componentRect, level + 1);
    }
    case hwp5_tag::kCtrlData: {
        SkipTo(end);
        if (!ReadRecordHeader(tag, l, size))
            return nullptr;
        // After control data only a text box is accepted; any other record is put back and the
        // shape gives no frame.
        if (tag == hwp5_tag::kListHeader)
            return ReadTextBox(size, componentRect, level);
        UnreadRecordHeader();
        return nullptr;
    }
    case kTagEquation:
        UnreadRecordHeader();
        return ReadEquation(componentRect);
    case kTagLine:
    case kTagRectangle:
    case kTagEllipse:
    case kTagArc:
    case kTagPolygon:
    case kTagCurve: {
        KVFrame* frame = ReadDrawingShape(tag, end, componentRect, fit);
        // The drawing reader need not use the whole record, so the position is set to its end
        // whatever was drawn, even when frame is null.
        SkipTo(end);
        return frame;
    }
    default:
        SkipTo(end);
        return nullptr;
    }
}

// Reads the list header's body, the paragraphs, and then the outline record, which the file stores
// after the text. Like ReadCaption it expects the list header's own header to be read already.
KVFrame* KVHwp5Reader::ReadTextBox(DWORD size, const RECT& componentRect, int level)
{
    (void)level;
    const uint64_t end = uint64_t{StreamPosition()} + size;
    DWORD count = 0, attribute = 0;
    WORD margins[4] = {};
    {
        RecordWindow window(*this, end);
        count = ReadDWord();
        attribute = ReadDWord();
        for (WORD& m : margins)
            m = ReadWord();
        if (count == 0xFFFFFFFF)
            count = 0;
        if (attribute == 0xFFFFFFFF)
            attribute = 0;
    }
    SkipTo(end);
    std::unique_ptr<KVFrame> frame(NewFrame(frame_kind::kTextFrame, componentRect, TRUE, TRUE));
    const bool savedNested = m_readingNested;
    const LONG savedHeight = m_runningHeight;
    m_readingNested = true;
    // Counting from 0 makes the running height afterwards the height of this box's text alone. The
    // saved value is put back so that text inside the box does not push down the text around it.
    m_runningHeight = 0;
    const BOOL read = ReadParagraphList(frame.get(), count);
    const LONG height = m_runningHeight;
    m_runningHeight = savedHeight;
    m_readingNested = savedNested;
    if (!read)
        return nullptr;
    // The box grows but does not shrink: one 1000 high becomes 1300 for text of 1300 and stays
    // 1000 for text of 800.
    if (LONGLONG{frame->m_rect.bottom} - frame->m_rect.top < height) {
        RECT r = frame->m_rect;
        r.bottom = Clamp32(LONGLONG{r.top} + height);
        frame->SetRect(HwpSaneRect(r), TRUE);
    }
    // The shape that holds the text gives the outline: a rectangle (rounded or not), or none.
    WORD tag = 0, l = 0;
    DWORD bodySize = 0;
    if (ReadRecordHeader(tag, l, bodySize)) {
        const uint64_t bodyEnd = uint64_t{StreamPosition()} + bodySize;
        if (tag == kTagRectangle) {
            BYTE roundness = 0;
            {
                RecordWindow window(*this, bodyEnd);
                roundness = ReadByte();
            }
            // The outline has its own coordinates starting at 0, 0, and is made after the box has
            // grown so that it surrounds all the text.
            const RECT own{0, 0, frame->m_rect.right - frame->m_rect.left, frame->m_rect.bottom - frame->m_rect.top};
            // Roundness 1 to 254 gives the rounded shape 207; 0 and 255 give the plain one, 200.
            // The cast holds because MakeAutoShape builds nothing but KVTemplate objects.
            if (auto* shape = static_cast<KVTemplate*>(MakeAutoShape(own, roundness != 255 && roundness >= 1 ? 207 : 200))) {
                frame->m_pOutlineShape = shape;
                frame->m_outlineShapeTag = shape->m_classTag;
            }
            SkipTo(bodyEnd);
        } else if (tag >= kTagLine && tag <= kTagCurve) {
            // Other outlines are passed over and the box keeps none; ApplyLineFill then finds no
            // target and leaves it without line and fill.
            SkipTo(bodyEnd);
        } else {
            UnreadRecordHeader();
        }
    }
    frame->m_textMargins = RECT{Hwp5UnitToTwips(margins[0]), Hwp5UnitToTwips(margins[2]),
                                Hwp5UnitToTwips(margins[1]), Hwp5UnitToTwips(margins[3])};
    HwpSetVerticalAlignment(frame.get(), Hwp5VerticalAlignment(attribute));
    return frame.release();
}

// Both callers stand before a record header: ReadObject for an equation control, ReadShapeBody for
// one inside a shape. The result is a text frame with a single line holding the script's letters
// and digits, not a laid-out formula.
KVFrame* KVHwp5Reader::ReadEquation(const RECT& rect)
{
    WORD tag = 0, l = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, l, size))
        return nullptr;
    if (tag == hwp5_tag::kListHeader) {
        Hwp5CaptionInfo info;
        // The caption is read only to get past its records, and its frame is thrown away at once.
        delete ReadCaption(size, info);
        if (!ReadRecordHeader(tag, l, size))
            return nullptr;
    }
    if (tag != kTagEquation) {
        UnreadRecordHeader();
        return nullptr;
    }
    const uint64_t end = uint64_t{StreamPosition()} + size;
    CString script;
    {
        RecordWindow window(*this, end);
        ReadDWord();  // attribute
        script = ReadString();
    }
    SkipTo(end);
    std::unique_ptr<KVFrame> frame(NewFrame(frame_kind::kTextFrame, rect, TRUE, TRUE));
    KVLineList* lines = GetFrameLines(frame.get());
    if (!lines)
        return nullptr;
    auto* line = new KVLine;
    line->m_flags[2] |= 0x03;
    lines->AddTail(line);
    // Braces, spaces and signs are dropped, so "{1} over {2}" becomes "1over2".
    for (int i = 0; i < script.GetLength(); ++i) {
        const WCHAR c = script.GetAt(i);
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            Hwp5AppendNode(line, node_kind::kText, 0, 0, c);
    }
    // The closing code 10 is added even when the script is empty, so the line has at least one
    // node.
    Hwp5AppendNode(line, node_kind::kText, 0, 0, 10);
    return frame.release();
}

void KVHwp5Reader::ApplyLineFill(KVFrame* frame, const Hwp5LineFill& info)
{
    // A text frame takes them on its outline, a drawing frame on its object; pictures and
    // embedded objects keep the outline their readers gave them.
    KVGrapAtt* target = nullptr;
    if (frame->m_kind == frame_kind::kTextFrame)
        target = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
    else if (KVDrawObj* drawing = HwpFrameDrawing(frame))
        target = drawing;
    if (!target)
        return;
    // The low six bits are the line type; 0 means no line, whatever thickness and colour say.
    const DWORD lineType = info.lineAttribute & 0x3F;
    if (lineType != 0)
        Hwp5SetPen(*target, Hwp5LineStyle(static_cast<int>(lineType)), info.thickness, info.lineColour);
    else
        Hwp5SetNoPen(*target);
    if (frame->m_kind == frame_kind::kLine) {
        const auto arrow = [](DWORD kind) -> LONG {
            switch (kind) {
            case 1: return 2;
            case 2: return 4;
            case 3: return 8;
            case 4:
            case 7: return 6;
            case 5:
            case 6:
            case 8: return 17;
            default: return 0;
            }
        };
        // The start arrow is in bits 10 to 15, the end arrow in bits 16 to 21. Attribute 0x10C01
        // has start 3 and end 1, which become 8 and 2. A stored 0 keeps the arrow the line already
        // has, while an unlisted kind removes it by giving 0.
        const DWORD start = (info.lineAttribute >> 10) & 0x3F, finish = (info.lineAttribute >> 16) & 0x3F;
        // The cast is valid because a line frame is not a text frame, so its target came from
        // HwpFrameDrawing.
        auto* line = static_cast<KVDrawObj*>(target);
        line->SetArrowKinds(start != 0 ? arrow(start) : line->GetStartArrowKind(),
                            finish != 0 ? arrow(finish) : line->GetEndArrowKind());
    }
    // Starts from no fill, so a fill set when the shape was made does not survive a description
    // without one.
    target->m_brush.fillKind = KVDBrush::kNoFill;
    if (info.fillKind & 1) {
        if (info.patternColour != 0) {
            const BYTE pattern = Hwp5HatchPattern(info.hatch);
            if (pattern != 0)
                Hwp5SetPatternFill(*target, info.patternColour, info.backColour, pattern);
        } else {
            Hwp5SetSolidFill(*target, info.backColour);
        }
    }
    // Comes after the plain colours and replaces them when both bits are set, as in fill kind 5.
    if (info.fillKind & 4) {
        // A gradation: its two colours, the angle by its type.
        target->m_brush.fillKind = KVDBrush::kPlainGradient;
        target->m_brush.foreColor = info.gradationColours[0];
        target->m_brush.backColor = info.gradationColours[1];
        target->m_brush.centreX = target->m_brush.centreY = 50;
        static constexpr LONG kAngles[3] = {90, 0, 45};
        target->m_brush.gradientAngle = info.gradationType < 3 ? kAngles[info.gradationType] : 180;
    }
}

// Scales about the origin, which also shifts the frame, and then moves it back into place. A frame
// from 200 to 1200 fitted to 0 to 500 has factor 0.5, becomes 100 to 600 and is moved by -100.
void KVHwp5Reader::FitToRect(KVFrame* frame, const RECT& rect)
{
    const double fw = double(frame->m_rect.right) - frame->m_rect.left;
    const double fh = double(frame->m_rect.bottom) - frame->m_rect.top;
    // A frame without width or height, such as a level or upright line, keeps factor 1 in that
    // direction, which avoids dividing by zero.
    const double sx = fw != 0 ? (double(rect.right) - rect.left) / fw : 1.0;
    const double sy = fh != 0 ? (double(rect.bottom) - rect.top) / fh : 1.0;
    RECT r = frame->m_rect;
    if (sx != 1.0 || sy != 1.0) {
        // The limit is applied before the cast, since converting a double outside the range of
        // LONG is undefined.
        auto scale = [](LONG v, double f) { return static_cast<LONG>(std::clamp(v * f, -2147483647.0, 2147483647.0)); };
        r = RECT{scale(r.left, sx), scale(r.top, sy), scale(r.right, sx), scale(r.bottom, sy)};
        // The object's points are the frame's own and are scaled with it.
        if (KVDrawObj* drawing = HwpFrameDrawing(frame))
            HwpScaleDrawing(*drawing, sx, sy);
    }
    OffsetRect(&r, rect.left - r.left, rect.top - r.top);
    frame->SetRect(HwpSaneRect(r), TRUE);
}

// Returns null for codes outside the listed ranges, so callers must test the result. The shape
// belongs to the caller.
CObject* KVHwp5Reader::MakeAutoShape(const RECT& rect, LONG code)
{
    const bool basic = (code >= 100 && code <= 128) || code == 313 || code == 318;
    const bool flowchart = code >= 200 && code <= 241;
    if (!basic && !flowchart)
        return nullptr;
    KVTemplate* shape = HwpMakeAutoShape(rect, code);
    // These four shapes start with a white fill.
    if (code == 201 || code == 202 || code == 208 || code == 209)
        Hwp5SetSolidFill(*shape, 0xFFFFFF);
    return shape;
}
