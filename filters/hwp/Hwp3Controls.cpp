// HWP 3.0 import: the data behind the control characters of a character stream. Tabs, paragraph
// ends and blanks become text nodes; every other control is passed over by its layout, texts
// inside it included.
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVLine.h"
#include "filters/hwp/KVHwp3Reader.h"

namespace {

constexpr WORD kTabValue = 9;
constexpr WORD kParagraphMark = 10;
constexpr WORD kSpace = 32;

}  // namespace

int KVHwp3Reader::ReadControl(WORD code, WORD att, KVLine* line, int& extraUnits)
{
    using namespace hwp3::control;
    extraUnits = 0;
    if (!hwp3::IsControlChar(code))
        return 0;
    extraUnits = hwp3::ControlUnits(code) - 1;

    // Reads that must all deliver; any short one ends the control.
    auto skip = [this](LONGLONG n) { return Skip(n) == n; };
    auto text = [line, att](WORD value) {
        if (line)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, att, value});
    };

    bool ok = true;
    switch (code) {
    case kParagraphEnd:
        text(kParagraphMark);
        break;
    case kTab:
        ok = skip(6);
        if (ok)
            text(kTabValue);
        break;
    case kTiedBlank:
    case kFixedWidthBlank:
        ok = skip(2);
        if (ok)
            text(kSpace);
        break;
    case kField: {
        const DWORD length = ReadDWord();
        ok = skip(2) && skip(length);
        break;
    }
    case kBookmark:
        ok = skip(6 + kBookmarkSize);
        break;
    case kBox: {
        BYTE info[kBoxInfoSize];
        ok = skip(6) && ReadBytes(info, sizeof info) == static_cast<LONGLONG>(sizeof info);
        if (!ok)
            break;
        const WORD kind = LoadU16(info + kBoxKindOffset);
        const WORD cells = LoadU16(info + kBoxCellCountOffset);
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
        ok = skip(2 * LONGLONG{extraUnits});
        break;
    default: {  // 1 to 4, 12, 27: a length and that many bytes with the code word
        const DWORD length = ReadDWord();
        ok = !m_readFailed && skip(LONGLONG{length} + 2);
        break;
    }
    }
    return ok && !m_readFailed ? 1 : 0;
}
