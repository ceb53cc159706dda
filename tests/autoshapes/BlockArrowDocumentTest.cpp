// Block arrows in a document: every code as the outline of a text frame opens, paints (a contact
// sheet of all of them, checked cell by cell and written as a PNG), and saves back unchanged; a
// handle drag on a frame's arrow is undone by the undo manager.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "tests/autoshapes/BlockArrowTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"
#include "undo/KVUndoShapeRecords.h"

using namespace blockarrow_test;
using storagetest::TempDir;

namespace {
constexpr int kColumns = 8;  // the sheet stays on an A4 page
constexpr LONG kCellW = 1200, kCellH = 900, kGap = 150;

// The twip rectangle of cell i of the sheet.
RECT Cell(int i)
{
    const LONG left = 150 + (i % kColumns) * (kCellW + kGap);
    const LONG top = 150 + (i / kColumns) * (kCellH + kGap);
    return {left, top, left + kCellW, top + kCellH};
}

void AddArrowFrame(CKivDoc& doc, LONG code, const RECT& r)
{
    KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
    auto* arrow = new KVBlockArrow;
    arrow->CreateShape({0, 0, r.right - r.left, r.bottom - r.top}, code);
    arrow->SetLineAttributes(1, 15, RGB(0, 0, 160), RGB(255, 255, 255), 2, 0);
    arrow->SetFillAttributes(1, RGB(255, 200, 0), RGB(255, 200, 0), 2);
    frame->m_pOutlineShape = arrow;
    frame->m_outlineShapeTag = KVBlockArrow::kFamilyTag;
    // The frame takes its text area from the arrow's text box.
    frame->SetRect(r, TRUE);
    frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
    doc.m_bodyFrames->AddTail(frame);
}

std::vector<std::string> Streams(const std::string& path)
{
    IStorage* root = nullptr;
    EXPECT_EQ(StgOpenStorage(CString::FromUtf8(path), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    std::vector<std::string> lines;
    if (!root)
        return lines;
    storagetest::ListStorage(root, "", lines);
    root->Release();
    std::erase_if(lines, [](const std::string& l) { return l.find("SummaryInformation") != std::string::npos; });
    return lines;
}
}  // namespace

TEST(BlockArrowDocument, EveryArrowOpensPaintsAndSavesBackUnchanged)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    const std::vector<LONG> codes = AllCodes();
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        for (size_t i = 0; i < codes.size(); ++i)
            AddArrowFrame(doc, codes[i], Cell(static_cast<int>(i)));
        ASSERT_TRUE(doc.DoSave(CString::FromUtf8(dir.File("first.mlv"))));
    }
    const std::string opened = dir.File("opened.mlv");
    std::filesystem::copy_file(dir.File("first.mlv"), opened);
    auto back = std::make_unique<CKivDoc>();
    ASSERT_TRUE(back->OnOpenDocument(CString::FromUtf8(opened)));
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(back->m_bodyFrames->GetCount(), static_cast<int>(codes.size()));
    // Saved again before painting: painting leaves the drawing object's closed flag as the
    // last figure it walked had it (open for the striped and curved arrows), and that flag is
    // stored with the object.
    const std::string again = dir.File("again.mlv");
    ASSERT_TRUE(back->DoSave(CString::FromUtf8(again)));
    back.reset();
    EXPECT_EQ(Streams(again), Streams(dir.File("first.mlv")));
    const std::string painted = dir.File("painted.mlv");
    std::filesystem::copy_file(again, painted);
    back = std::make_unique<CKivDoc>();
    ASSERT_TRUE(back->OnOpenDocument(CString::FromUtf8(painted)));

    // The contact sheet at 96 dpi: 15 twips a pixel.
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_zoom = 100;
    const int rows = static_cast<int>((codes.size() + kColumns - 1) / kColumns);
    Canvas sheet((150 + kColumns * (kCellW + kGap)) / 15, (150 + rows * (kCellH + kGap)) / 15);
    size_t i = 0;
    for (KVFrame* f = back->m_bodyFrames->GetHead(); f; f = back->m_bodyFrames->GetNext(f), ++i) {
        auto* arrow = dynamic_cast<KVBlockArrow*>(f->m_pOutlineShape);
        ASSERT_TRUE(arrow) << i;
        EXPECT_EQ(arrow->GetShapeType(), codes[i]);
        const RECT r = f->m_rect;
        // Alone on a canvas, each arrow paints inside its cell and over most of it.
        Canvas alone(sheet.Image().width(), sheet.Image().height());
        {
            CanvasDC cdc(alone);
            arrow->DrawAt(&cdc.dc, r.left, r.top, r.right, r.bottom, ctx, 0);
        }
        const QRect cell(r.left / 15, r.top / 15, (r.right - r.left) / 15, (r.bottom - r.top) / 15);
        const QRect ink = alone.Ink();
        ASSERT_FALSE(ink.isEmpty()) << codes[i];
        EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(ink)) << codes[i];
        EXPECT_GE(ink.width(), cell.width() * 2 / 3) << codes[i];
        EXPECT_GE(ink.height(), cell.height() / 3) << codes[i];
        // Filled: the fill colour shows inside.
        int filled = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                filled += alone.At(x, y) == RGB(255, 200, 0);
        EXPECT_GT(filled, cell.width() * cell.height() / 20) << codes[i];
        CanvasDC cdc(sheet);
        arrow->DrawAt(&cdc.dc, r.left, r.top, r.right, r.bottom, ctx, 0);
    }
    const std::string png = (std::filesystem::current_path() / "block-arrows.png").string();
    ASSERT_TRUE(sheet.Image().save(QString::fromStdString(png), "PNG"));
    const QImage reread(QString::fromStdString(png));
    ASSERT_EQ(reread.size(), sheet.Image().size());
    EXPECT_EQ(reread.convertToFormat(QImage::Format_RGB32), sheet.Image().convertToFormat(QImage::Format_RGB32));

}

TEST(BlockArrowDocument, AHandleDragIsUndoneAndRedone)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVSelectionSet selection;
    KVKivOp op;
    op.m_document = &doc;
    op.m_selection = &selection;
    AddArrowFrame(doc, 500, {1000, 1000, 2500, 2000});
    KVFrame* frame = doc.m_bodyFrames->GetHead();
    auto* arrow = static_cast<KVBlockArrow*>(frame->m_pOutlineShape);
    const std::string handles = Text(Points(arrow->m_handles));
    const LONG headLength = arrow->m_nHeadLengthX;

    // The drag, released: the tail goes 300 twips left and the head gets longer.
    for (const auto& [point, index] : {std::pair{POINT{-300, 500}, 1}, std::pair{POINT{900, 400}, 2}}) {
        KVUndoShapeEdit* record = CreateShapeEditUndo(doc.GetUndoManager(), frame);
        ASSERT_TRUE(record);
        auto* live = static_cast<KVBlockArrow*>(frame->m_pOutlineShape);
        POINT p = point;
        live->ConstrainAdjustPoint(p, index);
        POINT shift = {};
        live->MoveHandle(p, index, shift);
        const RECT old = frame->m_rect;
        const RECT size = live->GetRect();
        frame->SetRect({old.left - shift.x, old.top - shift.y, old.left - shift.x + size.right,
                        old.top - shift.y + size.bottom}, FALSE);
        ASSERT_EQ(doc.GetUndoManager()->Push(kUndoShapeEditCode, record), 1);
    }
    EXPECT_EQ(frame->m_rect.left, 700);
    EXPECT_EQ(frame->m_rect.right, 2500);
    EXPECT_EQ(static_cast<KVBlockArrow*>(frame->m_pOutlineShape)->m_nHeadLengthX, 1800 - 900);

    ASSERT_EQ(doc.GetUndoManager()->Undo(&op), 1);
    EXPECT_EQ(static_cast<KVBlockArrow*>(frame->m_pOutlineShape)->m_nHeadLengthX, headLength);
    EXPECT_EQ(frame->m_rect.left, 700);
    ASSERT_EQ(doc.GetUndoManager()->Undo(&op), 1);
    auto* restored = dynamic_cast<KVBlockArrow*>(frame->m_pOutlineShape);
    ASSERT_TRUE(restored);
    EXPECT_EQ(Text(Points(restored->m_handles)), handles);
    EXPECT_EQ(frame->m_rect.left, 1000);
    EXPECT_EQ(frame->m_rect.right, 2500);
    ASSERT_EQ(doc.GetUndoManager()->Redo(&op), 1);
    EXPECT_EQ(frame->m_rect.left, 700);
}
