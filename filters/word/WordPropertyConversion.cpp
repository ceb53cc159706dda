// Word character and paragraph properties as the body's character and paragraph attributes,
// line spacing on the document grid, font and style lookups, and the converter's access to the
// text: characters at a file position, the piece of a character position, the note of a
// position and the counters of a list.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/WordBytes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "platform/storage/StorageInterfaces.h"

namespace {

// Held to a signed 16-bit range, then kept as its bit pattern: -5 is stored as 0xFFFB and 40000 as
// 32767, so a negative value survives in the unsigned field.
WORD ToWord16(LONG v) { return static_cast<WORD>(static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767))); }
SHORT ToShort(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }
// The three colour bytes added up, 0 to 765, as a rough brightness. ConvertCharProps takes a sum
// below 154 as dark: 0x333333 gives 153 and counts, 0x343434 gives 156 and does not.
LONG Sum3(COLORREF c) { return LONG(c & 0xFF) + LONG((c >> 8) & 0xFF) + LONG((c >> 16) & 0xFF); }

const KVWordSep& Section()
{
    // This has to come before the pointer is followed; code here reaches the section properties
    // through this function, not through the pointer itself.
    CreateWordPropertySets();
    return *g_pWordSep;
}

} // namespace

// Matches by face name, going through the body's fonts in order. The result 0 stands both for the
// first font and for no match, so a caller cannot tell them apart.
int KVWordConverter::MapFontIndex(int ftc) const
{
    if (!reader || !body || body->m_fonts->GetSize() == 0)
        return 0;
    // A face found stays where it is (fonts are only added); one not found is looked for again,
    // as it may be added later.
    const bool cacheable = ftc >= 0 && ftc < 0x10000;
    if (cacheable && static_cast<size_t>(ftc) < fontIndexOf.size() && fontIndexOf[static_cast<size_t>(ftc)] >= 0)
        return fontIndexOf[static_cast<size_t>(ftc)];
    const LOGFONT* font = reader->GetFontInfo(ftc);
    if (!font)
        return 0;
    const CString face(font->lfFaceName);
    for (INT_PTR i = 0; i < body->m_fonts->GetSize(); ++i) {
        if (CString((*body->m_fonts)[i].logFont.lfFaceName) == face) {
            if (cacheable) {
                // The slots skipped over are filled with -1, which the lookup above reads as not
                // known yet: a first ftc of 5 makes six slots, of which only the last gets an
                // index.
                if (static_cast<size_t>(ftc) >= fontIndexOf.size())
                    fontIndexOf.resize(static_cast<size_t>(ftc) + 1, -1);
                fontIndexOf[static_cast<size_t>(ftc)] = static_cast<int>(i);
            }
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Styles are matched by name and numbered from 1, so the style at position 0 gives 1. That is also
// the answer for an unknown, missing or nameless style.
int KVWordConverter::MapStyleIndex(int istd) const
{
    if (!reader || istd < 0 || static_cast<size_t>(istd) >= reader->styles.size() ||
        !reader->styles[static_cast<size_t>(istd)])
        return 1;
    const CString& name = reader->styles[static_cast<size_t>(istd)]->name;
    if (name.IsEmpty())
        return 1;
    for (int i = 0; i < body->m_styles->Count(); ++i) {
        if (const KVStyleAtt* style = body->m_styles->StyleAt(i); style && style->m_name == name)
            return i + 1;
    }
    return 1;
}

// Fields not written here keep what att held before, which is why FindOrAddTextAtt sets the
// defaults first. The text colour is settled last because it may depend on the background chosen
// above it.
void KVWordConverter::ConvertCharProps(KVTextAtt& att, const KVWordChp& chp)
{
    att.faceWide = static_cast<WORD>(MapFontIndex(chp.ftcFE));
    att.faceLatin = static_cast<WORD>(MapFontIndex(chp.ftcAscii));
    // Clamped before the cast, so an oversized value ends at 0xFFFF and does not wrap round to a
    // small size.
    att.sizeWide = att.sizeLatin = static_cast<WORD>(std::clamp<LONG>(HalfPointsToTwips(chp.hps), 0, 0xFFFF));
    WORD shape = 0;
    if (chp.fBold) shape |= 0x8000;
    if (chp.fItalic) shape |= 0x4000;
    if (chp.kul) shape |= 0x2000;
    if (chp.fStrike || chp.fDStrike) shape |= 0x1000;
    // These four bits include the shadow's 0x0800, so a shadow adds nothing to an embossed or
    // imprinted run.
    if (chp.fEmboss || chp.fImprint) shape |= 0x0F00;
    if (chp.fShadow) shape |= 0x0800;
    if (chp.fOutline) shape |= 0x0080;
    if (chp.iss == 1) shape |= 0x0001;
    if (chp.iss == 2) shape |= 0x0002;
    att.shape = shape;
    att.memoryOnly[0] = chp.fSmallCaps != 0;
    att.memoryOnly[1] = chp.fCaps != 0;
    att.widthWide = static_cast<BYTE>(chp.wCharScale & 0xFF);
    att.options = 0;
    // Twice the spacing as a percentage of the character size: dxaSpace 20 at hps 20 gives 2000 /
    // 200 = 10, stored as 20. The division comes before the doubling, so the result is even, and a
    // zero hps is kept out of the divisor.
    att.letterSpacing = (chp.dxaSpace != 0 && chp.hps != 0)
                            ? ToShort(((LONG{chp.dxaSpace} * 100) / (LONG{chp.hps} * 10)) * 2)
                            : 0;
    att.baselineRaise = 0;
    att.word24 = static_cast<WORD>(reader ? std::max<LONG>(reader->currentSection, 0) : 0);
    if (chp.shd) {
        att.backgroundOn = 1;
    } else {
        att.backgroundOn = 0;
        att.backColor = 0xFFFFFF;
    }
    // -1 means that no colour is settled. The full colour value goes first, then the colour index;
    // failing both, text on a dark background turns white, with the run's own background looked at
    // before the paragraph's shading.
    LONG colour = -1;
    if (chp.cv != 0xFFFFFFFF && chp.cv != KVWordShading::kAuto) {
        colour = static_cast<LONG>(chp.cv & 0xFFFFFF);
    } else if (chp.ico != 0) {
        colour = static_cast<LONG>(MapColorIndex(chp.ico));
    } else if (att.backgroundOn) {
        colour = Sum3(static_cast<COLORREF>(att.backColor)) < 154 ? 0xFFFFFF : -1;
    } else if (g_pWordPap && g_pWordPap->shd) {
        // A scratch attribute: the shading is converted only to read the resulting colour from it,
        // and the paragraph's real attribute is not touched.
        KVParaAtt shaded;
        ConvertShading(&*g_pWordPap->shd, shaded);
        if (shaded.color84 != -1)
            colour = Sum3(static_cast<COLORREF>(shaded.color84)) < 154 ? 0xFFFFFF : -1;
    }
    att.textColor = colour == -1 ? 0 : colour;
    att.dateOption37 = att.dateOption38 = 0;
}

// Finds the fewest grid lines that hold the text, where s, the height t enlarged by the share f,
// must stay below 155.6% of their height. With t 200, f 1.0 and a pitch of 360, 400 / 360 is 111%,
// so one line does. With t 400, 800 / 360 is 222%, and two lines are needed. snapped is left alone
// when one line is enough.
LONG KVWordConverter::LineHeightOnGrid(LONG t, double f, int* snapped) const
{
    if (inCell && reader && reader->dontAdjustLineHeightInTable)
        return MulDiv(t, 130, 100);
    const KVWordSep& sep = Section();
    const LONG p = sep.dyaLinePitch;
    if (p <= 0)
        return t;
    const LONG text = sep.yaPage - sep.dyaBottom - sep.dyaTop;
    const LONG n = text / p;
    const double d = static_cast<double>(static_cast<float>(p) * static_cast<float>(n));
    const double s = t * f + t;
    if (s / p * 100 < 155.6)
        return p;
    // Each further grid line is tried; the page holds at most n lines, and no text line is
    // higher than a thousand grid lines (a damaged pitch would make the search endless).
    for (LONG i = 2; i <= std::clamp<LONG>(n, 2, 1000); ++i) {
        const float lines = static_cast<float>(n) / static_cast<float>(i);
        // When the text area is lower than one pitch, n is 0 or less; there is no grid to divide,
        // and the enlarged height below is the answer.
        if (lines <= 0)
            break;
        const LONG height = static_cast<LONG>(d / static_cast<double>(lines));
        if (height > 0 && s / height * 100 < 155.6) {
            if (snapped)
                *snapped = 1;
            return height;
        }
    }
    if (snapped)
        *snapped = 1;
    // No number of grid lines fitted. The cap keeps the conversion from double within a LONG.
    return static_cast<LONG>(std::min(s, 1e9));
}

// s is a size in half points. The result is a percentage of that size while *percent is 1, and a
// height in twips when it is set to 0; a caller must look at the flag before using the number.
LONG KVWordConverter::ComputeLineSpacing(const KVWordPap& pap, LONG s, int* percent)
{
    if (percent)
        *percent = 1;
    // Half points to twips, 20 giving 200. At least 1, since h is the divisor of the percentages
    // below.
    const LONG h = std::max<LONG>(MulDiv(s, 20, 2), 1);
    LONG n = MulDiv(h, 130, 100);
    const double lines = pap.dyaLine / 240.0;
    const bool grid = pap.fUsePgsuSettings && Section().clm != 0;
    // Here dyaLine is a height in twips, not a multiple. A negative one is taken exactly by its
    // size; a positive one is a minimum. With h 200 the natural height n is 260: dyaLine 300 gives
    // 150%, 240 gives 130%, and -200 gives 100%.
    if (pap.fMultLinespace == 0) {
        const LONG w = std::abs(LONG{pap.dyaLine});
        if (pap.dyaLine >= 0 && grid)
            n = LineHeightOnGrid(h, 1.0, nullptr);
        if (pap.dyaLine >= 0 && n > w)
            return MulDiv(n, 100, h);
        return MulDiv(w, 100, h);
    }
    if (!grid || inTextBox) {
        // Whole multiples are worked out without the detour over twips: 480 is two lines and gives
        // 260%.
        if (pap.dyaLine % 240 == 0)
            return static_cast<LONG>(lines * 130);
        // The one case answered in twips: with h 200 and one and a half lines it returns 390,
        // where the line below would return 195%.
        if (lastSize < spaceSize) {
            if (percent)
                *percent = 0;
            return static_cast<LONG>(n * lines);
        }
        return MulDiv(static_cast<LONG>(n * lines), 100, h);
    }
    int snapped = 0;
    const LONG g = LineHeightOnGrid(h, 1.0, &snapped);
    // A height that already spans several grid lines is not multiplied again for these common
    // spacings. With h 200 on one line of 360, a spacing of 1.5 gives 540 twips, or 270%; with h
    // 400 snapped to 720 it stays 180%.
    if (lines == 1.0 || lines == 1.5 || lines == 2.0)
        return snapped ? MulDiv(g, 100, h) : MulDiv(static_cast<LONG>(g * lines), 100, h);
    // A multiple below 1 does not press the line under its grid height.
    if (g * lines < g)
        return MulDiv(g, 100, h);
    return MulDiv(static_cast<LONG>(g * lines), 100, h);
}

// The order matters: the left indent reads the first indent, the spaces before and after need the
// line spacing, and the flags are added to the spacing kind already stored. previousParaAtt must
// be the paragraph before this one, as its space after is taken into account.
void KVWordConverter::ConvertParaProps(KVParaAtt& att, const KVWordPap& pap)
{
    att.options = static_cast<BYTE>((att.options & 0x30) | (MapJustification(pap.jc) & 0x0F) | 0x40 |
                                    (pap.fWordWrap == 1 ? 0x80 : 0));
    // The numbering runs the other way round: 0 to 3 become 3 to 0, and any other value is treated
    // like 2.
    switch (pap.wAlignFont) {
    case 0: att.objectPlacement = 3; break;
    case 1: att.objectPlacement = 2; break;
    case 3: att.objectPlacement = 0; break;
    default: att.objectPlacement = 1; break;
    }
    // A file that gives the indents only by the later sprms (as current writers do) would lose
    // them: those values count where they are given.
    const LONG dxaLeft = pap.dxaLeftNew != -1 ? pap.dxaLeftNew : pap.dxaLeft;
    const LONG dxaLeft1 = pap.dxaLeft1New != -1 ? pap.dxaLeft1New : pap.dxaLeft1;
    if (!inContents)
        att.firstIndent = ToShort(static_cast<SHORT>(dxaLeft1));
    // For a hanging first line, base is where that line starts, and a start of 1 to 56 twips is
    // pulled to the margin. The hang is added back below: left 720 with first -360 gives 360 + 360
    // = 720, while left 400 gives 40, taken as 0, and ends at 360.
    LONG base = dxaLeft;
    if (dxaLeft1 < 0 && dxaLeft1 < dxaLeft && dxaLeft != 0) {
        base = dxaLeft + dxaLeft1;
        if (base >= 1 && base <= 56)
            base = 0;
    }
    att.leftIndent = ToShort(base + (att.firstIndent < 0 ? -att.firstIndent : 0));
    att.rightIndent = ToShort(pap.dxaRight);

    // In half points: the run's size if known, else that of the current character properties, else
    // 20, which is ten points.
    const LONG size = runSize >= 1 ? runSize : (g_pWordChp ? g_pWordChp->hps : 20);
    int percent = 1;
    const LONG spacing = ComputeLineSpacing(pap, size, &percent);
    att.lineSpacing = ToShort(spacing);
    att.spacingKind = static_cast<BYTE>((att.spacingKind & ~3) | (percent == 1 ? 1 : 2));
    const LONG spacingTwips = percent == 1 ? MulDiv(spacing, MulDiv(size, 20, 2), 100) : spacing;
    LONG before = pap.dyaBefore;
    // Automatic space counts only while the stored value is 100. It is 0.8 of a line, so 208 twips
    // for a line of 260, and nothing before a paragraph that has none ahead of it.
    if (pap.fDyaBeforeAuto && pap.dyaBefore == 100)
        before = previousParaAtt ? static_cast<LONG>(spacingTwips * 0.8) : 0;
    // This replaces the automatic amount above. Neighbouring spaces overlap instead of adding up:
    // 240 before, following a paragraph with 100 after, leaves 140.
    if (reader && reader->dontUseHtmlAutoSpacing == 0) {
        before = pap.dyaBefore;
        if (previousParaAtt)
            before = std::max<LONG>(before - previousParaAtt->spaceAfter, 0);
    }
    att.spaceBefore = static_cast<WORD>(std::clamp<LONG>(before, 0, 0xFFFF));
    LONG after = pap.dyaAfter;
    if (pap.fDyaAfterAuto && pap.dyaAfter == 100)
        after = static_cast<LONG>(spacingTwips * 0.8);
    att.spaceAfter = static_cast<WORD>(std::clamp<LONG>(after, 0, 0xFFFF));

    BYTE flags = att.spacingKind;
    if (pap.fUsePgsuSettings && Section().clm != 0)
        flags |= 0x04;
    // The four paragraph flags share this byte with the spacing kind in the low two bits and the
    // grid bit 0x04, so only their own bits are cleared.
    flags = static_cast<BYTE>((flags & ~0x78) | (pap.fWidowControl ? 0x08 : 0) |
                              (pap.fKeepFollow ? 0x10 : 0) | (pap.fKeep ? 0x20 : 0) |
                              (pap.fPageBreakBefore ? 0x40 : 0));
    att.spacingKind = flags;

    std::fill(std::begin(att.tabPos), std::end(att.tabPos), WORD{0});
    // The default tab distance is a word at offset 10 of dop, so 12 bytes must be present;
    // otherwise 720 is used. The model takes half of it, 360 for 720.
    const LONG dxaTab = reader && reader->dop.size() >= 12 ? ReadLEWord(reader->dop.data(), 10) : 720;
    att.tabInterval = static_cast<WORD>(std::max<LONG>(dxaTab / 2, 0));
    if (inCell && pap.itbdMac > 0 && pap.rgdxaTab[0] > 0)
        att.tabInterval = static_cast<WORD>(pap.rgdxaTab[0]);
    int first = 0;
    // A list paragraph outside a cell uses the first two slots for its number, and the loop below
    // starts at the third, so the paragraph's own first two tabs are not copied.
    if (pap.ilfo != 0 && !inCell) {
        att.tabPos[0] = ToWord16(att.leftIndent - att.firstIndent);
        att.tabPos[1] = 360;
        first = 2;
    }
    // Bounded by the source's array as well as the target's, as itbdMac comes from the file.
    const int count = std::min<int>(std::clamp<int>(pap.itbdMac, 0, KVWordPap::kMaxTabs),
                                    KVParaAtt::kMaxTabs);
    for (int i = first; i < count; ++i) {
        LONG position = pap.rgdxaTab[i] < 0 ? 1 : pap.rgdxaTab[i];
        if (inContents && pap.rgtbd[i].jc == 2)
            position -= 400;
        att.tabPos[i] = ToWord16(position);
        switch (pap.rgtbd[i].tlc) {
        case 2: att.tabFill[i] = u'-'; break;
        case 3: att.tabFill[i] = u'_'; break;
        case 1: case 4: case 5: att.tabFill[i] = u'.'; break;
        default: att.tabFill[i] = 0; break;
        }
        // Kinds 1 and 2 change places; a value past 4 becomes kind 0.
        static constexpr BYTE kKinds[] = {0, 2, 1, 3, 4};
        att.tabKind[i] = pap.rgtbd[i].jc < 5 ? kKinds[pap.rgtbd[i].jc] : 0;
    }

    if (borderSuppress)
        return;
    const KVWordBorder* borders[] = {&pap.brcTop, &pap.brcLeft, &pap.brcBottom, &pap.brcRight};
    static constexpr BYTE kSides[] = {0x01, 0x04, 0x02, 0x08};
    BYTE sides = att.byte68;
    const KVWordBorder* last = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (borders[i]->type == 0)
            continue;
        const BYTE side = borders[i]->shadow ? 0x2F : kSides[i];
        // The top border replaces the sides att came with, while the others add to them. A
        // shadowed border sets all four side bits at once, plus 0x20.
        sides = i == 0 ? side : static_cast<BYTE>(sides | side);
        last = borders[i];
    }
    // The model has one style, width and colour for the whole frame, taken from the last border
    // present in the order top, left, bottom, right. Widths are in eighths of a point: 4 gives 10
    // twips.
    if (last) {
        att.byte68 = sides;
        att.byte69 = static_cast<BYTE>(MapBorderStyle(last->type));
        att.long72 = MulDiv(last->width, 20, 8);
        att.long76 = static_cast<LONG>(MapColorIndex(last->colour));
    } else {
        att.byte68 = 0;
        att.byte69 = 1;
        att.byte70 = 0;
        att.long72 = 1;
        att.long76 = 0;
    }
    ConvertShading(pap.shd ? &*pap.shd : nullptr, att);
}

int KVWordConverter::FindOrAddTextAtt(const KVWordChp& chp)
{
    if (!body)
        return 0;
    KVTextAtt att;
    att.SetDefault();
    ConvertCharProps(att, chp);
    return static_cast<int>(body->m_textAtts->FindOrAdd(att));
}

int KVWordConverter::FindOrAddParaAtt(const KVWordPap& pap)
{
    if (!body)
        return 0;
    KVParaAtt att;
    // Without a top border ConvertParaProps adds to the sides already held, so they have to start
    // empty.
    att.byte68 = 0;
    ConvertParaProps(att, pap);
    return static_cast<int>(body->m_paraAtts->FindOrAdd(att));
}

// In twips, for a size in half points: size 20 at 130% gives 260, to which the spaces before and
// after are added. An index outside the array throws.
LONG KVWordConverter::GetParaLineHeight(int index, LONG size) const
{
    if (index < 0 || index >= body->m_paraAtts->GetSize())
        AfxThrowInvalidArgException();
    const KVParaAtt& att = (*body->m_paraAtts)[index];
    const LONG line = att.GetSpacingKind() == 1 ? LONG{size} * 10 * att.lineSpacing / 100
                                                : LONG{att.lineSpacing};
    return line + att.spaceBefore + att.spaceAfter;
}

// Only what the spacing adds to the text: size 20 at 130% gives 60, and a percentage below 100
// gives a negative gap. A spacing in twips is returned whole.
LONG KVWordConverter::GetParaLineGap(int index, LONG size) const
{
    if (index < 0 || index >= body->m_paraAtts->GetSize())
        AfxThrowInvalidArgException();
    const KVParaAtt& att = (*body->m_paraAtts)[index];
    return att.GetSpacingKind() == 1 ? LONG{size} * 10 * (att.lineSpacing - 100) / 100
                                     : LONG{att.lineSpacing};
}

// Moves the position of the shared document stream. A failed seek or read gives an empty result,
// and a short read gives fewer characters than asked for, so callers must go by the size returned.
std::vector<WCHAR> KVWordConverter::ReadTextChars(LONG fc, LONG count, BOOL wide) const
{
    std::vector<WCHAR> chars;
    IStream* stream = g_pWordDocumentStream;
    if (!stream || fc < 0 || count <= 0)
        return chars;
    const ULONG width = wide ? 2 : 1;
    std::vector<BYTE> bytes(static_cast<size_t>(count) * width);
    ULONG got = 0;
    if (FAILED(stream->Seek(MakeLargeInteger(fc), STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got)))
        return chars;
    // A lone last byte of wide text is dropped: 5 bytes make 2 characters.
    chars.resize(got / width);
    for (size_t i = 0; i < chars.size(); ++i)
        chars[i] = wide ? static_cast<WCHAR>(bytes[2 * i] | bytes[2 * i + 1] << 8) : bytes[i];
    return chars;
}

// Points both the reader's state and the cursor at cp, and returns 1 when text is there. With
// pieces starting at 0 and 100 and the text ending at 250, cp 120 falls in the second: 20
// characters in, 40 bytes if wide, with 130 left.
int KVWordConverter::SeekCp(LONG cp, KVWordTextCursor& cursor)
{
    if (!reader || reader->pieces.empty())
        return 0;
    size_t i = 0;
    while (i + 1 < reader->pieces.size() && reader->pieceCps[i + 1] <= cp)
        ++i;
    const KVWordPieceDesc& piece = reader->pieces[i];
    const BOOL wide = piece.IsCompressed() ? FALSE : TRUE;
    // Worked out in 64 bits: a story may name a position far past the text (a damaged text box
    // or note table), whose file position would not fit.
    const int64_t d = std::max<int64_t>(int64_t{cp} - reader->pieceCps[i], 0);
    const int64_t fc = int64_t{piece.TextPosition()} + (wide ? 2 * d : d);
    int64_t left = std::max<int64_t>(int64_t{reader->pieceCps[i + 1]} - cp, 0);
    // A position before the first piece or at or past the end of the text holds none, nor one
    // whose file position does not fit the cursor's.
    if (cp < reader->pieceCps[0] || fc + left * (wide ? 2 : 1) > std::numeric_limits<LONG>::max())
        left = 0;
    // Stored even when nothing was found, with position and count at 0, so a read that goes by the
    // count stops at once.
    reader->currentPiece = static_cast<LONG>(i);
    reader->currentFc = left > 0 ? static_cast<LONG>(fc) : 0;
    reader->currentPieceWide = wide;
    reader->charsLeftInPiece = static_cast<LONG>(left);
    cursor.cp = cp;
    cursor.piece = static_cast<LONG>(i);
    cursor.fc = reader->currentFc;
    cursor.charsLeft = reader->charsLeftInPiece;
    cursor.wide = wide;
    return left > 0 ? 1 : 0;
}

// The number of the note holding cp, counted from 1; 0 means the position is in no note.
int KVWordConverter::FindNoteIndex(LONG cp) const
{
    if (!reader || cp < reader->ccpText)
        return 0;
    // The note texts' start positions, and the end of the last, within their story: note i
    // holds the positions from its start up to the next note's start. Any position of a
    // paragraph (its mark included) names the note its text belongs to.
    const auto holding = [](const std::vector<LONG>& cps, LONG value) {
        if (cps.size() < 2 || value < cps.front())
            return 0;
        int number = 0;
        // With starts 0 and 12 and an end of 30, position 11 gives 1 and 12 gives 2. The last
        // entry is only an end and never gives a number; a position past it still counts to the
        // last note.
        for (size_t i = 0; i + 1 < cps.size() && cps[i] <= value; ++i)
            number = static_cast<int>(i + 1);
        return number;
    };
    if (reader->ccpFtn >= 1 && cp < reader->ccpText + reader->ccpFtn)
        return holding(reader->footnoteTexts, cp - reader->ccpText);
    if (reader->ccpEdn > 0) {
        const LONG start = EndnoteStart();
        if (cp < start || cp >= start + reader->ccpEdn)
            return 0;
        return holding(reader->endnoteTexts, cp - start);
    }
    return 0;
}

// Adds a new entry on each call, without looking for an earlier one of the same ilfo. The pointer
// returned is to the entry held in lists, so changes made through it are kept.
KVWordListCounters* KVWordConverter::RegisterParagraphList()
{
    KVWordListCounters entry;
    const WORD ilfo = g_pWordPap ? g_pWordPap->ilfo : 0;
    entry.ilfo = static_cast<SHORT>(ilfo);
    if (reader && ilfo >= 1 && static_cast<size_t>(ilfo) <= reader->lfos.size()) {
        const LONG lsid = reader->lfos[ilfo - 1u]->lsid;
        // The levels of all lists lie in one row, one for a simple list and nine for any other, so
        // those of the lists passed over are counted. After a simple and a full list, the third
        // starts at 10.
        size_t levelIndex = 0;
        for (const auto& lstf : reader->lstfs) {
            if (lstf->lsid == lsid) {
                const int levels = lstf->fSimpleList ? 1 : 9;
                for (int l = 0; l < levels; ++l) {
                    const size_t at = levelIndex + static_cast<size_t>(l);
                    entry.counter[l] = at < reader->levels.size() ? reader->levels[at]->iStartAt : 0;
                    entry.flags[l] = 0x30;
                }
                break;
            }
            levelIndex += lstf->fSimpleList ? 1 : 9;
        }
    }
    // A list the reader does not hold counts from 1 on its first level.
    if (entry.flags[0] == 0) {
        entry.counter[0] = 1;
        entry.flags[0] = 0x30;
    }
    lists.push_back(entry);
    return &lists.back();
}
