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
            m_numberings[index].Advance(level);
            MakeBulletLine(level, nullptr, &m_numberings[index]);
            ++m_numberings[index].startNumber;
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
    auto definition = std::make_unique<KVBullet>();
    definition->Init();
    if (bullet) {
        auto symbol = std::make_unique<KVBulletLevel>();
        symbol->m_symbol = BulletCharacter(bullet->character);
        symbol->m_format = bullet_format::kSymbol;
        definition->AddLevel(std::move(symbol));
    } else {
        for (int i = 0; i < Hwp5Numbering::kLevels; ++i) {
            auto numbered = std::make_unique<KVBulletLevel>();
            numbered->m_format = Hwp5NumberFormat(level);
            definition->AddLevel(std::move(numbered));
        }
    }
    KVBulletArray& bullets = *m_body->m_bullets;
    bullets.Add(definition.release());

    auto line = std::make_unique<KVLine>();
    line->EnsureNodes();
    line->m_bulletIndex = static_cast<WORD>(bullets.GetSize());
    line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] & 0x0F) | 0x10);
    KVCharNodeArray& nodes = *line->m_pNodes;
    auto append = [&nodes](WORD code) { nodes.Add(KVCharNode{0, 0, 0, code}); };
    if (bullet) {
        append(BulletCharacter(bullet->character));
    } else if (numbering) {
        line->m_noteNumber = numbering->startNumber;
        // The paragraph's own number, and those of the levels above it where the format asks.
        const CString text = numbering->Text(level);
        for (int i = 0; i < text.GetLength(); ++i)
            append(text[i]);
    }
    append(u' ');
    append(u' ');
    delete m_pendingBulletLine;
    m_pendingBulletLine = line.release();
    m_pendingIsBullet = false;
    return m_pendingBulletLine;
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
    if (definition) {
        definition->m_first = 11;
        const int count = definition->m_levelCount;
        KVBullet rebuilt;
        rebuilt.CopyFrom(*definition);
        definition->Init();
        definition->m_first = 11;
        for (int i = 0; i < std::max(count, 1); ++i) {
            auto level = std::make_unique<KVBulletLevel>();
            if (const KVBulletLevel* old = rebuilt.GetLevel(i)) {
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
