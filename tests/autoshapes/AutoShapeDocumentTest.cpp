// Every shape of the basic, flowchart, placard, star and callout families in one document: it
// saves, opens with the same outlines and saves again unchanged; and painted on a contact sheet,
// each shape's stroke runs through the points its outline holds.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPageArray.h"
#include "drawing/KVTemplateFactory.h"
#include "platform/base/MulDiv.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "tests/autoshapes/ShapeTestSupport.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace shapetest;
using storagetest::TempDir;

namespace {
// Pen and fill differ, so a pixel of one can't be taken for the other. The cell sizes are in
// twips, fifteen to a pixel on the contact sheet.
constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kFill = RGB(200, 220, 255);
constexpr LONG kCellW = 1000, kCellH = 800, kColumns = 11;

// Each shape in its own cell, a little inside it so that callout tips stay in the cell.
RECT Cell(size_t i)
{
    // Cells fill row by row, eleven to a row. Shape 12 falls in column 1 of row 1, so its cell
    // starts at (1300, 1100) and the rectangle returned is {1400, 1200, 2200, 1800}.
    const LONG left = 300 + static_cast<LONG>(i % kColumns) * kCellW;
    const LONG top = 300 + static_cast<LONG>(i / kColumns) * kCellH;
    return {left + 100, top + 100, left + kCellW - 100, top + kCellH - 100};
}

// Builds a shape through the typed copy, so the code alone picks the class. The rectangle passed
// on starts at (0, 0), which makes the outline points relative to the cell: a caller that looks
// for them on the sheet must add the cell's corner. The caller gets a raw pointer to hand on or
// delete, or null when no typed copy is made.
KVTemplate* MakeShape(LONG code, const RECT& cell)
{
    KVTemplate base;
    base.m_shapeType = code;
    KVTemplate* shape = base.CreateTypedCopy(nullptr);
    if (!shape)
        return nullptr;
    shape->SetLineAttributes(1, 15, kPen, RGB(255, 255, 255), 2, 0);
    shape->SetFillAttributes(1, kFill, kFill, 2);
    shape->CreateShape({0, 0, cell.right - cell.left, cell.bottom - cell.top}, code);
    if (code == 0)  // a new shape has code 0 already, so creating one builds nothing
        shape->Rebuild();
    return shape;
}

// A copy by value of a shape's geometry. It stays usable after the document that held the shape is
// gone, which the save test relies on when it compares across two documents.
struct Outlines {
    std::vector<POINT> stroke, fill, shading, handles;
    std::string strokeKinds, fillKinds, shadingKinds;
    RECT text;
    explicit Outlines(const KVTemplate& s)
        : stroke(Points(s.m_outline)), fill(Points(s.m_fillOutline)), shading(Points(s.m_shadingOutline)),
          handles(Points(s.m_handles)), strokeKinds(Kinds(s.m_outlineKinds)), fillKinds(Kinds(s.m_fillOutlineKinds)),
          shadingKinds(Kinds(s.m_shadingOutlineKinds)), text(s.m_textRect)
    {
    }
    bool operator==(const Outlines& o) const
    {
        // Point kinds are compared along with the points, because equal coordinates could still
        // join up as lines in one shape and as curves in the other.
        return Same(stroke, o.stroke) && Same(fill, o.fill) && Same(shading, o.shading) &&
               Same(handles, o.handles) && strokeKinds == o.strokeKinds && fillKinds == o.fillKinds &&
               shadingKinds == o.shadingKinds && SameRect(text, o.text);
    }
};

// Lists a saved file's contents as text lines, so that two files can be compared. The storage is
// opened exclusively, so no document may still hold the file.
std::vector<std::string> Streams(const std::string& path)
{
    IStorage* root = nullptr;
    // An ASSERT can't be used in a function that returns a value. The failure is recorded here,
    // and the null check below returns an empty list.
    EXPECT_EQ(StgOpenStorage(CString::FromUtf8(path), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    std::vector<std::string> lines;
    if (!root)
        return lines;
    storagetest::ListStorage(root, "", lines);
    root->Release();
    // Lines naming SummaryInformation are dropped, so a difference there doesn't fail the
    // comparison.
    std::erase_if(lines, [](const std::string& l) { return l.find("SummaryInformation") != std::string::npos; });
    return lines;
}

// Gives null both for a frame without an outline shape and for an outline of another class.
KVTemplate* ShapeOf(KVFrame* frame)
{
    return dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
}
}  // namespace

// The snapshots taken at building time are the reference for the reopened shapes, and the first
// file is the reference for the second save.
TEST(AutoShapeDocument, EveryFamilyShapeSavesOpensAndSavesBackUnchanged)
{
    InstallAutoShapeFamilies();
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    const std::vector<LONG> codes = FamilyCodes();
    std::vector<Outlines> built;
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        for (size_t i = 0; i < codes.size(); ++i) {
            KVTemplate* shape = MakeShape(codes[i], Cell(i));
            ASSERT_TRUE(shape) << codes[i];
            // The snapshot is taken before the shape goes to the frame. From there on the test no
            // longer deletes the shape.
            built.emplace_back(*shape);
            KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
            frame->SetRect(Cell(i), TRUE);
            frame->m_pOutlineShape = shape;
            // The tag is set by hand together with the pointer, and both must describe the same
            // class.
            frame->m_outlineShapeTag = shape->m_classTag;
            frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
            doc.m_bodyFrames->AddTail(frame);
        }
        ASSERT_TRUE(doc.DoSave(CString::FromUtf8(dir.File("first.mlv"))));
    }
    const std::string opened = dir.File("opened.mlv");
    // The document opens a copy, so that first.mlv stays as written for the last comparison.
    std::filesystem::copy_file(dir.File("first.mlv"), opened);
    auto back = std::make_unique<CKivDoc>();
    ASSERT_TRUE(back->OnOpenDocument(CString::FromUtf8(opened)));
    EXPECT_TRUE(boxes.boxes.empty());
    // This has to be an ASSERT: the loop below indexes codes and built by frame position, and a
    // surplus frame would run past their ends.
    ASSERT_EQ(back->m_bodyFrames->GetCount(), static_cast<INT_PTR>(codes.size()));
    size_t i = 0;
    for (KVFrame* f = back->m_bodyFrames->GetHead(); f; f = back->m_bodyFrames->GetNext(f), ++i) {
        KVTemplate* shape = ShapeOf(f);
        ASSERT_TRUE(shape) << codes[i];
        EXPECT_EQ(shape->GetShapeType(), codes[i]);
        // A fresh typed copy made from the same code tells which class the loaded shape must have.
        KVTemplate base;
        base.m_shapeType = codes[i];
        std::unique_ptr<KVTemplate> typed(base.CreateTypedCopy(nullptr));
        EXPECT_EQ(shape->GetRuntimeClass(), typed->GetRuntimeClass()) << codes[i];
        EXPECT_TRUE(Outlines(*shape) == built[i]) << codes[i];
    }
    const std::string again = dir.File("again.mlv");
    ASSERT_TRUE(back->DoSave(CString::FromUtf8(again)));
    // The document is destroyed before Streams opens the file exclusively, so it can't still be
    // holding it.
    back.reset();
    EXPECT_EQ(Streams(again), Streams(dir.File("first.mlv")));
}

// Works on the shape's own record without a document. The empty shape is created from the class
// tag alone, so its code and geometry can only come from the bytes read.
TEST(AutoShapeDocument, EachShapeRoundTripsThroughItsRecordByteForByte)
{
    InstallAutoShapeFamilies();
    for (LONG code : FamilyCodes()) {
        std::unique_ptr<KVTemplate> shape(MakeShape(code, {0, 0, 1200, 1000}));
        ASSERT_TRUE(shape) << code;
        const auto bytes = textmodel_test::Stored([&](CArchive& ar) { shape->Serialize(ar); });
        std::unique_ptr<KVTemplate> loaded(CreateOutlineShapeByTag(shape->m_classTag));
        ASSERT_TRUE(loaded) << code;
        textmodel_test::Load(bytes, [&](CArchive& ar) { loaded->Serialize(ar); });
        EXPECT_TRUE(Outlines(*loaded) == Outlines(*shape)) << code;
        // Writing the loaded shape again also catches stored fields that Outlines doesn't compare.
        EXPECT_EQ(textmodel_test::Stored([&](CArchive& ar) { loaded->Serialize(ar); }), bytes) << code;
    }
}

TEST(AutoShapeDocument, TheContactSheetStrokesEveryOutlineThroughItsPoints)
{
    InstallAutoShapeFamilies();
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_zoom = 100;
    const std::vector<LONG> codes = FamilyCodes();
    // Rounds up to whole rows: 12 shapes give (12 + 10) / 11 = 2.
    const int rows = static_cast<int>((codes.size() + kColumns - 1) / kColumns);
    // The 600 twips are the 300 twip margin on both sides. The width is 11600 / 15 = 773 pixels.
    Canvas sheet((600 + kColumns * kCellW) / 15, (600 + rows * kCellH) / 15);
    CanvasDC cdc(sheet);
    // Twips to pixels at 96 dpi and 100 percent zoom, a division by 15 that rounds to nearest:
    // 1400 gives 93.
    auto device = [](LONG v) { return MulDiv(v, 96 * 100, 144000); };
    // Looks for the exact colour in the 5 by 5 pixels around a point, which allows for rounding
    // and pen width. Positions off the sheet are skipped before the pixel is read.
    auto inkNear = [&](int x, int y, COLORREF c) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < sheet.Image().width() && py < sheet.Image().height() &&
                    sheet.At(px, py) == c)
                    return true;
            }
        return false;
    };
    // The shapes are kept after painting because the second loop reads their outlines. The sheet
    // is painted and written first, so the picture is there to look at when a check fails.
    std::vector<std::unique_ptr<KVTemplate>> shapes;
    for (size_t i = 0; i < codes.size(); ++i) {
        const RECT cell = Cell(i);
        shapes.emplace_back(MakeShape(codes[i], cell));
        shapes.back()->DrawAt(&cdc.dc, cell.left, cell.top, cell.right, cell.bottom, ctx, 0);
    }
    const std::string png = (std::filesystem::current_path() / "autoshape-contact-sheet.png").string();
    ASSERT_TRUE(sheet.Image().save(QString::fromStdString(png), "PNG"));
    for (size_t i = 0; i < codes.size(); ++i) {
        const KVTemplate& shape = *shapes[i];
        const RECT cell = Cell(i);
        if (shape.m_outline.IsEmpty()) {  // only filled: its middle shows the fill
            EXPECT_TRUE(inkNear(device((cell.left + cell.right) / 2), device((cell.top + cell.bottom) / 2), kFill))
                << codes[i];
            continue;
        }
        // The points that a stroke passes through: figure starts, line ends and closes.
        int points = 0, inked = 0;
        for (INT_PTR k = 0; k < shape.m_outline.GetSize(); ++k) {
            // Control points of a curve may lie off the stroke, so points of this kind count
            // neither as expected nor as found.
            if (shape.m_outlineKinds[k] == KVTemplate::kKindCurve)
                continue;
            ++points;
            inked += inkNear(device(cell.left + shape.m_outline[k].x), device(cell.top + shape.m_outline[k].y), kPen);
        }
        // Dashed pens leave gaps at some of the points.
        const bool dashed = shape.m_pen.style >= 2 && shape.m_pen.style <= 5;
        // A solid pen must show at every counted point, a dashed one at half of them or more: of 7
        // points, 4 are needed, as 40 >= 35 while 30 is not. An outline with no counted points
        // passes with 0 >= 0.
        EXPECT_GE(inked * 10, points * (dashed ? 5 : 10)) << codes[i] << ": " << inked << " of " << points;
    }
}
