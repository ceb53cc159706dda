// The file-level blocks of an HWP 3.0 file as written: document information, summary, bookmark
// names, face names, styles and the trailing extra information blocks.
#include <algorithm>
#include <cstring>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "filters/hwp/Hwp3Layout.h"
#include "filters/hwp/Hwp3WriterShapes.h"
#include "filters/hwp/HwpBytes.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "platform/base/MulDiv.h"

namespace {

// An entry is two WORDs, the 32-byte name and 6 bytes that stay zero. FillDocumentInfo multiplies
// by this size, so it must match what WriteBookmarkNames writes.
constexpr size_t kBookmarkEntrySize = 42;
constexpr size_t kBookmarkNameSize = 32;

// 1440 twips and 1800 units both make an inch, so 720 twips become 900. The result is a WORD,
// which holds lengths up to 52428 twips.
WORD ToHwp(LONG twips) { return static_cast<WORD>(MulDiv(twips, 1800, 1440)); }

// The encoded text cut to width bytes and zero-padded (no terminator when it fills the field).
std::vector<BYTE> FixedField(std::u16string_view text, bool multibyte, size_t width)
{
    std::vector<BYTE> bytes = EncodeHwpString(text, multibyte);
    bytes.resize(width, 0);
    return bytes;
}

// The view borrows the string's characters, so it must not outlive the string.
std::u16string_view View(const CString& s) { return s.Str(); }

std::u16string_view FaceName(const KVFontRecord& record)
{
    const WCHAR* name = record.logFont.lfFaceName;
    size_t n = 0;
    // The name may fill its array without a terminator, so the bound is tested before each
    // character is read. The view points into the font record.
    while (n < std::size(record.logFont.lfFaceName) && name[n])
        ++n;
    return std::u16string_view(reinterpret_cast<const char16_t*>(name), n);
}

BYTE PaperKind(BYTE modelKind)
{
    switch (modelKind) {
    case 1: return 8;
    case 2: return 5;
    case 3: return 6;
    case 4: return 4;
    case 5: return 7;
    case 6: case 7: case 8: return 0;
    default: return 3;
    }
}

// Gives 0 when the typeset information or its bookmark list is missing. The size field and the
// entries both rely on this count, which keeps them in agreement.
int BookmarkCount(const KVContents& body)
{
    return body.m_typesetInfo && body.m_typesetInfo->m_bookmarks ? body.m_typesetInfo->m_bookmarks->GetSize() : 0;
}

}  // namespace

int KVHwp3Writer::WriteDocumentInfo()
{
    // The page setup is taken from the first page, so a body without pages is refused before
    // anything is written.
    if (!m_body->m_bodyPages || m_body->m_bodyPages->GetSize() == 0)
        return 0;
    BYTE info[hwp3::kDocInfoSize] = {};
    FillDocumentInfo(info);
    WriteBytes(info, sizeof info);
    return 1;
}

void KVHwp3Writer::FillDocumentInfo(BYTE info[128])
{
    FillPageSetup(info, *m_body->m_bodyPages->GetAt(0));
    info[28] = 1;
    info[30] = 1;
    info[70] = 1;
    info[98] = 1;
    WriteLEWord(info, 100, 1);
    info[110] = 0x29;
    info[125] = 1;
    // The byte length of the bookmark entries written later: three bookmarks give 126.
    WriteLEWord(info, 126, static_cast<UINT>(kBookmarkEntrySize * static_cast<size_t>(BookmarkCount(*m_body))));
}

void KVHwp3Writer::FillPageSetup(BYTE info[128], const KVPage& firstPage)
{
    if (const KVPaperSize* paper = firstPage.m_paper) {
        info[4] = PaperKind(paper->m_kind);
        info[5] = paper->m_landscape;
        const bool landscape = paper->m_landscape != 0;
        // The longer side of a landscape sheet goes where an upright sheet has its height. A
        // landscape page 15840 wide and 12240 high is written as 19800 and 15300, the same as its
        // upright form; the byte at 5 tells them apart.
        WriteLEWord(info, 6, ToHwp(landscape ? paper->m_width : paper->m_height));
        WriteLEWord(info, 8, ToHwp(landscape ? paper->m_height : paper->m_width));
    }
    if (const KVPageDef* def = firstPage.m_pageDef) {
        WriteLEWord(info, 10, ToHwp(def->topMargin));
        WriteLEWord(info, 12, ToHwp(def->bottomMargin));
        WriteLEWord(info, 14, ToHwp(def->leftMargin));
        WriteLEWord(info, 16, ToHwp(def->rightMargin));
    }
    const KVPageArray& pages = *m_body->m_bodyPages;
    bool headerDone = false, footerDone = false;
    // The first page with a header and the first with a footer count, and they may be different
    // pages. Until one is found, the first page's margins written above stand.
    for (int i = 0; i < pages.GetSize() && !(headerDone && footerDone); ++i) {
        const KVPage* page = pages.GetAt(i);
        if (!page || !page->m_pageDef)
            continue;
        if (!headerDone) {
            if (const KVFrame* header = page->m_objectList ? page->GetHeaderArea() : nullptr) {
                const LONG d = header->m_rect.top;
                const LONG h = header->m_rect.bottom - header->m_rect.top;
                const LONG margin = page->m_pageDef->topMargin;
                WriteLEWord(info, 10, ToHwp(d));
                // The margin is split into the distance to the header and the rest. With a margin
                // of 1440 and a header at 600 that is 500 high, 840 is stored; a header 1000 high
                // passes the margin, so its own height is stored.
                WriteLEWord(info, 18, ToHwp(margin < d + h ? h : margin - d));
                headerDone = true;
            }
        }
        if (!footerDone) {
            if (const KVFrame* footer = page->m_objectList ? page->GetFooterArea() : nullptr) {
                const LONG paperHeight = page->m_paper ? page->m_paper->m_height : footer->m_rect.bottom;
                // Measured from the lower edge of the paper and never negative. Without a paper
                // size the footer's own bottom edge stands in, which makes the distance 0.
                const LONG d = std::max<LONG>(0, paperHeight - footer->m_rect.bottom);
                const LONG h = footer->m_rect.bottom - footer->m_rect.top;
                const LONG margin = page->m_pageDef->bottomMargin;
                WriteLEWord(info, 12, ToHwp(d));
                WriteLEWord(info, 20, ToHwp(margin < d + h ? h : margin - d));
                footerDone = true;
            }
        }
    }
}

int KVHwp3Writer::WriteSummary()
{
    WriteZeros(hwp3::kSummarySize);
    return 1;
}

int KVHwp3Writer::WriteBookmarkNames()
{
    const int count = BookmarkCount(*m_body);
    for (int i = 0; i < count; ++i) {
        const KVBookmark* bookmark = m_body->m_typesetInfo->m_bookmarks->GetAt(i);
        BYTE entry[kBookmarkEntrySize] = {};
        WriteLEWord(entry, 0, 1);
        WriteLEWord(entry, 2, kBookmarkEntrySize - 4);
        // A missing bookmark still gets its entry, with an empty name, because the size in the
        // document information counts it. The length field holds 38, the entry without its first 4
        // bytes.
        if (bookmark) {
            const std::vector<BYTE> name = FixedField(View(bookmark->m_name), false, kBookmarkNameSize);
            std::memcpy(entry + 4, name.data(), kBookmarkNameSize);
        }
        WriteBytes(entry, sizeof entry);
    }
    return 1;
}

int KVHwp3Writer::WriteFaceNames()
{
    if (!m_body->m_fonts)
        return 0;
    const KVFontArray& fonts = *m_body->m_fonts;
    std::vector<BYTE> group;
    // The count is stored as a WORD, low byte first, so larger font lists are cut to 65535 faces.
    // One group is built in memory and then repeated.
    const WORD count = static_cast<WORD>(std::min<INT_PTR>(fonts.GetSize(), 0xFFFF));
    group.reserve(2 + hwp3::kFaceNameSize * count);
    group.push_back(BYTE(count));
    group.push_back(BYTE(count >> 8));
    for (WORD i = 0; i < count; ++i) {
        const std::vector<BYTE> name = FixedField(FaceName(fonts[i]), true, hwp3::kFaceNameSize);
        group.insert(group.end(), name.begin(), name.end());
    }
    // Every script lists the same faces, so a font byte means the same face in every group.
    for (int g = 0; g < hwp3::kFaceGroupCount; ++g)
        WriteBytes(group.data(), group.size());
    return 1;
}

// Writes the number of styles, at most 160, and for each one its name, character shape and
// paragraph shape in that order.
int KVHwp3Writer::WriteStyles()
{
    if (!m_body->m_styles)
        return 0;
    const KVStyleAttArray& styles = *m_body->m_styles;
    const int n = std::min(styles.Count(), 160);
    WriteWord(static_cast<WORD>(n));
    KVHwp3CharShape charShape;
    KVHwp3ParaShape paraShape;
    for (int i = 0; i < n; ++i) {
        const KVStyleAtt* style = styles.StyleAt(i);
        // The count has already been written and promises n records, so a missing style ends in
        // failure instead of being left out.
        if (!style)
            return 0;
        // Both shapes are built from the style's text attributes; the paragraph shape also depends
        // on the column layout.
        const std::vector<BYTE> name = FixedField(View(style->m_name), true, hwp3::kStyleNameSize);
        WriteBytes(name.data(), name.size());
        const auto chars = charShape.Build(style->m_textAtt);
        WriteBytes(chars.data(), chars.size());
        const auto para = paraShape.Build(style->m_para.att, style->m_textAtt, ColumnCount(), ColumnGap());
        WriteBytes(para.data(), para.size());
    }
    return 1;
}

int KVHwp3Writer::WriteTrailingBlocks()
{
    for (std::vector<BYTE>& block : m_embeddedBlocks) {
        WriteBytes(block.data(), block.size());
        // Swapping with an empty vector frees each block's memory as soon as it is written. The
        // emptied elements stay in the list, so the test after the loop still tells whether there
        // were blocks; clearing must wait until then.
        std::vector<BYTE>().swap(block);
    }
    if (!m_embeddedBlocks.empty())
        WriteZeros(8);
    m_embeddedBlocks.clear();
    // These 8 zero bytes are written in every case, so a document with embedded blocks ends in 16
    // and one without in 8.
    WriteZeros(8);
    return 1;
}
