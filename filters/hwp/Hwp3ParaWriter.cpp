/*
 * Turns the lines of one paragraph into the bytes of an HWP 3.0 paragraph, in two passes over the
 * same nodes. Prepare counts units, gathers control flags, line segments and character-shape
 * entries and fills the header; WriteStream then writes the characters and controls. Both ask
 * ClassifyNode which nodes count, which is what ties the unit count in the header to the stream
 * behind it. Pending header and footer frames come from a list shared through the writer. Counts
 * and buffers add up in the object, so one object serves one WriteParagraph call.
 */
#include "filters/hwp/Hwp3ParaWriter.h"

#include <algorithm>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/SymbolFaceText.h"
#include "docmodel/TextFlow.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "filters/hwp/Hwp3PictureWriter.h"
#include "filters/hwp/Hwp3TableWriter.h"
#include "filters/hwp/HwpBytes.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "layout/NoteNumbering.h"
#include "platform/base/MulDiv.h"

namespace {

// Counted in bytes of m_text, two to a unit, and tested only after a whole line, so the buffer can
// grow past it.
constexpr size_t kTextFlushSize = 1000;
// Bits of the header's control flags. Apart from kRubyFlag, which sets bits 8 and 10, the bit
// number is the control code: tab is code 9 and 0x200 is bit 9, a note is code 17 and 0x20000 is
// bit 17.
constexpr DWORD kTabFlag = 0x200;
constexpr DWORD kRubyFlag = 0x500;
constexpr DWORD kBookmarkFlag = 0x40;
constexpr DWORD kNoteFlag = 0x20000;
constexpr DWORD kNumberFlag = 0x40000;
constexpr DWORD kHeaderFooterFlag = 0x10000;
constexpr LONG kEmptyLineHeight = 250;  // HWP units

// Low byte first: 0x0122 goes out as 22 01.
void PutWord(std::vector<BYTE>& out, WORD v)
{
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}

// A text node that ends its paragraph: a line feed or a soft line break.
bool EndsParagraph(const KVCharNode& node)
{
    return node.IsTextLike() && (node.Code() == 10 || node.Code() == 11);
}

// The code a text character is written with: control codes other than the paragraph end would
// be read as control characters with data behind them, so they become blanks.
WORD TextCode(WORD code)
{
    // A converted code of 7 or 0 becomes 32; 13 and everything from 32 up pass unchanged.
    const WORD hwp = NodeCodeToHwp(code);
    return hwp < 32 && hwp != 13 ? 32 : hwp;
}

LONG LineTop(const KVLine* line)
{
    // m_position is measured from the holder's top to the lower edge of the line, so height and
    // extra are taken off again. With a holder at 1000, position 300, height 200 and extra 40 the
    // result is 1060. A line without a holder counts from 0.
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    LONG top = holder ? holder->m_rect.top : 0;
    if (line->m_position > 0)
        top += std::max<LONG>(0, line->m_position - line->m_height - line->m_extra);
    return top;
}

// The column and page breaks a line ends with, as the paragraph header flags them.
BYTE BreakFlagsOf(const KVLine& line)
{
    // Prepare asks this about the line before the paragraph, whose header belongs to another
    // object. Anchors are passed over because ClassifyNode gives them no break flag either.
    BYTE flags = 0;
    for (int i = 0; i < line.GetNodeCount(); ++i) {
        const KVCharNode& node = *line.GetNode(i);
        if (node.kind != node_kind::kText || node.IsObjectAnchor())
            continue;
        if (node.IsColumnBreak())
            flags |= hwp3::ParaHeader::kColumnBreakAfter;
        else if (node.IsPageBreak())
            flags |= hwp3::ParaHeader::kPageBreakAfter;
    }
    return flags;
}
}  // namespace

KVHwp3ParaWriter::KVHwp3ParaWriter(KVHwp3Writer& writer, std::vector<KVLine*> lines, bool body, bool lastOfPage,
                                   const KVLine* previous)
    : m_writer(writer), m_lines(std::move(lines)), m_body(body), m_lastOfPage(lastOfPage), m_previous(previous)
{
}

// The result is ORed into the header's control flags: bit 10 for a table, 11 for the picture
// kinds, 16 for headers and footers. 0 leaves the flags as they are.
DWORD KVHwp3ParaWriter::ControlFlagOfFrame(BYTE kind)
{
    switch (kind) {
    case frame_kind::kTable:
        return 0x400;
    case frame_kind::kHeader:
    case frame_kind::kFooter:
        return kHeaderFooterFlag;
    case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 14: case 17: case 22:
        return 0x800;
    default:
        return 0;
    }
}

// ClassifyNode uses this as its gate: a frame that fails it counts no units and WriteStream skips
// its anchor. A kind added here needs a case in WriteObject too, since four units are then counted
// for it.
bool KVHwp3ParaWriter::IsWrittenKind(BYTE kind)
{
    return kind == frame_kind::kGroup || (kind >= 3 && kind <= 11) || kind == frame_kind::kTable ||
           kind == frame_kind::kHeader || kind == frame_kind::kFooter;
}

BYTE KVHwp3ParaWriter::MapAnchorKind(const KVFrame* frame)
{
    if (!frame)
        return 3;
    // Placement in the text is asked first and wins over m_anchorKind.
    if (frame->IsPlacedInText())
        return 0;
    switch (frame->m_anchorKind) {
    case anchor_kind::kMargins: return 2;
    case anchor_kind::kParagraph: return 1;
    default: return 3;
    }
}

KVFrame* KVHwp3ParaWriter::AnchoredFrame(const KVCharNode& node) const
{
    // Null without a body; ClassifyNode then counts nothing for the anchor, so WriteStream does
    // not reach WriteObject with it.
    return m_writer.Body() ? m_writer.Body()->FindAnchoredFrame(node.value) : nullptr;
}

int KVHwp3ParaWriter::BookmarkKind(const KVCharNode& node) const
{
    // A bookmark that is not found leaves noBlock false, so its node is treated as one end of a
    // block.
    const KVContents* body = m_writer.Body();
    const KVBkMkArray* list = body && body->m_typesetInfo ? body->m_typesetInfo->m_bookmarks : nullptr;
    const KVBookmark* bookmark = list ? list->FindById(static_cast<WORD>(node.value)) : nullptr;
    // Begin and end on one line and one offset apart, such as 5 and 6, enclose no text. Such a
    // bookmark is written once, by its begin node with kind 0, and its end node gives -1.
    // Otherwise the begin gives 1 and the end 2.
    const bool noBlock = bookmark && bookmark->m_begin.m_line == bookmark->m_end.m_line &&
                         std::abs(int(bookmark->m_end.m_offset) - int(bookmark->m_begin.m_offset)) == 1;
    const bool end = node.flags == 2;
    if (noBlock)
        return end ? -1 : 0;
    return end ? 2 : 1;
}

KVHwp3ParaWriter::NodeUnits KVHwp3ParaWriter::ClassifyNode(const KVCharNode& node) const
{
    // Units start at 0, which means that the node is left out of the count, the shape entries and
    // the stream alike.
    NodeUnits u;
    // Anchors are settled before the switch, so one whose frame is missing or not written counts
    // nothing instead of falling into a text case.
    if (node.IsObjectAnchor()) {
        const KVFrame* frame = AnchoredFrame(node);
        if (frame && IsWrittenKind(frame->m_kind)) {
            // A control counts as four units, the eight bytes from its first code word to its
            // repeated one. Data behind them is not counted: a bookmark writes 42 bytes and still
            // counts 4.
            u.units = 4;
            u.controlFlags = ControlFlagOfFrame(frame->m_kind);
        }
        return u;
    }
    switch (node.kind) {
    case node_kind::kText:
        if (node.Code() == 9) {
            u.units = 4;
            u.controlFlags = kTabFlag;
        } else if (IsStackedRubyChar(node)) {
            // The other characters of the group keep 0 units, because the field written for the
            // head stands for them.
            if (IsRubyGroupHead(node)) {
                u.units = 4;
                u.controlFlags = kRubyFlag;
            }
        } else {
            u.units = 1;
            if (node.IsColumnBreak())
                u.breakFlags = hwp3::ParaHeader::kColumnBreakAfter;
            else if (node.IsPageBreak())
                u.breakFlags = hwp3::ParaHeader::kPageBreakAfter;
        }
        break;
    case node_kind::kBookmark:
        // The end node of a bookmark without a block has kind -1 and is dropped here, so
        // WriteBookmark is not called for it.
        if (BookmarkKind(node) >= 0) {
            u.units = 4;
            u.controlFlags = kBookmarkFlag;
        }
        break;
    case node_kind::kNote:
        if (node.flags & (node_flag::kFootnoteAnchor | node_flag::kEndnoteAnchor)) {
            u.units = 4;
            u.controlFlags = kNoteFlag;
        } else if (node.flags & (node_flag::kFootnoteMark | node_flag::kEndnoteMark)) {
            // Four units for the number control and two for the plain characters 41 and 32 that
            // WriteNumberCode puts behind it.
            u.units = 6;
            u.controlFlags = kNumberFlag;
        }
        break;
    case node_kind::kField:
        // Field nodes with either of the two low flag bits set are not written.
        if (node.flags & 3)
            break;
        if (node.Code() == 9) {
            u.units = 4;
            u.controlFlags = kTabFlag;
        } else {
            u.units = 1;
        }
        break;
    default:
        // One unit, matching the single PutUnit in the symbol and default cases of WriteStream.
        u.units = 1;
        break;
    }
    return u;
}

// Adds one flag byte per unit, with a 31-byte shape behind the flag only where the attribute
// changes. It has to be called in the order in which the units are written, because each flag
// refers to the unit before it.
void KVHwp3ParaWriter::AddShapeEntry(WORD att, int units)
{
    if (units <= 0)
        return;
    // The first entry carries its shape whatever its attribute, as there is no unit before it to
    // repeat.
    if (m_hasEntry && att == m_lastEntryAtt) {
        m_shapes.push_back(hwp3::kSameCharShape);
    } else {
        m_shapes.push_back(0);
        const auto& shape = m_writer.CharShapeOf(att);
        m_shapes.insert(m_shapes.end(), shape.begin(), shape.end());
    }
    // The remaining units of a control repeat its first: a tab in a new attribute adds flag 0, 31
    // shape bytes and three flags of 1, 35 bytes in all.
    m_shapes.insert(m_shapes.end(), static_cast<size_t>(units - 1), hwp3::kSameCharShape);
    m_hasEntry = true;
    m_lastEntryAtt = att;
}

void KVHwp3ParaWriter::Prepare()
{
    // Needs at least one line; WriteParagraph returns before this call when there is none.
    const KVLine* first = m_lines.front();
    const KVLine* last = m_lines.back();
    const KVCharNode* firstNode = first->GetNode(0);
    // A first line without nodes falls back to attribute 0.
    m_currentAtt = firstNode ? firstNode->attIndex : 0;
    const WORD firstAtt = m_currentAtt;
    m_header[0] = 0;
    DWORD controlFlags = 0;
    BYTE breakFlags = 0;
    bool charShapes = false;

    if (m_body) {
        std::vector<KVFrame*>& pending = m_writer.PendingHeaderFooters();
        const LONG top = LineTop(first);
        // Takes the waiting headers and footers that start above this paragraph; the last
        // paragraph of a page takes all that are left, so none stays behind for a later page.
        for (auto it = pending.begin(); it != pending.end();) {
            KVFrame* frame = *it;
            if (frame->m_rect.top >= top && !m_lastOfPage) {
                ++it;
                continue;
            }
            // These controls are written ahead of the text, so their units and shape entries must
            // be added before those of the nodes. They use the first node's attribute and so do
            // not by themselves call for character shapes.
            m_units += 4;
            controlFlags |= kHeaderFooterFlag;
            AddShapeEntry(m_currentAtt, 4);
            m_objectsFirst.push_back(frame);
            // Erased from the writer's shared list, so that no later paragraph writes the frame
            // again.
            it = pending.erase(it);
        }
    }

    const KVCharNode* lastUnitNode = nullptr;
    for (const KVLine* line : m_lines) {
        hwp3::LineSegment segment;
        // Scales model lengths by 1800 / 1440: a line of height 160 with extra 40 gives 200,
        // stored as 250.
        segment.height = static_cast<WORD>(MulDiv(line->m_height + line->m_extra, 1800, 1440));
        segment.word12 = 10;
        ByteWriter w;
        segment.Store(w);
        // One segment for each line, also for a line without nodes, because the header announces
        // m_lines.size() segments.
        m_segments.insert(m_segments.end(), w.Data().begin(), w.Data().end());
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode& node = *line->GetNode(i);
            const NodeUnits u = ClassifyNode(node);
            if (u.units == 0)
                continue;
            AddShapeEntry(node.attIndex, u.units);
            // One written node in another attribute is enough to make the whole paragraph carry
            // its shape entries.
            if (node.attIndex != firstAtt)
                charShapes = true;
            m_units += static_cast<DWORD>(u.units);
            controlFlags |= u.controlFlags;
            breakFlags |= u.breakFlags;
            lastUnitNode = &node;
        }
    }
    // The added paragraph end and the paragraph shape take the attribute of the last node written,
    // not of a skipped node after it.
    if (lastUnitNode)
        m_currentAtt = lastUnitNode->attIndex;
    // A paragraph always ends with its paragraph end, even when the model's last line lacks one.
    const KVCharNode* lastNode = last->GetLastNode();
    // Comparing with lastUnitNode makes sure that the closing node is really written and not
    // skipped with 0 units. A line of five plain characters without a line feed gets a sixth unit
    // here, and an empty line gets its only one.
    if (!(lastNode && lastUnitNode == lastNode && EndsParagraph(*lastNode))) {
        m_needsEnd = true;
        AddShapeEntry(m_currentAtt, 1);
        ++m_units;
    }
    // The last line decides the paragraph attribute and style, and the test below compares it with
    // the last line of the paragraph before.
    m_paraAtt = last->m_paraAtt;

    WriteLEWord(m_header, 1, static_cast<UINT>(std::min<DWORD>(m_units, 0xFFFF)));
    WriteLEWord(m_header, 3, static_cast<UINT>(m_lines.size()));
    m_header[5] = charShapes ? 1 : 0;
    m_header[6] = breakFlags;
    // The first paragraph of every list carries its shape: a reader has none to take it from.
    // Readers may keep a paragraph's break flags with the shape it carries and give them to every
    // paragraph that takes that shape over, so a paragraph with a break, and the one after it,
    // carry their own shape: a break never spreads to the paragraphs that follow.
    if (m_previous && m_previous->m_paraAtt == last->m_paraAtt && m_previous->m_styleNumber == last->m_styleNumber
        && breakFlags == 0 && BreakFlagsOf(*m_previous) == 0)
        m_header[0] = 1;
    WriteLEDWord(m_header, 7, controlFlags);
    // Stored counting from 0: style 1 goes out as 0.
    m_header[11] = static_cast<BYTE>(last->m_styleNumber - 1);
    // All written units share one attribute here, so the shape in the header describes them and
    // the entries in m_shapes are not written.
    if (!charShapes) {
        const auto& shape = m_writer.CharShapeOf(m_currentAtt);
        std::copy(shape.begin(), shape.end(), m_header + 12);
    }
}

void KVHwp3ParaWriter::BuildHeader(std::vector<BYTE>& out)
{
    // A 0 in the first byte promises a paragraph shape right behind the header, so the two are
    // built together.
    out.assign(m_header, m_header + sizeof m_header);
    if (m_header[0] == 0) {
        const auto shape = m_writer.ParaShapeOf(m_paraAtt, m_currentAtt);
        out.insert(out.end(), shape.begin(), shape.end());
    }
}

int KVHwp3ParaWriter::WriteParagraph()
{
    if (m_lines.empty())
        return 0;
    // Must come first: it fills the header, the segments, the shape entries and m_objectsFirst.
    // The writes below then follow the order of the format: header, paragraph shape, line
    // segments, character shapes, units.
    Prepare();
    std::vector<BYTE> head;
    BuildHeader(head);
    m_writer.WriteBytes(head.data(), head.size());
    m_writer.WriteBytes(m_segments.data(), m_segments.size());
    if (m_header[5])
        m_writer.WriteBytes(m_shapes.data(), m_shapes.size());
    // Written before the stream because Prepare counted their units ahead of the text.
    for (KVFrame* frame : m_objectsFirst)
        WriteHeaderFooter(frame);
    WriteStream();
    return 1;
}

void KVHwp3ParaWriter::PutUnit(WORD code)
{
    PutWord(m_text, code);
}

void KVHwp3ParaWriter::FlushText()
{
    // Controls go straight to the writer while text waits in m_text, so this has to run before
    // each control or the control would overtake the text in front of it.
    m_writer.WriteBytes(m_text.data(), m_text.size());
    m_text.clear();
}

void KVHwp3ParaWriter::WriteStream()
{
    const KVLine* lastLine = m_lines.back();
    for (const KVLine* line : m_lines) {
        const int count = line->GetNodeCount();
        for (int i = 0; i < count; ++i) {
            const KVCharNode& node = *line->GetNode(i);
            // The same test as in Prepare; a node skipped in one pass only would put the unit
            // count out of step with the stream.
            if (ClassifyNode(node).units == 0)
                continue;
            // True for the very last node of the paragraph, the one place where a line feed or
            // soft break may stay a paragraph end.
            const bool lastNode = line == lastLine && i == count - 1;
            if (node.IsObjectAnchor()) {
                FlushText();
                WriteObject(AnchoredFrame(node));
                continue;
            }
            switch (node.kind) {
            case node_kind::kText:
            case node_kind::kField:
                if (node.Code() == 9) {
                    FlushText();
                    WriteTab();
                } else if (node.kind == node_kind::kText && IsRubyGroupHead(node)) {
                    FlushText();
                    WriteRubyField(line, i);
                } else {
                    // A symbol face's code is written as the character it shows, which a reader
                    // without the face would otherwise show as a plain letter.
                    const KVContents* body = m_writer.Body();
                    const WORD shown = body ? ShownTextCode(body->m_textAtts.get(), body->m_fonts.get(), node)
                                            : node.Code();
                    // A paragraph end in the middle would stop the paragraph before its announced
                    // number of units, so it becomes a blank. The unit is kept and the count still
                    // holds.
                    const WORD code = EndsParagraph(node) && !lastNode ? WORD(32) : TextCode(shown);
                    PutUnit(code);
                    // Remembered for the default case below, which repeats the last text
                    // character; a paragraph end is left out so that it cannot be repeated.
                    if (code != 13)
                        m_lastTextCode = code;
                }
                break;
            case node_kind::kBookmark:
                FlushText();
                WriteBookmark(node);
                break;
            case node_kind::kNote:
                FlushText();
                if (node.flags & (node_flag::kFootnoteAnchor | node_flag::kEndnoteAnchor))
                    WriteNote(node);
                else
                    WriteNumberCode(node);
                break;
            case node_kind::kSymbol: {
                // 0xFFFF and control codes cannot stand as characters, so a blank keeps the unit.
                const WORD code = SymbolCodeToHwp(node.Code());
                PutUnit(code == 0xFFFF || code < 32 ? WORD(32) : code);
                break;
            }
            default:
                PutUnit(m_lastTextCode != 0 ? m_lastTextCode : WORD(32));
                break;
            }
        }
        if (m_text.size() > kTextFlushSize)
            FlushText();
    }
    // The unit that Prepare added to the count when the last node did not end the paragraph.
    if (m_needsEnd)
        PutUnit(13);
    FlushText();
}

void KVHwp3ParaWriter::WriteTab()
{
    // Four units: the code word 9, two zero words and the code word again.
    const BYTE tab[8] = {9, 0, 0, 0, 0, 0, 9, 0};
    m_writer.WriteBytes(tab, sizeof tab);
}

void KVHwp3ParaWriter::WriteBookmark(const KVCharNode& node)
{
    const int kind = BookmarkKind(node);
    std::vector<BYTE> out;
    // Eight bytes of control with the length 34 in the middle, then 34 bytes of data: a 32-byte
    // name and the kind word.
    PutWord(out, hwp3::control::kBookmark);
    PutWord(out, 34);
    PutWord(out, 0);
    PutWord(out, hwp3::control::kBookmark);
    const KVContents* body = m_writer.Body();
    const KVBkMkArray* list = body && body->m_typesetInfo ? body->m_typesetInfo->m_bookmarks : nullptr;
    std::vector<BYTE> name;
    if (const KVBookmark* bookmark = list ? list->FindById(static_cast<WORD>(node.value)) : nullptr)
        name = EncodeHwpString(bookmark->m_name.Str(), false);
    // The name field has a fixed size: a shorter name is filled with zeros, a longer one cut at 32
    // bytes, and a missing bookmark leaves it all zero.
    name.resize(32, 0);
    out.insert(out.end(), name.begin(), name.end());
    PutWord(out, static_cast<WORD>(std::max(kind, 0)));
    m_writer.WriteBytes(out.data(), out.size());
}

// The note text as the edit context's jump-target lookup finds it, over the pages of the
// writer's body (the lookup itself works on an open document): a footnote's text in the flow of
// the pages' note areas, an endnote's among the note texts that end the body text, from the
// first line of its number.
KVLine* KVHwp3ParaWriter::FindNoteText(const KVCharNode& node) const
{
    const KVContents* body = m_writer.Body();
    // Number 0 marks lines outside any note, so it can never be looked up.
    const WORD number = static_cast<WORD>(node.value);
    if (!body || !body->m_bodyPages || number == 0)
        return nullptr;
    KVPageArray& pages = *body->m_bodyPages;
    if (!(node.flags & node_flag::kEndnoteAnchor)) {
        KVLine* first = nullptr;
        // Stops at the first note area that has a line; the loop below reaches the later ones by
        // following the flow.
        for (int i = 0; i < pages.GetSize() && !first; ++i) {
            const KVFrameList* objects = pages.GetAt(i) ? pages.GetAt(i)->m_objectList : nullptr;
            for (const KVFrame* f = objects ? objects->GetHead() : nullptr; f && !first; f = objects->GetNext(f))
                if (f->m_kind == frame_kind::kNoteArea)
                    first = f->GetFirstLine();
        }
        for (KVLine* l = first; l; l = GetNextLineInFlow(l))
            if (l->m_noteNumber == number)
                return l;
        return nullptr;
    }
    KVLine* last = nullptr;
    for (int i = pages.GetSize() - 1; i >= 0 && !last; --i)
        last = GetPageLastLine(pages.GetAt(i));
    // Walks back from the end of the body and stops at the first line without a note number, so
    // ordinary text is not searched.
    for (KVLine* l = last; l && l->m_noteNumber != 0; l = GetPrevLineInFlow(l))
        if (l->m_noteNumber == number)
            return GetNoteFirstLine(l);
    return nullptr;
}

void KVHwp3ParaWriter::WriteNote(const KVCharNode& node)
{
    KVLine* text = FindNoteText(node);
    std::vector<BYTE> out;
    // Eight bytes of control, then 14 of data: eight zeros, the note number, 1 for an endnote or 0
    // for a footnote, and the width of the frame holding the text, 0 if there is none. The note's
    // paragraph list follows directly.
    PutWord(out, hwp3::control::kNote);
    out.insert(out.end(), 4, 0);
    PutWord(out, hwp3::control::kNote);
    out.insert(out.end(), 8, 0);
    PutWord(out, static_cast<WORD>(node.value));
    PutWord(out, (node.flags & node_flag::kEndnoteAnchor) ? 1 : 0);
    const KVFrame* holder = text && text->m_pOwner ? text->m_pOwner->m_pOwnerFrame : nullptr;
    PutWord(out, static_cast<WORD>(holder ? holder->m_rect.right - holder->m_rect.left : 0));
    m_writer.WriteBytes(out.data(), out.size());
    // A note whose text is missing still gets a text, so the file stays readable.
    if (text)
        m_writer.WriteParagraphList(text);
    else
        m_writer.WriteEmptyParagraphList();
}

void KVHwp3ParaWriter::WriteNumberCode(const KVCharNode& node)
{
    std::vector<BYTE> out;
    // The number kind is 1 for a footnote and 2 for an endnote. The first four words are the
    // control; the last two are ordinary characters, and together they make the six units that
    // ClassifyNode counts.
    PutWord(out, hwp3::control::kNumberCode);
    PutWord(out, (node.flags & node_flag::kEndnoteMark) ? 2 : 1);
    PutWord(out, static_cast<WORD>(node.value));
    PutWord(out, hwp3::control::kNumberCode);
    PutWord(out, 41);
    PutWord(out, 32);
    m_writer.WriteBytes(out.data(), out.size());
}

void KVHwp3ParaWriter::WriteHeaderFooter(KVFrame* frame)
{
    std::vector<BYTE> out;
    // Eight bytes of control, then ten of data: eight zeros, 0 for a header or 1 for a footer, and
    // a zero. A paragraph list has to follow even when the frame has no line.
    PutWord(out, hwp3::control::kHeaderFooter);
    out.insert(out.end(), 4, 0);
    PutWord(out, hwp3::control::kHeaderFooter);
    out.insert(out.end(), 8, 0);
    out.push_back(frame->m_kind == frame_kind::kHeader ? 0 : 1);
    out.push_back(0);
    m_writer.WriteBytes(out.data(), out.size());
    if (KVLine* first = frame->GetFirstLine())
        m_writer.WriteParagraphList(first);
    else
        m_writer.WriteEmptyParagraphList();
}

void KVHwp3ParaWriter::WriteObject(KVFrame* frame)
{
    // A null frame writes nothing, not even a placeholder, so the caller must not have counted
    // units for it.
    if (!frame)
        return;
    switch (frame->m_kind) {
    case frame_kind::kTable:
        KVHwp3TableWriter(m_writer, frame, MapAnchorKind(frame)).Write();
        break;
    case frame_kind::kHeader:
    case frame_kind::kFooter:
        WriteHeaderFooter(frame);
        break;
    case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 14: case 17:
    case 21: case 22:
        KVHwp3PictureWriter(m_writer, frame, MapAnchorKind(frame)).Write();
        break;
    default:
        break;
    }
}

void KVHwp3ParaWriter::WriteFixedParagraphHead(WORD units, DWORD controlFlags)
{
    // Bytes left at zero have a meaning: byte 0 says that a paragraph shape follows, byte 5 that
    // there are no character-shape entries. The units themselves are left to the caller, which
    // must write exactly as many as it passes.
    BYTE header[43] = {};
    WriteLEWord(header, 1, units);
    WriteLEWord(header, 3, 1);
    WriteLEDWord(header, 7, controlFlags);
    const auto& shape = m_writer.CharShapeOf(0);
    std::copy(shape.begin(), shape.end(), header + 12);
    m_writer.WriteBytes(header, sizeof header);
    const auto para = m_writer.ParaShapeOf(0, 0);
    m_writer.WriteBytes(para.data(), para.size());
    BYTE segment[14] = {};
    WriteLEWord(segment, 4, kEmptyLineHeight);
    m_writer.WriteBytes(segment, sizeof segment);
}

void KVHwp3ParaWriter::WriteEmptyParagraph()
{
    WriteFixedParagraphHead(1, 0);
    m_writer.WriteWord(13);
}

void KVHwp3ParaWriter::WriteObjectParagraph(KVFrame* frame)
{
    // Five units: four for the control and one for the paragraph end. The frame must be of a kind
    // that WriteObject writes, or the count would not hold.
    WriteFixedParagraphHead(5, ControlFlagOfFrame(frame->m_kind));
    // The object goes into the text of its paragraph.
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | 1);
    // Runs after the change to the frame's flags, which replaces their two low bits by 1, as from
    // 0x87 to 0x85, and stays in the model afterwards.
    WriteObject(frame);
    m_writer.WriteWord(13);
}
