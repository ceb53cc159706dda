// Text files opened as new documents.
#include <optional>
#include <string>
#include <string_view>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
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

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Text files made on this desktop are UTF-8: bytes that are well-formed UTF-8 throughout are
// read as such (its mark left out), any others as the Korean code page. Korean text in the code
// page is next to never well-formed UTF-8, and ASCII reads alike either way.
std::u16string DecodeEightBitText(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    if (std::optional<std::u16string> text = StrictUtf8ToUtf16(bytes))
        return *std::move(text);
    return Cp949ToUtf16(bytes);
}
}  // namespace

void CKivDoc::InsertImportedText(const std::u16string& text)
{
    KVPage* page = m_bodyPages && m_bodyPages->GetSize() > 0 ? m_bodyPages->GetAt(0) : nullptr;
    KVFrame* body = page && page->m_bodyList ? page->m_bodyList->GetHead() : nullptr;
    if (!body || !body->GetLineList())
        return;
    KVLineList* lines = body->GetLineList();
    // Every paragraph of the text is made like the new document's own one: its attributes, its
    // own line feed at the end, laid out when the document is.
    const KVLine* model = lines->GetHead();
    const WORD paraAtt = model ? model->m_paraAtt : 0;
    const WORD style = model ? model->m_styleNumber : 0;
    const LONG height = model ? model->m_height : 0;
    const KVCharNode* end = model && model->GetNodeCount() > 0 ? model->GetNode(model->GetNodeCount() - 1) : nullptr;
    const WORD textAtt = end ? end->attIndex : 0;
    auto newParagraph = [&] {
        auto* line = new KVLine;
        line->m_paraAtt = paraAtt;
        line->m_styleNumber = style;
        line->m_height = height;
        line->m_position = KVLine::kUnplaced;
        line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
        line->m_flags[2] |= line_flag::kNeedsLayout;
        return line;
    };
    auto endParagraph = [&](KVLine* line) {
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, textAtt, u'\n'});
        lines->AddTail(line);
    };
    lines->DeleteAll();
    KVLine* line = newParagraph();
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0)
            continue;
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endParagraph(line);
            line = newParagraph();
            continue;
        }
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, textAtt, c});
    }
    // What follows the last line break is a paragraph of its own; after a break at the very end
    // (or in an empty text) nothing follows, except that a document keeps one paragraph.
    if (line->GetNodeCount() > 0 || lines->IsEmpty())
        endParagraph(line);
    else
        delete line;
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
    // A NUL does not end the text: it is left out, so that a stray zero byte loses nothing
    // after it.
    std::erase(bytes, '\0');
    InsertImportedText(DecodeEightBitText(bytes));
    return this;
}
