#include "tables/CellImageFrame.h"

#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "imaging/KVImgObj.h"
#include "tables/FrameReplacement.h"

KVFrame* MakeImageFrame(const KVFrame* frame, const KVFrame* imageFrame)
{
    if (!frame)
        return nullptr;
    const auto* picture = dynamic_cast<const KVImgObj*>(imageFrame);
    if (picture && picture->m_imageId != 0) {
        std::unique_ptr<KVFrame> copy(picture->Clone());
        if (!copy)
            return nullptr;
        // The frame's own fields only: a picture frame standing in the cell keeps the picture's
        // settings and takes the cell frame's place, size and numbers.
        frame->KVFrame::Clone(copy.get());
        copy->SetImageFlag(TRUE);
        return copy.release();
    }
    if (!dynamic_cast<const KVImgObj*>(frame))
        return nullptr;
    KVFrame* plain = frame->KVFrame::Clone(nullptr);
    plain->SetImageFlag(FALSE);
    return plain;
}

void ReplaceCellFrame(CKivDoc* document, KVFrame** selectionEntry, KVFrame* old, KVFrame* replacement,
                      bool deleteOld)
{
    if (!old || !replacement || old == replacement)
        return;
    // The outline shape draws the cell's fill whatever the frame shows: it moves along.
    delete replacement->m_pOutlineShape;
    replacement->m_pOutlineShape = old->m_pOutlineShape;
    replacement->m_outlineShapeTag = old->m_outlineShapeTag;
    old->m_pOutlineShape = nullptr;
    old->m_outlineShapeTag = 0;
    if (auto* picture = dynamic_cast<KVImgObj*>(replacement))
        picture->Revive();
    ReplaceFrame(selectionEntry, old, replacement, FALSE);
    old->m_pCell = nullptr;
    if (KVCaret* caret = document ? document->GetCaret() : nullptr; caret && caret->m_frame == old)
        caret->m_frame = replacement;
    if (deleteOld)
        delete old;
    else if (auto* picture = dynamic_cast<KVImgObj*>(old))
        picture->Retire();
}
