// Bullets and numbering on export: a paragraph's definition becomes a Word list of nine levels,
// shared by every paragraph whose definition gives the same list.
#include <algorithm>

#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVParaAttArray.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordRuns.h"
#include "filters/word/KVWordWriter.h"

namespace {

// Characters of symbol fonts are stored from this value upward, so code 0x6C becomes 0xF06C.
constexpr WORD kSymbolFontBase = 0xF000;

// Appends the code and then the operand, low byte first: code 0x4A43 with size 2 and operand 20
// gives 43 4A 14 00. Size may run from 0 to 4, and 0 writes the code alone for an operand the
// caller appends itself.
void AddSprm(std::vector<BYTE>& out, WORD sprm, int size, DWORD operand)
{
    out.push_back(static_cast<BYTE>(sprm));
    out.push_back(static_cast<BYTE>(sprm >> 8));
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<BYTE>(operand >> (8 * i)));
}

bool UsesSymbolFont(const KVBulletLevel& level)
{
    for (const CString* face : {&level.m_face1, &level.m_face2}) {
        const std::u16string name = face->Str();
        // A match anywhere in either face name counts, so variants such as "Wingdings 2" are found
        // too.
        if (name.find(u"Symbol") != std::u16string::npos || name.find(u"Wingdings") != std::u16string::npos)
            return true;
    }
    return false;
}

// The level of the definition, or the last one it has for a deeper level.
const KVBulletLevel* LevelOrLast(const KVBullet& bullet, int j)
{
    // A definition with one level answers for every deeper level. Null comes back when there is no
    // level at j or below it.
    for (int k = j; k >= 0; --k) {
        if (const KVBulletLevel* level = bullet.GetLevel(k))
            return level;
    }
    return nullptr;
}

} // namespace

// The byte string made here also serves as the identity of a list: ExportListDefinition compares
// the one of level 0 to find a list it can share. The same input must therefore give the same
// bytes.
void BuildLevelPapx(int levelIndex, LONG firstOffset, LONG leftIndent, bool tabFollows, KVWordLvl& lvl)
{
    static constexpr WORD kTabs[] = {1571, 2356, 2781, 3566, 4351, 4776, 5562};
    // A hanging first line is added to the left indent so that the number starts at leftIndent:
    // indent 0 and offset -400 give a left of 400 with a first line at -400. A positive offset
    // leaves the indent alone.
    const LONG left = leftIndent + (firstOffset < 0 ? -firstOffset : 0);
    std::vector<BYTE> out;
    AddSprm(out, 0x840F, 2, static_cast<WORD>(left));
    AddSprm(out, 0x8411, 2, static_cast<WORD>(firstOffset));
    LONG tab = left;
    // Levels 0 and 1 put the tab at the text indent. Levels 2 to 8 take the seven table entries,
    // level 2 being 1571 and level 8 being 5562.
    if (tabFollows && levelIndex >= 2)
        tab = levelIndex <= 8 ? kTabs[levelIndex - 2] : 0;
    // This operand brings its own length byte, the 5 for the five bytes after it, so the code is
    // written with size 0 and the bytes are appended by hand.
    AddSprm(out, 0xC615, 0, 0);
    for (BYTE b : {BYTE{5}, BYTE{0}, BYTE{1}, static_cast<BYTE>(tab), static_cast<BYTE>(tab >> 8), BYTE{6}})
        out.push_back(b);
    AddSprm(out, 0x845E, 2, static_cast<WORD>(left));
    AddSprm(out, 0x8460, 2, static_cast<WORD>(firstOffset));
    lvl.grpprlPapx = out;
    // The string has a fixed length of 24 bytes, which fits the one-byte count.
    lvl.cbGrpprlPapx = static_cast<BYTE>(out.size());
}

void BuildLevelChpx(const KVTextAtt& att, KVWordLvl& lvl)
{
    std::vector<BYTE> out;
    // The text attribute holds tenths of the unit written here, so a size of 200 goes out as 20.
    AddSprm(out, 0x4A43, 2, static_cast<WORD>(att.sizeLatin / 10));
    AddSprm(out, 0x4A4F, 2, att.faceLatin);
    AddSprm(out, 0x4A51, 2, att.faceLatin);
    AddSprm(out, 0x286F, 1, 0);
    lvl.grpprlChpx = out;
    lvl.cbGrpprlChpx = static_cast<BYTE>(out.size());
}

namespace {

// The level of a paragraph in its list: its place among the left indents the list's paragraphs
// have, the smallest at level 0. The document keeps nesting as indentation only.
BYTE LevelByIndent(std::vector<LONG>& indents, LONG indent)
{
    // Each indent is kept once and in rising order, so its place is the level: with {400, 1200}
    // known, 800 makes {400, 800, 1200} and gets level 1.
    if (std::find(indents.begin(), indents.end(), indent) == indents.end()) {
        indents.push_back(indent);
        std::sort(indents.begin(), indents.end());
    }
    const auto at = std::find(indents.begin(), indents.end(), indent) - indents.begin();
    // A list has nine levels, so a tenth indent and those beyond it share level 8.
    return static_cast<BYTE>(std::min<ptrdiff_t>(at, 8));
}

} // namespace

// Leaves the list's number, counted from 1, and the paragraph's level in the writer, either from a
// list written earlier or from a new one. When it returns early for lack of a definition, both
// keep their former values.
void KVWordConverter::ExportListDefinition(WORD paraAttr, WORD bulletIndex, WORD bulletChar, int period)
{
    if (!bulletIndex || !body->m_bullets || !writer)
        return;
    // Bullet indexes count from 1, with 0 for none, while the array counts from 0.
    const KVBullet* bullet = body->m_bullets->GetAt(bulletIndex - 1);
    if (!bullet)
        return;
    const KVBulletLevel* chosen = nullptr;
    for (int j = 0; j < KVBullet::kMaxLevels && !chosen; ++j) {
        const KVBulletLevel* level = bullet->GetLevel(j);
        // A number format is taken as it is; a symbol level must have the character seen in the
        // text, or no symbol of its own.
        if (level && (level->m_format != bullet_format::kSymbol || level->m_symbol == bulletChar || level->m_symbol == 0))
            chosen = level;
    }
    if (!chosen)
        return;
    const int c = MapNumberStyleToWord(chosen->m_format);
    const bool symbolFont = UsesSymbolFont(*chosen);
    // A character already at 0xF000 or above is left as it is, so the base is not added twice.
    const WCHAR firstChar = static_cast<WCHAR>(bulletChar + (symbolFont && bulletChar < kSymbolFontBase ? kSymbolFontBase : 0));

    const LONG indent = body->m_paraAtts && paraAttr < body->m_paraAtts->GetSize()
                            ? (*body->m_paraAtts)[paraAttr].leftIndent
                            : 0;
    // Runs in parallel with writer->lists: entry n holds the indents met so far in list n.
    if (listIndents.size() < writer->lists.size())
        listIndents.resize(writer->lists.size());
    // Built with the same arguments as level 0 of a new list below; if the two drifted apart, no
    // list would match again and each paragraph would start its own.
    KVWordLvl probe;
    if (const KVBulletLevel* level = bullet->GetLevel(0))
        BuildLevelPapx(0, static_cast<SHORT>(level->m_numberPos), level->m_textPos,
                       level->m_separator == 0, probe);
    const std::vector<BYTE> firstLevelPapx = probe.grpprlPapx;
    for (size_t n = 0; n < writer->lists.size(); ++n) {
        const std::vector<KVWordLvl>& list = writer->lists[n];
        // Lists of other indents are other lists: each counts its own numbers.
        bool match = list[0].grpprlPapx == firstLevelPapx;
        // Bullet lists match on their first character, numbered ones on the number style of all
        // the levels.
        if (c == 23) {
            match = match && list[0].nfc == 23 && list[0].numberText.size() == 1 && list[0].numberText[0] == firstChar;
        } else {
            for (int j = 0; j < KVBullet::kMaxLevels && match; ++j) {
                const KVBulletLevel* level = LevelOrLast(*bullet, j);
                match = level && list[static_cast<size_t>(j)].nfc == MapNumberStyleToWord(level->m_format);
            }
        }
        if (match) {
            writer->currentList = static_cast<WORD>(n + 1);
            writer->currentLevel = LevelByIndent(listIndents[n], indent);
            return;
        }
    }

    std::vector<KVWordLvl> levels(KVBullet::kMaxLevels);
    for (int j = 0; j < KVBullet::kMaxLevels; ++j) {
        KVWordLvl& lvl = levels[static_cast<size_t>(j)];
        const KVBulletLevel* level = LevelOrLast(*bullet, j);
        lvl.iStartAt = 1;
        // The position is kept as an unsigned word but may be negative: 0xFE70 is read back as
        // -400.
        const LONG first = level ? static_cast<SHORT>(level->m_numberPos) : 0;
        const LONG left = level ? level->m_textPos : 0;
        const bool tab = level && level->m_separator == 0;
        if (c == 23) {
            lvl.nfc = 23;
            lvl.fIndentSav = 1;
            lvl.fTentative = j > 0;
            KVTextAtt att;
            att.SetDefault();
            BuildLevelChpx(level ? level->m_att : att, lvl);
            BuildLevelPapx(j, first, left, tab, lvl);
            lvl.ixchFollow = 0;
            static constexpr WCHAR kDeeper[] = {0xF06C, 0xF06E, 0xF075};
            // Level 0 shows the document's own character. The others go round the three symbols by
            // j % 3, so level 1 has 0xF06E, level 2 has 0xF075 and level 3 has 0xF06C.
            lvl.numberText = {j == 0 ? firstChar : kDeeper[j % 3]};
            continue;
        }
        lvl.nfc = static_cast<BYTE>(level ? MapNumberStyleToWord(level->m_format) : 0);
        BuildLevelPapx(j, first, left, tab, lvl);
        if (j > 0 && level && level->m_includePrevious) {
            const KVWordLvl& before = levels[static_cast<size_t>(j - 1)];
            std::copy(std::begin(before.rgbxchNums), std::end(before.rgbxchNums), std::begin(lvl.rgbxchNums));
            // Codes 0 to 8 in the text are placeholders for the number of that level. Over a level
            // 0 of {0, '.'}, level 1 becomes {0, '.', 1}, its placeholder is noted at position 3
            // counted from 1, and a dot is added since level 0 has one. Levels must be built from
            // 0 upward, as each copies the one before.
            lvl.numberText = before.numberText;
            lvl.numberText.push_back(static_cast<WCHAR>(j));
            lvl.rgbxchNums[j] = static_cast<BYTE>(lvl.numberText.size());
            if (levels[0].numberText.size() == 2)
                lvl.numberText.push_back(u'.');
            if (j == 1) {
                levels[0].fIndentSav = 0;
                levels[0].dxaIndentSav = 0;
            }
        } else {
            lvl.fIndentSav = 1;
            lvl.fTentative = j > 0;
            lvl.dxaIndentSav = 400;
            // A level that stands alone has just its own placeholder, at position 1, so the
            // position goes into the first entry whatever j is.
            lvl.rgbxchNums[0] = 1;
            lvl.numberText = {static_cast<WCHAR>(j)};
            if (period > 2)
                lvl.numberText.push_back(u'.');
        }
    }
    writer->lists.push_back(std::move(levels));
    // The new list gets an empty indent set, so its first paragraph is at level 0.
    listIndents.resize(writer->lists.size());
    writer->currentList = static_cast<WORD>(writer->lists.size());
    writer->currentLevel = LevelByIndent(listIndents.back(), indent);
}
