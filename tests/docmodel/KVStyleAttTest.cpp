/*
 * Checks paragraph styles and the list that holds them: numbering, merging, inheritance and the
 * stored form. A style has a number, a name, text and paragraph attributes, and a mask for each
 * saying which attributes it sets itself; the others come from the style it is based on.
 * References between styles go by number, with 0 for none, so the number has to stay stable when
 * styles are replaced, merged or reloaded. A style is stored as one record, followed by the bullet
 * definition and its levels if it has a bullet, and a failed load leaves the target as it was.
 */
#include "docmodel/KVStyleAtt.h"

#include <gtest/gtest.h>

#include "docmodel/KVBullet.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// A list holding styles of the given numbers, named "S<number>".
void Fill(KVStyleAttArray& list, std::initializer_list<int> numbers)
{
    // A new list already holds one style, which would otherwise stay in front of the ones added
    // here.
    list.DeleteAll();
    int at = 0;
    for (int n : numbers) {
        auto* s = new KVStyleAtt();
        s->m_number = static_cast<WORD>(n);
        s->m_name.Format(u"S%d", n);
        // The list keeps the pointer itself, so each style needs its own allocation.
        list.InsertAt(at++, s);
    }
}

std::vector<int> Numbers(const KVStyleAttArray& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.StyleAt(i)->m_number);
    return out;
}

std::vector<BYTE> StoredList(KVStyleAttArray& list)
{
    return Stored([&](CArchive& ar) { list.Serialize(ar); });
}

KVStyleAtt& Named(KVStyleAtt& s, const char16_t* name)
{
    s.m_name = CString(name);
    return s;
}
}  // namespace

TEST(KVStyleAtt, Reset)
{
    KVStyleAtt s;
    EXPECT_EQ(s.m_number, 1);
    EXPECT_EQ(s.m_name, u"표준 단락");
    EXPECT_EQ(s.m_flags, 3);
    EXPECT_EQ(s.m_textMask, 0u);
    KVStyleAttArray list;
    ASSERT_EQ(list.Count(), 1);
    // A lone style sets nothing in its mask, but the list's first style sets everything. A chain
    // that ends there finds a value for each attribute.
    EXPECT_EQ(list.StyleAt(0)->m_textMask, 0xFFFFFFFFu);
    EXPECT_EQ(list.StyleAt(0)->m_para.mask, 0xFFFFFFFFu);
}

TEST(KVStyleAttArray, NewStylesTakeTheSmallestFreeNumber)
{
    KVStyleAttArray list;
    Fill(list, {1, 2, 4});
    KVStyleAtt s;
    // The gap in 1, 2, 4 is filled, and the style is inserted at index 2 so that the list stays
    // sorted by number.
    EXPECT_EQ(list.AddStyle(Named(s, u"new")), 3);
    EXPECT_EQ(Numbers(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.StyleAt(2)->m_name, u"new");
    EXPECT_EQ(list.AddStyle(Named(s, u"more")), 5);
    // 0 stands for a refusal, as style numbers start at 1. The list is left unchanged.
    EXPECT_EQ(list.AddStyle(Named(s, u"S2")), 0) << "the name exists";
    EXPECT_EQ(list.Count(), 5);

    KVStyleAtt selfBased;
    // 6 is the number the style is about to get. The reference can only be recognised as pointing
    // to itself once the number is assigned, and it is then cleared to 0.
    Named(selfBased, u"self").m_basedOn = 6;
    EXPECT_EQ(list.AddStyle(selfBased), 6);
    EXPECT_EQ(list.FindByNumber(6)->m_basedOn, 0);
    EXPECT_EQ(list.IndexOfNumber(6), 5);
    // An unknown number gives index 0, the same answer as for the first style, so the result does
    // not tell whether the number exists.
    EXPECT_EQ(list.IndexOfNumber(99), 0);
}

TEST(KVStyleAttArray, AddOrReplaceKeepsTheNumber)
{
    KVStyleAttArray list;
    Fill(list, {1, 2, 3});
    KVStyleAtt s;
    Named(s, u"S2").m_next = 3;
    // The match is by name: S2 keeps its number 2 and the 9 given here is dropped. The basedOn of
    // 2 then names the style itself and becomes 0.
    s.m_number = 9;
    s.m_basedOn = 2;
    s.m_flags = style_flag::kFromDocument;
    EXPECT_EQ(list.AddOrReplaceStyle(s), 2);
    KVStyleAtt* replaced = list.FindByNumber(2);
    EXPECT_EQ(replaced->m_next, 3);
    EXPECT_EQ(replaced->m_basedOn, 0) << "a style never names itself";
    EXPECT_EQ(replaced->m_flags, style_flag::kFromDocument);
}

TEST(KVStyleAttArray, MergeKeepsStoredNumbers)
{
    KVStyleAttArray target;
    Fill(target, {1, 2});
    KVStyleAttArray source;
    Fill(source, {7});
    source.StyleAt(0)->m_name = CString(u"X");
    // With TRUE the source's numbers are kept: 7 comes in as 7 although 3 is free, and further
    // down number 2 is overwritten, name included.
    target.MergeStyles(nullptr, source, TRUE);
    EXPECT_EQ(Numbers(target), (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(target.FindByNumber(7)->m_name, u"X");

    Fill(source, {2});
    source.StyleAt(0)->m_name = CString(u"Y");
    target.MergeStyles(nullptr, source, TRUE);
    EXPECT_EQ(target.FindByNumber(2)->m_name, u"Y") << "the same number is replaced";

    // S1 exists in both lists and the target's stays. Z has number 5 in the source but takes 3,
    // the smallest number free beside 1, 2 and 7.
    Fill(source, {1, 5});
    source.StyleAt(1)->m_name = CString(u"Z");
    target.MergeStyles(nullptr, source, FALSE);
    EXPECT_EQ(target.FindByName(CString(u"Z"))->m_number, 3) << "without replace: a new number";
    EXPECT_EQ(target.FindByNumber(1)->m_name, u"S1");
}

TEST(KVStyleAttArray, PredefinedStyles)
{
    KVStyleAttArray list;
    list.AddPredefinedStyles();
    EXPECT_EQ(list.Count(), 31);
    KVStyleAtt* h1 = list.FindByName(CString(u"제목1"));
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(h1->m_textAtt.sizeWide, 320);
    EXPECT_EQ(h1->m_flags, 3);
    KVStyleAtt* h5 = list.FindByName(CString(u"제목5"));
    EXPECT_EQ(h5->m_para.att.firstIndent, 1200);
    EXPECT_EQ(h5->m_flags, 1);
    KVStyleAtt* hyper1 = list.FindByName(CString(u"하이퍼헤딩1"));
    EXPECT_EQ(hyper1->m_para.att.GetAlignment(), 2);
    EXPECT_EQ(hyper1->m_textAtt.shape, text_shape::kBold);
    EXPECT_EQ(hyper1->m_next, 1);
    KVStyleAtt* header = list.FindByName(CString(u"머리말"));
    EXPECT_EQ(header->m_para.att.GetTabCount(), 2);
    EXPECT_EQ(header->m_para.att.tabKind[0], tab_kind::kCentre);
    EXPECT_EQ(header->m_para.att.tabPos[1], 60);
    EXPECT_TRUE(IsPredefinedStyleName(CString(u"색인")));
    // The standard paragraph is in each new list but does not count as predefined, so the 31
    // styles are that one and 30 added ones.
    EXPECT_FALSE(IsPredefinedStyleName(CString(u"표준 단락")));
    EXPECT_FALSE(IsPredefinedStyleName(CString()));
    // A second call finds the names present and adds nothing.
    list.AddPredefinedStyles();
    EXPECT_EQ(list.Count(), 31);
}

TEST(KVStyleAttArray, EffectiveAttributesFollowTheChainAndCutLoops)
{
    KVStyleAttArray list;
    Fill(list, {1, 2, 3});
    KVStyleAtt* s1 = list.FindByNumber(1);
    KVStyleAtt* s2 = list.FindByNumber(2);
    KVStyleAtt* s3 = list.FindByNumber(3);
    // The chain is 3 to 2 to 1. The nearest style that sets an attribute wins: the colour comes
    // from 3, the size from 2 although 1 has that bit too, and the face from 1.
    s3->m_basedOn = 2;
    s3->m_textAtt.textColor = 3;
    s3->m_textMask = text_mask::kTextColor;
    s2->m_basedOn = 1;
    s2->m_textAtt.textColor = 2;
    s2->m_textAtt.sizeWide = 400;
    s2->m_textMask = text_mask::kTextColor | text_mask::kSizeWide;
    s1->m_textAtt.faceWide = 5;
    s1->m_textMask = text_mask::kFaceWide | text_mask::kSizeWide;
    s1->m_para.att.leftIndent = 100;
    s1->m_para.mask = para_mask::kLeftIndent;

    KVTextAtt att;
    DWORD mask = 0;
    list.GetEffectiveTextAtt(*s3, att, mask);
    EXPECT_EQ(att.textColor, 3);
    EXPECT_EQ(att.sizeWide, 400);
    EXPECT_EQ(att.faceWide, 5);
    // The resulting mask joins the bits of all styles on the way.
    EXPECT_EQ(mask, text_mask::kTextColor | text_mask::kSizeWide | text_mask::kFaceWide);
    KVParaAtt para;
    list.GetEffectiveParaAtt(*s3, para, mask);
    EXPECT_EQ(para.leftIndent, 100);

    s1->m_basedOn = 3;  // 3 -> 2 -> 1 -> 3 ...
    list.GetEffectiveTextAtt(*s2, att, mask);
    // `att` still holds colour 3 from the call above, so 2 shows that it is written anew and that
    // the starting style still wins inside a loop.
    EXPECT_EQ(att.textColor, 2);
    list.GetEffectiveParaAtt(*s2, para, mask);
    // 9 is not in the loop, so the search must stop by itself and answer 0. In a loop a style
    // counts as based on itself, which is why 3 gives 1 below.
    EXPECT_EQ(s3->IsBasedOn(list, 9), 0);
    EXPECT_EQ(s3->IsBasedOn(list, 1), 1);
    EXPECT_EQ(s3->IsBasedOn(list, 3), 1);
    EXPECT_EQ(s3->IsBasedOn(list, 0), 0);
}

TEST(KVStyleAttArray, IsBasedOnMarksTheChainInUse)
{
    KVStyleAttArray list;
    Fill(list, {1, 2, 3, 4});
    for (int i = 0; i < 4; ++i)
        list.StyleAt(i)->m_flags = style_flag::kPredefined;
    list.FindByNumber(3)->m_basedOn = 2;
    list.FindByNumber(3)->m_next = 4;
    // The question also has a side effect: the base, 2, and the next style, 4, are marked in use
    // even though the answer is 0. Style 1 is merely asked about and stays unmarked.
    EXPECT_EQ(list.FindByNumber(3)->IsBasedOn(list, 1), 0);
    EXPECT_EQ(list.FindByNumber(2)->m_flags & style_flag::kInUse, style_flag::kInUse);
    EXPECT_EQ(list.FindByNumber(4)->m_flags & style_flag::kInUse, style_flag::kInUse);
    EXPECT_EQ(list.FindByNumber(1)->m_flags & style_flag::kInUse, 0);
}

TEST(KVStyleAttArray, RoundTripWritesOnlyFilteredStyles)
{
    KVStyleAttArray list;
    list.AddPredefinedStyles();
    KVStyleAtt custom;
    Named(custom, u"내 유형").m_faceWide = CString(u"돋움");
    custom.m_faceLatin = CString(u"Arial");
    custom.m_keptByte1 = 1;
    custom.m_keptByte2 = 2;
    custom.m_keptWord = 0x3344;
    custom.m_flags = style_flag::kFromDocument;
    custom.m_para.att.InsertTab(900, u'.', 3);
    const WORD number = list.AddStyle(custom);
    // A style is written if its flags share a bit with the filter. 제목1 has flags 3 and 3 & 6 = 2,
    // so it goes out; 제목5 has 1 and 1 & 6 = 0, so it does not.
    list.m_writeFilter = 6;
    auto bytes = StoredList(list);

    KVStyleAttArray loaded;
    loaded.m_writeFilter = 2;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    std::vector<CString> names;
    for (int i = 0; i < loaded.Count(); ++i)
        names.push_back(loaded.StyleAt(i)->m_name);
    EXPECT_EQ(names, (std::vector<CString>{CString(u"표준 단락"), CString(u"제목1"), CString(u"제목2"),
                                           CString(u"제목3"), CString(u"내 유형")}));
    // The number given by AddStyle still finds the style, although the styles left out leave gaps
    // in the numbering.
    KVStyleAtt* mine = loaded.FindByNumber(number);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->m_flags, style_flag::kFromDocument);
    EXPECT_EQ(loaded.FindByName(CString(u"제목1"))->m_flags, 2) << "predefined: marked in use";
    EXPECT_EQ(mine->m_faceLatin, u"Arial");
    EXPECT_EQ(mine->m_keptWord, 0x3344);

    loaded.m_writeFilter = 6;
    // Bit 2 is set on each style so that the filter of 6 lets all of them through again.
    for (int i = 0; i < loaded.Count(); ++i)
        loaded.StyleAt(i)->m_flags |= 2;
    EXPECT_EQ(StoredList(loaded), bytes);

    KVStyleAttArray empty;
    // A filter of 0 matches no flags, so even the standard paragraph is left out and the record
    // holds a count of zero.
    empty.m_writeFilter = 0;
    auto none = StoredList(empty);
    EXPECT_EQ(none, Record(0x11011a00, {0, 0, 0, 0}));
    Load(none, [&](CArchive& ar) { empty.Serialize(ar); });
    // Loading replaces the contents entirely, and no standard paragraph is put back.
    EXPECT_EQ(empty.Count(), 0);
}

TEST(KVStyleAtt, RecordLayoutAndBullet)
{
    KVStyleAtt s;
    s.m_number = 4;
    // The style's own number, to see the self-reference dropped on writing.
    s.m_basedOn = 4;
    s.m_name = CString(u"ab");
    s.m_faceLatin = CString(u"c");
    s.m_pBullet = std::make_unique<KVBullet>();
    s.m_pBullet->m_preset = 11;
    s.m_pBullet->AddLevel(std::make_unique<KVBulletLevel>(340, 907, 0, 0, 0, 1, 1, 0, u"*", u".",
                                                          u"", 0xE001F, u"굴림", u"굴림"));
    auto bytes = Stored([&](CArchive& ar) { s.Serialize(ar); });
    // Head and checksum make 13 bytes, the style body is 164, and the extra block has the three
    // characters of "ab" and "c" in two bytes each.
    ASSERT_GE(bytes.size(), 13u + 164 + 6);
    const BYTE* body = bytes.data() + 12;
    EXPECT_EQ(LoadU16(body + 0), 4);
    // Offsets 2, 4 and 6 hold the lengths of the name, the wide face and the latin face. The
    // strings follow one another in the extra block without separators, so these lengths alone
    // divide them.
    EXPECT_EQ(LoadU16(body + 2), 2);
    EXPECT_EQ(LoadU16(body + 4), 0);
    EXPECT_EQ(LoadU16(body + 6), 1);
    EXPECT_EQ(LoadU16(body + 152), 0) << "based on itself is stored as none";
    // This byte tells the reader that bullet records follow.
    EXPECT_EQ(body[158], 1);
    EXPECT_EQ(std::vector<BYTE>(body + 164, body + 170),
              (std::vector<BYTE>{'a', 0, 'b', 0, 'c', 0}));
    // The definition's own records follow the style's: the definition, then one per level.
    const size_t definitionAt = 13 + 164 + 6;
    // The definition starts at 183 and takes 21 bytes. The level takes 13 + 72 and 12 more for its
    // strings, since "*", "." and two faces of two characters make six units.
    ASSERT_EQ(bytes.size(), definitionAt + (13 + 8) + (13 + 72 + 2 * (1 + 1 + 2 + 2)));
    EXPECT_EQ(LoadU32(bytes.data() + definitionAt), 0x11011001u);
    EXPECT_EQ(bytes[definitionAt + 12 + 1], 1) << "level count";
    EXPECT_EQ(bytes[definitionAt + 12 + 2], 11) << "preset";
    EXPECT_EQ(LoadU32(bytes.data() + definitionAt + 21), 0x11011002u);

    KVStyleAtt loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_NE(loaded.m_pBullet, nullptr);
    EXPECT_TRUE(KVBullet::IsEqual(*loaded.m_pBullet, *s.m_pBullet));
    ASSERT_NE(loaded.m_pBullet->GetLevel(0), nullptr);
    EXPECT_EQ(loaded.m_pBullet->GetLevel(0)->m_prefix, u"*");
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    KVStyleAtt copy;
    copy.CopyFrom(loaded);
    // Equal bytes show that the copy carries the bullet as well as the style's own fields.
    EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), bytes);
    ASSERT_NE(copy.m_pBullet, nullptr);
    EXPECT_NE(copy.m_pBullet.get(), loaded.m_pBullet.get()) << "a copy owns its own definition";
    KVStyleAtt plain;
    copy.CopyFrom(plain);
    EXPECT_EQ(copy.m_pBullet, nullptr) << "copying a style without a bullet drops the own";
}

// A bullet written by another program, with every field of its records set: the style writes
// it back as it read it.
TEST(KVStyleAtt, StoredBulletIsWrittenBackByteForByte)
{
    KVStyleAtt s;
    s.m_name = CString(u"x");
    // Serialized without a bullet to get a valid style body. The bullet byte is set by hand below,
    // and Record then frames the changed body again.
    auto styleOnly = Stored([&](CArchive& ar) { s.Serialize(ar); });
    std::vector<BYTE> styleBody(styleOnly.begin() + 12, styleOnly.begin() + 12 + 164);
    std::vector<BYTE> styleExtra(styleOnly.begin() + 12 + 164, styleOnly.end() - 1);
    styleBody[158] = 1;
    // Byte 1 is the level count, 2, and byte 2 the preset. The last four bytes are one
    // little-endian value, 0x11223344.
    std::vector<BYTE> definition{7, 2, 13, 1, 0x44, 0x33, 0x22, 0x11};
    // The seed makes the two levels differ, so swapped or repeated levels would show up in the
    // comparison.
    auto level = [](BYTE seed) {
        ByteWriter w;
        w.U16(100 + seed);   // number position
        w.U16(200 + seed);   // text position
        w.U16(3);            // third value
        w.U16(0x25CF);       // symbol
        w.U8(127);           // format
        w.U8(1);             // include previous
        w.U8(0);             // a tab follows
        w.U8(9);             // fourth value
        w.U32(1);            // prefix
        w.U32(2);            // suffix
        w.U32(1);            // third string
        w.U32(0xE001F);
        // These 40 bytes bring the level body to the 72 bytes of its record: 28 before them and 4
        // after.
        for (BYTE i = 0; i < 40; ++i)
            w.U8(i == 0 || i == 2 || i == 4 ? 0 : static_cast<BYTE>(i + seed));
        w.U16(2);            // face 1
        w.U16(1);            // face 2
        ByteWriter extra;
        // The strings are in the order of the lengths above: 1, 2, 1, 2 and 1 characters.
        for (char16_t c : std::u16string(u"(" u")." u"t" u"굴림" u"W"))
            extra.U16(c);
        return Record(0x11011002, w.Take(), extra.Take());
    };
    auto bytes = Concat({Record(0x11011a01, styleBody, styleExtra), Record(0x11011001, definition),
                         level(1), level(2)});
    KVStyleAtt loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_NE(loaded.m_pBullet, nullptr);
    EXPECT_EQ(loaded.m_pBullet->m_levelCount, 2);
    EXPECT_EQ(loaded.m_pBullet->m_value, 0x11223344u);
    ASSERT_NE(loaded.m_pBullet->GetLevel(1), nullptr);
    EXPECT_EQ(loaded.m_pBullet->GetLevel(1)->m_face1, u"굴림");
    EXPECT_EQ(loaded.m_pBullet->GetLevel(1)->m_numberPos, 102);
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
}

// A damaged bullet after a good style record fails with the definition's own messages.
TEST(KVStyleAtt, DamagedBulletGivesTheBulletMessages)
{
    KVStyleAtt s;
    s.m_pBullet = std::make_unique<KVBullet>();
    s.m_pBullet->LoadPreset(12);
    auto good = Stored([&](CArchive& ar) { s.Serialize(ar); });
    // The name has two bytes per character and is the only string of this style, so the bullet
    // begins right after the name and the checksum.
    const size_t definitionAt = 13 + 164 + 2 * static_cast<size_t>(s.m_name.GetLength());
    struct Case {
        const char* what;
        size_t at;
        std::u16string message;
    };
    for (const auto& [what, at, message] : std::initializer_list<Case>{
             {"definition checksum", definitionAt + 13 + 8 - 1, u"강조점을 읽는 중 오류가 발생하였습니다."},
             {"level checksum", definitionAt + 13 + 8 + 20, u"강조점 항목을 읽는 중 오류가 발생하였습니다."}}) {
        std::vector<BYTE> bytes = good;
        bytes[at] ^= 0x5A;
        RecordingMessageBoxPresenter boxes;
        KVStyleAtt loaded;
        EXPECT_THROW(Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException) << what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << what;
        EXPECT_EQ(boxes.boxes[0].text.Str(), message) << what;
        // The bullet is attached only once its records have all been read.
        EXPECT_EQ(loaded.m_pBullet, nullptr) << what;
    }
    // The records cut anywhere inside the bullet never read past the end.
    RecordingMessageBoxPresenter boxes;
    // The first cut leaves the style record whole with nothing behind it. Others fall in heads and
    // bodies, and as ReadRecord ends differently for these, the kind of exception is left open.
    for (size_t cut = definitionAt; cut < good.size(); cut += 7) {
        KVStyleAtt loaded;
        std::vector<BYTE> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_ANY_THROW(Load(part, [&](CArchive& ar) { loaded.Serialize(ar); })) << cut;
    }
}

TEST(KVStyleAtt, DamagedRecordsGiveTheReadError)
{
    KVStyleAtt s;
    s.m_name = CString(u"abc");
    auto good = Stored([&](CArchive& ar) { s.Serialize(ar); });
    // A name longer than the extra block: the length field says 4, three units are there.
    std::vector<BYTE> body(good.begin() + 12, good.begin() + 12 + 164);
    std::vector<BYTE> extra(good.begin() + 12 + 164, good.end() - 1);
    // Record computes a fresh checksum, so the framing is valid and only a check of the length
    // against the extra block can catch this.
    body[2] = 4;
    std::vector<BYTE> longName = Record(0x11011a01, body, extra);
    std::vector<BYTE> flipped = good;
    // Body byte 8 changes while the checksum stays as it was.
    flipped[20] ^= 1;
    // Takes off the checksum and the last three bytes of the name.
    std::vector<BYTE> truncated(good.begin(), good.end() - 4);
    for (const auto& bytes : {longName, flipped, truncated}) {
        RecordingMessageBoxPresenter boxes;
        KVStyleAtt loaded;
        EXPECT_THROW(Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, u"유형을 읽는 중 오류가 발생하였습니다.");
        EXPECT_EQ(loaded.m_name, u"표준 단락") << "nothing half-read";
    }
    RecordingMessageBoxPresenter boxes;
    KVStyleAttArray list;
    auto listRecord = Record(0x11011a00, {2, 0, 0, 0});
    // Changes a byte of the count without adjusting the checksum; the list must still have its one
    // style afterwards.
    listRecord[13] ^= 1;
    EXPECT_THROW(Load(listRecord, [&](CArchive& ar) { list.Serialize(ar); }), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"유형 배열을 읽는 중 오류가 발생하였습니다.");
    EXPECT_EQ(list.Count(), 1);
}

TEST(KVStyleAttArray, ResolveFacesFindsFacesByName)
{
    KVFontArray fonts;
    KVStyleAttArray list;
    list.StyleAt(0)->m_faceWide = CString(u"돋움");
    list.StyleAt(0)->m_faceLatin = CString(u"굴림");
    list.ResolveFaces(&fonts);
    // The faces are appended behind the one at index 0, the wide face before the latin one, which
    // makes the size 3.
    EXPECT_EQ(list.StyleAt(0)->m_textAtt.faceWide, 1);
    EXPECT_EQ(list.StyleAt(0)->m_textAtt.faceLatin, 2);
    EXPECT_EQ(fonts.GetSize(), 3);
}

TEST(KVStyleAttArray, NamedStylesAreCreatedWhenMissing)
{
    KVStyleAttArray list;
    KVTextAttArray textAtts;
    KVParaAttArray paraAtts;
    // 99 is an index neither array has here, so the zeros below prove that the indices are
    // written.
    UINT textIndex = 99, paraIndex = 99;
    EXPECT_EQ(list.GetNamedStyle(CString(u"표준 단락"), textAtts, paraAtts, &textIndex, &paraIndex), 1);
    EXPECT_EQ(textIndex, 0u);
    EXPECT_EQ(paraIndex, 0u);

    const WORD header = list.GetNamedStyle(CString(u"머리말"), textAtts, paraAtts, &textIndex,
                                           &paraIndex);
    // The style is missing from the list, so the call adds it under the next free number; asking
    // again must find that one and leave the count at 2.
    EXPECT_EQ(header, 2);
    KVStyleAtt* style = list.FindByNumber(header);
    EXPECT_EQ(style->m_flags, 3);
    EXPECT_EQ(style->m_textMask, text_mask::kSizeWide | text_mask::kSizeLatin);
    EXPECT_EQ(style->m_para.mask, 0x2120u);
    EXPECT_EQ(paraIndex, 1u) << "the tab stops make a new paragraph attribute";
    EXPECT_EQ(paraAtts[1].GetTabCount(), 2);
    // The index pointers may be null when only the number is wanted.
    EXPECT_EQ(list.GetNamedStyle(CString(u"머리말"), textAtts, paraAtts, nullptr, nullptr), header);
    EXPECT_EQ(list.Count(), 2);
}
