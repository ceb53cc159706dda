// A document of the oldest format goes the template's way after its conversion: repaired, its
// layout state refreshed, the standard styles added, then saved and opened again.
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVStyleAttArray.h"
#include "legacy/ConvertLegacyDocument.h"
#include "platform/ui/MessageBox.h"
#include "tests/legacy/FlatFileSupport.h"

using namespace flat_fixture;
using legacy_fixture::TempFolder;

TEST(CKivDocConvertedOpening, RichOldDocumentIsRepairedLaidOutAndSavedAgain)
{
    KVAppEnv settings;
    SetAppEnv(&settings);
    TempFolder folder;
    ASSERT_TRUE(RichFile().Write(folder.Host("old.mlv")));
    ASSERT_EQ(ConvertOldDocument(folder.Path("old.mlv"), folder.Path("converted.mlv")), 1);
    RecordingMessageBoxPresenter boxes;
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(folder.Path("converted.mlv")));
        doc.m_kivOp->m_document = &doc;
        doc.m_kivOp->m_caret = doc.GetCaret();
        // As the template leaves a converted document: no web page yet, converted.
        doc.m_flags2 |= 0x01 | 0x40;
        const int styles = doc.m_styles->Count();
        doc.AddMissingStandardStyles();
        EXPECT_GE(doc.m_styles->Count(), styles);
        EXPECT_NE(doc.m_styles->FindByName(CString(u"머리말")), nullptr);
        doc.EnsureWebPage();
        doc.RefreshLayoutState(1);
        doc.FixUpConvertedDocument(7);
        doc.RefreshLayoutState(1);
        EXPECT_EQ(doc.m_optionWord, 0xFFFF);
        // Every object anchor left in the body text names a frame that is there.
        for (KVLine* line = doc.GetFirstTextLine(); line; line = GetNextLineInFlow(line)) {
            const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
            for (int i = 0; i < line->GetNodeCount(); ++i)
                if (line->GetNode(i)->IsObjectAnchor()) {
                    EXPECT_NE(doc.FindFrameById(line->GetNode(i)->value, holder), nullptr) << i;
                }
        }
        ASSERT_TRUE(doc.SaveToStorage(folder.Path("saved.mlv")));
    }
    {
        CKivDoc again;
        EXPECT_TRUE(again.OnOpenDocument(folder.Path("saved.mlv")));
        EXPECT_EQ(again.m_optionWord, 0xFFFF);
    }
    for (const auto& box : boxes.boxes)
        ADD_FAILURE() << box.text.ToUtf8();
    SetAppEnv(nullptr);
}
