// The frame hooks a page and its document install: what frames can do with them in a real
// document, with no stand-in hooks, and real documents of another program read with them.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "docmodel/KVFrameServices.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/ui/MessageBox.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::Document;
using page_test::TextLine;

// Body text of two one-line paragraphs 200 twips high, the first with 300 twips after it.
struct TwoParagraphs : Document {
    KVLine* lines[2];
    TwoParagraphs()
    {
        KVParaAtt spaced = doc.m_paraAtts->GetAttOrDefault(0);
        spaced.spaceAfter = 300;
        const WORD spacedIndex = static_cast<WORD>(doc.m_paraAtts->FindOrAdd(spaced));
        for (int i = 0; i < 2; ++i) {
            lines[i] = Add(1, TextLine(u"abcd"));
            lines[i]->m_position = 200 + 800 * i;
            lines[i]->m_height = 200;
        }
        lines[0]->m_paraAtt = spacedIndex;
    }
    KVFrame* Floating(BYTE anchor, POINT offset)
    {
        KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
        frame->SetPage(Page(1), 0);
        frame->SetRect(RECT{0, 0, 500, 400}, TRUE);
        frame->m_anchorKind = anchor;
        frame->m_anchorOffset = offset;
        doc.m_bodyFrames->AddTail(frame);
        return frame;
    }
    KVFrame* AddHeader(LONG bottom)
    {
        const KVPageDef& def = *Page(1)->m_pageDef;
        return Page(1)->CreateHeaderFooterFrame(RECT{def.leftMargin, def.topMargin, 8000, bottom},
                                                frame_kind::kHeader, 0, 0, 0);
    }
};

TEST(PageFrameServices, AreInstalled)
{
    const KVFrameServices& s = FrameServices();
    EXPECT_NE(s.getLineGap, nullptr);
    EXPECT_NE(s.getPaperMargins, nullptr);
    EXPECT_NE(s.getPaperSize, nullptr);
    EXPECT_NE(s.getPageObjectFrames, nullptr);
}

TEST(PageFrameServices, ParagraphAnchoredFrameSitsBelowTheSpacingOfTheLineBefore)
{
    TwoParagraphs d;
    const LONG gap = d.doc.GetLineGap(d.lines[0], FALSE);
    ASSERT_GE(gap, 300);
    KVFrame* frame = d.Floating(anchor_kind::kParagraph, {100, 50});
    RECT r{};
    ComputeAnchoredFrameRect(d.lines[1], &r, frame, FALSE, FALSE);
    const RECT& holder = d.Body(1)->m_rect;
    EXPECT_EQ(r.top, holder.top + d.lines[0]->m_position + gap + 50);
    EXPECT_EQ(r.left, holder.left + 100);
    // Measured back from where it is, the offsets are the ones it was placed by.
    frame->m_pAnchorLine = d.lines[1];
    frame->SetRect(r, TRUE);
    frame->m_anchorOffset = {};
    frame->UpdateAnchorOffset();
    EXPECT_EQ(frame->m_anchorOffset.x, 100);
    EXPECT_EQ(frame->m_anchorOffset.y, 50);
}

TEST(PageFrameServices, MarginAnchoredOffsetsCountFromThePageMargins)
{
    TwoParagraphs d;
    const KVPageDef& def = *d.Page(1)->m_pageDef;
    ASSERT_GT(def.leftMargin, 0);
    ASSERT_GT(def.topMargin, 0);
    // A header area lowers the body but not the margins the offsets count from.
    d.AddHeader(def.topMargin + 700);
    KVFrame* frame = d.Floating(anchor_kind::kMargins, {40, 30});
    RECT r{};
    ComputeAnchoredFrameRect(d.lines[0], &r, frame, FALSE, FALSE);
    EXPECT_EQ(r.left, def.leftMargin + 40);
    EXPECT_EQ(r.top, def.topMargin + 30);
    // Placed by its offsets (the properties dialog) it lands where text wrap expects it.
    frame->PlaceByAnchor();
    EXPECT_EQ(CRect(frame->m_rect), CRect(r));
    frame->m_anchorOffset = {};
    frame->UpdateAnchorOffset();
    EXPECT_EQ(frame->m_anchorOffset.x, 40);
    EXPECT_EQ(frame->m_anchorOffset.y, 30);
}

TEST(PageFrameServices, FitIntoPagePullsFramesBackOntoThePaper)
{
    TwoParagraphs d;
    const LONG width = d.Page(1)->m_paper->m_width;
    const LONG height = d.Page(1)->m_paper->m_height;
    KVFrameList pasted;
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kTextFrame;
    frame->SetRect(RECT{width - 100, height - 100, width + 900, height + 400}, TRUE);
    pasted.AddTail(frame);
    pasted.FitIntoPage(d.Page(1));
    EXPECT_EQ(CRect(frame->m_rect), CRect((width - 1000) / 2, (height - 500) / 2, (width + 1000) / 2,
                                          (height + 500) / 2));
}

TEST(PageFrameServices, HeaderAreaIsExcludedFromTheBodyText)
{
    TwoParagraphs d;
    KVFrame* body = d.Body(1);
    KVFrame* header = d.AddHeader(body->m_rect.top + 600);
    ASSERT_NE(header, nullptr);
    RECT r = body->m_rect;
    body->ExcludePageAreas(&r);
    EXPECT_EQ(r.top, header->GetOuterRect().bottom);
    // A frame anchored in the first paragraph starts below the header.
    KVFrame* frame = d.Floating(anchor_kind::kParagraph, {0, 20});
    RECT placed{};
    ComputeAnchoredFrameRect(d.lines[0], &placed, frame, FALSE, FALSE);
    EXPECT_EQ(placed.top, header->GetOuterRect().bottom + 20);
}

}  // namespace

namespace {

std::filesystem::path DataFolder()
{
    return std::filesystem::path(MELVAR_FIXTURES) / ".." / ".." / ".." / "shared" / "data" / "hwp5";
}

// Another program's document imported into a private folder, opened and laid out.
class RealDocument {
public:
    explicit RealDocument(const char* name)
        : m_dir(std::filesystem::temp_directory_path() /
                ("pageservices" + std::to_string(::getpid()) + "-" + name))
    {
        const std::filesystem::path source = DataFolder() / (std::string(name) + ".hwp");
        if (!std::filesystem::exists(source))
            return;
        std::filesystem::create_directories(m_dir);
        native = CString::FromUtf8((m_dir / (std::string(name) + ".mlv")).string());
        KVHwp5Reader reader;
        m_imported = reader.Import(CString::FromUtf8(source.string()), native) == 1;
    }
    ~RealDocument() { std::filesystem::remove_all(m_dir); }
    RealDocument(const RealDocument&) = delete;
    RealDocument& operator=(const RealDocument&) = delete;

    bool Imported() const { return m_imported; }
    CString Beside(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }

    CString native;
    RecordingMessageBoxPresenter boxes;

private:
    std::filesystem::path m_dir;
    bool m_imported = false;
};

void LayOut(CKivDoc& doc)
{
    if (KVLine* first = GetDocFirstLine(&doc)) {
        KVBulkReflowScope bulk;
        doc.ReflowFrom(first, nullptr, TRUE);
    }
}

// The rectangles of the document's floating frames by frame number, after a layout.
std::map<DWORD, std::array<LONG, 4>> FloatingRects(const CString& path)
{
    CKivDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path));
    LayOut(doc);
    std::map<DWORD, std::array<LONG, 4>> rects;
    if (KVFrameList* frames = doc.GetAnchoredFrameList())
        for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f))
            rects[f->m_frameNumber] = {f->m_rect.left, f->m_rect.top, f->m_rect.right, f->m_rect.bottom};
    return rects;
}

// A floating table anchored to the paragraph after a line that holds another table starts below
// that line's band (its spacing included), not on the line.
TEST(PageFrameServices, FloatingTableOfARealDocumentStartsBelowTheLineBeforeItsParagraph)
{
    RealDocument real("sample-5017");
    if (!real.Imported())
        GTEST_SKIP() << "sample-5017.hwp is not there";
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(real.native));
    LayOut(doc);
    int checked = 0;
    KVFrameList* frames = doc.GetAnchoredFrameList();
    ASSERT_NE(frames, nullptr);
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f)) {
        if (f->m_kind != frame_kind::kTable || f->IsPlacedInText() || f->m_anchorKind != anchor_kind::kParagraph)
            continue;
        KVLine* anchor = f->m_pAnchorLine;
        ASSERT_NE(anchor, nullptr);
        KVFrame* holder = anchor->m_pOwner->m_pOwnerFrame;
        KVLine* before = anchor->m_pOwner->GetPrev(anchor);
        ASSERT_NE(before, nullptr);
        ASSERT_GT(doc.GetLineGap(before, FALSE), 0);
        RECT band{};
        ASSERT_TRUE(doc.GetLineBand(holder, before, &band));
        EXPECT_GE(f->m_rect.top, band.bottom) << f->m_frameNumber;
        ++checked;
    }
    EXPECT_EQ(checked, 1);
}

// Saving and opening again moves none of the floating frames of another program's documents.
TEST(PageFrameServices, RealDocumentsKeepTheirFramesThroughSaveAndOpen)
{
    int compared = 0;
    for (const char* name : {"textbox", "shaperect", "headerfooter", "table", "sample-5017"}) {
        RealDocument real(name);
        if (!real.Imported())
            continue;
        const std::map<DWORD, std::array<LONG, 4>> placed = FloatingRects(real.native);
        const CString again = real.Beside("again.mlv");
        {
            CKivDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(real.native)) << name;
            ASSERT_TRUE(doc.DoSave(again)) << name;
            doc.OnCloseDocument();
        }
        EXPECT_EQ(FloatingRects(again), placed) << name;
        compared += static_cast<int>(placed.size());
    }
    if (compared == 0)
        GTEST_SKIP() << "no floating frames in the real documents";
}

}  // namespace
