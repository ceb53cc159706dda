#include "app/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <vector>

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "app/CKivApp.h"
#include "platform/base/ByteIO.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/ui/CWnd.h"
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

KVInstanceChannel::KVInstanceChannel() = default;

KVInstanceChannel::~KVInstanceChannel()
{
    if (m_server)
        m_server->close();
}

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
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd)
        return FALSE;
    // The running program comes to the front, as the second start would have brought it, and
    // takes the record through its message loop, as any message of another program.
    main->ShowWindow(SW_SHOW);
    main->SetForegroundWindow();
    // Each posted record keeps its own text until later hand-overs push it out: two second
    // starts in quick succession post two messages before the first is taken, and one shared
    // buffer made both open the second file. A message is taken at the next turn of the loop,
    // long before kInFlight more records can follow it.
    struct Pending {
        std::vector<WCHAR> text;
        COPYDATASTRUCT data{};
    };
    constexpr size_t kInFlight = 16;
    static std::list<Pending> pending;
    Pending& record = pending.emplace_back();
    record.text = std::move(text);
    record.data.dwData = code;
    record.data.cbData = count;
    record.data.lpData = record.text.data();
    if (pending.size() > kInFlight)
        pending.pop_front();
    return main->PostMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record.data));
}

BOOL ReadHandOverPath(const COPYDATASTRUCT* data, CString& path)
{
    if (!data || data->dwData != kOpenPathDataCode)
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
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    if (!socket.waitForConnected(kConnectMilliseconds))
        return FALSE;
    const std::string record = EncodeHandOverRecord(commandLine);
    socket.write(record.data(), static_cast<qint64>(record.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kConnectMilliseconds))
            break;
    const bool sent = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectMilliseconds);
    return sent ? TRUE : FALSE;
}

BOOL KVInstanceChannel::Listen()
{
    const std::string path = SocketPath();
    if (path.empty())
        return FALSE;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromStdString(path);
    if (!m_server->listen(name)) {
        // No program answers there (HandOver was tried first): a socket left by a crashed run.
        struct stat st{};
        if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid())
            QLocalServer::removeServer(name);
        if (!m_server->listen(name)) {
            m_server.reset();
            return FALSE;
        }
    }
    QLocalServer* server = m_server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            auto check = s_peerCheck ? s_peerCheck : &KVInstanceChannel::PeerIsSameUser;
            if (!check(static_cast<intptr_t>(peer->socketDescriptor()))) {
                peer->abort();
                peer->deleteLater();
                continue;
            }
            auto received = std::make_shared<std::string>();
            QPointer<QLocalSocket> guard(peer);
            QTimer::singleShot(kReceiveMilliseconds, peer, [guard] {
                if (guard)
                    guard->abort();
            });
            auto take = [peer, received] {
                const QByteArray chunk = peer->readAll();
                if (received->size() + static_cast<size_t>(chunk.size()) > kHeaderBytes + kMaxRecordBytes) {
                    peer->abort();
                    return;
                }
                received->append(chunk.constData(), static_cast<size_t>(chunk.size()));
                if (received->size() >= kHeaderBytes) {
                    const DWORD count = LoadU32(reinterpret_cast<const BYTE*>(received->data()) + 4);
                    if (count > kMaxRecordBytes) {
                        peer->abort();
                        return;
                    }
                    if (received->size() >= kHeaderBytes + count) {
                        // One record per connection: whatever arrives later is not read.
                        const std::string record = std::move(*received);
                        received->assign(kHeaderBytes + kMaxRecordBytes + 1, '\0');
                        QObject::disconnect(peer, &QLocalSocket::readyRead, nullptr, nullptr);
                        peer->abort();
                        DeliverHandOverRecord(record);
                    }
                }
            };
            QObject::connect(peer, &QLocalSocket::readyRead, peer, take);
            if (peer->bytesAvailable() > 0)
                take();
        }
    });
    return TRUE;
}

bool KVInstanceChannel::IsListening() const { return m_server && m_server->isListening(); }
