// The single-instance hand-over as the running program receives it: the input is what a second
// start sends over the program's socket, cut into chunks as the first byte says, and the program
// listens as it does after start-up. What reaches the main window must be a whole record exactly:
// the path it carries, encoded again, gives the record's bytes; a damaged record reaches nothing.
// The sender closes only its sending half and waits for the program to close the connection: the
// program has then taken or dropped the record, and a record it took is already posted, so every
// input ends as soon as the program is done with it (a fixed wait for a message that a damaged
// record never brings was nearly all of the target's time).
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtGlobal>

#include "app/CKivApp.h"
#include "app/SingleInstance.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Messages.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The main window: keeps the paths of the hand-over messages it got.
class ReceivingWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COPYDATA) {
            CString path;
            if (ReadHandOverPath(reinterpret_cast<const COPYDATASTRUCT*>(lParam), path)) {
                ++received;
                this->path = std::u16string(static_cast<LPCTSTR>(path));
            }
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int received = 0;
    std::u16string path;
};

CWinApp* g_program = nullptr;
ReceivingWindow* g_window = nullptr;
KVInstanceChannel* g_channel = nullptr;

// The program's connection from the sender's side: connected to its socket, sending without a
// signal when the program has dropped the connection already.
class Sender {
public:
    Sender()
    {
        const std::string path = KVInstanceChannel::SocketPath();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.empty() || path.size() >= sizeof address.sun_path)
            std::abort();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // The listening socket is in this process: a connection is queued at once or refused.
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            std::abort();
    }
    ~Sender() { ::close(m_fd); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // Sends all of bytes, letting the program read as they come; false when the program closed
    // the connection first.
    bool Send(const char* bytes, size_t count)
    {
        while (count > 0) {
            const ssize_t n = ::send(m_fd, bytes, count, MSG_NOSIGNAL);
            if (n > 0) {
                bytes += n;
                count -= static_cast<size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            }
            QCoreApplication::processEvents();
        }
        return true;
    }
    void EndSending() { ::shutdown(m_fd, SHUT_WR); }
    // True once the program has closed its end (it sends nothing, so any byte is a finding).
    bool ClosedByProgram()
    {
        char byte;
        const ssize_t n = ::recv(m_fd, &byte, 1, MSG_DONTWAIT);
        if (n > 0)
            std::abort();
        return n == 0 || (errno != EAGAIN && errno != EINTR);
    }

private:
    int m_fd = -1;
};

// The window brought to the front for every record makes the headless platform warn that it
// cannot raise windows: thousands of lines in a run's log that say nothing about the input.
QtMessageHandler g_qtMessages = nullptr;

void DropWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        g_qtMessages(type, context, message);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    g_qtMessages = qInstallMessageHandler(DropWarnings);
    // The socket lies in a runtime folder of this process alone.
    setenv("XDG_RUNTIME_DIR", fuzz::ScratchDir().c_str(), 1);
    g_program = new CWinApp(u"melvar-handover-fuzz");
    EnsureUiApplication();
    g_window = new ReceivingWindow;
    const RECT r{0, 0, 120, 80};
    if (!g_window->CreateEx(0, u"MelvarHandOverFuzz", u"", WS_OVERLAPPED, r, nullptr, 0))
        std::abort();
    g_program->m_pMainWnd = g_window;
    g_channel = new KVInstanceChannel;
    if (!g_channel->Listen())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 8 + KVInstanceChannel::kMaxRecordBytes + 64)
        return 0;
    g_window->received = 0;
    g_window->path.clear();
    // The first byte chooses the chunk size (1 to 64 bytes, 0: all at once).
    const size_t chunk = data[0] % 65;
    const std::string sent(reinterpret_cast<const char*>(data + 1), size - 1);
    {
        Sender sender;
        for (size_t at = 0; at < sent.size();) {
            const size_t n = chunk ? std::min(chunk, sent.size() - at) : sent.size();
            if (!sender.Send(sent.data() + at, n))
                break;
            at += n;
        }
        sender.EndSending();
        // The program drops a connection that stays open without a whole record after 5 s; one
        // whose sender has closed its half it must end at once.
        QElapsedTimer clock;
        clock.start();
        while (!sender.ClosedByProgram()) {
            if (clock.elapsed() > 4000)
                std::abort();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
    }
    // A record the program took is posted to the window by now: one turn of the loop brings it,
    // and the closed connection brings no other.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The program's loop deletes a finished connection when control returns to it; a target
    // that only turns the loop by hand asks for that, or every input's connection stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (g_window->received > 1)
        std::abort();  // one record per connection
    if (g_window->received == 1) {
        const std::string again = EncodeHandOverRecord(CString(g_window->path));
        // A path cut at a NUL inside its text is read as far as that NUL.
        const bool cut = g_window->path.size() + 1 < (sent.size() - 8) / 2;
        if (!cut && sent != again)
            std::abort();
        const size_t text = 2 * g_window->path.size();
        if (cut && (sent.compare(8, text, again, 8, text) != 0 || sent[8 + text] != 0 || sent[9 + text] != 0))
            std::abort();
    }
    return 0;
}
