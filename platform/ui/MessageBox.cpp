/*
 * Turns every message box into a call on one replaceable presenter, held here as a plain pointer
 * that this code does not own. The AfxMessageBox overloads load the caption, and the text when
 * given an id, and end in MessageBoxW, which may log the box and then asks the presenter. With
 * none installed it prints to standard error and takes CautiousAnswer, which the recorder also
 * uses once its script runs out.
 */
#include "platform/ui/MessageBox.h"

#include <cstdio>

#include "platform/base/DebugPrint.h"

namespace {
MessageBoxPresenter* g_presenter = nullptr;
constexpr UINT kAppTitleId = 57344;
}  // namespace

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter)
{
    MessageBoxPresenter* previous = g_presenter;
    g_presenter = presenter;
    return previous;
}

int CautiousAnswer(UINT flags)
{
    // The mask drops the icon and default-button bits: MB_YESNO with MB_ICONQUESTION is 0x24,
    // masked to 4, which gives IDNO.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

int MessageBoxW(HWND owner, LPCTSTR text, LPCTSTR caption, UINT flags)
{
    CString textString(text), captionString(caption);
    if (IsDebugPrintEnabled()) {
        // One line per box, "[caption] text", its line breaks written as \n.
        CString line(textString);
        line.Replace(u"\n", u"\\n");
        OutputDebugString(CString(u"message box: [") + captionString + u"] " + line + u"\n");
    }
    if (g_presenter)
        return g_presenter->Show(owner, textString, captionString, flags);
    std::fprintf(stderr, "[%s] %s\n", captionString.ToUtf8().c_str(), textString.ToUtf8().c_str());
    return CautiousAnswer(flags);
}

int AfxMessageBox(LPCTSTR text, UINT flags, UINT)
{
    CString caption;
    caption.LoadString(kAppTitleId);
    return MessageBoxW(GetActiveWindow(), text, caption, flags);
}

int AfxMessageBox(UINT textId, UINT flags, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, flags, helpId);
}

int RecordingMessageBoxPresenter::Show(HWND owner, const CString& text, const CString& caption,
                                       UINT flags)
{
    // Recorded before the answer is chosen, so a box with no scripted answer still appears in
    // boxes.
    boxes.push_back({owner, text, caption, flags});
    if (m_answers.empty())
        return CautiousAnswer(flags);
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
