/*
 * Runs the font dialog modally and checks which attributes and mask bits come out when the first
 * soft key ends it with IDOK. Inside RunWith the tests act for the user by clicking controls or by
 * sending the dialog the notification blocks its combos would send. m_att carries the values in
 * and out. m_mask works both ways too: a bit cleared beforehand marks a value that is mixed, and a
 * bit set afterwards marks one that belongs to the change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "dialogs/CDlgFont.h"
#include "dialogs/CKivFontCombo.h"
#include "dialogs/CKivNumEdit.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {
using namespace dialog_test;

// The zeroed record supplies the terminator that memcpy leaves out, so the name must be shorter
// than lfFaceName.
KVFontRecord Face(const char16_t* name)
{
    KVFontRecord r{};
    std::memcpy(r.logFont.lfFaceName, name, std::char_traits<char16_t>::length(name) * sizeof(char16_t));
    return r;
}

// What a face combo tells its dialog when the user chooses a face.
void ChooseFace(CWnd* dialog, UINT id, const KVFontRecord* record)
{
    NMFONTFACE block;
    block.hdr.hwndFrom = GetDlgItem(dialog->m_hWnd, static_cast<int>(id));
    block.hdr.idFrom = id;
    block.hdr.code = static_cast<UINT>(NM_CLICK);
    block.record = reinterpret_cast<LONG_PTR>(record);
    dialog->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&block));
}

// Sends a size in twips as the size combo would. The block can live on the stack because
// SendMessage returns only after the dialog has handled it.
void ChooseSize(CWnd* dialog, UINT id, int twips)
{
    NMCONTROLVALUE block;
    block.hdr.hwndFrom = GetDlgItem(dialog->m_hWnd, static_cast<int>(id));
    block.hdr.idFrom = id;
    block.hdr.code = static_cast<UINT>(NM_CLICK);
    block.value = twips;
    dialog->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&block));
}

class FontDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        dialog.m_att.SetDefault();
    }
    CDlgFont dialog;
};

TEST_F(FontDialog, AMixedSizeShowsNothingAndStaysOutOfTheChange)
{
    dialog.m_mask = text_mask::kAll & ~text_mask::kSizeWide;
    ASSERT_EQ(RunWith(dialog, [&] {
                  auto* size = dynamic_cast<CKivFontSizeCombo*>(dialog.GetDlgItem(203));
                  ASSERT_NE(size, nullptr);
                  EXPECT_EQ(size->GetSize(), -1);
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    // The bit must still be clear after OK, or one size would be applied to text that has several.
    EXPECT_EQ(dialog.m_mask & text_mask::kSizeWide, 0u);
    EXPECT_NE(dialog.m_mask & text_mask::kSizeLatin, 0u);
}

TEST_F(FontDialog, TheLatinFaceAndSizeFollowTheHangulOnesOnly)
{
    dialog.m_bLatinFollows = TRUE;
    const KVFontRecord hangul = Face(u"NanumGothic"), latin = Face(u"DejaVu Sans");
    ASSERT_EQ(RunWith(dialog, [&] {
                  // Each Latin choice comes after its Hangul counterpart, so this run shows that a
                  // Latin value chosen by itself is not overwritten by the following.
                  ChooseFace(&dialog, 201, &hangul);
                  ChooseFace(&dialog, 202, &latin);
                  ChooseSize(&dialog, 203, 20);  // below the smallest size
                  ChooseSize(&dialog, 205, 400);
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(std::u16string(dialog.m_hangulFace.logFont.lfFaceName), u"NanumGothic");
    EXPECT_EQ(std::u16string(dialog.m_latinFace.logFont.lfFaceName), u"DejaVu Sans");
    // 20 twips is 1 point; the dialog raises it to its lower limit of 35 twips, 1.75 points.
    EXPECT_EQ(dialog.m_att.sizeWide, 35);
    EXPECT_EQ(dialog.m_att.sizeLatin, 400);
    // Here no Latin value is chosen, so the Hangul face and the 300 twips must turn up on the
    // Latin side as well.
    CDlgFont other;
    other.m_bLatinFollows = TRUE;
    ASSERT_EQ(RunWith(other, [&] {
                  ChooseFace(&other, 201, &hangul);
                  ChooseSize(&other, 203, 300);
                  other.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(std::u16string(other.m_latinFace.logFont.lfFaceName), u"NanumGothic");
    EXPECT_EQ(other.m_att.sizeLatin, 300);
}

TEST_F(FontDialog, TheBackgroundBoxSendsItsStateWithTheColourOnlyWhenOn)
{
    for (bool on : {false, true}) {
        CDlgFont d;
        d.m_att.SetDefault();
        // Starts from the opposite state, so that one click on 221 leads to the state under test.
        d.m_att.backgroundOn = on ? 0 : 1;
        ASSERT_EQ(RunWith(d, [&] {
                      EXPECT_EQ(Enabled(&d, 223), !on);
                      ClickItem(&d, 221);
                      EXPECT_EQ(Enabled(&d, 223), on);
                      d.m_wndSoftKeyBar.PressSoftKey(0);
                  }),
                  IDOK);
        EXPECT_EQ(d.m_att.backgroundOn, on ? 1 : 0);
        // Switching off is a change as well, so this bit is expected in both runs, while the
        // colour bit depends on the final state.
        EXPECT_NE(d.m_mask & text_mask::kBackgroundOn, 0u);
        EXPECT_EQ((d.m_mask & text_mask::kBackColor) != 0, on);
    }
}

TEST_F(FontDialog, HiddenFieldsLeaveAsTheyCame)
{
    // The shape word mixes named flags with the bits 0x0200 and 1, and all of them have to survive
    // OK. The dialog may therefore alter single bits but must not rebuild the word.
    dialog.m_att.shape = text_shape::kBold | text_shape::kShaded | text_shape::kShadeDarker | 0x0200 | 1;
    dialog.m_att.widthWide = 90;
    dialog.m_att.widthLatin = 0;
    dialog.m_mask = text_mask::kAll & ~text_mask::kItalic;
    ASSERT_EQ(RunWith(dialog, [&] { dialog.m_wndSoftKeyBar.PressSoftKey(0); }), IDOK);
    EXPECT_EQ(dialog.m_att.shape, text_shape::kBold | text_shape::kShaded | text_shape::kShadeDarker | 0x0200 | 1);
    EXPECT_EQ(dialog.m_att.widthWide, 90);
    EXPECT_EQ(dialog.m_att.widthLatin, 100);  // 0 is shown as the normal 100
    EXPECT_EQ(dialog.m_mask & text_mask::kItalic, 0u);
    EXPECT_NE(dialog.m_mask & text_mask::kBold, 0u);
    // Compared with the whole constant and not with 0, so that every bit of kPlain has to be set.
    EXPECT_EQ(dialog.m_mask & text_mask::kPlain, text_mask::kPlain);
}

TEST_F(FontDialog, EveryVisibleControlLiesInsideTheDialogAndNoneOverAnother)
{
    // The lambda builds a new dialog on each call, so no layout inherits the state of another.
    ExpectBothLayouts([] { return std::make_unique<CDlgFont>(); }, CDlgFont::IDD,
                      {460, 201, 203, 461, 202, 205, 465, 222, 221, 223}, "font");
}

}  // namespace
