#include "app/LocalSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace local_socket {
namespace {
// As many connections as may wait to be taken before a further start is refused.
constexpr int kBacklog = 50;

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};
}  // namespace

bool SendAll(const std::string& path, std::string_view bytes, int timeoutMs)
{
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return false;
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0)
        return false;
    // A blocking local connect waits, up to the send timeout, while the listener's queue of
    // waiting connections is full; a missing socket or listener fails at once.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0)
        return false;
    int connected = 0;
    do
        connected = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (connected != 0 && errno == EINTR);
    if (connected != 0)
        return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR)
            return false;  // the timeout (EAGAIN) or the peer gone
    }
    // What was written stays in the receiver's queue after the close.
    return true;
}

int Listen(const std::string& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.Get() < 0)
        return -1;
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return -1;
    // The folder is the user's own already; the socket itself is closed to others as well.
    if (::chmod(path.c_str(), S_IRWXU) != 0 || ::listen(fd.Get(), kBacklog) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    return fd.Release();
}

int Accept(int listening)
{
    int fd = -1;
    do
        fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd;
}

Received ReadAvailable(int connection, size_t limit)
{
    Received received;
    char buffer[16 * 1024];
    while (received.bytes.size() <= limit) {
        const size_t want = std::min(sizeof buffer, limit + 1 - received.bytes.size());
        const ssize_t n = ::recv(connection, buffer, want, 0);
        if (n > 0) {
            received.bytes.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // 0: the peer closed its end; EAGAIN: nothing more now; any other error ends it too.
        received.closed = n == 0 || errno != EAGAIN;
        break;
    }
    return received;
}

}  // namespace local_socket
