// A page inserted while the master pages are edited: the master pages' text stays on the pages
// it stood on, in the document as in its saved file reopened, and an undo takes the page away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageCommandDialogs.h"
#include "app/PageCommands.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVUndoManager.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kMasterPages = 4244;
constexpr UINT kInsertBefore = 4234;
constexpr UINT kInsertAfter = 4235;
constexpr UINT kAddPages = 4236;
constexpr UINT kPageBreak = 4341;
constexpr UINT kUndo = 57643;

// The body text of each master page, its line feeds as '|'.
std::vector<std::u16string> MasterTexts(CKivDoc* doc)
{
    // Stays empty when the document has no master pages yet; otherwise it gets one entry for each
    // page, even for a page without text, so an index here is the page number less one.
    std::vector<std::u16string> texts;
    KVPageArray* pages = doc->m_masterPages.get();
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        std::u16string text;
        KVFrameList* body = pages->GetAt(i)->m_bodyList;
        for (KVFrame* f = body->GetHead(); f; f = body->GetNext(f))
            if (KVLineList* lines = f->GetLineList())
                for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
                    for (int n = 0; n < l->GetNodeCount(); ++n) {
                        // A line feed is the only code replaced. Other codes, a page break's
                        // included, go into the text unchanged, so the comparisons notice when one
                        // moves or is lost.
                        const WORD code = l->GetNode(n)->Code();
                        text.push_back(code == 10 ? u'|' : static_cast<char16_t>(code));
                    }
        texts.push_back(text);
    }
    return texts;
}

// Joins the page texts into one string, such as [ab][cd], so that a failed comparison prints
// readable text and an empty page still shows as [].
std::string Shown(const std::vector<std::u16string>& texts)
{
    std::string out;
    for (const auto& t : texts)
        out += "[" + QString::fromStdU16String(t).toStdString() + "]";
    return out;
}

// One way of inserting. Page numbers count from 1, and madePage is the number after the insertion:
// inserting before page 2 makes the new page 2 and moves the old one to 3.
struct Insertion {
    const char* name;
    bool withText;  // the two master pages hold text, the first ending with a page break
    UINT command;
    int onPage;     // the current master page when the command comes
    int madePage;   // the number the first new page takes
    int made = 1;   // pages made (the add-pages dialog is answered with this count, after)
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Insertion& c, std::ostream* out) { *out << c.name; }

// SetUp does the whole insertion, so each test body starts with the new pages in place and
// m_before holding the texts from before the command. A failed ASSERT in SetUp keeps the test body
// from running.
class MasterPageInsertion : public OnANewDocument, public ::testing::WithParamInterface<Insertion> {
protected:
    void SetUp() override
    {
        OnANewDocument::SetUp();
        ASSERT_EQ(View()->m_mode, view_mode::kEdit);
        Command(kMasterPages);
        ASSERT_TRUE(Doc()->m_flags & kivdoc_flags::kEditingMaster);
        if (GetParam().withText) {
            KVFrame* body = Doc()->GetPageArray()->GetAt(0)->GetFirstFrame();
            ASSERT_NE(body, nullptr);
            // A body frame may have no lines yet, and the caret needs a line to be set on.
            if (!body->GetFirstLine())
                Doc()->InitFrameLines(body, FALSE);
            Caret()->SetPos(body->GetFirstLine(), 0, caret_mode::kCaret, TRUE);
            TypeLatin("ab");
            // The break ends the first page's text and carries the caret to a second page, where
            // the next letters go.
            Command(kPageBreak);
            TypeLatin("cd");
        } else {
            // Without text there is no page break to make the second page, so it is inserted
            // directly.
            Doc()->InsertPage(1, FALSE);
        }
        // Lets queued events run before the pages are counted and their texts are taken as the
        // reference.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(Doc()->GetPageCount(), 2) << Shown(MasterTexts(Doc()));
        m_before = MasterTexts(Doc());
        // The insert commands work from the current page, so this decides where the new pages go.
        GoToPageStart(Op(), GetParam().onPage);
        const int made = GetParam().made;
        // Answers the add-pages dialog without showing it. The chooser is set for every case,
        // though only the add-pages case has a count other than 1, and it is removed right after
        // the command so that it can't answer a later dialog.
        SetPageCommandDialogChooser([made](PageCommandDialog& d) {
            d.count = made;
            d.after = TRUE;
            return INT_PTR{IDOK};
        });
        Command(GetParam().command);
        SetPageCommandDialogChooser(nullptr);
        ASSERT_EQ(Doc()->GetPageCount(), 2 + made);
    }
    std::vector<std::u16string> m_before;
};

TEST_P(MasterPageInsertion, KeepsTheTextOnItsPagesThroughASaveAndAReopen)
{
    std::vector<std::u16string> others = MasterTexts(Doc());
    // Takes the new pages out, so that the rest can be compared with the two old ones. With
    // madePage 2 and made 2, indexes 1 and 2 go from the four texts, and the first and the last
    // remain.
    const auto first = others.begin() + (GetParam().madePage - 1);
    others.erase(first, first + GetParam().made);
    EXPECT_EQ(Shown(others), Shown(m_before)) << "the other pages keep their text";

    const fs::path path = P().folder / "master-insertion.mlv";
    View()->PrepareDocumentForSave();
    // Taken after the preparation for saving, so that the reopened file is compared with the
    // document in the state in which it was written.
    const std::vector<std::u16string> held = MasterTexts(Doc());
    Doc()->m_bRemember = FALSE;
    ASSERT_TRUE(Doc()->OnSaveDocument(CString(U16(path))));
    Doc()->m_bRemember = TRUE;
    // Opening the next file would otherwise meet a document marked as changed.
    Doc()->SetModifiedFlag(FALSE);
    P().app.OpenFromCommandLine(CString(U16(path)));
    // Doc() is asked again on each turn, because opening a file can change which document is
    // current.
    ASSERT_TRUE(RunUntil([&] { return Doc() && Doc()->GetPathName() == CString(U16(path)); }));
    ASSERT_TRUE(Doc()->m_flags & kivdoc_flags::kEditingMaster) << "saved while the master pages were edited";
    EXPECT_EQ(Shown(MasterTexts(Doc())), Shown(held));
}

TEST_P(MasterPageInsertion, UndoTakesThePageAwayAndLeavesTheTextAsItWas)
{
    // A single undo has to remove everything the command made, two pages at once in the add-pages
    // case.
    Command(kUndo);
    ASSERT_EQ(Doc()->GetPageCount(), 2);
    EXPECT_EQ(Shown(MasterTexts(Doc())), Shown(m_before));
}

// The values are the name, whether there is text, the command, the current page, the first new
// page's number and, where it isn't 1, the number of pages made.
INSTANTIATE_TEST_SUITE_P(Commands, MasterPageInsertion,
                         ::testing::Values(Insertion{"AfterTheFirst", true, kInsertAfter, 1, 2},
                                           Insertion{"BeforeTheSecond", true, kInsertBefore, 2, 2},
                                           Insertion{"AfterTheLast", true, kInsertAfter, 2, 3},
                                           Insertion{"TwoAddedAfterTheFirst", true, kAddPages, 1, 2, 2},
                                           Insertion{"AfterTheFirstWithoutText", false, kInsertAfter, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
