// The border command of selected frames and drawing objects: the drawing property sheet with
// its border page over the first text-holding frame's outline, applied to the whole selection
// as one undo step.
#include "dialogs/KVDlgDrawSheet.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFramePropsInfo.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVTemplate.h"
#include "platform/ui/MessageBox.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/KVUndoManager.h"

namespace {
constexpr BYTE kAutoHeight = 0x10;
constexpr BYTE kAutoWidth = 0x20;

// Tables count whatever HoldsLines answers, while cell text is left out even when it holds lines.
// A null frame answers false.
bool HoldsText(const KVFrame* f)
{
    return f && (f->m_kind == frame_kind::kTable || (f->HoldsLines() && f->m_kind != frame_kind::kCellText));
}

// 0 none, 1 all, 2 some of count.
LONG TriState(int some, int count) { return some == 0 ? 0 : some == count ? 1 : 2; }

// Null both for a frame without an outline shape and for one whose shape is not a KVTemplate, so
// callers treat the two alike.
KVTemplate* OutlineOf(KVFrame* f) { return dynamic_cast<KVTemplate*>(f->m_pOutlineShape); }
}  // namespace

// Goes through the selection twice: the first pass gathers the sheet's starting values, the second
// writes the chosen ones back after OK. A missing document, an empty selection or a cancelled
// sheet answers 0 before any undo step is pushed.
int KVKivOp::EditObjectBorders()
{
    CKivDoc* doc = m_document;
    KVSelectionSet* selection = m_selection;
    if (!doc || !selection || selection->IsEmpty())
        return 0;
    KVDlgDrawSheet sheet(KVDlgDrawSheet::kBorderCaption, nullptr, 0);
    sheet.AddPages(KVDlgDrawSheet::kBorderSheet);
    KVTemplate* source = nullptr;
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
        // The first outline found fills the sheet, so earlier text frames without one are passed
        // over.
        if (!source && outline)
            source = outline;
    }
    KVGrapAtt att;
    const int kind = 1;
    if (source) {
        source->GetAttributes(&att);
        sheet.SetAttributes(&att, &kind, source->GetShapeType(), nullptr);
        sheet.m_borderPage.LoadFromObject(source);
    } else {
        if (KVGrapAtt* defaults = doc->GetDefaultGrapAtt())
            att.CopyFrom(*defaults);
        sheet.SetAttributes(&att, &kind, 0, nullptr);
    }
    sheet.PrepareImageFrame(doc->m_imageStack.get(), nullptr);
    // With three text frames of which two have the bit, TriState(2, 3) gives 2, the mixed state;
    // no text frames at all give 0.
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
    // Has to come after OK, so that a cancel leaves no step behind, and before SetFrameProps, the
    // first change to the frames.
    if (undo && !undo->IsBusy())
        PushFrameLayoutUndo(undo, this, selection);
    KVFrame* first = selection->GetHeadObject();
    const KVFramePropsInfo& info = sheet.m_wrapPage.m_info;
    if (!(doc->m_flags & kivdoc_flags::kEditingMaster)) {
        selection->SetFrameProps(doc, &info);
        // The call flips the state, so it is made only when the wanted state differs from the head
        // object's; otherwise it would reverse the choice.
        if ((info.changeMask & frame_props::kTreatAsChar) && first &&
            (info.treatAsChar != 0) != (first->IsPlacedInText() != 0))
            ToggleTreatAsChar(0);
    }
    sheet.GetAttributes(&att);
    if (ApplyGrapAtt(att, sheet.m_mask, FALSE)) {
        KVDrBorderPage& page = sheet.m_borderPage;
        for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
            KVFrame* f = n->m_object;
            KVTemplate* outline = HoldsText(f) ? OutlineOf(f) : nullptr;
            if (!outline)
                continue;
            if (page.m_bShapeTypeChanged) {
                if (KVTemplate* shape = page.ApplyToObject(this, f, outline)) {
                    // The tag has to follow the pointer, so both change together; a null answer
                    // from ApplyToObject leaves both as they were.
                    f->m_pOutlineShape = shape;
                    f->m_outlineShapeTag = shape->m_classTag;
                }
            } else if (page.m_bMarginsChanged) {
                outline->SetTextMargins(page.m_nMarginLeft, page.m_nMarginTop, page.m_nMarginRight,
                                        page.m_nMarginBottom);
            }
            // State 2, the mixed one, leaves each frame its own bit. Clearing the height bit in
            // flags 0x31 gives 0x21, so the width bit and the rest of the byte survive.
            if (page.m_bAutoHeightClicked && page.m_nAutoHeight != 2)
                f->m_flags[1] = static_cast<BYTE>(page.m_nAutoHeight ? f->m_flags[1] | kAutoHeight
                                                                     : f->m_flags[1] & ~kAutoHeight);
            if (page.m_bAutoWidthClicked && page.m_nAutoWidth != 2)
                f->m_flags[1] = static_cast<BYTE>(page.m_nAutoWidth ? f->m_flags[1] | kAutoWidth
                                                                    : f->m_flags[1] & ~kAutoWidth);
            if (f->HoldsLines()) {
                // Runs after the margins and size bits are set, so that the lines are laid out
                // with the new values; a frame placed in text then has its anchor laid out again
                // as well.
                doc->ReflowFrame(f);
                if (f->IsPlacedInText())
                    doc->RelayoutObjectAnchor(f);
            }
            f->SetRect(f->m_rect, TRUE);
        }
    }
    doc->InvalidateView();
    doc->SetModifiedFlag(TRUE);
    return 1;
}
