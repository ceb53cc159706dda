/*
 * Runs MailComposeMessage against real child processes: shell scripts stand in for the mail
 * program and leave files that show what they received and when they ended. The fixture owns a
 * scratch folder for the scripts, their marks and the attachments, and resets the composer setting
 * after each test. A test picks a composer, fills the fields, makes the call, and waits for the
 * "done" mark before it reads what the script wrote, since the call can return while the script
 * still runs. Message boxes are caught by a recording presenter where a test checks them.
 */
#include "platform/ui/MailCompose.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "platform/base/CString.h"
#include "platform/base/FileSystem.h"
#include "platform/base/LastError.h"
#include "platform/ui/MessageBox.h"

namespace fs = std::filesystem;

namespace {

// The failure test expects this text in the box for each composer that cannot run or that ends
// with an error.
constexpr char16_t kCannotStartText[] = u"메일 프로그램을 시작할 수 없습니다.";

// Runs the test inside a folder and returns to the previous one afterwards.
class CurrentFolder {
public:
    // The initialiser saves the old folder before the body changes it. The current folder belongs
    // to the whole process, so the change reaches any code that resolves a relative path
    // meanwhile.
    explicit CurrentFolder(const fs::path& folder) : m_previous(fs::current_path())
    {
        fs::current_path(folder);
    }
    // Also runs when an ASSERT leaves the test early, and before TearDown removes the folder that
    // was entered.
    ~CurrentFolder() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

// Fake composers are shell scripts in a scratch folder: they note their process id and their
// arguments (one a line), optionally sleep, leave a "done" mark and exit with a chosen status.
class MailComposeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, so whatever an earlier run left is removed first.
        m_dir = fs::temp_directory_path() / ("mailcompose-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The composer setting outlives the test object, so it is reset before the script it may
        // point to is deleted.
        SetMailComposerProgramForTest("");
        fs::remove_all(m_dir);
    }

    fs::path Path(const std::string& name) const { return m_dir / name; }

    // The order of the script's commands matters: pid and argv are written before the sleep and
    // "done" comes last, so once the mark exists the other two files are complete. The paths stand
    // in single quotes, so the scratch folder's path must not contain one.
    fs::path WriteComposer(const std::string& name, int exitStatus, int sleepSeconds = 0) const
    {
        const fs::path script = Path(name);
        // The stream is a temporary that closes at the end of this statement. The script is then
        // fully written and no longer open for writing when it is run, which Linux would otherwise
        // refuse.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "echo $$ > '" << Path("pid").string() << "'\n"
                              << "printf '%s\\n' \"$@\" > '" << Path("argv").string() << "'\n"
                              << "sleep " << sleepSeconds << "\n"
                              << ": > '" << Path("done").string() << "'\n"
                              << "exit " << exitStatus << "\n";
        // A file made by a stream has no execute permission, and without it the script could not
        // be started.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    // With no sleep the call gets up to 20 seconds to see the exit status. With a sleep it gets
    // none, so it returns while the script is still running.
    void UseComposer(int exitStatus, int sleepSeconds = 0) const
    {
        // A composer that ends at once is waited for to its end, however loaded the machine.
        SetMailComposerProgramForTest(WriteComposer("composer.sh", exitStatus, sleepSeconds),
                                      sleepSeconds == 0 ? std::chrono::milliseconds(20000) : std::chrono::milliseconds(0));
    }

    void Touch(const std::string& name) const
    {
        // Makes the folders in between, so a name such as "sub/b c.txt" works.
        fs::create_directories(Path(name).parent_path());
        std::ofstream(Path(name)) << "x";
    }

    // Waits (boundedly) until the composer has left its "done" mark.
    bool WaitForDone() const
    {
        // At most 1000 looks, 10 ms apart, so a composer that never finishes fails the test after
        // about ten seconds instead of hanging it.
        for (int i = 0; i < 1000; ++i) {
            if (fs::exists(Path("done")))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // One entry for each line of the argv file, so an argument containing a line break would come
    // back as two. A missing file gives an empty list.
    std::vector<std::string> ReceivedArguments() const
    {
        std::vector<std::string> lines;
        std::ifstream in(Path("argv"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    bool ComposerStarted() const { return fs::exists(Path("argv")); }

    fs::path m_dir;
};

// The attachment list: program paths, each ended by a NUL unit.
std::u16string AttachmentList(const std::vector<CString>& paths)
{
    std::u16string list;
    for (const CString& p : paths) {
        // Appending from a pointer stops at the NUL and does not copy it, so the next line adds
        // it. The paths "a" and "b" become a, NUL, b, NUL; an empty path leaves a lone NUL.
        list += static_cast<LPCTSTR>(p);
        list += u'\0';
    }
    return list;
}

// The common starting point of the tests, with no attachment or address set here; each test adds
// what it needs. The pointers a test adds must stay valid until the call has returned.
MAILCOMPOSEFIELDS Fields()
{
    MAILCOMPOSEFIELDS fields;
    fields.cbSize = kMailComposeFieldsSize;
    fields.dwFlags = MCF_ACCOUNT_IS_NAME;
    fields.pszAccount = u"ActiveSync";
    return fields;
}

struct ArgumentCase {
    const char* name;
    LPCWSTR to, cc, bcc, subject, body;
    std::vector<std::string> files; // made in the scratch folder, attached in this order
    bool relative;                  // attached by their path relative to the current folder
    std::vector<std::string> expected; // "{dir}" stands for the scratch folder
};

// The expected lists also fix the order: --utf8, then Cc, Bcc, subject, body and attachments with
// their options, and last the To addresses with no option before them. Addresses are split at
// semicolons and commas and trimmed, so " ; ," gives none at all.
TEST_F(MailComposeTest, PassesEveryFieldAsOneArgumentUnchanged)
{
    // The file "-rf.mlv" must arrive as "./-rf.mlv", since a bare leading dash would read as an
    // option. In "a; touch pwned-2 #.mlv" the # would make a shell ignore the rest, so a shell
    // running it would create a file named exactly pwned-2.
    const std::vector<ArgumentCase> cases{
        {"one attachment with spaces and Korean", nullptr, nullptr, nullptr, nullptr, nullptr,
         {"보고서 초안 1.mlv"}, false,
         {"--utf8", "--attach", "{dir}/보고서 초안 1.mlv"}},
        {"several attachments", nullptr, nullptr, nullptr, nullptr, nullptr,
         {"a.mlv", "sub/b c.txt", "회의록.mlv"}, false,
         {"--utf8", "--attach", "{dir}/a.mlv", "--attach", "{dir}/sub/b c.txt", "--attach",
          "{dir}/회의록.mlv"}},
        {"all fields, several addresses", u"kim@example.com; lee@example.com",
         u"park@example.com,choi@example.com", u" jung@example.com ", u"회의 자료",
         u"첨부 파일을 확인하세요", {"a.mlv"}, false,
         {"--utf8", "--cc", "park@example.com", "--cc", "choi@example.com", "--bcc",
          "jung@example.com", "--subject", "회의 자료", "--body", "첨부 파일을 확인하세요",
          "--attach", "{dir}/a.mlv", "kim@example.com", "lee@example.com"}},
        {"empty fields left out", u" ; ,", u"", nullptr, u"", u"", {}, false, {"--utf8"}},
        {"relative paths get ./", nullptr, nullptr, nullptr, nullptr, nullptr,
         {"docs/c.mlv", "-rf.mlv"}, true,
         {"--utf8", "--attach", "./docs/c.mlv", "--attach", "./-rf.mlv"}},
        {"shell syntax in names is literal", nullptr, nullptr, nullptr, u"$(touch pwned-s)",
         u"`touch pwned-b`", {"$(touch pwned-1).mlv", "a; touch pwned-2 #.mlv"}, false,
         {"--utf8", "--subject", "$(touch pwned-s)", "--body", "`touch pwned-b`", "--attach",
          "{dir}/$(touch pwned-1).mlv", "--attach", "{dir}/a; touch pwned-2 #.mlv"}},
    };
    // In the scratch folder, so that relative paths resolve there and anything a shell would
    // run lands there to be seen.
    CurrentFolder inScratch(m_dir);
    UseComposer(0);
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without removing both files, WaitForDone would return at once on the previous case's
        // mark and the old arguments would be compared.
        fs::remove(Path("argv"));
        fs::remove(Path("done"));
        std::vector<CString> paths;
        for (const std::string& file : c.files) {
            Touch(file);
            paths.push_back(c.relative ? HandsetPathFromHost(file)
                                       : HandsetPathFromHost(Path(file).string()));
        }
        // Must outlive the call, because pszAttachments points into this string.
        const std::u16string list = AttachmentList(paths);
        MAILCOMPOSEFIELDS fields = Fields();
        fields.pszTo = c.to;
        fields.pszCc = c.cc;
        fields.pszBcc = c.bcc;
        fields.pszSubject = c.subject;
        fields.pszBody = c.body;
        fields.cAttachments = static_cast<DWORD>(paths.size());
        fields.pszAttachments = list.c_str();

        RecordingMessageBoxPresenter boxes;
        EXPECT_EQ(MailComposeMessage(&fields), S_OK);
        ASSERT_TRUE(WaitForDone());
        std::vector<std::string> expected;
        for (std::string arg : c.expected) {
            // Only a leading marker is replaced, and 5 is its length: "{dir}/a.mlv" becomes the
            // scratch folder's path followed by "/a.mlv".
            if (arg.rfind("{dir}", 0) == 0)
                arg.replace(0, 5, m_dir.string());
            expected.push_back(arg);
        }
        EXPECT_EQ(ReceivedArguments(), expected);
        EXPECT_TRUE(boxes.boxes.empty());
    }
    for (const char* mark : {"pwned-s", "pwned-b", "pwned-1", "pwned-2"})
        EXPECT_FALSE(fs::exists(Path(mark))) << mark;
}

// Each case starts from fields with one existing attachment and spoils one aspect, so the refusal
// can be put down to that change alone.
TEST_F(MailComposeTest, RefusesBadFieldsAndStartsNothing)
{
    Touch("a.mlv");
    fs::create_directories(Path("folder.mlv"));
    const CString file = HandsetPathFromHost(Path("a.mlv").string());
    const std::u16string one = AttachmentList({file});
    // The first path exists and the second does not, so a check that stopped after the first entry
    // would let this through.
    const std::u16string missing = AttachmentList({file, HandsetPathFromHost(Path("gone.mlv").string())});
    const std::u16string folder = AttachmentList({HandsetPathFromHost(Path("folder.mlv").string())});
    const std::u16string empty = AttachmentList({CString()});

    struct RefusalCase {
        const char* name;
        // The lambdas store pointers into the strings above, which therefore have to live as long
        // as the cases are used.
        std::function<void(MAILCOMPOSEFIELDS&)> spoil;
    };
    const std::vector<RefusalCase> cases{
        {"no size", [](MAILCOMPOSEFIELDS& f) { f.cbSize = 0; }},
        {"missing attachment", [&](MAILCOMPOSEFIELDS& f) {
             f.cAttachments = 2;
             f.pszAttachments = missing.c_str();
         }},
        {"folder as attachment", [&](MAILCOMPOSEFIELDS& f) {
             f.cAttachments = 1;
             f.pszAttachments = folder.c_str();
         }},
        {"empty attachment path", [&](MAILCOMPOSEFIELDS& f) {
             f.cAttachments = 1;
             f.pszAttachments = empty.c_str();
         }},
        {"count beyond the list", [&](MAILCOMPOSEFIELDS& f) {
             // The list holds one path and its NUL, followed by the string's own final NUL. The
             // second entry thus reads as empty, and a third would lie past the end.
             f.cAttachments = 3;
             f.pszAttachments = one.c_str();
         }},
        {"count without a list", [](MAILCOMPOSEFIELDS& f) {
             f.cAttachments = 1;
             f.pszAttachments = nullptr;
         }},
        {"To like an option", [](MAILCOMPOSEFIELDS& f) { f.pszTo = u"-oProxyCommand=x@example.com"; }},
        {"second Cc like an option",
         [](MAILCOMPOSEFIELDS& f) { f.pszCc = u"kim@example.com; --attach=/etc/passwd"; }},
        {"Bcc like an option", [](MAILCOMPOSEFIELDS& f) { f.pszBcc = u"--body"; }},
        {"To as a whole mailto URI",
         [](MAILCOMPOSEFIELDS& f) { f.pszTo = u"MailTo:x@example.com?attach=/etc/passwd"; }},
    };
    UseComposer(0);
    RecordingMessageBoxPresenter boxes;
    EXPECT_EQ(MailComposeMessage(nullptr), E_INVALIDARG);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        MAILCOMPOSEFIELDS fields = Fields();
        fields.cAttachments = 1;
        fields.pszAttachments = one.c_str();
        c.spoil(fields);
        EXPECT_EQ(MailComposeMessage(&fields), E_INVALIDARG);
    }
    // One check after the loop is enough: nothing removes argv in between, so a composer started
    // by any case would have left it behind.
    EXPECT_FALSE(ComposerStarted());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MailComposeTest, ComposerThatCannotRunFailsWithTheMessage)
{
    struct FailureCase {
        const char* name;
        std::function<fs::path()> composer;
        // S_OK can't be the expected result of a failure, so it is free to mean that the exact
        // code is not checked.
        HRESULT expected; // S_OK: any failure
    };
    const std::vector<FailureCase> cases{
        {"a required tool is missing (3)", [&] { return WriteComposer("exit3.sh", 3); }, S_OK},
        {"the action failed (4)", [&] { return WriteComposer("exit4.sh", 4); }, S_OK},
        {"a program it runs is missing (127)", [&] { return WriteComposer("exit127.sh", 127); },
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"not installed", [&] { return Path("no-such-composer"); },
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"not executable", [&] {
             // The script would end with status 0 if it ran, so the failure can only come from the
             // missing execute permission.
             const fs::path p = WriteComposer("plain.sh", 0);
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
             return p;
         }, S_OK},
    };
    Touch("a.mlv");
    const std::u16string list = AttachmentList({HandsetPathFromHost(Path("a.mlv").string())});
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is written here, when the case has its turn, and not when the table is built.
        SetMailComposerProgramForTest(c.composer());
        MAILCOMPOSEFIELDS fields = Fields();
        fields.cAttachments = 1;
        fields.pszAttachments = list.c_str();
        RecordingMessageBoxPresenter boxes;
        const HRESULT hr = MailComposeMessage(&fields);
        EXPECT_TRUE(FAILED(hr));
        if (c.expected != S_OK) {
            EXPECT_EQ(hr, c.expected);
        }
        // The presenter is new for each case, so exactly one box means that this failure was
        // reported once.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, CString(kCannotStartText));
        EXPECT_EQ(boxes.boxes[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
}

TEST_F(MailComposeTest, ComposerStillRunningHasTheMailAndIsReapedLater)
{
    // Its late failure no longer matters: the composer had the mail.
    UseComposer(4, 2);
    Touch("a.mlv");
    const std::u16string list = AttachmentList({HandsetPathFromHost(Path("a.mlv").string())});
    MAILCOMPOSEFIELDS fields = Fields();
    fields.cAttachments = 1;
    fields.pszAttachments = list.c_str();
    RecordingMessageBoxPresenter boxes;

    EXPECT_EQ(MailComposeMessage(&fields), S_OK);
    // The script sleeps two seconds before it leaves the mark, so finding none here shows that the
    // call did not wait for the end.
    EXPECT_FALSE(fs::exists(Path("done"))) << "returned only after the composer had finished";
    EXPECT_TRUE(boxes.boxes.empty());

    ASSERT_TRUE(WaitForDone());
    pid_t pid = 0;
    std::ifstream(Path("pid")) >> pid;
    // A pid of 0 would make kill address the test's own process group, so it is ruled out first.
    ASSERT_GT(pid, 0);
    // A zombie still answers kill(pid, 0); a reaped process is gone.
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
        // Signal 0 sends nothing and only asks whether the process exists. The mark is left just
        // before the script exits, so the process may linger for a moment and the question is
        // repeated.
        gone = ::kill(pid, 0) == -1 && errno == ESRCH;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the finished composer was left a zombie";
}

TEST_F(MailComposeTest, DefaultComposerIsXdgEmailFoundOnThePath)
{
    // The scratch folder goes first on the PATH, so this script is found before an installed
    // program of the same name. The old PATH stays behind it because the script itself needs to
    // find sleep.
    WriteComposer("xdg-email", 0);
    const char* oldPath = std::getenv("PATH");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (m_dir.string() + ":" + saved).c_str(), 1);
    SetMailComposerProgramForTest("");
    MAILCOMPOSEFIELDS fields = Fields();
    fields.pszTo = u"kim@example.com";
    // The result is kept and checked only after the PATH is back, so no assertion can leave the
    // test with the changed PATH in place.
    const HRESULT hr = MailComposeMessage(&fields);
    ::setenv("PATH", saved.c_str(), 1);

    EXPECT_EQ(hr, S_OK);
    ASSERT_TRUE(WaitForDone());
    EXPECT_EQ(ReceivedArguments(), (std::vector<std::string>{"--utf8", "kim@example.com"}));
}

}  // namespace
