// The document's members that make, find or mark its pictures, defined with the picture classes.
#include "docmodel/CKivDoc.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"

// The new frame is only numbered here, not put into a list; placing it is left to the caller.
KVFrame* CKivDoc::NewImageFrame(LPCTSTR path, KVImgStack* images, LONG imageId, BOOL embedded)
{
    auto* frame = new KVImgObj(path, images, imageId, embedded);
    frame->m_frameNumber = NextFrameNumber();
    return frame;
}

// Lists image frames in body order whose page lies in the visible range, both ends included. The
// vector is emptied first, even when the result is 0, and its pointers stay the document's.
int CKivDoc::GetVisibleAnimatedFrames(std::vector<KVFrame*>& frames, BOOL onlyAnimated) const
{
    frames.clear();
    int first = 0;
    int last = 0;
    if ((m_flags & kivdoc_flags::kEditingMaster) || !m_bodyFrames)
        return 0;
    GetVisiblePageRange(&first, &last);
    for (KVFrame* frame = m_bodyFrames->GetHead(); frame; frame = m_bodyFrames->GetNext(frame)) {
        if (!frame->IsImageFrame() || !frame->m_pPage)
            continue;
        const int number = frame->m_pPage->m_pageNumber;
        if (number < first || number > last)
            continue;
        // The cast may give null; such a frame is still listed unless onlyAnimated is set.
        const auto* picture = dynamic_cast<const KVImgObj*>(frame);
        if (onlyAnimated && !(picture && picture->IsAnimated()))
            continue;
        frames.push_back(frame);
    }
    return static_cast<int>(frames.size());
}

void CKivDoc::MarkImages()
{
    if (m_imageStack)
        m_imageStack->PurgeCachedImages();
}
