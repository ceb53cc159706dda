#include "platform/ui/MailCompose.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/CString.h"
#include "platform/base/FileSystem.h"
#include "platform/base/LastError.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kCannotStartComposerId = 61824;
// A composer that fails (no mail program configured, a missing tool) does so at once; one that
// is still running after this long has the mail.
constexpr auto kDefaultStartupWait = std::chrono::milliseconds(500);
constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr const char* kDefaultProgram = "xdg-email";

std::string g_program = kDefaultProgram;
std::chrono::milliseconds g_startupWait = kDefaultStartupWait;

std::string Utf8(LPCWSTR text)
{
    return text ? CString(text).ToUtf8() : std::string();
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The addresses of one field, split at ';' and ',' with surrounding blanks removed. False when
// an address could be read as something else: an option ("-...") or a whole mailto: URI, which
// the composer would take apart and which could bring headers or attachments of its own.
bool SplitAddresses(LPCWSTR field, std::vector<std::string>& out)
{
    const std::string all = Utf8(field);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find_first_of(";,", start);
        if (end == std::string::npos)
            end = all.size();
        size_t first = all.find_first_not_of(" \t\r\n", start);
        if (first != std::string::npos && first < end) {
            size_t last = all.find_last_not_of(" \t\r\n", end - 1);
            std::string address = all.substr(first, last - first + 1);
            if (address[0] == '-' || StartsWithNoCase(address, "mailto:"))
                return false;
            out.push_back(std::move(address));
        }
        start = end + 1;
    }
    return true;
}

bool AddAddressOption(std::vector<std::string>& args, const char* option, LPCWSTR field)
{
    std::vector<std::string> addresses;
    if (!SplitAddresses(field, addresses))
        return false;
    for (std::string& address : addresses) {
        args.emplace_back(option);
        args.push_back(std::move(address));
    }
    return true;
}

void AddTextOption(std::vector<std::string>& args, const char* option, LPCWSTR field)
{
    std::string text = Utf8(field);
    if (text.empty())
        return;
    args.emplace_back(option);
    args.push_back(std::move(text));
}

bool IsRegularFile(const std::string& hostPath)
{
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One "--attach FILE" pair per attachment; false when an entry is empty, not valid UTF-16 or not
// an existing regular file.
bool AddAttachments(std::vector<std::string>& args, const MAILCOMPOSEFIELDS& fields)
{
    if (fields.cAttachments == 0)
        return true;
    if (!fields.pszAttachments)
        return false;
    LPCWSTR entry = fields.pszAttachments;
    for (DWORD i = 0; i < fields.cAttachments; ++i) {
        // An empty entry is the end of the list: the count claims more than there is.
        if (*entry == 0)
            return false;
        std::string hostPath = HostPathFromHandset(entry);
        if (hostPath.empty() || !IsRegularFile(hostPath))
            return false;
        // A relative path must not begin like an option.
        if (hostPath[0] != '/')
            hostPath.insert(0, "./");
        args.emplace_back("--attach");
        args.push_back(std::move(hostPath));
        entry += std::char_traits<char16_t>::length(entry) + 1;
    }
    return true;
}

HRESULT ResultOfExit(int status)
{
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (code == 0)
            return S_OK;
        // 127: the program the composer would run (or the composer itself) was not found.
        return code == 127 ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : E_FAIL;
    }
    return E_FAIL;
}

void ReapInBackground(pid_t pid)
{
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the finished composer stays a zombie until this process ends.
    }
}

// Starts the composer with the argument list and watches it for a moment.
HRESULT RunComposer(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The composer starts with no blocked signals and a broken pipe ending it as usual, whatever
    // this process has set up for itself.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return E_OUTOFMEMORY;
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attr, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &signals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0].c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return HRESULT_FROM_WIN32(LastErrorFromErrno(rc));

    const auto deadline = std::chrono::steady_clock::now() + g_startupWait;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return ResultOfExit(status);
        if (done == -1) {
            if (errno == EINTR)
                continue;
            // Reaped elsewhere (children ignored by this process): its outcome is unknown.
            return S_OK;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kPollInterval);
    }
    ReapInBackground(pid);
    return S_OK;
}

}  // namespace

HRESULT MailComposeMessage(MAILCOMPOSEFIELDS* fields)
{
    if (!fields || fields->cbSize == 0)
        return E_INVALIDARG;
    // The account (pszAccount, MCF_ACCOUNT_IS_NAME) is not used here: the desktop's mail program
    // sends from accounts of its own.
    // --utf8: every argument is UTF-8 whatever the locale, so Korean texts and paths arrive
    // unchanged.
    std::vector<std::string> args{g_program, "--utf8"};
    std::vector<std::string> to;
    if (!AddAddressOption(args, "--cc", fields->pszCc) ||
        !AddAddressOption(args, "--bcc", fields->pszBcc) || !SplitAddresses(fields->pszTo, to))
        return E_INVALIDARG;
    AddTextOption(args, "--subject", fields->pszSubject);
    AddTextOption(args, "--body", fields->pszBody);
    if (!AddAttachments(args, *fields))
        return E_INVALIDARG;
    for (std::string& address : to)
        args.push_back(std::move(address));

    const HRESULT hr = RunComposer(args);
    if (FAILED(hr))
        AfxMessageBox(kCannotStartComposerId, MB_OK | MB_ICONEXCLAMATION);
    return hr;
}

void SetMailComposerProgramForTest(const std::string& hostPath, std::chrono::milliseconds startupWait)
{
    g_program = hostPath.empty() ? kDefaultProgram : hostPath;
    g_startupWait = startupWait.count() > 0 ? startupWait : kDefaultStartupWait;
}
