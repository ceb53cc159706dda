// Widths of characters and nodes in twips. Display fonts are made with their height in twips,
// so a width measured on the screen context in such a font is in twips too. Hangul and CJK
// characters of fixed-cell faces are never measured: their cell is their size.
#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "docmodel/CKivDoc.h"
#include "docmodel/CharWidthLessOverhang.h"
#include "docmodel/DateTimeText.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KFCache.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"
#include "platform/gdi/CDC.h"

namespace {
// Turns characters and nodes into the widths that line layout adds up. MeasureNode sorts a node by
// kind: plain text goes to MeasureChar, page numbers and dates are formatted and go to
// MeasureString, as do note marks, and an object anchor takes its frame's size. The fonts come
// from m_fontCache, which also remembers many of the measured widths, so repeated characters
// rarely need the screen context. A node whose attribute or frame cannot be found measures 0
// instead of stopping the layout.
constexpr int kSymbolFaceCode = 30500;
constexpr DWORD kFontMeasuredSpaces = 0x1000000;
constexpr DWORD kImportedFromHwp = 0x1;
constexpr DWORD kSecondWordSpaceRule = 0x8;
// In twips this is about 69 inches.
constexpr int kFormFeedWidth = 100000;

// The screen context every measurement borrows and gives back before it returns.
class ScreenContext {
public:
    ScreenContext() : m_dc(GetDC(nullptr)) {}
    ~ScreenContext()
    {
        // The context's own font must go back before the release, or a cached font would still be
        // selected in it.
        if (m_old)
            SelectObject(m_dc, m_old);
        ReleaseDC(nullptr, m_dc);
    }
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;

    HDC Select(CFont* font)
    {
        HGDIOBJ previous = SelectObject(m_dc, font->GetSafeHandle());
        // Only the first font replaced belongs to the context; after a second Select the previous
        // one would be ours.
        if (!m_old)
            m_old = previous;
        return m_dc;
    }
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// The ratio is a percentage and 0 counts as 100. The division truncates: size 200 at 90 gives 180.
int Scaled(int size, int ratio) { return ratio == 0 || ratio == 100 ? size : size * ratio / 100; }

int ScriptHalved(int size, WORD bits) { return (bits & text_shape::kScript) ? size / 2 : size; }

// Hangul syllables and compatibility jamo, then the CJK ideograph blocks.
bool IsFixedCellRange(WORD c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3130 && c <= 0x318F) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FAF) || (c >= 0xF900 && c <= 0xFAFF);
}

int MeasureOneChar(CFont* font, WORD c)
{
    ScreenContext screen;
    return GetCharWidthLessOverhang(screen.Select(font), c);
}

// The note mark's subtype decides superscript; its text comes from the note settings.
int NoteMarkType(const KVCharNode& node) { return node.flags; }
}  // namespace

// Returns null when there is no font table or no LOGFONT can be made, so each caller needs a
// fallback. The font comes from the cache and callers here do not delete it.
CFont* CKivDoc::GetFont(int faceIndex, int size, WORD attributeBits, WORD widthRatio, int extra)
{
    if (!m_fonts) {
        ShowUnexpectedError(1203);
        return nullptr;
    }
    LOGFONTW logFont{};
    if (!m_fonts->MakeLogFont(&logFont, faceIndex, size, static_cast<WORD>(attributeBits & 0xF003), widthRatio, extra))
        return nullptr;
    // Faces of the "MS UI" family are asked for under their plain "MS" name.
    static constexpr WCHAR kUiPrefix[] = u"MS UI ";
    bool uiFace = true;
    // The loop stops at the first difference, so a name shorter than the prefix fails at its
    // terminator.
    for (int i = 0; i < 6 && uiFace; ++i)
        uiFace = std::towupper(logFont.lfFaceName[i]) == std::towupper(kUiPrefix[i]);
    if (uiFace) {
        WCHAR* name = logFont.lfFaceName;
        const int length = static_cast<int>(std::char_traits<WCHAR>::length(name));
        // Moves the tail and its terminator three places left over "UI ": "MS UI Gothic" becomes
        // "MS Gothic". The ranges overlap, which std::copy allows because the destination starts
        // first.
        std::copy(name + 6, name + length + 1, name + 3);
    }
    return m_fontCache->FindOrCreate(logFont);
}

// Finds the face by its code, not by its index in the table, and works on a copy of the record's
// LOGFONT so the table stays unchanged.
CFont* CKivDoc::GetFontForFaceCode(int faceCode, int size, WORD attributeBits, WORD widthRatio, int extra)
{
    if (!m_fonts) {
        ShowUnexpectedError(1205);
        return nullptr;
    }
    const KVFontRecord* record = GetFontRecordByCode(faceCode);
    if (!record)
        return nullptr;
    LOGFONTW logFont = record->logFont;
    FillLogFont(&logFont, size, static_cast<WORD>(attributeBits & 0xF003), widthRatio, extra);
    return m_fontCache->FindOrCreate(logFont);
}

// Codes from 160 up and old Hangul take the wide branch, where a missing font falls back to a
// computed cell. Lower codes take the narrow branch, where a missing font gives 0. The nodes and
// index serve only the rule for spaces.
int CKivDoc::MeasureChar(const KVTextAtt* attribute, WORD code, const KVCharNode* node, const KVCharNodeArray* nodes,
                         int index)
{
    if (!attribute)
        return 0;
    const KVTextAtt& a = *attribute;
    if (code >= 160 || (node && node->kind == node_kind::kOldHangul)) {
        if (node && node->kind == node_kind::kSymbol) {
            const int size = std::max<int>(a.sizeWide, 20);
            if (CFont* font = GetFontForFaceCode(kSymbolFaceCode, size, a.shape, a.widthWide, 0))
                return MeasureOneChar(font, code);
            // Without the symbol font the cell is estimated: size 200 in script at ratio 90 gives
            // 100, then 90.
            return Scaled(ScriptHalved(size, a.shape), a.widthWide);
        }
        // Codes 160 to 255 use the Latin face, size and ratio although they are in this branch.
        const bool latin = code < 0x100;
        const int face = latin ? a.faceLatin : a.faceWide;
        int size = latin ? a.sizeLatin : a.sizeWide;
        const int ratio = latin ? a.widthLatin : a.widthWide;
        if (size < 15)
            size = 20;
        // An old-Hangul syllable takes one cell whether or not it has been painted yet: its code
        // is no character a font could measure.
        bool fixedCell =
            !node || node->kind == node_kind::kSecondCode || node->kind == node_kind::kOldHangul;
        // A character in these ranges is measured only if its face is known and its record marks
        // it as proportional; with an unknown face it keeps the cell. Other characters, such as
        // 0x2018, are always measured when they have an ordinary node.
        if (!fixedCell && IsFixedCellRange(code)) {
            const bool known = m_fonts && face >= 0 && face < m_fonts->GetSize();
            const KVFontRecord* record = known ? &m_fonts->GetAt(face) : nullptr;
            fixedCell = !record || ((record->kindFlags & 1) && !(record->styleClass & 1));
        }
        // Null means either a fixed cell or a font that could not be made, and both get the
        // computed cell. Size 240 in script at ratio 50 gives 120, then 60.
        CFont* font = fixedCell ? nullptr : GetFont(face, size, a.shape, static_cast<WORD>(ratio), 0);
        if (!font)
            return Scaled(ScriptHalved(size, a.shape), ratio);
        // A proportional face measures each character on the screen context once; a page of
        // Hangul in such a face asks for the same syllables again and again.
        std::unordered_map<WORD, int>* measured = m_fontCache->MeasuredWideWidths(font);
        if (!measured)
            return MeasureOneChar(font, code);
        // The code alone is enough as a key because the table belongs to one font, and size, shape
        // and ratio went into choosing that font.
        if (const auto it = measured->find(code); it != measured->end())
            return it->second;
        const int width = MeasureOneChar(font, code);
        measured->emplace(code, width);
        return width;
    }
    switch (code) {
    case 9:
    case 10:
    case 11:
        return 0;
    case 12:
        return kFormFeedWidth;
    case 32:
        // Without this flag a space is a plain fraction of the wide size, with no width ratio: at
        // 240 it is 120, or 60 with bit 0x10.
        if (!(m_flags & kFontMeasuredSpaces))
            return (a.shape & 0x10) ? a.sizeWide / 4 : a.sizeWide / 2;
        // Here the half cell is scaled, so size 240 at ratio 90 gives 108. If any condition fails,
        // the space is measured in the Latin font like a letter. A caller that passes no nodes
        // counts as meeting the neighbour test.
        if (!(m_flags & kivdoc_flags::kWebLayout) && (!nodes || nodes->NotBetweenNarrowChars(index)) &&
            !(m_flags2 & (kImportedFromHwp | kSecondWordSpaceRule)))
            return Scaled(a.sizeWide / 2, a.widthWide);
        break;
    default:
        break;
    }
    const int size = std::max<int>(a.sizeLatin, 20);
    const KVFontRecord* record =
        m_fonts && a.faceLatin < m_fonts->GetSize() ? &m_fonts->GetAt(a.faceLatin) : nullptr;
    // Faces with this bit are requested at a twentieth of the size and the width is multiplied
    // back: size 200 asks for height 10, and a width of 6 becomes 120. Such widths therefore move
    // in steps of 20.
    if (record && (record->kindFlags & 8)) {
        CFont* font = GetFont(a.faceLatin, size / 20, a.shape, a.widthLatin, 0);
        return font ? MeasureOneChar(font, code) * 20 : 0;
    }
    CFont* font = GetFont(a.faceLatin, size, a.shape, a.widthLatin, 0);
    if (!font)
        return 0;
    // A face's widths are measured once, on its first character; the screen context is only
    // borrowed for that.
    if (int known = 0; m_fontCache->KnownCharWidth(font, code, &known))
        return known;
    ScreenContext screen;
    CDC dc;
    dc.Attach(screen.Select(font));
    const int width = m_fontCache->GetCharWidth(&dc, font, code);
    // Takes the handle back from dc, since ScreenContext is the one that releases it.
    dc.Detach();
    return width;
}

// With vertical set, a frame's height is its advance along the line. Unlike MeasureNodeAt, this
// does not ask whether the frame is placed in the text.
int CKivDoc::MeasureNode(KVPage* page, const KVCharNode* node, BOOL vertical, const KVCharNodeArray* nodes, int index)
{
    if (!node) {
        ShowUnexpectedError(1200);
        return 0;
    }
    const KVTextAtt* att = GetNodeTextAtt(*node);
    if (!att)
        return 0;
    if (node->IsTextCarrying()) {
        // These nodes hold a format code in place of a character, so the text they produce is
        // measured.
        if (node->kind == node_kind::kText && (node->flags & (node_flag::kPageNumber | node_flag::kDateTime)))
            return MeasureAutoText(page, att, node);
        const WORD code = node->kind == node_kind::kSecondCode ? node->SecondCode() : node->Code();
        return MeasureChar(att, code, node, nodes, index);
    }
    if (node->IsObjectAnchor()) {
        const KVFrame* frame = FindFrameById(node->value);
        if (!frame)
            return 0;
        return vertical ? frame->GetHeight(TRUE) : frame->GetWidth(TRUE);
    }
    if (node->kind == node_kind::kNote && node->flags != 0) {
        TCHAR mark[kMaxNoteMarkText + 1] = {};
        FormatNoteMark(node->value, mark, NoteMarkType(*node));
        mark[63] = 0;  // a mark is measured in at most 64 units
        // Bit 1 is added so that the mark is measured in the font for superscript.
        const WORD bits = static_cast<WORD>(att->shape | (IsSuperscriptNoteMark(node) ? 1 : 0));
        return MeasureString(mark, att->faceLatin, att->sizeLatin, bits, att->widthLatin);
    }
    return 0;
}

// Measures a node in its line, looking for an anchored frame on the holder's page first. A frame
// not placed in the text takes no room in the line, so its anchor gives 0.
int CKivDoc::MeasureNodeAt(KVLine* line, int index)
{
    const KVCharNode* node = line ? line->GetNode(index) : nullptr;
    if (!node)
        return 0;
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!node->IsObjectAnchor())
        return MeasureNode(line->GetPage(), node, FALSE, nullptr, 0);
    const KVFrame* frame = FindFrameById(node->value, holder);
    if (!frame || !frame->IsPlacedInText())
        return 0;
    return holder && holder->m_direction ? frame->GetHeight(TRUE) : frame->GetWidth(TRUE);
}

int CKivDoc::MeasureAutoText(KVPage* page, const KVTextAtt* attribute, const KVCharNode* node)
{
    if (!attribute || !node)
        return 0;
    TCHAR text[64] = {};
    if (node->flags & node_flag::kPageNumber) {
        // A master page has no number of its own, so the body page being painted supplies it, as
        // it does when no page is given.
        int number = page && !IsMasterPage(page) ? GetPageIndex(page) + 1 : m_paintedBodyPage;
        if (number < 0)
            number = 1;
        const int bodyPages = GetBodyPageCount();
        // The number counts from one and is capped at the last body page: 12 in a document of 10
        // becomes 10, and 9 is passed on.
        if (number > bodyPages)
            number = bodyPages;
        FormatPageNumber(number - 1, node->Code(), text);
    } else if (node->flags & node_flag::kDateTime) {
        FormatDateTimeCode(node->Code(), (attribute->options & 0x08) != 0, attribute->dateOption17,
                           attribute->dateOption37, attribute->dateOption38, text);
    } else {
        return 0;
    }
    text[63] = 0;
    return MeasureString(text, attribute->faceWide, attribute->sizeWide, attribute->shape, attribute->widthWide);
}

// Adds the characters one by one without using the width cache. A space is half the size whatever
// the font or ratio says.
int CKivDoc::MeasureString(const WCHAR* text, int faceIndex, int size, WORD attributeBits, WORD widthRatio)
{
    if (!text || !*text)
        return 0;
    CFont* font = GetFont(faceIndex, size, attributeBits, widthRatio, 0);
    if (!font)
        return 0;
    ScreenContext screen;
    HDC dc = screen.Select(font);
    int width = 0;
    for (const WCHAR* c = text; *c; ++c)
        width += *c == u' ' ? size / 2 : GetCharWidthLessOverhang(dc, *c);
    return width;
}

// The extent across the line, so a frame's sides are swapped compared with MeasureNodeAt. An
// anchor in a line without a holder gives 0.
int CKivDoc::GetNodeHeight(KVLine* line, int index)
{
    const KVCharNode* node = line ? line->GetNode(index) : nullptr;
    if (!node)
        return 0;
    if (node->IsObjectAnchor()) {
        const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
        const KVFrame* frame = holder ? FindFrameById(node->value, holder) : nullptr;
        if (!frame)
            return 0;
        return holder->m_direction ? frame->GetWidth(TRUE) : frame->GetHeight(TRUE);
    }
    const KVTextAtt* att = GetNodeTextAtt(*node);
    if (!att)
        return 0;
    return node->Code() >= 0x100 ? att->sizeWide : att->sizeLatin;
}

// Counts the unbroken run of hanging nodes from index on and stops at the first that does not
// hang. Two spaces, a code 10 and a letter give 3; a letter at index gives 0.
int CKivDoc::CountHangingNodes(KVFrame* holder, const KVCharNodeArray* nodes, int index, BOOL withOutlineChars)
{
    if (!nodes || index < 0 || index >= nodes->Count())
        return 0;
    int count = 0;
    for (int i = index; i < nodes->Count(); ++i) {
        const KVCharNode& node = *nodes->NodeAt(i);
        bool hangs = false;
        if (node.kind == node_kind::kText || node.kind == node_kind::kOldHangul || node.IsTextLike()) {
            const KVTextAtt* att = GetNodeTextAtt(node);
            const bool formBody = holder && holder->m_kind == frame_kind::kBodyText && IsFormLayoutActive();
            // Only the followers in a stacked ruby group hang here; its first node is judged by
            // its code below. In a form's body text the group gets no special treatment.
            if (att && att->IsStackedRuby() && !att->IsRubyGroupStart() && !formBody) {
                hangs = true;
            } else if (node.Code() == 10 || node.Code() == 11) {
                // A break is counted and ends the run, so nothing after it is included.
                return count + 1;
            } else {
                hangs = node.Code() == 32 ||
                        (withOutlineChars && node.kind == node_kind::kText && (node.flags & node_flag::kGenerated));
            }
        } else if (node.kind == node_kind::kField && node.flags == 2) {
            hangs = true;
        } else if (node.kind == node_kind::kBookmark && node.flags != 0) {
            const KVCharNode* next = nodes->NodeAt(i + 1);
            // Flag 2 hangs by itself, flag 1 only when another bookmark with non-zero flags
            // follows directly.
            hangs = node.flags == 2 || (node.flags == 1 && next && next->kind == node_kind::kBookmark && next->flags != 0);
        } else if (node.IsObjectAnchor()) {
            const KVFrame* frame = FindFrameById(node.value, holder);
            // An anchor whose frame cannot be found ends the run.
            hangs = frame && !frame->IsPlacedInText();
        }
        if (!hangs)
            return count;
        ++count;
    }
    return count;
}
