#include "app/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <vector>

#include <QApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include "app/CKivApp.h"
#include "app/LocalSocket.h"
#include "platform/base/ByteIO.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"

namespace {
constexpr char kSocketName[] = "melvar-adept.socket";
constexpr size_t kHeaderBytes = 8;
constexpr int kConnectMilliseconds = 1000;
// A peer that sends nothing complete within this time is dropped.
constexpr int kReceiveMilliseconds = 5000;

bool IsPrivateFolder(const std::string& folder)
{
    struct stat st{};
    if (folder.empty() || lstat(folder.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string PrivateTempFolder()
{
    WCHAR buffer[MAX_PATH + 1] = {};
    const DWORD n = GetTempPath(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH)
        return {};
    std::string host = HostPathFromHandset(buffer);
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}
}  // namespace

// One connection to the running program: it takes one record, within kReceiveMilliseconds, when
// the peer closes it, and is dropped then, after too many bytes or bytes after the record.
class KVHandOverConnection : public QObject {
public:
    KVHandOverConnection(int fd, QObject* parent) : QObject(parent), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, [this] { Take(); });
        QTimer::singleShot(kReceiveMilliseconds, this, [this] { Abort(); });
    }
    ~KVHandOverConnection() override { Close(); }

private:
    void Close()
    {
        m_notifier.setEnabled(false);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void Abort()
    {
        Close();
        deleteLater();
    }
    void Take()
    {
        if (m_fd < 0)
            return;
        constexpr size_t kLimit = kHeaderBytes + KVInstanceChannel::kMaxRecordBytes;
        const local_socket::Received chunk = local_socket::ReadAvailable(m_fd, kLimit - m_received.size());
        if (m_received.size() + chunk.bytes.size() > kLimit) {
            Abort();
            return;
        }
        m_received += chunk.bytes;
        if (m_received.size() >= kHeaderBytes) {
            const DWORD count = LoadU32(reinterpret_cast<const BYTE*>(m_received.data()) + 4);
            // Bytes after the record are no second start's: one record, alone, per connection.
            if (count > KVInstanceChannel::kMaxRecordBytes || m_received.size() > kHeaderBytes + count) {
                Abort();
                return;
            }
        }
        // A second start closes its end after its record: only then is the record known to be
        // whole and alone, however the bytes came in.
        if (chunk.closed) {
            const std::string record = std::move(m_received);
            Abort();
            DeliverHandOverRecord(record);
        }
    }

    int m_fd;
    QSocketNotifier m_notifier;
    std::string m_received;
};

// The running program's listening socket: each connection is checked for its user and then
// reads its record. The socket's file goes when the program ends.
class KVHandOverListener : public QObject {
public:
    KVHandOverListener(int fd, std::string path) : m_fd(fd), m_path(std::move(path)), m_notifier(fd, QSocketNotifier::Read, this)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, [this] { AcceptPending(); });
    }
    ~KVHandOverListener() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }

private:
    void AcceptPending()
    {
        for (int peer; (peer = local_socket::Accept(m_fd)) >= 0;) {
            auto check = KVInstanceChannel::s_peerCheck ? KVInstanceChannel::s_peerCheck : &KVInstanceChannel::PeerIsSameUser;
            if (!check(static_cast<intptr_t>(peer))) {
                ::close(peer);
                continue;
            }
            new KVHandOverConnection(peer, this);
        }
    }

    int m_fd;
    std::string m_path;
    QSocketNotifier m_notifier;
};

KVInstanceChannel::KVInstanceChannel() = default;

KVInstanceChannel::~KVInstanceChannel() = default;

std::string KVInstanceChannel::SocketPath()
{
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && IsPrivateFolder(runtime))
        folder = runtime;
    else
        folder = PrivateTempFolder();
    if (!IsPrivateFolder(folder))
        return {};
    return folder + "/" + kSocketName;
}

BOOL KVInstanceChannel::PeerIsSameUser(intptr_t socketDescriptor)
{
    struct ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return FALSE;
    return credentials.uid == geteuid();
}

std::string EncodeHandOverRecord(const CString& commandLine)
{
    const std::u16string text(static_cast<LPCTSTR>(commandLine));
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * 2);
    std::string record(kHeaderBytes + bytes, '\0');
    auto* out = reinterpret_cast<BYTE*>(record.data());
    StoreU32(out, kOpenPathDataCode);
    StoreU32(out + 4, bytes);
    for (size_t i = 0; i < text.size(); ++i)
        StoreU16(out + kHeaderBytes + i * 2, text[i]);
    return record;
}

namespace {
// A record handed to the main window keeps its own text until later ones push it out: two second
// starts in quick succession post two messages before the first is taken, and one shared buffer
// made both open the second file. A message is taken at the next turn of the loop, long before
// kInFlight more records can follow it. Records held while the program starts wait here too,
// not yet posted, at most kInFlight of them (the oldest goes first).
struct PendingRecord {
    std::vector<WCHAR> text;
    COPYDATASTRUCT data{};
    bool posted = false;
};
constexpr size_t kInFlight = 16;
std::list<PendingRecord> g_records;
bool g_holding = false;

void TrimRecords()
{
    size_t posted = 0, held = 0;
    for (const PendingRecord& r : g_records)
        ++(r.posted ? posted : held);
    for (auto it = g_records.begin(); it != g_records.end() && (posted > kInFlight || held > kInFlight);) {
        size_t& count = it->posted ? posted : held;
        if (count > kInFlight) {
            --count;
            it = g_records.erase(it);
        } else {
            ++it;
        }
    }
}

BOOL PostRecord(PendingRecord& record)
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd)
        return FALSE;
    record.posted = true;
    // The running program comes to the front, as the second start would have brought it, and
    // takes the record through its message loop, as any message of another program. Inside a
    // dialog, box or menu the window the user is answering stays in front.
    main->ShowWindow(SW_SHOW);
    QWidget* answering = nullptr;
    if (IsInNestedMessageLoop()) {
        answering = QApplication::activeModalWidget();
        if (!answering)
            answering = QApplication::activePopupWidget();
        if (!answering)
            answering = QApplication::activeWindow();
    }
    if (answering) {
        answering->raise();
        answering->activateWindow();
    } else {
        main->SetForegroundWindow();
    }
    return main->PostMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record.data));
}
}  // namespace

BOOL DeliverHandOverRecord(const std::string& bytes)
{
    if (bytes.size() < kHeaderBytes)
        return FALSE;
    const auto* in = reinterpret_cast<const BYTE*>(bytes.data());
    const DWORD code = LoadU32(in);
    const DWORD count = LoadU32(in + 4);
    if (code != kOpenPathDataCode || count < 2 || count % 2 != 0 ||
        count > KVInstanceChannel::kMaxRecordBytes || bytes.size() - kHeaderBytes != count)
        return FALSE;
    std::vector<WCHAR> text(count / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = LoadU16(in + kHeaderBytes + i * 2);
    if (text.back() != 0)
        return FALSE;
    if (!g_holding) {
        CWnd* main = AfxGetMainWnd();
        if (!main || !main->m_hWnd)
            return FALSE;
    }
    PendingRecord& record = g_records.emplace_back();
    record.text = std::move(text);
    record.data.dwData = code;
    record.data.cbData = count;
    record.data.lpData = record.text.data();
    const BOOL delivered = g_holding ? TRUE : PostRecord(record);
    TrimRecords();
    return delivered;
}

void HoldHandOvers() { g_holding = true; }

void ReleaseHeldHandOvers()
{
    g_holding = false;
    for (PendingRecord& record : g_records)
        if (!record.posted)
            PostRecord(record);
    TrimRecords();
}

CString HandOverCommandLine(const CString& commandLine, const std::string& workingFolder)
{
    // One word naming a path that is not whole (no quotation marks, no switch, no leading slash).
    const std::u16string line(static_cast<LPCTSTR>(commandLine));
    if (line.empty() || workingFolder.empty() || line[0] == u'/' || line[0] == u'"' || line[0] == u'-')
        return commandLine;
    const std::filesystem::path whole =
        (std::filesystem::path(workingFolder) / std::filesystem::path(commandLine.ToUtf8())).lexically_normal();
    return CString::FromUtf8(whole.string());
}

BOOL ReadHandOverPath(const COPYDATASTRUCT* data, CString& path)
{
    if (!data || (data->dwData != kOpenPathDataCode && data->dwData != kStartupPathDataCode))
        return FALSE;
    path.Empty();
    if (data->lpData && data->cbData >= 2) {
        const auto* text = static_cast<const WCHAR*>(data->lpData);
        const size_t units = data->cbData / 2;
        size_t n = 0;
        while (n < units && text[n])
            ++n;
        path = CString(std::u16string(text, n));
    }
    return TRUE;
}

BOOL KVInstanceChannel::HandOver(const CString& commandLine)
{
    const std::string path = SocketPath();
    if (path.empty())
        return FALSE;
    char folder[PATH_MAX];
    const std::string here = ::getcwd(folder, sizeof folder) ? folder : "";
    return local_socket::SendAll(path, EncodeHandOverRecord(HandOverCommandLine(commandLine, here)),
                                 kConnectMilliseconds)
               ? TRUE
               : FALSE;
}

BOOL KVInstanceChannel::Listen()
{
    const std::string path = SocketPath();
    if (path.empty())
        return FALSE;
    m_listener.reset();
    int fd = local_socket::Listen(path);
    if (fd < 0 && errno == EADDRINUSE) {
        // No program answers there (HandOver was tried first): a socket left by a crashed run.
        struct stat st{};
        if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid())
            ::unlink(path.c_str());
        fd = local_socket::Listen(path);
    }
    if (fd < 0)
        return FALSE;
    m_listener = std::make_unique<KVHandOverListener>(fd, path);
    return TRUE;
}

bool KVInstanceChannel::IsListening() const { return m_listener != nullptr; }
