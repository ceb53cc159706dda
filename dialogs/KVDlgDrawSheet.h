#pragma once
// The drawing-object property sheet ("도형 속성 지정", and "테두리 지정" for selected frames): the
// line, fill and shadow page, the text-frame border page and the text wrap page over one
// working copy of the graphic attributes and one change mask, ending with the cancel page.
// The opener reads the copy and the mask back after OK and applies only the groups that changed.
#include "dialogs/CDlgPropertySheetCancelPage.h"
#include "dialogs/KVDlgPenBrushPage.h"
#include "dialogs/KVDrBorderPage.h"
#include "dialogs/RunAroundDialogs.h"
#include "docmodel/KVGrapAtt.h"
#include "tables/KVGrapAttMask.h"

class KVFrame;
class KVImgObj;
class KVImgStack;

// The pages come first, so that they outlive the sheet's part that still lists them.
struct KVDlgDrawSheetPages {
    KVDlgPenBrushPage m_penBrushPage;
    KVDrBorderPage m_borderPage;
    KVDlgRunAround m_wrapPage;
    CDlgPropertySheetCancelPage m_cancelPage;
};

class KVDlgDrawSheet : public KVDlgDrawSheetPages, public CPropertySheet {
public:
    static constexpr UINT kShapeCaption = 454;
    static constexpr UINT kBorderCaption = 457;
    static constexpr int kBorderSheet = 2;
    static constexpr int kShapeSheet = 3;

    KVDlgDrawSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    ~KVDlgDrawSheet() override;

    // Kind 2: border, line/fill, wrap, cancel; kind 3: line/fill, wrap, cancel; any other:
    // line/fill and cancel.
    virtual void AddPages(int kind);
    virtual void SetAttributes(const KVGrapAtt* attributes, const int* kind, int borderShapeType, void* object);
    virtual void GetAttributes(KVGrapAtt* out) const;
    // The picture of a picture fill and of its preview: a clone of an image frame (once per
    // sheet), else an empty picture frame bound to the image list; with no list, the held
    // picture's images are let go.
    void PrepareImageFrame(KVImgStack* images, KVFrame* frame);

    KVGrapAtt m_att;
    int m_nKind = 1;
    int m_nBorderShapeType = 0;
    KVGrapAttMask m_mask;
    KVImgObj* m_pPictureFrame = nullptr;  // owned
};
