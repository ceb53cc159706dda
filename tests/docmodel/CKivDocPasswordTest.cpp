/*
 * Opens a password-protected document with scripted answers in place of a user at the prompt. For
 * each test the fixture writes a protected file; PasswordDoc then hands out a ScriptedEntry that
 * reads the document's queue of answers and logs g_documentBusy at each request. A test therefore
 * fills entries before OnOpenDocument and afterwards looks at the result, the leftover answers,
 * the log and the message boxes.
 */
#include "docmodel/CKivDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/KVDocPassword.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/ProcessFlags.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/DocumentBuilderSupport.h"

namespace {

// Answers the password entry from a script: a text confirms it, nullopt cancels.
using Entries = std::deque<std::optional<std::u16string>>;

// Replaces only the source of the typed text; judging an entry and asking again stay with the base
// class. It keeps pointers into the PasswordDoc that made it, so it must not outlive that
// document.
class ScriptedEntry : public KVPasswordDlg {
public:
    ScriptedEntry(Entries* entries, std::vector<BYTE>* busyWhileAsked)
        : m_entries(entries), m_busyWhileAsked(busyWhileAsked)
    {
    }

protected:
    BOOL GetEntry(CString& entry) override
    {
        // Logged before the queue is looked at, so a request that ends in a cancel is recorded
        // too.
        m_busyWhileAsked->push_back(g_documentBusy);
        // A used-up script acts as a cancel. Without this check front() would be called on an
        // empty deque, which is undefined.
        if (m_entries->empty())
            return FALSE;
        const std::optional<std::u16string> next = m_entries->front();
        m_entries->pop_front();
        if (!next)
            return FALSE;
        entry = CString(*next);
        return TRUE;
    }

private:
    Entries* m_entries;
    std::vector<BYTE>* m_busyWhileAsked;
};

// Counts dialogs, not entries: one dialog takes up to three wrong words, so asked stays at 1 for a
// whole opening.
class PasswordDoc : public CKivDoc {
public:
    std::unique_ptr<KVPasswordDlg> CreatePasswordDialog() override
    {
        ++asked;
        return std::make_unique<ScriptedEntry>(&entries, &busyWhileAsked);
    }
    Entries entries;
    int asked = 0;
    std::vector<BYTE> busyWhileAsked;
};

constexpr char kPassword[] = "s3cret-word";
const std::u16string kBodyText = u"암호로 지킨 문서의 본문\n";

class CKivDocPassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() / ("kivdoc-pw-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        docbuild::FillLines(doc.m_bodyPages->GetAt(0)->GetFirstFrame(), {{kBodyText}});
        // Fills in the digest and the check byte that ApplyToDocument takes next. Both steps come
        // before DoSave, so that the file is written as a protected one.
        ASSERT_EQ(KVDocPassword::ComputeDigest(reinterpret_cast<const BYTE*>(kPassword),
                                                static_cast<int>(std::strlen(kPassword)),
                                                doc.m_digest, &doc.m_checkByte),
                  1);
        KVDocPassword::ApplyToDocument(doc.m_digest, doc.m_flags, doc.m_checkByte);
        ASSERT_TRUE(doc.DoSave(Path("locked.mlv")));
        doc.OnCloseDocument();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    CString Path(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(CKivDocPassword, OpensWithItsPasswordOnlyAndAWrongOneIsReported)
{
    // The password is plain ASCII, so widening each char gives the same text in UTF-16.
    const std::u16string right(kPassword, kPassword + std::strlen(kPassword));
    struct Case {
        const char* what;
        Entries entries;
        bool opens;
    };
    for (const Case& c : std::vector<Case>{
             {"the password", {right}, true},
             {"a wrong entry, then the password", {u"not-this-one", right}, true},
             {"three wrong entries", {u"wrong-one", u"wrong-two", u"wrong-six"}, false},
             {"cancel", {std::nullopt}, false},
         }) {
        RecordingMessageBoxPresenter boxes;
        PasswordDoc doc;
        doc.entries = c.entries;
        const BOOL opened = doc.OnOpenDocument(Path("locked.mlv"));
        EXPECT_EQ(doc.asked, 1) << c.what;
        // Nothing left over means that each scripted answer was asked for; a prompt giving up
        // after the first wrong word would leave some behind.
        EXPECT_TRUE(doc.entries.empty()) << c.what;
        if (c.opens) {
            ASSERT_TRUE(opened) << c.what;
            EXPECT_TRUE(boxes.boxes.empty()) << c.what;
            EXPECT_EQ(docbuild::FrameText(doc.m_bodyPages->GetAt(0)->GetFirstFrame()), kBodyText)
                << c.what;
            EXPECT_TRUE(doc.m_flags & kivdoc_flags::kPassword) << c.what;
            continue;
        }
        EXPECT_FALSE(opened) << c.what;
        EXPECT_EQ(doc.GetRootStorage(), nullptr) << c.what;
        // Cancelling is reported just like three wrong entries: first the password message, then
        // the failure to open.
        ASSERT_EQ(boxes.boxes.size(), 2u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, CString(u"암호가 일치하지 않습니다.")) << c.what;
        EXPECT_EQ(boxes.boxes[0].caption, CString(u"암호 오류")) << c.what;
        // 0xF0 keeps only the icon bits of the flags, so the choice of buttons does not matter
        // here.
        EXPECT_EQ(boxes.boxes[0].flags & 0xF0, static_cast<UINT>(MB_ICONSTOP)) << c.what;
        EXPECT_EQ(boxes.boxes[1].text, CString(u"문서를 열지 못했습니다.")) << c.what;
        // Nothing of the protected document is left in the one that failed to open.
        EXPECT_EQ(docbuild::FrameText(doc.m_bodyPages->GetAt(0)->GetFirstFrame()), u"") << c.what;
    }
}

TEST_F(CKivDocPassword, TheBusyStateOfAnOpeningIsLiftedWhileThePromptShows)
{
    const std::u16string right(kPassword, kPassword + std::strlen(kPassword));
    for (const Entries& entries : {Entries{u"wrong-one", right}, Entries{std::nullopt}}) {
        RecordingMessageBoxPresenter boxes;
        PasswordDoc doc;
        doc.entries = entries;
        // Starts at 1, so a 0 in the log shows that the state was lifted for the prompt, and a 1
        // afterwards that it was put back.
        g_documentBusy = 1;
        doc.OnOpenDocument(Path("locked.mlv"));
        EXPECT_EQ(g_documentBusy, 1) << "restored after the prompt";
        // The variable is global and would otherwise carry over into later tests.
        g_documentBusy = 0;
        // One request for each answer: two zeros for a wrong word followed by the right one, a
        // single zero for the cancel.
        EXPECT_EQ(doc.busyWhileAsked, std::vector<BYTE>(entries.size(), 0));
    }
}

TEST_F(CKivDocPassword, ASavedCopyOfAnOpenedDocumentStaysProtected)
{
    const std::u16string right(kPassword, kPassword + std::strlen(kPassword));
    {
        PasswordDoc doc;
        doc.entries = {right};
        ASSERT_TRUE(doc.OnOpenDocument(Path("locked.mlv")));
        ASSERT_TRUE(doc.DoSave(Path("again.mlv")));
        doc.OnCloseDocument();
    }
    RecordingMessageBoxPresenter boxes;
    // Wrong words are tried as well, because a copy saved without protection would also open in
    // the second half of this check.
    PasswordDoc wrong;
    wrong.entries = {u"wrong-one", u"wrong-two", u"wrong-six"};
    EXPECT_FALSE(wrong.OnOpenDocument(Path("again.mlv")));
    PasswordDoc doc;
    doc.entries = {right};
    ASSERT_TRUE(doc.OnOpenDocument(Path("again.mlv")));
    EXPECT_EQ(docbuild::FrameText(doc.m_bodyPages->GetAt(0)->GetFirstFrame()), kBodyText);
}
