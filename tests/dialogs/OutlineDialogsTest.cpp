/*
 * Runs the start-number and outline-type dialogs from scripts handed to RunWith, then checks the
 * dialog's members and the bullet table once the dialog has closed. The outline-type tests work on
 * a KVBulletArray filled afresh by OutlineTable, where row n of list 1277 stands for table entry
 * kFirstPreset + n. Changes made in the dialog land in that table, so a preset fetched by pointer
 * shows them afterwards. EnsureUiApplication has to come before the first dialog is made.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CDlgFont.h"
#include "dialogs/OutlineDialogs.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "platform/ui/ListBox.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

TEST(OutlineDialogs, StartNumberIsCorrectedWhileTyping)
{
    EnsureUiApplication();
    struct Case {
        const char* typed;
        const char16_t* shown;
        LONG stored;
    };
    // The start number is held to 1 to 256 as it is typed: 300 comes down to 256, 0 goes up to 1,
    // and 42 passes unchanged.
    for (auto [typed, shown, stored] : {Case{"300", u"256", 256}, Case{"0", u"1", 1}, Case{"42", u"42", 42}}) {
        CDlgOutlineStartNumber d;
        // Before C++20 a lambda can't capture structured bindings by name, so typed and shown are
        // captured through initialisers; stored is read outside the lambda only.
        ASSERT_EQ(RunWith(d, [&, typed = typed, shown = shown] {
                      EXPECT_EQ(TextOf(&d, 10011), CString(u"1"));
                      Retype(&d, 10011, typed);
                      EXPECT_EQ(TextOf(&d, 10011), CString(shown));
                      ClickItem(&d, 1);
                  }),
                  IDOK);
        EXPECT_EQ(d.m_nStart, stored);
    }
}

// The settings' table: the symbol presets, then the numbering presets the dialog offers.
struct OutlineTable {
    // kFirstPreset indexes the whole table, so the symbol presets have to go in first; with the
    // two calls swapped, kFirstPreset + n would miss the n-th numbering.
    OutlineTable()
    {
        table.AddSymbolPresets();
        table.AddNumberingPresets();
    }
    KVBulletArray table;
};

// Call this from a RunWith script, while the list exists; the cast is used unchecked, so control
// 1277 must be a CListBox.
CString RowText(CWnd* d, int row)
{
    CString text;
    dynamic_cast<CListBox*>(d->GetDlgItem(1277))->GetText(row, text);
    return text;
}

TEST(OutlineDialogs, ANumberingEqualToAPresetSelectsIt)
{
    EnsureUiApplication();
    OutlineTable t;
    KVBullet numbering;
    // A copy, so that the match has to be found by content and not by address.
    numbering.CopyFrom(*t.table.GetAt(CDlgOutlineType::kFirstPreset + 2));
    CDlgOutlineType d(&t.table);
    d.SelectMatching(numbering);
    EXPECT_EQ(d.m_nSelected, 2);
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_EQ(dynamic_cast<CListBox*>(d.GetDlgItem(1277))->GetCurSel(), 2);
                  EXPECT_FALSE(Enabled(&d, 3));
                  EXPECT_FALSE(Enabled(&d, 1429));
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(t.table.m_outlineIndex, CDlgOutlineType::kFirstPreset + 2);
    EXPECT_EQ(d.m_bUseStart, 0);  // applied with start number 0
}

TEST(OutlineDialogs, ADifferentNumberingOfAPresetsStyleIsKeptByThatPreset)
{
    EnsureUiApplication();
    OutlineTable t;
    KVBullet* preset = t.table.GetAt(CDlgOutlineType::kFirstPreset + 4);
    KVBullet numbering;
    numbering.CopyFrom(*preset);
    // One changed prefix is enough to make the numbering unequal to preset 4 while its style still
    // leads SelectMatching to that row.
    numbering.GetLevel(0)->m_prefix = u"제";
    CDlgOutlineType d(&t.table);
    d.SelectMatching(numbering);
    EXPECT_EQ(d.m_nSelected, 4);
    CString shown;
    numbering.FormatNumberText(shown, 1);
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_EQ(RowText(&d, 4), shown);
                  ClickItem(&d, 2);
              }),
              IDCANCEL);
    EXPECT_TRUE(KVBullet::IsEqual(*preset, numbering));  // kept after Cancel
}

TEST(OutlineDialogs, ResetRestoresTheBuiltInNumbering)
{
    EnsureUiApplication();
    OutlineTable t;
    KVBullet* preset = t.table.GetAt(CDlgOutlineType::kFirstPreset);
    CString builtIn;
    // The built-in text has to be taken before the prefix is changed below, as it is what the
    // reset must bring back.
    preset->FormatNumberText(builtIn, 1);
    preset->GetLevel(0)->m_prefix = u"(";
    // Writing the prefix directly doesn't mark the preset, so the flag is set by hand.
    preset->m_modified = 1;
    CDlgOutlineType d(&t.table);
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_TRUE(Enabled(&d, 3));
                  ClickItem(&d, 3);
                  EXPECT_EQ(RowText(&d, 0), builtIn);
                  EXPECT_FALSE(Enabled(&d, 3));
                  ClickItem(&d, 1428);
                  EXPECT_TRUE(Enabled(&d, 1429));
                  Retype(&d, 1429, "7");
                  EXPECT_TRUE(Enabled(&d, 3));
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_bUseStart, 1);
    EXPECT_EQ(d.m_nStart, 7);
    // The reset cleared the change, but the start number typed after it makes the preset count as
    // modified again.
    EXPECT_EQ(preset->m_modified, 1);
}

class AnsweringOutlineType : public CDlgOutlineType {
public:
    using CDlgOutlineType::CDlgOutlineType;
    // Stands in for the nested font dialog, so a click on 1433 returns at once with a width of 300
    // and a mask of 0xFFFFFC, that is bits 2 to 23.
    INT_PTR RunFontDialog(CDlgFont& dialog) override
    {
        dialog.m_att.sizeWide = 300;
        dialog.m_mask = 0xFFFFFF & ~0x3u;
        return IDOK;
    }
};

TEST(OutlineDialogs, AFontGoesToEveryLevel)
{
    EnsureUiApplication();
    OutlineTable t;
    AnsweringOutlineType d(&t.table);
    d.m_nSelected = 1;
    ASSERT_EQ(RunWith(d, [&] {
                  ClickItem(&d, 1433);
                  EXPECT_TRUE(Enabled(&d, 3));
                  // Cancel doesn't take the font back: it went into the table's preset as soon as
                  // the font dialog answered.
                  ClickItem(&d, 2);
              }),
              IDCANCEL);
    const KVBullet* preset = t.table.GetAt(CDlgOutlineType::kFirstPreset + 1);
    // Without a second level the loop below would prove nothing about every level; it skips those
    // for which GetLevel gives null.
    ASSERT_GT(preset->m_levelCount, 1);
    for (int i = 0; i < KVBullet::kMaxLevels; ++i)
        if (const KVBulletLevel* level = preset->GetLevel(i)) {
            EXPECT_EQ(level->m_att.sizeWide, 300) << i;
        }
}

TEST(OutlineDialogs, LayoutsFitTheScreens)
{
    EnsureUiApplication();
    ExpectLayouts([] { return std::make_unique<CDlgOutlineStartNumber>(); }, {100, 10011, 1003, 1, 2},
                  "outline-start-number");
    // Static, so the lambda below can use it without a capture.
    static OutlineTable t;
    ExpectLayouts([] { return std::make_unique<CDlgOutlineType>(&t.table); }, {1277, 1433, 3, 1428, 1429, 1430, 1, 2},
                  "outline-type");
}

}  // namespace
