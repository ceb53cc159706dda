// The picture frames of a document as a whole: finding them all, binding them to the image list
// and giving every embedding one a stored image after a load.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"

namespace {
void CollectFromList(const KVFrameList* list, std::vector<KVImgObj*>& frames, int depth)
{
    // Groups read from a file nest no deeper than the frame list allows.
    if (!list || depth > KVFrameList::kMaxGroupDepth)
        return;
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f)) {
        if (auto* picture = dynamic_cast<KVImgObj*>(f))
            frames.push_back(picture);
        CollectFromList(f->GetMemberList(), frames, depth + 1);
    }
}
}  // namespace

void CollectPictureFrames(CKivDoc* document, std::vector<KVImgObj*>& frames)
{
    frames.clear();
    if (!document)
        return;
    CollectFromList(document->m_bodyFrames.get(), frames, 0);
    CollectFromList(document->m_masterFrames.get(), frames, 0);
    for (const KVPageArray* pages :
         {document->m_bodyPages.get(), document->m_masterPages.get(), document->m_webPages.get()}) {
        if (!pages)
            continue;
        for (int i = 0; i < pages->GetSize(); ++i)
            if (const KVPage* page = pages->GetAt(i)) {
                CollectFromList(page->m_bodyList, frames, 0);
                CollectFromList(page->m_objectList, frames, 0);
            }
    }
}

bool ListHoldsPictureFrames(const KVFrameList* list)
{
    std::vector<KVImgObj*> frames;
    CollectFromList(list, frames, 0);
    return !frames.empty();
}

void EnsurePictureImages(CKivDoc* document)
{
    KVImgStack* images = document ? document->m_imageStack.get() : nullptr;
    if (!images)
        return;
    std::vector<KVImgObj*> frames;
    CollectPictureFrames(document, frames);
    for (KVImgObj* frame : frames) {
        // Frames of page streams are read before their page knows its document: every frame is
        // bound here, once the whole document is there.
        frame->SetImageStack(images);
        if (!frame->IsEmbedded() || images->FindItem(frame->m_imageId))
            continue;
        // A later picture would otherwise be given the same id and be shown, and released, by
        // this frame too.
        frame->m_imageId = images->AddEmptyItem();
    }
    if (std::none_of(frames.begin(), frames.end(), [](const KVImgObj* f) { return f->IsAnimated(); }))
        images->RemoveNullItems();
}
