// "서체..." from the format menu opens the font dialog over the selected text: what the dialog
// changes goes to the text as one undo step, what it leaves alone stays as it was, even where
// the selection mixes values, and Cancel changes nothing.
#include <gtest/gtest.h>

#include <QTimer>

#include "dialogs/CDlgFont.h"
#include "dialogs/CKivDialog.h"
#include "dialogs/CKivNumEdit.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "editing/CharAttrChange.h"
#include "platform/ui/Controls.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kFontDialog = 4200, kUndo = 57643;
constexpr UINT kHangulSize = 203, kTextColor = 222;

// What a picker of the dialog tells it when the user chooses a value.
void Choose(CWnd* dialog, UINT id, LONG value)
{
    NMCONTROLVALUE block{};
    block.hdr.hwndFrom = GetDlgItem(dialog->m_hWnd, static_cast<int>(id));
    block.hdr.idFrom = id;
    block.hdr.code = static_cast<UINT>(NM_CLICK);
    block.value = value;
    dialog->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&block));
}

class FontDialogInTheView : public OnANewDocument {
protected:
    FontDialogInTheView() : OnANewDocument(u"Hello world") {}
    void SetUp() override
    {
        OnANewDocument::SetUp();
        Doc()->GetUndoManager()->Clear();
    }
    void Select(int from, int to)
    {
        KVLine* line = Doc()->GetFirstTextLine();
        Caret()->SetPos(line, from, caret_mode::kCaret);
        Caret()->SetAnchor(line, from);
        Caret()->SetPos(line, to, caret_mode::kBlock);
    }
    const KVTextAtt& AttAt(int offset)
    {
        return Doc()->m_textAtts->GetAttOrDefault(Doc()->GetFirstTextLine()->GetNode(offset)->attIndex);
    }
    // The command with the dialog answered by the script once it shows; false when none showed.
    bool WithDialog(std::function<void(CDlgFont&)> script)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CDlgFont*>(g_pCurrentDialog);
            ASSERT_NE(dialog, nullptr);
            ran = true;
            script(*dialog);
        });
        Command(kFontDialog);
        return ran;
    }
};

TEST_F(FontDialogInTheView, ASizeChosenGoesToTheSelectedTextAsOneUndoStep)
{
    Select(0, 5);
    ASSERT_TRUE(WithDialog([](CDlgFont& d) {
        EXPECT_EQ(d.m_att.sizeWide, kDefaultTextSize);
        Choose(&d, kHangulSize, 400);
        d.m_wndSoftKeyBar.PressSoftKey(0);
    }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(AttAt(i).sizeWide, 400) << i;
        EXPECT_EQ(AttAt(i).sizeLatin, 400) << i;
    }
    EXPECT_EQ(AttAt(5).sizeLatin, kDefaultTextSize);
    EXPECT_EQ(Doc()->GetUndoManager()->GetUndoStack().count, 1);
    Command(kUndo);
    EXPECT_EQ(AttAt(0).sizeLatin, kDefaultTextSize);
}

TEST_F(FontDialogInTheView, FieldsTheDialogLeavesAloneKeepTheirMixedValues)
{
    Select(0, 1);
    KVCharAttrChange bigger;
    Op()->GetSelectionCharAttr(bigger, false);
    bigger.att.sizeWide = bigger.att.sizeLatin = 400;
    bigger.mask = text_mask::kSizeWide | text_mask::kSizeLatin;
    Op()->ApplyCharAttr(bigger);
    Select(0, 11);
    ASSERT_TRUE(WithDialog([](CDlgFont& d) {
        EXPECT_EQ(d.m_mask & text_mask::kSizeLatin, 0u) << "the sizes are mixed";
        Choose(&d, kTextColor, 0x0000FF);
        d.m_wndSoftKeyBar.PressSoftKey(0);
    }));
    EXPECT_EQ(AttAt(0).sizeLatin, 400);
    EXPECT_EQ(AttAt(1).sizeLatin, kDefaultTextSize);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(AttAt(i).textColor, 0x0000FF) << i;
}

TEST_F(FontDialogInTheView, CancelChangesNothing)
{
    Select(0, 5);
    ASSERT_TRUE(WithDialog([](CDlgFont& d) {
        Choose(&d, kHangulSize, 400);
        d.m_wndSoftKeyBar.PressSoftKey(1);
    }));
    EXPECT_EQ(AttAt(0).sizeLatin, kDefaultTextSize);
    EXPECT_FALSE(Doc()->GetUndoManager()->CanUndo());
}

}  // namespace
