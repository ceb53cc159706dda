/*
 * Turns frames and pictures into the OfficeArt records of a Word document, held as a flat list and
 * then streamed out. Containers nest only through the open indexes: Append adds each record's size
 * to the open containers named for it, so the lengths are in place before WriteRecords runs. Shape
 * properties take a separate path: the property methods queue them, and AddOpt turns the queue
 * into one record and empties it. The calling order is therefore the file order, and a container
 * must be opened before what belongs in it.
 */
#include "filters/word/KVOfficeArtBuilder.h"

#include <algorithm>
#include <utility>

#include "docmodel/KVFrame.h"
#include "docmodel/KVGrapAtt.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplate.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordPictureExport.h"
#include "platform/base/CArchive.h"
#include "platform/base/MulDiv.h"

namespace {

// Writes the low bytes of v, lowest first, and drops the rest: 0x00FF in two bytes gives FF 00.
void Put(std::vector<BYTE>& out, DWORD v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutRect(std::vector<BYTE>& out, const RECT& r)
{
    Put(out, static_cast<DWORD>(r.left), 4);
    Put(out, static_cast<DWORD>(r.top), 4);
    Put(out, static_cast<DWORD>(r.right), 4);
    Put(out, static_cast<DWORD>(r.bottom), 4);
}

// The 36-byte picture store entry.
void PutFbse(std::vector<BYTE>& out, int blipType, const std::array<BYTE, 16>& uid, DWORD size, DWORD foDelay)
{
    const bool metafile = blipType == 2 || blipType == 3;
    out.push_back(static_cast<BYTE>(blipType));
    out.push_back(static_cast<BYTE>(metafile ? 4 : blipType));
    out.insert(out.end(), uid.begin(), uid.end());
    Put(out, 0x00FF, 2);
    Put(out, size, 4);
    Put(out, 1, 4);
    // foDelay starts at byte 28 of the entry: 1 + 1 + 16 + 2 + 4 + 4. WriteRecords relies on that
    // distance, so the fields before it must keep their sizes.
    Put(out, foDelay, 4);
    out.push_back(0);
    out.push_back(0);
    out.push_back(0x94);
    out.push_back(0x01);
}

// The 34-byte header of a compressed metafile.
void PutMetafileHeader(std::vector<BYTE>& out, const KVWordExportPicture& p)
{
    Put(out, p.uncompressedSize, 4);
    PutRect(out, p.bounds);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, static_cast<DWORD>(p.data.size()), 4);
    out.push_back(0);
    out.push_back(0xFE);
}

} // namespace

// One twip is 914400 / 1440 = 635 EMU, so 200 twips become 127000.
LONG KVOfficeArtBuilder::Emu(LONG twips)
{
    return MulDiv(twips, 914400, 1440);
}

// Starts a container as a record of length 0 with version 15. The index is stored only after
// Append, so the container never counts in itself. Storing it also ends the growth of an earlier
// container at the same level.
void KVOfficeArtBuilder::Open(DWORD type, DWORD instance, Level level, std::initializer_list<Level> in)
{
    const int index = Append(15, instance, type, {}, in);
    m_open[level] = index;
}

// Adds the record and lengthens the listed open containers by the 8-byte header plus the data;
// levels at -1 are skipped. A record with 4 bytes of data adds 12 to each. An ancestor not listed
// does not grow, which is why a nested group needs Grow for the group around it.
int KVOfficeArtBuilder::Append(DWORD version, DWORD instance, DWORD type, std::vector<BYTE> data,
                               std::initializer_list<Level> in)
{
    Record r;
    r.version = version;
    r.instance = instance;
    r.type = type;
    r.length = static_cast<DWORD>(data.size());
    r.data = std::move(data);
    for (Level level : in) {
        if (m_open[level] >= 0)
            m_records[static_cast<size_t>(m_open[level])].length += 8 + r.length;
    }
    m_records.push_back(std::move(r));
    return static_cast<int>(m_records.size()) - 1;
}

void KVOfficeArtBuilder::AddSimple(DWORD type, DWORD version, DWORD instance, DWORD value)
{
    std::vector<BYTE> d;
    Put(d, value, 4);
    Append(version, instance, type, std::move(d), {kTop, kGroup, kShape});
}

void KVOfficeArtBuilder::AddDgg(DWORD spidMax, DWORD cidcl, DWORD cspSaved, DWORD cdgSaved, DWORD dgid, DWORD cspidCur)
{
    std::vector<BYTE> d;
    for (DWORD v : {spidMax, cidcl, cspSaved, cdgSaved, dgid, cspidCur})
        Put(d, v, 4);
    Append(0, 0, 0xF006, std::move(d), {kTop});
}

// foDelay goes out as 0 here; passing the returned index to WriteWithBlipFixups yields the stream
// offset at which it lies.
int KVOfficeArtBuilder::AddBlipStoreEntry(const KVWordExportPicture& picture)
{
    int type = BlipTypeOf(picture.kind);
    DWORD size = static_cast<DWORD>(picture.data.size());
    const bool metafile = type == 2 || type == 3;
    std::vector<BYTE> d;
    // The size covers the whole BLIP record: 8 header bytes, a 16-byte id and one tag byte make
    // 25. A metafile has its 34-byte header in place of the tag, hence 33 more. With 1000 bytes of
    // data that is 1025 or 1058.
    PutFbse(d, type, std::array<BYTE, 16>{}, size + 25 + (metafile ? 33 : 0), 0);
    return Append(2, static_cast<DWORD>(type), 0xF007, std::move(d), {kTop, kBlipStore});
}

// Belongs last in the drawing group: WriteRecords puts an extra byte straight after this record,
// which no container length includes.
void KVOfficeArtBuilder::AddSplitMenuColors()
{
    std::vector<BYTE> d;
    for (DWORD v : {0x0000FFFFu, 0x00FF0000u, 0x00808080u, 0x100000F7u})
        Put(d, v, 4);
    Append(0, 4, 0xF11E, std::move(d), {kTop});
}

void KVOfficeArtBuilder::AddDg(DWORD csp, DWORD spidCur)
{
    std::vector<BYTE> d;
    Put(d, csp, 4);
    Put(d, spidCur, 4);
    Append(0, 1, 0xF008, std::move(d), {kTop});
}

void KVOfficeArtBuilder::AddSpgr(const RECT& rect)
{
    std::vector<BYTE> d;
    PutRect(d, rect);
    Append(1, 0, 0xF009, std::move(d), {kTop, kGroup, kShape});
}

void KVOfficeArtBuilder::AddShape(DWORD type, DWORD spid, DWORD flags)
{
    std::vector<BYTE> d;
    Put(d, spid, 4);
    Put(d, flags, 4);
    Append(2, type, 0xF00A, std::move(d), {kTop, kGroup, kShape});
}

void KVOfficeArtBuilder::AddChildAnchor(const RECT& rect)
{
    std::vector<BYTE> d;
    PutRect(d, rect);
    Append(0, 0, 0xF00F, std::move(d), {kTop, kGroup, kShape});
}

// Writes the current text id and then moves to the next, from 0x10000 to 0x20000. AddTextId reads
// the id without moving it, so a shape's properties must be queued before this call for both to
// agree.
void KVOfficeArtBuilder::AddClientTextbox()
{
    AddSimple(0xF00D, 0, 0, m_textId);
    m_textId += 0x10000;
}

void KVOfficeArtBuilder::AddBlipEntryWithBlip(const KVWordExportPicture& picture)
{
    const int type = BlipTypeOf(picture.kind);
    const bool metafile = picture.IsMetafile();
    const DWORD d = static_cast<DWORD>(picture.data.size());
    const std::array<BYTE, 16> id = ComputeBlipId(picture.data.data(), picture.data.size(), 0);
    std::vector<BYTE> out;
    PutFbse(out, type, id, d + 25 + (metafile ? 33 : 0), 68);
    Put(out, static_cast<DWORD>(BlipInstance(picture.kind)) * 16, 2);
    Put(out, BlipRecordType(picture.kind), 2);
    // The length leaves out the BLIP's own 8 header bytes, unlike the size in the entry: 1000
    // bytes of metafile give 1050 here and 1058 there.
    Put(out, d + 17 + (metafile ? 33 : 0), 4);
    out.insert(out.end(), id.begin(), id.end());
    if (metafile)
        PutMetafileHeader(out, picture);
    else
        out.push_back(0xFF);
    out.insert(out.end(), picture.data.begin(), picture.data.end());
    Append(2, static_cast<DWORD>(type), 0xF007, std::move(out), {kTop});
}

// Closing only forgets the indexes, as the lengths already grew with each Append. The top
// container stays open, and without withGroup further shapes still count in the group.
void KVOfficeArtBuilder::CloseShapeContainers(bool withGroup)
{
    m_open[kShape] = -1;
    if (withGroup)
        m_open[kGroup] = -1;
}

void KVOfficeArtBuilder::AddProperty(DWORD id, DWORD value, DWORD fBid, DWORD fComplex)
{
    m_properties.push_back({id, fBid, fComplex, value});
}

// Packs the queue into one record: 6 bytes per property, then the complex data in one block. An
// empty queue writes no record.
void KVOfficeArtBuilder::AddOpt()
{
    if (m_properties.empty())
        return;
    std::vector<BYTE> d;
    for (const Property& p : m_properties) {
        // The id shares its word with two flags: 0x0104 with fBid becomes 0x4104, and 0x0145 with
        // both becomes 0xC145. Ids must stay below 0x4000.
        Put(d, p.id + 0x4000 * p.fBid + 0x8000 * p.fComplex, 2);
        Put(d, p.value, 4);
    }
    d.insert(d.end(), m_complex.begin(), m_complex.end());
    Append(3, static_cast<DWORD>(m_properties.size()), 0xF00B, std::move(d), {kTop, kGroup, kShape});
    m_properties.clear();
    m_complex.clear();
}

// Replaces whatever was queued. The complex buffer is emptied too, so the list passed in cannot
// bring complex data with it.
void KVOfficeArtBuilder::AddOptFrom(const std::vector<Property>& properties)
{
    m_properties = properties;
    m_complex.clear();
    AddOpt();
}

// Distances equal to 181 at the sides or 0 at top and bottom are left out of the record; only
// other values are written. A left distance of 200 goes out as 127000.
void KVOfficeArtBuilder::AddWrapDistances(LONG left, LONG top, LONG right, LONG bottom)
{
    if (left != 181)
        AddProperty(0x0384, static_cast<DWORD>(Emu(left)));
    if (top != 0)
        AddProperty(0x0385, static_cast<DWORD>(Emu(top)));
    if (right != 181)
        AddProperty(0x0386, static_cast<DWORD>(Emu(right)));
    if (bottom != 0)
        AddProperty(0x0387, static_cast<DWORD>(Emu(bottom)));
}

void KVOfficeArtBuilder::AddTextMargins(const KVFrame& frame)
{
    const RECT& m = frame.m_textMargins;
    if (m.left != 142)
        AddProperty(0x0081, static_cast<DWORD>(Emu(m.left)));
    if (m.top != 74)
        AddProperty(0x0082, static_cast<DWORD>(Emu(m.top)));
    if (m.right != 142)
        AddProperty(0x0083, static_cast<DWORD>(Emu(m.right)));
    if (m.bottom != 74)
        AddProperty(0x0084, static_cast<DWORD>(Emu(m.bottom)));
    if (frame.m_direction == 1)
        AddProperty(0x0088, 1);
}

// The third argument, fBid, marks the value as a picture id. The counter moves on with each use
// and is shared with the patterned fills, so the store has to be filled in the order in which
// shapes pass through here.
void KVOfficeArtBuilder::AddPictureProperties()
{
    AddProperty(0x0104, m_pictureId++, 1);
    AddProperty(0x01FF, 0x00080000);
}

bool KVOfficeArtBuilder::AddLineProperties(const KVDrawObj* object)
{
    if (!object || object->m_pen.style == 0)
        return false;
    const KVDPen& pen = object->m_pen;
    AddProperty(0x01C0, pen.foreColor == 0xFF000000 ? 0 : pen.foreColor);
    // Twips to EMU, at 635 each: width 15 gives 9525. A width of 0 or less counts as 1.
    AddProperty(0x01CB, static_cast<DWORD>(std::max<LONG>(pen.width, 1) * 12700 / 20));
    // Pen styles 1 to 5 select a value of 0x01CE and styles 6 to 9 a value of 0x01CD; style 6
    // lands on the sixth pair, 0x01CD with 1.
    static constexpr std::pair<DWORD, DWORD> kStyles[] = {{0x01CE, 0}, {0x01CE, 2}, {0x01CE, 1}, {0x01CE, 3}, {0x01CE, 4},
                                                          {0x01CD, 1}, {0x01CD, 3}, {0x01CD, 2}, {0x01CD, 4}};
    if (pen.style >= 1 && pen.style <= 9)
        AddProperty(kStyles[pen.style - 1].first, kStyles[pen.style - 1].second);
    // Kinds 10 to 17 repeat the results of 1 to 8, so 5 and 14 both give 4. Any other kind gives
    // 0, no head.
    auto arrow = [](LONG kind) -> DWORD {
        if ((kind >= 1 && kind <= 4) || (kind >= 10 && kind <= 13))
            return 1;
        if (kind == 5 || kind == 6 || kind == 14 || kind == 15)
            return 4;
        if (kind == 7 || kind == 8 || kind == 16 || kind == 17)
            return 3;
        return 0;
    };
    // A line drawn upwards is written flipped (AddShapeForFrame), so its start lies at the other
    // end of the shape Word reads: the heads change places with it. The start head's tip and
    // direction points say which way the line runs.
    LONG start = object->m_startHead.m_kind, end = object->m_endHead.m_kind;
    if (object->m_startHead.m_direction.y < object->m_startHead.m_tip.y)
        std::swap(start, end);
    AddProperty(0x01D0, arrow(start));
    AddProperty(0x01D1, arrow(end));
    return true;
}

bool KVOfficeArtBuilder::AddFillProperties(const KVGrapAtt* attributes)
{
    if (!attributes || attributes->m_brush.fillKind == 0)
        return false;
    const KVDBrush& brush = attributes->m_brush;
    const LONG kind = brush.fillKind;
    DWORD type = 0;
    switch (kind) {
    // For kind 1 the mode decides: up to 2 is a plain colour, while 3 and above is a pattern,
    // which takes a picture id further down.
    case 1: type = brush.fillMode > 2 ? 1 : 0; break;
    case 2: type = 7; break;
    case 8: case 9: type = brush.centreX == 50 ? 6 : 5; break;
    case 21: type = 3; break;
    default: type = 0; break;
    }
    AddProperty(0x0180, type);
    if (kind == 21)
        return false;
    if (kind != 1 || brush.fillMode < 3) {
        AddProperty(0x0181, brush.foreColor);
        return brush.foreColor != 0xFFFFFFFF;
    }
    AddProperty(0x0181, brush.foreColor);
    AddProperty(0x0183, brush.backColor);
    AddProperty(0x0186, m_pictureId++, 1);
    AddProperty(0x01FF, 0x00080000);
    return true;
}

// Writes the outline as two arrays, vertices and path segments, each led by three words that start
// with the element count. The properties hold only the array sizes; the arrays wait in m_complex
// until AddOpt writes them.
void KVOfficeArtBuilder::AddPolygonGeometry(const KVFrame& frame, const KVDrawObj& object)
{
    int count = 0;
    const POINT* points = object.GetPointBuffer(&count);
    // A null buffer counts as no points, and the upper limit keeps the count within its 16-bit
    // field.
    count = points ? std::clamp(count, 0, 16000) : 0;
    const bool closed = object.IsClosed(), curve = object.IsCurved();
    AddProperty(0x0142, static_cast<DWORD>(frame.GetWidth(FALSE)));
    AddProperty(0x0143, static_cast<DWORD>(frame.GetHeight(FALSE)));
    AddProperty(0x0144, closed ? (curve ? 3 : 1) : (curve ? 2 : 0));
    std::vector<BYTE> vertices;
    Put(vertices, static_cast<DWORD>(count), 2);
    Put(vertices, static_cast<DWORD>(count), 2);
    Put(vertices, 0xFFF0, 2);
    for (int i = 0; i < count; ++i) {
        Put(vertices, static_cast<WORD>(points[i].x - frame.m_rect.left), 2);
        Put(vertices, static_cast<WORD>(points[i].y - frame.m_rect.top), 2);
    }
    // A curve has one start point and three more per segment, so 7 points give 7 / 3 = 2 segments;
    // 4 points of a polyline give 3.
    const int s = curve ? count / 3 : std::max(count - 1, 0);
    std::vector<WORD> elements{0x4000};
    for (int i = 0; i < s; ++i) {
        elements.push_back(curve ? 0xAD00 : 0xAC00);
        elements.push_back(curve ? 0x2001 : 0x0001);
    }
    std::vector<BYTE> segments;
    if (closed) {
        // A closed path has 1 + 2s + 3 elements, which equals (s + 2) * 2. The second count is the
        // next multiple of 4 above that: s = 3 has 10 elements and writes 12, s = 2 has 8 and also
        // writes 12.
        elements.insert(elements.end(), {0xAC00, 0x6001, 0x8000});
        Put(segments, static_cast<DWORD>((s + 2) * 2), 2);
        Put(segments, static_cast<DWORD>(2 * s + 6 + (s % 2 == 0 ? 2 : 0)), 2);
    } else {
        // An open path has one element fewer, 2s + 3, rounded up the same way: 9 to 12 for s = 3,
        // 7 to 8 for s = 2.
        elements.insert(elements.end(), {0xAC00, 0x8000});
        Put(segments, static_cast<DWORD>(2 * s + 3), 2);
        Put(segments, static_cast<DWORD>(2 * s + 3 + (s % 2 ? 3 : 1)), 2);
    }
    Put(segments, 2, 2);
    for (WORD e : elements)
        Put(segments, e, 2);
    // Four open points joined by lines take 6 + 4 * 4 = 22 bytes of vertices and 6 + 9 * 2 = 24 of
    // segments. The data appended below must keep the order of these two properties, as the sizes
    // alone divide the block.
    AddProperty(0x0145, static_cast<DWORD>(vertices.size()), 1, 1);
    AddProperty(0x0146, static_cast<DWORD>(segments.size()), 1, 1);
    AddProperty(0x017F, 1);
    AddProperty(0x01FF, 0x10);
    m_complex.insert(m_complex.end(), vertices.begin(), vertices.end());
    m_complex.insert(m_complex.end(), segments.begin(), segments.end());
}

// The order of the tests matters: an outline on a non-graphic frame wins over everything, and a
// frame holding lines never falls back to its content. Content that is not a KVDrawObj comes out
// as null, like a missing one.
const KVDrawObj* KVOfficeArtBuilder::FillSource(const KVFrame& frame, bool inGroup)
{
    const auto* outline = dynamic_cast<const KVDrawObj*>(frame.m_pOutlineShape);
    const auto* content = dynamic_cast<const KVDrawObj*>(frame.m_pContent);
    if (!frame.IsGraphicFrame() && outline)
        return outline;
    if (frame.HoldsLines())
        return outline;
    if (frame.m_kind == frame_kind::kOleObject || IsPictureFrame(&frame))
        return nullptr;
    if (frame.m_kind == frame_kind::kTable && inGroup)
        return nullptr;
    return content;
}

// Excludes the cases AddFrameProperties tests before its picture branch, so an outside caller gets
// the same answer as that branch. A new case put ahead of it there has to be excluded here too.
bool KVOfficeArtBuilder::ShowsPicture(const KVFrame& frame)
{
    const bool outline = dynamic_cast<const KVDrawObj*>(frame.m_pOutlineShape) != nullptr;
    return (frame.IsGraphicFrame() || !outline) && !frame.HoldsLines() && frame.m_kind != frame_kind::kOleObject &&
           frame.m_kind != frame_kind::kTextArt && IsPictureFrame(&frame);
}

bool KVOfficeArtBuilder::AddFrameProperties(const KVFrame& frame, bool inGroup, bool pictureInStore)
{
    const auto* outline = dynamic_cast<const KVDrawObj*>(frame.m_pOutlineShape);
    const auto* content = dynamic_cast<const KVDrawObj*>(frame.m_pContent);
    const KVDrawObj* source = FillSource(frame, inGroup);
    // The details are queued first and the on/off switch after them, because the switch needs
    // their result. A null source switches both fill and line off.
    auto fillAndLine = [this, source] {
        AddFilled(AddFillProperties(source));
        AddLine(AddLineProperties(source));
    };
    const RECT& wrap = frame.m_outerMargins;
    bool textBox = false;
    if (frame.IsGraphicFrame() || !outline) {
        if (frame.HoldsLines()) {
            AddTextId();
            AddTextMargins(frame);
            fillAndLine();
            textBox = true;
        } else if (frame.m_kind == frame_kind::kOleObject) {
            AddWrapDistances(wrap.left, wrap.top, wrap.right, wrap.bottom);
            return false;
        } else if (frame.m_kind == frame_kind::kTextArt) {
            AddTextId();
            AddTextMargins(frame);
            fillAndLine();
            textBox = true;
        } else if (ShowsPicture(frame)) {
            // A picture id is taken only for a picture in the store; otherwise the counter would
            // run ahead of the store entries.
            if (pictureInStore)
                AddPictureProperties();
            else
                AddProperty(0x01FF, 0x00080000);
            return false;
        } else if (frame.m_kind == frame_kind::kPolygon && content) {
            AddPolygonGeometry(frame, *content);
            fillAndLine();
        } else if (frame.m_kind == frame_kind::kTable && inGroup) {
            AddFilled(false);
            AddLine(false);
        } else {
            fillAndLine();
        }
        AddWrapDistances(wrap.left, wrap.top, wrap.right, wrap.bottom);
        return textBox;
    }
    if (frame.HoldsLines()) {
        AddTextId();
        AddTextMargins(frame);
        textBox = true;
    }
    fillAndLine();
    const RECT& inner = frame.m_textMargins;
    AddWrapDistances(inner.left, inner.top, inner.right, inner.bottom);
    return textBox;
}

// The position in the array is the bit number, so the order must not change: child is bit 1, flipH
// bit 6, flipV bit 7, anchor bit 9. Child and anchor together give 0x202.
DWORD KVOfficeArtBuilder::PackShapeFlags(bool group, bool child, bool patriarch, bool deleted, bool ole, bool master,
                                         bool flipH, bool flipV, bool connector, bool anchor, bool background, bool spt)
{
    const bool bits[] = {group, child, patriarch, deleted, ole, master, flipH, flipV, connector, anchor, background, spt};
    DWORD flags = 0;
    for (int i = 0; i < 12; ++i)
        flags |= bits[i] ? 1u << i : 0u;
    return flags;
}

// Kinds not listed are returned unchanged and so serve directly as shape types. Kinds 7 and 10
// both become 3.
int KVOfficeArtBuilder::MapFrameKindToShapeType(int kind)
{
    switch (kind) {
    case 3: return 202;
    case 4: return 20;
    case 5: return 1;
    case 6: return 2;
    case 7: return 3;
    case 8: return 0;
    case 9: return 19;
    case 10: return 3;
    case 14: return 1;
    case 22: return 136;
    default: return kind;
    }
}

// Both ends of a range are included: 203 falls in 201 to 204 and gives 109. Codes in the gaps,
// such as 150, give -1, which AddShapeForFrame turns into type 1.
int KVOfficeArtBuilder::MapAutoShapeType(int code)
{
    // Ranges of codes that share a shape type, then single codes.
    struct Range { int from, to, type; };
    static constexpr Range kTable[] = {
        {100, 100, 5}, {101, 101, 9}, {102, 102, 84}, {103, 103, 74}, {104, 104, 85}, {105, 105, 6},
        {106, 106, 10}, {107, 107, 3}, {108, 108, 73}, {109, 109, 86}, {110, 110, 7}, {111, 111, 11},
        {112, 112, 96}, {113, 113, 183}, {114, 114, 87}, {115, 115, 8}, {116, 116, 21}, {117, 117, 23},
        {118, 118, 184}, {119, 119, 88}, {120, 120, 4}, {121, 121, 22}, {122, 122, 57}, {123, 123, 185},
        {124, 124, 186}, {125, 125, 56}, {126, 126, 16}, {127, 127, 95}, {128, 128, 99}, {129, 129, 65},
        {200, 200, 1}, {201, 204, 109}, {205, 205, 110}, {206, 206, 127}, {207, 211, 176}, {212, 212, 111},
        {213, 213, 128}, {214, 216, 109}, {217, 217, 112}, {218, 218, 113}, {219, 219, 116}, {220, 220, 127},
        {221, 221, 123}, {222, 222, 120}, {223, 223, 132}, {224, 224, 118}, {225, 225, 130}, {226, 226, 117},
        {227, 227, 127}, {228, 228, 124}, {229, 229, 177}, {230, 230, 133}, {231, 231, 122}, {232, 232, 135},
        {233, 233, 134}, {234, 234, 125}, {235, 235, 130}, {236, 236, 121}, {237, 237, 131}, {238, 238, 119},
        {239, 239, 114}, {240, 240, 115}, {241, 241, 126},
        {300, 300, 54}, {301, 301, 108}, {302, 302, 98}, {303, 303, 187}, {304, 304, 58}, {305, 305, 53},
        {306, 306, 107}, {307, 307, 64}, {308, 308, 12}, {309, 309, 59}, {310, 311, 97}, {312, 312, 188},
        {313, 313, 71}, {314, 314, 92}, {315, 317, 59}, {318, 318, 72}, {319, 319, 60},
        {400, 400, 61}, {401, 411, 51}, {412, 412, 180}, {413, 413, 48}, {414, 414, 181}, {415, 415, 51},
        {416, 416, 179}, {417, 417, 45}, {418, 418, 47}, {419, 419, 49}, {420, 420, 50}, {421, 421, 52},
        {422, 422, 44}, {423, 423, 46}, {424, 424, 62}, {425, 426, 63}, {427, 428, 178}, {429, 429, 42},
        {430, 434, 41}, {435, 435, 43}, {436, 436, 106},
        {500, 500, 13}, {501, 501, 68}, {502, 503, 13}, {504, 506, 91}, {507, 507, 66}, {508, 508, 67},
        {509, 512, 13}, {513, 513, 101}, {514, 515, 89}, {516, 519, 13}, {520, 520, 93}, {521, 522, 89},
        {523, 526, 13}, {527, 527, 94}, {528, 529, 90}, {530, 530, 105}, {531, 531, 104}, {532, 532, 78},
        {533, 533, 79}, {534, 534, 15}, {535, 536, 90}, {537, 537, 102}, {538, 538, 103}, {539, 539, 77},
        {540, 540, 80}, {541, 541, 55},
        {600, 600, 69}, {601, 601, 78}, {602, 602, 81}, {603, 603, 69}, {604, 604, 70}, {605, 605, 82},
        {606, 607, 69}, {608, 609, 89}, {610, 611, 182}, {612, 613, 89}, {614, 615, 182}, {616, 617, 89},
        {618, 618, 76}, {619, 619, 83}, {620, 621, 89}};
    for (const Range& r : kTable) {
        if (code >= r.from && code <= r.to)
            return r.type;
    }
    return -1;
}

// The type comes from the template's autoshape code if that is not 0, from the frame's kind when
// there is no template, and from the outline tag when the template's code is 0.
void KVOfficeArtBuilder::AddShapeForFrame(const KVFrame& frame, DWORD spid, DWORD flags)
{
    int kind = frame.m_kind;
    const auto* content = dynamic_cast<const KVDrawObj*>(frame.m_pContent);
    if (kind == frame_kind::kLine && content) {
        int count = 0;
        const POINT* p = content->GetPointBuffer(&count);
        if (p && count >= 2) {
            if (p[1].x < p[0].x)
                flags |= 0x80;
            else if (p[1].y < p[0].y)
                flags |= 0x40;
        }
    } else if (kind == frame_kind::kArc) {
        flags |= 0xC0;
    }
    // Kinds 5 and 15 become 1 before the type is looked up, so 15 does not pass through the map
    // unchanged.
    if (kind == 5 || kind == 15)
        kind = 1;
    int type = kind;
    const auto* outline = dynamic_cast<const KVTemplate*>(frame.m_pOutlineShape);
    if (outline && outline->GetShapeType() != 0) {
        type = MapAutoShapeType(outline->GetShapeType());
        if (type < 0)
            type = 1;
    } else if (!outline) {
        if (kind == frame_kind::kRoundRect)
            type = content && content->GetCornerRoundness() != 0 ? 2 : 1;
        else
            type = MapFrameKindToShapeType(kind);
    } else {
        switch (frame.m_outlineShapeTag) {
        case 0x11010b01: case 0x11010b02: type = 1; break;
        case 0x11010b03: type = 61; break;
        case 0x11010b04: type = 12; break;
        case 0x11010b05: type = 13; break;
        default: type = kind; break;
        }
    }
    AddShape(static_cast<DWORD>(type), spid, flags);
}

int KVOfficeArtBuilder::Write(CArchive& ar) const
{
    return WriteRecords(ar, nullptr, nullptr, 0);
}

// The fixups follow record order, whatever the order of entries, and are added to what the vector
// already holds.
int KVOfficeArtBuilder::WriteWithBlipFixups(CArchive& ar, const std::vector<int>& entries, std::vector<DWORD>& fixups,
                                            DWORD tableOffset) const
{
    return WriteRecords(ar, &entries, &fixups, tableOffset);
}

int KVOfficeArtBuilder::WriteRecords(CArchive& ar, const std::vector<int>* entries, std::vector<DWORD>* fixups,
                                     DWORD offset) const
{
    int written = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const Record& r = m_records[i];
        // Version takes the low 4 bits, instance the next 12 and type the upper 16: type 0xF007,
        // instance 6, version 2 is 0xF0070062.
        written += WriteDWord(ar, r.version + 16 * r.instance + 65536 * r.type);
        written += WriteDWord(ar, r.length);
        // The count now stands just past the entry's header, and foDelay is 28 bytes into its
        // data. With offset 1000 and the header at 200, the fixup is 1000 + 208 + 28 = 1236.
        if (entries && std::find(entries->begin(), entries->end(), static_cast<int>(i)) != entries->end())
            fixups->push_back(offset + static_cast<DWORD>(written) + 28);
        const bool container = r.type == 0xF000 || r.type == 0xF002 || r.type == 0xF003 || r.type == 0xF004 ||
                               r.type == 0xF001;
        if (container)
            continue;
        if (!r.data.empty())
            ar.Write(r.data.data(), static_cast<UINT>(r.data.size()));
        written += static_cast<int>(r.data.size());
        if (r.type == 0xF11E) {
            // The drawing's one-byte location (main document) follows the drawing group.
            written += WriteZeroBytes(ar, 1);
        }
    }
    return written;
}
