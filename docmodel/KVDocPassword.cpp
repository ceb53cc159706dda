/*
 * Turns a typed password into an 8-byte digest and a check byte, and runs the dialogs for opening
 * a protected document and for setting, changing or removing its password. KVPasswordDlg collects
 * an entry and repeats the prompt until the entry is acceptable or cancelled. KVDocPassword
 * converts that entry to ANSI bytes, digests it and compares the result with the current digest or
 * the stored check byte. SetCurrentDigest has to run before SetOrChange, which otherwise sees no
 * existing password and skips the question for the old one.
 */
#include "docmodel/KVDocPassword.h"

#include <cstring>
#include <string.h>

#include <array>
#include <vector>

#include "docmodel/KVDocPrompts.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr int kMinimumBytes = 4;
constexpr int kMaxAttemptsOnOpen = 3;
// The ANSI form of at most 256 characters: two bytes each and the terminator.
constexpr int kAnsiBufferSize = 2 * 256 + 1;

constexpr UINT kAskRemove = 148;
constexpr UINT kCaptionPassword = 149;
constexpr UINT kTooShort = 150;
constexpr UINT kCaptionError = 151;
constexpr UINT kMismatch = 152;
constexpr UINT kCaptionChange = 153;
constexpr UINT kPromptOld = 154;
constexpr UINT kCaptionSet = 155;
constexpr UINT kPromptNew = 156;
constexpr UINT kCaptionConfirm = 157;
constexpr UINT kPromptConfirm = 158;
constexpr UINT kPromptOpen = 159;
constexpr UINT kDefaultCaption = 146;
constexpr UINT kDefaultPrompt = 147;

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

// The substitution table: a fixed permutation of 0..255 made by a seeded shuffle, so that the
// table is the same in every build.
constexpr std::array<BYTE, 256> MakeTable()
{
    std::array<BYTE, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<BYTE>(i);
    uint32_t seed = 0x6D6C7632u;
    // The swaps run from the top index down, with j between 0 and i, so the table stays a
    // permutation whatever the seed yields. The unsigned arithmetic wraps by definition, and the
    // shift by 8 skips the low bits, which repeat quickly in a generator of this kind. Changing a
    // constant or the order changes every digest, and existing documents would then refuse their
    // passwords.
    for (int i = 255; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        const int j = static_cast<int>((seed >> 8) % static_cast<uint32_t>(i + 1));
        const BYTE tmp = t[i];
        t[i] = t[j];
        t[j] = tmp;
    }
    return t;
}
constexpr std::array<BYTE, 256> kTable = MakeTable();

bool AllZero(const BYTE* digest)
{
    for (int i = 0; i < kPasswordDigestSize; ++i)
        if (digest[i])
            return false;
    return true;
}

// Folds the digest into one byte by XOR: 01 02 04 followed by zeros gives 07. An all-zero digest
// gives 0, the value ApplyToDocument stores for no password.
BYTE CheckOf(const BYTE* digest)
{
    BYTE c = 0;
    for (int i = 0; i < kPasswordDigestSize; ++i)
        c ^= digest[i];
    return c;
}
}  // namespace

void SecureZero(void* data, size_t size)
{
    // explicit_bzero is used because a plain memset of memory that is not read again may be
    // optimised away.
    if (data && size)
        explicit_bzero(data, size);
}

char* WideToMultiByte(char* buffer, LPCWSTR wide, int bufferSize, UINT codePage)
{
    if (!buffer || !wide || bufferSize <= 0)
        return nullptr;
    // The length -1 converts the terminator too, so callers can use strlen on the result. A buffer
    // that is too small makes the call return 0.
    if (WideCharToMultiByte(codePage, 0, wide, -1, buffer, bufferSize, nullptr, nullptr) == 0)
        return nullptr;
    return buffer;
}

// ---------------------------------------------------------------------------------------------

KVPasswordDlg::KVPasswordDlg() : m_caption(Text(kDefaultCaption)), m_prompt(Text(kDefaultPrompt)) {}

KVPasswordDlg::~KVPasswordDlg()
{
    ClearPassword();
}

void KVPasswordDlg::ClearPassword()
{
    std::u16string& s = m_password.Str();
    // The characters are overwritten first, since clear() only resets the length and would leave
    // them in the buffer.
    SecureZero(s.data(), s.size() * sizeof(char16_t));
    s.clear();
}

void KVPasswordDlg::SetTexts(const CString& caption, const CString& prompt)
{
    m_caption = caption;
    m_prompt = prompt;
    ClearPassword();
}

BOOL KVPasswordDlg::GetEntry(CString& entry)
{
    return AskDocPassword(m_caption, m_prompt, m_maxLength, entry);
}

// Loops until the entry is cancelled or OnOK accepts it, so a refused entry never reaches the
// caller. The raw text is wiped as soon as its first m_maxLength characters are copied, and on
// Cancel that copy is wiped as well.
int KVPasswordDlg::DoModal()
{
    for (;;) {
        ClearPassword();
        CString entry;
        const BOOL confirmed = GetEntry(entry);
        std::u16string& text = entry.Str();
        // The edit control takes no more than the maximum length.
        const size_t keep = text.size() < size_t(m_maxLength) ? text.size() : size_t(m_maxLength);
        m_password.Str().assign(text, 0, keep);
        SecureZero(text.data(), text.size() * sizeof(char16_t));
        if (!confirmed) {
            ClearPassword();
            return IDCANCEL;
        }
        if (OnOK())
            return IDOK;
    }
}

BOOL KVPasswordDlg::OnOK()
{
    // An empty entry means removal only when a password exists and the caller allows it; answering
    // No returns FALSE and DoModal asks again. In the other cases an empty entry falls through to
    // the length test and is refused as too short.
    if (m_hasPassword && m_allowRemove && m_password.IsEmpty())
        return AfxMessageBox(Text(kAskRemove), MB_YESNO | MB_ICONINFORMATION) == IDYES;
    if (m_password.GetLength() >= kMinimumBytes)
        return TRUE;
    MessageBoxW(nullptr, Text(kTooShort), Text(kCaptionError), MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

// ---------------------------------------------------------------------------------------------

KVDocPassword::KVDocPassword(std::unique_ptr<KVPasswordDlg> dialog)
    : m_dialog(dialog ? std::move(dialog) : std::make_unique<KVPasswordDlg>())
{
}

KVDocPassword::~KVDocPassword()
{
    SecureZero(m_lastDigest, sizeof m_lastDigest);
    SecureZero(m_currentDigest, sizeof m_currentDigest);
}

int KVDocPassword::ComputeDigest(const BYTE* password, int length, BYTE* digest, BYTE* check)
{
    if (!password || length < kMinimumBytes || !digest || !check)
        return 0;
    BYTE state[kPasswordDigestSize] = {0x3A, 0xC5, 0x1F, 0x92, 0x6E, 0xB7, 0x04, 0xD8};
    // Four passes over the password, each byte mixed into one lane and carried into the next,
    // so that every byte reaches every lane.
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 0; i < length; ++i) {
            // The lane shifts by one with each pass, so a byte meets a different lane each time.
            // For i = 10 and pass = 2 the lane is 12 % 8 = 4, the next lane is 5, and the position
            // term 312 is cut to its low byte, 56. That term makes the same letters in another
            // order mix differently.
            const int lane = (i + pass) % kPasswordDigestSize;
            const int next = (lane + 1) % kPasswordDigestSize;
            const BYTE mixed = kTable[static_cast<BYTE>(state[lane] ^ password[i] ^ (i * 31 + pass))];
            state[lane] = mixed;
            state[next] = kTable[static_cast<BYTE>(state[next] + mixed)];
        }
        // Lanes are folded in sequence, each using the value just updated, and lane 7 wraps round
        // into lane 0. The length takes part here as well.
        for (int lane = 0; lane < kPasswordDigestSize; ++lane)
            state[(lane + 1) % kPasswordDigestSize] ^=
                kTable[static_cast<BYTE>(state[lane] + length + pass)];
    }
    // An all-zero digest means "no password".
    if (AllZero(state))
        state[0] = 1;
    std::memcpy(digest, state, kPasswordDigestSize);
    *check = CheckOf(state);
    SecureZero(state, sizeof state);
    return 1;
}

int KVDocPassword::VerifyCheckByte(const BYTE* password, int length, BYTE storedCheck)
{
    BYTE digest[kPasswordDigestSize];
    BYTE check = 0;
    // A refused password leaves digest unset, and the && keeps the check from being compared in
    // that case.
    const int ok = ComputeDigest(password, length, digest, &check) && check == storedCheck;
    SecureZero(digest, sizeof digest);
    return ok;
}

int KVDocPassword::VerifyDigest(const BYTE* password, int length, const BYTE* storedDigest)
{
    if (!storedDigest)
        return 0;
    BYTE digest[kPasswordDigestSize];
    BYTE check = 0;
    const int ok = ComputeDigest(password, length, digest, &check) &&
                   std::memcmp(digest, storedDigest, kPasswordDigestSize) == 0;
    SecureZero(digest, sizeof digest);
    return ok;
}

void KVDocPassword::SetCurrentDigest(const BYTE* digest, int maxLength)
{
    if (digest)
        std::memcpy(m_currentDigest, digest, kPasswordDigestSize);
    else
        SecureZero(m_currentDigest, sizeof m_currentDigest);
    m_maxLength = maxLength;
    m_dialog->m_maxLength = maxLength;
    // The dialog's flag follows the digest, so passing null or eight zero bytes also turns off the
    // removal question in OnOK.
    m_dialog->m_hasPassword = !AllZero(m_currentDigest);
}

BOOL KVDocPassword::DigestOfEntry(BYTE* digest, BYTE* check)
{
    std::vector<char> ansi(kAnsiBufferSize, 0);
    BOOL ok = FALSE;
    // Code page 0 is the ANSI code page, so the digest depends on the system's setting for
    // characters outside ASCII. An entry whose ANSI form exceeds 512 bytes fails to convert and is
    // refused. Both the bytes and the dialog's entry are wiped whatever the outcome, so
    // GetPassword is empty afterwards.
    if (WideToMultiByte(ansi.data(), m_dialog->GetPassword(), kAnsiBufferSize, 0))
        ok = ComputeDigest(reinterpret_cast<const BYTE*>(ansi.data()),
                           static_cast<int>(std::strlen(ansi.data())), digest, check);
    SecureZero(ansi.data(), ansi.size());
    m_dialog->ClearPassword();
    return ok;
}

int KVDocPassword::SetOrChange(BYTE* digest, BYTE* check)
{
    if (!digest || !check)
        return 0;
    KVPasswordDlg& dlg = *m_dialog;
    const bool hasPassword = !AllZero(m_currentDigest);
    dlg.m_hasPassword = hasPassword;
    BYTE entered[kPasswordDigestSize];
    BYTE enteredCheck = 0;
    // Clears the entered digest on every way out of the function, including the early returns on
    // Cancel.
    struct Wipe {
        BYTE* p;
        ~Wipe() { SecureZero(p, kPasswordDigestSize); }
    } wipe{entered};

    if (hasPassword) {
        dlg.m_allowRemove = FALSE;
        // The old password may be tried without limit; only a match or Cancel leaves this loop.
        for (;;) {
            dlg.SetTexts(Text(kCaptionChange), Text(kPromptOld));
            if (dlg.DoModal() != IDOK)
                return 0;
            if (DigestOfEntry(entered, &enteredCheck) &&
                std::memcmp(entered, m_currentDigest, kPasswordDigestSize) == 0)
                break;
        }
    }
    for (;;) {
        dlg.m_allowRemove = TRUE;
        dlg.SetTexts(Text(kCaptionSet), Text(kPromptNew));
        if (dlg.DoModal() != IDOK)
            return 0;
        // This test has to come before DigestOfEntry, which empties the entry. OnOK lets an empty
        // entry through only after the user has agreed to the removal, so it is reported as
        // success with an all-zero digest.
        if (dlg.GetPassword().IsEmpty()) {
            SecureZero(digest, kPasswordDigestSize);
            *check = 0;
            return 1;
        }
        if (!DigestOfEntry(m_lastDigest, &enteredCheck))
            continue;
        dlg.m_allowRemove = FALSE;
        dlg.SetTexts(Text(kCaptionConfirm), Text(kPromptConfirm));
        if (dlg.DoModal() != IDOK)
            return 0;
        BYTE confirmCheck = 0;
        // A confirmation that differs goes back to the new-password prompt, not to the old one.
        // The outputs are written only after both digests agree, and m_currentDigest keeps its old
        // value until SetCurrentDigest is called.
        if (!DigestOfEntry(entered, &confirmCheck) ||
            std::memcmp(entered, m_lastDigest, kPasswordDigestSize) != 0)
            continue;
        std::memcpy(digest, m_lastDigest, kPasswordDigestSize);
        *check = enteredCheck;
        return 1;
    }
}

int KVDocPassword::CheckOnOpen(BYTE* digest, BYTE storedCheck)
{
    if (!digest)
        return 0;
    KVPasswordDlg& dlg = *m_dialog;
    dlg.m_allowRemove = FALSE;
    // An entry that OnOK refuses as too short is asked for again inside DoModal and uses up no
    // attempt. Cancel ends the check at once, and digest is written only on a match.
    for (int attempt = 0; attempt < kMaxAttemptsOnOpen; ++attempt) {
        dlg.SetTexts(Text(kCaptionPassword), Text(kPromptOpen));
        if (dlg.DoModal() != IDOK)
            return 0;
        BYTE check = 0;
        if (DigestOfEntry(m_lastDigest, &check) && check == storedCheck) {
            std::memcpy(digest, m_lastDigest, kPasswordDigestSize);
            SecureZero(m_lastDigest, sizeof m_lastDigest);
            return 1;
        }
        SecureZero(m_lastDigest, sizeof m_lastDigest);
    }
    return 0;
}

void KVDocPassword::RequireOnOpen(BYTE* digest, BYTE storedCheck)
{
    if (CheckOnOpen(digest, storedCheck))
        return;
    // Cancel ends here too, because CheckOnOpen returns 0 both for it and for three wrong entries.
    MessageBoxW(nullptr, Text(kMismatch), Text(kCaptionError), MB_OK | MB_ICONERROR);
    AfxThrowArchiveException(CArchiveException::genericException);
}

void KVDocPassword::ApplyToDocument(const BYTE* digest, DWORD& flags, BYTE& check)
{
    if (digest && !AllZero(digest)) {
        flags |= kDocFlagHasPassword;
        check = CheckOf(digest);
    } else {
        flags &= ~kDocFlagHasPassword;
        check = 0;
    }
}
