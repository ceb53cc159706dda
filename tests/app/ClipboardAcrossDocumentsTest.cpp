// What is copied in one document pastes into the next one the user opens, which replaces it: the
// copy on the clipboard names nothing of the document it came from, and every pasted object,
// with its cells, members and lines, stands on the page it goes on before anything lays it out;
// the paste lays out, paints, undoes, redoes, saves and reopens as a paste within one document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QPixmap>
#include <QWidget>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTableEditor.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/TextFlow.h"
#include "editing/PageClip.h"
#include "editing/TextFrameCreation.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/dib/PackedDib.h"
#include "imaging/pixels/DibAccess.h"
#include "tables/CTableCell.h"
#include "tables/PastedTableLayout.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// What MakeAndCopy builds and copies. A new value needs its case there, in Name and in
// ExpectPastedContent, and a place in the test's list of kinds.
enum class Copied { kTable, kCells, kGroup, kTextBox, kTextWithPicture, kTextWithStyle };
// The ways Paste can go: with a point, with neither point nor caret, or with the caret in the body
// text.
enum class Pasted { kAtAPoint, kFloatingWithoutAPoint, kIntoText };

const char* Name(Copied what)
{
    switch (what) {
    case Copied::kTable: return "a table selected as an object";
    case Copied::kCells: return "a block of cells";
    case Copied::kGroup: return "a group of two shapes";
    case Copied::kTextBox: return "a text box with its text";
    case Copied::kTextWithPicture: return "text with a picture in it, from a saved file";
    case Copied::kTextWithStyle: return "text in a style of its own";
    }
    // Reached only by a value outside the enum. The empty string keeps the std::string built from
    // the result in the trace valid.
    return "";
}

const char* Name(Pasted how)
{
    switch (how) {
    case Pasted::kAtAPoint: return "pasted at a point";
    case Pasted::kFloatingWithoutAPoint: return "pasted without a point or caret";
    case Pasted::kIntoText: return "pasted into the text at the caret";
    }
    return "";
}

// The kinds copied as a selection of text and not as objects or cells. Pasted into text they need
// not bring a frame with them, so the test asks for none there.
bool IsText(Copied what) { return what == Copied::kTextWithPicture || what == Copied::kTextWithStyle; }

// Looked up by name after the paste, since the style's number belongs to the document that gave
// it.
constexpr const char16_t* kStyleName = u"옮겨 온 스타일";

// The frame, its group's members and its table's cell frames, at any depth.
void VisitInside(KVFrame* frame, const std::function<void(KVFrame*)>& visit, int depth = 0)
{
    // Cells may hand over no frame, hence the null check. The limit ends the recursion at depth
    // 16; anything nested deeper is passed over without a failure.
    if (!frame || depth > 16)
        return;
    visit(frame);
    if (KVFrameList* members = frame->GetMemberList())
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            VisitInside(m, visit, depth + 1);
    if (const KVCellContainer* cells = CellContainerOf(frame))
        cells->VisitCells([&](CTableCell*, KVFrame* cellFrame) { VisitInside(cellFrame, visit, depth + 1); });
}

// A missing list counts as an empty one, so callers pass optional lists without a check of their
// own.
void VisitList(KVFrameList* list, const std::function<void(KVFrame*)>& visit)
{
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        VisitInside(f, visit);
}

// Every frame the clip data holds, with what is inside them.
void VisitClip(KVClipData* clip, const std::function<void(KVFrame*)>& visit)
{
    // Objects copied as such are in the first list, those anchored in copied text in the second,
    // such as a table inside a cell of a copied table.
    VisitList(clip->m_objects, visit);
    VisitList(clip->m_pInlineObjects.get(), visit);
}

// Compares pointers only: a page of a document gone must not be read to be told apart.
bool IsPageOf(CKivDoc* doc, const KVPage* page)
{
    // Body, master and web pages all count, and an array the document does not have is skipped. A
    // frame on no page at all matches nothing here and so fails the callers' checks.
    for (KVPageArray* pages : {doc->m_bodyPages.get(), doc->m_masterPages.get(), doc->m_webPages.get()})
        for (int i = 0; pages && i < pages->GetSize(); ++i)
            if (pages->GetAt(i) == page)
                return true;
    return false;
}

PackedDib SolidPicture(LONG width, LONG height)
{
    PackedDib dib = CreateDirectDib(width, height, 24);
    // The rows of a DIB are padded to four bytes, so the row offset comes from DibStride and not
    // from width times 3. At 24 pixels the two agree, 72 bytes, but other widths need the padding.
    const size_t stride = DibStride(width, 24);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            BYTE* p = DibRows(dib) + stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
            // Bytes stand in the order blue, green, red. Every pixel is alike, so it makes no
            // difference whether the rows run from the top or the bottom.
            p[0] = 40, p[1] = 120, p[2] = 200;
        }
    return dib;
}

// Carries one copy from document to document: MakeAndCopy fills the clipboard, Open replaces the
// document, Paste puts the copy into the new one and ExpectPastedContent looks for it there.
// FrameNumbers, taken between Open and Paste, lets PastedFrames tell the new frames from the old.
class ClipboardAcrossDocuments : public Application {
protected:
    void SetUp() override
    {
        Application::SetUp();
        m_saved = P().folder / "pasted.mlv";
        m_source = P().folder / "picture-source.mlv";
    }
    void TearDown() override
    {
        // The held copy is a global that outlives the test. It is deleted and the pointer cleared,
        // so the next test neither finds this copy nor follows a dangling pointer.
        delete g_heldClipData;
        g_heldClipData = nullptr;
        if (P().Doc())
            P().Doc()->SetModifiedFlag(FALSE);
        // The program is shared with other tests, so it goes back to the document of the command
        // line.
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
    // Doc, View, Op and FirstPage ask the program anew at each call. Open and NewDocument change
    // what they return, so pointers into a document must not be used after it is replaced.
    CKivDoc* Doc() { return P().Doc(); }
    CKivView* View() { return P().View(); }
    KVKivOp* Op() { return View()->GetKivOp(); }
    KVPage* FirstPage() { return Doc()->GetPageArray()->GetAt(0); }
    void Open(const fs::path& path)
    {
        // With the flag cleared, the document counts as unchanged when the next one takes its
        // place.
        if (Doc())
            Doc()->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(path)));
        // Waits until the document shown bears the wanted path, as the old one may still be there
        // when the call returns. A failed assertion leaves only this helper, so callers look at
        // HasFatalFailure before they go on.
        ASSERT_TRUE(RunUntil([&] { return Doc() && Doc()->GetPathName() == CString(U16(path)); }));
        ASSERT_NE(View(), nullptr);
        // Opened in view mode, as the user opens a file; edited in edit mode.
        View()->SendMessage(WM_COMMAND, view_command::kEditMode, 0);
    }
    void NewDocument()
    {
        if (Doc())
            Doc()->SetModifiedFlag(FALSE);
        P().app.OnFileNew();
        ASSERT_NE(View(), nullptr);
    }
    // A copy of the document in the file, the document going on as it was.
    void SaveCopy(const fs::path& path)
    {
        View()->PrepareDocumentForSave();
        // Off just for this save, so that the document does not take on the path of the copy, and
        // set back once the file is written.
        Doc()->m_bRemember = FALSE;
        ASSERT_TRUE(Doc()->OnSaveDocument(CString(U16(path))));
        Doc()->m_bRemember = TRUE;
    }
    // A '\r' in the text ends the paragraph: "source text\rmore" gives two paragraphs, which
    // BodyText reads back with '\n' at their ends.
    void Type(const std::u16string& text) { Op()->InsertTypedText(text.c_str(), static_cast<int>(text.size()), TRUE); }
    // Sets by hand the state of one selected object: the select tool, a selection holding just
    // this frame and the caret in object mode. Clearing comes before adding, so nothing selected
    // earlier is copied along.
    void SelectObject(KVFrame* frame)
    {
        View()->SetSelectTool();
        Op()->m_selection->RemoveAll(FALSE);
        Op()->m_selection->AddTail(frame);
        View()->GetCaret()->m_mode = caret_mode::kObjects;
    }
    // Puts the frame straight into the document's list, without an editing command. The page is
    // set here because no layout has run that would give it one.
    KVFrame* AddRectangle(const RECT& rect)
    {
        KVFrame* shape = Doc()->NewFrame(frame_kind::kRectangle);
        shape->SetRect(rect, TRUE);
        shape->SetPage(FirstPage(), 0);
        Doc()->GetAnchoredFrameList()->AddTail(shape);
        return shape;
    }
    // Inserts a table of two rows and two columns at the caret and types into the cell where the
    // caret then stands. Called again from there, it puts the second table inside that cell, which
    // the last test relies on.
    void InsertTable()
    {
        KVTableEditor* editor = View()->GetViewTableEditor();
        editor->m_newTableRows = 2;
        editor->m_newTableColumns = 2;
        editor->m_newTableWidthMode = 0;
        editor->m_newTableHeightMode = 0;
        editor->NewTableId();
        editor->InsertNewTable(Doc(), 0, 1);
        Type(u"셀 글");
    }
    // The body text in flow order, paragraph ends as '\n'.
    std::u16string BodyText()
    {
        // Only the lines of the body flow are read. Text in cells and text boxes is missing here,
        // so ExpectPastedContent gathers that from the frames.
        std::u16string text;
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                if (l->GetNode(i)->IsTextLike())
                    text.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
        return text;
    }

    // Builds the thing in a new document (or, for the picture, a saved and reopened one, whose
    // pictures are still in its file) and copies it.
    void MakeAndCopy(Copied what)
    {
        NewDocument();
        Type(u"source text\rmore");
        // As a document imported from another format: its layout flags differ from the next
        // document's, so the paste lays the pasted tables out again.
        Doc()->m_flags2 ^= 0x01;
        KVCaret* caret = View()->GetCaret();
        switch (what) {
        case Copied::kTable:
        case Copied::kCells: {
            InsertTable();
            KVTableEditor* editor = View()->GetViewTableEditor();
            CTableCell* cell = editor->GetCaretCell();
            ASSERT_NE(cell, nullptr);
            // Both kinds start from the same table and differ in what is selected: the frame
            // around the cells, or one cell through the table editor.
            if (what == Copied::kTable) {
                SelectObject(GetCellTableFrame(cell->m_pFrame));
            } else {
                editor->SelectCurrentCell(cell);
                // The selected cell is kept by the table editor, so the caret is left with no
                // selection of its own.
                caret->m_mode = caret_mode::kNone;
            }
            break;
        }
        case Copied::kGroup: {
            KVFrame* a = AddRectangle(RECT{1500, 1500, 2500, 2300});
            KVFrame* b = AddRectangle(RECT{3000, 2000, 4200, 2900});
            SelectObject(a);
            // SelectObject leaves one frame selected, so the second is added by hand to give the
            // grouping command both.
            Op()->m_selection->AddTail(b);
            View()->OnGroupFrames();
            ASSERT_EQ(Op()->m_selection->GetCount(), 1);
            ASSERT_EQ(Op()->m_selection->GetHeadObject()->m_kind, frame_kind::kGroup);
            // The argument is read before SelectObject empties the selection, so the group is not
            // lost. Selecting it again also sets the tool and the caret mode for the copy.
            SelectObject(Op()->m_selection->GetHeadObject());
            break;
        }
        case Copied::kTextBox: {
            KVFrame* box = CreateTextFrameAt(*Op(), FirstPage(), RECT{1500, 4000, 6000, 6000}, -1, 0,
                                             KVFrame::kNoOrder, TRUE);
            ASSERT_NE(box, nullptr);
            // The caret has to enter the box before the typing, or the text would land in the
            // body.
            caret->SetToFrameStart(box, TRUE);
            Type(u"상자 글");
            SelectObject(box);
            break;
        }
        case Copied::kTextWithPicture: {
            const LONG id = Doc()->m_imageStack->AddDIB(SolidPicture(24, 16), TRUE);
            KVFrame* picture = Doc()->NewImageFrame(u"picture.bmp", Doc()->m_imageStack.get(), id, TRUE);
            // The 24 by 16 pixels are shown at 720 by 480, 30 units to a pixel both ways, which
            // keeps the picture's proportions.
            picture->SetRect(RECT{0, 0, 720, 480}, TRUE);
            KVLine* line = Doc()->GetFirstTextLine();
            // Offset 6 is right behind the six letters of "source", so the word the later check
            // looks for stays whole.
            ASSERT_TRUE(Op()->InsertAnchoredObject(line, 6, picture, TRUE, KVFrame::kNoOrder));
            SaveCopy(m_source);
            Open(m_source);
            break;
        }
        case Copied::kTextWithStyle: {
            KVStyleAtt style;
            style.m_name = kStyleName;
            style.m_textAtt.sizeWide = style.m_textAtt.sizeLatin = 600;
            const WORD number = Doc()->m_styles->AddStyle(style);
            // Zero means that no style was added; the lines below would then be given no style of
            // their own.
            ASSERT_NE(number, 0);
            // The style number is kept on each line, so all lines of the flow get it, whichever of
            // them the check meets after the paste.
            for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
                l->m_styleNumber = number;
            break;
        }
        }
        // The other kinds arrive here already selected. For text the caret is first put into the
        // body, so that Select All takes the text and not the free objects.
        if (IsText(what)) {
            caret->SetPos(Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
            View()->OnEditSelectAll();
        }
        View()->OnEditCopy();
        // Fails when the copy command did nothing. The assertion ends only this function, so the
        // test asks HasFatalFailure right after the call.
        ASSERT_NE(g_heldClipData, nullptr);
    }

    // Pastes the held clip data into the document shown now.
    void Paste(Pasted how)
    {
        KVCaret* caret = View()->GetCaret();
        // Whatever was selected before must not steer the paste or be taken for its result.
        Op()->m_selection->RemoveAll(FALSE);
        if (how == Pasted::kIntoText) {
            View()->SetTextTool(FALSE);
            // Offset 2 of the first line, so the paste has to split text that is already there.
            caret->SetPos(Doc()->GetFirstTextLine(), 2, caret_mode::kCaret);
            View()->OnEditPaste();
            return;
        }
        View()->SetSelectTool();
        // With the select tool on and the caret in no mode, the paste has neither a place in the
        // text nor, in the branch below, a point.
        caret->m_mode = caret_mode::kNone;
        if (how == Pasted::kFloatingWithoutAPoint) {
            View()->OnEditPaste();
            return;
        }
        POINT at{2000, 3000};
        // Turns the page position into device coordinates in place, the form in which the view is
        // given the point.
        PagePointToDevice(*Op(), FirstPage(), at);
        View()->OnPaste(&at);
    }

    // The frames that came in with the paste: the selection of floating objects, the object now
    // a character of the text, and the frames anchored in pasted text.
    std::vector<KVFrame*> PastedFrames(const std::vector<DWORD>& before)
    {
        // Frames are told apart by number and not by address, so the same list taken before the
        // paste still serves after undo, redo and reopening, when the frames may be other objects.
        // With numbers 1 and 2 before and 1, 2 and 5 now, the frame numbered 5 is returned. Group
        // members and cells are not listed by themselves; VisitInside reaches them.
        std::vector<KVFrame*> pasted;
        KVFrameList* list = Doc()->GetAnchoredFrameList();
        for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
            if (std::find(before.begin(), before.end(), f->m_frameNumber) == before.end())
                pasted.push_back(f);
        return pasted;
    }
    // Has to be called after the next document is open and before the paste, or frames of the
    // wrong document would count as old.
    std::vector<DWORD> FrameNumbers()
    {
        std::vector<DWORD> numbers;
        KVFrameList* list = Doc()->GetAnchoredFrameList();
        for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
            numbers.push_back(f->m_frameNumber);
        return numbers;
    }
    // What the pasted content must show wherever it went.
    void ExpectPastedContent(Copied what)
    {
        // Runs once after the paste and again on the reopened file, so it reads everything from
        // the document shown now and keeps nothing between the calls.
        const std::u16string text = BodyText();
        std::u16string all = text;
        KVFrameList* list = Doc()->GetAnchoredFrameList();
        for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
            VisitInside(f, [&](KVFrame* inner) {
                // Adds the lines of each frame at any depth to the body text. A floating paste
                // puts copied text into a frame, and cell text is in frames wherever the table
                // goes.
                for (KVLine* l = inner->GetFirstLine(); l; l = inner->GetLineList()->GetNext(l))
                    for (int i = 0; i < l->GetNodeCount(); ++i)
                        if (l->GetNode(i)->IsTextLike())
                            all.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
            });
        switch (what) {
        case Copied::kTable:
        case Copied::kCells:
            EXPECT_NE(all.find(u"셀 글"), std::u16string::npos);
            break;
        case Copied::kTextBox:
            EXPECT_NE(all.find(u"상자 글"), std::u16string::npos);
            break;
        // Shapes have no text to look for. The group is checked by the test through the count of
        // its frames and their pages.
        case Copied::kGroup:
            break;
        case Copied::kTextWithPicture:
        case Copied::kTextWithStyle:
            EXPECT_NE(all.find(u"source"), std::u16string::npos);
            break;
        }
        if (what == Copied::kTextWithPicture) {
            int pictures = 0;
            for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
                if (auto* picture = dynamic_cast<KVImgObj*>(f)) {
                    ++pictures;
                    // An assertion and not an expectation, because the stack is used right below.
                    ASSERT_NE(picture->GetImageStack(), nullptr);
                    // The picture has to belong to the document it was pasted into; the clip's own
                    // stack, which it named while on the clipboard, would not do.
                    EXPECT_EQ(picture->GetImageStack(), Doc()->m_imageStack.get());
                    // A document opened from a file reads a picture when it is first shown.
                    if (!picture->GetImageStack()->GetDIB(picture->m_imageId))
                        Doc()->LoadImageFromStorage(u"Image Stack", Doc()->m_imageStack.List(), picture->m_imageId);
                    EXPECT_NE(picture->GetImageStack()->GetDIB(picture->m_imageId), nullptr)
                        << "the picture came with its data, read from the file it was copied from";
                }
            // Guards against both losses and doubles: without it the loop above would pass when no
            // picture came at all.
            EXPECT_EQ(pictures, 1);
        }
        if (what == Copied::kTextWithStyle) {
            const KVStyleAtt* style = Doc()->m_styles->FindByName(kStyleName);
            ASSERT_NE(style, nullptr) << "the style came with the text";
            bool styled = false;
            // The number to compare with is the one this document gave the style. One line that
            // bears it is enough.
            for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
                styled = styled || l->m_styleNumber == style->m_number;
            // Text pasted without a caret stands in a frame and not in the body, so the frames'
            // lines are searched as well.
            for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
                for (KVLine* l = f->GetFirstLine(); l; l = f->GetLineList()->GetNext(l))
                    styled = styled || l->m_styleNumber == style->m_number;
            EXPECT_TRUE(styled) << "a pasted paragraph keeps the style";
        }
    }

    // The file each round saves its paste to; every round writes over the one before.
    fs::path m_saved;
    // The file the picture's document is saved to and reopened from before the copy.
    fs::path m_source;
};

// Runs every kind with every way of pasting, 6 times 3 = 18 rounds, each with a fresh source
// document. A round checks the copy once its document is replaced, then the paste before any
// layout, then layout, painting, undo, redo and reopening.
TEST_F(ClipboardAcrossDocuments, WhatIsCopiedInOneDocumentPastesIntoTheNextOnItsPages)
{
    const Copied kinds[] = {Copied::kTable,   Copied::kCells,           Copied::kGroup,
                            Copied::kTextBox, Copied::kTextWithPicture, Copied::kTextWithStyle};
    const Pasted ways[] = {Pasted::kAtAPoint, Pasted::kFloatingWithoutAPoint, Pasted::kIntoText};
    for (Copied what : kinds)
        for (Pasted how : ways) {
            SCOPED_TRACE(std::string(Name(what)) + ", " + Name(how));
            MakeAndCopy(what);
            // A failed assertion in a helper returns from the helper alone. Without this stop the
            // round would go on with no copy or the wrong document.
            if (HasFatalFailure())
                return;
            // The next document replaces the one copied from, whose pages go.
            Open(P().second);
            if (HasFatalFailure())
                return;
            ASSERT_NE(g_heldClipData, nullptr) << "the copy stays for the next document";
            // The copy must have let go of its source, since a pointer to the replaced document
            // would lead to freed memory.
            EXPECT_EQ(g_heldClipData->m_source, nullptr);
            EXPECT_EQ(g_heldClipData->m_sourceBound, 0);
            // Makes sure that the round really takes the path on which pasted tables are laid out
            // again; equal flags would leave it untested.
            EXPECT_TRUE(PasteLayoutFlagsDiffer(*g_heldClipData, *Doc()));
            // Not every copy carries fields. Those that do must not name an owner.
            if (g_heldClipData->m_fields) {
                EXPECT_EQ(g_heldClipData->m_fields->GetOwner(), nullptr);
            }
            VisitClip(g_heldClipData, [](KVFrame* f) {
                EXPECT_EQ(f->m_pPage, nullptr) << "kind " << int(f->m_kind) << " names a page";
                EXPECT_EQ(f->m_pAnchorLine, nullptr) << "kind " << int(f->m_kind) << " names a line";
                if (auto* picture = dynamic_cast<KVImgObj*>(f)) {
                    // The picture's data has to come from the stack the clip holds, as the source
                    // document's stack went with it.
                    EXPECT_EQ(picture->GetImageStack(), g_heldClipData->m_pImageStack) << "a picture of the document";
                }
            });

            // Both records are taken in the next document just before the paste and are what the
            // undo has to bring back.
            const std::vector<DWORD> before = FrameNumbers();
            const std::u16string textBefore = BodyText();
            Paste(how);
            const std::vector<KVFrame*> pasted = PastedFrames(before);
            // Text in a style of its own adds only characters when pasted into text, so an empty
            // result is right there. For the picture, ExpectPastedContent counts the frame itself.
            if (!IsText(what) || how != Pasted::kIntoText) {
                ASSERT_FALSE(pasted.empty());
            }
            // Each pasted object stands on a page of this document with all inside it.
            for (KVFrame* f : pasted)
                VisitInside(f, [&](KVFrame* inner) {
                    // Checked before the reflow below, so it is the paste itself that must have
                    // set the page, for members and cell frames too.
                    EXPECT_TRUE(IsPageOf(Doc(), inner->m_pPage))
                        << "kind " << int(inner->m_kind) << " stands on " << inner->m_pPage;
                    // Only frames that can hold lines are asked for them; a plain shape has no
                    // line list to walk.
                    if (inner->HoldsLines()) {
                        for (KVLine* l = inner->GetFirstLine(); l; l = inner->GetLineList()->GetNext(l)) {
                            EXPECT_TRUE(IsPageOf(Doc(), l->GetPage()));
                        }
                    }
                });
            ExpectPastedContent(what);
            // Laid out and painted, undone and redone.
            Doc()->ReflowFrom(Doc()->GetFirstTextLine(), nullptr, TRUE);
            // Grabbing the widget makes it paint, so a frame left with a bad page or line is met
            // here.
            EXPECT_FALSE(View()->GetWidget()->grab().isNull());
            // Taken after the layout, so that the redo is compared with the same laid-out state.
            const std::u16string textAfter = BodyText();
            // One step has to take back the whole paste, frames and text alike.
            ASSERT_TRUE(Doc()->GetUndoManager()->Undo(Op()));
            EXPECT_EQ(PastedFrames(before).size(), 0u);
            EXPECT_EQ(BodyText(), textBefore);
            ASSERT_TRUE(Doc()->GetUndoManager()->Redo(Op()));
            // From the undo on, only the size of the first list is used, as the frames it points
            // to may be gone.
            EXPECT_EQ(PastedFrames(before).size(), pasted.size());
            EXPECT_EQ(BodyText(), textAfter);
            EXPECT_FALSE(View()->GetWidget()->grab().isNull());
            // Saved and opened again, the paste is still there.
            SaveCopy(m_saved);
            Open(m_saved);
            if (HasFatalFailure())
                return;
            SCOPED_TRACE("saved and opened again");
            // Counts by the numbers recorded before the paste, which works because the frames
            // already there keep their numbers in the file.
            EXPECT_EQ(PastedFrames(before).size(), pasted.size());
            ExpectPastedContent(what);
            EXPECT_FALSE(View()->GetWidget()->grab().isNull());
        }
}

// The page copy outlives its document as the clipboard does: the copied pages hold their frames,
// a table's cells and the objects anchored in the text on themselves, and pasted into the next
// document they stand on its pages.
TEST_F(ClipboardAcrossDocuments, PagesCopiedInOneDocumentPasteIntoTheNextOnItsPages)
{
    NewDocument();
    Type(u"page text");
    InsertTable();
    AddRectangle(RECT{1500, 6000, 2500, 6800});
    // Copies page 1 alone. The page copy is held apart from the ordinary clip data, in the system
    // environment.
    CopyPageToClipData(Doc(), 1, 1);
    KVClipData* pages = g_systemEnv.m_pageClipData.get();
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(pages->m_pages, nullptr);
    Open(P().second);
    ASSERT_FALSE(HasFatalFailure());
    // The same object as before: opening the next document has neither dropped the copy nor made
    // another.
    ASSERT_EQ(g_systemEnv.m_pageClipData.get(), pages);
    EXPECT_EQ(pages->m_source, nullptr);
    // Here a frame may stand on one of the clip's own pages, unlike the copies of the first test,
    // which stand on none. Only addresses are compared, so a stale page is never read.
    auto onClipPage = [&](KVFrame* f) {
        bool own = f->m_pPage == nullptr;
        for (int i = 0; i < pages->m_pages->GetSize(); ++i)
            own = own || f->m_pPage == pages->m_pages->GetAt(i);
        EXPECT_TRUE(own) << "kind " << int(f->m_kind) << " names a page of the document gone";
    };
    for (int i = 0; i < pages->m_pages->GetSize(); ++i) {
        // A page keeps its body frames and its free objects in two lists, and both must have been
        // moved to the copied page.
        VisitList(pages->m_pages->GetAt(i)->m_bodyList, onClipPage);
        VisitList(pages->m_pages->GetAt(i)->m_objectList, onClipPage);
    }
    VisitList(pages->m_pInlineObjects.get(), onClipPage);

    const std::vector<DWORD> before = FrameNumbers();
    const int pageCount = Doc()->GetPageCount();
    // Pasted behind page 1, the new page becomes the second one, at index 1 of the page array,
    // where the loop below expects all frames.
    ASSERT_EQ(PastePageFromClipData(Doc(), 1, FALSE), 1);
    ASSERT_EQ(Doc()->GetPageCount(), pageCount + 1);
    const std::vector<KVFrame*> pasted = PastedFrames(before);
    // Cell frames are not in the anchored list, so the table counts once whatever the number of
    // its cells.
    ASSERT_EQ(pasted.size(), 2u) << "the table in the text and the rectangle";
    for (KVFrame* f : pasted)
        VisitInside(f, [&](KVFrame* inner) {
            EXPECT_EQ(inner->m_pPage, Doc()->GetPageArray()->GetAt(1)) << "kind " << int(inner->m_kind);
        });
    // The page holds a table made by InsertTable, so the check for a copied table finds its cell
    // text.
    ExpectPastedContent(Copied::kTable);
    Doc()->ReflowFrom(Doc()->GetFirstTextLine(), nullptr, TRUE);
    EXPECT_FALSE(View()->GetWidget()->grab().isNull());
    // Page, text and objects go in a single step, and the redo brings the page back.
    ASSERT_TRUE(Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_EQ(Doc()->GetPageCount(), pageCount);
    ASSERT_TRUE(Doc()->GetUndoManager()->Redo(Op()));
    EXPECT_EQ(Doc()->GetPageCount(), pageCount + 1);
    SaveCopy(m_saved);
    Open(m_saved);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Doc()->GetPageCount(), pageCount + 1);
    // The numbers recorded before the paste still tell the two pasted frames apart in the reopened
    // file.
    EXPECT_EQ(PastedFrames(before).size(), 2u);
    ExpectPastedContent(Copied::kTable);
}

// Copying a table with a table in one of its cells leaves the document as it was: the copies keep
// the numbers of the frames they copy, and taking them off their page looked the inner table up
// by its number in the document and took the original off its page with its cells.
TEST_F(ClipboardAcrossDocuments, CopyingATableLeavesTheTableInItsCellOnItsPage)
{
    NewDocument();
    Type(u"x");
    InsertTable();
    KVTableEditor* editor = View()->GetViewTableEditor();
    // Read while the caret is in the first table; the next insertion moves it into the inner one.
    KVFrame* outer = GetCellTableFrame(editor->GetCaretCell()->m_pFrame);
    ASSERT_NE(outer, nullptr);
    InsertTable();
    ASSERT_NE(editor->GetCaretCell(), nullptr);
    KVFrame* inner = GetCellTableFrame(editor->GetCaretCell()->m_pFrame);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner, outer) << "the second table stands in a cell of the first";
    std::vector<std::pair<KVFrame*, KVPage*>> pages;
    // Notes the page of the inner table and of all inside it before the copy. The document is not
    // replaced in this test, so the pointers hold until the comparison at the end.
    VisitInside(inner, [&](KVFrame* f) { pages.emplace_back(f, f->m_pPage); });
    // Without a page to begin with, the comparison at the end would pass with nothing shown.
    ASSERT_NE(inner->m_pPage, nullptr);
    SelectObject(outer);
    View()->OnEditCopy();
    ASSERT_NE(g_heldClipData, nullptr);
    // Makes sure that the copy really took the inner table along, the case in which its number is
    // met twice.
    ASSERT_NE(g_heldClipData->m_pInlineObjects, nullptr) << "the inner table is copied with the cell's text";
    for (const auto& [frame, page] : pages)
        EXPECT_EQ(frame->m_pPage, page) << "kind " << int(frame->m_kind);
}

}  // namespace
