#pragma once
// The word processor's own message boxes: texts from the string table, the application title
// as caption, owned by the active window.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The internal-error box: "예기치 않은 상황이 발생했습니다(code:N)". The first argument is ignored.
void ShowUnexpectedError(const void* ignored, int code);
inline void ShowUnexpectedError(int code) { ShowUnexpectedError(nullptr, code); }

int MessageBoxText(LPCTSTR text, UINT flags);
// captionId 0, or one without a string, gives the application title.
int MessageBoxById(UINT textId, UINT captionId, UINT flags);

// Formats string formatId with printf rules; the text is cut to 259 characters.
template <typename... Args>
void MessageBoxFormatted(UINT formatId, const Args&... args);

// A trace point of the document and font code: writes nothing and returns its level.
int DebugTrace(int level, const char* sourceFile, int line);

namespace message_boxes {
inline constexpr UINT kAppTitle = 129;
inline constexpr UINT kUnexpectedError = 130;
inline constexpr int kMaxFormattedLength = 259;
void ShowFormattedText(CString text);
}  // namespace message_boxes

template <typename... Args>
void MessageBoxFormatted(UINT formatId, const Args&... args)
{
    CString text;
    text.Format(formatId, args...);
    message_boxes::ShowFormattedText(std::move(text));
}
