/*
 * Tests the paragraph bullets and outline numbers: the built-in presets, the text made for a
 * level, the table that shares equal definitions, and the character format a level gives its mark.
 * A definition holds up to nine levels, and a level's text may be chained to the levels above it,
 * so that "2.5." comes from two counters. The table is then stored, loaded and fed damaged
 * records, where a failed load must keep the old entries.
 */
#include "docmodel/KVBulletArray.h"

#include <gtest/gtest.h>

#include <string>

#include "TextModelTestSupport.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVFontArray.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

namespace {

// Formats one level and returns the text. The counters are indexed by level, so a call for a valid
// level passes values for it and for the levels above. The returned length is checked against the
// text on each call.
std::u16string Outline(KVBullet& b, int level, std::vector<int> counters, BOOL first = TRUE,
                       BOOL last = TRUE)
{
    CString out;
    const int n = b.FormatOutlineText(out, level, counters.data(), first, last);
    EXPECT_EQ(n, out.GetLength());
    return out.Str();
}

std::unique_ptr<KVBullet> Preset(int n)
{
    auto b = std::make_unique<KVBullet>();
    b->LoadPreset(n);
    return b;
}

}  // namespace

TEST(KVBullet, OutlineTextsFollowTheChains)
{
    KVBullet twelve;
    twelve.LoadPreset(12);
    EXPECT_EQ(Outline(twelve, 0, {3}), u"제3장");
    // In preset 12 the chain of level 2 starts at level 1, so the counters 2 and 5 are joined and
    // the 1 of level 0 is left out. Level 0 is a chain of its own.
    EXPECT_EQ(Outline(twelve, 2, {1, 2, 5}), u"2.5.");
    // With the last switch off the closing "." goes; with both off, as in the next check, the
    // surrounding characters of level 0 go too and only the bare 3 remains.
    EXPECT_EQ(Outline(twelve, 2, {1, 2, 5}, TRUE, FALSE), u"2.5");
    EXPECT_EQ(Outline(twelve, 0, {3}, FALSE, FALSE), u"3");
    EXPECT_EQ(Outline(twelve, 3, {1, 1, 1, 1}), std::u16string(1, char16_t(0x25B6)));
    // Levels outside 0 to 8 give an empty text.
    EXPECT_EQ(Outline(twelve, 9, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), u"");
    EXPECT_EQ(Outline(twelve, -1, {1}), u"");
    EXPECT_EQ(twelve.GetChainStartLevel(2), 1);
    EXPECT_EQ(twelve.GetChainStartLevel(0), 0);
    // A level outside the definition is returned unchanged.
    EXPECT_EQ(twelve.GetChainStartLevel(12), 12);

    KVBullet eleven;
    eleven.LoadPreset(11);
    EXPECT_EQ(Outline(eleven, 2, {2, 1, 3}), u"2.1.3.");
    // All nine levels of preset 11 form a single chain, which is why its level 2 shows three
    // counters.
    EXPECT_EQ(eleven.GetChainStartLevel(8), 0);

    KVBullet seventeen;
    seventeen.LoadPreset(17);
    EXPECT_EQ(Outline(seventeen, 1, {1, 2}), u"第二章");

    CString preview;
    // The value 2 is used for every counter. The first three levels give "2. ", "2.2. " and
    // "2.2.2. ", which are 3 + 5 + 7 = 15 characters.
    eleven.FormatNumberText(preview, 2);
    EXPECT_EQ(preview.Str().substr(0, 15), u"2. 2.2. 2.2.2. ");
}

TEST(KVBulletLevel, TextsOfSymbolNoneAndMissingParts)
{
    KVBulletLevel none(0, 0, 0, 0, bullet_format::kNone, 0, 1, 0, u"(", u")", u"", 0, u"", u"");
    CString out;
    // With no number format the counter 7 does not appear, but prefix and suffix are still
    // written, so the length is 2.
    EXPECT_EQ(none.FormatText(out, 7, TRUE, TRUE, TRUE), 2);
    EXPECT_EQ(out.Str(), u"()");
    KVBulletLevel symbol(0, 0, 0, 0x2022, bullet_format::kSymbol, 0, 1, 0, u"", u"", u"", 0, u"",
                         u"");
    symbol.FormatText(out, 1, TRUE, TRUE, TRUE);
    EXPECT_EQ(out.Str(), u"\u2022");
    EXPECT_EQ(symbol.GetSymbolText().Str(), u"\u2022");
    // For a symbol level the text is made from m_symbol, so clearing it empties the result at
    // once, even though a text was formatted before.
    symbol.m_symbol = 0;
    EXPECT_TRUE(symbol.GetSymbolText().IsEmpty());
    KVBulletLevel roman(0, 0, 0, 0, 1, 0, 1, 0, u"", u"", u"", 0, u"", u"");
    roman.FormatText(out, 4, TRUE, TRUE, TRUE);
    EXPECT_EQ(roman.GetSymbolText().Str(), u"IV");  // the number text of the last call
}

TEST(KVBullet, SymbolBulletsAndPresetsOutsideTheTable)
{
    EXPECT_TRUE(Preset(1)->IsSymbolBullet());
    EXPECT_TRUE(Preset(6)->IsSymbolBullet());
    EXPECT_FALSE(Preset(23)->IsSymbolBullet());  // several symbol levels
    // A symbol bullet needs both a single level and a symbol in it. This definition has the single
    // level but not the symbol, preset 23 the reverse.
    KVBullet oneNumber;
    oneNumber.AddLevel(std::make_unique<KVBulletLevel>());
    EXPECT_FALSE(oneNumber.IsSymbolBullet());
    // Numbers without a preset, including the gap between the symbol presets and preset 11, leave
    // the definition empty and its preset number 0.
    for (int n : {0, 7, 10, 24, -1}) {
        auto b = Preset(n);
        EXPECT_EQ(b->m_levelCount, 0) << n;
        EXPECT_EQ(b->m_preset, 0) << n;
    }
    struct Case {
        int preset, levels;
        WORD lastTextPos;
    };
    for (auto [preset, levels, lastTextPos] : std::initializer_list<Case>{
             {1, 1, 340}, {11, 9, 4705}, {12, 9, 3040}, {13, 9, 3330}, {21, 9, 3050},
             {23, 9, 3060}}) {
        auto b = Preset(preset);
        EXPECT_EQ(b->m_levelCount, levels) << preset;
        EXPECT_EQ(b->m_preset, preset);
        // The position of the deepest level is checked because it shows that the level data was
        // filled in to the end.
        EXPECT_EQ(b->GetLevel(levels - 1)->m_textPos, lastTextPos) << preset;
        EXPECT_EQ(b->GetLevel(0)->m_mask, 0xE001Fu);
        EXPECT_EQ(b->GetLevel(0)->m_face1.Str(), u"굴림");
    }
    EXPECT_EQ(Preset(23)->GetLevel(8)->m_face2.Str(), u"Times New Roman");
    EXPECT_EQ(Preset(2)->GetLevel(0)->m_face2.Str(), u"WingDings");
}

TEST(KVBulletArray, FindOrAddIgnoresTheModifiedByteAndTheCache)
{
    KVBulletArray table;
    table.AddSymbolPresets();
    table.AddNumberingPresets();
    // Six symbol presets come first and thirteen numbering presets follow, so preset 11 sits at
    // index 6 and preset 5 at index 4.
    ASSERT_EQ(table.GetSize(), 19);
    EXPECT_EQ(table.GetAt(6)->m_preset, 11);
    auto samePtr = Preset(5);
    KVBullet& same = *samePtr;
    same.m_modified = 1;
    CString cache;
    // Called for what formatting leaves behind in the level; the text put into `cache` is not
    // looked at. Neither this nor the modified byte may make the definition count as different.
    same.GetLevel(0)->FormatText(cache, 3, TRUE, TRUE, TRUE);
    // A wrong value on purpose: finding an existing entry must also move the remembered index,
    // here from 12 to 4.
    table.m_remembered = 12;
    EXPECT_EQ(table.FindOrAdd(same), 4);
    EXPECT_EQ(table.GetSize(), 19);
    EXPECT_EQ(table.m_remembered, 4);
    auto otherPtr = Preset(5);
    KVBullet& other = *otherPtr;
    // One changed position in one level is enough for a new entry, which goes to the end of the
    // table.
    other.GetLevel(0)->m_textPos = 341;
    EXPECT_EQ(table.FindOrAdd(other), 19);
    EXPECT_EQ(table.GetSize(), 20);
    EXPECT_FALSE(KVBullet::IsEqual(*table.GetAt(19), same));
    EXPECT_TRUE(KVBullet::IsEqual(*table.GetAt(19), other));
}

TEST(KVBulletArray, CurrentOutlinePresetSkipsSymbolBullets)
{
    KVBulletArray table;
    EXPECT_EQ(table.GetCurrentOutlinePreset(), nullptr);
    table.AddSymbolPresets();
    table.AddNumberingPresets();
    table.m_outlineIndex = 8;
    EXPECT_EQ(table.GetCurrentOutlinePreset(), table.GetAt(8));
    // Index 2 is a symbol bullet, so the call settles on the first numbering entry, 6, and writes
    // that index back. Asking for the current outline can therefore change the table's state.
    table.m_outlineIndex = 2;
    EXPECT_EQ(table.GetCurrentOutlinePreset(), table.GetAt(6));
    EXPECT_EQ(table.m_outlineIndex, 6);
    // An index past the end gives null instead of falling back to another entry.
    table.m_outlineIndex = 40;
    EXPECT_EQ(table.GetCurrentOutlinePreset(), nullptr);
}

TEST(KVBullet, LevelCharacterFormatGoesToTheMark)
{
    KVFontArray fonts;
    auto bPtr = Preset(2);
    KVBullet& b = *bPtr;
    KVTextAtt att;
    att.SetDefault();
    att.sizeWide = 400;
    att.textColor = 0x123456;
    // The last two arguments are the merge switch and the request for sizes. Here merging is on
    // and sizes are off; the second call below has them the other way round, so size and colour
    // are both replaced.
    b.ApplyLevelCharAttr(&fonts, att, 0, TRUE, FALSE);
    EXPECT_EQ(att.sizeWide, 400);                      // sizes only on request
    EXPECT_EQ(att.textColor, 0x123456);                // merge keeps a colour the level lacks
    // The mark's face is the installed face found for its name (the default face when missing).
    EXPECT_EQ(fonts[att.faceLatin].logFont.lfFaceName,
              std::u16string(FindFontRecord(u"WingDings")->logFont.lfFaceName));
    EXPECT_EQ(fonts[att.faceWide].logFont.lfFaceName, std::u16string(u"굴림"));
    b.ApplyLevelCharAttr(&fonts, att, 0, FALSE, TRUE);
    EXPECT_EQ(att.sizeWide, 200);
    EXPECT_EQ(att.textColor, 0);
    KVTextAtt untouched = att;
    // Neither a call for level 1 of this preset nor one without a font table may change the
    // attributes.
    b.ApplyLevelCharAttr(&fonts, att, 1, FALSE, TRUE);
    b.ApplyLevelCharAttr(nullptr, att, 0, FALSE, TRUE);
    EXPECT_TRUE(att.StoredEquals(untouched));
}

// The settings' switch lets a level's sizes reach the mark without the size flag; a level
// whose mask has no size bits keeps the mark's sizes either way.
TEST(KVBullet, SettingsLetLevelSizesApply)
{
    KVAppEnv settings;
    // The settings object is local and is registered by pointer, so it has to be taken out again
    // at the end, before it goes out of scope.
    SetAppEnv(&settings);
    struct Case {
        LONG option;
        DWORD mask;
        WORD expected;
    };
    // The low four mask bits decide: 0xE0010 has none of them and keeps 400, while 0x4 alone is
    // enough for 200. An option of 7 switches this on just as 1 does.
    for (auto [option, mask, expected] : std::initializer_list<Case>{
             {0, 0xE001F, 400}, {1, 0xE001F, 200}, {1, 0xE0010, 400}, {7, 0x4, 200}}) {
        settings.charAttrOptionA = option;
        KVFontArray fonts;
        auto b = Preset(11);
        b->GetLevel(0)->m_mask = mask;
        KVTextAtt att;
        att.SetDefault();
        att.sizeWide = 400;
        b->ApplyLevelCharAttr(&fonts, att, 0, FALSE, FALSE);
        EXPECT_EQ(att.sizeWide, expected) << option << " " << mask;
    }
    SetAppEnv(nullptr);
}

TEST(KVBulletArray, TablesRoundTripByteForByte)
{
    for (int presets : {0, 1}) {
        KVBulletArray table;
        if (presets) {
            table.AddSymbolPresets();
            table.AddNumberingPresets();
            // Gives one entry values that a fresh preset does not have, so that losing them in the
            // record would show.
            table.GetAt(3)->m_modified = 1;
            table.GetAt(3)->m_value = 0xA1B2C3D4;
            table.GetAt(3)->GetLevel(0)->m_thirdText = u"third";
        }
        auto bytes = Stored([&](CArchive& ar) { table.Serialize(ar); });
        KVBulletArray loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        ASSERT_EQ(loaded.GetSize(), table.GetSize());
        for (int i = 0; i < table.GetSize(); ++i)
            EXPECT_TRUE(KVBullet::IsEqual(*loaded.GetAt(i), *table.GetAt(i))) << i;
        // Comparing the bytes also covers what IsEqual passes over, such as the modified byte.
        EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
        if (presets) {
            EXPECT_EQ(loaded.GetAt(3)->m_modified, 1);
        }
    }
    KVBulletArray table;
    table.AddNumberingPresets();
    auto object = Stored([&](CArchive& ar) { ar.WriteObject(&table); });
    KVBulletArray* read = nullptr;
    Load(object, [&](CArchive& ar) { ar >> read; });
    std::unique_ptr<KVBulletArray> owned(read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSize(), 13);
}

TEST(KVBulletArray, DamagedTablesFailWithTheirMessages)
{
    // A definition record with no levels behind it; the second body byte is the level count. Ten
    // is more than the nine levels allowed. In the third case this record stands where a level
    // record is due.
    auto definition = [](BYTE count) {
        return Record(KVBullet::kRecordTag, {0, count, 0, 0, 0, 0, 0, 0});
    };
    auto table = [](DWORD count) {
        ByteWriter w;
        w.U32(count);
        return Record(KVBulletArray::kRecordTag, w.Take());
    };
    std::vector<BYTE> levelBody(72, 0);
    levelBody[12] = 3;  // a prefix of three units with none stored
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        std::u16string message;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"ten levels", Concat({table(1), definition(10)}),
              u"강조점을 읽는 중 오류가 발생하였습니다."},
             {"prefix past the block",
              Concat({table(1), definition(1), Record(KVBulletLevel::kRecordTag, levelBody)}),
              u"강조점 항목을 읽는 중 오류가 발생하였습니다."},
             {"wrong level tag", Concat({table(1), definition(1), definition(0)}),
              u""},
             {"bad table", [&] { auto t = table(1); t.back() ^= 1; return t; }(),
              u"강조점 목록을 읽는 중 오류가 발생하였습니다."}}) {
        RecordingMessageBoxPresenter boxes;
        KVBulletArray loaded;
        // The six presets are the old content that must survive each failed load.
        loaded.AddSymbolPresets();
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException)
            << c.what;
        if (!c.message.empty()) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes.boxes[0].text.Str(), c.message) << c.what;
        }
        EXPECT_EQ(loaded.GetSize(), 6) << c.what;
    }
    KVBulletArray full;
    full.AddSymbolPresets();
    full.AddNumberingPresets();
    auto bytes = Stored([&](CArchive& ar) { full.Serialize(ar); });
    // Catches the boxes raised by the loads below; their texts are not checked.
    RecordingMessageBoxPresenter boxes;
    // Every cut is shorter than the full table, starting with no bytes at all, so each load must
    // end in an exception wherever the data stops.
    for (size_t cut = 0; cut < bytes.size(); cut += 13) {
        KVBulletArray loaded;
        std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_ANY_THROW(Load(part, [&](CArchive& ar) { loaded.Serialize(ar); })) << cut;
    }
}
