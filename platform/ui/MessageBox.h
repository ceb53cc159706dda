#pragma once
// Message boxes. Every box goes through one presenter: the application installs one that shows a
// real dialog over its active window; tests install a recorder that answers from a script.
#include <deque>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows one modal box and returns the button chosen (IDOK, IDYES ...).
    virtual int Show(HWND owner, const CString& text, const CString& caption, UINT flags) = 0;
};

// Installs the presenter of every later box and returns the previous one. Without a presenter
// a box is written to standard error and answered with its most cautious button (cancel, else
// no, else OK), so a headless run never agrees to anything by accident.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// The most cautious answer to a box of these flags.
int CautiousAnswer(UINT flags);

int MessageBoxW(HWND owner, LPCTSTR text, LPCTSTR caption, UINT flags);
inline int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT flags)
{
    return MessageBoxW(owner, text, caption, flags);
}

// The class library's box: the application title (string 57344) as caption.
int AfxMessageBox(LPCTSTR text, UINT flags = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT flags = MB_OK, UINT helpId = 0);

// The active top-level window of the program (CWnd.h), the owner of the class library's boxes.
HWND GetActiveWindow();

// Records every box and answers from a script (then with the cautious answer); installs itself
// for its lifetime.
class RecordingMessageBoxPresenter : public MessageBoxPresenter {
public:
    struct Box {
        HWND owner;
        CString text;
        CString caption;
        UINT flags;
    };

    RecordingMessageBoxPresenter() : m_previous(SetMessageBoxPresenter(this)) {}
    ~RecordingMessageBoxPresenter() override { SetMessageBoxPresenter(m_previous); }
    RecordingMessageBoxPresenter(const RecordingMessageBoxPresenter&) = delete;
    RecordingMessageBoxPresenter& operator=(const RecordingMessageBoxPresenter&) = delete;

    void Answer(int button) { m_answers.push_back(button); }
    int Show(HWND owner, const CString& text, const CString& caption, UINT flags) override;

    std::vector<Box> boxes;

private:
    MessageBoxPresenter* m_previous;
    std::deque<int> m_answers;
};
