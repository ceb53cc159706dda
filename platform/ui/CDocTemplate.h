#pragma once
// Document templates: how a document, its frame and its view are made together. The template's
// resource string holds its document strings separated by line feeds (window title, document
// name, new-file name, filter name, filter extension, registry file-type id, type name).
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/ui/CCmdTarget.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // FALSE when the resource string has no such part.
    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
    virtual CDocument* CreateNewDocument();
    // A frame of the frame class, loaded with the template's resource id, with a view of the
    // view class showing the document; null when it cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;
    // The document's title from the document name ("이름없음"), else the untitled text.
    virtual void SetDefaultTitle(CDocument* doc);
    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    const std::vector<CDocument*>& GetDocuments() const { return m_docs; }

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

protected:
    std::vector<CDocument*> m_docs;
};

// The template of a program with one document at a time: opening or making a document replaces
// the one there is, in the same frame.
class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)

public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
    void AddDocument(CDocument* doc) override;
    void RemoveDocument(CDocument* doc) override;
    CDocument* GetOnlyDocument() const { return m_pOnlyDoc; }

protected:
    // The first steps of an open: the one document asked to save its changes (FALSE when the
    // user refuses) and the main frame, or a new document with a new frame made for it (the
    // failure message shown, FALSE). frameCreated tells whether the frame is new.
    BOOL PrepareDocumentAndFrame(CDocument*& doc, CFrameWnd*& frame, bool& frameCreated);

    CDocument* m_pOnlyDoc = nullptr;
};

// The class library's message of a document that could not be made.
inline constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
