// Text files opened as new documents.
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "editing/KVCaret.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"

namespace {
// Larger text files are refused rather than held whole in memory.
constexpr ULONGLONG kMaxImportBytes = 64ull * 1024 * 1024;

bool ReadWholeFile(LPCTSTR path, std::string& bytes)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    const ULONGLONG length = file.GetLength();
    if (length > kMaxImportBytes)
        return false;
    bytes.resize(static_cast<size_t>(length));
    return bytes.empty() || file.Read(bytes.data(), static_cast<UINT>(length)) == length;
}
}  // namespace

void CKivDoc::InsertImportedText(const std::u16string& text)
{
    KVPage* page = m_bodyPages && m_bodyPages->GetSize() > 0 ? m_bodyPages->GetAt(0) : nullptr;
    KVFrame* body = page && page->m_bodyList ? page->m_bodyList->GetHead() : nullptr;
    if (!body || !body->GetLineList())
        return;
    KVLineList* lines = body->GetLineList();
    lines->DeleteAll();
    auto* line = new KVLine;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0)
            continue;
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            line->EnsureNodes().Add(KVCharNode{0, 0, 0, u'\n'});
            lines->AddTail(line);
            line = new KVLine;
            continue;
        }
        line->EnsureNodes().Add(KVCharNode{0, 0, 0, c});
    }
    // What follows the last line break stays in the document's own last paragraph, which has no
    // line feed of its own (like the empty line of a new document).
    lines->AddTail(line);
    // The caret stood on a line of the body just replaced: it goes to the start of the text.
    if (KVCaret* caret = GetCaret(); caret && caret->m_frame == body) {
        caret->m_line = caret->m_anchorLine = lines->GetHead();
        caret->m_offset = caret->m_anchorOffset = 0;
    }
    SetModifiedFlag(TRUE);
}

CKivDoc* CKivDoc::ImportUnicodeText(LPCTSTR path)
{
    if (!path || !IsUnicodeTextFile(path))
        return nullptr;
    m_bNewDocument = FALSE;
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() < 2)
        return nullptr;
    std::u16string text;
    text.reserve((bytes.size() - 2) / 2);
    // An odd last byte is not a whole unit and is left out.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<BYTE>(bytes[i]) |
                                             static_cast<BYTE>(bytes[i + 1]) << 8));
    if (!text.empty())
        InsertImportedText(text);
    return this;
}

CKivDoc* CKivDoc::ImportCodePageText(LPCTSTR path)
{
    if (!path || IsUnicodeTextFile(path))
        return nullptr;
    m_bNewDocument = FALSE;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return nullptr;
    if (bytes.empty())
        return this;
    // A NUL does not end the text: each run between NULs is converted, so that a stray zero
    // byte loses nothing after it.
    std::u16string text;
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        text += Cp949ToUtf16(std::string_view(bytes).substr(start, end - start));
        start = end + 1;
    }
    InsertImportedText(text);
    return this;
}
