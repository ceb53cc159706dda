// A word turned into Hanja with its reading, then undone and redone: the caret is drawn where it
// stands after each step. The undo put the caret on the line before laying the line out again
// and never showed it, so it stayed drawn where the longer text had put it, in the middle of a
// later syllable.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "editing/HanjaConversion.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kHanjaConvert = 4603, kUndo = 57643, kRedo = 57644;

// Picks the candidate starting with hanja in the word dialog, shown with its reading first.
void ChooseWithReadingFirst(const QString& hanja, int tries = 500)
{
    QTimer::singleShot(10, [hanja, tries] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != "HJWSelDlg") {
            if (tries > 0)
                ChooseWithReadingFirst(hanja, tries - 1);
            return;
        }
        auto* list = dialog->findChild<QListWidget*>("candidates");
        for (int i = 0; list && i < list->count(); ++i)
            if (list->item(i)->text().startsWith(hanja))
                list->setCurrentRow(i);
        dialog->findChild<QRadioButton*>("format1")->setChecked(true);
        dialog->findChild<QPushButton*>("choose")->click();
    });
}

class HanjaUndoCaret : public OnANewDocument {
protected:
    HanjaUndoCaret() : OnANewDocument(u"한국 사람") {}
    void SetUp() override
    {
        OnANewDocument::SetUp();
        ResetHanjaLibraryBinding();
        m_library = HanjaLibraryName();
        HanjaLibraryName() = CString(QString(MELVAR_IDEODIC_LIBRARY).toStdU16String().c_str());
    }
    void TearDown() override
    {
        ResetHanjaLibraryBinding();
        HanjaLibraryName() = m_library;
        OnANewDocument::TearDown();
    }
    void ExpectCaretDrawnWhereItStands(const char* step, int offset)
    {
        SCOPED_TRACE(step);
        KVCaret* caret = Caret();
        EXPECT_EQ(caret->m_offset, offset);
        ASSERT_TRUE(caret->m_systemCaretShown) << "the caret is shown";
        const LONG shownX = caret->m_screenX, shownY = caret->m_screenY;
        caret->Update();
        EXPECT_EQ(shownX, caret->m_screenX) << "the caret is drawn where it stands";
        EXPECT_EQ(shownY, caret->m_screenY);
    }

private:
    CString m_library;
};

TEST_F(HanjaUndoCaret, IsDrawnWhereItStandsAfterTheUndoAndRedoOfAWord)
{
    Caret()->SetPos(Caret()->m_line, 2, caret_mode::kCaret);
    Caret()->Update();
    ChooseWithReadingFirst(QString::fromUtf8("韓國"));
    Command(kHanjaConvert);
    ASSERT_EQ(Text().substr(0, 9), u"한국(韓國) 사람");
    ExpectCaretDrawnWhereItStands("converted", 6);

    Command(kUndo);
    ASSERT_EQ(Text().substr(0, 5), u"한국 사람");
    ExpectCaretDrawnWhereItStands("undone", 2);

    Command(kRedo);
    ASSERT_EQ(Text().substr(0, 9), u"한국(韓國) 사람");
    ExpectCaretDrawnWhereItStands("redone", 6);
}

}  // namespace
