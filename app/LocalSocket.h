#pragma once
// Local stream sockets (AF_UNIX) for the single-instance hand-over, on the C library alone: the
// program would otherwise load a network library, and the libraries that library needs, at every
// start for one short message between two of its own processes.
#include <string>
#include <string_view>

namespace local_socket {

// Connects to the socket at path and writes all of bytes, waiting at most timeoutMs for the
// connection and for each write. True when every byte was taken by the peer's socket.
bool SendAll(const std::string& path, std::string_view bytes, int timeoutMs);

// A non-blocking socket listening at path, which only the user may connect to; -1 when it
// cannot be made (errno tells why: EADDRINUSE when something lies at path already).
int Listen(const std::string& path);

// A non-blocking connection taken from a listening socket; -1 when none is pending.
int Accept(int listening);

// What one read of a connection gave: its bytes so far, and whether the peer has closed it.
struct Received {
    std::string bytes;
    bool closed = false;
};
// Reads what a non-blocking connection holds now, at most limit bytes (one more than limit
// when more is there, so a caller can tell it was too much).
Received ReadAvailable(int connection, size_t limit);

}  // namespace local_socket
