// The border command of selected frames and drawing objects: the drawing property sheet with
// its border page over the first text-holding frame's outline, applied to the whole selection
// as one undo step.
#include "dialogs/KVDlgDrawSheet.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFramePropsInfo.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/KVTemplate.h"
#include "platform/ui/MessageBox.h"
#include "undo/KVUndoFrameRecords.h"

namespace {
constexpr BYTE kAutoHeight = 0x10;
constexpr BYTE kAutoWidth = 0x20;
// The object kind the sheet is given for a frame's outline shape.
constexpr int kFrameOutlineKind = 7;

bool HoldsText(const KVFrame* f)
{
    return f && (f->m_kind == frame_kind::kTable || (f->HoldsLines() && f->m_kind != frame_kind::kCellText));
}

// 0 none, 1 all, 2 some of count.
LONG TriState(int some, int count) { return some == 0 ? 0 : some == count ? 1 : 2; }

KVTemplate* OutlineOf(KVFrame* f) { return dynamic_cast<KVTemplate*>(f->m_pOutlineShape); }

// The text insets a frame takes from its outline: the distance from the shape's rectangle to its
// text box plus its text margins for a border shape, the text margins alone without one.
RECT InsetsFrom(const KVTemplate& shape)
{
    RECT insets{};
    if (shape.GetShapeType() == 0)
        shape.GetTextMargins(&insets);
    else
        shape.GetTextInsets(&insets);
    return insets;
}

void SetFlag(KVFrame* f, BYTE flag, bool on)
{
    f->m_flags[1] = static_cast<BYTE>(on ? f->m_flags[1] | flag : f->m_flags[1] & ~flag);
}
}  // namespace

int KVKivOp::EditObjectBorders()
{
    CKivDoc* doc = m_document;
    KVSelectionSet* selection = m_selection;
    if (!doc || !selection || selection->IsEmpty())
        return 0;
    KVDlgDrawSheet sheet(KVDlgDrawSheet::kBorderCaption, nullptr, 0);
    sheet.AddPages(KVDlgDrawSheet::kBorderSheet);
    KVTemplate* source = nullptr;
    KVFrame* sourceFrame = nullptr;
    int frames = 0, autoHeight = 0, autoWidth = 0, noBorder = 0;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!HoldsText(f))
            continue;
        ++frames;
        autoHeight += (f->m_flags[1] & kAutoHeight) != 0;
        autoWidth += (f->m_flags[1] & kAutoWidth) != 0;
        KVTemplate* outline = OutlineOf(f);
        noBorder += !outline || outline->GetShapeType() == 0;
        if (!source && outline) {
            source = outline;
            sourceFrame = f;
        }
    }
    KVGrapAtt att;
    const int kind = kFrameOutlineKind;
    KVTemplate defaultObject;
    if (source) {
        source->GetAttributes(&att);
        sheet.PrepareImageFrame(doc->m_imageStack.get(), sourceFrame);
        sheet.SetAttributes(&att, &kind, source->GetShapeType(), source);
        sheet.m_borderPage.LoadFromObject(source);
    } else {
        if (KVGrapAtt* defaults = doc->GetDefaultGrapAtt())
            att.CopyFrom(*defaults);
        sheet.PrepareImageFrame(doc->m_imageStack.get(), nullptr);
        sheet.SetAttributes(&att, &kind, 0, &defaultObject);
    }
    sheet.m_borderPage.m_nAutoHeight = TriState(autoHeight, frames);
    sheet.m_borderPage.m_nAutoWidth = TriState(autoWidth, frames);
    sheet.m_borderPage.m_nNoBorder = TriState(noBorder, frames);
    sheet.m_borderPage.m_bThirdStateAuto = frames > 1 ? 1 : 0;
    sheet.m_borderPage.m_bThirdStateNoBorder = frames > 1 ? 1 : 0;
    selection->GetFrameProps(doc, &sheet.m_wrapPage.m_info);
    sheet.m_wrapPage.m_form.m_pDocument = doc;
    if (sheet.DoModal() != IDOK)
        return 0;
    KVUndoManager* undo = doc->GetUndoManager();
    if (undo && !undo->IsBusy())
        PushFrameLayoutUndo(undo, this, selection);
    KVFrame* first = selection->GetHeadObject();
    const KVFramePropsInfo& info = sheet.m_wrapPage.m_info;
    if (!(doc->m_flags & kivdoc_flags::kEditingMaster)) {
        selection->SetFrameProps(doc, &info);
        if ((info.changeMask & frame_props::kTreatAsChar) && first &&
            (info.treatAsChar != 0) != (first->IsPlacedInText() != 0))
            ToggleTreatAsChar(0);
    }
    sheet.GetAttributes(&att);
    // Only tables and text-holding frames take the border's attributes.
    if (ApplyGrapAtt(att, sheet.m_mask, TRUE)) {
        KVDrBorderPage& page = sheet.m_borderPage;
        for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
            KVFrame* f = n->m_object;
            KVTemplate* outline = HoldsText(f) ? OutlineOf(f) : nullptr;
            if (!outline)
                continue;
            if (page.m_bShapeTypeChanged) {
                // A type without a shape class leaves the frame's shape as it was.
                if (KVTemplate* shape = page.ApplyToObject(this, f, outline))
                    outline = shape;
            } else if (page.m_bMarginsChanged) {
                outline->SetTextMargins(page.m_nMarginLeft, page.m_nMarginTop, page.m_nMarginRight,
                                        page.m_nMarginBottom);
            }
            f->m_textMargins = InsetsFrom(*outline);
            f->m_pOutlineShape = outline;
            f->m_outlineShapeTag = outline->m_classTag;
            if (f->HoldsLines()) {
                doc->ReflowFrame(f);
                if (f->IsPlacedInText())
                    doc->RelayoutObjectAnchor(f);
            }
            if (page.m_bAutoHeightClicked && page.m_nAutoHeight != 2)
                SetFlag(f, kAutoHeight, page.m_nAutoHeight != 0);
            if (page.m_bAutoWidthClicked && page.m_nAutoWidth != 2)
                SetFlag(f, kAutoWidth, page.m_nAutoWidth != 0);
            f->SetRect(f->m_rect, TRUE);
        }
    }
    doc->InvalidateView();
    doc->SetModifiedFlag(TRUE);
    return 1;
}
