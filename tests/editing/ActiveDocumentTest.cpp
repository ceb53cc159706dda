/*
 * Checks that the lookup matches a document's whole path, or its title once the path is empty,
 * ignoring case.
 */
#include "docmodel/ActiveDocument.h"

#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"

TEST(ActiveDocument, FoundByItsPathOrTitleWithoutRegardToCase)
{
    CKivDoc doc;
    EXPECT_EQ(FindActiveDocByPath(u"\\a.mlv"), nullptr) << "no active document";
    SetActiveKivDoc(&doc);
    doc.SetPathName(u"\\My Documents\\Memo.mlv");
    EXPECT_EQ(FindActiveDocByPath(u"\\my documents\\MEMO.MLV"), &doc);
    EXPECT_EQ(FindActiveDocByPath(u"\\My Documents\\Memo.ml"), nullptr);
    EXPECT_EQ(FindActiveDocByPath(u"Memo.mlv"), nullptr) << "the path, not the title, counts";
    doc.SetPathName(u"");
    doc.SetTitle(u"제목 없음");
    EXPECT_EQ(FindActiveDocByPath(u"제목 없음"), &doc);
    // The document is a local, so the active pointer is cleared before it goes out of scope.
    SetActiveKivDoc(nullptr);
}
