/*
 * Drives the password dialogs of KVDocPassword without a user and checks the digests that come
 * out. ScriptedDlg answers each prompt from a queue and records its caption, so a test can compare
 * the exact sequence of prompts. Flow joins such a dialog to a KVDocPassword, and Digest holds the
 * eight bytes and the check byte for comparison. The last test uses a digest as the key of a
 * stored stream, which links the password to what can be read from the file.
 */
#include "docmodel/KVDocPassword.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/DocStorage.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVFontArray.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"

namespace {
// Answers each prompt from a script: a text confirms, nullopt cancels.
class ScriptedDlg : public KVPasswordDlg {
public:
    // Used up from the front, one entry for each prompt. What remains was never asked for.
    std::deque<std::optional<std::u16string>> entries;
    // Filled before the answer is chosen, so cancelled prompts are recorded too.
    std::vector<CString> captions;

protected:
    BOOL GetEntry(CString& entry) override
    {
        captions.push_back(m_caption);
        // A script that has run out also cancels. A flow that asks more often than expected
        // therefore ends and fails its caption check instead of looping.
        if (entries.empty() || !entries.front()) {
            if (!entries.empty())
                entries.pop_front();
            return FALSE;
        }
        entry = CString(*entries.front());
        entries.pop_front();
        return TRUE;
    }
};

struct Flow {
    // Not owned here: the password object holds the dialog through the unique_ptr. The member has
    // to stand before password, since members are initialised in declaration order and password is
    // built from it.
    ScriptedDlg* dlg;
    KVDocPassword password;
    explicit Flow(std::initializer_list<std::optional<std::u16string>> script)
        : dlg(new ScriptedDlg), password(std::unique_ptr<KVPasswordDlg>(dlg))
    {
        dlg->entries.assign(script.begin(), script.end());
    }
};

// A default Digest is all zeros, the value the tests expect after a password has been removed.
struct Digest {
    BYTE bytes[8] = {};
    BYTE check = 0;
    bool operator==(const Digest& o) const
    {
        return std::memcmp(bytes, o.bytes, 8) == 0 && check == o.check;
    }
};

// Computes the expected digest with the same function the dialogs' results are compared against.
// The password must have at least four bytes, or the check inside fails.
Digest Of(const char* password)
{
    Digest d;
    EXPECT_EQ(KVDocPassword::ComputeDigest(reinterpret_cast<const BYTE*>(password),
                                           static_cast<int>(std::strlen(password)), d.bytes, &d.check),
              1);
    return d;
}

// Loads the captions from the string resources, so the tests name prompts by id: 153 asks for the
// old password, 155 for the new one and 157 for its confirmation.
std::vector<CString> Texts(std::initializer_list<UINT> ids)
{
    std::vector<CString> out;
    for (UINT id : ids) {
        CString s;
        s.LoadString(id);
        out.push_back(s);
    }
    return out;
}
}  // namespace

TEST(KVDocPassword, DigestWidthsLengthsAndDeterminism)
{
    struct Case {
        const char* password;
        int length;
        int expected;
    };
    // The length counts bytes and the minimum is four. The last case passes only the first four
    // bytes of a longer UTF-8 text and is still accepted.
    for (const Case& c : std::initializer_list<Case>{
             {nullptr, 4, 0}, {"", 0, 0}, {"abc", 3, 0}, {"abcd", 4, 1}, {"한글", 4, 1}}) {
        Digest d;
        // A marker value, so that a refused call which wrote to its output would be noticed.
        std::memset(d.bytes, 0xEE, 8);
        EXPECT_EQ(KVDocPassword::ComputeDigest(reinterpret_cast<const BYTE*>(c.password), c.length,
                                               d.bytes, &d.check),
                  c.expected)
            << (c.password ? c.password : "null");
        if (!c.expected) {
            EXPECT_EQ(d.bytes[0], 0xEE) << "outputs untouched";
        }
    }
    const Digest a = Of("password"), b = Of("passwore"), c = Of("drowssap");
    EXPECT_EQ(a, Of("password"));
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == c) << "order matters";
    // The check byte is the exclusive-or of the eight digest bytes.
    BYTE x = 0;
    for (BYTE v : a.bytes)
        x ^= v;
    EXPECT_EQ(a.check, x);
    EXPECT_EQ(KVDocPassword::VerifyDigest(reinterpret_cast<const BYTE*>("password"), 8, a.bytes), 1);
    EXPECT_EQ(KVDocPassword::VerifyDigest(reinterpret_cast<const BYTE*>("passwore"), 8, a.bytes), 0);
    EXPECT_EQ(KVDocPassword::VerifyCheckByte(reinterpret_cast<const BYTE*>("password"), 8, a.check), 1);
}

TEST(KVDocPassword, SetNewPasswordRefusesShortEntries)
{
    RecordingMessageBoxPresenter boxes;
    // "abc" is refused with a message and the new-password prompt returns. "abcd" is then accepted
    // and confirmed, which gives the captions 155, 155, 157.
    Flow f{u"abc", u"abcd", u"abcd"};
    // Without a current digest there is no old password to ask for, so the flow begins at the
    // new-password prompt.
    f.password.SetCurrentDigest(nullptr, 256);
    Digest d;
    ASSERT_EQ(f.password.SetOrChange(d.bytes, &d.check), 1);
    EXPECT_EQ(d, Of("abcd"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"암호는 최소 4자 이상이어야 합니다.");
    EXPECT_EQ(boxes.boxes[0].caption, u"암호 오류");
    EXPECT_EQ(f.dlg->captions, Texts({155, 155, 157}));
    // Bit 0 stands for an unrelated flag. Applying a password adds 0x400 and must leave that bit
    // alone: 0x1 becomes 0x401.
    DWORD flags = 0x1;
    BYTE check = 0;
    KVDocPassword::ApplyToDocument(d.bytes, flags, check);
    EXPECT_EQ(flags, 0x401u);
    EXPECT_EQ(check, d.check);
}

TEST(KVDocPassword, ChangeFlows)
{
    const Digest old = Of("oldpass");
    struct Case {
        const char* what;
        std::initializer_list<std::optional<std::u16string>> script;
        std::initializer_list<int> answers;  // message box answers
        int result;
        std::optional<Digest> digest;  // expected digest after, if the flow succeeded
        std::initializer_list<UINT> captions;
    };
    const Digest zero{};
    // An empty new entry asks whether to remove the password: yes ends with the zero digest, no
    // returns to prompt 155. A wrong old password repeats 153, and a confirmation that differs
    // goes back from 157 to 155. The last two need no message box.
    for (const Case& c : std::initializer_list<Case>{
             {"removal", {u"oldpass", u""}, {IDYES}, 1, zero, {153, 155}},
             {"removal declined, then cancel", {u"oldpass", u"", std::nullopt}, {IDNO}, 0, std::nullopt,
              {153, 155, 155}},
             {"wrong old password asks again", {u"nope1", u"oldpass", u"newpass", u"newpass"}, {}, 1,
              Of("newpass"), {153, 153, 155, 157}},
             {"different confirmation returns to the new prompt, then cancel",
              {u"oldpass", u"newpass", u"other12", std::nullopt}, {}, 0, std::nullopt,
              {153, 155, 157, 155}},
             {"cancel at the old prompt", {std::nullopt}, {}, 0, std::nullopt, {153}},
         }) {
        RecordingMessageBoxPresenter boxes;
        for (int a : c.answers)
            boxes.Answer(a);
        Flow f(c.script);
        f.password.SetCurrentDigest(old.bytes, 256);
        // Starting from the old digest shows that a cancelled flow leaves the caller's values
        // untouched.
        Digest d = old;
        EXPECT_EQ(f.password.SetOrChange(d.bytes, &d.check), c.result) << c.what;
        EXPECT_EQ(d, c.digest ? *c.digest : old) << c.what;
        EXPECT_EQ(f.dlg->captions, Texts(c.captions)) << c.what;
        EXPECT_EQ(boxes.boxes.size(), c.answers.size()) << c.what << ": no message but the question";
        if (c.answers.size()) {
            EXPECT_EQ(boxes.boxes[0].text, u"암호를 삭제 하시겠습니까?");
        }
    }
}

TEST(KVDocPassword, OpeningAcceptsOnlyTheRightEntryAndGivesUpAfterThree)
{
    const Digest real = Of("opensesame");
    {
        // One wrong entry is forgiven, and the right one then delivers the digest.
        Flow f{u"wrong11", u"opensesame"};
        Digest d;
        EXPECT_EQ(f.password.CheckOnOpen(d.bytes, real.check), 1);
        EXPECT_EQ(std::memcmp(d.bytes, real.bytes, 8), 0);
    }
    RecordingMessageBoxPresenter boxes;
    // The fourth entry would be correct but must not be reached: three captions are recorded
    // before the exception.
    Flow f{u"wrong11", u"wrong22", u"wrong33", u"opensesame"};
    Digest d;
    EXPECT_THROW(f.password.RequireOnOpen(d.bytes, real.check), CArchiveException);
    EXPECT_EQ(f.dlg->captions.size(), 3u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"암호가 일치하지 않습니다.");
    EXPECT_EQ(boxes.boxes[0].flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(d, Digest{}) << "nothing handed out";
    Flow cancelled{std::nullopt};
    EXPECT_EQ(cancelled.password.CheckOnOpen(d.bytes, real.check), 0);
}

TEST(KVDocPassword, DigestKeysTheStreamsAndRemovalUnkeysThem)
{
    RecordingMessageBoxPresenter boxes;
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
              S_OK);
    const Digest real = Of("opensesame"), wrong = Of("wrongone");
    KVFontArray fonts;
    KVCompressedStream stream;
    // The eight digest bytes themselves serve as the stream key, without the check byte.
    WriteNamedStream(root, u"Attribute", stream, fonts, real.bytes, 8);
    KVFontArray back;
    EXPECT_TRUE(ReadNamedStream(root, u"Attribute", stream, back, real.bytes, 8));
    // Reading with another key, or with none, has to report failure through the return value.
    EXPECT_FALSE(ReadNamedStream(root, u"Attribute", stream, back, wrong.bytes, 8));
    EXPECT_FALSE(ReadNamedStream(root, u"Attribute", stream, back, nullptr, 0));

    // Removed: the document writes without a key and reads back without one.
    DWORD flags = kDocFlagHasPassword;
    BYTE check = real.check;
    // Applying an all-zero digest is how a password is removed: the flag and the check byte are
    // both cleared.
    const Digest none{};
    KVDocPassword::ApplyToDocument(none.bytes, flags, check);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(check, 0);
    // Writing under the same name replaces the keyed stream, so the read without a key, which
    // failed above, now succeeds.
    WriteNamedStream(root, u"Attribute", stream, fonts, nullptr, 0);
    EXPECT_TRUE(ReadNamedStream(root, u"Attribute", stream, back, nullptr, 0));
    root->Release();
}
