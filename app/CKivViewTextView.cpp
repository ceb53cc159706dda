// The text view command: the document's saved file shown as plain text while the program holds
// an empty document, then the file opened again in the mode the view had.
#include "app/CDlgViewText.h"
#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kIdSaveBeforeTextView = 22160;
constexpr const char16_t* kSaveFirst = u"텍스트 보기를 위해 파일을 먼저 저장하여야 합니다.";
}  // namespace

void CKivView::OnTextView()
{
    m_previousMode = m_mode;
    const LONG previous = m_previousMode;
    CKivDoc* doc = GetDocument();
    if (!doc)
        return;
    const CString path = doc->GetPathName();
    if (path.IsEmpty()) {
        AfxMessageBox(kSaveFirst, MB_OK);
        return;
    }
    if (doc->IsModified()) {
        AfxMessageBox(kIdSaveBeforeTextView, MB_OK);
        return;
    }
    CKivApp* app = GetKivApp();
    if (!app)
        return;
    app->OnFileNew();
    {
        CDlgViewText dialog(path, this);
        dialog.DoModal();
    }
    app->OpenFromCommandLine(path);
    CKivView* view = CKivView::FromDocument(GetActiveKivDoc());
    if (!view)
        return;
    if (KVCaret* caret = view->GetCaret())
        caret->Update();
    view->m_mode = previous;
    switch (previous) {
    case view_mode::kSelect: view->OnSelectMode(); break;
    case view_mode::kView: view->OnViewMode(); break;
    default: view->OnEditMode(); break;
    }
    view->Invalidate(TRUE);
}
