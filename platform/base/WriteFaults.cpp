/*
 * Puts a counter in front of five system calls so that one chosen call can fail without doing its
 * work. Plan sets the target, and each wrapper asks FailsNow before touching the system. The count
 * is shared by all the wrappers and threads, so a plan's number refers to calls of mixed kinds in
 * order of arrival.
 */
#include "platform/base/WriteFaults.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<unsigned> g_failAt{0};
std::atomic<unsigned> g_counted{0};
std::atomic<int> g_error{0};
std::atomic<bool> g_given{false};

// Counts one call; true when this is the one planned to fail (errno is then set).
bool FailsNow()
{
    // fetch_add returns the old count, so adding 1 numbers the first call 1. With 3 planned, the
    // third call fails and the fourth goes through.
    const unsigned n = g_counted.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n != g_failAt.load(std::memory_order_relaxed))
        return false;
    g_given.store(true, std::memory_order_relaxed);
    errno = g_error.load(std::memory_order_relaxed);
    return true;
}
}  // namespace

namespace write_faults {
void Plan(unsigned n, int error)
{
    g_error.store(error, std::memory_order_relaxed);
    g_given.store(false, std::memory_order_relaxed);
    g_counted.store(0, std::memory_order_relaxed);
    g_failAt.store(n, std::memory_order_relaxed);
}

unsigned Counted() { return g_counted.load(std::memory_order_relaxed); }
bool Given() { return g_given.load(std::memory_order_relaxed); }
}  // namespace write_faults

ssize_t OsWrite(int fd, const void* data, size_t count)
{
    return FailsNow() ? -1 : ::write(fd, data, count);
}

int OsSync(int fd) { return FailsNow() ? -1 : ::fsync(fd); }

int OsCloseWritten(int fd)
{
    if (FailsNow()) {
        // The real close may overwrite errno, so the planned error is kept and put back.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int OsRename(const char* from, const char* to) { return FailsNow() ? -1 : ::rename(from, to); }

int OsRenameNoReplace(const char* from, const char* to)
{
    // An existing target makes this fail with EEXIST instead of being replaced.
    return FailsNow() ? -1 : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
