/*
 * Checks how pages are stored, loaded, edited and hit-tested, and how a page array keeps its pages
 * in named streams. A test fills a page or an array, stores it to bytes, sometimes cuts or alters
 * them, then loads a fresh object and compares fields, bytes or messages. MemoryStreams plays the
 * document's storage, so m_streams must point at one before an array is serialized, and the count
 * record is loaded before the pages. Offsets rest on a 12-byte record header, the body and one
 * checksum byte.
 */
#include "docmodel/KVPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "TextModelTestSupport.h"
#include "docmodel/CPresentPage.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

namespace {

// Page streams kept in memory, each the bytes a page's archive wrote.
class MemoryStreams : public KVNamedStreams {
public:
    // Tells an absent stream (kMissing) from one whose bytes do not load (kFailed). After kFailed
    // the object may be partly filled, since the exception stops Serialize midway.
    int ReadNamedStream(const CString& name, CObject* object) override
    {
        auto it = streams.find(name.ToUtf8());
        if (it == streams.end())
            return kMissing;
        // A damaged page's exception ends here as a status; let through, it would end the array's
        // whole load instead of costing one page.
        try {
            Load(it->second, [&](CArchive& ar) { object->Serialize(ar); });
        } catch (CException&) {
            return kFailed;
        }
        return kDone;
    }
    int WriteNamedStream(const CString& name, CObject* object) override
    {
        streams[name.ToUtf8()] = Stored([&](CArchive& ar) { object->Serialize(ar); });
        return kDone;
    }
    int HighestPageStream(const CString& prefix) override
    {
        if (!listable)
            return kUnknown;
        int highest = -1;
        const std::string start = prefix.ToUtf8() + "PAGE";
        // A name must begin with the prefix and PAGE, so MasterPAGE9 does not count for PAGE. The
        // rest is compared as a number, so PAGE10 beats PAGE9, and std::stoi throws if no digits
        // follow. With no match the result stays -1.
        for (const auto& [name, bytes] : streams)
            if (name.rfind(start, 0) == 0)
                highest = std::max(highest, std::stoi(name.substr(start.size())));
        return highest;
    }
    bool listable = true;
    std::map<std::string, std::vector<BYTE>> streams;
};

// Takes the body length from byte 4 and leaves off the 12-byte header and whatever follows the
// body. The stream must hold at least 12 + size bytes, or the iterators run past its end.
std::vector<BYTE> PageRecordBody(const std::vector<BYTE>& stream)
{
    const DWORD size = LoadU32(stream.data() + 4);
    return std::vector<BYTE>(stream.begin() + 12, stream.begin() + 12 + size);
}

TEST(KVPage, NewPageRecord)
{
    KVPage page;
    auto bytes = Stored([&](CArchive& ar) { page.Serialize(ar); });
    ASSERT_EQ(LoadU32(bytes.data()), KVPage::kRecordTag);
    auto body = PageRecordBody(bytes);
    ASSERT_EQ(body.size(), KVPage::kBodySize);
    EXPECT_EQ(LoadU16(&body[28]), 1);
    EXPECT_EQ(LoadU16(&body[30]), 1);
    EXPECT_EQ(LoadU32(&body[32]), 1u);
    EXPECT_EQ(std::vector<BYTE>(body.begin() + 36, body.begin() + 124), std::vector<BYTE>(88, 0));
    EXPECT_EQ(LoadU32(&body[132 + 16]), 14004u);  // the page definition's block extent
    EXPECT_EQ(body[648], 0);
}

// Frames must come out by running number, not block by block. The rectangles have eight slots per
// block, so block 0 uses 0 to 2 and block 1 uses 8 to 10. Moving block 1's first column to second
// place turns 0, 1, 2, 8, 9, 10 into 0, 8, 1, 2, 9, 10.
TEST(KVPage, ColumnFramesFollowTheRunningNumbers)
{
    KVPage page;
    KVPageDef& def = *page.m_pageDef;
    const RECT paper{0, 0, page.m_paper->m_width, page.m_paper->m_height};
    def.SetBlockCount(paper, 2, 200);
    def.SetColumnCount(paper, 0, 3, 100);
    def.NumberColumns();
    ASSERT_TRUE(def.SetColumnNumber(1, 0, 2));  // block 1's first column comes second
    KVFrame* first = page.CreateColumnFrames();
    ASSERT_NE(first, nullptr);
    RECT rects[kMaxColumns]{};
    def.GetColumnRects(rects, page.m_paper->m_width);
    const int expected[] = {0, 8, 1, 2, 9, 10};
    int i = 0;
    for (KVFrame* f = page.m_bodyList->GetHead(); f; f = page.m_bodyList->GetNext(f), ++i) {
        // Stops before expected is read past its six entries; the check after the loop catches too
        // few frames.
        ASSERT_LT(i, 6);
        EXPECT_EQ(f->m_kind, frame_kind::kBodyText);
        EXPECT_EQ(f->m_pPage, &page);
        EXPECT_EQ(f->m_rect.left, rects[expected[i]].left) << i;
        EXPECT_EQ(f->m_rect.top, rects[expected[i]].top) << i;
    }
    EXPECT_EQ(i, 6);

    KVPage none;
    none.m_pageDef->columnCount[0] = 0;
    EXPECT_EQ(none.CreateColumnFrames(), nullptr);
}

// Hit results count guides from 1 and use 0 for a miss, while pos counts from 0, so hit 2 is
// pos[1]. The tolerance is inclusive: with 10, the guide at 2000 is hit at 2010 and missed at
// 2011. Removing guide 0 clears the list.
TEST(KVPage, Guides)
{
    KVPage page;
    EXPECT_EQ(page.HitHorizontalGuide(100, 10), 0);
    page.m_horizontalGuides.count = 3;
    page.m_horizontalGuides.pos[0] = 1000;
    page.m_horizontalGuides.pos[1] = 2000;
    page.m_horizontalGuides.pos[2] = 3000;
    EXPECT_EQ(page.HitHorizontalGuide(2010, 10), 2);
    EXPECT_EQ(page.HitHorizontalGuide(2011, 10), 0);
    page.MoveHorizontalGuide(1, 1500, 100);
    EXPECT_EQ(page.m_horizontalGuides.pos[0], 1500);
    page.MoveHorizontalGuide(1, 2040, 100);  // within half the tolerance of 2000: merged
    EXPECT_EQ(page.m_horizontalGuides.count, 2);
    EXPECT_EQ(page.m_horizontalGuides.pos[0], 2000);
    page.RemoveHorizontalGuide(0);
    EXPECT_EQ(page.m_horizontalGuides.count, 0);
    page.m_verticalGuides.count = 99;  // damaged: never read past ten entries
    EXPECT_EQ(page.HitVerticalGuide(0, 5), 1);
    // The count of 99 is taken as ten before the removal, so nine are left rather than 98.
    page.RemoveVerticalGuide(10);
    EXPECT_EQ(page.m_verticalGuides.count, 9);
}

// The loaded array is saved into a second store and both stores are compared, which also covers
// values without a check of their own, such as m_storedValue2 and the guide at 777.
TEST(KVPageArray, PagesRoundTripThroughTheirStreams)
{
    MemoryStreams streams;
    KVPageArray pages;
    pages.m_streams = &streams;
    // A new array already holds one page, so these two inserts make three.
    pages.InsertPage(1, new KVPage);
    pages.InsertPageAt(3, new KVPage);
    ASSERT_EQ(pages.GetSize(), 3);
    EXPECT_EQ(pages.GetAt(2)->m_pageNumber, 3);
    pages.GetAt(1)->m_paper->SetSize(16838, 11906);
    pages.GetAt(1)->m_storedValue2 = -7;
    pages.GetAt(1)->CreateColumnFrames();
    pages.GetAt(2)->m_verticalGuides.count = 1;
    pages.GetAt(2)->m_verticalGuides.pos[0] = 777;
    auto count = Stored([&](CArchive& ar) { pages.SerializeCount(ar); });
    EXPECT_EQ(count, Record(KVPageArray::kCountRecordTag, {3, 0, 0, 0}));
    // The returned bytes are dropped, because the pages go to m_streams as PAGE0 to PAGE2,
    // numbered by index.
    Stored([&](CArchive& ar) { pages.Serialize(ar); });
    ASSERT_EQ(streams.streams.size(), 3u);
    ASSERT_TRUE(streams.streams.count("PAGE2"));

    MemoryStreams copyStreams;
    KVPageArray loaded;
    loaded.m_streams = &streams;
    Load(count, [&](CArchive& ar) { loaded.SerializeCount(ar); });
    // The archive is empty: the pages come from the streams, and how many to expect comes from the
    // count loaded just before.
    Load({}, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded.GetAt(1)->m_owner, &loaded);
    EXPECT_EQ(loaded.GetAt(1)->m_paper->m_landscape, 1);
    EXPECT_EQ(loaded.GetAt(1)->m_bodyList->GetCount(), 1);
    EXPECT_EQ(loaded.GetAt(1)->m_bodyList->GetHead()->m_pPage, loaded.GetAt(1));
    EXPECT_EQ(loaded.m_showProgress, 0);
    loaded.m_streams = &copyStreams;
    Stored([&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(copyStreams.streams, streams.streams);

    KVPageArray master;
    master.m_prefix = u"Master";
    master.m_streams = &copyStreams;
    Stored([&](CArchive& ar) { master.Serialize(ar); });
    EXPECT_TRUE(copyStreams.streams.count("MasterPAGE0"));
}

// Builds a record in the older layout by hand, 132 + 300 + 4 = 436 bytes, and expects it to give
// the same page definition and to be saved as the current 652-byte body.
TEST(KVPageArray, OlderPageRecordsAreSavedInTheCurrentLayout)
{
    KVPage page;
    auto bytes = Stored([&](CArchive& ar) { page.Serialize(ar); });
    // The same page with a 436-byte record: the first 132 bytes, an older page definition and
    // the two flags.
    auto body = PageRecordBody(bytes);
    std::vector<BYTE> older(body.begin(), body.begin() + 132);
    ByteWriter def;
    def.U16(1417); def.U16(1417); def.U16(1134); def.U16(1134);
    def.U8(1); def.Zeros(5); def.U8(0); def.U8(0);
    def.U16(14004); def.Zeros(22);
    def.U16(9638); def.Zeros(190);
    def.U8(1); def.Zeros(47);
    def.U8(1); def.U8(1); def.U16(0);
    def.Zeros(16);
    older.insert(older.end(), def.Data().begin(), def.Data().end());
    older.insert(older.end(), {0, 0, 0, 0});
    ASSERT_EQ(older.size(), KVPage::kBodySize900);
    std::vector<BYTE> stream = Record(KVPage::kRecordTag, older);
    stream.insert(stream.end(), bytes.begin() + 12 + 652 + 1, bytes.end());

    KVPage loaded;
    // The layout setting belongs to no single page, so it is turned off again before anything else
    // is read or the page is saved.
    SetPageRecordLayout900(true);
    Load(stream, [&](CArchive& ar) { loaded.Serialize(ar); });
    SetPageRecordLayout900(false);
    EXPECT_EQ(*loaded.m_pageDef, *page.m_pageDef);
    auto again = Stored([&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(LoadU32(again.data() + 4), 652u);
    EXPECT_EQ(again, bytes);
}

TEST(KVPageArray, DamagedPagesAndCounts)
{
    KVPage page;
    auto good = Stored([&](CArchive& ar) { page.Serialize(ar); });
    auto tooManyColumns = good;
    tooManyColumns[12 + 132 + 8] = 9;
    auto body = PageRecordBody(tooManyColumns);
    // Rebuilding the record gives it a checksum that fits the altered body, so the load has to
    // fail on the column count itself.
    auto rebuilt = Record(KVPage::kRecordTag, body);
    rebuilt.insert(rebuilt.end(), good.begin() + 12 + 652 + 1, good.end());
    auto badChecksum = good;
    badChecksum[12 + 652] ^= 0xFF;

    for (const auto& bytes : {rebuilt, badChecksum}) {
        RecordingMessageBoxPresenter boxes;
        KVPage loaded;
        EXPECT_THROW(Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), "쪽 정보를 읽는 중 오류가 발생하였습니다.");
    }

    // Pages claimed far beyond the streams there: page 1 damaged becomes a blank page, loading
    // ends at the last stream present, and the replacement is announced once.
    const std::string replaced = "페이지를 읽는 중에 오류가 발생했습니다. \n빈 페이지로 대치하겠습니다.";
    // Runs once with the highest stream known and once with kUnknown. Either way a claimed count
    // of 0x7FFFFFFF must end in two pages, not in blank pages up to that number.
    for (const bool listable : {true, false}) {
        MemoryStreams streams;
        streams.listable = listable;
        streams.streams["PAGE0"] = good;
        streams.streams["PAGE1"] = badChecksum;
        RecordingMessageBoxPresenter boxes;
        KVPageArray pages;
        pages.m_streams = &streams;
        Load(Record(KVPageArray::kCountRecordTag, {0xFF, 0xFF, 0xFF, 0x7F}),
             [&](CArchive& ar) { pages.SerializeCount(ar); });
        Load({}, [&](CArchive& ar) { pages.Serialize(ar); });
        EXPECT_EQ(pages.GetSize(), 2);
        ASSERT_EQ(boxes.boxes.size(), 2u);  // page 1's record, then the replacement once
        EXPECT_EQ(boxes.boxes[1].text.ToUtf8(), replaced);
    }

    auto badCount = Record(KVPageArray::kCountRecordTag, {1, 0, 0, 0});
    badCount.back() ^= 1;
    RecordingMessageBoxPresenter countBoxes;
    KVPageArray pages;
    EXPECT_THROW(Load(badCount, [&](CArchive& ar) { pages.SerializeCount(ar); }), CUserException);
    ASSERT_EQ(countBoxes.boxes.size(), 1u);
    EXPECT_EQ(countBoxes.boxes[0].text.ToUtf8(), "쪽 배열을 읽는 중 오류가 발생하였습니다.");
}

// The master numbers 3 and 5 mark which page is which; if the gaps were closed up, the third page
// would land at index 1.
TEST(KVPageArray, PagesAfterAMissingStreamKeepTheirPlaces)
{
    KVPage first, third, fifth;
    third.m_masterNumber = 3;
    fifth.m_masterNumber = 5;
    MemoryStreams streams;
    streams.streams["PAGE0"] = Stored([&](CArchive& ar) { first.Serialize(ar); });
    streams.streams["PAGE2"] = Stored([&](CArchive& ar) { third.Serialize(ar); });
    streams.streams["PAGE4"] = Stored([&](CArchive& ar) { fifth.Serialize(ar); });
    streams.streams["MasterPAGE9"] = streams.streams["PAGE0"];
    RecordingMessageBoxPresenter boxes;
    KVPageArray pages;
    pages.m_streams = &streams;
    Load(Record(KVPageArray::kCountRecordTag, {5, 0, 0, 0}), [&](CArchive& ar) { pages.SerializeCount(ar); });
    Load({}, [&](CArchive& ar) { pages.Serialize(ar); });
    ASSERT_EQ(pages.GetSize(), 5);
    EXPECT_EQ(pages.GetAt(2)->m_masterNumber, 3);
    EXPECT_EQ(pages.GetAt(4)->m_masterNumber, 5);
    // Indexes 1 and 3 are absent, and unlike a damaged page they bring no record message of their
    // own.
    ASSERT_EQ(boxes.boxes.size(), 1u) << "the gaps are announced once";
    EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), "페이지를 읽는 중에 오류가 발생했습니다. \n빈 페이지로 대치하겠습니다.");

    // Saving writes every page again, the blank ones in the gaps too.
    MemoryStreams saved;
    pages.m_streams = &saved;
    Stored([&](CArchive& ar) { pages.Serialize(ar); });
    for (const char* name : {"PAGE0", "PAGE1", "PAGE2", "PAGE3", "PAGE4"})
        EXPECT_EQ(saved.streams.count(name), 1u) << name;
}

TEST(KVPageArray, ProgressTextAndPageEdits)
{
    // Index 2 is the third page of four: 3 * 100 / 4 = 75.
    EXPECT_EQ(LoadProgressText(2, 4).ToUtf8(), "파일을 읽는 중 75%");
    EXPECT_EQ(PageStreamName(u"Web", 12).ToUtf8(), "WebPAGE12");
    KVPageArray pages;
    for (int i = 0; i < 4; ++i)
        pages.InsertPage(pages.GetSize(), new KVPage);
    // One initial page and four more make five. Taking out two leaves three, and the page once
    // numbered 5 becomes number 3.
    pages.DeletePages(2, 2, TRUE);
    ASSERT_EQ(pages.GetSize(), 3);
    EXPECT_EQ(pages.GetAt(2)->m_pageNumber, 3);
    pages.ClearMasterAssignments();
    EXPECT_EQ(pages.GetAt(0)->m_masterNumber, 0);
    EXPECT_EQ(pages.GetAt(0)->m_flags & 1, 0u);
}

}  // namespace

namespace {

// Every shortened copy of a page stream with a text-wrap list and slide-show settings fails
// cleanly: a message and the user exception, or the archive's end of file.
TEST(KVPage, TruncatedStreamsFailCleanly)
{
    KVPage page;
    page.CreateColumnFrames();
    page.m_horizontalGuides.count = 2;
    page.m_runAround = new KVRunAroundArray;
    page.m_present = new CPresentPageInfo;
    page.m_present->m_effect = 3;
    auto bytes = Stored([&](CArchive& ar) { page.Serialize(ar); });
    ASSERT_EQ(bytes[12 + 648], 1);
    ASSERT_EQ(bytes[12 + 649], 1);
    // n is the length kept, from 0 to one byte short of the whole, so the complete stream is not
    // among the cuts.
    for (size_t n = 0; n < bytes.size(); ++n) {
        RecordingMessageBoxPresenter boxes;
        std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        KVPage loaded;
        EXPECT_THROW(Load(cut, [&](CArchive& ar) { loaded.Serialize(ar); }), CException) << n;
    }
}

}  // namespace

namespace {
// Returns a heap frame that the caller must put in a list or delete. Margins lie outside rect, in
// the order left, top, right, bottom.
KVFrame* AreaFrame(BYTE kind, DWORD number, RECT rect, RECT margins = {0, 0, 0, 0})
{
    auto* frame = new KVFrame;
    frame->m_kind = kind;
    frame->m_frameNumber = number;
    frame->m_rect = rect;
    frame->m_outerMargins = margins;
    return frame;
}
}  // namespace

TEST(KVPage, RunAroundEntriesAreAddedOneByOne)
{
    KVPage page;
    ASSERT_EQ(page.m_runAround, nullptr);
    KVFrame* around = AreaFrame(frame_kind::kTextFrame, 7, {100, 100, 200, 200});
    around->SetWrapMode(1);
    page.AddRunAroundObject(*around);
    ASSERT_NE(page.m_runAround, nullptr);
    around->m_rect = {100, 100, 300, 300};
    page.AddRunAroundObject(*around);
    ASSERT_EQ(page.m_runAround->GetCount(), 1) << "the frame's entry is updated, not repeated";
    EXPECT_EQ(CRect(page.m_runAround->GetAt(0).rect), CRect(100, 100, 300, 300));

    KVFrameList more;
    more.AddTail(AreaFrame(frame_kind::kTextFrame, 8, {0, 0, 10, 10}));  // no wrap
    KVFrame* below = AreaFrame(frame_kind::kTextFrame, 9, {0, 500, 50, 600});
    below->SetWrapMode(2);
    more.AddTail(below);
    // Frame 8 has no wrap mode and is passed over, so frame 9 becomes the second entry.
    page.AddRunAroundGroup(more);
    ASSERT_EQ(page.m_runAround->GetCount(), 2);
    EXPECT_EQ(page.m_runAround->GetAt(1).frameNumber, 9u);
    EXPECT_EQ(page.m_runAround->GetAt(1).wrapMode, 2);
    delete around;
}

// Outer edges count, margins included: the header reaches down to 1400 + 100 = 1500, the footer up
// to 14000 - 200 = 13800.
TEST(KVPage, HeaderAndFooterOverlapsOfABodyFrame)
{
    KVPage page;
    page.m_objectList->AddTail(AreaFrame(frame_kind::kHeader, 20, {1000, 500, 9000, 1400}, {0, 0, 0, 100}));
    page.m_objectList->AddTail(AreaFrame(frame_kind::kFooter, 21, {1000, 14000, 9000, 15000}, {0, 200, 0, 0}));
    page.m_objectList->AddTail(AreaFrame(frame_kind::kNoteArea, 30, {1000, 12000, 9000, 13800}));
    struct Case {
        RECT body;
        DWORD link;
        LONG header, footer, edge;
    };
    // The first body overlaps the header by 1500 - 1200 = 300 and the footer by 14100 - 13800 =
    // 300. The third ends at 13000 and its note area starts at 12000, which gives 1000. The last
    // starts above the header and ends below the footer; as neither edge lies inside an area, both
    // overlaps are 0.
    for (auto [body, link, header, footer, edge] : std::initializer_list<Case>{
             {{1000, 1200, 9000, 14100}, 0, 300, 300, 13800},  // into both, footer by its outer top
             {{1000, 1600, 9000, 13000}, 0, 0, 0, 13800},      // clear of both
             {{1000, 1600, 9000, 13000}, 30, 0, 1000, 12000},  // its own note area
             {{1000, 400, 9000, 16000}, 0, 0, 0, 13800},       // reaching past, not ending inside
         }) {
        KVFrame frame;
        frame.m_kind = frame_kind::kBodyText;
        frame.m_rect = body;
        // The link picks a note area by frame number. With 0, the same body in the second case
        // ignores area 30 and is measured against the footer.
        frame.m_linkId = link;
        EXPECT_EQ(page.GetHeaderOverlap(frame), header) << body.top;
        EXPECT_EQ(page.GetFooterOverlap(frame), footer) << body.bottom << " " << link;
        EXPECT_EQ(page.GetFooterAreaEdge(frame), edge) << link;
    }
}
