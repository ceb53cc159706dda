// The view's file and document commands: close, save, save as, the document password and the
// print-preview switches. Each save first hands the view's state to the document; the writing
// is the document's own.
#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVDocPassword.h"
#include "docmodel/KVKivOp.h"
#include "platform/ui/CFrameWnd.h"

#include <cstring>

namespace {
constexpr UINT kIdCopyAs = 21792;
constexpr int kPasswordLimit = 256;

bool IsReadOnly(const CKivDoc& doc) { return (doc.m_flags & kivdoc_flags::kReadOnly) != 0; }
bool IsSaveLocked(const CKivDoc& doc) { return (doc.m_flags2 & kivdoc_flags2::kRestricted) != 0; }
}  // namespace

void CKivView::PrepareDocumentForSave()
{
    CKivDoc* doc = GetDocument();
    if (!doc)
        return;
    // The zoom, visible pages, scroll origin and current page are stored with the document.
    if (m_kivOp && doc->m_kivOp)
        doc->m_kivOp->CopyFrom(*m_kivOp);
    CompleteImeComposition();
}

void CKivView::OnFileSave()
{
    CKivDoc* doc = GetDocument();
    if (!doc || (IsReadOnly(*doc) && !IsSaveLocked(*doc)))
        return;
    PrepareDocumentForSave();
    doc->m_bSaveCommand = TRUE;
    doc->SaveDocument();
    doc->m_bSaveCommand = FALSE;
}

void CKivView::OnFileSaveAs()
{
    CKivDoc* doc = GetDocument();
    if (!doc)
        return;
    PrepareDocumentForSave();
    doc->SaveDocumentAs();
}

void CKivView::OnUpdateFileSave(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    ui->Enable(doc && !doc->m_printPreview && !IsReadOnly(*doc));
}

void CKivView::OnUpdateFileSaveAs(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    if (!doc || doc->m_printPreview) {
        ui->Enable(FALSE);
        return;
    }
    if (!IsReadOnly(*doc)) {
        ui->Enable(!IsSaveLocked(*doc));
        return;
    }
    if (IsSaveLocked(*doc)) {
        ui->Enable(FALSE);
        return;
    }
    // A read-only document is saved as a copy and stays what it is.
    CString text;
    text.LoadString(kIdCopyAs);
    ui->SetText(text);
    ui->Enable(TRUE);
}

void CKivView::OnUpdateSummary(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    ui->Enable(!doc || !doc->m_printPreview);
}

void CKivView::OnFileClose()
{
    CKivDoc* doc = GetDocument();
    if (!doc)
        return;
    if (!IsReadOnly(*doc) && !doc->CanCloseFrame(GetParentFrame()))
        return;
    if (doc->m_printPreview && !doc->SaveModified())
        return;
    doc->OnCloseDocument();
}

void CKivView::OnDocPassword()
{
    CKivDoc* doc = GetDocument();
    if (!doc || IsReadOnly(*doc))
        return;
    KVDocPassword password(doc->CreatePasswordDialog());
    password.SetCurrentDigest(doc->m_digest, kPasswordLimit);
    BYTE digest[kPasswordDigestSize] = {};
    BYTE check = 0;
    if (!password.SetOrChange(digest, &check)) {
        SecureZero(digest, sizeof digest);
        return;
    }
    std::memcpy(doc->m_digest, digest, sizeof digest);
    SecureZero(digest, sizeof digest);
    // An all-zero digest removes the password with its flag and check byte.
    KVDocPassword::ApplyToDocument(doc->m_digest, doc->m_flags, doc->m_checkByte);
    doc->SetModifiedFlag(TRUE);
}

void CKivView::OnPreviewMagnifier()
{
    CKivDoc* doc = GetDocument();
    if (doc && doc->m_printPreview)
        doc->m_previewMagnifier = !doc->m_previewMagnifier;
}

void CKivView::OnPreviewPrintArea()
{
    CKivDoc* doc = GetDocument();
    if (!doc || !doc->m_printPreview)
        return;
    doc->m_previewPrintArea = !doc->m_previewPrintArea;
    Invalidate(TRUE);
}

void CKivView::OnUpdatePreviewMagnifier(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    if (doc && doc->m_printPreview)
        ui->SetCheck(doc->m_previewMagnifier ? 1 : 0);
}

void CKivView::OnUpdatePreviewPrintArea(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    if (doc && doc->m_printPreview)
        ui->SetCheck(doc->m_previewPrintArea ? 1 : 0);
}

void CKivView::OnDocumentNothing() {}
