/*
 * Moves the bookmarks and anchored objects of a run of text out of the document and back again,
 * for a caller that keeps them in between. Taking notes each frame's index in the anchored list as
 * it leaves; putting back replays those indexes in reverse, so both sides must keep the same
 * order. Image references are released on the way out and retained again on the way in.
 */
#include "docmodel/TextControls.h"

#include <memory>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVTypesetInfo.h"

KVBkMkArray* DocumentBookmarkList(CKivDoc* document)
{
    return document && document->m_typesetInfo ? document->m_typesetInfo->m_bookmarks : nullptr;
}

bool TakeTextControls(CKivDoc* document, KVLineList* lines, KVBkMkArray* bookmarks, KVFrameList* objects,
                      std::vector<int>* places)
{
    if (!document || !lines)
        return true;
    KVCharNodeArray bookmarkNodes;
    KVCharNodeArray noteNodes;
    KVCharNodeArray objectNodes;
    document->CollectControlNodes(lines, &bookmarkNodes, &noteNodes, &objectNodes, nullptr);
    bool ok = true;
    if (objectNodes.Count() > 0) {
        std::unique_ptr<KVFrameList> doomed;
        KVFrameList* target = objects;
        if (!target) {
            doomed = std::make_unique<KVFrameList>();
            target = doomed.get();
        }
        // The target may hold frames from an earlier call; its old tail marks where the newly
        // detached ones begin.
        KVFrame* before = target->GetTail();
        // Where each frame stands before any of them leaves.
        std::vector<std::pair<const KVFrame*, int>> standing;
        if (KVFrameList* anchored = places ? document->GetAnchoredFrameList() : nullptr) {
            int index = 0;
            for (const KVFrame* f = anchored->GetHead(); f; f = anchored->GetNext(f), ++index)
                standing.push_back({f, index});
        }
        ok = document->DetachInlineObjects(&objectNodes, target) != 0;
        std::vector<int> taken;  // the places of the frames that left before, as they stood
        for (KVFrame* f = before ? target->GetNext(before) : target->GetHead(); f; f = target->GetNext(f)) {
            f->ReleaseImageRef();
            if (!places)
                continue;
            // Stays -1 for a frame that was not in the anchored list; PutTextControlsBack then
            // appends it at the tail.
            int index = -1;
            for (const auto& [frame, at] : standing)
                if (frame == f)
                    index = at;
            // Its place in the list as it was the moment it left: the frames that left before it
            // from places above it no longer count.
            int place = index;
            // Frames standing at 2 and 5 that leave in that order get places 2 and 4; leaving as
            // 5, then 2, they keep 5 and 2.
            for (int t : taken)
                if (t < index)
                    --place;
            taken.push_back(index);
            places->push_back(place);
        }
    }
    document->RemoveEnclosedBookmarks(&bookmarkNodes, bookmarks);
    return ok;
}

void PutTextControlsBack(CKivDoc* document, KVBkMkArray*& bookmarks, KVFrameList*& objects,
                         std::vector<int>* places)
{
    if (bookmarks) {
        if (KVBkMkArray* list = DocumentBookmarkList(document))
            while (bookmarks->GetSize() > 0)
                list->Add(bookmarks->RemoveById(bookmarks->GetAt(0)->m_id));
        delete bookmarks;
        bookmarks = nullptr;
    }
    if (objects) {
        for (KVFrame* f = objects->GetHead(); f; f = objects->GetNext(f))
            f->RetainImageRef();
        KVFrameList* anchored = document ? document->GetAnchoredFrameList() : nullptr;
        // Places are used only when there is one for each object; otherwise the whole list goes to
        // the front.
        if (anchored && places && static_cast<int>(places->size()) == objects->GetCount()) {
            // The last taken goes back first, so every place is counted in the list as it was.
            for (int i = static_cast<int>(places->size()) - 1; i >= 0; --i) {
                // With places 2 and 4, the tail frame goes in at 4 first; the other then goes in
                // at 2 and pushes it to 5, where it stood.
                KVFrame* frame = objects->GetTail();
                objects->Unlink(frame);
                int place = (*places)[i];
                KVFrame* at = place >= 0 ? anchored->GetHead() : nullptr;
                while (at && place-- > 0)
                    at = anchored->GetNext(at);
                // The walk runs off the end when the place equals the list's length, as for a
                // frame that was last.
                if (at)
                    anchored->InsertBefore(at, frame);
                else
                    anchored->AddTail(frame);
            }
        } else if (anchored) {
            anchored->PrependList(*objects);
        }
        // TakeTextControls appends to places, so leftovers would upset the count on the next
        // round.
        if (places)
            places->clear();
        delete objects;
        objects = nullptr;
    }
}
