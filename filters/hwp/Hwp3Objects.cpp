// HWP 3.0 import: the frames of the objects in the text (tables with their cells, text boxes,
// pictures, captions), the areas of headers and footers, and notes. Every text inside them is a
// paragraph list read into the frame that holds it.
#include <algorithm>
#include <memory>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/HwpDrawingAttributes.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/HwpPictureFrames.h"
#include "filters/hwp/HwpUnits.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "imaging/KVImgObj.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {

// More cells than this in one box are refused: 27 bytes each would be there, but not the texts.
constexpr WORD kMaxCells = 4096;

LONG Clamp32(LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x7FFFFFFFLL, 0x7FFFFFFFLL)); }
LONG Twips(LONGLONG hwp) { return HwpUnitToTwips(static_cast<int>(std::clamp<LONGLONG>(hwp, -0x7FFFFFFFLL / 2, 0x7FFFFFFFLL / 2))); }

// A border kind of a cell record as the cell's border line.
void SetBorder(KVBorderLineInfo& line, BYTE kind)
{
    struct Border { LONG style, width; };
    static constexpr Border kBorders[5] = {{0, 0}, {1, 5}, {1, 30}, {3, 5}, {6, 40}};
    // Kind 2, for instance, gives style 1 with width 30; a kind above 4 counts as no border.
    const Border b = kind < 5 ? kBorders[kind] : Border{0, 0};
    line.style = b.style;
    line.width = b.width;
    if (b.style == 0)
        line.lineColor = KVBorderLineInfo::kNoColor;
}

}  // namespace

// The caller owns the new frame until a page list or cell takes it. The current page can be null,
// as for a header that comes before the first page.
KVFrame* KVHwp3Reader::CreateFrame(BYTE kind, const RECT& rect, BOOL inText, BOOL makeContent)
{
    return HwpNewFrame(*m_body, m_currentPage, kind, rect, inText, makeContent);
}

// Sets wrap bits, anchor kind and offset from a record. Anchor 0 leaves the frame as it is. The
// values -1, -2 and -3 are codes, not distances: the frame's own position, the far edge and the
// centre; with anchor 1 this holds for x alone. The offset is added to the one the frame has, so a
// second call would move the frame again.
void KVHwp3Reader::PlaceFrame(KVFrame* frame, BYTE flow, BYTE anchor, SHORT x, SHORT y)
{
    if (anchor == 0)
        return;
    // Bits 0x30 hold the wrap mode: flow 0 sets 0x20, flow 1 clears both, flow 2 sets 0x10, and
    // another flow leaves them as they were.
    if (flow == 0)
        frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x30) | 0x20);
    else if (flow == 1)
        frame->m_flags[0] = static_cast<BYTE>(frame->m_flags[0] & ~0x30);
    else if (flow == 2)
        frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x30) | 0x10);
    // Without a page the sizes and margins count as 0; a page must have a paper, while its
    // definition may be missing.
    const KVPageDef* def = m_currentPage ? m_currentPage->m_pageDef : nullptr;
    const LONGLONG W = m_currentPage ? m_currentPage->m_paper->m_width : 0;
    const LONGLONG H = m_currentPage ? m_currentPage->m_paper->m_height : 0;
    const LONGLONG L = def ? def->leftMargin : 0, R = def ? def->rightMargin : 0;
    const LONGLONG T = def ? def->topMargin : 0, B = def ? def->bottomMargin : 0;
    const LONGLONG w = LONGLONG{frame->m_rect.right} - frame->m_rect.left;
    const LONGLONG h = LONGLONG{frame->m_rect.bottom} - frame->m_rect.top;
    LONGLONG px = 0, py = 0;
    // Measured from the left margin. On a page 12000 wide with margins of 1000, a frame 4000 wide
    // goes to 3000 when centred and to 6000 when set right.
    auto lineOrMarginsX = [&]() -> LONGLONG {
        switch (x) {
        case -3: return W / 2 - w / 2 - L;
        case -2: return W - w - R - L;
        case -1: return frame->m_rect.left;
        default: return Twips(x);
        }
    };
    switch (anchor) {
    case 1:
        frame->m_anchorKind = anchor_kind::kParagraph;
        px = lineOrMarginsX();
        py = Twips(y);
        break;
    case 2:
        frame->m_anchorKind = anchor_kind::kMargins;
        px = lineOrMarginsX();
        py = y == -3 ? H / 2 - h / 2 - T : y == -2 ? H - B - T - h : y == -1 ? frame->m_rect.top : Twips(y);
        break;
    case 3:
        frame->m_anchorKind = anchor_kind::kPage;
        // Measured from the page's edges, so the margins play no part: the same frame is centred
        // at 4000 and set right at 8000.
        px = x == -3 ? W / 2 - w / 2 : x == -2 ? W - w : x == -1 ? frame->m_rect.left : Twips(x);
        py = y == -3 ? H / 2 - h / 2 : y == -2 ? H - h : y == -1 ? frame->m_rect.top : Twips(y);
        break;
    default:
        break;
    }
    frame->m_anchorOffset.x = Clamp32(frame->m_anchorOffset.x + px);
    frame->m_anchorOffset.y = Clamp32(frame->m_anchorOffset.y + py);
}

// Hands the waiting caption and its ownership to the caller; a second call gives null until
// another object has brought a caption.
KVFrame* KVHwp3Reader::TakeCaption()
{
    KVFrame* caption = m_caption;
    m_caption = nullptr;
    return caption;
}

// Reads the caption that follows an object into a frame of the given width. Null means either a
// failed read or a caption without text, and a caller that must tell them apart looks at
// m_readFailed.
KVFrame* KVHwp3Reader::ReadCaptionList(LONG width)
{
    auto frame = std::unique_ptr<KVFrame>(CreateFrame(frame_kind::kTextFrame, RECT{0, 0, width, 0}, FALSE, TRUE));
    const LONGLONG savedHeight = m_runningHeight;
    // Reading the list adds to m_runningHeight; starting from 0 yields the height of the caption
    // alone, and the old value goes back for the surrounding text.
    m_runningHeight = 0;
    const BOOL read = ReadParagraphList(frame->GetLineList());
    const LONGLONG height = m_runningHeight;
    m_runningHeight = savedHeight;
    if (!read)
        return nullptr;
    // A caption without a character of text is not kept.
    bool text = false;
    // Codes below 32 do not count, so a list with just a paragraph end (10) is dropped; nor do
    // anchors or other nodes that are not text.
    const KVLineList* lines = frame->GetLineList();
    for (KVLine* line = lines->GetHead(); line && !text; line = lines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount() && !text; ++i)
            text = line->GetNode(i)->kind == node_kind::kText && line->GetNode(i)->value >= 32;
    if (!text)
        return nullptr;
    RECT r = frame->m_rect;
    r.bottom = Clamp32(r.top + height);
    frame->SetRect(HwpSaneRect(r), TRUE);
    return frame.release();
}

// Takes the parts in the order of the file: box record, cell records, texts, caption. The frame
// returned belongs to the caller; null means that none could be made, and `known` FALSE that the
// kind is not one handled here. The caption is not returned but waits in m_caption for
// TakeCaption.
KVFrame* KVHwp3Reader::ReadBox(KVLine* line, BOOL& known)
{
    (void)line;
    known = TRUE;
    if (Skip(6) != 6)
        return nullptr;
    hwp3::BoxInfo box;
    if (!ReadRecord<hwp3::BoxInfo, hwp3::BoxInfo::kSize>(box) || box.cellCount > kMaxCells)
        return nullptr;
    std::vector<hwp3::CellRecord> cells;
    for (WORD i = 0; i < box.cellCount; ++i) {
        hwp3::CellRecord cell;
        if (!ReadRecord<hwp3::CellRecord, hwp3::CellRecord::kSize>(cell))
            return nullptr;
        cells.push_back(cell);
    }
    // The texts in the box change the running height and the paragraph attribute; the text around
    // the box needs its own back.
    const LONGLONG savedHeight = m_runningHeight;
    const WORD savedAtt = m_paraAttIndex;
    m_runningHeight = 0;
    m_inBox = TRUE;
    std::unique_ptr<KVFrame> frame;
    // Kinds 0 and 1 are tables; 2 and 3 are text boxes.
    if (box.kind <= 1) {
        frame.reset(BuildTable(box, cells));
        m_boxWidth = 0;
    } else if (box.kind <= 3) {
        frame.reset(ReadTextBox(box, cells));
    } else {
        // An unknown kind: its texts are passed over and it leaves nothing.
        known = FALSE;
        const int texts = box.cellCount > 0 ? 1 : 0;
        for (int i = 0; i < texts && !m_readFailed; ++i)
            SkipParagraphList();
    }
    m_inBox = FALSE;
    m_runningHeight = savedHeight;
    m_paraAttIndex = savedAtt;
    if (m_readFailed)
        return nullptr;
    // The caption's text is kept, in a frame of the box's width beside it.
    KVFrame* caption = ReadCaptionList(Twips(box.width));
    // The caption was read even so, because the reader has to get past its list.
    if (!frame) {
        delete caption;
        return nullptr;
    }
    if (caption) {
        RECT r = caption->m_rect;
        OffsetRect(&r, frame->m_rect.left - r.left, frame->m_rect.bottom - r.top);
        caption->SetRect(HwpSaneRect(r), TRUE);
        // Placed in the text as the object is; only the placement bits, not what kind of frame.
        caption->m_flags[1] = static_cast<BYTE>((caption->m_flags[1] & ~3) | (frame->m_flags[1] & 3));
        // m_caption owns one caption at a time; one that was not taken gives way.
        delete m_caption;
        m_caption = caption;
    }
    PlaceFrame(frame.get(), box.flow, box.anchor, box.x, box.y);
    // The record stores left, right, top, bottom, while RECT takes left, top, right, bottom; hence
    // the order 0, 2, 1, 3. The inner margins follow the same rule.
    frame->m_outerMargins = RECT{Twips(box.outer[0]), Twips(box.outer[2]), Twips(box.outer[1]), Twips(box.outer[3])};
    if (m_caption)
        PlaceFrame(m_caption, box.flow, box.anchor, box.x, box.y);
    return frame.release();
}

// Needs cell->m_pFrame to be set, because shade and vertical alignment go to the cell's frame,
// while borders, diagonals and the minimum height go to the cell.
void KVHwp3Reader::ApplyCellRecord(CTableCell* cell, const hwp3::CellRecord& record)
{
    KVCellBorders& b = cell->m_borders;
    SetBorder(b.Line(KVCellBorders::kLeft), record.borders[0]);
    SetBorder(b.Line(KVCellBorders::kRight), record.borders[1]);
    SetBorder(b.Line(KVCellBorders::kTop), record.borders[2]);
    SetBorder(b.Line(KVCellBorders::kBottom), record.borders[3]);
    if (record.diagonal != 0) {
        KVCellDiagonalInfo diagonals;
        InitCellDiagonals(&diagonals);
        diagonals.kind = record.diagonal;
        cell->SetDiagonals(&diagonals);
    }
    const COLORREF shade = HwpColorToRgb(record.shadeRatio, record.shadeColour);
    // -1 stands for no shade, and white is left out as well; ReadTextBox does fill with white.
    if (shade != static_cast<COLORREF>(-1) && shade != 0xFFFFFF) {
        KVTemplate* outline = HwpGiveOutline(cell->m_pFrame, 200);
        Hwp5SetNoPen(*outline);
        Hwp5SetSolidFill(*outline, shade);
    }
    // Wanted height 0 sets no minimum; otherwise the larger value counts, so a text height of 500
    // and a wanted height of 800 give 800 HWP units.
    if (record.wantedHeight != 0)
        cell->m_minHeight = Twips(std::max(record.textHeight, record.wantedHeight));
    HwpSetVerticalAlignment(cell->m_pFrame, record.verticalAlign != 0 ? 1 : 0);
}

// Builds the rows and cells and reads the text of each cell right after creating it: the paragraph
// lists follow in the order of the records, so the loop must not be reordered. If one list fails,
// the result is null and the frame is deleted.
KVFrame* KVHwp3Reader::BuildTable(hwp3::BoxInfo& box, const std::vector<hwp3::CellRecord>& cells)
{
    if (box.originX == 0 && box.originY == 0 && box.width == 0 && box.height == 0 && !cells.empty()) {
        // The rectangle from the cells: the widest row and the first cells' heights.
        box.originX = cells[0].x;
        box.originY = cells[0].y;
        LONGLONG widest = 0, row = 0, height = cells[0].height;
        for (size_t i = 0; i < cells.size(); ++i) {
            // A record with a greater y than the one before starts a row. Two rows of widths 100 +
            // 200 and 400, with heights 50 and 60, give a box 400 wide and 110 high.
            if (i > 0 && cells[i].y > cells[i - 1].y) {
                widest = std::max(widest, row);
                row = 0;
                height += cells[i].height;
            }
            row += cells[i].width;
        }
        widest = std::max(widest, row);
        box.width = static_cast<WORD>(std::min<LONGLONG>(widest, 0xFFFF));
        box.height = static_cast<WORD>(std::min<LONGLONG>(height, 0xFFFF));
    }
    const RECT rect{Twips(box.originX), Twips(box.originY), Twips(LONG{box.originX} + box.width),
                    Twips(LONG{box.originY} + box.height)};
    std::unique_ptr<KVFrame> frame(CreateFrame(frame_kind::kTable, rect, box.anchor == 0, TRUE));
    auto* table = dynamic_cast<CTable*>(frame->m_pContent);
    if (!table)
        return nullptr;
    table->m_pOwnerFrame = frame.get();
    table->m_flags |= 2;
    table->m_tableId = m_body->m_tableEditor.NewTableId();
    table->SetFrameRect(HwpSaneRect(rect));
    auto* row = new CTableRow;
    row->m_pTable = table;
    table->SetFirstRow(row);
    const KVFrame* previous = nullptr;
    for (size_t i = 0; i < cells.size(); ++i) {
        const hwp3::CellRecord& record = cells[i];
        // The same row rule as above: a y that is equal or smaller stays in the current row, so
        // the records have to come row by row.
        if (i > 0 && record.y > cells[i - 1].y) {
            auto* next = new CTableRow;
            next->m_pTable = table;
            row->InsertAfter(next);
            row = next;
        }
        auto* cell = new CTableCell(row);
        // Cell positions count from the box's origin. The size is converted on its own and added,
        // so cells of equal width stay equal in twips.
        RECT r{Twips(LONG{box.originX} + record.x), Twips(LONG{box.originY} + record.y), 0, 0};
        r.right = r.left + Twips(record.width);
        r.bottom = r.top + Twips(record.height);
        // Conversion can leave a gap of one twip to the previous cell. The cell moves up with its
        // height kept: after a bottom of 1000, a cell from 1001 to 1501 becomes 1000 to 1500.
        if (previous && r.top - previous->m_rect.bottom == 1) {
            const LONG height = r.bottom - r.top;
            r.top = previous->m_rect.bottom;
            r.bottom = r.top + height;
        }
        KVFrame* cellFrame = CreateFrame(frame_kind::kCellText, r, FALSE, TRUE);
        cell->m_pFrame = cellFrame;
        cellFrame->m_pCell = cell;
        if (CTableCell* last = row->GetLastCell())
            last->InsertAfter(cell);
        else
            row->SetFirstCell(cell);
        m_boxWidth = r.right - r.left;
        ApplyCellRecord(cell, record);
        cellFrame->m_textMargins = RECT{Twips(box.inner[0]), Twips(box.inner[2]), Twips(box.inner[1]), Twips(box.inner[3])};
        if (!ReadParagraphList(cellFrame->GetLineList()))
            return nullptr;
        // An empty list gets one line with a paragraph end (10), so no cell is left without a
        // line.
        if (cellFrame->GetLineList()->IsEmpty())
            NewTextLine(cellFrame->GetLineList())->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        previous = cellFrame;
    }
    // A right border without width takes the left border of the cell to its right.
    for (CTableRow* r = table->m_pFirstRow; r; r = r->m_pNext) {
        for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext) {
            KVBorderLineInfo& right = c->m_borders.Line(KVCellBorders::kRight);
            if (right.width != 0)
                continue;
            const CTableCell* neighbour = c->m_pNext;
            // A row that stops short of the table's right edge can border on a taller cell that
            // starts in a row above. The nearest row is searched first, for a cell whose left edge
            // is exactly this cell's right edge.
            if (!neighbour && c->GetRight() < frame->m_rect.right) {
                for (CTableRow* above = r->m_pPrev; above && !neighbour; above = above->m_pPrev)
                    for (CTableCell* a = above->m_pFirstCell; a && !neighbour; a = a->m_pNext)
                        if (a->GetLeft() == c->GetRight())
                            neighbour = a;
            }
            if (neighbour && neighbour->m_borders.Line(KVCellBorders::kLeft).width != 0)
                right = neighbour->m_borders.Line(KVCellBorders::kLeft);
        }
    }
    return frame.release();
}

// One text frame for the whole box: the first cell record supplies wanted height, border, shade
// and alignment, and further records are not used. With no records a default one takes their
// place.
KVFrame* KVHwp3Reader::ReadTextBox(const hwp3::BoxInfo& box, const std::vector<hwp3::CellRecord>& cells)
{
    const hwp3::CellRecord first = cells.empty() ? hwp3::CellRecord{} : cells[0];
    RECT rect{Twips(box.x), Twips(box.y), 0, 0};
    rect.right = rect.left + Twips(box.width);
    rect.bottom = rect.top + Twips(std::max(box.height, first.wantedHeight));
    std::unique_ptr<KVFrame> frame(CreateFrame(frame_kind::kTextFrame, rect, box.anchor == 0, TRUE));
    KVTemplate* outline = HwpGiveOutline(frame.get(), 200);
    frame->m_textMargins = RECT{Twips(box.inner[0]), Twips(box.inner[2]), Twips(box.inner[1]), Twips(box.inner[3])};
    HwpSetVerticalAlignment(frame.get(), first.verticalAlign != 0 ? 1 : 0);
    const bool fieldBox = (box.options & 0x10) != 0;
    // The left border alone decides, and just in a box of field options; other boxes get no pen.
    if (fieldBox && first.borders[0] != 0)
        Hwp5SetPen(*outline, KVDPen::kSolid, 6, 0);
    else
        Hwp5SetNoPen(*outline);
    const COLORREF fill = HwpColorToRgb(first.shadeRatio, first.shadeColour);
    if (fill != static_cast<COLORREF>(-1))
        Hwp5SetSolidFill(*outline, fill);
    m_boxWidth = frame->GetWidth();
    // A box of field options is a link: its text is the field's, marked as such.
    // (Marks name fields by 16-bit numbers: a table that full takes no more.)
    const LONG fieldNumber = m_body->m_fields->GetSize();
    const bool linkBox = fieldBox && fieldNumber < 0xFFFF;
    // Saved and put back, since a box inside this one can set the mode for its own text.
    const bool savedFieldMode = m_boxFieldMode;
    m_boxFieldMode = linkBox;
    const BOOL read = ReadParagraphList(frame->GetLineList());
    m_boxFieldMode = savedFieldMode;
    if (!read)
        return nullptr;
    if (linkBox)
        AddBoxField(fieldNumber, *frame->GetLineList());
    return frame.release();
}

// Makes the hyperlink field of a link box. Its text is built from field nodes whose flags are
// exactly 0xC4; other nodes are passed over. `number` is the count of fields taken before the
// box's text was read.
void KVHwp3Reader::AddBoxField(LONG number, const KVLineList& lines)
{
    CString text;
    for (KVLine* line = lines.GetHead(); line; line = lines.GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode* node = line->GetNode(i);
            if (node->kind == node_kind::kField && node->flags == 0xC4)
                text += static_cast<WCHAR>(node->value);
        }
    auto* link = new KVField_Hyper;
    link->SetNumber(number);
    // The name by which the targets after the text find their fields.
    link->m_string1 = CString(hwp3::extra_block::kHyperlinkFieldName);
    link->SetResultText(text);
    m_body->m_fields->Add(link);
}

// Reads the record, the data and the caption in file order. Kind 0 is a linked picture file, 1 an
// embedded object, 2 a picture of which just the name is set here, 3 a drawing. Another kind makes
// no frame, but its data and caption are still passed over so that the text after it can be read.
KVFrame* KVHwp3Reader::ReadPicture()
{
    if (Skip(6) != 6)
        return nullptr;
    hwp3::PictureInfo info;
    if (!ReadRecord<hwp3::PictureInfo, hwp3::PictureInfo::kSize>(info))
        return nullptr;
    CString name;
    HwpBytesToString(name, info.name, 0, sizeof info.name);
    const RECT rect{Twips(info.x), Twips(info.y), Twips(LONG{info.x} + info.width), Twips(LONG{info.y} + info.height)};
    std::unique_ptr<KVFrame> frame;
    if (info.kind == 0 || info.kind == 2) {
        frame.reset(CreateFrame(kHwpPictureFrameKind, rect, info.anchor == 0, FALSE));
        if (auto* picture = dynamic_cast<KVImgObj*>(frame.get())) {
            picture->SetFileName(name);
            // An external file is read when it is there and is a picture.
            if (info.kind == 0)
                AttachPictureBytes(picture, m_body->m_imageStack.get(), name, ReadLinkedPictureFile(name, m_documentFolder));
        }
    } else if (info.kind == 1) {
        // An embedded object becomes an object frame; its name is kept in the reader's list.
        m_oleNames.push_back(name);
        frame.reset(CreateFrame(frame_kind::kOleObject, rect, info.anchor == 0, FALSE));
    }
    // The picture data: a drawing's objects (kind 3), or data passed over.
    if (info.kind == 3) {
        // A drawing reads its own data, so nothing is skipped for it. Null without m_readFailed
        // still goes on to the caption.
        frame.reset(ReadDrawing(info));
        if (m_readFailed)
            return nullptr;
    } else if (Skip(info.dataLength) != LONGLONG{info.dataLength}) {
        return nullptr;
    }
    KVFrame* caption = ReadCaptionList(Twips(info.width));
    if (m_readFailed || !frame) {
        delete caption;
        return nullptr;
    }
    PlaceFrame(frame.get(), info.flow, info.anchor, info.x, info.y);
    frame->m_outerMargins = RECT{Twips(info.outer[0]), Twips(info.outer[2]), Twips(info.outer[1]), Twips(info.outer[3])};
    if (caption) {
        RECT r = caption->m_rect;
        OffsetRect(&r, frame->m_rect.left - r.left, frame->m_rect.bottom - r.top);
        caption->SetRect(HwpSaneRect(r), TRUE);
        // Placed in the text as the object is; only the placement bits, not what kind of frame.
        caption->m_flags[1] = static_cast<BYTE>((caption->m_flags[1] & ~3) | (frame->m_flags[1] & 3));
        PlaceFrame(caption, info.flow, info.anchor, info.x, info.y);
        delete m_caption;
        m_caption = caption;
    }
    return frame.release();
}

// FALSE means the file could not be read; a text that is dropped still gives TRUE. Kind 0 is a
// header, other kinds are footers.
BOOL KVHwp3Reader::ReadHeaderFooter()
{
    if (Skip(6) != 6)
        return FALSE;
    hwp3::HeaderFooterInfo info;
    if (!ReadRecord<hwp3::HeaderFooterInfo, hwp3::HeaderFooterInfo::kSize>(info))
        return FALSE;
    KVPage* page = m_currentPage;
    const bool header = info.kind == 0;
    RECT rect{};
    if (page) {
        const KVPageDef& def = *page->m_pageDef;
        const LONG width = page->m_paper->m_width, height = page->m_paper->m_height;
        rect.left = def.leftMargin;
        rect.right = width - def.rightMargin;
        if (header) {
            // The header ends at the top margin and reaches up by its length: a margin of 1700
            // twips and a length of 700 twips give 1000 to 1700. The footer fills the bottom
            // margin.
            rect.top = def.topMargin - HwpUnitToTwips(m_docInfo.headerLength);
            rect.bottom = def.topMargin;
        } else {
            rect.top = height - def.bottomMargin;
            rect.bottom = height;
        }
    }
    std::unique_ptr<KVFrame> frame(
        CreateFrame(header ? frame_kind::kHeader : frame_kind::kFooter, rect, FALSE, TRUE));
    const LONGLONG savedHeight = m_runningHeight;
    const BOOL read = ReadParagraphList(frame->GetLineList());
    m_runningHeight = savedHeight;
    if (!read)
        return FALSE;
    // Before the first page there is nowhere to put it: the text was read and is dropped.
    if (!page || m_pageCount == 0)
        return TRUE;
    // A page has one header and one footer, so a later one replaces the earlier one.
    if (KVFrame* old = header ? page->GetHeaderArea() : page->GetFooterArea())
        page->m_objectList->UnlinkAndDelete(old);
    page->m_objectList->AddFrame(frame.release(), KVFrame::kNoOrder);
    m_headerFooterMarker = page->m_objectList->GetCount() - 1;
    return TRUE;
}

// Leaves a note anchor in the text line and reads the note's text into a list apart. Notes of one
// kind share one list; the number, set in the anchor, the first line and its mark, ties text and
// anchor together.
BOOL KVHwp3Reader::ReadNote(KVLine* line, WORD att)
{
    if (Skip(6) != 6)
        return FALSE;
    hwp3::NoteInfo info;
    if (!ReadRecord<hwp3::NoteInfo, hwp3::NoteInfo::kSize>(info))
        return FALSE;
    const bool footnote = info.kind == 0;
    line->EnsureNodes().Add(KVCharNode{node_kind::kNote,
                                       footnote ? node_flag::kFootnoteAnchor : node_flag::kEndnoteAnchor, att,
                                       info.number});
    line->m_flags[0] |= footnote ? line_flag::kHasFootnote : line_flag::kHasEndnote;
    KVNote& counter = footnote ? *m_body->m_typesetInfo->m_footnote : *m_body->m_typesetInfo->m_endnote;
    // The count stops at 0xFFFF and does not wrap to 0.
    if (counter.m_noteCount < 0xFFFF)
        ++counter.m_noteCount;
    std::unique_ptr<KVLineList>& lines = footnote ? m_footnoteLines : m_endnoteLines;
    if (!lines)
        lines = std::make_unique<KVLineList>();
    KVLine* first = NewTextLine(lines.get());
    // For texts outside the body pages, the export's TextFlow stops where this number changes.
    first->m_noteNumber = info.number;
    first->m_paraAtt = m_paraAttIndex;
    first->EnsureNodes().Add(KVCharNode{node_kind::kNote,
                                        footnote ? node_flag::kFootnoteMark : node_flag::kEndnoteMark, att,
                                        info.number});
    const LONGLONG savedHeight = m_runningHeight;
    const WORD savedAtt = m_paraAttIndex;
    const bool savedMode = m_noteMode;
    // Mode, height and attribute are restored before the result is returned, so a failed read does
    // not leave note mode on.
    m_noteMode = true;
    const BOOL read = ReadParagraphList(lines.get());
    m_noteMode = savedMode;
    m_runningHeight = savedHeight;
    m_paraAttIndex = savedAtt;
    return read;
}

// Repeats the header and footer of the page before on a new page, which must already be the last
// in the array, hence GetSize() - 2. Lines and nodes are made anew, so a later change on one page
// does not reach the other.
void KVHwp3Reader::CopyHeaderFooter()
{
    const KVPageArray& pages = *m_body->m_bodyPages;
    if (pages.GetSize() < 2 || !m_currentPage)
        return;
    const KVPage* previous = pages.GetAt(pages.GetSize() - 2);
    for (const KVFrame* area : {previous->GetHeaderArea(), previous->GetFooterArea()}) {
        if (!area)
            continue;
        KVFrame* copy = CreateFrame(area->m_kind, area->m_rect, FALSE, TRUE);
        const KVLineList* from = area->GetLineList();
        for (KVLine* line = from ? from->GetHead() : nullptr; line; line = from->GetNext(line)) {
            KVLine* copied = NewTextLine(copy->GetLineList());
            copied->m_paraAtt = line->m_paraAtt;
            for (int i = 0; i < line->GetNodeCount(); ++i) {
                const KVCharNode& node = *line->GetNode(i);
                copied->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, node.attIndex, node.value});
            }
        }
        m_currentPage->m_objectList->AddFrame(copy, KVFrame::kNoOrder);
    }
}

// Turns the collected footnotes into one note area on the last page, so it has to run after the
// text has been read. The list is taken from m_footnoteLines; without footnotes or a body frame
// nothing is made, and lines already taken are deleted.
void KVHwp3Reader::MakeFootnoteArea()
{
    std::unique_ptr<KVLineList> lines = std::move(m_footnoteLines);
    const int pages = m_body->m_bodyPages->GetSize();
    KVPage* last = pages > 0 ? m_body->m_bodyPages->GetAt(pages - 1) : nullptr;
    KVFrame* body = last ? last->m_bodyList->GetHead() : nullptr;
    if (!body || !lines)
        return;
    m_currentPage = last;
    RECT rect = body->m_rect;
    // The area takes the lower half of the body frame: in one from 1000 to 9000 it starts at 5000.
    rect.top = rect.top + (rect.bottom - rect.top) / 2;
    KVFrame* area = CreateFrame(frame_kind::kNoteArea, rect, FALSE, FALSE);
    // The collected list becomes the content, which is why the frame was made without one; the
    // list has to name its new frame so that a line can find its holder.
    lines->m_pOwnerFrame = area;
    area->m_pContent = lines.release();
    area->m_linkId = body->m_frameNumber;
    body->m_linkId = area->m_frameNumber;
    last->m_objectList->AddFrame(area, KVFrame::kNoOrder);
}
