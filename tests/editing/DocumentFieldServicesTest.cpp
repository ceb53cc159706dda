// The document gives the fields its heading styles and tells a hyperlink whether its picture
// frame is still there.
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

namespace {

TEST(DocumentFieldServices, ATableOfContentsFindsTheDocumentsHeadingStyles)
{
    CKivDoc doc;
    KVStyleAtt heading;
    heading.m_name = u"제목2";
    const WORD number = doc.m_styles->AddStyle(heading);
    KVField_Toc toc(&doc);
    const BYTE* data = toc.GetData().data();
    EXPECT_EQ(LoadU16(data + 20), doc.m_styles->FindByName(u"제목2")->m_number);
    EXPECT_EQ(data[22], 2);
    (void)number;
}

// The hyperlink's picture frame number after the field table went through a store and a load.
DWORD StoredPictureFrame(CKivDoc& doc, DWORD pictureFrame)
{
    auto* link = static_cast<KVField_Hyper*>(doc.m_fields->CreateField(field_kind::kHyper));
    link->m_pictureFrame = pictureFrame;
    link->m_link[1] = u"picture";
    doc.m_fields->Add(link);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.m_fields->Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    KVFieldArray loaded(&doc);
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    const auto* back = dynamic_cast<const KVField_Hyper*>(loaded.GetAt(loaded.GetSize() - 1));
    return back ? back->m_pictureFrame : 0xFFFFFFFF;
}

TEST(DocumentFieldServices, AHyperlinkKeepsItsPictureFrameOnlyWhileTheDocumentHasIt)
{
    CKivDoc doc;
    KVFrame* picture = doc.NewFrame(frame_kind::kTextFrame);
    doc.m_bodyFrames->AddTail(picture);
    EXPECT_EQ(StoredPictureFrame(doc, picture->m_frameNumber), picture->m_frameNumber);
    CKivDoc other;
    EXPECT_EQ(StoredPictureFrame(other, picture->m_frameNumber + 100), 0u);
}

}  // namespace
