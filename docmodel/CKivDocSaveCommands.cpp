// The Save and Save As commands and the framework's DoSave: which name and format a save takes.
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVDocPrompts.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace {
constexpr UINT kIdOlderVersionLosesData = 164;
constexpr UINT kIdReadOnlyTarget = 21536;
constexpr int kProposedNameLength = 22;

bool EndsWithNoCase(const CString& text, LPCTSTR suffix)
{
    const int length = static_cast<int>(std::u16string_view(suffix).size());
    return text.GetLength() >= length && text.Right(length).CompareNoCase(suffix) == 0;
}

bool IsOlderVersion(int type)
{
    return type == kivdoc_formats::kOlderVersion7 || type == kivdoc_formats::kOlderVersion56;
}

// Formats whose save binds the document to the target.
bool BindsToTarget(int type)
{
    return (type >= 0 && type <= 4) || type == 12 || type == kivdoc_formats::kOlderVersion56;
}

bool IsReadOnlyFile(const CString& path)
{
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The name up to the first character a file name cannot hold.
CString CutAtForbiddenCharacter(const CString& name)
{
    const std::u16string text(static_cast<LPCTSTR>(name));
    return CString(text.substr(0, text.find_first_of(u"\"><*:?|/\\\t")));
}
}  // namespace

KVLine* CKivDoc::GetFirstTextLine() const
{
    KVPageArray* pages = GetPageArray();
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        if (KVPage* page = pages->GetAt(i))
            if (KVLine* line = page->GetFirstLine())
                return line;
    return nullptr;
}

CString CKivDoc::ProposeSaveName() const
{
    // Paragraph by paragraph from the start of the text: the first that holds more than one
    // character (its paragraph end counted) gives the name when it holds only text.
    KVLine* line = GetFirstTextLine();
    while (line) {
        std::u16string text;
        int characters = 0;
        bool onlyText = true;
        bool ended = false;
        for (; line && !ended; line = GetNextLineInFlow(line)) {
            for (int i = 0; i < line->GetNodeCount(); ++i) {
                const KVCharNode& node = *line->GetNode(i);
                ++characters;
                if (node.IsLineFeed()) {
                    ended = true;
                    break;
                }
                if (node.kind != node_kind::kText)
                    onlyText = false;
                else if (text.size() < kProposedNameLength)
                    text.push_back(static_cast<char16_t>(node.Code()));
            }
        }
        if (characters > 1) {
            if (onlyText) {
                const CString name = CutAtForbiddenCharacter(CString(text));
                if (!name.IsEmpty())
                    return name;
            }
            break;
        }
    }
    return CutAtForbiddenCharacter(GetTitle());
}

BOOL CKivDoc::SaveDocument()
{
    if ((m_flags & kivdoc_flags::kReadOnly) && !(m_flags2 & kivdoc_flags2::kRestricted) &&
        !g_documentBusy)
        return FALSE;
    // A backup or automatic-save file is never written over: it is saved under a new name.
    if (EndsWithNoCase(m_strPathName, u".sav") || EndsWithNoCase(m_strPathName, u".bkg"))
        return SaveDocumentAs();
    return DoFileSave();
}

BOOL CKivDoc::SaveDocumentAs()
{
    if (m_flags2 & kivdoc_flags2::kRestricted)
        return FALSE;
    if (!(m_flags & kivdoc_flags::kReadOnly))
        return DoSave(nullptr, TRUE);
    // A read-only document saves a copy and stays what it was.
    m_bRemember = FALSE;
    m_flags &= ~kivdoc_flags::kReadOnly;
    const BOOL ok = DoSave(nullptr, FALSE);
    m_flags |= kivdoc_flags::kReadOnly;
    return ok;
}

BOOL CKivDoc::AskSaveTarget(BOOL replace, CString& target)
{
    target = m_strPathName;
    if (target.IsEmpty() && replace)
        target = ProposeSaveName();
    int format = m_docType;
    int outFlag = 0;
    if (!ChooseSaveFile(nullptr, kFileDialogSave, target, &format, &outFlag, nullptr))
        return FALSE;
    if (IsOlderVersion(format) &&
        MessageBoxById(kIdOlderVersionLosesData, 0, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    m_dialogType = static_cast<SHORT>(format);
    m_docType = static_cast<SHORT>(format);
    return TRUE;
}

BOOL CKivDoc::DoSave(LPCTSTR path, BOOL replace)
{
    m_bSaving = TRUE;
    const SHORT type = m_docType;
    const BOOL wasModified = IsModified();
    const auto finish = [this](BOOL result) {
        m_bSaving = FALSE;
        // Every save ends with the document remembering its file again.
        m_bRemember = TRUE;
        return result;
    };

    CString target(path ? path : u"");
    bool ask = target.IsEmpty();
    if (!ask) {
        if (IsOlderVersion(type)) {
            // The Save command writes the current format under the same name.
            if (m_bSaveCommand)
                m_docType = kivdoc_formats::kDocument;
        } else if (type == kivdoc_formats::kHwp || type == kivdoc_formats::kWord ||
                   type == kivdoc_formats::kHtml) {
            ask = true;  // an imported document is not written back over its source
        } else if (EndsWithNoCase(m_strPathName, u".htm") ||
                   EndsWithNoCase(m_strPathName, u".html")) {
            m_docType = kivdoc_formats::kHtml;
            if (!IsModified())
                return finish(TRUE);
        }
    }
    if (ask && !AskSaveTarget(replace, target)) {
        m_docType = type;
        return finish(FALSE);
    }
    if (IsReadOnlyFile(target)) {
        MessageBoxById(kIdReadOnlyTarget, 0, MB_ICONEXCLAMATION);
        m_docType = type;
        return finish(FALSE);
    }

    BOOL ok;
    {
        CWaitCursor wait;
        if (!replace)
            m_bRemember = FALSE;  // a copy leaves the document with its own file
        ok = SaveAs(target, m_docType);
    }
    if (!ok) {
        m_docType = type;
        return finish(FALSE);
    }
    if (replace && BindsToTarget(m_docType)) {
        SetPathName(target);
    } else {
        if (m_docType != kivdoc_formats::kHtml)
            m_docType = type;
        CDocument::SetModifiedFlag(wasModified);
    }
    return finish(TRUE);
}
