/*
 * Gives a test a fresh document and the helpers to put frames in it, select them and read back
 * what an undo handler must restore. Place is the way frames enter: it sets the rectangle and the
 * page, then appends to the body frame list, so the order of the calls is the back-to-front order
 * that Order returns. SelectOnly and Selected write and read the selection, which op reaches
 * through a pointer, so record makers and handlers work on the same set.
 */
#pragma once
// A new document with floating frames on its first page, an edit context at 1440 dots per inch
// and 100 % (one device pixel is one twip) and a selection set, for the frame undo records.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/dib/PackedDib.h"

struct FrameUndoFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument());
        op.m_document = &doc;
        op.m_selection = &selection;
        op.m_dpiX = op.m_dpiY = 1440;
        op.m_zoom = 100;
    }
    // Empties the set while doc still exists with the frames its nodes point to.
    void TearDown() override { selection.RemoveAll(FALSE); }

    // Pages count from 1 here and from 0 in the array: Page(2) reads index 1.
    KVPage* Page(int n = 1) { return doc.m_bodyPages->GetAt(n - 1); }
    KVFrame* Place(KVFrame* frame, RECT rect = {1000, 1000, 3000, 2000}, int page = 1)
    {
        frame->SetRect(rect, TRUE);
        frame->SetPage(Page(page), 0);
        doc.m_bodyFrames->AddTail(frame);
        return frame;
    }
    KVFrame* AddFrame(BYTE kind, RECT rect = {1000, 1000, 3000, 2000}, int page = 1)
    {
        return Place(doc.NewFrame(kind), rect, page);
    }
    // A 4 x 2 picture frame.
    KVImgObj* AddPicture(RECT rect = {0, 0, 400, 200})
    {
        const LONG id = doc.m_imageStack->AddDIB(CreateDirectDib(4, 2, 24), TRUE);
        auto* frame = new KVImgObj(u"", doc.m_imageStack.get(), id, TRUE);
        frame->m_frameNumber = doc.NextFrameNumber();
        Place(frame, rect);
        return frame;
    }
    // Null when the frame's content is missing or is not a drawing object.
    static KVDrawObj* Obj(KVFrame* frame) { return dynamic_cast<KVDrawObj*>(frame->m_pContent); }
    void SelectOnly(std::initializer_list<KVFrame*> frames)
    {
        selection.RemoveAll(FALSE);
        for (KVFrame* f : frames)
            selection.AddTail(f);
    }
    std::vector<KVFrame*> Selected() const
    {
        std::vector<KVFrame*> frames;
        for (KVSelectionNode* n = selection.GetHeadNode(); n; n = selection.GetNextNode(n))
            frames.push_back(n->m_object);
        return frames;
    }
    // The floating frames in list order (back to front).
    std::vector<KVFrame*> Order() const
    {
        std::vector<KVFrame*> frames;
        for (KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
            frames.push_back(f);
        return frames;
    }
    static bool SameRect(const RECT& a, const RECT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    // Destruction runs in reverse order, so the selection and op go before the document they refer
    // to.
    CKivDoc doc;
    KVKivOp op;
    KVSelectionSet selection;
};
