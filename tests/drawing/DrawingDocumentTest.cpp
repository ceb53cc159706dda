// A document holding one of each simple shape, a connector, a text-art object and an autoshape
// outline opens, paints each object where its outline lies, and saves back unchanged.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPageArray.h"
#include "drawing/KVLinker.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTexture.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "tests/drawing/DrawingTestSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

namespace {
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Each object lies in its own 1500 x 1200 twip cell (100 x 80 pixels at 96 dpi).
RECT Cell(int i)
{
    // Four cells fill a row, with 300 twips between neighbours, so cell 5 starts at (2100, 1800),
    // or pixel (140, 120). Ten cells end at 7200 by 4500 twips, 480 by 300 pixels, which fits the
    // 720 by 360 canvases below.
    const LONG left = 300 + (i % 4) * 1800, top = 300 + (i / 4) * 1500;
    return {left, top, left + 1500, top + 1200};
}

void Style(KVDrawObj& obj)
{
    obj.SetLineAttributes(1, 15, kRed, RGB(255, 255, 255), 2, 0);
    obj.SetFillAttributes(1, kBlue, kBlue, 2);
}

// Outlines are given from the frame's own corner (0, 0), not in page coordinates; the frame's
// rectangle is passed in when painting. The caller receives a new object and hands it to a frame
// through AddFrame. A kind outside the switch would come back styled but without an outline.
KVDrawObj* MakeShape(BYTE kind)
{
    KVDrawObj* obj = CreateDrawObjectForFrameKind(kind);
    switch (kind) {
    case frame_kind::kLine: obj->MakeLine({0, 0}, {1500, 1200}); break;
    case frame_kind::kRectangle: obj->MakeRectangle({0, 0}, {1500, 1200}); break;
    case frame_kind::kRoundRect: obj->MakeRoundRect({0, 0}, {1500, 1200}, 200); break;
    case frame_kind::kEllipse: obj->MakeEllipse({0, 0, 1500, 1200}); break;
    case frame_kind::kPolygon: {
        // Four corners are enough because the closed flag joins the last to the first. The
        // text-art and autoshape outlines below repeat their first point instead.
        const POINT p[4] = {{0, 600}, {750, 0}, {1500, 600}, {750, 1200}};
        obj->SetClosed(TRUE);
        obj->MakePoly(p, 4);
        break;
    }
    case frame_kind::kArc: obj->MakeArc({0, 1200}, {1500, 0}); break;
    // The first two points lie 600 twips either side of the third, so the pie spans 1200 twips, or
    // 80 pixels. That clears the 75-pixel minimum width the test asks for.
    case frame_kind::kPie: obj->MakePie({1350, 600}, {150, 600}, {750, 600}); break;
    default: break;
    }
    Style(*obj);
    return obj;
}

KVDrawObj* MakeConnector()
{
    auto* link = new KVLinker;
    link->ChooseAttachSide(0, 0, 1500, 1200, FALSE);
    link->SetLineAttributes(1, 15, kRed, RGB(255, 255, 255), 2, 0);
    link->SetArrowKinds(0, 1);
    return link;
}

KVDrawObj* MakeTextArt()
{
    auto* art = new KVTexture;
    const POINT p[5] = {{0, 0}, {1500, 0}, {1500, 1200}, {0, 1200}, {0, 0}};
    art->SetPoints(p, 5);
    // The kinds run parallel to the points, so this list has to stay as long as the five points
    // above.
    for (BYTE k : {6, 2, 2, 2, 3})
        art->m_kinds.Add(k);
    art->m_rect = {0, 0, 1500, 1200};
    art->m_text = CString(u"글");
    art->SetLineAttributes(1, 15, kRed, RGB(255, 255, 255), 2, 0);
    return art;
}

KVTemplate* MakeAutoShape()
{
    auto* shape = new KVTemplate;
    shape->m_rect = {0, 0, 1500, 1200};
    KVPointArray points;
    CByteArray kinds;
    for (POINT p : {POINT{0, 0}, POINT{1500, 0}, POINT{1500, 1200}, POINT{0, 1200}, POINT{0, 0}})
        points.Add(p);
    for (BYTE k : {6, 2, 2, 2, 1})
        kinds.Add(k);
    // Stroke and fill take the same closed square outline, so the painted edge and the painted
    // area must coincide.
    shape->SetStrokeOutline(points, kinds);
    shape->SetFillOutline(points, kinds);
    shape->SetTextRect(100, 100, 1400, 1100);
    Style(*shape);
    return shape;
}

// Content replaces what the new frame came with, while an outline is placed beside it, so the
// autoshape passes no content and the text frame keeps its own. The frame takes over both
// pointers. The document must already have a first body page.
void AddFrame(CKivDoc& doc, BYTE kind, int cell, CObject* content, CObject* outline = nullptr)
{
    KVFrame* frame = doc.NewFrame(kind);
    frame->SetRect(Cell(cell), TRUE);
    if (content) {
        // The frame's previous content is freed here because the assignment below drops the last
        // use of its pointer.
        delete frame->m_pContent;
        frame->m_pContent = content;
    }
    if (outline) {
        frame->m_pOutlineShape = outline;
        frame->m_outlineShapeTag = KVTemplate::kRecordTag;
    }
    frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
    doc.m_bodyFrames->AddTail(frame);
}

// Every stream of the file but the summary information (which carries the saving time).
std::vector<std::string> Streams(const std::string& path)
{
    IStorage* root = nullptr;
    const CString name = CString::FromUtf8(path);
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value;
    // a failed open therefore ends in the null test below with an empty list.
    EXPECT_EQ(StgOpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    std::vector<std::string> lines;
    if (!root)
        return lines;
    storagetest::ListStorage(root, "", lines);
    root->Release();
    std::erase_if(lines, [](const std::string& l) { return l.find("SummaryInformation") != std::string::npos; });
    return lines;
}

// The ink of one object painted alone, in pixels.
QRect PaintAlone(KVFrame& frame, const KVDrawContext& ctx)
{
    // A fresh canvas for each call keeps the ink box free of neighbouring objects.
    Canvas canvas(720, 360);
    CanvasDC cdc(canvas);
    const RECT r = frame.m_rect;
    // The outline is tried first, since a text frame may hold content as well. A frame with
    // neither kind of object leaves the canvas blank, which the caller rejects.
    if (auto* shape = dynamic_cast<KVTemplate*>(frame.m_pOutlineShape))
        shape->DrawAt(&cdc.dc, r.left, r.top, r.right, r.bottom, ctx, 0);
    else if (auto* obj = dynamic_cast<KVDrawObj*>(frame.m_pContent))
        obj->DrawInContext(&cdc.dc, r.left, r.top, r.right, r.bottom, ctx);
    return canvas.Ink();
}
}  // namespace

TEST(DrawingDocument, OpensPaintsEachOutlineAndSavesBackUnchanged)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    {
        // The inner scope destroys the first document before its file is copied, so everything
        // checked later comes from disk.
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        int cell = 0;
        for (BYTE kind : {frame_kind::kLine, frame_kind::kRectangle, frame_kind::kRoundRect,
                          frame_kind::kEllipse, frame_kind::kPolygon, frame_kind::kArc,
                          frame_kind::kPie})
            AddFrame(doc, kind, cell++, MakeShape(kind));
        AddFrame(doc, frame_kind::kConnector, cell++, MakeConnector());
        AddFrame(doc, frame_kind::kTextArt, cell++, MakeTextArt());
        AddFrame(doc, frame_kind::kTextFrame, cell++, nullptr, MakeAutoShape());
        ASSERT_TRUE(doc.DoSave(CString::FromUtf8(dir.File("first.mlv"))));
    }
    // Opening a copy leaves first.mlv untouched as the reference for the final comparison.
    const std::string opened = dir.File("opened.mlv");
    std::filesystem::copy_file(dir.File("first.mlv"), opened);

    auto back = std::make_unique<CKivDoc>();
    ASSERT_TRUE(back->OnOpenDocument(CString::FromUtf8(opened)));
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(back->m_bodyFrames->GetCount(), 10);

    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_zoom = 100;
    Canvas page(720, 360);
    int cell = 0;
    // The list order must match the order of the AddFrame calls, because the running count alone
    // decides which cell a frame is compared with.
    for (KVFrame* f = back->m_bodyFrames->GetHead(); f; f = back->m_bodyFrames->GetNext(f), ++cell) {
        const RECT r = Cell(cell);
        // At 96 dpi a pixel is 15 twips, so cell 0 becomes a box at (20, 20), 100 pixels wide and
        // 80 high.
        const QRect expected(r.left / 15, r.top / 15, (r.right - r.left) / 15, (r.bottom - r.top) / 15);
        const QRect ink = PaintAlone(*f, ctx);
        ASSERT_FALSE(ink.isEmpty()) << "frame " << cell;
        SCOPED_TRACE(testing::Message() << "ink " << ink.left() << "," << ink.top() << " "
                                        << ink.right() << "," << ink.bottom());
        // Each object paints inside its outline's box (the pen and the arrowheads reach a few
        // pixels over) and spans most of it.
        EXPECT_TRUE(expected.adjusted(-4, -4, 4, 4).contains(ink)) << "frame " << cell;
        // For a 100 by 80 cell the minimums are 75 and 40 pixels; the height limit is lower
        // because a pie lying on one side of its centre covers about half the box.
        EXPECT_GE(ink.width(), expected.width() * 3 / 4) << "frame " << cell;
        EXPECT_GE(ink.height(), expected.height() / 2) << "frame " << cell;
        // The whole page too, kept for a look.
        CanvasDC cdc(page);
        if (auto* shape = dynamic_cast<KVTemplate*>(f->m_pOutlineShape))
            shape->DrawAt(&cdc.dc, f->m_rect.left, f->m_rect.top, f->m_rect.right, f->m_rect.bottom, ctx, 0);
        else if (auto* obj = dynamic_cast<KVDrawObj*>(f->m_pContent))
            obj->DrawInContext(&cdc.dc, f->m_rect.left, f->m_rect.top, f->m_rect.right,
                               f->m_rect.bottom, ctx);
    }
    const std::string png = dir.File("page.png");
    ASSERT_TRUE(page.Image().save(QString::fromStdString(png), "PNG"));
    QImage reread(QString::fromStdString(png));
    EXPECT_EQ(reread.size(), page.Image().size());

    const std::string again = dir.File("again.mlv");
    // Saving comes after painting, so a change that painting made to stored data would show up in
    // the comparison as well.
    ASSERT_TRUE(back->DoSave(CString::FromUtf8(again)));
    // The document is destroyed first so that nothing it holds can block Streams, which asks for
    // exclusive access.
    back.reset();
    EXPECT_EQ(Streams(again), Streams(dir.File("first.mlv")));
}
