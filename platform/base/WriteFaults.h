#pragma once
// The write side of the file system: writing, syncing, closing a written file and renaming.
// Every write of a document, its exports and its temporary files goes through these calls, so
// that a test can make any one of them fail as a full disk or a failing device would, and see
// what the user is left with. Outside tests nothing is planned and each call is the system's.
#include <sys/types.h>

#include <cstddef>

namespace write_faults {
// Plans the n-th write-side call from now (1 = the next) to fail with ERROR (ENOSPC, EIO ...);
// n = 0 plans none. The count of calls starts again either way.
void Plan(unsigned n, int error);
// The write-side calls made since the last plan.
unsigned Counted();
// Whether the planned failure has been given.
bool Given();
}  // namespace write_faults

// The system's calls of the same names, each failing with errno set when its turn is planned.
// A failed close still lets go of the descriptor, as the system's does.
ssize_t OsWrite(int fd, const void* data, size_t count);
int OsSync(int fd);
int OsCloseWritten(int fd);
int OsRename(const char* from, const char* to);
// renameat2's RENAME_NOREPLACE between two paths of the current folder's namespace.
int OsRenameNoReplace(const char* from, const char* to);
