#pragma once
// One running program per user: a second start hands its command line to the first over a local
// socket in the user's own runtime folder and ends. The first accepts a connection only from a
// process of the same user (the peer's credentials are checked) and delivers the command line to
// its main window as the hand-over message (WM_COPYDATA, code 0x315D1, UTF-16 with terminator).
#include <memory>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class KVHandOverListener;

class KVInstanceChannel {
public:
    KVInstanceChannel();
    ~KVInstanceChannel();
    KVInstanceChannel(const KVInstanceChannel&) = delete;
    KVInstanceChannel& operator=(const KVInstanceChannel&) = delete;

    // The socket's path: the runtime folder ($XDG_RUNTIME_DIR, used only when it is a folder of
    // the user's own that no one else may enter), else the user's private temporary folder.
    // Empty when there is neither.
    static std::string SocketPath();
    // A second start: TRUE when a running program took the connection and the record was sent.
    static BOOL HandOver(const CString& commandLine);
    // The first start: listens at the socket path (a socket left by a crashed run is replaced).
    BOOL Listen();
    bool IsListening() const;

    // The peer check of every connection: TRUE when the peer runs as this user. Tests put a
    // fake in its place.
    static inline BOOL (*s_peerCheck)(intptr_t socketDescriptor) = nullptr;
    static BOOL PeerIsSameUser(intptr_t socketDescriptor);

    // The most bytes a record may carry: a command line longer than any path the program takes.
    static constexpr DWORD kMaxRecordBytes = 64 * 1024;

private:
    std::unique_ptr<KVHandOverListener> m_listener;
};

// The bytes of one hand-over record: the data code and the byte count (32-bit little-endian
// each), then the UTF-16 command line with its terminator.
std::string EncodeHandOverRecord(const CString& commandLine);
// Delivers a received record to the main window; a record that is damaged (short, too long,
// another data code, an odd byte count, no terminator) changes nothing. TRUE when delivered, or
// kept for later while hand-overs are held.
BOOL DeliverHandOverRecord(const std::string& bytes);
// While the program starts (until its first paint has asked for the command line's file or a new
// document), records wait: before, one that came while the start-up notice showed reached no main
// window and was lost, and one taken before the first paint was replaced by its new document.
void HoldHandOvers();
// Delivers the records that waited, in the order they came, and delivers later ones at once.
void ReleaseHeldHandOvers();
// What a second start hands over: its command line, a relative path made whole against the
// folder the second start runs in, since the running program resolves it against its own.
CString HandOverCommandLine(const CString& commandLine, const std::string& workingFolder);
// The path a hand-over message carries: its text up to the first NUL, read only within its byte
// count however it ends. FALSE when the message is not a hand-over (another data code).
struct COPYDATASTRUCT;
BOOL ReadHandOverPath(const COPYDATASTRUCT* data, CString& path);
