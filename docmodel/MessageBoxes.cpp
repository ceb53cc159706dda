/*
 * Shows modal message boxes that share one fallback caption, the application title, and take as
 * owner whichever window is active at the moment of the call.
 */
#include "docmodel/MessageBoxes.h"

#include "platform/ui/MessageBox.h"

namespace {
CString AppTitle()
{
    CString title;
    title.LoadString(message_boxes::kAppTitle);
    return title;
}
}  // namespace

void ShowUnexpectedError(const void*, int code)
{
    CString text;
    text.Format(message_boxes::kUnexpectedError, code);
    MessageBoxW(GetActiveWindow(), text, AppTitle(), MB_OK);
}

int MessageBoxText(LPCTSTR text, UINT flags)
{
    return MessageBoxW(GetActiveWindow(), text, AppTitle(), flags);
}

int MessageBoxById(UINT textId, UINT captionId, UINT flags)
{
    CString text, caption;
    text.LoadString(textId);
    if (captionId == 0 || !caption.LoadString(captionId))
        caption = AppTitle();
    return MessageBoxW(GetActiveWindow(), text, caption, flags);
}

void message_boxes::ShowFormattedText(CString text)
{
    // MessageBoxText passes its text on whole; this path cuts it. A text of 300 characters keeps
    // its first 259, one of exactly 259 is unchanged.
    if (text.GetLength() > kMaxFormattedLength)
        text = text.Left(kMaxFormattedLength);
    MessageBoxW(GetActiveWindow(), text, AppTitle(), MB_OK);
}

int DebugTrace(int level, const char*, int) { return level; }
