// The page steps of the flat-file conversion: pages, objects as older frames, paragraphs as
// older lines with their character nodes, hyperlinks as fields, the footnote area and the
// header and footer segments.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "docmodel/DocFileLayout.h"
#include "legacy/FlatConversion.h"
#include "legacy/FlatDrawingData.h"
#include "legacy/FlatRecordHelpers.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/KVLegacyFrames.h"
#include "legacy/KVLegacyTable.h"
#include "platform/base/CString.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"

namespace {
using namespace flat_units;
using namespace flat_records;

// Serves both as the value at offset 116 of a frame record and as the tag of the shape record made
// for that frame.
constexpr DWORD kOutlineTag = 0x11010b01;

// Builds one eight-byte node: kind, flags, 16-bit shape and 32-bit value. Node lists are plain
// concatenations of these, so the last node starts eight bytes before the end, which
// ConvertHeaderFooter relies on.
std::vector<BYTE> Node(BYTE kind, BYTE flags, WORD shape, DWORD value)
{
    std::vector<BYTE> node(8, 0);
    node[0] = kind;
    node[1] = flags;
    StoreU16(node.data() + 2, shape);
    StoreU32(node.data() + 4, value);
    return node;
}

void Append(std::vector<BYTE>& to, const std::vector<BYTE>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

BYTE* FrameRecord(KVLegacyFrame& frame) { return frame.m_record->Body(); }

// A frame record of the list by 1-based index, or null.
KVLegacyFrame* FrameAt(KVLegacyFrameList& list, size_t index)
{
    return index >= 1 && index <= list.m_frames.size() ? list.m_frames[index - 1].get() : nullptr;
}

// Offset 4 holds a frame's own serial and offset 8 the serial of its partner. The link is made in
// both directions and replaces whatever partner either frame had.
void LinkFrames(KVLegacyFrame& a, KVLegacyFrame& b)
{
    StoreU32(FrameRecord(a) + 8, LoadU32(FrameRecord(b) + 4));
    StoreU32(FrameRecord(b) + 8, LoadU32(FrameRecord(a) + 4));
}

void SetMargins(BYTE* record, LONG a, LONG b, LONG c, LONG d)
{
    PutI32(record + 40, a);
    PutI32(record + 44, b);
    PutI32(record + 48, c);
    PutI32(record + 52, d);
}

// The empty paragraph a linked picture stands as: one paragraph mark.
KVLegacyLine EmptyLine()
{
    KVLegacyLine line;
    line.record = NewHolder(0x11010100, 28);
    BYTE* record = line.record->Body();
    PutI32(record, 200);
    PutI32(record + 4, 200);
    StoreU32(record + 12, 192);
    PutI32(record + 24, 1);
    line.nodes = Node(0, 0, 0, 10);
    return line;
}
}  // namespace

// Page numbers become relative to the header's base: with base 5, a stored 7 gives 3. Stored 10000
// and 10001 give -1, higher ones -2, and no page gives 0, so only a positive result on an ordinary
// page can pass the number test in ConvertObject.
LONG KVFlatConverter::FlatPageNumber(const KVFlatPage* page) const
{
    if (!page)
        return 0;
    const SHORT number = static_cast<SHORT>(page->U16(0));
    if (number < 10000)
        return LONG{number} - LONG{m_flat.HeaderU16(270)} + 1;
    return number <= 10001 ? -1 : -2;
}

void KVFlatConverter::ConvertAnchoredObjects()
{
    // Cleared first so that a second run replaces the frames. The null page makes ConvertObject
    // take the page from the object itself.
    m_legacy.m_anchoredFrames.m_frames.clear();
    for (const auto& object : m_flat.m_anchoredObjects)
        m_legacy.m_anchoredFrames.m_frames.push_back(ConvertObject(*object, nullptr, true));
}

void KVFlatConverter::ConvertMasterPages()
{
    // The first two entries of m_pages are kept for master pages. With a count of 1 the second is
    // left unconverted, but body pages still start at index 2.
    const size_t count = m_flat.m_header[281] == 2 ? 2 : 1;
    m_legacy.m_masterPages.clear();
    for (size_t i = 0; i < count && i < m_flat.m_pages.size(); ++i) {
        if (!m_flat.m_pages[i])
            AfxThrowUserException();
        auto page = std::make_unique<KVLegacyPage>();
        ConvertPage(*page, *m_flat.m_pages[i], static_cast<WORD>(i + 1));
        m_legacy.m_masterPages.push_back(std::move(page));
    }
}

void KVFlatConverter::ConvertBodyPages()
{
    m_legacy.m_bodyPages.clear();
    // Body pages are numbered from 1, so index 2 becomes page 1. A missing page ends the
    // conversion with an exception, since skipping it would leave a gap in the numbering.
    for (size_t i = 2; i < m_flat.m_pages.size(); ++i) {
        if (!m_flat.m_pages[i])
            AfxThrowUserException();
        auto page = std::make_unique<KVLegacyPage>();
        ConvertPage(*page, *m_flat.m_pages[i], static_cast<WORD>(i - 1));
        m_legacy.m_bodyPages.push_back(std::move(page));
    }
}

// Fills the page record first, then the header and footer areas, then the frames, and the extras
// last. ConvertPageExtras reads and changes what the earlier steps have stored, so this order has
// to stay.
void KVFlatConverter::ConvertPage(KVLegacyPage& target, const KVFlatPage& page, WORD number)
{
    const BYTE* p = page.record.data();
    target.m_record = NewHolder(0x11000000, KVLegacyPage::kRecordSize);
    BYTE* record = target.m_record->Body();
    const LONG width = TenthMm(LoadFloat(p + 3));
    const LONG height = TenthMm(LoadFloat(p + 7));
    PutI32(record, width);
    PutI32(record + 4, height);
    record[8] = p[2];
    // Set when the page is wider than high; it is worked out from the converted sizes.
    record[9] = height < width ? 1 : 0;
    StoreU16(record + 28, number);
    if (p[448]) {
        StoreU16(record + 30, p[12] == 2 ? 2 : 1);
        StoreU32(record + 32, 1);
    }

    // The page definition starts 132 bytes into the record, an offset that ConvertFootnoteArea and
    // ConvertHeaderFooter repeat. It holds four margins, then column counts for up to six bands,
    // band heights from 16, column widths from 40 and frame indexes from 232, the last two with
    // eight entries a band.
    BYTE* def = record + 132;
    const size_t margins[4] = {14, 16, 18, 20};
    for (int i = 0; i < 4; ++i)
        StoreU16(def + 2 * i, static_cast<WORD>(Mm(page.U16(margins[i]))));
    std::memcpy(def + 8, p + 22, 6);
    def[14] = p[13];
    for (int i = 0; i < 6; ++i)
        StoreU16(def + 16 + 2 * i, static_cast<WORD>(Mm(page.U16(28 + 2 * i))));
    for (int i = 0; i < 5; ++i)
        StoreU16(def + 28 + 2 * i, static_cast<WORD>(Mm(page.U16(40 + 2 * i))));
    for (int i = 0; i < 48; ++i)
        StoreU16(def + 40 + 2 * i, static_cast<WORD>(Mm(page.U16(50 + 2 * i))));
    // The source packs seven values a band and the target keeps eight slots, so the strides
    // differ: band 1, column 0 goes from offset 160 to 152 of the definition. The eighth slot is
    // not written here.
    for (int band = 0; band < 6; ++band)
        for (int column = 0; column < 7; ++column)
            StoreU16(def + 136 + 2 * (8 * band + column), static_cast<WORD>(Mm(page.U16(146 + 2 * (7 * band + column)))));
    // The source keeps these frame indexes in two bytes; only the low byte is carried over.
    // FrameAt later takes them as 1-based positions in the body frame list.
    for (int i = 0; i < 48; ++i)
        def[232 + i] = p[230 + 2 * i];
    def[280] = p[326];
    def[281] = p[327];
    PutI32(def + 284, TenthMm(LoadFloat(p + 328)));
    PutI32(def + 288, TenthMm(LoadFloat(p + 332)));
    // Three bytes are packed with the first one lowest, leaving the top byte zero.
    StoreU32(def + 292, p[336] | (p[337] << 8) | (p[338] << 16));
    StoreU32(def + 296, p[339] | (p[340] << 8) | (p[341] << 16));
    // In a laid-out form the first band's height and the first column's width come from the page
    // size in the file header less the margins of the first body page. This must follow the copies
    // above, which would otherwise overwrite them.
    if (IsLaidOutForm()) {
        if (const KVFlatPage* first = FirstBodyPage()) {
            const BYTE* h = m_flat.Header();
            StoreU16(def + 16, static_cast<WORD>(Mm(WholeUnits(LoadFloat(h + 265)) - first->U16(16) - first->U16(14))));
            StoreU16(def + 40, static_cast<WORD>(Mm(WholeUnits(LoadFloat(h + 261)) - first->U16(20) - first->U16(18))));
        }
    }

    // Both areas are created even on a page without header or footer text, because
    // ConvertHeaderFooter writes into the area's record without testing for it.
    for (bool header : {true, false}) {
        KVLegacyHeaderFooter& area = header ? target.m_header : target.m_footer;
        area.record = NewHolder(0x11011300, 20);
        BYTE* body = area.record->Body();
        // A starting distance; ConvertHeaderFooter replaces it with the real one when the page has
        // a first segment.
        PutI32(body, Mm(20));
        PutI32(body + 4, Mm(static_cast<SHORT>(page.U16(header ? 481 : 483))));
        PutI32(body + 12, Mm(page.U16(header ? 522 : 530)));
        // The masked bit itself is stored, not 0 or 1: a footer with its bit set gets 8 here and 2
        // in the next byte.
        body[16] = p[517] & (header ? 4 : 8);
        body[17] = p[517] & (header ? 1 : 2);
        area.style.SetDefaults();
        StoreU32(area.style.m_object->Body(), 0);
        StoreU32(area.style.m_pen->Body(), static_cast<DWORD>(TenthMm(LoadFloat(p + (header ? 518 : 526)))));
    }
    // The source's second list holds the floating objects and the first list the body. The order
    // of the body list must be kept, as the definition refers to those frames by position.
    ConvertObjectList(target.m_floatingFrames, page.secondList, page);
    ConvertObjectList(target.m_bodyFrames, page.firstList, page);
    ConvertPageExtras(target, page);
}

void KVFlatConverter::ConvertObjectList(KVLegacyFrameList& target, const KVFlatObjectList& objects,
                                        const KVFlatPage& page)
{
    for (const auto& object : objects) {
        // Segments are left out here because ConvertHeaderFooter merges them into one frame from
        // the page's own segment pointers.
        if (object->Type() == flat::kHeaderSegment || object->Type() == flat::kFooterSegment)
            continue;
        target.m_frames.push_back(ConvertObject(*object, &page, false));
    }
}

// Makes the frame record, then an optional outline shape, then the content through FillContent,
// which calls back here for the children of a group. With a null page the object's own page
// decides the number. The outline argument acts as if byte 49 of the object were 1.
std::unique_ptr<KVLegacyFrame> KVFlatConverter::ConvertObject(const KVFlatObject& object, const KVFlatPage* page,
                                                              bool anchored, bool outline)
{
    const BYTE* o = object.record.data();
    const BYTE type = object.Type();
    const KVFlatPage* owner = page ? page : object.page;
    auto frame = std::make_unique<KVLegacyFrame>();
    frame->m_record = NewHolder(0x11010000, 128);
    BYTE* record = frame->m_record->Body();
    const bool hasRecInf = o[57] != 0;
    const BYTE b49 = outline ? 1 : o[49];

    const LONG number = FlatPageNumber(owner);
    PutI32(record, number);
    StoreU32(record + 4, object.serial);
    BYTE kind = type;
    // Four object types share kind 5. A linked picture with a recInf block is then moved to kind
    // 3, so that test has to come second.
    if (type == flat::kPicture || type == flat::kLinkedPicture || type == flat::kEmbedded || type == flat::kGrid)
        kind = 5;
    if (type == flat::kLinkedPicture && hasRecInf)
        kind = 3;
    record[12] = kind;
    record[13] = o[29];
    LONG rect[4];
    // The coordinates are stored as left, top, right, bottom at 1, 5, 9 and 13, and keep that
    // order from offset 24 of the frame record.
    for (int i = 0; i < 4; ++i)
        rect[i] = FlatDotsToTwips(FlatCoordinate(object.At(1 + 4 * i)));
    // The body text of a laid-out form ignores its stored rectangle and fills the header's page
    // size inside the margins of the first body page, in line with the definition ConvertPage
    // writes.
    if (type == flat::kBodyText && IsLaidOutForm()) {
        if (const KVFlatPage* first = FirstBodyPage()) {
            const BYTE* h = m_flat.Header();
            rect[0] = Mm(first->U16(18));
            rect[1] = Mm(first->U16(14));
            rect[2] = Mm(WholeUnits(LoadFloat(h + 261)) - first->U16(20));
            rect[3] = Mm(WholeUnits(LoadFloat(h + 265)) - first->U16(16));
        }
    }
    for (int i = 0; i < 4; ++i)
        PutI32(record + 24 + 4 * i, rect[i]);
    // The source order of the four margins differs from the target's, so the offsets 25, 21, 27,
    // 23 are intended to look uneven.
    if (!hasRecInf)
        SetMargins(record, Mm(LoadU16(o + 25)), Mm(LoadU16(o + 21)), Mm(LoadU16(o + 27)), Mm(LoadU16(o + 23)));
    // One width serves all four sides. It is reduced by one twip only when positive, so that no
    // border stays 0 and does not become -1.
    LONG border = FlatDotsToTwips(o[48] * 4);
    if (border > 0)
        --border;
    for (int i = 0; i < 4; ++i)
        PutI32(record + 56 + 4 * i, border);
    // The corners run around the rectangle: left top, right top, right bottom, left bottom.
    const LONG corners[8] = {rect[0], rect[1], rect[2], rect[1], rect[2], rect[3], rect[0], rect[3]};
    for (int i = 0; i < 8; ++i)
        PutI32(record + 72 + 4 * i, corners[i]);
    // Two-bit fields are packed side by side. With bytes 19, 46 and 20 holding 2, 1 and 3, the
    // result is 2 + 4 + 48 = 54.
    DWORD flags = (o[19] & 3u) | ((o[46] & 3u) << 2);
    if (!hasRecInf)
        flags |= (o[20] & 3u) << 4;
    // An anchored object gets 1 in bits 8 and 9 whatever its own byte 56 says.
    flags |= anchored ? (1u << 8) : ((o[56] & 3u) << 8);
    // Bit 12 marks a text frame without outline. It is withheld only if header byte 959 is 5 and
    // the page number is positive, so objects with number 0 or below keep it.
    if (type == flat::kTextFrame && !hasRecInf && b49 == 0) {
        const bool cleared = m_flat.m_header[959] == 5 && number > 0;
        if (!cleared)
            flags |= 1u << 12;
    }
    if (o[59] & 1)
        flags |= 1u << 21;
    StoreU32(record + 112, flags);

    const bool outlined = type == flat::kTextFrame || type == flat::kEmbedded || type == flat::kTable || type == flat::kCellText;
    // Byte 32 is compared as signed: 0x80 and above count as negative and ask for no shape by
    // themselves.
    if (outlined && (b49 != 0 || static_cast<int8_t>(o[32]) > 0)) {
        StoreU32(record + 116, kOutlineTag);
        auto shape = std::make_unique<KVOldTemplateRec>(kOutlineTag);
        // Works on a copy, because byte 49 may be forced by the outline argument and the source
        // object must stay as it was read.
        std::array<BYTE, flat::kObjectRecordSize> border63 = object.record;
        border63[49] = b49;
        FillFlatOutlineShape(*shape, border63.data());
        frame->m_shape = std::move(shape);
    }

    if (hasRecInf) {
        // The byte promises a recInf block; without one there is nothing to convert, and the file
        // is rejected.
        if (!object.recInf)
            AfxThrowUserException();
        ConvertRecInf(*frame, *object.recInf, type);
        // Returns before FillContent, which would give the picture an empty rectangle. The content
        // mark at 122 therefore has to be set here.
        if (type == flat::kLinkedPicture) {
            frame->m_lines = std::make_unique<KVLegacyLineList>();
            frame->m_lines->lines.push_back(EmptyLine());
            record[122] = 1;
            return frame;
        }
    }
    FillContent(*frame, object, page);
    return frame;
}

// Adds the content that fits the object's type. Cases that find their data break to the end, where
// byte 122 is set; missing data or an unknown type returns early and leaves the frame without
// content.
void KVFlatConverter::FillContent(KVLegacyFrame& frame, const KVFlatObject& object, const KVFlatPage* page)
{
    BYTE* record = FrameRecord(frame);
    const BYTE type = object.Type();
    LONG frameTwips[4];
    // Read back from the record, so the rectangle of a laid-out form's body text is the adjusted
    // one.
    for (int i = 0; i < 4; ++i)
        frameTwips[i] = GetI32(record + 24 + 4 * i);
    switch (type) {
    case flat::kGroup: {
        auto group = std::make_unique<KVLegacyFrameList>();
        for (const auto& child : object.children)
            group->m_frames.push_back(ConvertObject(*child, page, false));
        frame.m_group = std::move(group);
        break;
    }
    case flat::kLine: case flat::kRectangle: case flat::kRoundRectangle: case flat::kEllipse:
    case flat::kArc: case flat::kArcByEnds: {
        if (!object.drawing)
            return;
        const auto& block = *object.drawing;
        BYTE drawType = type;
        // An arc whose ends share an x or a y has no extent in one direction and becomes a line:
        // ends (10, 20) and (10, 80) are such a case. The frame's kind, already stored by
        // ConvertObject, is corrected to match.
        if (type == flat::kArc && (LoadU32(block.data()) == LoadU32(block.data() + 8) ||
                                   LoadU32(block.data() + 4) == LoadU32(block.data() + 12))) {
            drawType = flat::kLine;
            record[12] = 4;
        }
        // Lines need the other record class, and the test uses drawType so that flattened arcs get
        // it too.
        std::unique_ptr<KVOldDrawObjRec> drawing;
        if (drawType == flat::kLine)
            drawing = std::make_unique<KVOldShapeRec>();
        else
            drawing = std::make_unique<KVOldDrawObjRec>();
        FillFlatDrawObject(*drawing, drawType, block, frameTwips);
        frame.m_drawing = std::move(drawing);
        break;
    }
    case flat::kPolygon: {
        if (!object.polygon)
            return;
        auto drawing = std::make_unique<KVOldDrawObjRec>();
        FillFlatPolygonObject(*drawing, object, frameTwips);
        frame.m_drawing = std::move(drawing);
        break;
    }
    case flat::kPicture: case flat::kLinkedPicture: case flat::kEmbedded: case flat::kGrid: {
        // Stands as an empty rectangle of the object's size; the data is not carried over.
        const LONG width = FlatCoordinate(object.At(9)) - FlatCoordinate(object.At(1));
        const LONG height = FlatCoordinate(object.At(13)) - FlatCoordinate(object.At(5));
        auto drawing = std::make_unique<KVOldDrawObjRec>();
        FillFlatDrawObject(*drawing, flat::kRectangle, EmptyRectangleBlock(width, height), frameTwips);
        frame.m_drawing = std::move(drawing);
        break;
    }
    case flat::kTable: {
        if (!object.table)
            return;
        auto table = std::make_unique<KVLegacyTable>();
        ConvertFlatTable(*table, *object.table, page ? page : object.page);
        frame.m_table = std::move(table);
        break;
    }
    case flat::kBodyText: case flat::kTextFrame: case flat::kCellText: case flat::kFootnoteText:
    case flat::kHeaderSegment: case flat::kFooterSegment: {
        auto lines = std::make_unique<KVLegacyLineList>();
        // The type travels along because paragraphs of cell text are indented differently.
        for (const KVFlatParagraph& paragraph : object.paragraphs)
            lines->lines.push_back(ConvertParagraph(paragraph, type));
        frame.m_lines = std::move(lines);
        break;
    }
    default:
        return;
    }
    record[122] = 1;
}

// Copies the block into a 48-byte record whose last eight bytes are the lengths of four texts.
// Marks the frame at byte 121 once the record is attached.
void KVFlatConverter::ConvertRecInf(KVLegacyFrame& frame, const KVFlatRecInf& recInf, BYTE type)
{
    const BYTE* r = recInf.record.data();
    auto holder = NewHolder(0x11012200, 48);
    BYTE* body = holder->Body();
    StoreU16(body, 72);
    StoreU16(body + 2, LoadU16(r + 2));
    std::memcpy(body + 4, r + 4, 21);
    // Bit 2 is set when the second text is present, and for a linked picture even without it.
    BYTE options = recInf.texts[1].empty() ? 1 : 3;
    if (type == flat::kLinkedPicture)
        options |= 2;
    body[25] = options;
    StoreU16(body + 26, LoadU16(r + 26));
    std::memcpy(body + 28, r + 28, 4);
    // Palette index 0 means a plain 0 and is not looked up.
    StoreU32(body + 32, r[34] == 0 ? 0 : FlatPaletteColour(r[34]));
    StoreU16(body + 36, static_cast<WORD>(SmallCut(LoadU16(r + 32))));
    body[38] = r[35];
    std::vector<BYTE> tail;
    // The texts are joined without separators, so the lengths must be written in the same order to
    // let a reader split them.
    for (int i = 0; i < 4; ++i) {
        StoreU16(body + 40 + 2 * i, static_cast<WORD>(recInf.texts[i].size()));
        tail.insert(tail.end(), recInf.texts[i].begin(), recInf.texts[i].end());
    }
    holder->SetExtra(std::move(tail));
    frame.m_recInf = std::move(holder);
    FrameRecord(frame)[121] = 1;
}

KVLegacyLine KVFlatConverter::ConvertParagraph(const KVFlatParagraph& paragraph, BYTE ownerType)
{
    const BYTE* p = paragraph.record.data();
    KVLegacyLine line;
    line.record = NewHolder(0x11010100, 28);
    BYTE* record = line.record->Body();
    const SHORT indent = static_cast<SHORT>(LoadU16(p + 20));
    // An indent of -1 is a marker and passes through unconverted. Others in cell text gain 12 dots
    // first, so 8 is converted as 20.
    PutI32(record, indent == -1 ? -1 : FlatDotsToTwips(indent + (ownerType == flat::kCellText ? 12 : 0)));
    PutI32(record + 4, SmallRound(LoadU16(p + 25)));
    StoreU32(record + 12, 0x10000);
    // This is the paragraph's shape number, which ConvertHeaderFooter may later replace.
    StoreU16(record + 16, LoadU16(p + 16));
    // Shifts the stored byte by one, so 0 becomes 1; the sum is formed as int and can reach 256.
    StoreU16(record + 18, static_cast<WORD>(p[19] + 1));
    StoreU16(record + 20, LoadU16(p + 33));
    record[22] = p[29];
    PutI32(record + 24, 1);
    line.nodes = ConvertParagraphNodes(paragraph);
    return line;
}

// The header's first word is the next number to give out and its second the count of items. A
// bookmark takes the number before the increase, so numbering starts at 0, and its two nodes share
// that number.
void KVFlatConverter::AddBookmark(const std::string& name, WORD shape, std::vector<BYTE>& nodes)
{
    KVLegacyCountedRecords& list = m_legacy.m_attributes.m_bookmarks;
    if (!list.header)
        list.header = NewHolder(0x11010d00, 4);
    BYTE* header = list.header->Body();
    const WORD number = LoadU16(header);
    StoreU16(header, static_cast<WORD>(number + 1));
    auto item = NewHolder(0x11010d01, 4);
    StoreU16(item->Body(), number);
    // The length field has 16 bits, so longer names are cut to 65535 bytes and text and length
    // stay in step.
    const std::string stored = name.size() > 0xFFFF ? name.substr(0, 0xFFFF) : name;
    StoreU16(item->Body() + 2, static_cast<WORD>(stored.size()));
    item->SetExtra(std::vector<BYTE>(stored.begin(), stored.end()));
    list.items.push_back(std::move(item));
    StoreU16(header + 2, static_cast<WORD>(list.items.size()));
    Append(nodes, Node(1, 1, shape, number));
    Append(nodes, Node(1, 2, shape, number));
}

// Turns seven-byte characters into nodes and returns at least one node, even for an empty
// paragraph. Bookmarks and hyperlinks also add records to the document's attributes, so calling
// this twice for a paragraph would add them twice.
std::vector<BYTE> KVFlatConverter::ConvertParagraphNodes(const KVFlatParagraph& paragraph)
{
    const std::vector<FlatChar>& chars = paragraph.chars.chars;
    std::vector<BYTE> nodes;
    if (chars.empty())
        return Node(0, 0, 0, 32);
    const WORD firstFootnote = m_flat.HeaderU16(343);
    for (size_t i = 0; i < chars.size(); ++i) {
        // Byte 0 is the type, bytes 1 to 4 the value, bytes 5 and 6 the shape.
        const FlatChar& c = chars[i];
        const WORD shape = LoadU16(c.data() + 5);
        const DWORD value = LoadU32(c.data() + 1);
        const WORD code = static_cast<WORD>(value);
        switch (c[0]) {
        case 0:
            // Codes in this range move to the upper half of the value: 0x4E00 is stored as
            // 0x4E000000. The range is tested before the shape, so it wins when both conditions
            // hold.
            if (code >= 0x1111 && code <= 0x80FE)
                Append(nodes, Node(5, 2, shape, value << 16));
            else if (shape < m_oldKoreanShapes.size() && m_oldKoreanShapes[shape])
                Append(nodes, Node(5, 4, shape, value << 16));
            else
                Append(nodes, Node(0, 0, shape, value));
            break;
        case 1: {
            // The low byte of the value selects the control. Codes 128 and 129 both turn into a 10
            // and differ only in their flags; the remaining ones keep their value.
            const BYTE control = c[1];
            if (control == 128)
                Append(nodes, Node(0, 2, shape, 10));
            else if (control == 129)
                Append(nodes, Node(0, 1, shape, 10));
            else if (control >= 132 && control <= 134)
                Append(nodes, Node(0, 16, shape, value));
            else if (control >= 135 && control <= 151)
                Append(nodes, Node(0, 32, shape, value));
            else
                Append(nodes, Node(0, 0, shape, value));
            break;
        }
        case 2:
            Append(nodes, Node(3, 0, shape, value));
            break;
        case 3:
            Append(nodes, Node(0, 0, shape, 32));
            break;
        case 4:
            Append(nodes, Node(2, 4, shape, value));
            break;
        case 5:
            Append(nodes, Node(2, 1, shape, value));
            break;
        case 6:
            Append(nodes, Node(2, 8, shape, value));
            break;
        case 7:
            // Footnote numbers are made relative to the first number in the header: with a first
            // number of 5, the value 6 becomes 2.
            Append(nodes, Node(2, 2, shape, value + 1 - firstFootnote));
            break;
        case 8: {
            // Extras are keyed by the character's index in the run. A bookmark without one is
            // still added, with an empty name.
            auto extra = paragraph.chars.extras.find(i);
            AddBookmark(extra != paragraph.chars.extras.end() ? extra->second.bookmarkName : std::string(), shape, nodes);
            break;
        }
        case 9:
            Append(nodes, Node(5, 1, shape, value << 16));
            break;
        case 10:
            ConvertHyperlink(paragraph.chars, i, nodes);
            break;
        default:
            // Types without a rule of their own keep their type as the node kind.
            Append(nodes, Node(c[0], 0, shape, value));
            break;
        }
    }
    // A paragraph ending with an anchored table gets a paragraph mark after it.
    const FlatChar& last = chars.back();
    // The last character must be an anchored object and bit 4 of byte 32 clear. Its value is the
    // serial to look up; an unknown serial adds nothing.
    if (!(paragraph.record[32] & 4) && last[0] == 2) {
        const KVFlatObject* anchored = m_flat.FindAnchored(LoadU32(last.data() + 1));
        if (anchored && anchored->Type() == flat::kTable)
            Append(nodes, Node(0, 0, LoadU16(last.data() + 5), 10));
    }
    return nodes;
}

// Makes a field with two records, one for the link's kind and texts and one for its name and
// display text, then writes the nodes that refer to it.
void KVFlatConverter::ConvertHyperlink(const KVFlatChars& run, size_t index, std::vector<BYTE>& nodes)
{
    const FlatChar& c = run.chars[index];
    const WORD shape = LoadU16(c.data() + 5);
    auto extra = run.extras.find(index);
    // The fixed offsets below need the full block, so a missing or odd-sized one leaves only a
    // plain node and no field.
    if (extra == run.extras.end() || extra->second.hyperlink.size() != flat::kHyperlinkSize) {
        Append(nodes, Node(c[0], 0, shape, LoadU32(c.data() + 1)));
        return;
    }
    const BYTE* link = extra->second.hyperlink.data();
    // Four texts of up to 260 bytes; the last one ends where the serial number begins.
    std::string texts[4];
    const size_t at[4] = {1, 261, 521, 781};
    for (int i = 0; i < 4; ++i)
        texts[i] = CText(link + at[i], std::min<size_t>(260, 831 - at[i]));
    const DWORD serial = LoadU32(link + 831);

    auto field = std::make_unique<KVLegacyField>();
    field->kind = NewHolder(0x11010307, 16);
    BYTE* kindBody = field->kind->Body();
    const BYTE recordKind = link[0];
    // Kinds 1 and 4 become 2, kinds from 5 up become 0, and 0, 2 and 3 become 1.
    StoreU16(kindBody, recordKind == 1 || recordKind == 4 ? 2 : recordKind >= 5 ? 0 : 1);
    std::string stored[4] = {texts[0], texts[1], texts[2], texts[3]};
    // Kind 2 moves its third text into the fourth place and leaves the third empty.
    if (recordKind == 2) {
        stored[3] = texts[2];
        stored[2].clear();
    }
    std::vector<BYTE> kindTail;
    for (int i = 0; i < 4; ++i) {
        StoreU16(kindBody + 4 + 2 * i, static_cast<WORD>(stored[i].size()));
        kindTail.insert(kindTail.end(), stored[i].begin(), stored[i].end());
    }
    StoreU32(kindBody + 12, serial);
    field->kind->SetExtra(std::move(kindTail));

    // The display text as 16-bit codes of the code page.
    std::vector<WORD> codes(texts[0].size() + 1, 0);
    const int count = PackMbcsText(codes.data(), texts[0].c_str());
    codes.resize(static_cast<size_t>(std::max(count, 0)));

    KVLegacyAttributes& attributes = m_legacy.m_attributes;
    // Numbers start at 1 and must be taken before the field is added, as the name, the record and
    // the first node all use it.
    const DWORD number = static_cast<DWORD>(attributes.m_fields.size() + 1);
    CString name;
    name.Format(u"HyperText%d", static_cast<int>(number));
    const std::string nameBytes = Utf16ToCp949(name.Str());
    field->common = NewHolder(kFieldFirstKind, 24);
    BYTE* common = field->common->Body();
    StoreU32(common, 0x11010307);
    StoreU32(common + 4, number);
    // Counts codes, whereas the length at 16 counts bytes of the name. In the tail the name comes
    // first, followed by the codes with their low byte first.
    StoreU32(common + 12, static_cast<DWORD>(codes.size()));
    StoreU16(common + 16, static_cast<WORD>(nameBytes.size()));
    std::vector<BYTE> tail(nameBytes.begin(), nameBytes.end());
    for (WORD code : codes) {
        tail.push_back(static_cast<BYTE>(code));
        tail.push_back(static_cast<BYTE>(code >> 8));
    }
    field->common->SetExtra(std::move(tail));
    attributes.m_fields.push_back(std::move(field));
    // The count record appears with the first hyperlink and is rewritten after each one.
    if (!attributes.m_fieldCount)
        attributes.m_fieldCount = NewHolder(0x11010300, 4);
    StoreU32(attributes.m_fieldCount->Body(), static_cast<DWORD>(attributes.m_fields.size()));

    // The opening node carries the field number, while the closing one carries the link's serial.
    // Between them stand the display codes, after a further serial node if the second text is not
    // empty.
    Append(nodes, Node(4, 193, shape, number));
    if (!texts[1].empty())
        Append(nodes, Node(4, 228, shape, serial));
    for (WORD code : codes)
        Append(nodes, Node(4, 196, shape, code));
    Append(nodes, Node(4, 194, shape, serial));
}

// Footnotes go first: ConvertFootnoteArea may change the bottom margin that ConvertHeaderFooter
// reads. Header and footer are converted only if their first segment exists.
void KVFlatConverter::ConvertPageExtras(KVLegacyPage& target, const KVFlatPage& page)
{
    if (page.single)
        ConvertFootnoteArea(target, page);
    if (page.headers[0])
        ConvertHeaderFooter(target, page, true);
    if (page.footers[0])
        ConvertHeaderFooter(target, page, false);
}

// Adds the footnote frame and fits the body columns to it, using the band layout of the page
// definition. The document's footnote settings must already be converted, or the gap comes out as
// 0.
void KVFlatConverter::ConvertFootnoteArea(KVLegacyPage& target, const KVFlatPage& page)
{
    auto area = ConvertObject(*page.single, &page, false);
    BYTE* f = FrameRecord(*area);
    StoreU32(f + 112, 33);
    // The area follows the text direction of the first body frame; the choice of branch below
    // depends on this byte.
    if (!target.m_bodyFrames.m_frames.empty())
        f[13] = target.m_bodyFrames.m_frames.front()->Record()[13];
    SetMargins(f, 0, 0, 0, 0);
    KVLegacyFrame& frame = *area;
    // Added before the early return below, so the area is kept even when no layout is adjusted.
    // The reference stays valid because only the pointer moves.
    target.m_objectFrames.m_frames.push_back(std::move(area));

    // The gap is the stored distance plus the width of the separator's pen if the separator is
    // switched on. It becomes one margin of the area.
    LONG b = 0;
    if (const auto& note = m_legacy.m_attributes.m_footnote; note && note->settings) {
        b = GetI32(note->settings->BodyIfAny());
        if (note->settings->BodyIfAny()[18] && note->separator.m_pen)
            b += GetI32(note->separator.m_pen->BodyIfAny());
    }
    BYTE* record = target.m_record->Body();
    BYTE* def = record + 132;
    int bands = 0;
    // Bands are counted up to the first one without columns. With none, or all six in use, the
    // positions stay as converted.
    while (bands < 6 && def[8 + bands] != 0)
        ++bands;
    if (bands == 6 || bands == 0)
        return;
    // Taken now, as the area's own bottom edge is overwritten further down.
    const LONG d = GetI32(f + 36);
    KVLegacyFrameList& body = target.m_bodyFrames;
    KVLegacyFrame* last = nullptr;
    // Vertical text: the last column of every band is stretched to the area's bottom edge, and its
    // new extent goes back into the definition.
    if (f[13]) {
        PutI32(f + 48, b);
        for (int j = 0; j < bands; ++j) {
            const int columns = std::min<int>(def[8 + j], 8);
            // The limit of 8 keeps the lookup inside the band's own entries. An index of 0 gives
            // no frame.
            KVLegacyFrame* column = FrameAt(body, def[232 + 8 * j + columns - 1]);
            if (!column)
                continue;
            BYTE* c = FrameRecord(*column);
            PutI32(c + 36, d);
            // Entries are two bytes and a band has eight: the second column of band 1 is at 40 +
            // 16 + 2 = 58.
            StoreU16(def + 40 + 16 * j + 2 * (columns - 1), static_cast<WORD>(GetI32(c + 36) - GetI32(c + 28)));
        }
        last = body.m_frames.empty() ? nullptr : body.m_frames.back().get();
        if (last) {
            LinkFrames(frame, *last);
            const BYTE* l = last->Record();
            PutI32(f + 24, GetI32(l + 24));
            // Left and right both take the last frame's left edge, so the area begins with zero
            // width there.
            PutI32(f + 32, GetI32(l + 24));
            PutI32(f + 28, GetI32(l + 28));
            PutI32(f + 36, GetI32(l + 36));
        }
    } else {
        // Horizontal text: only the last band is stretched, over all its columns, and the area is
        // linked to the last column found.
        PutI32(f + 44, b);
        const int band = bands - 1;
        const int columns = std::min<int>(def[8 + band], 8);
        for (int k = 0; k < columns; ++k) {
            KVLegacyFrame* column = FrameAt(body, def[232 + 8 * band + k]);
            if (!column)
                continue;
            PutI32(FrameRecord(*column) + 36, d);
            last = column;
        }
        if (last) {
            LinkFrames(frame, *last);
            const BYTE* l = last->Record();
            PutI32(f + 24, GetI32(l + 24));
            PutI32(f + 32, GetI32(l + 32));
            PutI32(f + 36, GetI32(l + 36));
            // Needs the bottom edge from the line before; top and bottom are then equal and the
            // area has zero height.
            PutI32(f + 28, GetI32(f + 36));
            StoreU16(def + 16 + 2 * band, static_cast<WORD>(GetI32(l + 36) - GetI32(l + 28)));
        }
    }
    // The page's bottom margin now ends where the footnote area ended.
    StoreU16(def + 2, static_cast<WORD>(GetI32(record + 4) - d));
}

// Merges up to three segments into one frame, built from the first, and then places it by text
// direction. Needs the area record, the body frames and the finished page definition.
void KVFlatConverter::ConvertHeaderFooter(KVLegacyPage& target, const KVFlatPage& page, bool header)
{
    const auto& segments = header ? page.headers : page.footers;
    auto converted = ConvertObject(*segments[0], &page, false);
    BYTE* h = FrameRecord(*converted);
    const size_t at = header ? 485 : 501;
    // The rectangle comes from the page, replacing that of the first segment alone.
    for (int i = 0; i < 4; ++i)
        PutI32(h + 24 + 4 * i, FlatDotsToTwips(FlatCoordinate(page.At(at + 4 * i))));
    if (!converted->m_lines)
        converted->m_lines = std::make_unique<KVLegacyLineList>();
    std::vector<KVLegacyLine>& lines = converted->m_lines->lines;
    for (int s = 1; s < 3; ++s) {
        const KVFlatObject* segment = segments[s];
        if (!segment)
            continue;
        // Done only when another segment really follows, so a missing middle one leaves a single
        // tab between the outer two. A last node that is not a paragraph mark stays unchanged.
        if (!lines.empty() && lines.back().nodes && lines.back().nodes->size() >= 8) {
            std::vector<BYTE>& nodes = *lines.back().nodes;
            BYTE* lastNode = nodes.data() + nodes.size() - 8;
            if (lastNode[0] == 0 && LoadU32(lastNode + 4) == 10)
                StoreU32(lastNode + 4, 9);  // the segments are joined by a tab
        }
        for (const KVFlatParagraph& paragraph : segment->paragraphs)
            lines.push_back(ConvertParagraph(paragraph, segment->Type()));
    }
    auto zeroWidth = [](const KVFlatObject* segment) { return segment && segment->At(1) == segment->At(9); };
    // A first segment without width gives no usable paragraph shape. The second segment supplies
    // it, or the third if the second is missing or has no width either.
    if (zeroWidth(segments[0])) {
        const KVFlatObject* source = segments[1];
        if (!source || zeroWidth(source))
            source = segments[2] ? segments[2] : source;
        if (source && !source->paragraphs.empty()) {
            const WORD shape = LoadU16(source->paragraphs.front().record.data() + 16);
            // Applied to the whole merged list, including the lines that came from the other
            // segments.
            for (KVLegacyLine& line : lines)
                StoreU16(line.record->Body() + 16, shape);
        }
    }
    // Repeated here because lines may have been added to a frame whose first segment brought none.
    if (!lines.empty())
        h[122] = 1;
    StoreU32(h + 112, 33);
    SetMargins(h, 0, 0, 0, 0);
    if (!target.m_bodyFrames.m_frames.empty())
        h[13] = target.m_bodyFrames.m_frames.front()->Record()[13];

    KVLegacyHeaderFooter& area = header ? target.m_header : target.m_footer;
    BYTE* areaRecord = area.record->Body();
    // Read after ConvertFootnoteArea has run, so the bottom margin includes its change.
    const BYTE* def = target.m_record->BodyIfAny() + 132;
    const LONG pageWidth = GetI32(target.m_record->BodyIfAny());
    const LONG pageHeight = GetI32(target.m_record->BodyIfAny() + 4);
    const LONG defTop = static_cast<SHORT>(LoadU16(def)), defBottom = static_cast<SHORT>(LoadU16(def + 2));
    const LONG defRight = static_cast<SHORT>(LoadU16(def + 6));
    // Kept aside because the branches below overwrite both edges before they are last needed.
    const LONG oldTop = GetI32(h + 28), oldBottom = GetI32(h + 36);
    const bool vertical = h[13] != 0;
    // A header's distance is its old top edge. In vertical text the strip moves to the right side
    // and its height becomes its width: on a page 12000 wide, a strip from 1000 to 1600 ends up
    // between 10400 and 11000.
    if (header) {
        const LONG distance = oldTop;
        PutI32(areaRecord, distance);
        if (vertical) {
            PutI32(h + 48, distance);
            PutI32(h + 40, GetI32(areaRecord + 4));
            PutI32(h + 28, defTop);
            PutI32(h + 36, pageHeight - defBottom);
            const LONG right = pageWidth - distance;
            PutI32(h + 32, right);
            PutI32(h + 24, right + oldTop - oldBottom);
        } else {
            PutI32(h + 44, distance);
            PutI32(h + 52, GetI32(areaRecord + 4));
            // In horizontal text only the right edge changes, to the page's right margin.
            PutI32(h + 32, pageWidth - defRight);
        }
    } else {
        // A footer measures from the bottom of the page. In vertical text it moves to the left
        // side: on a page 16000 high, a strip from 14400 to 15000 has distance 1000 and ends up
        // between 1000 and 1600.
        const LONG distance = pageHeight - oldBottom;
        PutI32(areaRecord, distance);
        if (vertical) {
            PutI32(h + 40, distance);
            PutI32(h + 48, GetI32(areaRecord + 4));
            PutI32(h + 28, defTop);
            PutI32(h + 36, pageHeight - defBottom);
            const LONG left = distance;
            PutI32(h + 24, left);
            PutI32(h + 32, oldBottom + left - oldTop);
        } else {
            PutI32(h + 52, distance);
            PutI32(h + 44, GetI32(areaRecord + 4));
            PutI32(h + 32, pageWidth - defRight);
        }
    }
    // Comes last because the pointer is given away here; it places the frame after the footnote
    // area in the list.
    target.m_objectFrames.m_frames.push_back(std::move(converted));
}
