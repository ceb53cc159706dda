#pragma once
// The document of the document/view framework: its file path and title, the modified flag, and
// the new, open, save and close steps that a concrete document overrides.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/CCmdTarget.h"

class CException;
class CDocTemplate;
class CView;
class CFrameWnd;

namespace document_ids {
inline constexpr UINT kFailedToOpen = 61697;     // "문서를 열지 못했습니다."
inline constexpr UINT kFailedToSave = 61698;     // "문서를 저장하지 못했습니다."
inline constexpr UINT kAskToSave = 61699;        // "%1의 변경 사항을 저장하시겠습니까?"
inline constexpr UINT kUntitled = 61443;         // "제목 없음"
inline constexpr UINT kInvalidFormat = 61728;    // "예기치 않은 파일 형식입니다."
inline constexpr UINT kSharingViolation = 61731; // "%1을(를) 읽을 수 없습니다. 다른 사용자가 열었습니다."
}  // namespace document_ids

// Replaces every "%1" of a message text by the argument.
CString AfxFormatString1(UINT textId, LPCTSTR argument);

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title) { m_strTitle = title; }
    const CString& GetPathName() const { return m_strPathName; }
    // Binds the document to a file; the title becomes the file's name.
    virtual void SetPathName(LPCTSTR path, BOOL addToRecentList = TRUE);

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    // Empties the document's data; the framework calls it before new and open and at close.
    virtual void DeleteContents() {}
    // Empties the document and forgets its file.
    virtual BOOL OnNewDocument();
    // Reads the whole file through Serialize; a failure is reported and the document emptied.
    virtual BOOL OnOpenDocument(LPCTSTR path);
    // Writes the document through Serialize into a new file put in place of the old one only
    // when complete, so that a failed save leaves the file as it was.
    virtual BOOL OnSaveDocument(LPCTSTR path);
    // Destroys the frames of the document's views, empties it, and deletes a document that a
    // template made (with auto-delete).
    virtual void OnCloseDocument();
    // Shows the message of a failed load or save: nothing for a failure already reported (the
    // user exception), the format message for a damaged archive, the sharing message for a
    // file another user holds, else the default message.
    virtual void ReportSaveLoadException(LPCTSTR path, CException* e, BOOL saving, UINT defaultId);
    // Asks whether to save a modified document: TRUE to go on, FALSE to stay.
    virtual BOOL SaveModified();
    // Saves to path (null: the document's own path); with replace the document is then bound to it.
    virtual BOOL DoSave(LPCTSTR path, BOOL replace = TRUE);
    virtual BOOL DoFileSave();

    // The views that show the document, in the order they were added.
    virtual void AddView(CView* view);
    virtual void RemoveView(CView* view);
    // A document of a template that lost its last view closes.
    virtual void OnChangedViewList();
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    // Calls OnUpdate of every view except the sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // Asks whether the frame may close: the last frame of a document asks SaveModified.
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // Commands reach the document after its view, then its template.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // A document of a template is deleted by its last closing (OnCloseDocument).
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    std::vector<CView*> m_viewList;
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
};
