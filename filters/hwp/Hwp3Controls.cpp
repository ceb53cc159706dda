// HWP 3.0 import: the data behind the control characters of a character stream, and what each
// control becomes in the line: text nodes (tabs, blanks, numbers, overlaps, dates, ruby text),
// bookmark marks, note marks, outline numbers, and the frames of boxes and pictures anchored in
// the text. A control of a paragraph that is passed over only has its data read past.
#include <algorithm>
#include <memory>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/KVHwp3Reader.h"

namespace {

// The values put in text nodes for a tab, a paragraph end and a blank, whatever code or width the
// stream gave them.
constexpr WORD kTabValue = 9;
constexpr WORD kParagraphMark = 10;
constexpr WORD kSpace = 32;
constexpr BYTE kRubyField = 1;

// Without a line nothing is added. The line's node array is asked for only here, when there is a
// node to put in it.
void AppendText(KVLine* line, WORD att, WORD value, BYTE kind = node_kind::kText, BYTE flags = 0)
{
    if (line)
        line->EnsureNodes().Add(KVCharNode{kind, flags, att, value});
}

// One node for each UTF-16 unit, all with the same attribute.
void AppendString(KVLine* line, WORD att, std::u16string_view text, BYTE flags = 0)
{
    for (char16_t c : text)
        AppendText(line, att, c, node_kind::kText, flags);
}

std::u16string Decimal(int n)
{
    CString s;
    s.Format(u"%d", n);
    return s.Str();
}

// 7 gives 07 and 12 stays 12; a negative number is left as it is.
std::u16string TwoDigits(int n)
{
    std::u16string s = Decimal(n);
    return n >= 0 && n < 10 ? u"0" + s : s;
}

}  // namespace

// Reads past the data of one control whose code word has already been taken, and gives 1, or 0
// when the stream ran out. It must consume exactly what the control occupies, nested texts
// included, or the next character would be read from the middle of the data.
int KVHwp3Reader::SkipControlData(WORD code, int extraUnits)
{
    using namespace hwp3::control;
    // A skip that falls short counts as a failure.
    auto skip = [this](LONGLONG n) { return Skip(n) == n; };
    bool ok = true;
    switch (code) {
    case kParagraphEnd:
        break;
    case kTab:
        ok = skip(6);
        break;
    case kTiedBlank:
    case kFixedWidthBlank:
        ok = skip(2);
        break;
    case kField: {
        // The length does not count the repeated code word, which is why its two bytes are skipped
        // separately.
        const DWORD length = ReadDWord();
        ok = skip(2) && skip(length);
        break;
    }
    case kBookmark:
        // The 6 bytes ahead of a block, here and in the cases below, are its length dword and the
        // repeated code word.
        ok = skip(6 + kBookmarkSize);
        break;
    case kBox: {
        BYTE info[kBoxInfoSize];
        ok = skip(6) && ReadBytes(info, sizeof info) == static_cast<LONGLONG>(sizeof info);
        if (!ok)
            break;
        const WORD kind = LoadU16(info + kBoxKindOffset);
        const WORD cells = LoadU16(info + kBoxCellCountOffset);
        // All the cell records come before the first text. A table of 4 cells has 4 records, 4
        // texts and a caption; an equation with a cell count of 1 has one record, one text and a
        // caption.
        ok = skip(LONGLONG{cells} * kCellRecordSize);
        // Tables and text boxes hold one text per cell, equations and buttons one in all.
        const int texts = kind <= 1 ? cells : 1;
        for (int i = 0; ok && i < texts; ++i)
            ok = SkipParagraphList();
        ok = ok && SkipParagraphList();  // the caption
        break;
    }
    case kPicture: {
        BYTE info[kPictureInfoSize];
        ok = skip(6) && ReadBytes(info, sizeof info) == static_cast<LONGLONG>(sizeof info);
        // The first dword of the information is the length of the data that follows it; the
        // caption's text comes after that data.
        ok = ok && skip(LoadU32(info)) && SkipParagraphList();
        break;
    }
    case kLine:
        ok = skip(6 + kLineInfoSize);
        break;
    case kHiddenComment:
        ok = skip(6 + kHiddenCommentSize) && SkipParagraphList();
        break;
    case kHeaderFooter:
        ok = skip(6 + kHeaderFooterSize) && SkipParagraphList();
        break;
    case kNote:
        ok = skip(6 + kNoteSize) && SkipParagraphList();
        break;
    case kCrossReference: {
        ok = skip(kCrossReferenceFixedSize);
        const WORD k = ReadWord();
        // The word read just before sets the size of the rest: 3 means (3 + 2) * 2 = 10 more
        // bytes.
        ok = ok && !m_readFailed && skip((LONGLONG{k} + 2) * 2);
        break;
    }
    case kDateFormat:
    case kDateCode:
    case kNumberCode:
    case kNewNumber:
    case kPageNumberPosition:
    case kPageHiding:
    case kMailMerge:
    case kCharOverlap:
    case kHyphen:
    case kTitleMark:
    case kIndexMark:
    case kOutlineNumber:
        // These have a fixed size: extraUnits is the number of two-byte units after the code word.
        ok = skip(2 * LONGLONG{extraUnits});
        break;
    default: {  // 1 to 4, 12, 27: a length and that many bytes with the code word
        const DWORD length = ReadDWord();
        // Added in 64 bits, as a length near the top of a DWORD would wrap round when the 2 is
        // added.
        ok = !m_readFailed && skip(LONGLONG{length} + 2);
        break;
    }
    }
    // ReadWord and ReadDWord give back only a value, so their failures are picked up from
    // m_readFailed.
    return ok && !m_readFailed ? 1 : 0;
}

// Reads the data of one control and adds to the line what it becomes. A code that is no control
// gives 0 with extraUnits 0 and nothing read. For a control, extraUnits is set before any data is
// read, and 0 means the stream failed. A null line means the paragraph is passed over, so the data
// goes through SkipControlData.
int KVHwp3Reader::ReadControl(WORD code, WORD att, KVLine* line, int& extraUnits)
{
    using namespace hwp3::control;
    extraUnits = 0;
    if (!hwp3::IsControlChar(code))
        return 0;
    extraUnits = hwp3::ControlUnits(code) - 1;
    if (!line)
        return SkipControlData(code, extraUnits);

    auto skip = [this](LONGLONG n) { return Skip(n) == n; };
    bool ok = true;
    switch (code) {
    case kParagraphEnd:
        EndBoxField(line);
        AppendText(line, att, kParagraphMark);
        break;
    case kTab:
        ok = skip(6);
        // The node is added only once the data is complete, so a cut stream leaves no half-read
        // control in the line.
        if (ok)
            AppendText(line, att, kTabValue);
        break;
    case kTiedBlank:
    case kFixedWidthBlank:
        ok = skip(2);
        if (ok)
            AppendText(line, att, kSpace);
        break;
    case kField:
        ok = ReadField(att, line);
        break;
    case kBookmark:
        // The 6 bytes are skipped here because ReadBookmark starts at the block itself.
        // ReadDateCode below has no such skip: its block starts right after the code word.
        ok = skip(6) && ReadBookmark(line, att);
        break;
    case kDateCode:
        ok = ReadDateCode(line, att);
        break;
    case kBox: {
        BOOL known = TRUE;
        // A null frame is not a failure by itself; m_readFailed decides whether the import can go
        // on.
        KVFrame* frame = ReadBox(line, known);
        if (!frame) {
            ok = !m_readFailed;
            // A box of an unknown kind leaves nothing; one that could not be built, its code.
            if (ok && known)
                AppendText(line, att, code);
            break;
        }
        AnchorObject(line, att, frame);
        break;
    }
    case kPicture: {
        KVFrame* frame = ReadPicture();
        // Unlike a box, a picture without a frame leaves no node in the line.
        if (!frame) {
            ok = !m_readFailed;
            break;
        }
        AnchorObject(line, att, frame);
        break;
    }
    case kLine: {
        KVFrame* frame = ReadLine();
        if (!frame) {
            ok = !m_readFailed;
            break;
        }
        AnchorObject(line, att, frame);
        break;
    }
    case kHiddenComment:
        // The comment's text is dropped even in a paragraph that is kept.
        ok = skip(6 + kHiddenCommentSize) && SkipParagraphList();
        break;
    case kHeaderFooter:
        // The line is not handed over, so a header or footer leaves no node at this place.
        ok = ReadHeaderFooter();
        break;
    case kNote:
        ok = ReadNote(line, att);
        break;
    case kNumberCode: {
        // The first word is read only to step over it. The second goes into the node as its value,
        // not as digits, and in note mode it is read but not shown.
        ReadWord();
        const WORD number = ReadWord();
        ok = skip(2) && !m_readFailed;
        if (ok && !m_noteMode)
            AppendText(line, att, number);
        break;
    }
    case kCharOverlap: {
        WORD chars[3];
        // All three words are read whatever they hold, to keep the stream in step. Nodes are made
        // up to the first zero, so two characters and a zero give two nodes.
        for (WORD& c : chars)
            c = ReadWord();
        ok = skip(2) && !m_readFailed;
        for (int i = 0; ok && i < 3 && chars[i] != 0; ++i)
            AppendText(line, att, HwpCharToUnicode(chars[i]));
        break;
    }
    case kOutlineNumber:
        ok = ReadOutlineNumber(line, att);
        break;
    default:
        // Controls without a case above add nothing to the line and only have their data passed
        // over.
        return SkipControlData(code, extraUnits);
    }
    // A control that left the line without nodes leaves it without a node array.
    if (line->m_pNodes && line->m_pNodes->Count() == 0) {
        delete line->m_pNodes;
        // Cleared together with the delete, as the test above would otherwise look into freed
        // memory at the next control.
        line->m_pNodes = nullptr;
    }
    return ok && !m_readFailed ? 1 : 0;
}

// Ties an object to its place in the text: the anchor node carries the frame number as its value,
// and the frame itself goes into the body's frame list. The frame must not be null; callers test
// for that first.
void KVHwp3Reader::AnchorObject(KVLine* line, WORD att, KVFrame* frame)
{
    line->EnsureNodes().Add(KVCharNode{node_kind::kAnchor, 0, att, frame->m_frameNumber});
    if (frame->m_kind == frame_kind::kTable)
        line->m_flags[1] |= line_flag::kHasTable;
    line->m_flags[0] |= line_flag::kHasAnchors;
    m_body->m_bodyFrames->AddTail(frame);
    // The caption read with the object follows it in the text.
    if (KVFrame* caption = TakeCaption()) {
        // The caption gets an anchor of its own with the same attribute, so one object can leave
        // two nodes.
        line->EnsureNodes().Add(KVCharNode{node_kind::kAnchor, 0, att, caption->m_frameNumber});
        m_body->m_bodyFrames->AddTail(caption);
    }
}

// Reads a field and, if it is ruby, adds its base characters and then its ruby characters as text
// nodes, told apart by their attributes. A field of another kind is skipped and still counts as
// success; FALSE means the stream ran out.
BOOL KVHwp3Reader::ReadField(WORD att, KVLine* line)
{
    const DWORD length = ReadDWord();
    if (m_readFailed || Skip(2) != 2)
        return FALSE;
    // Too short to hold the fixed part. Past this test, length less that part cannot go below zero
    // in the sums that follow.
    if (length < hwp3::RubyField::kSize) {
        return Skip(length) == LONGLONG{length};
    }
    BYTE fixed[hwp3::RubyField::kSize];
    if (ReadBytes(fixed, sizeof fixed) != static_cast<LONGLONG>(sizeof fixed))
        return FALSE;
    ByteReader r(fixed, sizeof fixed);
    const hwp3::RubyField field = hwp3::RubyField::Load(r);
    // Summed in 64 bits: two lengths of 0xFFFFFFFF and 1 would wrap to 0 in a DWORD and pass the
    // test below.
    const ULONGLONG texts = ULONGLONG{field.baseLength} + field.rubyLength;
    // Texts that would reach past the field are no ruby: the field is passed over.
    if (field.kind != kRubyField || texts > length - sizeof fixed)
        return Skip(LONGLONG{length} - static_cast<LONGLONG>(sizeof fixed)) == LONGLONG{length} - static_cast<LONGLONG>(sizeof fixed);
    // The test above keeps this within the field's own length.
    std::vector<BYTE> bytes(static_cast<size_t>(texts));
    if (!bytes.empty() && ReadBytes(bytes.data(), static_cast<LONGLONG>(bytes.size())) != static_cast<LONGLONG>(bytes.size()))
        return FALSE;
    // Whatever follows the texts is skipped. With a length of 60, a base of 4 bytes and a ruby of
    // 6, that is 60 - 46 - 10 = 4 bytes.
    const LONGLONG rest = LONGLONG{length} - static_cast<LONGLONG>(sizeof fixed) - static_cast<LONGLONG>(texts);
    if (rest > 0 && Skip(rest) != rest)
        return FALSE;

    KVTextAttArray& atts = *m_body->m_textAtts;
    // A copy, so the attributes added to the table below cannot disturb it.
    const KVTextAtt source = atts.GetAttOrDefault(att);
    // count bytes of hwpchars from offset from; zero characters are passed over.
    auto codes = [&](size_t from, size_t count) {
        std::vector<WORD> out;
        // Counts whole words only: 5 bytes give two codes and the odd byte is left out.
        for (size_t i = 0; 2 * i + 1 < count; ++i) {
            const WORD c = LoadU16(bytes.data() + from + 2 * i);
            // Dropping zeros here lets the loops below find the first base and the last ruby
            // character by index alone.
            if (c != 0)
                out.push_back(c);
        }
        return out;
    };
    const std::vector<WORD> base = codes(0, field.baseLength);
    const std::vector<WORD> ruby = codes(field.baseLength, field.rubyLength);
    for (size_t i = 0; i < base.size(); ++i) {
        KVTextAtt a = source;
        // In the low two bits 0x01 stands for base text and 0x02, further down, for ruby. Of the
        // other two bits kept from the source, 0x04 is then set on the first base character only.
        a.rubyFlags = static_cast<BYTE>((a.rubyFlags & 0x0C) | 0x01);
        a.rubyFlags = static_cast<BYTE>(i == 0 ? a.rubyFlags | 0x04 : a.rubyFlags & ~0x04);
        a.kept27 = static_cast<BYTE>(a.kept27 & ~0x03);
        a.ruby = static_cast<WORD>(a.ruby & ~0x30FF);
        // Equal attributes share one table entry: a base of three characters needs at most two,
        // one for the first and one for the others.
        AppendText(line, static_cast<WORD>(atts.FindOrAdd(a)), HwpCharToUnicode(base[i]));
    }
    for (size_t i = 0; i < ruby.size(); ++i) {
        KVTextAtt a = source;
        a.rubyFlags = static_cast<BYTE>((a.rubyFlags & 0x0C) | 0x02);
        // 0x08 goes on the last ruby character only, the counterpart of 0x04 on the first base
        // character.
        a.rubyFlags = static_cast<BYTE>(i + 1 == ruby.size() ? a.rubyFlags | 0x08 : a.rubyFlags & ~0x08);
        a.kept27 = static_cast<BYTE>(a.kept27 & ~0x03);
        // Ruby is half size, and its wide size comes from the larger of the two source sizes: 900
        // wide and 1000 Latin give 500 and 500.
        a.sizeWide = static_cast<WORD>(std::max(source.sizeWide, source.sizeLatin) >> 1);
        a.sizeLatin = static_cast<WORD>(source.sizeLatin >> 1);
        // Keeps the top two bits of the source and sets 0x1000 only for position 0.
        a.ruby = static_cast<WORD>((a.ruby & 0xC000) | 0x0200 | (field.position == 0 ? 0x1000 : 0));
        AppendText(line, static_cast<WORD>(atts.FindOrAdd(a)), HwpCharToUnicode(ruby[i]));
    }
    return TRUE;
}

// Adds a mark node to the line and, for a plain bookmark or the start of a block, an entry to the
// body's bookmark list. The stream must stand at the block itself.
BOOL KVHwp3Reader::ReadBookmark(KVLine* line, WORD att)
{
    hwp3::Bookmark mark;
    if (!ReadRecord<hwp3::Bookmark, hwp3::Bookmark::kSize>(mark))
        return FALSE;
    std::u16string name;
    // The name ends at the first zero or after 16 characters, so a full name needs no zero.
    for (WORD c : mark.name) {
        if (c == 0)
            break;
        name.push_back(HwpCharToUnicode(c));
    }
    KVBkMkArray& marks = *m_body->m_typesetInfo->m_bookmarks;
    // Taken before Add, so it is the index the new entry will have: with 4 bookmarks present the
    // next one is number 4. Held to 0xFFFF to fit the WORD.
    const WORD number = static_cast<WORD>(std::min(marks.GetSize(), 0xFFFF));
    BYTE flags = 7;
    if (mark.kind == 1) {
        flags = 1;
        // Stays set across calls, until the mark that ends the block is read.
        m_bookmarkBlock = true;
    } else if (mark.kind == 2) {
        flags = 2;
        m_bookmarkBlock = false;
    }
    line->EnsureNodes().Add(KVCharNode{node_kind::kBookmark, flags, att, number});
    line->m_flags[0] |= line_flag::kHasBookmarks;
    // The end of a block leaves its node but no entry in the list.
    if (mark.kind == 0 || mark.kind == 1)
        marks.Add(new KVBookmark(number, CString(name)));
    return TRUE;
}

// Writes the date out as plain text nodes, following the stored format one character at a time.
// For 5 March 2024 the format 1-02-03 gives 2024-03-05: 1 is the year, 02 the month and 03 the day
// in two digits, and the hyphens are copied.
BOOL KVHwp3Reader::ReadDateCode(KVLine* line, WORD att)
{
    hwp3::DateCode date;
    if (!ReadRecord<hwp3::DateCode, hwp3::DateCode::kSize>(date))
        return FALSE;
    static constexpr const char16_t* kWeekdaysKo[] = {u"월", u"화", u"수", u"목", u"금", u"토", u"일"};
    static constexpr const char16_t* kWeekdaysShort[] = {u"Mon.", u"Tue.", u"Wed.", u"Thu.", u"Fri.", u"Sat.", u"Sun."};
    static constexpr const char16_t* kWeekdays[] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday",
                                                     u"Friday", u"Saturday", u"Sunday"};
    static constexpr const char16_t* kWeekdaysHanja[] = {u"月", u"火", u"水", u"木", u"\xF90A", u"土", u"日"};
    static constexpr const char16_t* kMonths[] = {u"January", u"February", u"March", u"April", u"May", u"june",
                                                   u"july", u"August", u"September", u"October", u"November",
                                                   u"December"};
    // Not const: the two era codes below subtract from it, and a later year code in the same
    // format then prints the reduced year.
    int year = date.year;
    const int month = date.month, day = date.day, hour = date.hour, minute = date.minute;
    const int weekday = date.weekday;
    auto pick = [weekday](const char16_t* const* names) -> std::u16string {
        // Weekdays run from 1 for Monday to 7 for Sunday. Other values would index outside the
        // table and give a general word instead.
        return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : u"요일";
    };
    std::u16string out;
    std::u16string format;
    for (WORD c : date.format) {
        if (c == 0)
            break;
        format.push_back(HwpCharToUnicode(c));
    }
    for (size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        // Zero stands for no next character, so a format ending in 0 or ~ is not read past its
        // end.
        const char16_t next = i + 1 < format.size() ? format[i + 1] : 0;
        switch (c) {
        case u'1': out += Decimal(year); break;
        case u'!': {
            const std::u16string y = Decimal(year);
            // Drops the first two digits: 1998 gives 98. A year of one or two digits gives
            // nothing.
            out += y.size() > 2 ? y.substr(2) : u"";
            break;
        }
        case u'2': out += Decimal(month); break;
        case u'3': out += Decimal(day); break;
        case u'#': out += Decimal(day) + u"th"; break;
        case u'4': out += Decimal(hour >= 12 ? hour - 12 : hour); break;
        case u'$': out += Decimal(hour); break;
        case u'5':
        case u'%': out += Decimal(minute); break;
        case u'0':
            // The character after 0 is used up here, or the loop would handle it a second time. If
            // it is no known code, both characters come out unchanged.
            ++i;
            if (next == u'1')
                out += Decimal(year);
            else if (next == u'2')
                out += TwoDigits(month);
            else if (next == u'3')
                out += TwoDigits(day);
            else if (next == u'4')
                out += TwoDigits(hour);
            else if (next == u'5')
                out += TwoDigits(minute);
            else if (next != 0)
                out += std::u16string{u'0', next};
            else
                out += u'0';
            break;
        case u'6': out += pick(kWeekdaysKo); break;
        case u'^': out += pick(kWeekdaysShort); break;
        case u'_': out += pick(kWeekdays); break;
        case u'*': out += month >= 1 && month <= 12 ? kMonths[month - 1] : u"Month"; break;
        case u'7': out += hour < 12 ? u"오전" : u"오후"; break;
        case u'&': out += hour < 12 ? u"a.m." : u"p.m."; break;
        case u'+': out += hour < 12 ? u"A.M." : u"P.M."; break;
        case u'~':
            // Like 0, this takes the next character with it. For 2024, ~1 prints the era name and
            // 113.
            ++i;
            if (next == u'1') {
                year -= 1911;
                out += u"民國" + Decimal(year);
            } else if (next == u'!') {
                year -= 1988;
                out += u"平成" + Decimal(year);
            } else if (next == u'6') {
                out += pick(kWeekdaysHanja);
            } else if (next == u'7') {
                out += hour < 12 ? u"上午" : u"下午";
            } else if (next != 0) {
                out += std::u16string{u'~', next};
            } else {
                out += u'~';
            }
            break;
        default: out += c; break;
        }
    }
    AppendString(line, att, out);
    return TRUE;
}

// Adds the paragraph's outline number as generated text and gives the line a new bullet entry. A
// record of kind 0 has been read in full by then but changes nothing.
BOOL KVHwp3Reader::ReadOutlineNumber(KVLine* line, WORD att)
{
    hwp3::OutlineNumber number;
    if (!ReadRecord<hwp3::OutlineNumber, hwp3::OutlineNumber::kSize>(number))
        return FALSE;
    if (number.kind == 0)
        return TRUE;
    // The arrays have seven levels, so a higher stored level is treated as the last one.
    const int level = std::min<int>(number.level, 6);
    // A single digit: a first number of 12 gives 2. It is also stored in the line below, whatever
    // the shape.
    const WCHAR c = static_cast<WCHAR>(0x30 + number.numbers[0] % 10);
    std::u16string text;
    switch (number.shape) {
    case 0:
        text.push_back(c);
        break;
    case 1:
        for (int i = 0; i <= level; ++i)
            text += std::u16string{c, u'.'};
        break;
    case 2:
        for (int i = 0; i < level; ++i)
            text += std::u16string{c, u'.'};
        text.push_back(c);
        // At level 0 the loop has added no period, so one is put after the digit: 3 becomes 3 and
        // a period.
        if (level == 0)
            text.push_back(u'.');
        break;
    default: {
        // The level's prefix, its number by its format, its suffix and a space.
        const WORD prefix = number.affixes[level][0], suffix = number.affixes[level][1];
        if (prefix != 0)
            text.push_back(HwpCharToUnicode(prefix));
        const WORD format = number.formats[level];
        const WORD n = number.numbers[level];
        if (format == 12) {
            // Format 12 joins the numbers of all levels down to this one: 2, 1 and 4 at level 2
            // give 2.1.4.
            for (int i = 0; i <= level; ++i) {
                if (i > 0)
                    text.push_back(u'.');
                text += Decimal(number.numbers[i]);
            }
        } else if (format != 128) {
            text += Decimal(n);
        }
        if (suffix != 0)
            text.push_back(HwpCharToUnicode(suffix));
        text.push_back(u' ');
        break;
    }
    }
    KVBulletArray& bullets = *m_body->m_bullets;
    auto bullet = std::make_unique<KVBullet>();
    bullet->Init();
    bullet->m_first = 11;
    auto bulletLevel = std::make_unique<KVBulletLevel>();
    bulletLevel->m_att = m_body->m_textAtts->GetAttOrDefault(att);
    // The level takes over the text's attribute except for its two faces, which go back to index
    // 0.
    bulletLevel->m_att.faceWide = bulletLevel->m_att.faceLatin = 0;
    bullet->AddLevel(std::move(bulletLevel));
    // Until this point the unique_ptr frees the bullet if a step throws; from here on the array
    // has the pointer.
    bullets.Add(bullet.release());
    // Replaces the top two bits and keeps the other six, which may already hold flags set for this
    // line.
    line->m_flags[1] = static_cast<BYTE>((line->m_flags[1] & 0x3F) | 0x40);
    line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] & 0x0F) | 0x10 | line_flag::kNeedsLayout);
    line->m_numbering = c;
    // Read after Add, so the index counts from 1: the first bullet of the body gives 1.
    line->m_bulletIndex = static_cast<WORD>(std::min(bullets.GetSize(), 0xFFFF));
    // The flag tells these nodes from characters that stand in the text itself.
    AppendString(line, att, text, node_flag::kGenerated);
    return TRUE;
}
