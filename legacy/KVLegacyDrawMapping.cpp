// The mapping of older graphic attributes and drawing objects onto the converter's drawing
// holders: the corner word, pen, brush and shade blocks take the current layout, the object
// record, its points and arrowheads are copied.
#include <algorithm>
#include <cstring>

#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/LegacyText.h"
#include "platform/base/ByteIO.h"

// The current layout has one more byte, set to 255, at offset 12. The two words and four bytes
// that followed the first 12 bytes therefore move up by two, from 12, 14 and 16 to 14, 16 and 18.
// Without an older body the target is left as it was, which keeps the defaults set by
// ConvertGrapAttBlocks.
void KVLegacyDoc::ConvertPen(KVConvRecordHolder& target, const KVConvRecordHolder* older)
{
    if (!older || !older->HasBody())
        return;
    const BYTE* from = older->BodyIfAny();
    target.SetBody(nullptr, 0);
    BYTE* to = target.Body();
    std::memcpy(to, from, 12);
    to[12] = 255;
    StoreU16(to + 14, LoadU16(from + 12));
    StoreU16(to + 16, LoadU16(from + 14));
    std::memcpy(to + 18, from + 16, 4);
}

// The first 28 bytes keep their place, 255 goes in at 28, and the word and two bytes behind it
// move up by two. The kind and colour are then adjusted in the new layout.
void KVLegacyDoc::ConvertBrush(KVConvRecordHolder& target, const KVConvRecordHolder* older)
{
    if (!older || !older->HasBody())
        return;
    const BYTE* from = older->BodyIfAny();
    target.SetBody(nullptr, 0);
    BYTE* to = target.Body();
    std::memcpy(to, from, 28);
    to[28] = 255;
    StoreU16(to + 30, LoadU16(from + 28));
    to[32] = from[30];
    to[33] = from[31];
    const WORD kind = LoadU16(to + 30);
    const DWORD colour = LoadU32(to + 20);
    // Kind 1 with colour 0xFFFFFFFF becomes kind 0, and kind 0 ends up with colour 0xFFFFFF
    // whatever it had. So kind 0 with 0x0000FF gets 0xFFFFFF, while kind 1 with 0x0000FF stays
    // unchanged.
    if (kind == 1 && colour == 0xFFFFFFFF) {
        StoreU16(to + 30, 0);
        StoreU32(to + 20, 0xFFFFFF);
    } else if (kind == 0 && colour != 0xFFFFFF) {
        StoreU32(to + 20, 0xFFFFFF);
    }
    // Dropped first, so that a brush without extra data does not keep what the target held before.
    target.DropExtra();
    if (older->HasExtra())
        target.SetExtra(older->Extra());
}

// The same shift as for the pen, at another place: 255 is put at 4, the six bytes from 4 go to 6,
// and the word at 10 goes to 12.
void KVLegacyDoc::ConvertShade(KVConvRecordHolder& target, const KVConvRecordHolder* older)
{
    if (!older || !older->HasBody())
        return;
    const BYTE* from = older->BodyIfAny();
    target.SetBody(nullptr, 0);
    BYTE* to = target.Body();
    std::memcpy(to, from, 4);
    to[4] = 255;
    std::memcpy(to + 6, from + 4, 6);
    StoreU16(to + 12, LoadU16(from + 10));
}

// The class-qualified InitDefaults resets the graphic attributes only, even when target is a whole
// drawing object. ConvertDrawObj relies on this, because it has filled the object record and
// arrowheads before it calls here.
void KVLegacyDoc::ConvertGrapAttBlocks(KVConvGrapAtt& target, const KVOldGrapAttRec& older)
{
    // Whatever the older group lacks keeps the defaults, so every record can be written.
    target.KVConvGrapAtt::InitDefaults();
    if (older.m_corner && older.m_corner->HasBody())
        target.m_roundness.SetBody(older.m_corner->BodyIfAny(), 4);
    ConvertPen(target.m_pen, older.m_pen.get());
    ConvertBrush(target.m_brush, older.m_brush.get());
    ConvertShade(target.m_shade, older.m_shade.get());
}

// Defaults come first, then each part the older object has replaces its own, so a missing
// arrowhead keeps the default one.
void KVLegacyDoc::ConvertDrawObj(KVConvDrawObj& target, const KVOldDrawObjRec& older)
{
    target.InitDefaults();
    if (older.m_object && older.m_object->HasBody()) {
        // The copied body brings its point count at 68 along. If no points are held, the count is
        // set to 0 below, so that it agrees with the data.
        target.m_object.SetBody(older.m_object->BodyIfAny(), 76);
        // The points are those the older record really holds (its reader checked the count).
        if (older.m_object->HasExtra())
            target.m_object.SetExtra(older.m_object->Extra());
        else
            StoreU32(target.m_object.Body() + 68, 0);
    }
    if (older.m_startArrow && older.m_startArrow->HasBody())
        target.m_startArrow.SetBody(older.m_startArrow->BodyIfAny(), 28);
    if (older.m_endArrow && older.m_endArrow->HasBody())
        target.m_endArrow.SetBody(older.m_endArrow->BodyIfAny(), 28);
    ConvertGrapAttBlocks(target, older);
}

void KVLegacyDoc::ConvertDefaultGrapAtt()
{
    KVConvGrapAtt& target = m_convertedDoc->m_grapAtt;
    if (m_attributes.m_grapAtt)
        ConvertGrapAttBlocks(target, *m_attributes.m_grapAtt);
    else
        target.InitDefaults();
}

DWORD MapAutoShapeType(DWORD older)
{
    struct Range {
        DWORD first, last;
        // A list longer than one entry needs exactly last - first + 1 entries, since the lookup
        // indexes it without a further check.
        std::initializer_list<WORD> current;  // one per older number, or one start counted up
    };
    static const Range kRanges[] = {
        {1, 5, {200}},
        {6, 10, {216, 215, 214, 212, 225}},
        {11, 20, {218, 237, 230, 239, 224, 236, 231, 233, 217, 238}},
        {21, 28, {226, 205, 235, 219, 227, 206, 220, 125}},
        {29, 29, {308}},
        {30, 34, {207}},
        {35, 35, {107}},
        {100, 108, {300, 305, 310, 315, 311, 316, 129, 307, 312}},
        {200, 209, {407, 400, 401, 406, 431, 424, 425, 430, 433, 426}},
        {210, 219, {427, 432, 409, 402, 403, 408, 411, 404, 405, 410}},
        {301, 310, {501, 507, 508, 500, 521, 514, 522, 515, 529, 536}},
        {311, 320, {528, 535, 509, 502, 510, 503, 524, 517, 523, 516}},
        {321, 328, {505, 512, 504, 511, 526, 519, 525, 518}},
        {329, 338, {600, 604, 613, 609, 612, 608, 616, 620, 621, 617}},
        {339, 347, {606, 602, 603, 607, 614, 610, 611, 615, 618}},
        {401, 406, {303, 308, 317, 304, 309, 319}},
    };
    for (const Range& range : kRanges) {
        if (older < range.first || older > range.last)
            continue;
        const DWORD offset = older - range.first;
        // A single entry is the start of a run: 32 lies in 30 to 34, offset 2, and gives 207 + 2 =
        // 209. In a full list the offset picks the entry, so 12 gives the second of its range,
        // 237. Numbers in the gaps, such as 36 to 99, fall through to 0.
        if (range.current.size() == 1)
            return *range.current.begin() + offset;
        return *(range.current.begin() + offset);
    }
    return 0;
}

// Builds the shape in three parts: the family block chosen by the tag, the shape record with its
// type number mapped, and the drawing object they share with other objects. A tag outside the six
// known ones, or a frame without a shape, gives null.
std::unique_ptr<KVConvAutoShape> KVLegacyDoc::ConvertAutoShape(const KVLegacyFrame& older)
{
    const DWORD tag = LoadU32(older.Record() + 116);
    if (tag < 0x11010b00 || tag > 0x11010b05 || !older.m_shape)
        return nullptr;
    const KVOldTemplateRec& shape = *older.m_shape;
    auto converted = std::make_unique<KVConvAutoShape>(tag);
    std::vector<LONG> parameters;
    // Only whole 32-bit values are taken: an extension of 10 bytes gives two, and its last two
    // bytes are ignored.
    if (shape.m_extension && shape.m_extension->HasBody())
        for (DWORD at = 0; at + 4 <= shape.m_extension->BodySize(); at += 4)
            parameters.push_back(static_cast<LONG>(LoadU32(shape.m_extension->BodyIfAny() + at)));
    std::vector<LONG> family;
    // Each tag has a block of fixed length, 8, 5, 5, 4 or 14 words for 0x11010b01 to 0x11010b05,
    // and 0x11010b00 has none.
    switch (tag) {
    case 0x11010b01:
        family = {-1, -1, -1, -1, 0, 0, 0, 0};
        break;
    case 0x11010b02:
        family = {parameters.empty() ? 0 : parameters[0], -1, -1, -1, -1};
        break;
    case 0x11010b03:
        // Differs from the case above only without parameters: here all five words are 0, there
        // only the first is 0 and the rest are -1.
        family = parameters.empty() ? std::vector<LONG>(5, 0) : std::vector<LONG>{parameters[0], -1, -1, -1, -1};
        break;
    case 0x11010b04:
        family = {-1, -1, -1, -1};
        break;
    case 0x11010b05:
        // Without its six measures a block arrow gets no block at all.
        if (!parameters.empty()) {
            // Missing measures count as 0 and those past the sixth are dropped. Measures 7, 8, 9
            // give 7, 8, 9, 0, 0, 0 and then eight words of -1.
            family.assign(6, 0);
            for (size_t i = 0; i < parameters.size() && i < 6; ++i)
                family[i] = parameters[i];
            family.insert(family.end(), 8, -1);
        }
        break;
    default:
        break;
    }
    for (LONG word : family) {
        BYTE bytes[4];
        StoreU32(bytes, static_cast<DWORD>(word));
        converted->m_family.insert(converted->m_family.end(), bytes, bytes + 4);
    }
    if (shape.m_shape && shape.m_shape->HasBody()) {
        const BYTE* from = shape.m_shape->BodyIfAny();
        BYTE* to = converted->m_shape.Body();
        // Only the type number in the first four bytes is translated; the 68 bytes after it are
        // copied as they are.
        StoreU32(to, MapAutoShapeType(LoadU32(from)));
        std::memcpy(to + 4, from + 4, 68);
        if (shape.m_shape->HasExtra())
            converted->m_shape.SetExtra(shape.m_shape->Extra());
    } else {
        converted->m_shape.Body();
    }
    ConvertDrawObj(*converted, shape);
    return converted;
}

// The drawing object must be converted first, because the point count in target's object record
// sizes the end of the extra data below.
void KVLegacyDoc::ConvertTextArt(KVConvTexture& target, const KVOldTextureRec& older)
{
    ConvertDrawObj(target, older);
    if (!older.m_texture || !older.m_texture->HasBody())
        return;
    const BYTE* from = older.m_texture->BodyIfAny();
    BYTE* to = target.m_texture.Body();
    std::memcpy(to, from, 52);
    // The 32-byte face name is widened to UTF-16. It has the 64 bytes from 52 up to the text
    // length at 116, and the fields behind it move accordingly.
    const std::vector<BYTE> face = WidenLegacyField(from + 52, 32);
    std::memcpy(to + 52, face.data(), face.size());
    to[118] = from[86];
    std::memcpy(to + 119, from + 87, 3);
    const std::vector<BYTE> empty;
    const std::vector<BYTE>& tail = older.m_texture->HasExtra() ? older.m_texture->Extra() : empty;
    // The older length counts bytes and may exceed what the tail holds, so it is limited to the
    // tail. The length stored at 116 counts UTF-16 units instead.
    const size_t textBytes = std::min<size_t>(LoadU16(from + 84), tail.size());
    std::vector<BYTE> extra;
    const size_t units = AppendWidened(extra, tail.data(), textBytes);
    StoreU16(to + 116, static_cast<WORD>(std::min<size_t>(units, 0xFFFF)));
    // One byte per point follows the text, as many as the converted object says it has.
    const size_t kinds = target.m_object.HasBody() ? LoadU32(target.m_object.BodyIfAny() + 68) : 0;
    const size_t kept = std::min(kinds, tail.size() - textBytes);
    extra.insert(extra.end(), tail.begin() + static_cast<long>(textBytes), tail.begin() + static_cast<long>(textBytes + kept));
    // Bytes the tail lacks are filled with zeros. With 4 text bytes that widen to 2 units, 5
    // points and a tail of 7 bytes, 3 bytes are kept and the extra data grows from 7 to 9.
    extra.resize(2 * units + kinds, 0);
    target.m_texture.SetExtra(std::move(extra));
}
