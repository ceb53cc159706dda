#pragma once
// The document template of the word processor (resource 128: CKivDoc, CMainFrame, CKivView):
// opening a file of the own format detects its version first and converts an older one into a
// temporary file that is opened in its place.
#include "platform/base/CString.h"
#include "platform/storage/StorageInterfaces.h"
#include "platform/ui/CDocTemplate.h"

class CFrameWnd;
class CKivDoc;

// The version results of OpenWithVersionCheck beyond those of the version detection.
inline constexpr int kOpenCurrentVersion = 10;

class KVDocTemplate : public CSingleDocTemplate {
    DECLARE_DYNAMIC(KVDocTemplate)

public:
    using CSingleDocTemplate::CSingleDocTemplate;
    ~KVDocTemplate() override;

    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
    // The version of the file (10 current, 9 7.00; 7, 8 or 6, a flat file, converted into a
    // temporary file that path then names), or a failure below 1 after its message.
    int OpenWithVersionCheck(CString& path);
    // The same, telling whether the file's header was read (an empty file's is not).
    int OpenWithVersionCheck(CString& path, bool& headerRead);
    // The same, and for the current version the storage the header was read from, when it is
    // the one the load would open (DetectDocumentVersion's keep), else null.
    int OpenWithVersionCheck(CString& path, bool& headerRead, IStorage** checked);
    void AdoptConvertedDocument(CFrameWnd* frame, CKivDoc* doc, LPCTSTR requestedPath);
};

// The type code of a path's extension (quotation marks removed): -1 without an extension.
SHORT GetDocTypeFromExtension(LPCTSTR path);
// The zoom of the active view's edit context, 0 without one.
int GetActiveViewZoom();
// Marks the active document's stored pictures for a new generation of its image list.
void MarkActiveDocImages();
