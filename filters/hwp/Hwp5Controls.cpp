// The paragraph controls other than sections, tables and objects: headers and footers with their
// copies on later pages, footnotes and endnotes with their numbers, fields, bookmarks and index
// marks, page controls, hidden comments, overlapping characters and dutmal (ruby text).
//
// Every reader starts at a CTRL_HEADER; anything else is left for the next read. The records
// beneath a control (its lists of paragraphs, its data) lie deeper than its header and are
// passed over once the reader has taken what it uses, so that the text stays in step whatever
// a control holds.
#include <algorithm>
#include <memory>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVField.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp5Reader.h"

namespace {

constexpr DWORD kHeader = Hwp5CtrlId("head");
constexpr DWORD kFooter = Hwp5CtrlId("foot");
constexpr DWORD kFootnote = Hwp5CtrlId("fn  ");
constexpr DWORD kEndnote = Hwp5CtrlId("en  ");
constexpr DWORD kAutoNumber = Hwp5CtrlId("atno");
constexpr DWORD kClickHere = Hwp5CtrlId("%clk");
constexpr DWORD kHyperlink = Hwp5CtrlId("%hlk");
constexpr DWORD kFormula = Hwp5CtrlId("%fmu");
constexpr DWORD kIndexMark = Hwp5CtrlId("idxm");
constexpr DWORD kPageNumberPosition = Hwp5CtrlId("pgnp");
constexpr DWORD kOverlap = Hwp5CtrlId("tcps");
constexpr DWORD kDutmal = Hwp5CtrlId("tdut");

constexpr size_t kMaxCopiedHeaderNodes = size_t{1} << 23;

LONG Clamp32(LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x7FFFFFFFLL, 0x7FFFFFFFLL)); }

void AppendNodeTo(KVCharNodeArray* nodes, const KVCharNode& node)
{
    if (nodes && nodes->Count() < 0xFFFF)
        nodes->Add(node);
}

}  // namespace

BOOL KVHwp5Reader::ReadControlHeader(bool sizeRequired, uint64_t& end, WORD& level, DWORD& id)
{
    WORD tag = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, level, size) || tag != hwp5_tag::kCtrlHeader ||
        (sizeRequired && size == 0)) {
        UnreadRecordHeader();
        return FALSE;
    }
    end = uint64_t{StreamPosition()} + size;
    RecordWindow window(*this, end);
    id = ReadDWord();
    return TRUE;
}

template <class ReadBody>
BOOL KVHwp5Reader::ReadLeafControl(bool sizeRequired, ReadBody&& readBody)
{
    uint64_t end = 0;
    WORD level = 0;
    DWORD id = 0;
    if (!ReadControlHeader(sizeRequired, end, level, id))
        return FALSE;
    {
        RecordWindow window(*this, end);
        readBody(id);
    }
    SkipTo(end);
    SkipRecordsBelow(level);
    return TRUE;
}

void KVHwp5Reader::ReadHeaderFooter()
{
    uint64_t end = 0;
    WORD level = 0;
    DWORD id = 0;
    if (!ReadControlHeader(true, end, level, id))
        return;
    {
        RecordWindow window(*this, end);
        ReadDWord();  // which pages: not used
    }
    SkipTo(end);
    if (id != kHeader && id != kFooter) {
        SkipRecordsBelow(level);
        return;
    }
    const KVPaperSize* paper = m_currentPage ? m_currentPage->m_paper : nullptr;
    const LONGLONG width = paper ? paper->m_width : m_page.paperWidth;
    const LONGLONG height = paper ? paper->m_height : m_page.paperHeight;
    RECT rect{m_page.leftMargin, 0, Clamp32(width - m_page.rightMargin), 0};
    BYTE kind = frame_kind::kHeader;
    if (id == kHeader) {
        rect.top = m_page.topMargin;
        rect.bottom = Clamp32(LONGLONG{m_page.topMargin} + m_page.headerLength);
    } else {
        kind = frame_kind::kFooter;
        rect.top = Clamp32(height - m_page.footerLength - m_page.bottomMargin);
        rect.bottom = Clamp32(LONGLONG{rect.top} + m_page.footerLength);
    }
    KVFrame* frame = NewFrame(kind, rect, FALSE, TRUE);
    // Before the first page there is nowhere to put it: the text is read and dropped.
    std::unique_ptr<KVFrame> unplaced;
    if (m_currentPage)
        m_currentPage->m_objectList->AddFrame(frame, KVFrame::kNoOrder);
    else
        unplaced.reset(frame);

    const LONG before = m_runningHeight;
    ReadParagraphList(frame, 0);
    SkipRecordsBelow(level);
    const LONGLONG growth = LONGLONG{m_runningHeight} - before;
    if (LONGLONG{frame->m_rect.bottom} - frame->m_rect.top < growth) {
        RECT grown = frame->m_rect;
        if (kind == frame_kind::kHeader)
            grown.bottom = Clamp32(grown.top + growth);
        else
            grown.top = Clamp32(grown.bottom - growth);
        frame->SetRect(HwpSaneRect(grown), TRUE);
    }
    if (!unplaced)
        m_lastHeaderFooter = static_cast<LONG>(frame->m_frameNumber);
}

KVFrame* KVHwp5Reader::CopyHeaderFooterFrame(const KVFrame& from)
{
    KVFrame* copy = NewFrame(from.m_kind, from.m_rect, FALSE, TRUE);
    KVLineList* to = GetFrameLines(copy);
    const KVLineList* lines = from.GetLineList();
    if (!to || !lines)
        return copy;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        auto* copied = new KVLine;
        copied->m_paraAtt = line->m_paraAtt;
        copied->m_flags[2] |= 0x03;
        KVCharNodeArray& nodes = copied->EnsureNodes();
        for (int i = 0; i < line->GetNodeCount() && m_copiedHeaderNodes < kMaxCopiedHeaderNodes; ++i) {
            const KVCharNode& node = *line->GetNode(i);
            // Marks, anchors and field ends stand for things of the first page only; as plain
            // characters they would show their numbers.
            if (!node.IsTextCarrying())
                continue;
            nodes.Add(KVCharNode{node_kind::kText, 0, node.attIndex, node.value});
            ++m_copiedHeaderNodes;
        }
        to->AddTail(copied);
    }
    return copy;
}

void KVHwp5Reader::CopyHeaderFooter()
{
    if (!m_currentPage || m_copiedHeaderNodes >= kMaxCopiedHeaderNodes)
        return;
    const KVPageArray& pages = *m_body->m_bodyPages;
    const int index = m_currentPage->m_pageNumber - 2;
    if (index < 0 || index >= pages.GetSize())
        return;
    const KVPage* source = pages.GetAt(index);
    if (source == m_currentPage)
        return;
    for (const KVFrame* area : {source->GetHeaderArea(), source->GetFooterArea()}) {
        if (area)
            m_currentPage->m_objectList->AddFrame(CopyHeaderFooterFrame(*area), KVFrame::kNoOrder);
    }
}

void KVHwp5Reader::ReadNote()
{
    uint64_t end = 0;
    WORD level = 0;
    DWORD id = 0;
    if (!ReadControlHeader(true, end, level, id))
        return;
    SkipTo(end);
    KVFrame** area = id == kFootnote ? &m_footnoteArea : id == kEndnote ? &m_endnoteFrame : nullptr;
    if (!area) {
        SkipRecordsBelow(level);
        return;
    }
    if (!*area) {
        RECT rect{};
        if (m_columnFrame)
            rect = RECT{m_columnFrame->m_rect.left, m_columnFrame->m_rect.bottom,
                        m_columnFrame->m_rect.right, m_columnFrame->m_rect.bottom};
        *area = NewFrame(frame_kind::kNoteArea, rect, FALSE, FALSE);
    }
    KVFrame* frame = *area;
    const KVLineList* lines = GetFrameLines(frame);
    KVLine* lastBefore = lines ? lines->GetTail() : nullptr;
    const LONG before = m_runningHeight;
    ReadParagraphList(frame, 0);
    SkipRecordsBelow(level);
    const LONGLONG growth = std::max<LONGLONG>(LONGLONG{m_runningHeight} - before, 0);
    if (id == kFootnote && growth > 0) {
        RECT rect = frame->m_rect;
        rect.top = Clamp32(rect.top - growth);
        frame->SetRect(HwpSaneRect(rect), TRUE);
    }
    // The number inside the note marks only its first line; every line of the note belongs
    // to it.
    const bool numbered = m_autoNumber.pending && (m_autoNumber.kind == 1 || m_autoNumber.kind == 2);
    if (numbered && lines) {
        for (KVLine* line = lastBefore ? lines->GetNext(lastBefore) : lines->GetHead(); line;
             line = lines->GetNext(line)) {
            if (line->m_noteNumber == 0)
                line->m_noteNumber = m_autoNumber.number;
        }
    }
}

void KVHwp5Reader::AppendNoteMark(KVLine* line, WORD att)
{
    const Hwp5AutoNumber number = m_autoNumber;
    m_autoNumber.pending = false;
    // The counters count the marks in the text: text that has nowhere to go has none.
    if (!line)
        return;
    if (number.pending && !m_readingNested && (number.kind == 1 || number.kind == 2)) {
        KVNote& note = number.kind == 1 ? *m_body->m_typesetInfo->m_footnote
                                        : *m_body->m_typesetInfo->m_endnote;
        if (note.m_noteCount < 0xFFFF)
            ++note.m_noteCount;
        Hwp5AppendNode(line, node_kind::kNote,
                       number.kind == 1 ? node_flag::kFootnoteAnchor : node_flag::kEndnoteAnchor, att,
                       number.number);
        return;
    }
    Hwp5AppendNode(line, node_kind::kText, 0, att, 17);
}

BOOL KVHwp5Reader::ReadAutoNumber()
{
    BOOL read = FALSE;
    ReadLeafControl(true, [&](DWORD id) {
        if (id != kAutoNumber)
            return;
        Hwp5AutoNumber number;
        number.pending = true;
        number.kind = static_cast<int>(ReadDWord() & 0xF);
        number.number = ReadWord();
        number.userSymbol = ReadWord();
        number.prefix = ReadWord();
        number.suffix = ReadWord();
        m_autoNumber = number;
        read = TRUE;
    });
    return read;
}

void KVHwp5Reader::AppendAutoNumber(KVLine* line, WORD att)
{
    const Hwp5AutoNumber& number = m_autoNumber;
    switch (number.kind) {
    case 1:
    case 2:
        // The number inside the note; it stays pending for the note's mark in the text.
        Hwp5AppendNode(line, node_kind::kNote,
                       number.kind == 1 ? node_flag::kFootnoteMark : node_flag::kEndnoteMark, att,
                       number.number);
        if (line)
            line->m_noteNumber = number.number;
        return;
    case 0:
    case 3:
    case 4:
    case 5: {
        // Page, figure, table and equation numbers become their digits.
        CString digits;
        digits.Format(u"%d", static_cast<int>(number.number));
        for (int i = 0; i < digits.GetLength(); ++i)
            AppendCharacter(line, digits.GetAt(i), att);
        m_autoNumber.pending = false;
        return;
    }
    default:
        Hwp5AppendNode(line, node_kind::kText, 0, att, 18);
        return;
    }
}

std::optional<CString> KVHwp5Reader::ReadFieldControl(DWORD* idOut)
{
    // The field's data ("%clk" and "%bmk" have a CTRL_DATA) lies beneath its header.
    std::optional<CString> command;
    ReadLeafControl(true, [&](DWORD id) {
        if (idOut)
            *idOut = id;
        ReadDWord();  // attribute
        ReadByte();
        CString text = ReadString();
        if (id == kClickHere || id == kHyperlink || id == kFormula) {
            if (text.GetLength() > 0 && text.GetAt(text.GetLength() - 1) == u';')
                text = text.Left(text.GetLength() - 1);
            command = text;
        }
        ReadDWord();  // not used
    });
    return command;
}

void KVHwp5Reader::StartField()
{
    DWORD id = 0;
    std::optional<CString> command = ReadFieldControl(&id);
    m_field = {};
    m_field.id = id;
    if (command) {
        m_field.state = Hwp5OpenField::kKept;
        m_field.command = *command;
    } else {
        m_field.state = Hwp5OpenField::kDropped;
    }
}

KVField* KVHwp5Reader::MakeImportedField(LONG number) const
{
    KVField* field = nullptr;
    if (m_field.id == kHyperlink) {
        auto* link = new KVField_Hyper;
        link->m_link[0] = m_field.command;
        field = link;
    } else {
        field = new KVField;
        field->m_string1 = m_field.command;
    }
    field->SetNumber(number);
    field->SetResultText(m_field.text);
    return field;
}

void KVHwp5Reader::EndField(KVLine* line, WORD att)
{
    // The end mark names the field by its number: the field is entered in the body's table
    // under that number, so that its command (a hyperlink's target) stays with the document.
    if (m_field.state == Hwp5OpenField::kKept && line) {
        KVFieldArray& fields = *m_body->m_fields;
        const LONG number = fields.GetSize();
        Hwp5AppendNode(line, node_kind::kField, 0xC2, att, static_cast<DWORD>(number));
        fields.Add(MakeImportedField(number));
    }
    m_field = {};
}

void KVHwp5Reader::ReadBookmarkControl()
{
    // A bookmark's name lies in the CTRL_DATA beneath it.
    ReadLeafControl(true, [&](DWORD id) {
        if (id != kIndexMark)
            return;
        ReadString();  // first key
        ReadString();  // second key
        ReadDWord();
    });
}

void KVHwp5Reader::ReadPageControl()
{
    ReadLeafControl(true, [&](DWORD id) {
        if (id != kPageNumberPosition)
            return;
        ReadDWord();  // attribute
        for (int i = 0; i < 4; ++i)
            ReadWord();
    });
}

void KVHwp5Reader::ReadHiddenComment()
{
    // The comment's paragraphs follow beneath the control; a hidden comment is not shown, so
    // they are passed over with it.
    ReadLeafControl(false, [](DWORD) {});
}

void KVHwp5Reader::ReadOverlapControl(KVCharNodeArray* nodes, WORD att)
{
    // A comment ("tcmt") brings its own paragraphs beneath the control; they are not shown.
    ReadLeafControl(true, [&](DWORD id) {
        if (id == kOverlap) {
            const WORD count = ReadWord();
            for (WORD i = 0; i < count && count != 0xFFFF && !AtStreamEnd(); ++i) {
                const WORD c = ReadWord();
                AppendNodeTo(nodes, KVCharNode{node_kind::kText, 0, 0, c});
            }
        } else if (id == kDutmal) {
            ReadDutmal(nodes, att);
        }
    });
}

void KVHwp5Reader::ReadDutmal(KVCharNodeArray* nodes, WORD att)
{
    KVTextAttArray& atts = *m_body->m_textAtts;
    const KVTextAtt source = atts.GetAttOrDefault(att);

    KVTextAtt base = source;
    base.rubyFlags = static_cast<BYTE>((base.rubyFlags & 0x0C) | 0x01);
    base.kept27 = static_cast<BYTE>(base.kept27 & ~0x03);
    base.ruby = static_cast<WORD>(base.ruby & ~0x30FF);  // no raise, position field cleared

    KVTextAtt ruby = source;
    ruby.rubyFlags = static_cast<BYTE>((ruby.rubyFlags & 0x0C) | 0x02);
    ruby.kept27 = static_cast<BYTE>(ruby.kept27 & ~0x03);
    ruby.sizeWide = static_cast<WORD>(std::max(source.sizeWide, source.sizeLatin) >> 1);
    ruby.sizeLatin = static_cast<WORD>(source.sizeLatin >> 1);
    // Alignment 2 in the low nibble of byte 11, the position field cleared, no raise.
    ruby.ruby = static_cast<WORD>((ruby.ruby & 0xC000) | 0x0200);

    auto readText = [this]() {
        std::u16string text;
        const WORD count = ReadWord();
        for (WORD i = 0; i < count && count != 0xFFFF && !AtStreamEnd(); ++i) {
            BYTE b[2];
            if (ReadBytes(b, 2) != 2)
                break;
            text.push_back(static_cast<char16_t>(b[0] | (b[1] << 8)));
        }
        return text;
    };
    const std::u16string mainText = readText();
    for (size_t i = 0; i < mainText.size(); ++i) {
        KVTextAtt a = base;
        a.rubyFlags = static_cast<BYTE>(i == 0 ? a.rubyFlags | 0x04 : a.rubyFlags & ~0x04);
        AppendNodeTo(nodes, KVCharNode{node_kind::kText, 0, static_cast<WORD>(atts.FindOrAdd(a)), mainText[i]});
    }
    const std::u16string subText = readText();
    for (size_t i = 0; i < subText.size(); ++i) {
        KVTextAtt a = ruby;
        a.rubyFlags = static_cast<BYTE>(i + 1 == subText.size() ? a.rubyFlags | 0x08 : a.rubyFlags & ~0x08);
        AppendNodeTo(nodes, KVCharNode{node_kind::kText, 0, static_cast<WORD>(atts.FindOrAdd(a)), subText[i]});
    }
    Skip(20);  // the rest of the dutmal record
}
