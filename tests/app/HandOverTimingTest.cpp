// A second start's hand-over at the moments a user meets: while the program is still starting,
// while one of its loops below the main one runs (a property sheet, a box, a step that takes
// messages itself), and from a shell in another folder than the running program's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QTimer>

#include "app/SingleInstance.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/MessageLoop.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

bool Shows(const fs::path& file) { return TheProgram().Doc() && TheProgram().Doc()->GetPathName() == CString(U16(file)); }

// A record that comes before the first paint has asked for the command line's file waits for
// it, and then opens after it: taken at once it was replaced by the start's own document, and
// one that came while the start-up notice showed (no main window yet) was lost.
TEST_F(Application, AHandOverDuringTheStartOpensAfterTheStartsOwnDocument)
{
    HoldHandOvers();  // as the start holds them until its first paint
    ASSERT_TRUE(DeliverHandOverRecord(EncodeHandOverRecord(CString(U16(P().second)))));
    RunUntil([] { return false; }, 300);
    EXPECT_TRUE(Shows(P().document)) << "nothing opens before the first paint" << Dump();

    g_firstPaint = 1;
    P().View()->Invalidate(FALSE);
    EXPECT_TRUE(RunUntil([this] { return Shows(P().second); })) << Dump();
    EXPECT_EQ(g_firstPaint, 0);
}

// Inside a loop of its own below the main one the program opens nothing: opened there, a new
// document replaced the one whose objects an open property sheet still edited.
TEST_F(Application, AHandOverInsideANestedLoopOpensNothingUnderIt)
{
    struct Case {
        const char* name;
        std::function<void(const std::function<void()>& whileInside)> run;
    };
    const Case cases[] = {
        {"a sheet's or box's modal loop",
         [](const std::function<void()>& whileInside) {
             CDialog sheet;  // not one of the program's own dialogs, as a property sheet is not
             QTimer::singleShot(0, [&] {
                 whileInside();
                 QTimer::singleShot(300, [&] { sheet.EndDialog(IDCANCEL); });
             });
             sheet.DoModal();
         }},
        {"a step that takes its messages itself",
         [](const std::function<void()>& whileInside) {
             whileInside();
             QElapsedTimer clock;
             clock.start();
             while (clock.elapsed() < 300) {
                 MSG msg;
                 while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                     DispatchMessage(&msg);
             }
         }},
    };
    for (const Case& c : cases) {
        c.run([this] { ASSERT_TRUE(DeliverHandOverRecord(EncodeHandOverRecord(CString(U16(P().second))))); });
        RunUntil([] { return false; }, 300);
        EXPECT_TRUE(Shows(P().document)) << c.name << Dump();
        if (!Shows(P().document))
            P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
}

// A second start in another folder names its file as it is from there: the running program,
// working in a folder of its own, found no such file and showed "파일을 열 수 없습니다." over a
// new empty document.
TEST_F(Application, ASecondStartFromAnotherFolderHandsOverItsWholePath)
{
    const fs::path here = fs::current_path();
    fs::current_path(P().folder);
    const BOOL handed = KVInstanceChannel::HandOver(CString(U16(P().second.filename())));
    fs::current_path(here);
    ASSERT_TRUE(handed);
    EXPECT_TRUE(RunUntil([this] { return Shows(P().second); })) << Dump();
}

// The shown document's file named another way (through "..", as a second start's relative path
// from another folder names it) is the one already open, and the document stays: opened again it
// could not be, since the shown document holds it, and the program said "파일을 열 수 없습니다.".
TEST_F(Application, TheShownFileNamedAnotherWayIsTheOneAlreadyOpen)
{
    fs::create_directories(P().folder / "sub");
    const size_t boxes = P().boxes.boxes.size();
    P().app.OpenChosenFile(CString(U16(P().folder / "sub" / ".." / P().document.filename())));
    ASSERT_EQ(P().boxes.boxes.size(), boxes + 1) << Dump();
    EXPECT_NE(P().boxes.boxes.back().text.Find(u"이미 열려 있는 문서입니다"), -1) << Dump();
    EXPECT_TRUE(Shows(P().document));
}

}  // namespace
