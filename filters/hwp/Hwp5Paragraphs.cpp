// Paragraphs of a section: the paragraph header, its text, character runs and line segments,
// and the lines of character nodes built from them. The controls met in the text are read by
// their own readers (sections here and in the section reader, the other paragraph controls in
// the control reader, tables and objects in theirs).
#include <algorithm>
#include <memory>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"

namespace {

constexpr int kMaxNesting = 8;
// A paragraph takes at most this many units: node indexes are 16 bits wide.
constexpr DWORD kMaxUnits = 0xFFFF;
constexpr DWORD kLineSegSize = 36;

// Codes 1 to 9, 11, 12 and 14 to 23 are controls of 8 units.
bool IsExtendedControl(WORD code)
{
    return (code >= 1 && code <= 9) || code == 11 || code == 12 || (code >= 14 && code <= 23);
}

// A unit that is no control, no old-Hangul pair and no code the text shows otherwise: it becomes
// a text node of its own code.
bool IsPlainText(WORD code)
{
    if (code <= 32 || code == 0x2024 || (code >= 0xDB80 && code <= 0xDB8F))
        return false;
    return code < 0xA000 || (code != 0xA095 && code != 0xA319 && code != 0xA832 && code != 0xA80F);
}

LONG Clamp32(LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x7FFFFFFFLL, 0x7FFFFFFFLL)); }

void AppendNode(KVLine* line, BYTE kind, BYTE flags, WORD att, DWORD value)
{
    Hwp5AppendNode(line, kind, flags, att, value);
}

}  // namespace

void Hwp5AppendNode(KVLine* line, BYTE kind, BYTE flags, WORD att, DWORD value)
{
    if (!line)
        return;
    // A line of the reader has its nodes from the start: the call that makes them is for the
    // others.
    KVCharNodeArray& nodes = line->m_pNodes ? *line->m_pNodes : line->EnsureNodes();
    if (static_cast<DWORD>(nodes.Count()) < kMaxUnits)
        nodes.Add(KVCharNode{kind, flags, att, value});
}

BOOL KVHwp5Reader::ReadParagraph(std::vector<WORD>& units)
{
    units.clear();
    WORD tag = 0, level = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, level, size))
        return FALSE;
    if (tag == hwp5_tag::kParaHeader) {
        const uint64_t end = uint64_t{StreamPosition()} + size;
        RecordWindow window(*this, end);
        m_charCount = ReadDWord();
        m_controlMask = ReadDWord();
        m_paraShapeNumber = ReadWord();
        m_styleNumber = ReadByte();
        m_breakKind = ReadByte();
        m_charShapeCount = ReadWord();
        m_rangeTagCount = ReadWord();
        m_lineSegCount = ReadWord();
        if (size != 22)
            Skip(4);
        m_instance = ReadDWord();
        if (m_charCount & 0x80000000)
            m_charCount &= 0x4FFFFFFF;
        SkipTo(end);
    } else {
        // A record out of place: the previous header values stand, and its body is passed
        // over rather than taken for the records that follow.
        SkipTo(uint64_t{StreamPosition()} + size);
    }

    if (m_charCount == 1) {
        units.push_back(13);
    } else if (m_charCount != 0) {
        if (!ReadRecordHeader(tag, level, size))
            return FALSE;
        if (tag == hwp5_tag::kParaText) {
            const uint64_t end = uint64_t{StreamPosition()} + size;
            RecordWindow window(*this, end);
            // Room for the units the header counts, as far as the record holds them.
            const size_t limit = std::min(m_limit, m_stream.size());
            const size_t held = limit > StreamPosition() ? (limit - StreamPosition()) / 2 : 0;
            units.reserve(static_cast<size_t>(std::min<uint64_t>({m_charCount, kMaxUnits, held + 8})));
            // The units straight from the stream: a unit cut by the record's end reads as 0xFFFF.
            const BYTE* data = m_stream.data();
            size_t at = StreamPosition();
            auto unit = [&]() -> WORD {
                if (at + 2 > limit)
                    return 0xFFFF;
                const WORD code = LoadU16(data + at);
                at += 2;
                return code;
            };
            DWORD taken = 0;
            const DWORD wanted = std::min<DWORD>(m_charCount, kMaxUnits);
            while (taken < wanted && at < limit) {
                // Whole units that are no controls, most of a paragraph: the stretch of them is
                // measured first and then taken in one step.
                size_t stretch = 0;
                const size_t most = std::min<size_t>(wanted - taken, (limit - at) / 2);
                while (stretch < most && !IsExtendedControl(LoadU16(data + at + 2 * stretch)))
                    ++stretch;
                if (stretch > 0) {
                    const size_t before = units.size();
                    units.resize(before + stretch);
                    for (size_t i = 0; i < stretch; ++i)
                        units[before + i] = LoadU16(data + at + 2 * i);
                    at += 2 * stretch;
                    taken += static_cast<DWORD>(stretch);
                    continue;
                }
                const WORD code = unit();
                const int count = IsExtendedControl(code) ? 8 : 1;
                units.push_back(code);
                for (int i = 1; i < count; ++i)
                    units.push_back(unit());
                taken += count;
            }
            m_position = at;
            m_charCount = static_cast<DWORD>(units.size());
            SkipTo(end);
        } else {
            UnreadRecordHeader();
        }
    }

    if (m_charShapeCount != 0) {
        if (!ReadRecordHeader(tag, level, size))
            return FALSE;
        if (tag == hwp5_tag::kParaCharShape) {
            const uint64_t end = uint64_t{StreamPosition()} + size;
            RecordWindow window(*this, end);
            m_runs.clear();
            const INT_PTR atts = m_body->m_textAtts->GetSize();
            for (DWORD i = 0; i < m_charShapeCount && !AtStreamEnd(); ++i) {
                const DWORD start = ReadDWord();
                const DWORD shape = ReadDWord();
                if (shape >= 0xFFFF || static_cast<INT_PTR>(shape) + 1 >= atts)
                    AfxThrowInvalidArgException();
                m_runs.emplace_back(start, static_cast<WORD>(shape + 1));
            }
            m_runs.emplace_back(m_charCount, 0);
            SkipTo(end);
        } else {
            UnreadRecordHeader();
        }
        ConvertStyle(m_styleNumber);
        ConvertParaShape(m_paraShapeNumber);
    }

    m_paragraphHeight = 0;
    m_paragraphLineCount = 0;
    if (m_lineSegCount != 0) {
        if (!ReadRecordHeader(tag, level, size))
            return FALSE;
        if (tag == hwp5_tag::kParaLineSeg) {
            const uint64_t end = uint64_t{StreamPosition()} + size;
            RecordWindow window(*this, end);
            const KVParaAtt& att = m_body->m_paraAtts->GetAttOrDefault(m_paraAttIndex);
            for (DWORD i = 0; i < m_lineSegCount && uint64_t{StreamPosition()} + kLineSegSize <= end &&
                              StreamPosition() + kLineSegSize <= StreamSize();
                 ++i) {
                DWORD fields[9];
                for (DWORD& field : fields)
                    field = ReadDWord();
                // Vertical place and line height, signed: where the text of the list ends.
                const LONGLONG bottom = LONGLONG{static_cast<int32_t>(fields[1])} + static_cast<int32_t>(fields[2]);
                m_segmentBottom = std::max(m_segmentBottom, std::clamp<LONGLONG>(bottom, 0, 0x7FFFFFFF));
                if (att.GetSpacingKind() != 1)
                    continue;
                const LONG height =
                    MulDiv(MulDiv(static_cast<LONG>(fields[3]), 20, 100), att.lineSpacing, 100);
                m_runningHeight = Clamp32(LONGLONG{m_runningHeight} + height);
                m_bandHeight = Clamp32(LONGLONG{m_bandHeight} + height);
                ++m_bandLineCount;
                m_paragraphHeight = Clamp32(LONGLONG{m_paragraphHeight} + height);
                ++m_paragraphLineCount;
                m_lastLineHeight = height;
            }
            SkipTo(end);
        } else {
            UnreadRecordHeader();
        }
    }

    if (m_rangeTagCount != 0) {
        if (!ReadRecordHeader(tag, level, size))
            return FALSE;
        if (tag == hwp5_tag::kParaRangeTag)
            SkipTo(uint64_t{StreamPosition()} + size);  // 12 bytes per range tag, not used
        else
            UnreadRecordHeader();
    }

    return units.empty() ? FALSE : TRUE;
}

void KVHwp5Reader::SkipControl()
{
    WORD tag = 0, level = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, level, size))
        return;
    if (tag != hwp5_tag::kCtrlHeader) {
        UnreadRecordHeader();
        return;
    }
    SkipTo(uint64_t{StreamPosition()} + size);
    SkipRecordsBelow(level);
}

void KVHwp5Reader::SkipRecordsBelow(WORD controlLevel)
{
    // The control's own records lie deeper than its header.
    WORD tag = 0, level = 0;
    DWORD size = 0;
    while (ReadRecordHeader(tag, level, size)) {
        if (level <= controlLevel) {
            UnreadRecordHeader();
            return;
        }
        SkipTo(uint64_t{StreamPosition()} + size);
    }
    UnreadRecordHeader();
}

void KVHwp5Reader::AddAnchoredFrame(KVFrame* frame)
{
    if (!frame)
        return;
    KVFrameList& list = m_readingMasterPage ? *m_body->m_masterFrames : *m_body->m_bodyFrames;
    // Only this puts frames into the list, so it stays in stacking order: a frame below or level
    // with the lowest goes first at once, and the walk from the highest is short otherwise.
    KVFrame* head = list.GetHead();
    KVFrame* at = !head || head->m_order >= frame->m_order ? nullptr : list.GetTail();
    while (at && at->m_order >= frame->m_order)
        at = list.GetPrev(at);
    // Below every frame of the list when none lies lower.
    if (at)
        list.InsertAfter(at, frame);
    else
        list.AddHead(frame);
}

void KVHwp5Reader::MarkPageBreak(KVLine* line)
{
    if (!line)
        return;
    KVCharNodeArray& nodes = line->EnsureNodes();
    if (nodes.Count() == 0) {
        nodes.Add(KVCharNode{node_kind::kText, node_flag::kPageBreak, 0, 10});
        return;
    }
    KVCharNode& last = nodes.ElementAt(nodes.Count() - 1);
    last.kind = node_kind::kText;
    last.flags = node_flag::kPageBreak;
}

namespace {

// No text comes before the line in its flow, only paragraph marks: a page or column break there
// would only make an empty page. Looks back a few lines at most.
bool OnlyMarksUpTo(const KVLine* line)
{
    for (int n = 0; line; line = GetPrevLineInFlow(line), ++n) {
        if (n >= 64)
            return false;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode& node = *line->GetNode(i);
            if (!(node.kind == node_kind::kText && node.Code() == 10))
                return false;
        }
    }
    return true;
}

}  // namespace

void KVHwp5Reader::ApplyBreakKind(KVLine* current)
{
    KVLine* previous = current ? GetPrevLineInFlow(current) : nullptr;
    // The first text of the document after its section and column definitions starts on the
    // first page, whatever break its paragraph asks for.
    if ((m_breakKind & 0x0C) && OnlyMarksUpTo(previous))
        return;
    if (m_breakKind & 0x01) {
        const KVPageArray& pages = *m_body->m_bodyPages;
        if (m_currentPage && m_currentPage->m_pageNumber != 1 && pages.GetSize() >= 2)
            MarkPageBreak(pages.GetAt(pages.GetSize() - 2)->GetLastLine());
    } else if (m_breakKind & 0x04) {
        MarkPageBreak(previous);
    } else if (m_breakKind & 0x08) {
        if (previous && previous->m_pNodes && previous->m_pNodes->Count() > 0) {
            KVCharNode& last = previous->m_pNodes->ElementAt(previous->m_pNodes->Count() - 1);
            last.kind = node_kind::kText;
            last.flags = node_flag::kColumnBreak;
        }
    }
}

KVLine* KVHwp5Reader::StartLine(KVFrame* frame)
{
    if (!m_columnDef && !frame)
        return nullptr;
    KVLineList* lines = GetFrameLines(frame);
    if (!lines)
        return nullptr;
    auto* line = new KVLine;
    // A line takes at most the units of its paragraph: room for them at once.
    line->EnsureNodes().SetSize(0, static_cast<INT_PTR>(std::clamp<DWORD>(m_charCount, KVCharNodeArray::kGrowBy, 4096)));
    line->m_paraAtt = m_paraAttIndex;
    line->m_styleNumber = m_styleIndex;
    line->m_flags[2] |= 0x03;
    if (m_pendingBulletLine)
        AttachBulletLine(lines);
    lines->AddTail(line);
    return line;
}

void KVHwp5Reader::AppendCharacter(KVLine* line, WORD code, WORD att)
{
    if (m_field.state == Hwp5OpenField::kDropped)
        return;
    BYTE kind = node_kind::kText;
    BYTE flags = 0;
    DWORD value = code;
    if (m_field.state == Hwp5OpenField::kKept) {
        kind = node_kind::kField;
        flags = 0xC4;
        if (m_field.text.GetLength() < static_cast<int>(kMaxUnits))
            m_field.text += static_cast<char16_t>(code);
    }
    if (code > 0xA000) {
        switch (code) {
        case 0xA095: kind = node_kind::kSymbol; flags = 0; value = 0x97B1; break;
        case 0xA319: kind = node_kind::kSymbol; flags = 0; value = 0x9DE9; break;
        case 0xA832: kind = node_kind::kSymbol; flags = 0; value = 0x9DA4; break;
        case 0xA80F: value = 0x2013; break;
        default: break;
        }
    } else if (code == 0x2024) {
        value = 0x00B7;
    }
    AppendNode(line, kind, flags, att, value);
}

BOOL KVHwp5Reader::BuildParagraphLines(const std::vector<WORD>& units, KVFrame* frame)
{
    KVLine* line = StartLine(frame);
    const int count = static_cast<int>(units.size());
    KVTextAttArray& textAtts = *m_body->m_textAtts;
    size_t run = 0;
    for (int p = 0; p < count; ++p) {
        while (run + 1 < m_runs.size() && static_cast<DWORD>(p) >= m_runs[run + 1].first)
            ++run;
        const WORD att = m_runs.empty() ? 0 : m_runs[run].second;
        WORD code = units[static_cast<size_t>(p)];
        if (IsPlainText(code) && line && m_field.state == Hwp5OpenField::kNone) {
            // Most of a paragraph: characters that are only text, outside a field, go into the
            // line as they are, up to the next control or change of character shape. Those past
            // the line's room are passed over, as one at a time would be.
            const DWORD shapeEnd = run + 1 < m_runs.size() ? m_runs[run + 1].first : 0xFFFFFFFF;
            int end = p + 1;
            while (end < count && static_cast<DWORD>(end) < shapeEnd && IsPlainText(units[static_cast<size_t>(end)]))
                ++end;
            KVCharNodeArray& nodes = line->m_pNodes ? *line->m_pNodes : line->EnsureNodes();
            const int before = nodes.Count();
            const int taken = std::min(end - p, std::max(static_cast<int>(kMaxUnits) - before, 0));
            if (taken > 0) {
                nodes.SetSize(before + taken);
                KVCharNode* out = nodes.GetData() + before;
                for (int i = 0; i < taken; ++i)
                    out[i] = KVCharNode{node_kind::kText, 0, att, units[static_cast<size_t>(p + i)]};
            }
            p = end - 1;
            continue;
        }
        if (IsExtendedControl(code))
            p += 7;
        switch (code) {
        case 0: case 25: case 26: case 27: case 28: case 29:
            continue;
        case 1: case 12: case 14:
            ReadPageControl();
            AppendNode(line, node_kind::kText, 0, att, code);
            continue;
        case 11:
            if (KVFrame* object = ReadObject()) {
                AppendNode(line, node_kind::kAnchor, 0, att, object->m_frameNumber);
                AddAnchoredFrame(object);
                if (KVFrame* caption = TakeTrailingFrame()) {
                    AppendNode(line, node_kind::kAnchor, 0, att, caption->m_frameNumber);
                    AddAnchoredFrame(caption);
                }
            } else {
                AppendNode(line, node_kind::kText, 0, att, code);
            }
            continue;
        case 15:
            ReadHiddenComment();
            AppendNode(line, node_kind::kText, 0, att, code);
            continue;
        case 2: {
            // A section definition starts a new page, unless no text came before it; a column
            // definition opens a band below the text on the same page while there is room for one.
            KVLine* before = line ? GetPrevLineInFlow(line) : nullptr;
            const bool textBefore = line && !OnlyMarksUpTo(before);
            if (line && (!line->m_pNodes || line->m_pNodes->Count() == 0)) {
                line->m_pOwner->UnlinkAndDelete(line);
                line = nullptr;
            }
            m_controlStartsPage = false;
            if (m_nesting < kMaxNesting) {
                ++m_nesting;
                ReadSectionControl();
                --m_nesting;
            } else {
                SkipControl();
            }
            if (m_pageLimitReached)
                return FALSE;
            if (textBefore && m_controlStartsPage)
                MarkPageBreak(before);
            if (m_columnDef)
                line = StartLine(nullptr);
            continue;
        }
        case 3:
            StartField();
            continue;
        case 4:
            EndField(line, att);
            continue;
        case 16:
            ReadHeaderFooter();
            continue;
        case 17:
            ReadNote();
            AppendNoteMark(line, att);
            continue;
        case 18:
            if (ReadAutoNumber())
                AppendAutoNumber(line, att);
            else
                AppendNode(line, node_kind::kText, 0, att, code);
            continue;
        case 21:
            ReadPageControl();
            continue;
        case 22:
            ReadBookmarkControl();
            continue;
        case 23:
            ReadOverlapControl(line ? &line->EnsureNodes() : nullptr, att);
            continue;
        case 5: case 6: case 7: case 8: case 19: case 20:
            SkipControl();
            continue;
        case 13:
            // The paragraph mark stays a plain mark, also inside a field.
            ApplyBreakKind(line);
            AppendNode(line, node_kind::kText, 0, att, 10);
            continue;
        case 10:
            AppendCharacter(line, 11, att);
            continue;
        case 24:
            AppendCharacter(line, u'-', att);
            continue;
        case 30: case 31:
            AppendCharacter(line, u' ', att);
            continue;
        case 32: {
            KVTextAtt half = textAtts.GetAttOrDefault(att);
            half.widthWide = static_cast<BYTE>(half.widthWide >> 1);
            AppendCharacter(line, code, static_cast<WORD>(textAtts.FindOrAdd(half)));
            continue;
        }
        default:
            break;
        }
        if (code >= 0xDB80 && code <= 0xDB8F) {
            // The first unit of an old-Hangul pair: the pair selects an HWP code.
            const WORD second = p + 1 < count ? units[static_cast<size_t>(p) + 1] : 0;
            ++p;
            if (m_field.state == Hwp5OpenField::kDropped)
                continue;
            if (m_field.state == Hwp5OpenField::kKept && m_field.text.GetLength() < static_cast<int>(kMaxUnits))
                m_field.text += static_cast<char16_t>(code);
            const UINT index = (code & 0xFu) * 1024u + static_cast<UINT>(second) - 0xDC00u;
            const WORD hwpCode = OldHangulToHwpCode(index < kOldHangulCount ? index : kOldHangulCount);
            // A code whose jamo are known is kept as the jamo the text draws; the others stay
            // HWP codes (the white square).
            if (const DWORD jamo = HwpCodeToOldHangulCode(hwpCode))
                AppendNode(line, node_kind::kOldHangul, 0, att, jamo);
            else
                AppendNode(line, node_kind::kSymbol, 0, att, hwpCode);
            continue;
        }
        AppendCharacter(line, code, att);
    }
    if (line && (!line->m_pNodes || line->m_pNodes->Count() == 0))
        line->m_pOwner->UnlinkAndDelete(line);
    m_runs.clear();
    return TRUE;
}

BOOL KVHwp5Reader::ReadParagraphList(KVFrame* frame, DWORD count)
{
    if (m_nesting >= kMaxNesting)
        return FALSE;
    const auto savedRuns = std::move(m_runs);
    m_runs.clear();
    const DWORD savedCharCount = m_charCount;
    const WORD savedParaShape = m_paraShapeNumber, savedCharShapes = m_charShapeCount;
    const WORD savedRangeTags = m_rangeTagCount, savedLineSegs = m_lineSegCount;
    const BYTE savedStyle = m_styleNumber, savedBreak = m_breakKind;
    const WORD savedParaAtt = m_paraAttIndex;
    // A field open in the text around the list is not continued inside it.
    Hwp5OpenField savedField = std::move(m_field);
    m_field = {};
    ++m_nesting;
    BOOL ok = TRUE;
    if (count == 0) {
        WORD tag = 0, level = 0;
        DWORD size = 0;
        if (ReadRecordHeader(tag, level, size)) {
            if (tag == hwp5_tag::kListHeader) {
                const uint64_t end = uint64_t{StreamPosition()} + size;
                RecordWindow window(*this, end);
                count = ReadDWord();
                ReadDWord();
                SkipTo(end);
            } else {
                UnreadRecordHeader();
            }
        }
    }
    std::vector<WORD> units;
    for (DWORD i = 0; i < count && ok; ++i)
        ok = ReadParagraph(units) && BuildParagraphLines(units, frame);
    --m_nesting;
    if (m_runs.empty())
        m_runs = savedRuns;
    m_charCount = savedCharCount;
    m_paraShapeNumber = savedParaShape;
    m_charShapeCount = savedCharShapes;
    m_rangeTagCount = savedRangeTags;
    m_lineSegCount = savedLineSegs;
    m_styleNumber = savedStyle;
    m_breakKind = savedBreak;
    m_paraAttIndex = savedParaAtt;
    m_field = std::move(savedField);
    return ok;
}
