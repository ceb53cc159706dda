/*
 * Deep-copies frames, line lists and pages, and saves or restores paragraph attribute indexes over
 * a run of lines. A frame copy starts from the frame's own clone; its content is then rebuilt by
 * kind, recursing through group members, text lines and tables. The plain route needs no document
 * and ends in CopyFrameExtras. The document route runs through CloneContent, where the clip data
 * and its mode decide on frame numbers, picture references and where anchored clones are kept.
 * Both routes share one per-thread depth count that ends the recursion.
 */
#include "tables/Cloning.h"

#include <algorithm>
#include <memory>
#include <set>

#include "docmodel/CKivDoc.h"
#include "docmodel/CPresentFrame.h"
#include "docmodel/CPresentPage.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/FramePages.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVBookmarkMarks.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgItem.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "tables/TableCopy.h"

namespace {

constexpr WORD kSpace = 32;
constexpr int kMaxNesting = KVFrameList::kMaxGroupDepth;
// Groups, tables and text frames nest; a damaged document whose frame holds itself stops here.
thread_local int g_cloneDepth = 0;

// Each live guard is one level. A text frame anchored in another frame's text costs two on the
// document route, one in CloneContent and one in CloneLines. It cannot be copied, since a second
// destructor would lower the count twice.
struct DepthGuard {
    DepthGuard() { ++g_cloneDepth; }
    ~DepthGuard() { --g_cloneDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    // The test is strict: with the count equal to kMaxNesting content is still copied, one level
    // further it is not.
    bool TooDeep() const { return g_cloneDepth > kMaxNesting; }
};

bool IsPictureFrame(const KVFrame* frame) { return dynamic_cast<const KVImgObj*>(frame) != nullptr; }

// The frame data without content: a picture frame without a new reference on its image.
KVFrame* CloneDetached(const KVFrame* frame)
{
    if (const auto* picture = dynamic_cast<const KVImgObj*>(frame))
        return picture->CloneWithoutReference();
    return frame->Clone();
}

void CopyPresentation(KVFrame* clone, const KVFrame* source)
{
    // The pointer is overwritten, not deleted, so the clone must not yet own presentation settings
    // when it comes here.
    clone->m_pPresentInfo = nullptr;
    if (source->m_pPresentInfo) {
        clone->m_pPresentInfo = new CPresentFrameInfo;
        clone->m_pPresentInfo->CopyFrom(*source->m_pPresentInfo);
    }
}

void CopyShape(KVFrame* clone, const KVFrame* source)
{
    clone->m_pOutlineShape = nullptr;
    const auto copyShape = FrameServices().cloneOutlineShape;
    if (source->m_pOutlineShape && copyShape)
        clone->m_pOutlineShape = copyShape(source->m_pOutlineShape);
    // The tag goes with the shape: without a source shape, a registered copy function or a
    // successful copy it becomes 0.
    clone->m_outlineShapeTag = clone->m_pOutlineShape ? source->m_outlineShapeTag : 0;
}

// The drawing object, connector or text art of a graphic frame.
CObject* CopyGraphicContent(const KVFrame* source)
{
    if (!source->m_pContent)
        return nullptr;
    // Drawing objects clone themselves; other content needs the registered service, and without it
    // the clone ends up with no content.
    if (const auto* object = dynamic_cast<const KVDrawObj*>(source->m_pContent))
        return object->Clone();
    const auto clone = FrameServices().cloneContent;
    return clone ? clone(source->m_pContent, source->m_kind) : nullptr;
}

void SetMembers(KVFrame* clone, KVFrameList* members)
{
    if (!members)
        return;
    // Both back pointers must name the clone, or the copied list would not lead back to the group
    // that now holds it.
    members->m_pOwnerGroup = clone;
    members->m_pOwnerObject = clone;
    clone->m_pContent = members;
}

void SetLines(KVFrame* clone, KVLineList* lines)
{
    if (!lines)
        return;
    // CloneLines passes this owner to FindFrameById when it looks up anchored frames, so a copied
    // list needs its own frame here.
    lines->m_pOwnerFrame = clone;
    clone->m_pContent = lines;
}

}  // namespace

void RegisterClipPicture(CKivDoc* source, KVFrame* clone, KVClipData* clip)
{
    auto* picture = dynamic_cast<KVImgObj*>(clone);
    if (!picture || !clip || !clip->m_pImageStack)
        return;
    // The image id has meaning only within the picture's own stack, so the item is looked up there
    // before the id and the stack are replaced below.
    KVImgStack* own = picture->GetImageStack();
    KVImgItem* item = own && picture->m_imageId ? own->FindItem(picture->m_imageId) : nullptr;
    // A picture of a file still unread is read now, while its document has the file open: the
    // copy must carry the data, its document may go before the paste.
    if (item && item->IsUnread() && source && own == source->m_imageStack.get())
        source->LoadImageFromStorage(docfile::kImageStack, source->m_imageStack.List(), picture->m_imageId);
    // The id becomes the one the clip's stack gives out, or 0 when the item was not found; the
    // stack is then switched so that both belong together.
    picture->m_imageId = item ? clip->m_pImageStack->AddItem(item, picture->IsEmbedded(), TRUE) : 0;
    picture->SetImageStack(clip->m_pImageStack);
}

namespace {
// A picture clone that stays beside its source holds its own reference on the image.
void RetainPicture(KVFrame* clone)
{
    // Does nothing for other frames, for image id 0 or for a picture without a stack.
    auto* picture = dynamic_cast<KVImgObj*>(clone);
    if (picture && picture->m_imageId && picture->GetImageStack())
        picture->GetImageStack()->AddRef(picture->m_imageId, picture->IsEmbedded());
}

// Shared loop of the list clones: the callback makes each copy, and context carries whatever it
// needs besides the frame. The source list is const, but its frames are changed briefly while each
// is cloned.
KVFrameList* CloneListWith(const KVFrameList* frames, KVFrame* (*clone)(const KVFrame*, void*), void* context)
{
    if (!frames)
        return nullptr;
    auto* list = new KVFrameList;
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f)) {
        KVLine* anchor = f->m_pAnchorLine;
        const WORD index = f->m_anchorIndex;
        f->m_pAnchorLine = nullptr;  // the clone must not name the source's anchor line
        KVFrame* copy = clone(f, context);
        // Anchor line and index are put back right after the clone, before the next frame is
        // fetched, so the source ends up as it was.
        f->m_pAnchorLine = anchor;
        f->m_anchorIndex = index;
        if (copy)
            list->AddFrame(copy, KVFrame::kNoOrder);
    }
    return list;
}

// Carries the arguments through the void pointer, because a lambda that captures variables cannot
// become the plain function pointer CloneListWith takes.
struct PasteContext {
    CKivDoc* document;
    KVClipData* clip;
    KVFrameNumberPairs* pairs;
};

// The target is a reference to the pointer so that a missing area can be created in place; a null
// source leaves the target as it is.
void CopyAreaSettings(KVHeaderFooter*& to, const KVHeaderFooter* from)
{
    if (!from)
        return;
    if (!to)
        to = new KVHeaderFooter;
    to->m_distance = from->m_distance;
    to->m_gap = from->m_gap;
    to->m_reserved = from->m_reserved;
    to->m_separatorLength = from->m_separatorLength;
    to->m_separatorShown = from->m_separatorShown;
    to->m_applyColumnWidth = from->m_applyColumnWidth;
    const auto* line = dynamic_cast<const KVDrawObj*>(from->m_separatorLine);
    // A separator line shared by both areas is left alone, as deleting it would take it from the
    // source too. The clone is made before the old line is deleted, so a failed clone keeps the
    // old one.
    if (line && to->m_separatorLine != from->m_separatorLine) {
        if (KVDrawObj* copy = line->Clone()) {
            delete to->m_separatorLine;
            to->m_separatorLine = copy;
        }
    }
}

// Paper, page definition, areas, presentation settings and master page of a page.
KVPage* CopyPageData(const KVPage* page)
{
    // The copy starts without an owner array and gets no frames here; SetPageLists adds those.
    // Paper and page definition are written through directly, so both pages must have them.
    auto* copy = new KVPage(nullptr);
    copy->m_paper->m_width = page->m_paper->m_width;
    copy->m_paper->m_height = page->m_paper->m_height;
    copy->m_paper->m_kind = page->m_paper->m_kind;
    copy->m_paper->m_landscape = page->m_paper->m_landscape;
    copy->m_paper->m_option = page->m_paper->m_option;
    copy->m_paper->m_margins = page->m_paper->m_margins;
    *copy->m_pageDef = *page->m_pageDef;
    copy->m_pageNumber = page->m_pageNumber;
    copy->m_masterNumber = page->m_masterNumber;
    copy->m_flags = page->m_flags;
    copy->m_horizontalGuides = page->m_horizontalGuides;
    copy->m_verticalGuides = page->m_verticalGuides;
    CopyAreaSettings(copy->m_header, page->m_header);
    CopyAreaSettings(copy->m_footer, page->m_footer);
    if (page->m_present) {
        copy->m_present = new CPresentPageInfo;
        copy->m_present->CopyFrom(*page->m_present);
    }
    return copy;
}

// The copied frames stand on the copy, a group's members with their group: copied, they named
// the page they were copied from, which may go with its clip or its document.
void SetPageLists(KVPage* page, KVFrameList* body, KVFrameList* objects)
{
    // Their tables' cells too, which were copied naming the page of the cells they copy.
    if (body) {
        page->SetBodyFrameList(body);
        // The page is set after the list has been attached, and the cells of copied tables are
        // then handled by a separate call.
        body->SetPage(page, page, 4);
        GiveCopiedFramesPage(body, page);
    }
    if (objects) {
        page->SetObjectFrameList(objects);
        objects->SetPage(page, page, 4);
        GiveCopiedFramesPage(objects, page);
    }
    // The run-around array is not copied with the page data but rebuilt from the copy's own object
    // list, so it refers to the copied frames and not to the source's.
    if (page->m_runAround || (objects && !objects->IsEmpty())) {
        if (!page->m_runAround)
            page->m_runAround = new KVRunAroundArray;
        page->m_runAround->Rebuild(*page->m_objectList);
    }
}

bool IsLeadingMark(const KVCharNode& node) { return !node.IsTextCarrying(); }

}  // namespace

// ---- line lists

KVLineList* CloneLineList(const KVLineList* lines)
{
    // Anchor and bookmark nodes are copied as they stand, so an anchor still carries the number of
    // the source's frame. CloneLines is the variant that clones the anchored frames as well.
    if (!lines)
        return nullptr;
    auto* copy = new KVLineList;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        auto* lineCopy = new KVLine(*line);
        // Nodes are copied only when the line's copy constructor brought none; otherwise they
        // would be in the line twice.
        if (lineCopy->GetNodeCount() == 0)
            lineCopy->EnsureNodes().CopyRange(line->m_pNodes, 0, line->GetNodeCount(), FALSE);
        copy->AddTail(lineCopy);
    }
    return copy;
}

// Copies each line first and then edits only the copy: anchors are pointed at cloned frames, and
// bookmark marks are checked for complete pairs. Cloning an anchored frame can come back here
// through CloneFrameForPaste and CloneContent for that frame's own text.
KVLineList* CKivDoc::CloneLines(KVLineList* lines, KVClipData* clip, KVFrameNumberPairs* pairs)
{
    if (!lines)
        return nullptr;
    DepthGuard depth;
    auto result = std::make_unique<KVLineList>();
    const bool keepsNumbers = clip && clip->KeepsNumbers();
    // Kept for the whole call and not per line, so a bookmark may begin in one line and end in a
    // later one.
    std::set<DWORD> begunBookmarks;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        auto* copy = new KVLine(*line);
        if (copy->GetNodeCount() == 0)
            copy->EnsureNodes().CopyRange(line->m_pNodes, 0, line->GetNodeCount(), FALSE);
        result->AddTail(copy);

        // Once one line has set the flag, the remaining lines skip this search.
        if (keepsNumbers && !clip->m_bHasBullets) {
            int start = 0;
            // Nodes that carry no text are passed over, so a generated number or bullet is found
            // behind leading marks. With two marks in front, node 2 is the one tested.
            while (start < copy->GetNodeCount() && IsLeadingMark(*copy->GetNode(start)))
                ++start;
            const KVCharNode* first = copy->GetNode(start);
            if (first && first->kind == node_kind::kText && (first->flags & node_flag::kGenerated))
                clip->m_bHasBullets = TRUE;
        }
        // Only lines that meet one of these tests are scanned. In a line wrongly left out, anchors
        // would keep naming the source's frames, so a new kind of node handled below must be
        // covered by this condition.
        const bool mayHoldMarks = copy->m_position == KVLine::kUnplaced ||
                                  (copy->m_flags[2] & line_flag::kNeedsLayout) || (copy->m_flags[0] & 0x3F) ||
                                  (copy->m_flags[3] & 0x03);
        if (!mayHoldMarks)
            continue;
        // The count is read again on each pass because the loop can remove nodes.
        for (int i = 0; i < copy->GetNodeCount(); ++i) {
            KVCharNode& node = copy->m_pNodes->GetAt(i);
            if (node.IsObjectAnchor()) {
                // Past the depth limit the anchor is treated like one whose frame was not found,
                // which ends the recursion for frames that contain themselves.
                KVFrame* frame = depth.TooDeep() ? nullptr : FindFrameById(node.value, lines->m_pOwnerFrame);
                KVFrame* clone = frame ? CloneFrameForPaste(frame, clip, pairs) : nullptr;
                if (!clone) {
                    // A space takes the place of an anchor without a clone and keeps its attribute
                    // index. The node count stays the same, so the positions of the other nodes
                    // still hold.
                    node = KVCharNode{node_kind::kText, 0, node.attIndex, kSpace};
                } else if (clip && clip->m_pInlineObjects) {
                    // With an inline list in the clip, the clone stays out of the document and the
                    // node finds it by number alone.
                    clip->m_pInlineObjects->AddTail(clone);
                    node.value = clone->m_frameNumber;
                } else {
                    // Without such a list the clone joins the document's anchored frames, tied to
                    // the copied line and node. Index i stays right, since a later removal in this
                    // line only shifts nodes behind it.
                    clone->m_pAnchorLine = copy;
                    clone->m_anchorIndex = static_cast<WORD>(i);
                    GetAnchoredFrameList()->AddTail(clone);
                    node.value = clone->m_frameNumber;
                }
            } else if (node.kind == node_kind::kBookmark && node.flags != 0 && keepsNumbers && clip->m_pBookmarks) {
                // Flag value 1 is a begin; any other value that gets here is handled as an end, as
                // 0 was excluded above.
                if (node.flags == 1) {
                    begunBookmarks.insert(node.value);
                } else if (begunBookmarks.erase(node.value)) {
                    // The bookmark is added to the clip only at its end mark, when the begin is
                    // known to have been copied; erasing the id keeps a second end from adding it
                    // again.
                    const KVBookmark* bookmark =
                        m_typesetInfo->m_bookmarks->FindById(static_cast<WORD>(node.value));
                    if (bookmark)
                        clip->m_pBookmarks->Add(new KVBookmark(bookmark->m_id, bookmark->m_name));
                } else {
                    // An end whose begin was not copied would close a bookmark that is not there.
                    copy->RemoveNodes(i, 1);
                    // The following node has moved into this position. After removing node 3, the
                    // old node 4 is node 3, and i goes to 2 and back to 3 to reach it.
                    --i;
                }
            }
        }
    }
    return result.release();
}

// ---- frames

void CopyFrameExtras(KVFrame* clone, const KVFrame* source)
{
    if (!clone || !source)
        return;
    DepthGuard depth;
    CopyPresentation(clone, source);
    CopyShape(clone, source);
    // Cleared before the depth test, so a clone cut off by the limit is empty and does not share
    // the source's content.
    clone->m_pContent = nullptr;
    clone->m_pOwner = nullptr;  // the clone is in no list until its caller puts it in one
    if (depth.TooDeep())
        return;
    // Members are tested first, then lines, then the table kind, and only one branch runs. Members
    // come back here through CloneFrameList, one level deeper.
    if (const KVFrameList* members = source->GetMemberList())
        SetMembers(clone, CloneFrameList(members));
    else if (const KVLineList* lines = source->GetLineList())
        SetLines(clone, CloneLineList(lines));
    else if (source->m_kind == frame_kind::kTable)
        CopyTable(nullptr, source, clone, source->m_pPage, nullptr, nullptr);
    else if (source->IsGraphicFrame())
        clone->m_pContent = CopyGraphicContent(source);
}

KVFrame* CloneFramePlain(const KVFrame* frame)
{
    if (!frame)
        return nullptr;
    // The copy holds its own reference on a picture, so that deleting it gives back only that.
    KVFrame* clone = frame->Clone();
    // A null clone passes through unchanged and is returned as null. No new frame number is given
    // out on this route.
    CopyFrameExtras(clone, frame);
    return clone;
}

KVFrameList* CloneFrameListPlain(const KVFrameList* frames)
{
    if (!frames)
        return nullptr;
    // Differs from CloneFrameList in leaving the source frames' anchor lines in place while
    // cloning and in appending with AddTail.
    auto* list = new KVFrameList;
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f))
        if (KVFrame* copy = CloneFramePlain(f))
            list->AddTail(copy);
    return list;
}

KVFrame* CloneDrawObject(const KVFrame* frame) { return CloneFramePlain(frame); }

KVFrameList* CloneFrameList(const KVFrameList* frames)
{
    return CloneListWith(frames, [](const KVFrame* f, void*) { return CloneDrawObject(f); }, nullptr);
}

KVFrameList* CloneFrameListForPaste(CKivDoc* document, const KVFrameList* frames, KVClipData* clip,
                                    KVFrameNumberPairs* pairs)
{
    if (!document)
        return nullptr;
    // The context lives on the stack, which is enough because CloneListWith finishes with it
    // before returning.
    PasteContext context{document, clip, pairs};
    return CloneListWith(
        frames,
        [](const KVFrame* f, void* c) {
            auto* ctx = static_cast<PasteContext*>(c);
            return ctx->document->CloneFrameForPaste(const_cast<KVFrame*>(f), ctx->clip, ctx->pairs);
        },
        &context);
}

KVFrameList* CloneFrameListForCopy(CKivDoc* document, const KVFrameList* frames, KVClipData* clip)
{
    if (!document)
        return nullptr;
    // The copy route records no number pairs, hence the null.
    PasteContext context{document, clip, nullptr};
    return CloneListWith(
        frames,
        [](const KVFrame* f, void* c) {
            auto* ctx = static_cast<PasteContext*>(c);
            return ctx->document->CloneFrameForCopy(const_cast<KVFrame*>(f), ctx->clip);
        },
        &context);
}

namespace {

// What both kinds of clone do after the frame data was copied.
void CloneContent(CKivDoc& doc, KVFrame* source, KVFrame* clone, KVClipData* clip, int mode,
                  KVFrameNumberPairs* pairs, bool forPaste)
{
    // Expects a clone that already has its number and picks the content copy by what the source
    // holds. forPaste selects the clone family for group members and decides whether number pairs
    // are passed on.
    DepthGuard depth;
    CopyPresentation(clone, source);
    CopyShape(clone, source);
    clone->m_pContent = nullptr;
    clone->m_pOwner = nullptr;
    clone->m_pAnchorLine = nullptr;
    if (depth.TooDeep())
        return;
    // Has to come before the branches below, which choose by the content the source then has. It
    // is skipped past the depth limit.
    source->PrepareContent();
    if (source->GetMemberList()) {
        SetMembers(clone, forPaste ? CloneFrameListForPaste(&doc, source->GetMemberList(), clip, pairs)
                                   : CloneFrameListForCopy(&doc, source->GetMemberList(), clip));
    } else if (source->HoldsLines()) {
        // A kLineHolder12 frame counts as holding lines, but they are not copied and its clone is
        // left without content.
        if (source->m_kind != frame_kind::kLineHolder12)
            SetLines(clone, doc.CloneLines(source->GetLineList(), clip, forPaste ? pairs : nullptr));
        // A bookmark cannot be in a document twice: a copy kept in the document drops its marks.
        if (!clip || mode == KVClipData::kPasteMode)
            StripBookmarkMarks(clone);
    } else if (source->m_kind == frame_kind::kTable) {
        CopyTable(&doc, source, clone, source->m_pPage, clip, forPaste ? pairs : nullptr, forPaste ? FALSE : TRUE);
    } else if (source->IsGraphicFrame()) {
        clone->m_pContent = CopyGraphicContent(source);
    }
    // Registration swaps the clone's image id and stack for those of the clip. In paste mode or
    // without a clip the picture keeps its stack, and the reference is taken elsewhere.
    if (clip && mode != KVClipData::kPasteMode && IsPictureFrame(source))
        RegisterClipPicture(&doc, clone, clip);
}

}  // namespace

// No clip counts as paste mode. Only then does the clone get a new number; in other modes none is
// assigned here.
KVFrame* CKivDoc::CloneFrameForPaste(KVFrame* frame, KVClipData* clip, KVFrameNumberPairs* pairs)
{
    if (!frame)
        return nullptr;
    const int mode = clip ? clip->m_mode : KVClipData::kPasteMode;
    // For a picture bound for the clip, no reference is taken on the source's image, because
    // RegisterClipPicture adds the item to the clip's stack.
    KVFrame* clone = IsPictureFrame(frame) && mode != KVClipData::kPasteMode ? CloneDetached(frame)
                                                                            : frame->Clone();
    if (!clone)
        return nullptr;
    if (mode == KVClipData::kPasteMode) {
        clone->m_frameNumber = NextFrameNumber();
        // Only frames with a link id are recorded, as old and new number: frame 12 cloned as 40
        // gives the pair (12, 40).
        if (frame->m_linkId && pairs)
            pairs->emplace_back(frame->m_frameNumber, clone->m_frameNumber);
    }
    CloneContent(*this, frame, clone, clip, mode, pairs, true);
    return clone;
}

// Clones without a picture reference in every mode and settles that reference at the end. Numbers
// follow KeepsNumbers here, not the mode as in CloneFrameForPaste.
KVFrame* CKivDoc::CloneFrameForCopy(KVFrame* frame, KVClipData* clip)
{
    if (!frame)
        return nullptr;
    const int mode = clip ? clip->m_mode : KVClipData::kPasteMode;
    KVFrame* clone = CloneDetached(frame);
    if (!clone)
        return nullptr;
    if (!clip || !clip->KeepsNumbers())
        clone->m_frameNumber = NextFrameNumber();
    CloneContent(*this, frame, clone, clip, mode, nullptr, false);
    // This is the exact opposite of the condition for RegisterClipPicture in CloneContent, so a
    // picture goes one way or the other and is not counted twice.
    if (!clip || mode == KVClipData::kPasteMode)
        RetainPicture(clone);
    return clone;
}

// ---- pages

KVPage* ClonePageForCopy(CKivDoc* document, KVPage* page, int pageNumber, KVClipData* clip)
{
    if (!document || !page)
        return nullptr;
    KVPage* copy = CopyPageData(page);
    // Body frames take the copy route, object frames the paste route without recording number
    // pairs.
    SetPageLists(copy, CloneFrameListForCopy(document, page->m_bodyList, clip),
                 CloneFrameListForPaste(document, page->m_objectList, clip, nullptr));
    KVFrameList* anchored = document->GetAnchoredFrameList();
    for (KVFrame* f = anchored ? anchored->GetHead() : nullptr; f && clip; f = anchored->GetNext(f)) {
        // Frames placed in text or anchored to a paragraph are left to the copying of their lines;
        // here only the others standing on this page are taken.
        if (f->IsPlacedInText() || f->m_anchorKind == anchor_kind::kParagraph || f->m_pPage != page)
            continue;
        // The list must exist before the clone below. Otherwise CloneLines would append frames
        // anchored inside it to the document's anchored list, which this loop is walking.
        if (!clip->m_pInlineObjects)
            clip->m_pInlineObjects = std::make_unique<KVFrameList>();
        // A number already in the list means no second clone.
        if (clip->m_pInlineObjects->FindByNumber(f->m_frameNumber))
            continue;
        if (KVFrame* clone = document->CloneFrameForCopy(f, clip)) {
            clone->SetPage(copy, 0);
            // The number is the caller's, which may differ from the one CopyPageData took over
            // from the source page.
            clone->m_pageNumber = pageNumber;
            clip->m_pInlineObjects->AddTail(clone);
        }
    }
    return copy;
}

KVPage* CloneClipPage(const KVPage* page)
{
    if (!page)
        return nullptr;
    KVPage* copy = CopyPageData(page);
    // Works without a document, so frames get no new numbers and frames anchored in text are not
    // cloned.
    SetPageLists(copy, CloneFrameListPlain(page->m_bodyList), CloneFrameListPlain(page->m_objectList));
    return copy;
}

KVPageArray* CloneClipPages(const KVPageArray* pages)
{
    if (!pages)
        return nullptr;
    auto* copy = new KVPageArray;
    // Emptied first so that the array holds nothing but the copies, which are then inserted in
    // source order.
    copy->RemoveAll();
    for (int i = 0; i < pages->GetSize(); ++i)
        if (KVPage* page = CloneClipPage(pages->GetAt(i))) {
            page->m_owner = copy;
            copy->InsertPage(copy->GetSize(), page);
        }
    // Runs after the last insertion and replaces the page numbers copied from the source pages.
    copy->RenumberPages(1);
    return copy;
}

// ---- savers

int SaveParaAttrIndexes(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset,
                        CWordArray& indexes, BOOL restore)
{
    // The offsets are only checked against the node counts; whole lines are handled, whatever the
    // offsets are.
    if (!startLine || !endLine || startOffset < 0 || startOffset > startLine->GetNodeCount() ||
        endOffset < 0 || endOffset > endLine->GetNodeCount())
        return 0;
    INT_PTR next = 0;
    // Starts with the first line's own index, so restoring from an empty array changes nothing in
    // the first paragraph.
    WORD current = startLine->m_paraAtt;
    for (KVLine* line = startLine; line; line = GetNextLineInFlow(line)) {
        if (!restore) {
            // The start line counts as a paragraph start even if it is not one. Restoring uses the
            // same test, so entries and paragraphs stay in step.
            if (line->IsParagraphStart() || line == startLine)
                indexes.Add(line->m_paraAtt);
        } else {
            // With saved indexes 4 and 7, and paragraphs of two lines and one line, the lines get
            // 4, 4 and 7. When the entries run out, the last index is carried on.
            if ((line->IsParagraphStart() || line == startLine) && next < indexes.GetSize())
                current = indexes[next++];
            // Only lines whose index really changes are marked for layout.
            if (line->m_paraAtt != current) {
                line->m_paraAtt = current;
                line->MarkForLayout();
            }
        }
        // Tested after the line was handled, so endLine itself is included.
        if (line == endLine)
            return 1;
    }
    // The flow ended before endLine, for example because it lies ahead of startLine. Indexes
    // appended or lines changed up to then stay that way.
    return 0;
}
