// Word list numbers on import: the number of a list paragraph is computed from its list level
// and the registry's counters, written as numbering nodes at the start of the paragraph's first
// line, and described by a bullet definition the line refers to.
#include <algorithm>

#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/NumberStyles.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/WordLineLookup.h"
#include "filters/word/WordSprm.h"

namespace {

// An index outside the font array gives an empty name.
CString FaceOf(const KVContents& body, WORD face)
{
    return face < body.m_fonts->GetSize() ? CString((*body.m_fonts)[face].logFont.lfFaceName) : CString();
}

} // namespace

// Returns 1 when the paragraph got a number or bullet and 0 when it belongs to no list. It must
// run before lineCounter takes in the paragraph's lines, because the first line is found through
// that count. It also leaves the paragraph's new attribute in paraAtt.
int KVWordConverter::ApplyListNumber(KVLineList* lines)
{
    KVWordPap& pap = *g_pWordPap;
    // ilfo counts from 1, with 0 for no list, so the largest valid value equals the size of lfos.
    if (!reader || reader->lstfs.empty() || reader->lfos.empty() || pap.ilfo == 0 ||
        pap.ilfo > reader->lfos.size() || reader->levels.empty())
        return 0;
    const int ilvl = std::min<int>(pap.ilvl, 8);
    const LONG lsid = reader->lfos[pap.ilfo - 1u]->lsid;
    size_t first = 0;
    bool found = false;
    for (const auto& lstf : reader->lstfs) {
        if (lstf->lsid == lsid) {
            found = true;
            break;
        }
        // The level records of all lists lie one after another, one for a simple list and nine for
        // another. After a simple list and a full one, the third list starts at record 10.
        first += lstf->fSimpleList ? 1 : 9;
    }
    if (!found)
        first = 0;
    const size_t levelIndex = std::min(first + static_cast<size_t>(ilvl), reader->levels.size() - 1);
    KVWordLvl& lvl = *reader->levels[levelIndex];
    const bool bullet = lvl.nfc == 23;

    KVWordListCounters* entry = nullptr;
    for (auto& e : lists) {
        if (e.ilfo == static_cast<SHORT>(pap.ilfo))
            entry = &e;
    }
    if (!bullet) {
        // Going back to a shallower level, or coming from another list, restarts the deeper
        // levels. Level 8 has none below it.
        if (entry && (ilvl < previousListLevel || previousListOverride != pap.ilfo) && ilvl < 8) {
            for (int l = ilvl + 1; l < 9; ++l) {
                entry->counter[l] = 1;
                entry->flags[l] |= 0x20;
            }
        }
        if (!entry)
            entry = RegisterParagraphList();
        // Flag 0x20 says that the counter already holds the next number. After a restart level 1
        // has counter 1 and the flag: its first paragraph shows 1 and clears the flag, and the
        // next one counts up to 2.
        if (!(entry->flags[ilvl] & 0x20))
            ++entry->counter[ilvl];
        entry->flags[ilvl] &= ~0x20;
    }
    // Bullets are recorded too, so the restart test for the next number compares with the list
    // paragraph directly before it.
    previousListLevel = ilvl;
    previousListOverride = pap.ilfo;

    // The number's properties: the level's sprms over the run and the paragraph.
    KVWordPap copy = pap;
    // The changes go into the copy; the paragraph properties in force stay as they were read.
    if (copy.fDyaBeforeAuto && copy.dyaBefore == 100)
        copy.dyaBefore = 0;
    if (copy.fDyaAfterAuto && copy.dyaAfter == 100)
        copy.dyaAfter = 0;
    if (!lvl.grpprlPapx.empty()) {
        KVWordPap fromLevel = copy;
        fromLevel.ApplyGrpprl(KVWordRecordBytes(lvl.grpprlPapx.data(), lvl.grpprlPapx.size()));
        // The level's sprms are tried on a second copy and just the two indents are taken over,
        // and those only if the left indent is positive.
        if (fromLevel.dxaLeft > 0) {
            copy.dxaLeft = fromLevel.dxaLeft;
            copy.dxaLeft1 = fromLevel.dxaLeft1;
        }
    }
    WORD numberAtt = static_cast<WORD>(std::max<LONG>(currentAtt, 0));
    if (!lvl.grpprlChpx.empty()) {
        KVWordChp chp;
        chp.ApplyGrpprl(KVWordRecordBytes(lvl.grpprlChpx.data(), lvl.grpprlChpx.size()));
        KVTextAtt att = body->m_textAtts->GetAttOrDefault(static_cast<UINT>(FindOrAddTextAtt(chp)));
        const KVTextAtt& run = body->m_textAtts->GetAttOrDefault(numberAtt);
        // The font comes from the level, while colour, size and shape follow the paragraph's run,
        // so the number looks like the text beside it. att is a copy, so the attribute found for
        // the level is not altered.
        att.textColor = run.textColor;
        att.sizeWide = run.sizeWide;
        att.shape = static_cast<WORD>(run.shape & ~0x2000);
        numberAtt = static_cast<WORD>(body->m_textAtts->FindOrAdd(att));
    } else {
        numberAtt = static_cast<WORD>(FindOrAddTextAtt(*g_pWordChp));
    }
    paraAtt = static_cast<WORD>(FindOrAddParaAtt(copy));

    // The paragraph's first line is the line after the lines already given their attribute.
    KVLine* line = LineAfterFinished(*lines, lineCounter);
    // The paragraph may have no line yet when it has no text so far; one is made to carry the
    // number.
    if (!line) {
        line = new KVLine;
        line->EnsureNodes();
        lines->AddTail(line);
    }
    line->m_paraAtt = paraAtt;
    line->m_flags[0] = static_cast<BYTE>((line->m_flags[0] & 0x3F) | 0x40);
    // The low bit marks the line, bits 1 to 3 are kept and the level goes into the high four bits:
    // level 2 over a zero byte gives 0x21.
    line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] & 0x0E) | 0x01 | (ilvl << 4));
    if (!bullet && entry)
        line->m_numbering = (entry->flags[ilvl] & 0x10) ? 1 : 0;

    // The number text.
    std::vector<WCHAR> text;
    CString prefix, suffix;
    WORD symbol = 0;
    // The position of this level's own number in the text, counted from 1; 0 means that it has
    // none.
    const BYTE placeholder = lvl.rgbxchNums[ilvl];
    for (size_t u = 0; u < lvl.numberText.size(); ++u) {
        const WCHAR c = lvl.numberText[u];
        if ((c >> 8) == 0xF0) {
            // A symbol character is kept by its low byte, so 0xF06C becomes 0x6C. As the first
            // character it is also the bullet's symbol.
            if (u == 0)
                symbol = c & 0xFF;
            text.push_back(static_cast<WCHAR>(c & 0xFF));
            continue;
        }
        if (u == 0 && c != 0 && c > 9)
            prefix += c;
        if (c > 9) {
            // The text stops at its first space, because one space is added after the loop.
            if (c == 32)
                break;
            text.push_back(c);
            // Literals behind the level's own number form the suffix. In "(", placeholder, ")" the
            // placeholder is at position 2: "(" goes to the prefix, and ")" at position 3 to the
            // suffix.
            if (placeholder && u + 1 >= placeholder)
                suffix += c;
            continue;
        }
        // A level placeholder: the counter of the level it names.
        const int level = std::min<int>(c, 8);
        // A bullet list may have no counters, and 1 stands in. Each placeholder is formatted in
        // the style of the level it names, so {0, '.', 1} with counters 2 and 3 in plain digits
        // gives "2.3" and then the space.
        const LONG counter = entry ? entry->counter[level] : 1;
        const size_t recordIndex = std::min(first + static_cast<size_t>(level), reader->levels.size() - 1);
        TCHAR digits[kMaxNumberStyleText + 1] = {};
        const int n = FormatNumberByStyle(counter, digits,
                                          MapNumberFormat(reader->levels[recordIndex]->nfc));
        text.insert(text.end(), digits, digits + n);
    }
    text.push_back(32);

    int at = 0;
    // Anchors at the start of the line stay in front of the number.
    while (at < line->GetNodeCount() && line->GetNode(at)->kind == node_kind::kAnchor)
        ++at;
    KVCharNodeArray& nodes = line->EnsureNodes();
    // The generated flag is what ExportLine goes by to collect these characters as a number and
    // not write them as text.
    for (WCHAR c : text)
        nodes.InsertAt(at++, KVCharNode{node_kind::kText, node_flag::kGenerated, numberAtt, c});
    currentCp += static_cast<LONG>(text.size());

    // The bullet definition, made once per level record.
    if (levelBullets.size() < reader->levels.size())
        levelBullets.resize(reader->levels.size(), 0);
    // An entry is the definition's number counted from 1, and 0 means that none has been made for
    // the record.
    if (levelBullets[levelIndex] != 0) {
        line->m_bulletIndex = levelBullets[levelIndex];
        return 1;
    }
    auto definition = std::make_unique<KVBullet>();
    definition->Init();
    definition->m_first = 11;
    const KVTextAtt& numberAttribute = body->m_textAtts->GetAttOrDefault(numberAtt);
    // A bullet needs one level. A numbered list takes nine, or as many as there are records left
    // from its first one.
    const size_t levelCount = bullet ? 1 : std::min<size_t>(9, reader->levels.size() - first);
    for (size_t l = 0; l < levelCount; ++l) {
        const KVWordLvl& source = *reader->levels[std::min(first + l, reader->levels.size() - 1)];
        auto level = std::make_unique<KVBulletLevel>();
        // A negative offset is kept as the bit pattern of its 16-bit value, -400 as 0xFE70, and
        // the export casts it back. The levels share the indents of the paragraph that made the
        // definition.
        level->m_numberPos = static_cast<WORD>(static_cast<SHORT>(std::clamp<LONG>(copy.dxaLeft1, -32768, 32767)));
        level->m_textPos = static_cast<WORD>(std::clamp<LONG>(copy.dxaLeft, 0, 0xFFFF));
        level->m_format = static_cast<BYTE>(bullet ? 127 : MapNumberFormat(source.nfc));
        level->m_symbol = symbol;
        // A level includes the one above when its record notes placeholders for both.
        level->m_includePrevious = l > 0 && source.rgbxchNums[l] && source.rgbxchNums[l - 1] ? 1 : 0;
        if (!bullet) {
            level->m_prefix = prefix;
            level->m_suffix = suffix;
        }
        level->m_fourth = 19;
        level->m_att = numberAttribute;
        // The attribute's own font indexes are cleared; the names set below come from
        // numberAttribute, which still has them.
        level->m_att.faceWide = level->m_att.faceLatin = 0;
        level->m_face1 = FaceOf(*body, numberAttribute.faceWide);
        level->m_face2 = FaceOf(*body, numberAttribute.faceLatin);
        definition->AddLevel(std::move(level));
    }
    definition->m_levelCount = static_cast<BYTE>(levelCount);
    body->m_bullets->Add(definition.release());
    // Read after the add, so the size is the new definition's number counted from 1.
    const WORD number = static_cast<WORD>(body->m_bullets->GetSize());
    line->m_bulletIndex = number;
    // The deeper records of the list share this definition. Shallower ones are left at 0 and make
    // their own when a paragraph first uses them.
    for (size_t l = static_cast<size_t>(ilvl); l < 9 && first + l < levelBullets.size(); ++l) {
        if (first + l >= levelIndex)
            levelBullets[first + l] = number;
    }
    return 1;
}
