#pragma once
// The document password. An 8-byte digest of the password keys the XOR layer of the document's
// compressed streams, and a one-byte check value of the digest, stored in the document, lets a
// wrong entry be refused before anything is decoded.
//
// This is an obfuscation of the stored streams, not encryption: the key is short and the XOR
// layer does not resist analysis. The password itself is never logged, shown or written
// anywhere; every buffer that held it or its digest is cleared after use.
#include <memory>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

inline constexpr DWORD kDocFlagHasPassword = 0x400;
inline constexpr int kPasswordDigestSize = 8;

// The entry dialog of the password flows: caption, prompt, the password-style entry, and the
// checks of its OK button. GetEntry shows the window (tests replace it).
class KVPasswordDlg {
public:
    KVPasswordDlg();
    virtual ~KVPasswordDlg();
    KVPasswordDlg(const KVPasswordDlg&) = delete;
    KVPasswordDlg& operator=(const KVPasswordDlg&) = delete;

    // Sets both texts and empties the entry.
    void SetTexts(const CString& caption, const CString& prompt);
    // IDOK with the entry in GetPassword, or IDCANCEL.
    int DoModal();
    // The OK button: TRUE when the dialog may close.
    BOOL OnOK();

    const CString& GetPassword() const { return m_password; }
    // Overwrites the entry before it is dropped.
    void ClearPassword();

    CString m_caption;
    CString m_prompt;
    int m_maxLength = 256;
    BOOL m_hasPassword = FALSE;
    BOOL m_allowRemove = FALSE;

protected:
    // Shows the window until the user confirms (TRUE, the text in entry) or cancels.
    virtual BOOL GetEntry(CString& entry);

private:
    CString m_password;
};

class KVDocPassword {
public:
    // The dialog is owned; null gives the standard one.
    explicit KVDocPassword(std::unique_ptr<KVPasswordDlg> dialog = nullptr);
    ~KVDocPassword();
    KVDocPassword(const KVDocPassword&) = delete;
    KVDocPassword& operator=(const KVDocPassword&) = delete;

    // 1 with the digest and its check byte (XOR of the digest bytes); 0, outputs untouched, for
    // a null or empty password, fewer than 4 bytes, or null outputs.
    static int ComputeDigest(const BYTE* password, int length, BYTE* digest, BYTE* check);
    static int VerifyCheckByte(const BYTE* password, int length, BYTE storedCheck);
    static int VerifyDigest(const BYTE* password, int length, const BYTE* storedDigest);

    void SetCurrentDigest(const BYTE* digest, int maxLength);
    // The set-or-change flow: 1 with the new digest (all zero: removed) and check byte, 0 when
    // the user cancelled (digest untouched).
    int SetOrChange(BYTE* digest, BYTE* check);
    // The check on opening: 1 with the entry's digest, 0 after three wrong entries or Cancel.
    int CheckOnOpen(BYTE* digest, BYTE storedCheck);
    // The loader's form: on a refused entry shows "암호가 일치하지 않습니다." and throws the
    // archive exception that stops the document from opening.
    void RequireOnOpen(BYTE* digest, BYTE storedCheck);

    // The document's flag and check byte for a digest (all zero: no password).
    static void ApplyToDocument(const BYTE* digest, DWORD& flags, BYTE& check);

    KVPasswordDlg& Dialog() { return *m_dialog; }

private:
    // The digest of the dialog's entry; FALSE when the entry is refused. The entry is cleared.
    BOOL DigestOfEntry(BYTE* digest, BYTE* check);

    std::unique_ptr<KVPasswordDlg> m_dialog;
    BYTE m_lastDigest[kPasswordDigestSize] = {};
    BYTE m_currentDigest[kPasswordDigestSize] = {};
    int m_maxLength = 256;
};

// A wide string in a code page (0: the ANSI code page) into buffer; null when it does not fit or
// cannot be converted.
char* WideToMultiByte(char* buffer, LPCWSTR wide, int bufferSize, UINT codePage);

// Overwrites memory that held a secret, so that it does not linger after use.
void SecureZero(void* data, size_t size);
