// The password of a flat file: the file keeps a byte-by-byte transform of the password, and
// the sum of the password's bytes keys its body.
#include <cstring>
#include <memory>

#include "docmodel/KVDocPassword.h"
#include "legacy/KVFlatDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/CodePage.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr size_t kMinLength = 4;
constexpr size_t kMaxLength = 10;
// The captions of the document password prompt on opening.
constexpr UINT kCaptionPassword = 149;
constexpr UINT kPromptOpen = 159;

CString ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// One entry of the password dialog in the code page; false when the user cancelled.
bool AskEntry(KVPasswordDlg* dialog, std::string& entry)
{
    if (!dialog)
        return false;
    dialog->m_allowRemove = FALSE;
    dialog->SetTexts(ResourceText(kCaptionPassword), ResourceText(kPromptOpen));
    if (dialog->DoModal() != IDOK)
        return false;
    entry = Utf16ToCp949(dialog->GetPassword().Str());
    dialog->ClearPassword();
    return true;
}

// 1 when the entry's transform is the stored one (the key byte set either way).
int Matches(const std::string& entry, const BYTE* stored, size_t storedSize, BYTE& key)
{
    BYTE transform[kMaxLength + 1] = {};
    if (entry.size() > kMaxLength)
        return 0;
    if (!TransformPassword(reinterpret_cast<const BYTE*>(entry.data()), entry.size(), transform, key))
        return 0;
    const size_t storedLength = strnlen(reinterpret_cast<const char*>(stored), storedSize);
    return storedLength == entry.size() && std::memcmp(transform, stored, storedLength) == 0 ? 1 : 0;
}
}  // namespace

int TransformPassword(const BYTE* password, size_t length, BYTE* out, BYTE& key)
{
    if (!password || length < kMinLength)
        return 0;
    BYTE sum = 0;
    for (size_t i = 0; i < length; ++i) {
        sum = static_cast<BYTE>(sum + password[i]);
        // Each byte mixed with its place; never 0, so the transform stays one string.
        const unsigned mixed = (password[i] ^ 0xA5u) + 37u * static_cast<unsigned>(i + 1);
        out[i] = static_cast<BYTE>(mixed % 255u + 1u);
    }
    key = sum;
    return 1;
}

int AskFlatPassword(const BYTE* stored, size_t storedSize, BYTE& key)
{
    key = 0;
    if (!stored || storedSize == 0 || stored[0] == 0)
        return 0;
    std::unique_ptr<KVPasswordDlg> dialog =
        KVLegacyDoc::s_passwordDialogFactory ? KVLegacyDoc::s_passwordDialogFactory() : std::make_unique<KVPasswordDlg>();
    std::string entry;
    if (!AskEntry(dialog.get(), entry))
        return 0;
    if (entry.size() < kMinLength || entry.size() > kMaxLength)
        return 0;
    if (Matches(entry, stored, storedSize, key))
        return 1;
    if (!AskEntry(dialog.get(), entry))
        return 0;
    return Matches(entry, stored, storedSize, key);
}
