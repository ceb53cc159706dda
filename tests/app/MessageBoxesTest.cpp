/*
 * Checks the message box helpers without showing a window. While a RecordingMessageBoxPresenter is
 * alive, it keeps the text, caption and flags of each box and can be given the answer to return.
 * The last test has no presenter and checks the default answers.
 */
#include "docmodel/MessageBoxes.h"

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"

TEST(MessageBoxes, UnexpectedErrorShowsTheCodeUnderTheApplicationTitle)
{
    RecordingMessageBoxPresenter boxes;
    ShowUnexpectedError(1202);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"예기치 않은 상황이 발생했습니다(code:1202)"));
    EXPECT_EQ(boxes.boxes[0].caption, CString(u"채별 Orbita CE"));
    EXPECT_EQ(boxes.boxes[0].flags, MB_OK);
}

TEST(MessageBoxes, ByIdFallsBackToTheTitleAndReturnsTheAnswer)
{
    struct Case {
        UINT captionId;
        const char16_t* caption;
    };
    // Both 0 and an id with no string give the application title. A valid id gives its string as
    // it stands, so the %i in string 130 is not filled in for a caption.
    for (auto [captionId, caption] : {Case{0, u"채별 Orbita CE"}, Case{999999, u"채별 Orbita CE"},
                                      Case{130, u"예기치 않은 상황이 발생했습니다(code:%i)"}}) {
        RecordingMessageBoxPresenter boxes;
        boxes.Answer(IDYES);
        EXPECT_EQ(MessageBoxById(129, captionId, MB_YESNO | MB_ICONQUESTION), IDYES);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, CString(caption));
        EXPECT_EQ(boxes.boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
    }
}

TEST(MessageBoxes, FormattedTextIsCutAt259Characters)
{
    RecordingMessageBoxPresenter boxes;
    CString longText(u'가', 400);
    MessageBoxFormatted(130, 5);
    // The 400 characters must come out as 259, while the short formatted text before it stays
    // whole.
    message_boxes::ShowFormattedText(longText);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"예기치 않은 상황이 발생했습니다(code:5)"));
    EXPECT_EQ(boxes.boxes[1].text.GetLength(), 259);
}

TEST(MessageBoxes, WithoutAPresenterTheCautiousButtonAnswers)
{
    // The answer depends on the buttons alone: No for yes/no, Cancel for OK/Cancel, and OK where
    // it is the only button. The icon flag must not disturb the choice.
    EXPECT_EQ(MessageBoxText(u"x", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxText(u"x", MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(MessageBoxText(u"x", MB_OK), IDOK);
    // The trace hands its first argument back, so it can wrap an expression.
    EXPECT_EQ(DebugTrace(3, __FILE__, __LINE__), 3);
}
