/*
 * Assembles a property sheet whose pages edit the sheet's own m_att and m_mask through pointers.
 * SetAttributes has to run before the pages open, since the line and fill page sets nothing up
 * without attributes; GetAttributes then hands out the edited copy. PrepareImageFrame supplies the
 * picture that the fill preview reaches through the mask.
 */
#include "dialogs/KVDlgDrawSheet.h"

#include "dialogs/DialogTemplates.h"
#include "imaging/KVImgObj.h"

KVDlgDrawSheet::KVDlgDrawSheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage)
{
    RegisterDialogTemplates();
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_HASHELP) | PSH_NOAPPLYNOW;
}

KVDlgDrawSheet::~KVDlgDrawSheet()
{
    // The window goes first, while the picture frame that the preview uses still exists.
    if (m_hWnd)
        DestroyWindow();
    delete m_pPictureFrame;
}

void KVDlgDrawSheet::AddPages(int kind)
{
    std::vector<CPropertyPage*> pages;
    if (kind == kBorderSheet)
        pages = {&m_borderPage, &m_penBrushPage, &m_wrapPage};
    else if (kind == kShapeSheet)
        pages = {&m_penBrushPage, &m_wrapPage};
    else
        pages = {&m_penBrushPage};
    for (CPropertyPage* page : pages) {
        page->m_psp.dwFlags &= ~PSP_HASHELP;
        AddPage(page);
    }
    AddPage(&m_cancelPage);
}

void KVDlgDrawSheet::SetAttributes(const KVGrapAtt* attributes, const int* kind, int borderShapeType, void* object)
{
    if (attributes)
        m_att.CopyFrom(*attributes);
    m_nKind = kind ? *kind : 1;
    m_nBorderShapeType = borderShapeType;
    m_penBrushPage.m_pObject = object;
    m_penBrushPage.SetAttributes(&m_mask, &m_att, &m_nKind, &m_nBorderShapeType);
    m_borderPage.SetAttributes(&m_mask, &m_att, &m_nBorderShapeType);
    // Starts from the brush's present kind; the line and fill page compares against it to tell
    // whether a pick changes the kind.
    m_mask.fillKindValue = m_att.m_brush.fillKind;
    m_mask.gradientValues[0] = m_att.m_brush.gradientAngle;
    m_mask.gradientValues[1] = m_att.m_brush.centreX;
    m_mask.gradientValues[2] = m_att.m_brush.centreY;
}

void KVDlgDrawSheet::GetAttributes(KVGrapAtt* out) const
{
    if (out)
        out->CopyFrom(m_att);
}

void KVDlgDrawSheet::PrepareImageFrame(KVImgStack* images, KVFrame* frame)
{
    if (!images) {
        if (m_pPictureFrame)
            m_pPictureFrame->ReleaseImages();
        return;
    }
    if (frame && frame->IsImageFrame()) {
        // A clone made earlier is kept. A clone that is not a KVImgObj is deleted at once, leaving
        // the mask without a picture.
        if (!m_pPictureFrame) {
            KVFrame* clone = frame->Clone();
            m_pPictureFrame = dynamic_cast<KVImgObj*>(clone);
            if (!m_pPictureFrame) {
                delete clone;
            } else if (m_pPictureFrame->m_pOutlineShape) {
                // The clone carries only the picture.
                delete m_pPictureFrame->m_pOutlineShape;
                m_pPictureFrame->m_pOutlineShape = nullptr;
                m_pPictureFrame->m_outlineShapeTag = 0;
            }
        }
    } else {
        if (!m_pPictureFrame)
            m_pPictureFrame = new KVImgObj();
        m_pPictureFrame->SetImageStack(images);
    }
    // The mask only borrows the pointer; the sheet's destructor deletes the frame.
    m_mask.pictureFrame = m_pPictureFrame;
}
