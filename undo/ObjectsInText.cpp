// Frames placed in the text like a character: putting one into a line and taking it out, putting
// a frame back on its page, and the command that switches a frame between floating and placed as
// a character (with its caption case).
#include "undo/ObjectsInText.h"

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"
#include "platform/ui/MessageBox.h"

namespace {
// Bits 2 and 3 of flag byte 1 are read as one field: only the value 0x08 counts as having a
// caption, not 0x0C with both bits set.
constexpr BYTE kCaptionBits = 0x0C;
constexpr BYTE kHasCaption = 0x08;
constexpr UINT kHyperlinkWarning = 22156;
constexpr UINT kReleaseCaptionQuestion = 20216;
constexpr UINT kReleaseCaptionTitle = 20217;
constexpr LONG kCaptionSearchFlags = 0x31F0300;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
bool IsPageAreaKind(BYTE kind) { return kind >= frame_kind::kNoteArea && kind <= frame_kind::kFooter; }

// Replaces the two low bits alone, so the caption bits in the same byte survive: 0x09 with bits 0
// becomes 0x08.
void SetPlacement(KVFrame* frame, int bits)
{
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | (bits & 3));
}

bool IsFieldMarker(const KVCharNode* node, BYTE flag)
{
    return node && node->kind == node_kind::kField && (node->flags & flag) != 0;
}

}  // namespace

void RemoveAnchoredObject(CKivDoc* document, KVLine* line, int index, int /*unused*/, BOOL unlink)
{
    KVFrameList* list = document ? document->GetAnchoredFrameList() : nullptr;
    if (!list || !line || !line->m_pNodes || index < 0 || index >= line->GetNodeCount())
        return;
    const KVCharNode* node = line->GetNode(index);
    KVFrame* frame = node && node->kind == node_kind::kAnchor ? list->FindByNumber(node->value) : nullptr;
    if (!frame)
        return;
    if (unlink && frame->m_pOwner)
        frame->m_pOwner->Unlink(frame);
    // When the frame's own anchor names this very node, the frame detaches itself. Otherwise its
    // anchor is elsewhere or unset, so only the node is taken out of the line and the frame's
    // anchor stays as it is.
    if (frame->m_pAnchorLine == line && frame->m_anchorIndex == index)
        frame->DetachFromText();
    else {
        line->RemoveNodes(index, 1);
        line->MarkForLayout();
    }
    if (KVCaret* caret = document->GetCaret()) {
        caret->m_mode = caret_mode::kNone;
        caret->m_columnBlock = 0;
    }
    document->SetModifiedFlag(TRUE);
}

int PutFrameOnPage(CKivDoc* document, int pageNumber, DWORD previous, KVFrame* frame)
{
    KVPage* page = document && frame && pageNumber >= 1 ? GetDocPage(pageNumber, document) : nullptr;
    if (!page)
        return 0;
    frame->SetPage(page, 7);
    KVFrameList* list = IsPageAreaKind(frame->m_kind) ? page->m_objectList : document->GetAnchoredFrameList();
    if (!list)
        return 0;
    // The frame must leave its old list before it is linked into the new one, which may be the
    // same list at another place.
    if (frame->m_pOwner)
        frame->m_pOwner->Unlink(frame);
    if (previous) {
        KVFrame* after = FindObjectInFrameList(document, list, previous, nullptr);
        // The lookup may give a frame that belongs to another list, and that one cannot serve as a
        // neighbour here.
        if (after && after->m_pOwner == list)
            list->InsertAfter(after, frame);
        else
            list->AddTail(frame);
    } else {
        list->AddHead(frame);
    }
    if (!IsPageAreaKind(frame->m_kind))
        frame->AttachToText();
    return 1;
}

BOOL KVKivOp::DeselectTableBreaks()
{
    if (!m_selection || !m_document)
        return FALSE;
    // The nodes are collected first and removed afterwards, because removing one during the walk
    // would take away the node from which the next is reached.
    std::vector<KVSelectionNode*> breaks;
    for (KVSelectionNode* n = m_selection->GetHeadNode(); n; n = m_selection->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || f->m_kind != frame_kind::kTable || !f->IsPlacedInText())
            continue;
        KVTextPos anchor;
        if (!FindIdOnPage(m_document, f->m_pPage, f->m_frameNumber, &anchor, kCaptionSearchFlags) || !anchor.m_line)
            continue;
        // Both sides of the table's anchor node are tested: its own offset and the one after it.
        if (m_document->IsBetweenTableParts(anchor.m_line, anchor.m_offset) ||
            m_document->IsBetweenTableParts(anchor.m_line, anchor.m_offset + 1))
            breaks.push_back(n);
    }
    for (KVSelectionNode* n : breaks)
        m_selection->RemoveNode(n);
    if (!breaks.empty() && m_caret && m_caret->m_mode == caret_mode::kObjects)
        m_caret->m_mode = caret_mode::kNone;
    // TRUE tells the caller that at least one table was dropped from the selection.
    return breaks.empty() ? FALSE : TRUE;
}

void KVKivOp::ToggleTreatAsChar(int /*unused*/)
{
    KVFrame* object = m_selection ? m_selection->GetHeadObject() : nullptr;
    if (!object || !m_document || m_selection->GetCount() != 1 || object->m_kind == frame_kind::kCellText)
        return;
    if (object->IsPlacedInText() && (object->m_flags[1] & kCaptionBits) == kHasCaption) {
        ReleaseCaptionedObject(object);
        return;
    }
    KVLine* oldLine = object->m_pAnchorLine;
    // The warning needs a node on both sides, so in a line of 5 nodes only indexes 1 to 3 qualify.
    // It asks nothing: the command goes on once the box is closed.
    if (object->IsPlacedInText() && oldLine) {
        const int c = object->m_anchorIndex;
        if (c > 0 && c < oldLine->GetNodeCount() - 1 && IsFieldMarker(oldLine->GetNode(c - 1), 1) &&
            IsFieldMarker(oldLine->GetNode(c + 1), 2))
            MessageBoxById(kHyperlinkWarning, 0, MB_OK | MB_ICONEXCLAMATION);
    }
    // The old area is marked for repainting while the frame still stands there. The old line was
    // saved above, since detaching and attaching may change the frame's anchor line.
    m_document->InvalidateFrame(object);
    object->DetachFromText();
    SetPlacement(object, object->IsPlacedInText() ? 0 : 1);
    // The placement bits are switched before this call, so the frame is anchored in its new role.
    // If that fails, the frame is left with placement 0 and the caret, layout and modified steps
    // are skipped.
    if (!object->AttachToText()) {
        SetPlacement(object, 0);
        m_document->InvalidateView();
        return;
    }
    object->m_flags[0] = static_cast<BYTE>(object->m_flags[0] & ~1);
    const bool inText = object->IsPlacedInText() != 0;
    if (!inText && (m_document->m_flags & kivdoc_flags::kWebLayout))
        object->m_anchorKind = anchor_kind::kParagraph;
    object->UpdateAnchorOffset();
    KVLine* newLine = object->m_pAnchorLine;
    if (m_caret) {
        if (inText && newLine)
            m_caret->SetPos(newLine, object->m_anchorIndex, caret_mode::kObjects);
        else {
            m_caret->m_mode = caret_mode::kNone;
            m_caret->m_columnBlock = 0;
        }
    }
    // The old line is laid out separately only when the frame now floats from another line; if the
    // anchor line is the same, the call below covers it.
    if (!inText && oldLine && oldLine != newLine)
        m_document->RelayoutAfterEdit(oldLine, oldLine, edit_kind::kRemoved, 2, this);
    if (newLine)
        m_document->RelayoutAfterEdit(newLine, newLine, inText ? edit_kind::kInserted : edit_kind::kRemoved, 2,
                                      this);
    m_document->InvalidateFrame(object);
    m_document->SetModifiedFlag(TRUE);
    // A table that has just become a character may now stand between table parts. If it is dropped
    // from the selection for that, the undo history is emptied too.
    if (inText && object->m_kind == frame_kind::kTable && DeselectTableBreaks())
        m_document->GetUndoManager()->Clear();
}

void KVKivOp::ReleaseCaptionedObject(KVFrame* object)
{
    if (!object || !object->m_pPage || !m_document)
        return;
    if (MessageBoxById(kReleaseCaptionQuestion, kReleaseCaptionTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // The caption is found through the caret, which has to stand in the caption's text. With the
    // caret elsewhere, RemoveCaptionFrame refuses and nothing changes.
    KVLine* captionLine = m_caret ? m_caret->m_line : nullptr;
    KVFrame* caption = HolderOf(captionLine);
    KVTextPos anchor;
    const bool captionInText = caption && caption->IsPlacedInText();
    // The caption's place is looked up now because the caption is deleted below. The position
    // stays usable, since the caption's node is given to the object instead of being removed.
    if (captionInText)
        FindIdOnPage(m_document, object->m_pPage, caption->m_frameNumber, &anchor, kCaptionSearchFlags);
    if (!RemoveCaptionFrame(object, captionLine))
        return;
    // The caret was in a line of the deleted caption, so it must move: to the object's new place
    // in the text, or to no line at all.
    if (m_caret) {
        if (captionInText && anchor.IsValid())
            m_caret->SetPos(anchor.m_line, anchor.m_offset, KVCaret::kKeepMode);
        else
            m_caret->SetPos(nullptr, 0, caret_mode::kNone);
    }
}

// The object takes over the caption's anchor. The node's number is overwritten in place, so no
// other node shifts: if node 4 holds caption 12 and the object is 7, node 4 then holds 7. The link
// check keeps a caption from being released for an object it does not belong to.
BOOL KVKivOp::RemoveCaptionFrame(KVFrame* object, KVLine* captionLine)
{
    KVFrame* caption = HolderOf(captionLine);
    if (!object || !caption || !m_document || caption->m_linkId != object->m_frameNumber)
        return FALSE;
    if (caption->IsPlacedInText()) {
        KVTextPos anchor;
        if (caption->m_pPage &&
            FindIdOnPage(m_document, caption->m_pPage, caption->m_frameNumber, &anchor, kCaptionSearchFlags) &&
            anchor.IsValid() && anchor.m_line->m_pNodes) {
            anchor.m_line->m_pNodes->ElementAt(anchor.m_offset).value = object->m_frameNumber;
            object->m_pAnchorLine = anchor.m_line;
            object->m_anchorIndex = anchor.m_offset;
            if (caption->m_pOwner)
                caption->m_pOwner->Unlink(caption);
            m_document->RelayoutAfterEdit(anchor.m_line, anchor.m_line, edit_kind::kAttributes, 4, this);
        }
    } else {
        KVLine* line = caption->m_pAnchorLine;
        const int index = caption->m_anchorIndex;
        if (line && line->m_pNodes && index < line->GetNodeCount())
            line->m_pNodes->ElementAt(index).value = object->m_frameNumber;
        object->m_pAnchorLine = line;
        object->m_anchorIndex = static_cast<WORD>(index);
        // The node now belongs to the object, so the caption gives up its claim to it before it is
        // deleted.
        caption->m_pAnchorLine = nullptr;
        SetPlacement(object, 0);
        if (caption->m_pOwner)
            caption->m_pOwner->Unlink(caption);
    }
    // With the caption bits and the link cleared, the next ToggleTreatAsChar takes the ordinary
    // path instead of asking about a caption again.
    object->m_flags[1] = static_cast<BYTE>(object->m_flags[1] & ~kCaptionBits);
    object->m_linkId = 0;
    // The caption's area grown by 300 twips is repainted: the whole view here.
    m_document->InvalidateView();
    delete caption;
    return TRUE;
}
