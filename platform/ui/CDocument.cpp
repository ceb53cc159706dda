/*
 * Carries a document through new, open, save and close, and keeps its view list in step with each
 * view's back pointer. Loading and saving run Serialize over an archive, and a failure ends in
 * ReportSaveLoadException. Closing works through the views: their frames are destroyed, the views
 * take themselves off the list, and a template's document with auto-delete is deleted last. Before
 * a frame closes, CanCloseFrame can lead through SaveModified, DoFileSave and DoSave to
 * OnSaveDocument.
 */
#include "platform/ui/CDocument.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/WriteFaults.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CString AfxFormatString1(UINT textId, LPCTSTR argument)
{
    CString format;
    format.LoadString(textId);
    std::u16string text(static_cast<LPCTSTR>(format));
    const std::u16string value(argument ? argument : u"");
    // The search resumes behind the inserted value, so a value that itself holds "%1" is not
    // expanded again. With the value "a%1" put in at 0, the next search starts at 3.
    for (size_t at = text.find(u"%1"); at != std::u16string::npos; at = text.find(u"%1", at + value.size()))
        text.replace(at, 2, value);
    return CString(std::move(text));
}

void CDocument::SetPathName(LPCTSTR path, BOOL)
{
    m_strPathName = path ? path : u"";
    const std::u16string full(static_cast<LPCTSTR>(m_strPathName));
    const size_t slash = full.find_last_of(u"\\/");
    // The title is what follows the last slash of either kind: "\docs\a.txt" gives "a.txt", and a
    // path without a slash is taken whole. A null path leaves both path and title empty.
    SetTitle(CString(slash == std::u16string::npos ? full : full.substr(slash + 1)));
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName = CString();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR path)
{
    CFile file;
    CFileException error;
    // The file is opened before anything is emptied, so a path that cannot be opened leaves the
    // present document as it was.
    if (!file.Open(path, CFile::modeRead, &error)) {
        ReportSaveLoadException(path, &error, FALSE, document_ids::kFailedToOpen);
        return FALSE;
    }
    DeleteContents();
    // The flag stays set during the load and is cleared once Serialize and the archive's Close
    // have both returned without an exception.
    SetModifiedFlag(TRUE);
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CException& e) {
        // The archive is already destroyed by the unwinding here; the file, declared outside the
        // try, still exists. Whatever Serialize had read by then is thrown away.
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(path, &e, FALSE, document_ids::kFailedToOpen);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR path)
{
    const CString target(path ? path : u"");
    // The scratch file lies beside the target: "memo.dat" is first written as "memo.dat.saving".
    const CString scratch = target + u".saving";
    try {
        {
            CFile file(scratch, CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store);
            Serialize(ar);
            // The archive is closed before the file because it may still have buffered data to
            // write. Closing both by hand lets a late write error throw here, before the rename
            // can replace the old file.
            ar.Close();
            file.Close();
        }
        if (OsRename(HostPathFromHandset(scratch).c_str(), HostPathFromHandset(target).c_str()) != 0)
            AfxThrowFileException(CFileException::accessDenied, -1, target);
    } catch (CException& e) {
        // Reached from a failed write and from a failed rename alike; the target has not been
        // written to in either case.
        DeleteFileW(scratch);
        ReportSaveLoadException(path, &e, TRUE, document_ids::kFailedToSave);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

CDocument::~CDocument()
{
    // Views can outlive the document. Without this their destructors would call RemoveView on a
    // deleted object.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::OnCloseDocument()
{
    // Destroying a frame removes its view from the list, so the list is read afresh each time.
    const BOOL autoDelete = m_bAutoDelete;
    // With auto-delete left on, removing the last view would re-enter this method through
    // OnChangedViewList and delete the document in the middle of the loop.
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        // The view may be deleted by now, so its pointer is compared with the list before it is
        // used. Taking a leftover view off also keeps the loop from meeting the same front entry
        // forever.
        if (!m_viewList.empty() && m_viewList.front() == view)
            RemoveView(view);  // a view whose window was already gone
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Nothing may touch the document after this, callers included. The destructor takes it out of
    // its template.
    if (m_bAutoDelete && m_pDocTemplate)
        delete this;
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
        return;
    m_viewList.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
    // This comes last because it can close and delete the document when the list has become empty.
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete && m_pDocTemplate)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The loop runs over a copy, so an OnUpdate that adds or removes a view does not invalidate
    // the iteration.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    // With views in frames A and B, closing A asks nothing; closing B afterwards reaches
    // SaveModified.
    for (CView* view : m_viewList)
        if (view->GetParentFrame() != frame)
            return TRUE;  // another frame still shows it
    return SaveModified();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::ReportSaveLoadException(LPCTSTR path, CException* e, BOOL saving, UINT defaultId)
{
    if (dynamic_cast<CUserException*>(e))
        return;  // already reported
    if (!defaultId)
        defaultId = saving ? document_ids::kFailedToSave : document_ids::kFailedToOpen;
    CString text;
    if (auto* archive = dynamic_cast<CArchiveException*>(e)) {
        switch (archive->m_cause) {
        case CArchiveException::endOfFile:
        case CArchiveException::badIndex:
        case CArchiveException::badClass:
        case CArchiveException::badSchema:
            // An archive failure while saving, or one with another cause, leaves the text empty
            // and so gets the default message below.
            if (!saving)
                text.LoadString(document_ids::kInvalidFormat);
            break;
        default:
            break;
        }
    } else if (auto* file = dynamic_cast<CFileException*>(e)) {
        if (!saving && (file->m_cause == CFileException::sharingViolation ||
                        file->m_cause == CFileException::lockViolation))
            text = AfxFormatString1(document_ids::kSharingViolation, path);
    }
    if (text.IsEmpty())
        text.LoadString(defaultId);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strTitle;
    if (name.IsEmpty())
        name.LoadString(document_ids::kUntitled);
    switch (AfxMessageBox(AfxFormatString1(document_ids::kAskToSave, name), MB_YESNOCANCEL)) {
    case IDYES:
        // A save that fails returns FALSE, which keeps the frame open just as Cancel does.
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDocument::DoSave(LPCTSTR path, BOOL replace)
{
    // This layer has no save dialog: a save that has to ask for a name fails; a document that
    // asks overrides DoSave.
    if (!path || !*path)
        return FALSE;
    // The argument may point into m_strPathName, as it does from DoFileSave, and SetPathName
    // assigns to that string. The copy keeps the path valid.
    const CString target(path);
    if (!OnSaveDocument(target))
        return FALSE;
    if (replace)
        SetPathName(target);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // A file that is gone or read-only is not written in place: the save asks for a name.
    const DWORD attributes =
        m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(m_strPathName);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}
