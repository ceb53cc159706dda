// The cell and line shape command: which sides of the selected cells and their neighbours take
// the bundle's lines, what the bundle starts from, and undo giving the saved file back.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVDBrush.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/dib/PackedDib.h"
#include "tables/KVCellShapeInfo.h"
#include "tables/TableCommandChoosers.h"

namespace {
using namespace table_commands_test;
using S = KVCellBorders;

KVBorderLineInfo Line(LONG width, COLORREF colour = 0x0000FF, LONG style = border_style::kSolid)
{
    KVBorderLineInfo line;
    line.width = width;
    line.lineColor = colour;
    line.style = style;
    return line;
}

class TableCellShape : public TableCommandDoc {
protected:
    void TearDown() override
    {
        TableCommandChoosers().chooseCellShape = nullptr;
        TableCommandDoc::TearDown();
    }
    // The bundle of the selection with every member switch on and the side mask.
    std::unique_ptr<KVCellShapeInfo> Bundle(LONG mask)
    {
        std::unique_ptr<KVCellShapeInfo> info(editor->BuildCellShapeInfo(editor->m_selectedRows));
        info->sidesChanged = mask;
        for (LONG& on : info->applySides)
            on = 1;
        return info;
    }
    LONG Width(int row, int cell, S::Side side) const { return Cell(row, cell)->m_borders.Line(side).width; }
};

TEST_F(TableCellShape, ASingleCellTakesTheFourOuterLinesAndItsNeighboursFollow)
{
    Open(Grid(3, 3));
    Select({{1, 1, 1}});
    auto info = Bundle(cell_sides::kAll);
    info->left = Line(11);
    info->top = Line(12);
    info->right = Line(13);
    info->bottom = Line(14);
    editor->ApplyCellShape(editor->m_selectedRows, *info);
    EXPECT_EQ(Width(1, 1, S::kLeft), 11);
    EXPECT_EQ(Width(1, 1, S::kTop), 12);
    EXPECT_EQ(Width(1, 1, S::kRight), 13);
    EXPECT_EQ(Width(1, 1, S::kBottom), 14);
    EXPECT_EQ(Width(1, 0, S::kRight), 11);
    EXPECT_EQ(Width(0, 1, S::kBottom), 12);
    EXPECT_EQ(Width(1, 2, S::kLeft), 13);
    EXPECT_EQ(Width(2, 1, S::kTop), 14);
    EXPECT_EQ(Width(0, 0, S::kBottom), 6) << "a cell not touching the block keeps its lines";
}

TEST_F(TableCellShape, OnlyTheInnerVerticalLineChangesTheFacingSidesOfABlock)
{
    Open(Grid(2, 2));
    Select({{0, 0, 2}, {1, 0, 2}});
    auto info = Bundle(cell_sides::kInnerVertical);
    info->innerVertical = Line(30);
    info->left = info->right = info->top = info->bottom = Line(99);
    editor->ApplyCellShape(editor->m_selectedRows, *info);
    for (int row : {0, 1}) {
        EXPECT_EQ(Width(row, 0, S::kRight), 30);
        EXPECT_EQ(Width(row, 1, S::kLeft), 30);
        EXPECT_EQ(Width(row, 0, S::kLeft), 6);
        EXPECT_EQ(Width(row, 1, S::kRight), 6);
    }
    EXPECT_EQ(Width(0, 0, S::kBottom), 6) << "no inner horizontal bit";
}

TEST_F(TableCellShape, TheColourSwitchAloneKeepsStyleWidthAndPattern)
{
    Open(Grid(1, 1));
    Select({{0, 0, 1}});
    auto info = Bundle(cell_sides::kLeft);
    info->applySides[0] = info->applySides[1] = info->applySides[3] = 0;
    info->left = Line(50, 0x00FF00, border_style::kDouble);
    info->left.backColor = 0x123456;
    editor->ApplyCellShape(editor->m_selectedRows, *info);
    const KVBorderLineInfo& left = Cell(0, 0)->m_borders.Line(S::kLeft);
    EXPECT_EQ(left.lineColor, 0x00FF00u);
    EXPECT_EQ(left.backColor, 0x123456u);
    EXPECT_EQ(left.width, 6);
    EXPECT_EQ(left.style, border_style::kSolid);
    EXPECT_EQ(left.pattern, 2);
}

TEST_F(TableCellShape, DifferentLeftLinesShowTheMixedLine)
{
    Open(Grid(2, 2));
    Cell(1, 0)->m_borders.Line(S::kLeft).width = 45;
    Select({{0, 0, 2}, {1, 0, 2}});
    std::unique_ptr<KVCellShapeInfo> info(editor->BuildCellShapeInfo(editor->m_selectedRows));
    EXPECT_EQ(info->leftState, 2);
    EXPECT_EQ(info->left.width, 40);
    EXPECT_EQ(info->left.lineColor, 0xC0C0C0u);
    EXPECT_EQ(info->topState, 1);
    EXPECT_EQ(info->innerVerticalExist, 1);
    EXPECT_EQ(info->singleCell, 0);
}

TEST_F(TableCellShape, TheBorderCommandIsOneUndoStep)
{
    Open(Grid(2, 2));
    Select({{0, 0, 2}});
    TableCommandChoosers().chooseCellShape = [](KVTableEditor*, KVCellShapeInfo* info) {
        info->sidesChanged = cell_sides::kAll;
        for (LONG& on : info->applySides)
            on = 1;
        info->bottom = Line(25);
        info->innerVertical = Line(35);
        info->diagonalsChanged = 1;
        info->diagonals.kind = 3;
        info->marginsChanged = 1;
        info->marginLeft = 300;
        return 1;
    };
    ASSERT_EQ(editor->OnTableBorder(), 1);
    EXPECT_EQ(Width(1, 1, S::kTop), 25);
    EXPECT_EQ(Width(0, 0, S::kRight), 35);
    ASSERT_NE(Cell(0, 1)->m_pDiagonals, nullptr);
    EXPECT_EQ(Cell(0, 1)->m_pDiagonals->kind, 3);
    EXPECT_EQ(Cell(0, 0)->m_pFrame->m_textMargins.left, 300);
    ExpectUndoRestoresFile();
    TableCommandChoosers().chooseCellShape = [](KVTableEditor*, KVCellShapeInfo*) { return 0; };
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(editor->OnTableBorder(), 0) << "cancelled";
}

// A fill chosen in the border command fills the selected cells: each cell frame's outline shape
// (made for it when it has none) takes the fill and draws no line; cells outside the block stay
// without; undo gives the saved file back.
TEST_F(TableCellShape, AFillChosenInTheBorderCommandFillsTheSelectedCells)
{
    Open(Grid(2, 2));
    Select({{0, 0, 2}});
    TableCommandChoosers().chooseCellShape = [](KVTableEditor*, KVCellShapeInfo* info) {
        KVDBrush& brush = info->att.m_brush;
        brush.fillKind = KVDBrush::kSolidOrPattern;
        brush.fillMode = 2;
        brush.foreColor = RGB(0, 0, 255);
        info->fillChanged = 1;
        return 1;
    };
    ASSERT_EQ(editor->OnTableBorder(), 1);
    for (int cell : {0, 1}) {
        auto* shape = dynamic_cast<KVDrawObj*>(Cell(0, cell)->m_pFrame->m_pOutlineShape);
        ASSERT_NE(shape, nullptr) << cell;
        KVGrapAtt att;
        shape->GetAttributes(&att);
        EXPECT_EQ(att.m_brush.fillKind, KVDBrush::kSolidOrPattern);
        EXPECT_EQ(att.m_brush.foreColor, RGB(0, 0, 255));
        EXPECT_EQ(att.m_pen.style, KVDPen::kNoLine) << "the cell's own lines frame it";
    }
    EXPECT_EQ(Cell(1, 0)->m_pFrame->m_pOutlineShape, nullptr);
    ExpectUndoRestoresFile();
}

// The picture the border dialog stands for in the picture fill cases.
std::shared_ptr<KVFrame> g_fillPicture;

class TableCellPicture : public TableCellShape {
protected:
    void TearDown() override
    {
        g_fillPicture.reset();
        TableCellShape::TearDown();
    }
    // A 4 x 2 picture in the document's images, held by the picture the dialog would show.
    void MakeFillPicture()
    {
        imageId = m_doc->m_imageStack->AddDIB(CreateDirectDib(4, 2, 24), TRUE);
        g_fillPicture = std::make_shared<KVImgObj>(u"", m_doc->m_imageStack.get(), imageId, TRUE);
    }
    // The border command with the dialog choosing the picture fill, tiled.
    void FillWithPicture()
    {
        TableCommandChoosers().chooseCellShape = [](KVTableEditor*, KVCellShapeInfo* info) {
            info->picturePreview = g_fillPicture;
            info->att.m_brush.fillKind = 21;
            info->pictureChanged = 1;
            info->pictureValue = 1;
            info->fillChanged = 1;
            return 1;
        };
        ASSERT_EQ(editor->OnTableBorder(), 1);
    }
    KVFrame* SelectedFrame(int row, int index) const
    {
        auto* set = static_cast<KVSelectionSet*>(editor->m_selectedRows[row]);
        KVSelectionNode* node = set->GetHeadNode();
        for (int i = 0; i < index; ++i)
            node = set->GetNextNode(node);
        return node->m_object;
    }
    LONG imageId = 0;
};

TEST_F(TableCellPicture, APictureFillTurnsTheSelectedTextCellsIntoPictureFrames)
{
    Open(Grid(2, 2));
    MakeFillPicture();
    Rebase();
    Select({{0, 0, 2}});
    FillWithPicture();
    for (int index : {0, 1}) {
        CTableCell* cell = Cell(0, index);
        auto* picture = dynamic_cast<KVImgObj*>(cell->m_pFrame);
        ASSERT_NE(picture, nullptr) << index;
        EXPECT_TRUE(picture->IsImageFrame());
        EXPECT_EQ(picture->m_imageId, imageId);
        EXPECT_EQ(picture->m_kind, frame_kind::kCellText);
        EXPECT_EQ(picture->m_pCell, cell);
        EXPECT_NE(picture->m_pictureFlags & imgobj::kTiled, 0) << "the picture switch";
        EXPECT_NE(picture->m_pOutlineShape, nullptr) << "the border shape stays with the cell";
        EXPECT_EQ(SelectedFrame(0, index), picture) << "the selection follows";
        EXPECT_EQ(Text(cell), index == 0 ? u"r0c0\n" : u"r0c1\n") << "the text stays in the cell";
    }
    EXPECT_EQ(dynamic_cast<KVImgObj*>(Cell(1, 0)->m_pFrame), nullptr);
    ExpectUndoRestoresFile();
    EXPECT_NE(dynamic_cast<KVImgObj*>(Cell(0, 0)->m_pFrame), nullptr) << "redone";
}

// The dialog starts from the first cell's picture; a colour chosen there drops it, and the
// picture cells become plain frames filled with the colour.
TEST_F(TableCellPicture, AColourOnPictureCellsMakesThemPlainFramesAgain)
{
    Open(Grid(1, 2));
    MakeFillPicture();
    Select({{0, 0, 2}});
    FillWithPicture();
    Rebase();
    TableCommandChoosers().chooseCellShape = [](KVTableEditor*, KVCellShapeInfo* info) {
        auto* shown = info->mask.pictureFrame;
        if (!shown || shown->m_imageId == 0)
            return 0;  // the dialog would show no picture
        shown->ReleaseImages();
        info->att.m_brush.fillKind = KVDBrush::kSolidOrPattern;
        info->att.m_brush.fillMode = 2;
        info->att.m_brush.foreColor = RGB(0, 255, 0);
        info->fillChanged = 1;
        return 1;
    };
    ASSERT_EQ(editor->OnTableBorder(), 1);
    for (int index : {0, 1}) {
        KVFrame* frame = Cell(0, index)->m_pFrame;
        EXPECT_EQ(dynamic_cast<KVImgObj*>(frame), nullptr) << index;
        EXPECT_FALSE(frame->IsImageFrame()) << index;
        auto* shape = dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape);
        ASSERT_NE(shape, nullptr) << index;
        EXPECT_EQ(shape->m_brush.foreColor, RGB(0, 255, 0));
        EXPECT_EQ(SelectedFrame(0, index), frame);
    }
    ExpectUndoRestoresFile();
}

// The fill colour command on a picture cell first puts a plain copy in its place.
TEST_F(TableCellPicture, TheFillColourCommandReplacesAPictureCellByAPlainFrame)
{
    Open(Grid(1, 2));
    MakeFillPicture();
    Select({{0, 0, 1}});
    FillWithPicture();
    Rebase();
    ASSERT_NE(dynamic_cast<KVImgObj*>(Cell(0, 0)->m_pFrame), nullptr);
    ASSERT_EQ(editor->ApplyLineAttr(7, RGB(255, 0, 0)), 1);
    KVFrame* frame = Cell(0, 0)->m_pFrame;
    EXPECT_EQ(dynamic_cast<KVImgObj*>(frame), nullptr);
    EXPECT_FALSE(frame->IsImageFrame());
    EXPECT_EQ(Text(Cell(0, 0)), u"r0c0\n");
    ASSERT_NE(dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape), nullptr);
    EXPECT_EQ(dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape)->m_brush.foreColor, RGB(255, 0, 0));
    ExpectUndoRestoresFile();
}

}  // namespace

namespace {

// The bundle's value fields: -1 means not set.
TEST(CellShapeInfo, AValueOfMinusOneIsNotSet)
{
    for (auto [value, set] : std::initializer_list<std::pair<LONG, BOOL>>{{-1, FALSE}, {0, TRUE}, {5, TRUE}})
        EXPECT_EQ(KVCellShapeInfo::IsValueSet(value), set) << value;
}

// The pen the dialogs show is the first side line that is not mixed, the fill kind that of the
// brush; a cell frame that is no picture gets an empty picture frame for the fill preview.
TEST(CellShapeInfo, PreparingTakesTheFirstSideLineThatIsNotMixed)
{
    KVCellShapeInfo info;
    info.leftState = 2;
    info.top.style = 3;
    info.top.width = 30;
    info.top.lineColor = RGB(0, 0, 255);
    info.top.backColor = RGB(255, 0, 0);
    info.top.pattern = 1;
    info.att.m_brush.fillKind = KVDBrush::kSolidOrPattern;
    KVFrame frame;
    info.PrepareGrapAtt(nullptr, &frame);
    EXPECT_EQ(info.att.m_pen.style, 3);
    EXPECT_EQ(info.att.m_pen.width, 30);
    EXPECT_EQ(info.att.m_pen.foreColor, RGB(0, 0, 255));
    EXPECT_EQ(info.att.m_pen.backColor, RGB(255, 0, 0));
    EXPECT_EQ(info.att.m_pen.pattern, 1);
    EXPECT_EQ(info.fillKind, KVDBrush::kSolidOrPattern);
    // All four sides mixed: the default line.
    KVCellShapeInfo mixed;
    mixed.leftState = mixed.topState = mixed.rightState = mixed.bottomState = 2;
    mixed.top.width = 90;
    mixed.PrepareGrapAtt(nullptr, &frame);
    EXPECT_EQ(mixed.att.m_pen.width, KVBorderLineInfo{}.width);
}

}  // namespace

namespace {

// The diagonal-colour switch gives both diagonal lines the bundle's colours only, and only
// together with the colour switch; their styles, widths and kind stay.
TEST_F(TableCellShape, TheDiagonalColourSwitchChangesOnlyTheColours)
{
    struct Case {
        LONG colourSwitch;
        COLORREF expected;
    } cases[] = {{1, RGB(0, 128, 0)}, {0, RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourSwitch);
        Open(Grid(1, 2));
        auto* diagonals = new KVCellDiagonalInfo;
        InitCellDiagonals(diagonals);
        diagonals->kind = 1;
        diagonals->forward.width = 30;
        diagonals->forward.lineColor = diagonals->reverse.lineColor = RGB(0, 0, 0);
        Cell(0, 0)->m_pDiagonals = diagonals;
        Select({{0, 0, 1}});
        KVCellShapeInfo info;
        info.diagonals.forward.lineColor = info.diagonals.reverse.lineColor = RGB(0, 128, 0);
        info.diagonals.forward.width = 90;
        info.diagonalColorChanged = 1;
        info.applySides[2] = c.colourSwitch;
        editor->ApplyCellShape(editor->m_selectedRows, info);
        const KVCellDiagonalInfo* now = Cell(0, 0)->m_pDiagonals;
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->forward.lineColor, c.expected);
        EXPECT_EQ(now->reverse.lineColor, c.expected);
        EXPECT_EQ(now->forward.width, 30);
        EXPECT_EQ(now->kind, 1);
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

}  // namespace
