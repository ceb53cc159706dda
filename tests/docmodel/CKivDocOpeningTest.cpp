// What the template asks of a document it opened: fonts, converted documents, standard styles,
// the pages' layout state and the pictures held in memory.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "imaging/KVImgStack.h"
#include "tests/app/FontTableTestSupport.h"
#include "tests/layout/LayoutFixture.h"

using namespace font_test;

namespace {

// Copies at most LF_FACESIZE characters into a zeroed record. A shorter name is thereby
// terminated, while one of full length fills the field with no terminator, which one of the cases
// needs. The weight of 700 makes a replaced record recognisable.
KVFontRecord Record(const std::u16string& face, LONG height)
{
    KVFontRecord r{};
    r.logFont.lfHeight = height;
    r.logFont.lfWeight = 700;
    for (size_t i = 0; i < face.size() && i < LF_FACESIZE; ++i)
        r.logFont.lfFaceName[i] = face[i];
    return r;
}

// The search for the end stops at the field's size, because a name that fills the field has no
// terminator to stop at.
std::u16string Face(const KVFontRecord& r)
{
    return std::u16string(r.logFont.lfFaceName, std::find(r.logFont.lfFaceName, r.logFont.lfFaceName + LF_FACESIZE, 0));
}

// A floating frame of the kind on the first body page over the rectangle.
KVFrame* AddFloatingFrame(CKivDoc& doc, RECT rect, BYTE kind = frame_kind::kRectangle)
{
    KVFrame* frame = doc.NewFrame(kind);
    frame->m_pageNumber = 1;
    frame->m_pPage = doc.m_bodyPages->GetAt(0);
    frame->m_anchorKind = anchor_kind::kPage;
    frame->SetRect(rect, TRUE);
    frame->UpdateAnchorOffset();
    doc.m_bodyFrames->AddTail(frame);
    return frame;
}

// Builds a node that refers to a frame by number; nothing here checks that such a frame exists.
KVCharNode Anchor(BYTE kind, BYTE flags, DWORD frame) { return KVCharNode{kind, flags, 0, frame}; }

}  // namespace

TEST(CKivDocOpening, FontRecordsBecomeTheInstalledOnes)
{
    ScriptedFontTables fonts({Korean(u"바탕"), Latin(u"Arial"), Korean(u"굴림")});
    CKivDoc doc;
    // The document's own fonts go first, so that record i belongs to case i.
    doc.m_fonts->RemoveAll();
    const std::u16string unterminated(LF_FACESIZE, u'A');
    struct Case {
        std::u16string stored, expected;
    };
    const std::initializer_list<Case> cases{
        {u"Arial", u"Arial"},          // the face itself
        {u"Batang", u"바탕"},          // its Korean alias
        {u"Gulim", u"굴림"},
        {u"NoSuchFace", u"바탕"},      // the default face
        {unterminated, u"바탕"},       // a name that fills the field without an end
    };
    for (const Case& c : cases)
        doc.m_fonts->Add(Record(c.stored, 99));
    // Records are replaced in place, one for one. Two cases end up with the same face and still
    // keep separate entries, since a merge would shift the indexes of the records after them.
    doc.MatchInstalledFonts();
    ASSERT_EQ(doc.m_fonts->GetSize(), static_cast<int>(cases.size())) << "the indexes stay";
    int i = 0;
    for (const Case& c : cases) {
        const KVFontRecord& r = doc.m_fonts->ElementAt(i++);
        EXPECT_EQ(Face(r), c.expected) << i;
        // The whole record is the installed one: its height, the plain weight.
        EXPECT_EQ(r.logFont.lfHeight, 16) << i;
        EXPECT_EQ(r.logFont.lfWeight, 400) << i;
    }
}

// With no installed face there is not even a default to fall back on, so the record keeps its name
// and its height of 99.
TEST(CKivDocOpening, FontRecordsStayWithoutInstalledFaces)
{
    ScriptedFontTables none({});
    CKivDoc doc;
    doc.m_fonts->RemoveAll();
    doc.m_fonts->Add(Record(u"Arial", 99));
    doc.MatchInstalledFonts();
    ASSERT_EQ(doc.m_fonts->GetSize(), 1);
    EXPECT_EQ(Face(doc.m_fonts->ElementAt(0)), u"Arial");
    EXPECT_EQ(doc.m_fonts->ElementAt(0).logFont.lfHeight, 99);
}

TEST(CKivDocOpening, StandardStylesAreAddedOnce)
{
    // The application environment is global; clearing it keeps one set elsewhere from influencing
    // this test.
    SetAppEnv(nullptr);
    CKivDoc doc;
    ASSERT_EQ(doc.m_styles->Count(), 1);
    doc.AddMissingStandardStyles();
    const int count = doc.m_styles->Count();
    EXPECT_EQ(count, 31);
    for (const char16_t* name : {u"제목1", u"각주", u"머리말", u"꼬리말", u"하이퍼헤딩6"})
        EXPECT_NE(doc.m_styles->FindByName(CString(name)), nullptr) << CString(name).ToUtf8();
    // The first call took the count from 1 to 31. The second finds those styles present and adds
    // none, so the call can be repeated.
    doc.AddMissingStandardStyles();
    EXPECT_EQ(doc.m_styles->Count(), count);
}

TEST(CKivDocOpening, MarkImagesPurgesTheCachedPictures)
{
    CKivDoc doc;
    // The counter is global and goes on counting across tests, so only the difference is checked.
    const LONG before = g_imagePurgeCount;
    doc.MarkImages();
    EXPECT_EQ(g_imagePurgeCount, before + 1);
}

TEST(CKivDocOpening, RefreshRenumbersPlacesAndRebuildsTextWrap)
{
    // Mode 0 and mode 1 do the same for the body pages; only mode 1 also rebuilds the text wrap of
    // the master page.
    for (int how : {0, 1}) {
        layout_test::Layout l(6000, 8000);
        CKivDoc& doc = l.doc;
        for (int n = 0; n < 2; ++n)
            ASSERT_NE(doc.InsertPage(1, FALSE), nullptr);
        ASSERT_EQ(doc.m_bodyPages->GetSize(), 3);
        for (int i = 0; i < 3; ++i) {
            // The state is spoiled on purpose: the pages are numbered 40, 39, 38 and lose their
            // wrap arrays, so the 1, 2, 3 and the arrays found later can only come from the
            // refresh.
            doc.m_bodyPages->GetAt(i)->m_pageNumber = static_cast<WORD>(40 - i);
            delete doc.m_bodyPages->GetAt(i)->m_runAround;
            doc.m_bodyPages->GetAt(i)->m_runAround = nullptr;
        }
        KVPage* master = doc.m_masterPages->GetAt(0);
        delete master->m_runAround;
        master->m_runAround = nullptr;
        // Far too small for three pages, so the stale value cannot pass the check below, which
        // wants more than three paper heights.
        doc.m_kivOp->m_extentHeight = 1;

        doc.RefreshLayoutState(how);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(doc.m_bodyPages->GetAt(i)->m_pageNumber, i + 1);
            EXPECT_NE(doc.m_bodyPages->GetAt(i)->m_runAround, nullptr) << i;
        }
        EXPECT_LT(doc.m_kivOp->GetPageOriginY(1), doc.m_kivOp->GetPageOriginY(2));
        EXPECT_LT(doc.m_kivOp->GetPageOriginY(2), doc.m_kivOp->GetPageOriginY(3));
        EXPECT_GT(doc.m_kivOp->m_extentHeight, 3 * doc.m_bodyPages->GetAt(0)->m_paper->m_height);
        EXPECT_EQ(master->m_runAround != nullptr, how == 1) << how;
    }
}

TEST(CKivDocOpening, ConvertedDocumentLosesAnchorsOfMissingFrames)
{
    layout_test::Layout l(6000, 8000);
    CKivDoc& doc = l.doc;
    KVFrame* kept = AddFloatingFrame(doc, {500, 3000, 1500, 3500});
    KVLine* line = l.AddParagraph(u"abc");
    // The nodes become a, the anchor of the kept frame, 900, 901, 902, b, c and the paragraph's
    // end: four inserted among four makes the 8 counted below. Of the four numbers only the first
    // belongs to a frame in the document.
    line->EnsureNodes().InsertAt(1, Anchor(node_kind::kAnchor, 0, kept->m_frameNumber));
    line->EnsureNodes().InsertAt(2, Anchor(node_kind::kAnchor, 0, 900));
    line->EnsureNodes().InsertAt(3, Anchor(node_kind::kField, node_flag::kFieldObjectLike, 901));
    line->EnsureNodes().InsertAt(4, Anchor(node_kind::kField, node_flag::kFieldTextLike, 902));
    // Nodes put in directly do not pass through the editing code, so the line's mark for having
    // anchors is set by hand.
    line->m_flags[0] |= line_flag::kHasAnchors;
    l.AddParagraph(u"de");

    // Without the converted bit nothing happens.
    doc.FixUpConvertedDocument(7);
    EXPECT_EQ(doc.m_optionWord, 0);
    EXPECT_EQ(line->GetNodeCount(), 8);

    doc.m_flags2 |= 0x40;
    // Version 10 also leaves floating frames on the page, as the next test shows, so only the
    // removal of anchors is at work here.
    doc.FixUpConvertedDocument(10);
    EXPECT_EQ(doc.m_optionWord, 0xFFFF);
    EXPECT_FALSE(doc.m_layoutInProgress);
    std::vector<std::pair<int, DWORD>> left;
    // Walks the whole flow instead of the original line, because the new layout may have spread
    // the nodes over other lines.
    for (KVLine* l2 = l.First(); l2; l2 = GetNextLineInFlow(l2))
        for (int i = 0; i < l2->GetNodeCount(); ++i)
            if (l2->GetNode(i)->kind != node_kind::kText)
                left.push_back({l2->GetNode(i)->kind, l2->GetNode(i)->value});
    // 900 and the object-like field 901 are gone, as no frame has those numbers. 902 has no frame
    // either, but it is a text-like field and stays.
    EXPECT_EQ(left, (std::vector<std::pair<int, DWORD>>{{node_kind::kAnchor, kept->m_frameNumber},
                                                      {node_kind::kField, 902}}));
    EXPECT_NE(l.First()->m_position, KVLine::kUnplaced) << "laid out from the first text line";
    EXPECT_EQ(l.Texts().front().substr(0, 1), u"a");
}

// Both conditions must hold: an old enough version and fewer than 100 floating frames on the page.
// 8 with 1 frame and 7 with 99 are anchored; version 10 fails on the version, and 8 with 100
// frames on the count.
TEST(CKivDocOpening, OlderVersionsAnchorTheirFloatingFramesToTheText)
{
    struct Case {
        int version;
        int frames;   // floating frames on the page
        bool anchored;
    };
    for (auto [version, frames, anchored] : std::initializer_list<Case>{
             {8, 1, true}, {7, 99, true}, {10, 1, false}, {8, 100, false}}) {
        SCOPED_TRACE(testing::Message() << version << " " << frames);
        layout_test::Layout l(6000, 8000);
        CKivDoc& doc = l.doc;
        for (int p = 0; p < 6; ++p)
            l.AddParagraph(u"paragraph " + std::u16string(1, char16_t(u'a' + p)));
        // Laid out before the frames are placed, since their rectangle is taken from the body's
        // position and the lines need positions to be anchored to.
        l.LayOut();
        const RECT body = l.Body(1)->m_rect;
        const RECT at{body.left + 200, body.top + 600, body.left + 1200, body.top + 1100};
        KVFrame* first = nullptr;
        // All the frames share one rectangle. Only the first is examined; the others are there to
        // bring the page up to the count.
        for (int i = 0; i < frames; ++i) {
            KVFrame* f = AddFloatingFrame(doc, at);
            if (!first)
                first = f;
        }
        first->SetWrapMode(1);
        doc.m_flags2 |= 0x40;
        doc.FixUpConvertedDocument(version);
        EXPECT_EQ(first->m_anchorKind == anchor_kind::kParagraph, anchored);
        EXPECT_EQ(first->m_pAnchorLine != nullptr, anchored);
        EXPECT_TRUE(EqualRect(&first->m_rect, &at)) << "anchoring does not move the frame";
        if (anchored) {
            // The link has to hold both ways: the frame names a line and an index, and the node at
            // that index carries the frame's number.
            const KVCharNode* node = first->m_pAnchorLine->GetNode(first->m_anchorIndex);
            ASSERT_NE(node, nullptr);
            EXPECT_TRUE(node->IsObjectAnchor());
            EXPECT_EQ(node->value, first->m_frameNumber);
        }
    }
}
