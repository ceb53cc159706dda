/*
 * Ties a resource id to a document, a frame and a view class, and opens documents with them.
 * OpenDocumentFile has PrepareDocumentAndFrame reuse or make the document and frame, then empties
 * or loads the document, and last lets the frame do its initial update. Document and template
 * point at each other, and AddDocument and RemoveDocument keep both sides in step. In the
 * single-document template the one document is reused for each later open.
 */
#include "platform/ui/CDocTemplate.h"

#include <algorithm>

#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

// Deletes the documents still listed. It walks a copy, so a change to m_docs during a deletion
// cannot upset the loop, and clears each back pointer first, so no document refers to the dying
// template.
CDocTemplate::~CDocTemplate()
{
    const std::vector<CDocument*> docs = m_docs;
    for (CDocument* doc : docs) {
        doc->m_pDocTemplate = nullptr;
        delete doc;
    }
}

// Picks one part of a resource string split by line feeds. For "A\nB\nC" and index 1, start moves
// to 2, the next line feed is at 3, and the text is "B". Index 3 finds no third line feed and
// gives FALSE with the text empty.
BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    text = CString();
    CString all;
    if (!all.LoadString(m_nIDResource))
        return FALSE;
    const std::u16string s(static_cast<LPCTSTR>(all));
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t lf = s.find(u'\n', start);
        if (lf == std::u16string::npos)
            return FALSE;
        start = lf + 1;
    }
    const size_t end = s.find(u'\n', start);
    text = CString(s.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    return TRUE;
}

namespace {
// A new object of the class when it is one of T, else null (and nothing left behind).
template <typename T>
T* CreateAs(CRuntimeClass* runtimeClass)
{
    CObject* object = runtimeClass ? runtimeClass->CreateObject() : nullptr;
    auto* typed = dynamic_cast<T*>(object);
    if (!typed)
        delete object;
    return typed;
}
}  // namespace

CDocument* CDocTemplate::CreateNewDocument()
{
    auto* doc = CreateAs<CDocument>(m_pDocClass);
    if (!doc)
        return nullptr;
    // Virtual, so a single-document template also records the document as its only one.
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd*)
{
    auto* frame = CreateAs<CFrameWnd>(m_pFrameClass);
    if (!frame)
        return nullptr;
    // Tells LoadFrame which document and view class to use; it is a local, valid only during that
    // call.
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = frame;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        if (!frame->m_hWnd)
            delete frame;  // a frame whose window never lived does not delete itself
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible)
{
    if (frame)
        frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString title;
    // A missing part and an empty one both fall back to the general title.
    if (!GetDocString(title, docName) || title.IsEmpty())
        title.LoadString(61443);  // "제목 없음"
    doc->SetTitle(title);
}

void CDocTemplate::AddDocument(CDocument* doc)
{
    // Adding a document twice lists it once.
    if (std::find(m_docs.begin(), m_docs.end(), doc) == m_docs.end())
        m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    std::erase(m_docs, doc);
    // A document that already belongs to another template keeps that pointer. The document itself
    // is not deleted here.
    if (doc->m_pDocTemplate == this)
        doc->m_pDocTemplate = nullptr;
}

CSingleDocTemplate::~CSingleDocTemplate() = default;

void CSingleDocTemplate::AddDocument(CDocument* doc)
{
    CDocTemplate::AddDocument(doc);
    m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc)
{
    CDocTemplate::RemoveDocument(doc);
    // Forgetting the document makes the next open create a new one.
    if (m_pOnlyDoc == doc)
        m_pOnlyDoc = nullptr;
}

BOOL CSingleDocTemplate::PrepareDocumentAndFrame(CDocument*& doc, CFrameWnd*& frame, bool& frameCreated)
{
    doc = m_pOnlyDoc;
    frame = nullptr;
    frameCreated = false;
    bool created = false;
    if (doc) {
        // FALSE here calls off the whole open and leaves the current document and frame as they
        // were.
        if (!doc->SaveModified())
            return FALSE;
        CWinApp* app = AfxGetApp();
        // Null when there is no main window or it is no CFrameWnd; a new frame is then made for
        // the existing document.
        frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    } else {
        doc = CreateNewDocument();
        created = true;
    }
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return FALSE;
    }
    if (!frame) {
        // Auto-delete is off while the frame is made, so that a half-built frame coming down does
        // not take the document along: it is still used below, and deleted there if it is new.
        const BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            // Only a document made in this call is deleted; a reused one stays with the template.
            if (created)
                delete doc;
            doc = nullptr;
            return FALSE;
        }
        frameCreated = true;
    }
    return TRUE;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* doc = nullptr;
    CFrameWnd* frame = nullptr;
    bool frameCreated = false;
    if (!PrepareDocumentAndFrame(doc, frame, frameCreated))
        return nullptr;
    // A null or empty path asks for a new, untitled document.
    if (!path || !*path) {
        SetDefaultTitle(doc);
        if (!makeVisible)
            doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument()) {
            // Only a frame made in this call is destroyed; a reused one stays open.
            if (frameCreated)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(path)) {
            if (frameCreated) {
                frame->DestroyWindow();  // takes the new document with its view
            } else if (doc->IsModified()) {
                // The failed open had already changed the old contents: an empty document
                // takes their place.
                SetDefaultTitle(doc);
                doc->OnNewDocument();
            } else {
                doc->SetModifiedFlag(FALSE);
            }
            return nullptr;
        }
        // The path is taken over only after the load succeeded.
        doc->SetPathName(path);
    }
    CWinApp* app = AfxGetApp();
    // The first frame becomes the main window, which is where PrepareDocumentAndFrame finds it on
    // the next open. This is done before the initial update, so code run there can already reach
    // it.
    if (frameCreated && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}
