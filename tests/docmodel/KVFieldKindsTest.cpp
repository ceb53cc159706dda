/*
 * Checks the field kinds one by one: their colours, default results, special data and stored form.
 * RoundTrip is the common tool; it stores a field, loads the bytes into a new field of the same
 * kind and stores that again, and both byte sequences must match. Settings and services are
 * process-wide, so tests that replace them put them back before they end. Where the layout
 * matters, the tests read the stored bytes or the data block at fixed offsets.
 */
#include "docmodel/KVFieldKinds.h"

#include <gtest/gtest.h>

#include <string>

#include "TextModelTestSupport.h"
#include "docmodel/DateTimeText.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldServices.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "platform/base/CArchive.h"

using textmodel_test::Load;
using textmodel_test::Stored;

namespace {

// A non-null owner that points to no object and must never be dereferenced. It serves only where
// the owner is passed on to a service that ignores it.
CKivDoc* FakeOwner() { return reinterpret_cast<CKivDoc*>(0x1000); }

// Stores the field as the table does, loads it into a fresh field of its kind and returns it.
std::unique_ptr<KVField> RoundTrip(KVField& field, std::vector<BYTE>* bytesOut = nullptr)
{
    KVFieldArray table;
    table.RemoveAll();
    auto bytes = Stored([&](CArchive& ar) {
        KVRecordPtr record(CreateRecord());
        field.SerializeBody(ar, record.get());
    });
    auto loaded = std::unique_ptr<KVField>(CreateFieldOfKind(field.GetKind(), nullptr));
    Load(bytes, [&](CArchive& ar) {
        KVRecordPtr record(CreateRecord());
        // The body size the reader expects has to be set in the record before ReadRecord runs.
        record->bodySize = KVField::kBodySize;
        // ASSERT leaves only this lambda, not RoundTrip. After a failed read the field stays as it
        // was created, and the byte comparison below then runs on that.
        ASSERT_EQ(ReadRecord(ar, record.get()), 1);
        loaded->SerializeBody(ar, record.get());
    });
    auto again = Stored([&](CArchive& ar) {
        KVRecordPtr record(CreateRecord());
        loaded->SerializeBody(ar, record.get());
    });
    // Equal bytes catch lost values that a test does not look at by name. The kind is printed to
    // tell which field failed.
    EXPECT_EQ(again, bytes) << std::hex << field.GetKind();
    if (bytesOut)
        *bytesOut = bytes;
    return loaded;
}

// The extra block of the second record in bytes (the kind's own record).
std::vector<BYTE> KindExtra(const std::vector<BYTE>& bytes)
{
    // A record is a 12-byte header, its content and one closing byte, with the content length at
    // offset 4. The second record therefore starts at 12 + length + 1.
    const size_t first = 12 + LoadU32(bytes.data() + 4) + 1;
    const BYTE* second = bytes.data() + first;
    const DWORD total = LoadU32(second + 4), extra = LoadU32(second + 8);
    // The total length includes the extra block, which comes last. Skipping the header and total -
    // extra bytes leads to its start.
    const BYTE* start = second + 12 + (total - extra);
    return std::vector<BYTE>(start, start + extra);
}

// Copies the services when it is created and restores them when the test ends, also when an ASSERT
// leaves it early. Without this a replaced service would stay in force for later tests.
struct ServicesGuard {
    KVFieldServices saved = FieldServices();
    ~ServicesGuard() { FieldServices() = saved; }
};

}  // namespace

TEST(FieldKinds, ColoursAndAnswersOfEachKind)
{
    // The colours come from the settings at each call.
    KVAppEnv settings;
    settings.fieldColours[0] = 0x111111;
    settings.fieldColours[1] = 0x222222;
    settings.fieldColours[2] = 0x333333;
    SetAppEnv(&settings);
    // S and T are the first two colours set above. The third, 0x333333, appears only as the text
    // colour of 0x11010307, while 0xFF0000 in the table does not come from these settings at all.
    constexpr COLORREF S = 0x111111, T = 0x222222, none = kNoFieldColor;
    struct Case {
        DWORD kind;
        COLORREF shade, text;
        int generated, reference;
    };
    for (auto [kind, shade, text, generated, reference] : std::initializer_list<Case>{
             {0x11010301, S, T, 0, 0}, {0x11010302, S, T, 0, 0}, {0x11010303, none, T, 0, 0},
             {0x11010304, none, T, 1, 0}, {0x11010305, S, T, 0, 0}, {0x11010306, S, T, 0, 0},
             {0x11010307, none, 0x333333, 0, 0}, {0x11010308, S, T, 0, 0},
             {0x11010309, none, T, 0, 0}, {0x1101030A, none, 0xFF0000, 0, 0},
             {0x1101030B, S, 0xFF0000, 0, 1}, {0x1101030C, S, T, 0, 1}, {0x1101030D, S, T, 0, 0},
             {0x1101030E, none, none, 0, 0}, {0x1101030F, none, 0, 0, 0},
             {0x11010310, S, T, 1, 0}, {0x11010311, S, T, 0, 0}}) {
        std::unique_ptr<KVField> f(CreateFieldOfKind(kind, nullptr));
        EXPECT_EQ(f->GetShadeColor(), shade) << std::hex << kind;
        EXPECT_EQ(f->GetTextColor(), text) << std::hex << kind;
        EXPECT_EQ(f->IsGenerated(), generated) << std::hex << kind;
        EXPECT_EQ(f->IsReference(), reference) << std::hex << kind;
    }
    // The settings object is local to this test, so it has to be detached before it goes out of
    // scope.
    SetAppEnv(nullptr);
}

TEST(FieldKinds, ColoursWithoutSettingsAreTheDefaults)
{
    SetAppEnv(nullptr);
    // Both fields are created before there are settings and are kept for the whole test, so the
    // changes seen below cannot come from construction.
    std::unique_ptr<KVField> plain(CreateFieldOfKind(0x11010301, nullptr));
    std::unique_ptr<KVField> link(CreateFieldOfKind(0x11010307, nullptr));
    EXPECT_EQ(plain->GetShadeColor(), 0xC0C0C0u);
    EXPECT_EQ(plain->GetTextColor(), 0u);
    EXPECT_EQ(link->GetTextColor(), 0xFF0000u);
    // The settings' own defaults are the same colours.
    KVAppEnv settings;
    SetAppEnv(&settings);
    EXPECT_EQ(plain->GetShadeColor(), 0xC0C0C0u);
    EXPECT_EQ(link->GetTextColor(), 0xFF0000u);
    settings.fieldColours[0] = 0x0000FF;
    EXPECT_EQ(plain->GetShadeColor(), 0x0000FFu) << "read at each call";
    SetAppEnv(nullptr);
}

TEST(FieldKinds, NewFieldsShowTheirDefaultResults)
{
    struct Case {
        DWORD kind;
        std::u16string result;
    };
    // These are the texts a field shows before anything has been set or calculated. Blanks count:
    // five for 0x1101030E, three for 0x1101030F.
    for (const auto& [kind, result] : std::initializer_list<Case>{
             {0x11010309, u"#"}, {0x1101030A, std::u16string(1, char16_t(254))},
             {0x1101030D, u"{여기에 글자를 입력하십시오.}"}, {0x1101030E, u"     "},
             {0x1101030F, u"   "}, {0x11010311, u"\u00B7\u00B7\u00B7"}, {0x11010303, u""}}) {
        std::unique_ptr<KVField> f(CreateFieldOfKind(kind, nullptr));
        EXPECT_EQ(f->GetResultText().Str(), result) << std::hex << kind;
    }
    KVField_TimeDate date;
    CString today;
    // The expected text changes from day to day, so it is made with the same formatter, using
    // format 1.
    FormatFieldDateTime(1, CTime::GetCurrentTime(), today);
    EXPECT_EQ(date.GetResultText(), today);  // "%Y년 %m월 %d일"
}

TEST(FieldKinds, CheckGlyphFollowsTheState)
{
    KVField_Check check;
    EXPECT_EQ(check.GetCheck(), 1);
    check.SetCheck(0);
    // A new check field is on and shows glyph 254, as in the table of default results. Switching
    // it off through SetCheck replaces the result with glyph 168, still a single character.
    EXPECT_EQ(check.GetResultText().Str(), std::u16string(1, char16_t(168)));
    EXPECT_EQ(check.GetResultLength(), 1u);
    // A loaded state leaves the stored glyph as it is.
    check.SetResultText(u"x");
    // Setting the member directly goes round SetCheck, so the field is on while its text is "x".
    // Loading has to keep this pair and not work out the glyph again.
    check.m_state = 1;
    auto loaded = RoundTrip(check);
    EXPECT_EQ(loaded->GetCheck(), 1);
    EXPECT_EQ(loaded->GetResultText().Str(), u"x");
}

TEST(FieldKinds, TableOfContentsFindsTheHeadingStyles)
{
    ServicesGuard guard;
    // Static, because the service below is a lambda without captures and can reach the table only
    // this way.
    static KVStyleAttArray styles;
    for (const char16_t* name : {u"제목1", u"제목2"}) {
        KVStyleAtt style;
        style.m_name = name;
        styles.AddStyle(style);
    }
    FieldServices().getStyleTable = [](const CKivDoc*) -> const KVStyleAttArray* {
        return &styles;
    };
    KVField_Toc toc(FakeOwner());
    // 60 units are 120 bytes. The level entries start at byte 16 and take four bytes each, with
    // the style number first and the level in the third byte: entry 0 at 16, entry 1 at 20, entry
    // 2 at 24.
    ASSERT_EQ(toc.GetDataLength(), 60u);
    const BYTE* d = toc.GetData().data();
    EXPECT_EQ(LoadU32(d), 1u);
    EXPECT_EQ(LoadU16(d + 8), 9);
    EXPECT_EQ(LoadU16(d + 10), 32);
    EXPECT_EQ(LoadU32(d + 12), 9u);
    EXPECT_EQ(LoadU16(d + 16), styles.FindByName(u"제목1")->m_number);
    EXPECT_EQ(d[18], 1);
    EXPECT_EQ(LoadU16(d + 20), styles.FindByName(u"제목2")->m_number);
    EXPECT_EQ(d[22], 2);
    EXPECT_EQ(LoadU16(d + 24), 1);  // 제목3 is missing
    EXPECT_EQ(d[26], 0);
    // Without an owner the third entry holds style number 0, whereas a style that was looked for
    // and not found gives 1.
    KVField_Toc withoutOwner;
    EXPECT_EQ(LoadU16(withoutOwner.GetData().data() + 24), 0);
    std::vector<BYTE> bytes;
    RoundTrip(toc, &bytes);
    // 12 header bytes, 24 and 120 content bytes and one closing byte make 157, so this kind stores
    // a single record. The 120 are the 60 data units.
    EXPECT_EQ(bytes.size(), 12u + 24 + 120 + 1);
}

TEST(FieldKinds, HyperlinkDropsItsPictureLinkWhenTheFrameIsGone)
{
    ServicesGuard guard;
    KVField_Hyper link;
    link.m_linkOption = 3;
    link.m_pictureFrame = 17;
    link.m_link[0] = u"http://example.org/";
    link.m_link[1] = u"picture";
    link.m_link[3] = u"target";
    // Stands in for the document's frame lookup and knows frame 17 only, the one the link refers
    // to.
    FieldServices().findFrameById = [](CArchive&, DWORD id) -> BOOL { return id == 17; };
    auto kept = RoundTrip(link);
    auto* keptLink = static_cast<KVField_Hyper*>(kept.get());
    EXPECT_EQ(keptLink->m_pictureFrame, 17u);
    EXPECT_EQ(keptLink->m_link[1].Str(), u"picture");
    EXPECT_EQ(keptLink->m_link[3].Str(), u"target");
    FieldServices().findFrameById = [](CArchive&, DWORD) -> BOOL { return FALSE; };
    // RoundTrip still demands equal bytes from both stores, so the first store must already leave
    // the picture out. Only the frame id and the picture's link text go; the address and the
    // option stay.
    auto dropped = RoundTrip(link);
    auto* droppedLink = static_cast<KVField_Hyper*>(dropped.get());
    EXPECT_EQ(droppedLink->m_pictureFrame, 0u);
    EXPECT_TRUE(droppedLink->m_link[1].IsEmpty());
    EXPECT_EQ(droppedLink->m_link[0].Str(), u"http://example.org/");
    EXPECT_EQ(droppedLink->m_linkOption, 3u);
}

TEST(FieldKinds, ListStoresItemsWithTheirTerminators)
{
    KVField_List list;
    // Index -1 appends.
    list.InsertItem(-1, u"a");
    list.InsertItem(-1, u"bc");
    list.SetSelection(1);
    std::vector<BYTE> bytes;
    auto loaded = RoundTrip(list, &bytes);
    // The lengths come first as 16-bit counts with the terminator included: 2 for "a" and 3 for
    // "bc". The texts follow with their terminators, so the block has 4 + 4 + 6 = 14 bytes.
    EXPECT_EQ(KindExtra(bytes), (std::vector<BYTE>{2, 0, 3, 0, 'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0}));
    auto* l = static_cast<KVField_List*>(loaded.get());
    ASSERT_EQ(l->m_items.size(), 2u);
    EXPECT_EQ(l->m_items[1].Str(), u"bc");
    EXPECT_EQ(l->GetSelection(), 1);
}

TEST(FieldKinds, ListItemEdits)
{
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> items;
    };
    // Splitting ends at the first empty piece: "one||three" keeps only "one", and "|x" gives
    // nothing. A bar at the very end adds no empty item.
    for (const auto& [text, items] : std::initializer_list<Case>{
             {u"one|two|three", {u"one", u"two", u"three"}},
             {u"one||three", {u"one"}},
             {u"|x", {}},
             {u"", {}},
             {nullptr, {}},
             {u"tail|", {u"tail"}}}) {
        KVField_List list;
        list.AddItemsFromString(text);
        std::vector<std::u16string> got;
        for (const CString& s : list.m_items)
            got.push_back(s.Str());
        EXPECT_EQ(got, items);
    }
    KVField_List list;
    list.AddItemsFromString(u"a|b|c");
    // The list becomes a, x, b, c. The index 99 lies past the end, so z is appended as the fifth
    // item.
    list.InsertItem(1, u"x");
    list.InsertItem(99, u"z");
    // 5 is one past the last index, and the list accepts it. The removals at -1 and 5 must change
    // neither the items nor this selection.
    list.SetSelection(5);
    for (int bad : {-1, 5})
        list.RemoveItem(bad);
    EXPECT_EQ(list.m_items.size(), 5u);
    EXPECT_EQ(list.GetSelection(), 5);
    // Removing a leaves x, b, c, z and moves the selection from 5 to 4.
    list.RemoveItem(0);
    EXPECT_EQ(list.m_items[0].Str(), u"x");
    EXPECT_EQ(list.m_items[3].Str(), u"z");
    EXPECT_EQ(list.GetSelection(), 4);
    list.ClearItems();
    EXPECT_TRUE(list.m_items.empty());
    EXPECT_EQ(list.GetSelection(), 0);
    // With no items left the field still shows its default of five blanks.
    EXPECT_EQ(list.GetResultText().Str(), u"     ");
}

TEST(FieldKinds, ReferenceTargetsNeedSixteenUnits)
{
    KVField_Ref ref;
    EXPECT_EQ(KVField_Ref::GetTargetKind(ref), 0u);
    std::vector<BYTE> small(6, 0xAA);
    // Three units are too few for a target, so SetTargetNumber must do nothing and the getters
    // return 0. The two zero bytes after the six data bytes are added by the field.
    ref.SetData(3, small);
    KVField_Ref::SetTargetNumber(ref, 9);
    EXPECT_EQ(ref.GetData(), (std::vector<BYTE>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0}));
    EXPECT_EQ(KVField_Ref::GetTargetNumber(ref), 0u);
    std::vector<BYTE> block(32, 0);
    // In a block of 16 units, 32 bytes, the target kind is at byte 0 and the number at byte 12.
    block[0] = 1;
    block[12] = 4;
    // The target functions work on the data block, so they also serve a field of another class.
    KVField_Merge merge;
    merge.SetData(16, block);
    EXPECT_EQ(KVField_Ref::GetTargetKind(merge), 1u);
    EXPECT_EQ(KVField_Ref::GetTargetNumber(merge), 4u);
    // Four different bytes show that the whole 32-bit number is stored and in the right order.
    KVField_Ref::SetTargetNumber(merge, 0x01020304);
    EXPECT_EQ(KVField_Ref::GetTargetNumber(RoundTrip(merge).operator*()), 0x01020304u);
}

TEST(FieldKinds, EveryKindRoundTripsByteForByte)
{
    ServicesGuard guard;
    FieldServices().findFrameById = nullptr;
    KVField_TimeDate date;
    date.m_timeMode = 2;
    date.m_format = 27;
    date.SetResultText(u"stored");
    // The loaded field is a temporary that lives until the end of this statement, so its member
    // has to be read here.
    EXPECT_EQ(static_cast<KVField_TimeDate&>(*RoundTrip(date)).m_format, 27u);
    // "stored" is no date, so its return proves that loading keeps the saved text and does not
    // format a new one.
    EXPECT_EQ(RoundTrip(date)->GetResultText().Str(), u"stored");
    KVField_TimeDate emptyDate;
    // A date field whose result was cleared must come back without one, although a new date field
    // starts with today's date.
    emptyDate.SetResultText(nullptr);
    EXPECT_FALSE(RoundTrip(emptyDate)->HasResult());

    KVField_HTMLContainer html;
    html.m_tagValue = 0x1234;
    html.m_tagText1 = u"<b>";
    html.m_tagText2 = u"</b>";
    EXPECT_EQ(static_cast<KVField_HTMLContainer&>(*RoundTrip(html)).m_tagText2.Str(), u"</b>");

    KVField_Merge merge;
    merge.m_name = u"이름";
    EXPECT_EQ(static_cast<KVField_Merge&>(*RoundTrip(merge)).m_name.Str(), u"이름");

    KVField_String box;
    box.m_prompt = u"prompt";
    box.SetResultText(u"typed");
    // Setting a result marks the prompt field as filled in, which tells typed text from the
    // initial prompt.
    EXPECT_EQ(box.m_filledIn, 1u);
    auto loadedBox = RoundTrip(box);
    EXPECT_EQ(static_cast<KVField_String&>(*loadedBox).m_prompt.Str(), u"prompt");
    EXPECT_EQ(loadedBox->GetResultText().Str(), u"typed");

    KVField_Button button;
    button.m_caption = u"OK";
    EXPECT_EQ(static_cast<KVField_Button&>(*RoundTrip(button)).m_caption.Str(), u"OK");

    KVField_Sequence sequence(nullptr, 5, 6);
    auto loadedSequence = RoundTrip(sequence);
    // The last constructor argument, 6, is kept at byte 4 of the data, and byte 8 begins a value
    // with all bits set.
    EXPECT_EQ(LoadU32(loadedSequence->GetData().data() + 4), 6u);
    EXPECT_EQ(LoadU32(loadedSequence->GetData().data() + 8), 0xFFFFFFFFu);

    KVField_IndexItem item;
    // Nothing is read from the result: the byte comparison inside RoundTrip is the whole check.
    RoundTrip(item);

    // The stand-alone form carries the same records.
    auto standAlone = Stored([&](CArchive& ar) { html.Serialize(ar); });
    KVField_HTMLContainer back;
    Load(standAlone, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.m_tagValue, 0x1234);
}
