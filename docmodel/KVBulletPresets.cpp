// The built-in bullet and numbering presets of the Korean system language.
#include <initializer_list>

#include "docmodel/KVBullet.h"

namespace {

constexpr BYTE kSym = bullet_format::kSymbol;
constexpr BYTE kNone = bullet_format::kNone;
constexpr const char16_t* kGulim = u"굴림";
constexpr const char16_t* kWingDings = u"WingDings";
constexpr const char16_t* kTimes = u"Times New Roman";

// The initialisers fill this by position, so the field order here must match the braces in Num,
// Sym and AppendNone.
struct PresetLevel {
    WORD numberPos;
    WORD textPos;
    BYTE format;
    WORD symbol;
    BYTE includePrevious;
    const char16_t* prefix;
    const char16_t* suffix;
    const char16_t* face2;
};

// The suffix comes before the prefix in the arguments, although the struct stores the prefix
// first: Num(0, 950, 7, u"編", u"第") puts 第 before the number and 編 after it. The symbol stays 0.
PresetLevel Num(WORD n, WORD t, BYTE format, const char16_t* suffix = u"",
                const char16_t* prefix = u"", BYTE include = 0)
{
    return {n, t, format, 0, include, prefix, suffix, kGulim};
}
// A Num with includePrevious set to 1 and no prefix.
PresetLevel Chain(WORD n, WORD t, BYTE format, const char16_t* suffix)
{
    return Num(n, t, format, suffix, u"", 1);
}
// The format is fixed to kSym, so the glyph depends on both the symbol code and face2: code 45 is
// used with the default face in preset 1 and with Times New Roman in preset 23.
PresetLevel Sym(WORD n, WORD t, WORD symbol, const char16_t* face2 = kGulim)
{
    return {n, t, kSym, symbol, 0, u"", u"", face2};
}

// Copies the strings into CString objects and hands the new level to the bullet. KVBulletLevel
// takes the symbol before the format, the reverse of PresetLevel, so the two must not be swapped
// here. The first face is Gulim for every preset level; only the second follows the row.
void Append(KVBullet& bullet, const PresetLevel& p)
{
    bullet.AddLevel(std::make_unique<KVBulletLevel>(
        p.numberPos, p.textPos, 0, p.symbol, p.format, p.includePrevious, 1, 0, CString(p.prefix),
        CString(p.suffix), CString(), KVBulletLevel::kPresetMask, CString(kGulim),
        CString(p.face2)));
}

// Levels from `from` to 9 without a number, at 340 twips per level.
void AppendNone(KVBullet& bullet, int from, WORD firstTextPos, const char16_t* face2 = kGulim)
{
    // Runs up to level 9, so a caller passing its own level count plus one ends with nine levels.
    // With from 8 and firstTextPos 2990, level 8 gets 2380 and 2990, level 9 gets 2720 and 3330.
    for (int level = from; level <= 9; ++level) {
        const WORD numberPos = static_cast<WORD>(340 * (level - 1));
        // Text positions count from the first filled level, unlike number positions, which count
        // from level 1.
        const WORD textPos = static_cast<WORD>(firstTextPos + 340 * (level - from));
        Append(bullet, {numberPos, textPos, kNone, 0, 0, u"", u"", face2});
    }
}

void AppendAll(KVBullet& bullet, std::initializer_list<PresetLevel> levels)
{
    for (const PresetLevel& p : levels)
        Append(bullet, p);
}

// Adds the levels of one preset and answers false, adding nothing, for a number without a case,
// such as 0 or 7 to 10. Presets 1 to 6 have a single level; the others have nine, filled up by
// AppendNone where the list is shorter.
bool BuildPreset(KVBullet& b, int preset)
{
    switch (preset) {
    case 1: Append(b, Sym(0, 340, 45)); return true;
    case 2: Append(b, Sym(0, 340, 159, kWingDings)); return true;
    case 3: Append(b, Sym(0, 340, 167, kWingDings)); return true;
    case 4: Append(b, Sym(0, 340, 119, kWingDings)); return true;
    case 5: Append(b, Sym(0, 340, 216, kWingDings)); return true;
    case 6: Append(b, Sym(0, 340, 252, kWingDings)); return true;
    case 11:
        // Lists all nine levels itself, so no AppendNone follows. Every level but the first is
        // chained.
        AppendAll(b, {Num(0, 340, 0, u"."), Chain(340, 907, 0, u"."), Chain(680, 1417, 0, u"."),
                      Chain(1020, 1984, 0, u"."), Chain(1360, 2494, 0, u"."),
                      Chain(1700, 3061, 0, u"."), Chain(2040, 3571, 0, u"."),
                      Chain(2380, 4138, 0, u"."), Chain(2720, 4705, 0, u".")});
        return true;
    case 12:
        AppendAll(b, {Num(0, 653, 0, u"장", u"제"), Num(340, 653, 0, u"."),
                      Chain(680, 1190, 0, u"."), Sym(1020, 1340, 9654), Sym(1360, 1680, 45)});
        // The first text position continues the last listed level by 340: level 5 ends at 1680, so
        // level 6 starts at 2020. The other AppendNone calls keep the same step, so changing the
        // last row of a list means changing this argument too.
        AppendNone(b, 6, 2020);
        return true;
    case 13:
        AppendAll(b, {Num(0, 650, 1, u"."), Num(340, 800, 5, u"."), Num(680, 1000, 0, u"."),
                      Num(1020, 1470, 5, u")"), Num(1360, 1800, 0, u")", u"("),
                      Num(1700, 2050, 13), Num(2040, 2650, 2, u")")});
        AppendNone(b, 8, 2990);
        return true;
    case 14:
        AppendAll(b, {Num(0, 650, 1, u"."), Num(340, 650, 3, u"."), Num(680, 1000, 0, u"."),
                      Num(1020, 1320, 4, u")"), Num(1360, 1800, 0, u")", u"("),
                      Num(1700, 2000, 12), Num(2040, 2650, 2, u")")});
        AppendNone(b, 8, 2990);
        return true;
    case 15:
        AppendAll(b, {Num(0, 340, 0, u"."), Num(340, 800, 5, u"."), Num(680, 1100, 0, u")", u"("),
                      Num(1020, 1340, 13), Num(1360, 1700, 0, u")"), Num(1700, 2100, 5, u")"),
                      Num(2040, 2350, 4, u".")});
        AppendNone(b, 8, 2690);
        return true;
    case 16:
        AppendAll(b, {Num(0, 340, 0, u"."), Chain(340, 907, 0, u"."), Chain(680, 1417, 0, u"."),
                      Num(1020, 1350, 4, u"."), Num(1360, 1700, 12), Num(1700, 2320, 2, u"."),
                      Num(2040, 2770, 2, u")", u"(")});
        AppendNone(b, 8, 3110);
        return true;
    case 17:
        AppendAll(b, {Num(0, 950, 7, u"編", u"第"), Num(340, 1250, 7, u"章", u"第"),
                      Num(680, 1600, 7, u"節", u"第"), Num(1020, 1950, 7, u"項", u"第"),
                      Num(1360, 2250, 7, u"目", u"第")});
        AppendNone(b, 6, 2590);
        return true;
    case 18:
        AppendAll(b, {Num(0, 340, 0, u"."), Num(340, 800, 5, u"."), Num(680, 1100, 0, u")", u"("),
                      Num(1020, 1340, 13), Num(1360, 1700, 8)});
        AppendNone(b, 6, 2040);
        return true;
    case 19:
        AppendAll(b, {Num(0, 650, 1, u"."), Num(340, 650, 3, u"."), Num(680, 1000, 0, u"."),
                      Num(1020, 1320, 4, u"."), Num(1360, 1800, 0, u")", u"(")});
        AppendNone(b, 6, 2140);
        return true;
    case 20:
        AppendAll(b, {Num(0, 650, 1, u"."), Num(340, 680, 0, u"."), Chain(680, 1247, 0, u"."),
                      Chain(1020, 1757, 0, u"."), Num(1360, 1800, 0, u")", u"("),
                      Num(1700, 2050, 8)});
        AppendNone(b, 7, 2390);
        return true;
    case 21:
        AppendAll(b, {Num(0, 340, 0, u"."), Chain(340, 807, 0, u""), Sym(680, 1030, 9679),
                      Sym(1020, 1350, 9632)});
        AppendNone(b, 5, 1690);
        return true;
    case 22:
        AppendAll(b, {Num(0, 340, 0, u"."), Num(340, 680, 8), Num(680, 1020, 11),
                      Sym(1020, 1360, 9654), Sym(1360, 1700, 9758)});
        AppendNone(b, 6, 2040);
        return true;
    case 23:
        AppendAll(b, {Sym(0, 340, 110, kWingDings), Sym(340, 680, 108, kWingDings),
                      Sym(680, 1020, 167, kWingDings), Sym(1020, 1360, 159, kWingDings),
                      Sym(1360, 1700, 45, kTimes), Sym(1700, 2040, 160, kWingDings)});
        // Passes Times New Roman on to levels 7 to 9, where the other presets leave the default
        // Gulim.
        AppendNone(b, 7, 2380, kTimes);
        return true;
    default: return false;
    }
}

}  // namespace

// Replaces the whole definition. Levels are appended, so the old ones must be cleared first; an
// unknown preset leaves the bullet cleared.
void KVBullet::LoadPreset(int preset)
{
    Clear();
    if (!BuildPreset(*this, preset)) {
        Clear();
        return;
    }
    // Reached only for numbers with a case, at most 23, so the cast to BYTE loses nothing.
    m_preset = static_cast<BYTE>(preset);
    m_modified = 0;
}
