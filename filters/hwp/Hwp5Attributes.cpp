// Paragraph shapes, styles, bullets and numberings of the "DocInfo" tables, converted when a
// paragraph uses them.
#include <algorithm>
#include <memory>

#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/MulDiv.h"

namespace {

SHORT ToShort(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }
WORD ToWord(LONG v) { return static_cast<WORD>(std::clamp<LONG>(v, 0, 0xFFFF)); }

// A symbol font's bullet by its code in the font; any other bullet as the character it is.
WORD BulletCharacter(WORD c) { return Hwp5IsSymbolFontBullet(c) ? static_cast<WORD>(c & 0xFF) : c; }

WORD TabLeader(BYTE leader)
{
    switch (leader) {
    case 0: return 0;
    case 3: case 7: return 0x2026;
    case 6: return 0x3161;
    default: return u'-';
    }
}

void TakeTabStops(KVParaAtt& att, const Hwp5TabDef& def)
{
    const auto& stops = def.stops;
    size_t first = 0;
    while (first < stops.size() && stops[first].position < 1)
        ++first;
    if (first == stops.size())
        first = 0;
    for (int i = 0; i < KVParaAtt::kMaxTabs && first + i < stops.size(); ++i) {
        const Hwp5TabStop& stop = stops[first + i];
        att.tabPos[i] = ToWord(stop.position / 10);
        att.tabKind[i] = stop.kind >= 1 && stop.kind <= 3 ? stop.kind : 0;
        att.tabFill[i] = TabLeader(stop.leader);
    }
}

// The 24-byte border and shading block at 68 of the paragraph attribute.
void TakeBorder(KVParaAtt& att, const Hwp5BorderFill& fill)
{
    static constexpr BYTE kSideBits[4] = {4, 8, 1, 2};  // left, right, top, bottom
    BYTE sides = 0;
    const Hwp5BorderLine* last = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (fill.sides[i].type != 0) {
            sides |= kSideBits[i];
            last = &fill.sides[i];
        }
    }
    att.byte68 = sides;
    LONG fillColour = -1, patternColour = -1;
    BYTE pattern = 0;
    if (fill.fillKind & Hwp5BorderFill::kSolidFill) {
        if (fill.hatch == -1 && fill.backColour != 0xFF000000) {
            pattern = 255;
            fillColour = static_cast<LONG>(fill.backColour);
        } else if (fill.hatch != 0) {
            pattern = Hwp5HatchPattern(fill.hatch);
            patternColour = static_cast<LONG>(fill.patternColour);
        }
    }
    att.byte70 = pattern;
    att.color80 = fillColour;
    att.color84 = patternColour;
    if (last) {
        att.byte69 = Hwp5LineStyle(last->type);
        att.long72 = Hwp5ThicknessTwips(last->thickness) / 8 * 20;
        att.long76 = static_cast<LONG>(last->colour);
    } else {
        att.byte69 = 0;
        att.long72 = 0;
    }
}

}  // namespace

void KVHwp5Reader::ConvertParaShape(int paraShape)
{
    const Hwp5ParaShape& shape = Hwp5TableAt(m_paraShapes, static_cast<size_t>(paraShape));
    KVParaAtt att;
    att.SetDefault();
    const DWORD attribute = shape.attribute;
    switch (attribute & 0x3) {
    case 0:  // percent
        att.spacingKind = static_cast<BYTE>((att.spacingKind & ~0x3) | 1);
        att.lineSpacing = ToShort(shape.lineSpacing);
        break;
    case 1:  // fixed
        att.spacingKind = static_cast<BYTE>((att.spacingKind & ~0x3) | 2);
        att.lineSpacing = ToShort(Hwp5UnitToTwips(shape.lineSpacing));
        break;
    default:
        break;
    }
    static constexpr BYTE kAlignments[4] = {3, 0, 1, 2};
    att.options = static_cast<BYTE>((att.options & 0xF0) | kAlignments[(attribute >> 2) & 0x3]);
    att.leftIndent = ToShort(shape.leftMargin);
    att.rightIndent = ToShort(shape.rightMargin);
    att.firstIndent = ToShort(shape.indent);
    att.spaceBefore = ToWord(shape.spaceBefore);
    att.spaceAfter = ToWord(shape.spaceAfter);

    if (shape.tabDef < m_tabDefs.size()) {
        // The definition's attribute bits are its automatic tabs at the paragraph's ends; they
        // say nothing of the alignment. (Taken as "distributed", they spread every header of a
        // stock document letter by letter: its header style has the right-end tab.)
        TakeTabStops(att, m_tabDefs[shape.tabDef]);
    }

    if (shape.numbering != 0) {
        const int kind = (attribute >> 23) & 0x3;
        const int level = (attribute >> 25) & 0x7;
        const size_t index = shape.numbering - 1u;
        if (kind == 3 && index < m_bullets.size()) {
            MakeBulletLine(level, &m_bullets[index], nullptr);
            // A bullet of a symbol font is shown in that font; any other is a character of its own.
            m_pendingIsBullet = Hwp5IsSymbolFontBullet(m_bullets[index].character);
        } else if (kind == 2 && index < m_numberings.size()) {
            Hwp5Numbering& numbering = m_numberings[index];
            numbering.Advance(level);
            MakeBulletLine(level, nullptr, &numbering);
            ++numbering.startNumber;
            PlaceNumberingLevel(numbering, level, att);
        }
    }

    if (((attribute >> 28) & 0x3) != 0 && shape.borderFill != 0)
        TakeBorder(att, Hwp5TableAt(m_borderFills, shape.borderFill - 1u));

    m_paraAttIndex = static_cast<WORD>(m_body->m_paraAtts->FindOrAdd(att));
}

void KVHwp5Reader::ConvertStyle(int style)
{
    if (style < 0 || static_cast<size_t>(style) >= m_styles.size())
        return;
    const Hwp5Style& source = m_styles[static_cast<size_t>(style)];
    KVStyleAttArray& styles = *m_body->m_styles;
    for (int i = 0; i < styles.Count(); ++i) {
        if (styles.StyleAt(i)->m_name == source.localName) {
            m_styleIndex = static_cast<WORD>(i + 1);
            return;
        }
    }
    KVStyleAtt added;
    added.m_name = source.localName;
    // The selector names the faces only when it is a face number of the lists.
    if (source.faceSelector < m_koreanFaces.size())
        added.m_faceWide = m_koreanFaces[source.faceSelector];
    if (source.faceSelector < m_englishFaces.size())
        added.m_faceLatin = m_englishFaces[source.faceSelector];
    added.m_next = static_cast<WORD>(source.nextStyle + 2);
    if (styles.AddStyle(added) != 0)
        m_styleIndex = static_cast<WORD>(styles.Count());
}

KVLine* KVHwp5Reader::MakeBulletLine(int level, const Hwp5Bullet* bullet, Hwp5Numbering* numbering)
{
    KVBulletArray& bullets = *m_body->m_bullets;
    level = std::clamp(level, 0, Hwp5Numbering::kLevels - 1);
    // Every paragraph of one numbering shares its definition, so that the program counts them as
    // one list when it numbers them again.
    KVBullet* shared = numbering && numbering->bulletNumber != 0 && numbering->bulletNumber <= bullets.GetSize()
                           ? bullets.GetAt(numbering->bulletNumber - 1)
                           : nullptr;
    if (!shared) {
        auto definition = std::make_unique<KVBullet>();
        definition->Init();
        if (bullet) {
            auto symbol = std::make_unique<KVBulletLevel>();
            symbol->m_symbol = BulletCharacter(bullet->character);
            symbol->m_format = bullet_format::kSymbol;
            definition->AddLevel(std::move(symbol));
        } else if (numbering) {
            for (int i = 0; i < Hwp5Numbering::kLevels; ++i)
                definition->AddLevel(NumberingLevel(*numbering, i));
            // Two numberings alike stay two lists.
            definition->m_value = static_cast<DWORD>(numbering - m_numberings.data()) + 1;
        }
        shared = definition.get();
        bullets.Add(definition.release());
        if (numbering)
            numbering->bulletNumber = static_cast<WORD>(bullets.GetSize());
    }

    auto line = std::make_unique<KVLine>();
    line->EnsureNodes();
    line->m_bulletIndex = static_cast<WORD>(numbering ? numbering->bulletNumber : bullets.GetSize());
    line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] & 0x0F) | (numbering ? level << 4 : 0x10));
    KVCharNodeArray& nodes = *line->m_pNodes;
    auto append = [&nodes](WORD code) { nodes.Add(KVCharNode{0, 0, 0, code}); };
    if (bullet) {
        append(BulletCharacter(bullet->character));
    } else if (numbering) {
        // The note number stays 0, as on every body line outside notes: lines of different note
        // numbers are told apart as note items, and a block across two of them could not be
        // deleted. The paragraph's counter is its numbering state.
        const WORD own = numbering->current[static_cast<size_t>(level)];
        // The paragraph's counter, which the next paragraph of its level counts on from.
        line->m_numbering = own;
        if (level == 0 && own == numbering->firstNumber && own != 1)
            line->m_flags[3] |= line_flag::kNumberRestart;
        // The paragraph's own number, and those of the levels above it where the format asks.
        const CString text = numbering->Text(level);
        for (int i = 0; i < text.GetLength(); ++i)
            append(text[i]);
        KeepLevelIfReproduced(*shared, level, own, text);
    }
    append(u' ');
    append(u' ');
    delete m_pendingBulletLine;
    m_pendingBulletLine = line.release();
    m_pendingIsBullet = false;
    return m_pendingBulletLine;
}

std::unique_ptr<KVBulletLevel> KVHwp5Reader::NumberingLevel(const Hwp5Numbering& numbering, int level)
{
    auto item = std::make_unique<KVBulletLevel>();
    item->m_format = Hwp5NumberFormat(numbering.shapes[static_cast<size_t>(level)]);
    // The number is written with two spaces behind it: the suffix holds the first, the
    // separator is the second.
    if (numbering.SplitPattern(level, item->m_prefix, item->m_suffix))
        item->m_suffix += u" ";
    else
        item->m_format = bullet_format::kNone;
    return item;
}

void KVHwp5Reader::KeepLevelIfReproduced(KVBullet& definition, int level, int number, const CString& text)
{
    KVBulletLevel* item = definition.GetLevel(level);
    if (!item || item->m_format == bullet_format::kNone)
        return;
    KVBulletLevel probe;
    probe.CopyFrom(*item);
    CString written;
    probe.FormatText(written, number, TRUE, TRUE, TRUE);
    // A number the program writes otherwise than the file shows it: numbering the paragraphs
    // again leaves this level's numbers as they are.
    if (written != text + u" ")
        item->m_format = bullet_format::kNone;
}

void KVHwp5Reader::PlaceNumberingLevel(Hwp5Numbering& numbering, int level, const KVParaAtt& att)
{
    level = std::clamp(level, 0, Hwp5Numbering::kLevels - 1);
    const BYTE bit = static_cast<BYTE>(1u << level);
    if ((numbering.placedLevels & bit) || numbering.bulletNumber == 0 ||
        numbering.bulletNumber > m_body->m_bullets->GetSize())
        return;
    KVBullet* definition = m_body->m_bullets->GetAt(numbering.bulletNumber - 1);
    KVBulletLevel* item = definition ? definition->GetLevel(level) : nullptr;
    if (!item)
        return;
    // The number where the paragraph's first line starts, the text at its left indent: the
    // indents the program gives a paragraph it numbers are the file's.
    item->m_numberPos = static_cast<WORD>(static_cast<SHORT>(att.leftIndent + att.firstIndent));
    item->m_textPos = static_cast<WORD>(att.leftIndent);
    numbering.placedLevels |= bit;
}

void KVHwp5Reader::AttachBulletLine(KVLineList* lines)
{
    KVLine* line = m_pendingBulletLine;
    if (!line || !lines)
        return;
    m_pendingBulletLine = nullptr;
    line->m_paraAtt = m_paraAttIndex;
    line->m_styleNumber = m_styleIndex;
    KVBullet* definition = m_body->m_bullets->GetAt(line->m_bulletIndex - 1);
    KVTextAttArray& textAtts = *m_body->m_textAtts;
    const WORD runAtt = m_runs.empty() ? 0 : m_runs.front().second;
    KVTextAtt copy = textAtts.GetAttOrDefault(runAtt);
    copy.faceWide = copy.faceLatin = 0;
    WORD nodeAtt = runAtt;
    if (definition && !m_pendingIsBullet && definition->m_first == 11) {
        // A numbering's definition, completed by its first paragraph.
    } else if (definition) {
        definition->m_first = 11;
        const int count = definition->m_levelCount;
        KVBullet rebuilt;
        rebuilt.CopyFrom(*definition);
        definition->Init();
        definition->m_first = 11;
        for (int i = 0; i < std::max(count, 1); ++i) {
            auto level = std::make_unique<KVBulletLevel>();
            if (const KVBulletLevel* old = rebuilt.GetLevel(i)) {
                if (!m_pendingIsBullet)
                    level->CopyFrom(*old);
                level->m_symbol = old->m_symbol;
                level->m_format = old->m_format;
            }
            level->m_att = copy;
            if (m_pendingIsBullet) {
                level->m_face1 = u"Wingdings";
                level->m_face2 = u"Wingdings";
            }
            definition->AddLevel(std::move(level));
        }
        definition->m_preset = rebuilt.m_preset;
        definition->m_value = rebuilt.m_value;
    }
    if (m_pendingIsBullet) {
        const WORD face = static_cast<WORD>(m_body->m_fonts->FindOrAddFaceName(u"Wingdings"));
        KVTextAtt symbolAtt = copy;
        symbolAtt.faceWide = symbolAtt.faceLatin = face;
        nodeAtt = static_cast<WORD>(textAtts.FindOrAdd(symbolAtt));
    }
    if (line->m_pNodes) {
        for (int i = 0; i < line->m_pNodes->Count(); ++i) {
            KVCharNode& node = line->m_pNodes->ElementAt(i);
            node.attIndex = nodeAtt;
            node.kind = node_kind::kText;
            node.flags = node_flag::kGenerated;
        }
    }
    lines->AddTail(line);
    m_pendingIsBullet = false;
}
