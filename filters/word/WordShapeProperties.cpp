// The drawing properties of Word shapes as the model's drawing attributes: line, fill, shadow,
// text margins and wrap distances, picture fills, WordArt text, and the autoshape made for a
// shape type.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "drawing/KVDrawObj.h"
#include "drawing/StandardFillPatterns.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFbse.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordShape.h"
#include "filters/word/WordShapeData.h"
#include "platform/base/LocalHeap.h"
#include "platform/base/MulDiv.h"

namespace {

// An inch is 914400 EMU or 1440 twips, so 91440 becomes 144. The value is read as signed because
// shadow offsets may be negative.
LONG EmuTwips(DWORD value) { return MulDiv(static_cast<LONG>(value), 1440, 914400); }

bool In(LONG v, LONG from, LONG to) { return v >= from && v <= to; }

// The autoshape object of a family for a code, or null.
KVTemplate* NewFamilyShape(int c)
{
    // Codes 313 and 318 belong here although their neighbours do not. This test and the next two
    // cover 300 to 319 without overlap, so a code moved between families must leave one test and
    // join another.
    if (In(c, 100, 128) || c == 313 || c == 318 || In(c, 200, 241))
        return new KVBorder(0);
    if (c == 129 || In(c, 300, 302) || In(c, 305, 307) || In(c, 310, 312) || c == 315 || c == 316)
        return new KVPlacard;
    if (c == 303 || c == 304 || c == 308 || c == 309 || c == 314 || c == 317 || c == 319)
        return new KVStar;
    if (In(c, 400, 436))
        return new KVTag;
    if (In(c, 500, 571) || In(c, 600, 621))
        return new KVBlockArrow;
    return nullptr;
}

} // namespace

// The caller owns the result, which is null for a code outside the families, 0 included.
KVTemplate* KVWordConverter::CreateAutoShape(const RECT& rect, int code)
{
    KVTemplate* shape = NewFamilyShape(code);
    if (!shape)
        return nullptr;
    if (In(code, 200, 241))
        shape->CreateShape(rect, -1);
    shape->CreateShape(rect, code);
    // These four codes start with a white fill; fill properties applied afterwards can still
    // change it.
    if (code == 201 || code == 202 || code == 208 || code == 209)
        shape->SetFillForeColor(0xFFFFFF);
    shape->SetShapeType(code, TRUE);
    return shape;
}

// The caller passes the whole range 128 to 191, so ids without a margin fall through untouched and
// the defaults set beforehand remain.
void KVWordConverter::ApplyTextMargins(RECT& margins, const KVWordShapeProp& p)
{
    switch (p.pid) {
    case 129: margins.left = EmuTwips(p.op); break;
    case 130: margins.top = EmuTwips(p.op); break;
    case 131: margins.right = EmuTwips(p.op); break;
    case 132: margins.bottom = EmuTwips(p.op); break;
    default: break;
    }
}

// Sides are set one at a time in the converter's wrapDistances, not in the frame;
// ApplyShapePlacement copies them to it later, so a side that is not named keeps what was there
// before.
void KVWordConverter::ApplyWrapDistance(const KVWordShapeProp& p)
{
    switch (p.pid) {
    case 900: wrapDistances.left = EmuTwips(p.op); break;
    case 901: wrapDistances.top = EmuTwips(p.op); break;
    case 902: wrapDistances.right = EmuTwips(p.op); break;
    case 903: wrapDistances.bottom = EmuTwips(p.op); break;
    default: break;
    }
}

void KVWordConverter::ApplyShadowProperty(KVDShade& shade, const KVWordShapeProp& p)
{
    const LONG value = static_cast<LONG>(p.op);
    // Skew and perspective are 16.16 values; the shade keeps the three whose signs give a
    // shadow's direction.
    const LONG fixed = MulDiv(value, 1440, 575);
    // The import fields keep the full distance while the drawn offset is a SHORT. Clamping makes
    // 40000 twips 32767, where a plain cast would turn it negative.
    auto offset = [](LONG twips) { return static_cast<SHORT>(std::clamp<LONG>(twips, -0x7FFF, 0x7FFF)); };
    switch (p.pid) {
    case 512:
        if (In(value, 0, 5))
            shade.importKind = value;
        break;
    case 513: shade.foreColor = p.op; break;
    case 517:
        shade.importX = EmuTwips(p.op);
        shade.offsetX = offset(shade.importX);
        break;
    case 518:
        shade.importY = EmuTwips(p.op);
        shade.offsetY = offset(shade.importY);
        break;
    case 522: shade.importSignA = fixed; break;
    case 523: shade.importSignB = fixed; break;
    case 526: shade.importSignC = fixed; break;
    case 575:
        // Bit 17 says that the shadow switch is given, and the low word holds its value:
        // 0x00020000 turns the shadow off, 0x00020002 turns it on.
        shade.shadowOn = (p.op & 0x0002FFFF) == 0x00020000 ? 0 : 1;
        break;
    default: break; // second offsets, scales, origins: the shade has no place for them
    }
}

void KVWordConverter::ApplyLineProperty(KVDrawObj& object, const KVWordShapeProp& p)
{
    KVDPen& pen = object.m_pen;
    const DWORD v = p.op;
    switch (p.pid) {
    case 448: pen.foreColor = v; break;
    case 452:
    case 461: {
        static constexpr LONG kStyles[] = {1, 6, 7, 8, 9};
        // The test keeps the index inside the table; a larger value leaves the style as it was.
        if (v < 5)
            pen.style = kStyles[v];
        break;
    }
    case 459:
        // A point is 12700 EMU or 20 twips, so a line of 9525 EMU comes out 15 wide. The product
        // is taken in 64 bits because twenty times a DWORD does not fit in 32.
        pen.width = static_cast<LONG>(std::min<LONGLONG>(LONGLONG{v} * 20 / 12700, 0x7FFFFFFF));
        pen.UpdateWidthMetrics();
        break;
    // Dashes and line kinds share pen.style, so when a shape has both, the property that comes
    // later in the list decides.
    case 462:
        switch (v) {
        case 0: pen.style = 1; break;
        case 1: case 6: case 7: pen.style = 3; break;
        case 2: case 5: pen.style = 2; break;
        case 3: case 8: case 9: pen.style = 4; break;
        case 4: case 10: pen.style = 5; break;
        default: break;
        }
        break;
    case 464:
    case 465: {
        const LONG kind = static_cast<LONG>(v);
        if (kind < 0 || kind > 5)
            break;
        // The six arrow kinds come down to three: 0 stays none, 4 becomes 5 and the others become
        // 1.
        const LONG mapped = kind == 0 ? 0 : kind == 4 ? 5 : 1;
        if (p.pid == 464)
            object.SetStartArrowKind(mapped);
        else
            object.SetEndArrowKind(mapped);
        break;
    }
    case 511:
        // These patterns mean that the line is switched off. 0x00080000, the switch given with
        // value 0, matches the last test; 0x00080008 matches none of them and the line stays.
        if ((v & 0x000E000F) == 0x000E0006 || v == 0x00180010 || (v & 0x0008FFFF) == 0x00080000) {
            pen.foreColor = 0xFFFFFFFF;
            pen.style = KVDPen::kNoLine;
            pen.width = 0;
            pen.UpdateWidthMetrics();
        }
        break;
    default: break;
    }
}

namespace {
void SetFillKind(KVDBrush& brush, LONG kind)
{
    brush.fillKind = kind;
}
} // namespace

// Gets the properties one by one, with the brush as the memory between them: 396 depends on the
// angle left by 384 or 395, and 398 on the centre. Their order in the list therefore matters.
void KVWordConverter::ApplyFillProperty(KVDBrush& brush, const KVWordShapeProp& p)
{
    const DWORD v = p.op;
    switch (p.pid) {
    case 384:
        switch (v) {
        case 1:
            SetFillKind(brush, KVDBrush::kSolidOrPattern);
            brush.foreColor = 0;
            brush.backColor = 0xFFFFFF;
            break;
        case 2:
            // A texture differs from a picture just by this flag; both then take kind 21, the one
            // for which ApplyPictureBlip notes the picture's index.
            textureFill = 1;
            [[fallthrough]];
        case 3: SetFillKind(brush, 21); break;
        case 4:
        case 8: SetFillKind(brush, 2); break;
        case 5:
            SetFillKind(brush, 8);
            brush.gradientAngle = 0;
            brush.centreX = brush.centreY = 0;
            break;
        case 6:
            SetFillKind(brush, 9);
            brush.gradientAngle = 0;
            brush.centreX = brush.centreY = 50;
            break;
        case 7:
            SetFillKind(brush, 2);
            brush.gradientAngle = 180;
            brush.centreX = brush.centreY = 50;
            break;
        default: break;
        }
        break;
    case 385: brush.foreColor = v; break;
    case 386:
        SetFillKind(brush, KVDBrush::kSolidOrPattern);
        if (v != 0)
            brush.opacity = static_cast<BYTE>(std::min<ULONGLONG>(ULONGLONG{v} * 100 / 255, 255));
        break;
    case 387:
        if (v & 0x10000000) {
            const LONG e = static_cast<LONG>((v >> 16) & 0xFF) * 100 / 255;
            const LONG level = ((v >> 8) & 0xFF) == 2 ? static_cast<LONG>(brush.foreColor & 0xFF) - e + 255 : e - 155;
            // The derived colour is always a grey: multiplying by 0x010101 repeats one byte in the
            // three channels, so 0xC9 gives 0xC9C9C9.
            brush.backColor = static_cast<COLORREF>(static_cast<BYTE>(level)) * 0x010101;
        } else {
            brush.backColor = v;
        }
        break;
    case 390: ApplyPictureBlip(brush, p); break;
    case 395: {
        // The whole degrees are in the high word, with the opposite sign. 0xFFD30000 holds -45,
        // which becomes 45 and then 315, one of the angles that case 396 looks for.
        LONG angle = -static_cast<LONG>(static_cast<int16_t>(v >> 16));
        if (angle == 45)
            angle = 315;
        else if (angle == 90)
            angle = 270;
        else if (angle == 135)
            angle = 225;
        brush.gradientAngle = angle;
        break;
    }
    case 396: {
        const LONG f = static_cast<LONG>(v);
        auto centre = [&brush] { brush.centreX = brush.centreY = 50; };
        // Angle and focus together pick the gradient kind, and the angle is then rewritten to the
        // model's own. Angle 315 with focus 50 gives kind 5 and angle 135; with focus 100 the kind
        // stays and just the angle changes.
        switch (brush.gradientAngle) {
        case 0:
            if (f == 100)
                SetFillKind(brush, 8);
            break;
        case 180:
            SetFillKind(brush, f == 100 ? 2 : f == 50 ? 4 : 5);
            brush.gradientAngle = 0;
            centre();
            break;
        case 225:
            if (f != 100)
                SetFillKind(brush, f == 50 ? 5 : 4);
            brush.gradientAngle = 45;
            break;
        case 270:
            SetFillKind(brush, f == 100 ? 2 : f == 50 ? 5 : 4);
            brush.gradientAngle = 90;
            centre();
            break;
        case 315:
            if (f != 100)
                SetFillKind(brush, f == 50 ? 5 : 4);
            brush.gradientAngle = 135;
            break;
        default: break;
        }
        break;
    }
    case 397:
        if (v == 0x10000)
            brush.centreX = 100;
        break;
    case 398:
        if (brush.centreX == 50) {
            const LONG n = brush.colors.GetSize();
            brush.colors.SetSize(n + 2, 10);
            brush.colors[n] = brush.foreColor;
            brush.colors[n + 1] = brush.backColor;
        } else {
            brush.centreY = 100;
        }
        break;
    case 447:
        // The high bit says that the fill switch is given and bit 4 is its value: 0x00100000
        // removes the fill, 0x00100010 leaves it as it is.
        if ((v & 0x00100000) && !(v & 0x10)) {
            SetFillKind(brush, KVDBrush::kNoFill);
            brush.foreColor = brush.backColor = 0xFFFFFFFF;
        }
        break;
    default: break;
    }
}

// Gives the store entry just for a picture fill. A pattern is settled here in the brush, so null
// can mean either that it was handled or that there was no usable picture.
const KVWordFbse* KVWordConverter::ApplyPictureBlip(KVDBrush& brush, const KVWordShapeProp& p)
{
    if (p.pid == 260)
        SetFillKind(brush, 21);
    if (p.op == 0 || (p.op & 0x80000000) || !reader || reader->blips.empty())
        return nullptr;
    // Store references count from 1, and one past the end takes the last picture: with 4 pictures,
    // 2 gives index 1 and 9 gives index 3. The test for 0 above keeps the subtraction from
    // wrapping.
    const size_t index = std::min<size_t>(p.op - 1, reader->blips.size() - 1);
    const KVWordFbse* entry = reader->blips[index].get();
    if (brush.fillKind == KVDBrush::kSolidOrPattern) {
        void* bits = ReadBlip(*entry, g_pWordDocumentStream, FALSE);
        if (!bits)
            return nullptr;
        // A pattern fill is an 8 x 8 one-bit bitmap whose rows follow its header and palette.
        const int standard = LocalSize(bits) >= 80 ? FindStandardFillIndex(static_cast<const BYTE*>(bits)) : -1;
        LocalFree(bits);
        const int pattern = MapFillPatternIndex(standard);
        // The mode is one above the pattern number: standard index 0 maps to 3 and is stored as 4.
        // An unrecognised bitmap maps to 0 and ends as no fill.
        brush.fillMode = static_cast<int8_t>(pattern + 1);
        if (pattern == 0)
            SetFillKind(brush, KVDBrush::kNoFill);
        brush.centreX = brush.centreY = 50;
        return nullptr;
    }
    if (brush.fillKind == 21) {
        pictureFillIndex = static_cast<LONG>(index);
        return entry;
    }
    return nullptr;
}

void KVWordConverter::ApplyShapeProperties(KVFrame* frame, KVDrawObj* content, KVWordShape& shape, RECT* insets)
{
    // The defaults go in before the properties are read, so a margin the shape does not name keeps
    // them: 142 twips at the sides and 74 at top and bottom.
    if (insets)
        *insets = RECT{MulDiv(25, 14400, 2540), MulDiv(13, 14400, 2540), MulDiv(25, 14400, 2540),
                       MulDiv(13, 14400, 2540)};
    if (content) {
        content->m_pen.width = 1;
        content->m_pen.UpdateWidthMetrics();
        content->m_pen.style = KVDPen::kSolid;
        // Word fills a shape unless its properties say otherwise.
        content->m_brush.fillKind = KVDBrush::kSolidOrPattern;
        content->m_brush.foreColor = 0xFFFFFF;
    }
    if (!shape.properties)
        return;
    const std::vector<KVWordShapeProp>& properties = *shape.properties;
    // Takes the text margins when the caller wants none, so that ApplyTextMargins has somewhere to
    // write.
    RECT scratch{};
    for (size_t i = 0; i < properties.size(); ++i) {
        const KVWordShapeProp& p = properties[i];
        const WORD pid = p.pid;
        if (pid == 4) {
            // The turn is kept as a flip: 0xFFA60000 holds -90, w becomes 90 and fFlipV is set.
            // This writes to the shape itself, which is why it is not const here.
            const LONG w = -static_cast<LONG>(static_cast<int16_t>(p.op >> 16));
            if ((w >= 90 && w < 180) || (w >= 270 && w < 360))
                shape.fFlipV = 1;
            else if (w >= 180 && w < 270)
                shape.fFlipH = 1;
        } else if (In(pid, 128, 191)) {
            ApplyTextMargins(insets ? *insets : scratch, p);
            if (pid == 136 && p.op != 0 && frame)
                frame->m_direction = 1;
        } else if (In(pid, 192, 255)) {
            ImportWordArt(shape, i, frame);
            // ImportWordArt walks from this property to the end of the list by itself, colour and
            // shadow included, so the loop must not go on.
            break;
        } else if (!content) {
            // Without a drawing object there is no pen, brush or shade to set, but the wrap
            // distances still count for the frame.
            if (In(pid, 896, 959))
                ApplyWrapDistance(p);
        } else if (In(pid, 256, 319)) {
            if (pid == 260)
                ApplyPictureBlip(content->m_brush, p);
        } else if (In(pid, 384, 447)) {
            ApplyFillProperty(content->m_brush, p);
        } else if (In(pid, 448, 511)) {
            ApplyLineProperty(*content, p);
        } else if (In(pid, 512, 575)) {
            ApplyShadowProperty(content->m_shade, p);
        } else if (In(pid, 896, 959)) {
            ApplyWrapDistance(p);
        }
    }
    // Done after the loop, because offsets and direction signs arrive as separate properties and
    // must all be in place first.
    if (content && content->m_shade.shadowOn)
        content->m_shade.SetOffsetFromDirection();
}

void KVWordConverter::ImportWordArt(const KVWordShape& shape, size_t position, KVFrame* frame)
{
    if (!shape.properties || !frame || !body)
        return;
    std::u16string text;
    std::u16string font;
    int align = 2;
    // The size starts at 360 twips, 18 points, and can just grow: 36 points give 720, while 12
    // points would give 240 and leave it at 360.
    LONG size = 360;
    COLORREF colour = 0;
    bool outlined = false, shadowed = false;
    const std::vector<KVWordShapeProp>& properties = *shape.properties;
    for (size_t i = position; i < properties.size(); ++i) {
        const KVWordShapeProp& p = properties[i];
        switch (p.pid) {
        case 192: text = ComplexText(shape, i); break;
        case 194: {
            static constexpr int kAlign[] = {0, 2, 1, 3};
            if (p.op < 4)
                align = kAlign[p.op];
            break;
        }
        case 195: {
            // 16.16 points; the characters take the size in twips.
            const LONG points = static_cast<LONG>(p.op >> 16);
            const LONG twips = std::min<LONG>(points * 20, 0x7FFF);
            if (twips > size)
                size = twips;
            break;
        }
        case 197: font = ComplexText(shape, i); break;
        case 385: colour = p.op; break;
        // The mere presence of a line colour makes the text outlined, and that of a shadow colour
        // makes it shaded; the values themselves are not used.
        case 448: outlined = true; break;
        case 513: shadowed = true; break;
        default: break;
        }
    }
    if (!frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kTextFrame);
    KVLineList* lines = frame->GetLineList();
    if (!lines)
        return;
    KVTextAtt att;
    att.SetDefault();
    if (!font.empty()) {
        // A negative index from the font list becomes 0, because as a WORD it would turn into a
        // large one.
        const WORD face = static_cast<WORD>(std::max(0, body->m_fonts->FindOrAddFaceName(CString(font))));
        att.faceWide = att.faceLatin = face;
    }
    att.sizeWide = att.sizeLatin = static_cast<WORD>(size);
    att.textColor = static_cast<LONG>(colour);
    att.shape = static_cast<WORD>(text_shape::kBold | text_shape::kItalic | (outlined ? text_shape::kOutline : 0) |
                                  (shadowed ? text_shape::kShaded : 0));
    const WORD attIndex = static_cast<WORD>(body->m_textAtts->FindOrAdd(att));
    KVParaAtt para;
    para.options = static_cast<BYTE>((para.options & 0xF0) | align);
    auto* line = new KVLine;
    KVCharNodeArray& nodes = line->EnsureNodes();
    // Line ends inside the text are dropped, so it becomes a single line whose one end mark is
    // added after the loop, even when the text is empty.
    for (char16_t c : text) {
        if (c == 0 || c == 10 || c == 13)
            continue;
        nodes.Add(KVCharNode{node_kind::kText, 0, attIndex, c});
    }
    nodes.Add(KVCharNode{node_kind::kText, 0, attIndex, 10});
    line->m_paraAtt = static_cast<WORD>(body->m_paraAtts->FindOrAdd(para));
    lines->AddTail(line);
    frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x0C) | (1 << 2));
    // WordArt wider than the frame around it is cut to that frame's width; its left edge and
    // height stay.
    if (currentFrame && frame->GetWidth(FALSE) > currentFrame->GetWidth(FALSE)) {
        RECT r = frame->m_rect;
        r.right = r.left + currentFrame->GetWidth(FALSE);
        frame->SetRect(r, TRUE);
    }
}
