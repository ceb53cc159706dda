// A typed character repaints the lines it changed, not the whole view: what the window then
// holds must be exactly what a repaint of the whole view gives.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/WindowInternal.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr char16_t kWrappedText[] =
    u"첫 문단은 여러 줄에 걸쳐 이어지는 긴 문단입니다 so that typing near its start pushes words "
    u"down from line to line, and the paragraph grows by a line when enough is typed into it\n"
    u"둘째 문단 second paragraph\n"
    u"셋째 문단 third paragraph";

class TypedLinesRepaint : public OnANewDocument {
protected:
    TypedLinesRepaint() : OnANewDocument(kWrappedText) {}

    const QImage& Shown() { return View()->m_hWnd->backing; }
    bool WholeViewAsked()
    {
        RECT client{}, asked{};
        View()->GetClientRect(&client);
        View()->GetUpdateRect(&asked);
        return EqualRect(&client, &asked) != FALSE;
    }
    // Types one character and checks the window against a whole repaint; true when the key
    // asked for less than the whole view.
    bool TypeAndCompare(char c)
    {
        View()->UpdateWindow();
        TypeLatin(std::string(1, c));
        const bool partial = !WholeViewAsked();
        View()->UpdateWindow();
        const QImage typed = Shown().copy();
        View()->Invalidate(FALSE);
        View()->UpdateWindow();
        EXPECT_EQ(typed, Shown()) << "after typing '" << c << "' at offset " << Caret()->m_offset;
        return partial;
    }
};

TEST_F(TypedLinesRepaint, AKeystrokeShowsWhatAWholeRepaintShows)
{
    View()->Invalidate(FALSE);
    View()->UpdateWindow();
    // At the end of the text: the last line of the holder.
    EXPECT_TRUE(TypeAndCompare('x')) << "a character typed into body text repaints its lines alone";
    for (char c : std::string(" wrapping at the very end of the text"))
        TypeAndCompare(c);
    // Near the start: words pushed down through every line of the paragraph, until it takes
    // one more line and moves the paragraphs below.
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(Caret()->m_offset, 0);
    for (char c : std::string("pushing words down the paragraph until it grows by one more line"))
        TypeAndCompare(c);
}

}  // namespace
