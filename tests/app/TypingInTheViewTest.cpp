// Writing in the program as a user does: keys and input-method events reach the view of a new
// document, Hangul is composed in place, and what was typed is saved and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "app/RunFileDialog.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVLine.h"
#include "mlv2txt/Mlv2txt.h"
#include "tests/app/ProgramFixture.h"
#include "undo/KVUndoTextRecords.h"

namespace {
using namespace app_test;

// The helpers send their events synchronously, so when one returns the view has handled it and a
// test can check Text() on the next line.
class TypingInTheView : public OnANewDocument {
protected:
    void SetUp() override
    {
        // The base set-up comes first because View() is read right after it. A failed assertion
        // here keeps the test body from running in another mode.
        OnANewDocument::SetUp();
        ASSERT_EQ(View()->m_mode, view_mode::kEdit);
    }
    void Preedit(const QString& text)
    {
        // The cursor attribute starts at the text's length, so the caret is shown behind the last
        // provisional character; its length of 1 makes it visible, where 0 would hide it.
        QInputMethodEvent event(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, text.size(), 1)});
        QCoreApplication::sendEvent(Widget(), &event);
    }
    void Commit(const QString& text)
    {
        // A default event has an empty preedit string, so one event both ends the composition and
        // delivers the final text.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(Widget(), &event);
    }
    int UndoSteps() { return P().Doc()->GetUndoManager()->GetUndoStack().count; }
};

TEST_F(TypingInTheView, AHangulSyllableIsComposedInPlaceAndCommittedOnce)
{
    Preedit(QString::fromUtf16(u"ㅎ"));
    EXPECT_EQ(Text(), u"ㅎ\n");
    Preedit(QString::fromUtf16(u"하"));
    EXPECT_EQ(Text(), u"하\n") << "the provisional syllable changes in place";
    Preedit(QString::fromUtf16(u"한"));
    EXPECT_EQ(Text(), u"한\n");
    // 한 is a single UTF-16 unit, so three composition steps still leave a provisional length of 1,
    // not 3.
    EXPECT_EQ(View()->m_imeProvisionalLength, 1);
    Commit(QString::fromUtf16(u"한"));
    EXPECT_EQ(Text(), u"한\n");
    EXPECT_EQ(View()->m_imeProvisionalLength, 0);
    // Three preedits and a commit add one undo record between them. This is an assertion because
    // the next line reads through the top of the stack.
    ASSERT_EQ(UndoSteps(), 1);
    EXPECT_EQ(P().Doc()->GetUndoManager()->GetUndoStack().top->code, undo_code::kTyping);
    EXPECT_EQ(P().Doc()->GetCaret()->m_offset, 1);
}

TEST_F(TypingInTheView, AnEmptiedCompositionRemovesTheProvisionalCharacter)
{
    TypeLatin("ab");
    Preedit(QString::fromUtf16(u"ㄱ"));
    EXPECT_EQ(Text(), u"abㄱ\n");
    // An empty preedit cancels the composition: nothing is committed, and the provisional
    // character has to go.
    Preedit(QString());
    EXPECT_EQ(Text(), u"ab\n");
    EXPECT_EQ(P().Doc()->GetCaret()->m_offset, 2) << "the caret stays where the composition began";
}

TEST_F(TypingInTheView, ACompositionWhoseStartLineWentIsReplacedFromTheCaret)
{
    TypeLatin("ab");
    Preedit(QString::fromUtf16(u"ㄱ"));
    ASSERT_EQ(Text(), u"abㄱ\n");
    {
        // The line the composition started on is deleted (layout rebuilt it) while it runs.
        KVLine doomed;
        // doomed is destroyed at the closing brace, so the view cannot rely on the line it
        // remembers when the next preedit arrives.
        View()->m_imeProvisionalLine = &doomed;
    }
    // One shown character gives way to two, so the emptied preedit below has to remove both to get
    // back to "ab".
    Preedit(QString::fromUtf16(u"가나"));
    EXPECT_EQ(Text(), u"ab가나\n") << "the shown character is found again from the caret";
    Preedit(QString());
    EXPECT_EQ(Text(), u"ab\n");
}

TEST_F(TypingInTheView, TheInputLanguageChoosesTheFaceOfTheTextTypedNext)
{
    CKivView* view = View();
    // 1041 is the Windows language identifier for Japanese, and 932 is the Japanese code page.
    view->SetInputLanguage(reinterpret_cast<HKL>(UINT_PTR{1041}), nullptr, 0);
    EXPECT_EQ(view->m_imeInputKind, 2);
    EXPECT_EQ(view->m_imeCodePage, 932);
    // Which faces are installed depends on the machine, so the face is compared only where a
    // default serif font is found for the language.
    if (const KVFontRecord* face = GetDefaultSerifFont(1041)) {
        const WORD index = Caret()->m_attribute.faceWide;
        // The attribute holds an index into the document's font array, which is checked before it
        // is used as a subscript.
        ASSERT_LT(index, Doc()->m_fonts->GetSize());
        EXPECT_EQ(CString((*Doc()->m_fonts)[index].logFont.lfFaceName), CString(face->logFont.lfFaceName))
            << "the caret takes the language's face";
    }
    view->SetInputLanguage(reinterpret_cast<HKL>(UINT_PTR{1033}), nullptr, 0);
    EXPECT_EQ(view->m_imeInputKind, 0);
    // English input gets code page 949 here, not the 1252 that Windows pairs with English.
    EXPECT_EQ(view->m_imeCodePage, 949);
    view->SetInputLanguage(nullptr, u"Batang", 949);
    EXPECT_STREQ(view->m_imeFontName, "Batang");
    EXPECT_EQ(view->m_imeInputKind, 0) << "a face name changes nothing else";
    view->SetInputLanguage(reinterpret_cast<HKL>(UINT_PTR{1042}), nullptr, 0);
}

TEST_F(TypingInTheView, KoreanAndLatinTextIsSavedAndReadBackByTheTextLibrary)
{
    TypeLatin("Hello ");
    // Each syllable passes through its provisional stages before its commit; only the last stage
    // may reach the saved text.
    for (const char16_t* step : {u"ㅎ", u"하", u"한"})
        Preedit(QString::fromUtf16(step));
    Commit(QString::fromUtf16(u"한"));
    for (const char16_t* step : {u"ㄱ", u"그", u"글"})
        Preedit(QString::fromUtf16(step));
    Commit(QString::fromUtf16(u"글"));
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    TypeLatin("abc");
    // Backspace takes the "c" away again, which leaves "ab" as the second paragraph.
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(Text(), u"Hello 한글\nab\n");
    // Kept beside the test program for a look at what the view showed.
    View()->Invalidate(FALSE);
    View()->UpdateWindow();
    RunUntil([] { return false; }, 200);
    View()->GetWidget()->grab().save(QString::fromStdString((fs::current_path() / "app-typed-shot.png").string()));

    const fs::path saved = P().folder / "typed.mlv";
    // The chooser answers in place of the file dialog, which would otherwise wait for a user: it
    // fills in the path and format, and TRUE stands for acceptance.
    SetSaveFileChooser([&](const CString&, CString& path, int& format) {
        path = CString(U16(saved));
        format = 0;
        return TRUE;
    });
    P().Doc()->SaveDocumentAs();
    // The chooser captures the local path by reference, so it is removed before that path goes out
    // of scope.
    SetSaveFileChooser(nullptr);
    ASSERT_TRUE(fs::exists(saved)) << Dump();
    const fs::path text = P().folder / "typed.txt";
    ASSERT_EQ(mxConvertText(u"", u"", CString(U16(saved)), CString(U16(text))), 1);
    // Binary mode keeps the carriage returns and line feeds as they were written, for the byte
    // comparison.
    std::ifstream in(text, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The text is expected as UTF-16 with a byte order mark and CR LF after each paragraph. The
    // escape ends before "H", which is no hexadecimal digit. That makes 15 units, or 30 bytes.
    const std::u16string expected = u"\xFEFFHello 한글\r\nab\r\n";
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));
}
}  // namespace

namespace {
// The device point in the middle of the caret's height at an offset of the first line.
POINT PointAt(KVCaret* caret, KVLine* line, int offset)
{
    // Measuring moves the real caret, so a caller has to place it again before testing where a
    // click puts it.
    caret->SetPos(line, offset, caret_mode::kCaret);
    caret->ComputeScreenPos();
    return POINT{caret->m_screenX + 1, caret->m_screenY + caret->m_caretHeight / 2};
}

TEST_F(TypingInTheView, ThePointerPlacesTheCaretDragsABlockAndADoublePressSelectsAWord)
{
    TypeLatin("hello world");
    KVCaret* caret = P().Doc()->GetCaret();
    KVLine* line = P().Doc()->GetFirstTextLine();
    const POINT at1 = PointAt(caret, line, 1);
    const POINT at7 = PointAt(caret, line, 7);
    // PointAt left the caret at 7; starting from 11 shows that the press itself brings it to 1.
    caret->SetPos(line, 11, caret_mode::kCaret);
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at1.x, at1.y));
    EXPECT_EQ(caret->m_mode, caret_mode::kCaret);
    EXPECT_EQ(caret->m_offset, 1);
    View()->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at7.x, at7.y));
    View()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at7.x, at7.y));
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);
    EXPECT_EQ(caret->m_anchorOffset, 1);
    EXPECT_EQ(caret->m_offset, 7);
    // Dragged back over its start the other way, the block is the same text in order.
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at7.x, at7.y));
    // This drag runs from 7 back to 1, yet the anchor is expected at the lower offset: the ends
    // are put in text order.
    View()->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at1.x, at1.y));
    View()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at1.x, at1.y));
    EXPECT_EQ(caret->m_anchorOffset, 1);
    EXPECT_EQ(caret->m_offset, 7);
    View()->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at7.x, at7.y));
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);
    // In "hello world" the "w" stands at offset 6 and the text ends at 11, so the press at 7 falls
    // inside the second word.
    EXPECT_EQ(caret->m_anchorOffset, 6);
    EXPECT_EQ(caret->m_offset, 11) << "the word \"world\"";
}
}  // namespace

namespace {
TEST_F(TypingInTheView, CtrlAndTheWheelStepTheZoomFromOneHundredPercent)
{
    struct Case {
        SHORT delta;
        SHORT zoom;
    } cases[] = {{120, 120}, {-120, 70}};
    for (const Case& c : cases) {
        // Each case starts again from 100 %, or the second would step down from the 120 % the
        // first one left.
        View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst + 4, 0);  // 100 %
        ASSERT_EQ(View()->GetKivOp()->m_zoom, 100);
        // The cast keeps the sign bits of the delta in the high word: -120 travels as 0xFF88.
        View()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(c.delta)), 0);
        EXPECT_EQ(View()->GetKivOp()->m_zoom, c.zoom) << c.delta;
    }
}

TEST(ScrollSteps, HorizontalScrollsMoveInEightPixelSteps)
{
    struct Case {
        // Amounts round down to a multiple of 8, so 13 gives 8 but -13 gives -16. A positive
        // amount below 8 would round to 0 and is raised to 8, while 0 stays 0.
        LONG amount, moved;
    } cases[] = {{5, 8}, {13, 8}, {8, 8}, {17, 16}, {-5, -8}, {-13, -16}, {-8, -8}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SnapScrollStep(c.amount), c.moved) << c.amount;
}
}  // namespace

namespace {
TEST(FitZoom, AWidthAndAHeightFitOneApartBothGiveTheWholePage)
{
    struct Case {
        LONG width, height;
        BOOL heightFit;
        // The flag picks the height's zoom or the width's, except when the two differ by one: then
        // the smaller is used whichever was asked for.
        LONG zoom;
    } cases[] = {
        {61, 60, TRUE, 60},   // page height: 61 and 60 give 60
        {61, 60, FALSE, 60},  // page width then also gives 60
        {60, 61, TRUE, 60},
        {60, 61, FALSE, 60},
        {80, 60, FALSE, 80},
        {80, 60, TRUE, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFitZoom(c.width, c.height, c.heightFit), c.zoom) << c.width << " " << c.height;
}
}  // namespace

namespace {
TEST_F(TypingInTheView, TheScrollBarsFollowTheOriginAndALineDownScrollsAnInch)
{
    for (int i = 0; i < 60; ++i)
        Key(Qt::Key_Return, Qt::NoModifier, "\r");  // two pages or so
    KVKivOp& op = *View()->GetKivOp();
    op.m_originY = 0;
    // The origin was written directly, so the bars have to be brought up to date before their
    // position is read.
    View()->UpdateScrollBars(3);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(View()->GetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(info.nMax, op.m_extentHeight);
    EXPECT_EQ(info.nPos, 0);
    View()->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    // The step is an inch in device pixels converted to document units, the units the origin and
    // the scroll bar position are kept in.
    EXPECT_EQ(op.m_originY, DeviceToDocY(op, op.m_dpiY)) << "one inch of pixels";
    ASSERT_TRUE(View()->GetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(info.nPos, op.m_originY);
}
}  // namespace

namespace {
TEST_F(TypingInTheView, AZoomChangeKeepsTheCaretInTheMiddleOfTheWindow)
{
    for (int i = 0; i < 40; ++i)
        Key(Qt::Key_Return, Qt::NoModifier, "\r");
    TypeLatin("here");
    View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst + 7, 0);  // 200 %
    KVCaret* caret = P().Doc()->GetCaret();
    // The screen position is computed afresh, so that it reflects the new zoom and origin.
    caret->ComputeScreenPos();
    RECT client{};
    View()->GetClientRect(&client);
    // The tolerance is an eighth of the height but a quarter of the width: in a window 800 high,
    // the caret may stand between 300 and 500.
    EXPECT_NEAR(caret->m_screenY, (client.bottom - client.top) / 2, (client.bottom - client.top) / 8);
    EXPECT_NEAR(caret->m_screenX, (client.right - client.left) / 2, (client.right - client.left) / 4);
}
}  // namespace

namespace {
TEST(FitZoom, TwoPagesPerRowOfA4OnTwoThousandTwipsGiveEightPercent)
{
    // Two papers take 23812 of the 24496, and the other 684 is added space. The quotient is about
    // 8.16, and 8.66 truncates to 8.
    EXPECT_EQ(ComputeFitPagesPerRowZoom(2000, 2, 11906), 8);  // 2000 / 24496 x 100 + 0.5, truncated
    // Here the formula alone would truncate to 0, so the lower limit decides.
    EXPECT_EQ(ComputeFitPagesPerRowZoom(10, 4, 11906), 2) << "never below 2";
}

TEST_F(TypingInTheView, ViewOptionCommandsSwitchTheirOptionAndZoomCommandsLeaveTheMultiPageView)
{
    KVKivOp& op = *View()->GetKivOp();
    // The starting value is remembered, not assumed, so the test holds whether the option begins
    // on or off.
    const int before = op.m_options.Get(4);
    View()->SendMessage(WM_COMMAND, 4717, 0);  // paragraph ends
    EXPECT_NE(op.m_options.Get(4), before);
    View()->SendMessage(WM_COMMAND, 4717, 0);
    EXPECT_EQ(op.m_options.Get(4), before);
    // Option 12 is switched on by hand so that the zoom command has something to clear; the check
    // after it would otherwise prove nothing.
    op.m_options.Set(12, 1);
    View()->FitPagesPerRow(2);
    View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst + 4, 0);
    EXPECT_EQ(op.m_options.Get(12), 0);
    EXPECT_EQ(op.m_zoom, 100);
}
}  // namespace
