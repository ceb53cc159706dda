// The single-instance hand-over as the running program receives it: the input is what a second
// start sends over the program's socket, cut into chunks as the first byte says, and the program
// listens as it does after start-up. What reaches the main window must be a whole record exactly:
// the path it carries, encoded again, gives the record's bytes; a damaged record reaches nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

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

void Pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    while (clock.elapsed() < milliseconds);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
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
    // What an earlier input's connection still delivers is not this input's.
    Pump(1);
    g_window->received = 0;
    g_window->path.clear();
    // The first byte chooses the chunk size (1 to 64 bytes, 0: all at once).
    const size_t chunk = data[0] % 65;
    const std::string sent(reinterpret_cast<const char*>(data + 1), size - 1);
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(KVInstanceChannel::SocketPath()));
    if (!socket.waitForConnected(1000))
        std::abort();
    for (size_t at = 0; at < sent.size();) {
        const size_t n = chunk ? std::min(chunk, sent.size() - at) : sent.size();
        socket.write(sent.data() + at, static_cast<qint64>(n));
        socket.flush();
        at += n;
        QCoreApplication::processEvents();
    }
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(100)) {
    }
    socket.disconnectFromServer();
    // The server takes what came, and the window the message it posted: a whole record arrives
    // within 20 ms even under the sanitizers (a fixed 3 ms let a slow run's message reach the next
    // input's window, counted there as a second record).
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    while (g_window->received == 0 && clock.elapsed() < 20);
    Pump(2);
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
