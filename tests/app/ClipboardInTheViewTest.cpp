// Copy and paste in the program through Qt's real clipboard: text copied from a document pastes
// into a QTextEdit as the same text, text another program put there pastes into the document,
// and the program's own data carries bookmarks from one document into another.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextEdit>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTypesetInfo.h"
#include "editing/OutlineNumbering.h"
#include "imaging/KVImgStack.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Clipboard.h"
#include "tables/CTableCell.h"
#include "docmodel/KVTableEditor.h"
#include "tests/RealDataFolder.h"
#include "tests/app/ProgramFixture.h"
#include "tests/editing/FootnoteAnchors.h"
#include "docmodel/KVUndoManager.h"

namespace {
using namespace app_test;

class ClipboardInTheView : public Application {
protected:
    void SetUp() override
    {
        // Whatever document an earlier suite left open, the fixture starts from the command
        // line's.
        if (TheProgram().started && TheProgram().Doc()) {
            TheProgram().Doc()->SetModifiedFlag(FALSE);
            TheProgram().app.OpenFromCommandLine(CString(U16(TheProgram().document)));
        }
        Application::SetUp();
        NewDocument();
    }
    void TearDown() override
    {
        P().Doc()->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
    void NewDocument()
    {
        if (P().Doc())
            P().Doc()->SetModifiedFlag(FALSE);
        P().app.OnFileNew();
        ASSERT_NE(View(), nullptr);
    }
    CKivView* View() { return P().View(); }
    KVKivOp* Op() { return View()->GetKivOp(); }
    // A key pressed and released on the view's window, as the keyboard sends it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(View()->GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(View()->GetWidget(), &release);
    }
    void Type(const std::u16string& text) { Op()->InsertTypedText(text.c_str(), static_cast<int>(text.size()), TRUE); }
    // The body text in flow order, paragraph ends as '\n'.
    std::u16string Text()
    {
        std::u16string text;
        for (KVLine* l = P().Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                if (l->GetNode(i)->IsTextLike())
                    text.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
        return text;
    }
    // A new table of one row of two cells at the caret, the caret in its first cell.
    void InsertOneRowTwoCellTable(KVTableEditor* editor)
    {
        editor->m_newTableRows = 1;
        editor->m_newTableColumns = 2;
        editor->m_newTableWidthMode = 0;
        editor->m_newTableHeightMode = 0;
        editor->NewTableId();
        editor->InsertNewTable(P().Doc(), 0, 1);
    }
    KVBkMkArray* Bookmarks() { return P().Doc()->m_typesetInfo->m_bookmarks; }
    int CountMarks(BYTE flags)
    {
        int n = 0;
        for (KVLine* l = P().Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                n += l->GetNode(i)->kind == node_kind::kBookmark && l->GetNode(i)->flags == flags;
        return n;
    }
};

TEST_F(ClipboardInTheView, CopiedTextPastesIntoAQTextEditAsTheSameText)
{
    Type(u"첫 줄 one\rsecond\tline");
    View()->OnEditSelectAll();
    View()->OnEditCopy();
    ASSERT_NE(g_heldClipData, nullptr);
    // CR LF between paragraphs, and no paragraph end after the last.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("첫 줄 one\r\nsecond\tline"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(ClipboardFormatMimeType(CF_TEXT)));
    EXPECT_EQ(QString::fromStdU16String(Cp949ToUtf16(data->data(ClipboardFormatMimeType(CF_TEXT)).toStdString()))
                  .remove(QChar(0)),
              QString::fromUtf8("첫 줄 one\r\nsecond\tline"));
    QTextEdit edit;
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("첫 줄 one\nsecond\tline"));
}

TEST_F(ClipboardInTheView, TextPutOnTheClipboardByAnotherProgramPastesAtTheCaret)
{
    Type(u"[]");
    KVCaret* caret = View()->GetCaret();
    caret->SetPos(caret->m_line, 1, caret_mode::kCaret);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("밖에서 온\r\ntext\nend"));
    EXPECT_EQ(g_heldClipData, nullptr);  // another program's data replaced the program's own
    View()->OnEditPaste();
    EXPECT_EQ(Text(), u"[밖에서 온\ntext\nend]\n");
}

TEST_F(ClipboardInTheView, PasteOfTheProgramsOwnTextIsOneUndoStep)
{
    Type(u"abc def");
    KVCaret* caret = View()->GetCaret();
    caret->SetPos(caret->m_line, 4, caret_mode::kCaret);
    caret->SetPos(caret->m_line, 7, caret_mode::kBlock);
    caret->SetAnchor(caret->m_line, 4);
    View()->OnEditCopy();
    caret->SetPos(P().Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
    View()->OnEditPaste();
    EXPECT_EQ(Text(), u"defabc def\n");
    KVUndoManager* undo = P().Doc()->GetUndoManager();
    ASSERT_TRUE(undo->Undo(Op()));
    EXPECT_EQ(Text(), u"abc def\n");
    ASSERT_TRUE(undo->Redo(Op()));
    EXPECT_EQ(Text(), u"defabc def\n");
}

TEST_F(ClipboardInTheView, ThePrivateFormatIsOfferedAndAPastedBookmarkOfAnExistingNameDropsItsMarks)
{
    Type(u"one two three");
    KVLine* line = P().Doc()->GetFirstTextLine();
    KVBookmark* mark = Bookmarks()->AddNew(CString(u"place"));
    // "one [two] three": the marks around "two".
    line->m_pNodes->InsertAt(8, KVCharNode{node_kind::kBookmark, 2, 0, mark->m_id});
    line->m_pNodes->InsertAt(4, KVCharNode{node_kind::kBookmark, 1, 0, mark->m_id});
    line->MarkForLayout();
    KVCaret* caret = View()->GetCaret();
    caret->SetPos(line, line->GetNodeCount() - 1, caret_mode::kBlock);
    caret->SetAnchor(line, 0);
    View()->OnEditCopy();
    ASSERT_NE(g_heldClipData, nullptr);
    ASSERT_NE(g_heldClipData->m_pBookmarks, nullptr);
    EXPECT_EQ(g_heldClipData->m_pBookmarks->GetSize(), 1);
    // The private format is on the clipboard and reads back as the same text block.
    ASSERT_TRUE(OpenClipboard(View()->m_hWnd));
    HANDLE bytes = GetClipboardData(g_privateClipboardFormat);
    ASSERT_NE(bytes, nullptr);
    std::vector<BYTE> copy(static_cast<BYTE*>(GlobalLock(bytes)), static_cast<BYTE*>(GlobalLock(bytes)) + GlobalSize(bytes));
    CloseClipboard();
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    KVClipData read;
    {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.m_kind, clip_kind::kTextBlock);
    ASSERT_NE(read.m_pBookmarks, nullptr);
    EXPECT_EQ(read.m_pBookmarks->GetSize(), 1);
    // Pasted into the same document the name exists already: both pasted marks go.
    caret->SetPos(P().Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
    View()->OnEditPaste();
    EXPECT_EQ(Text(), u"one two threeone two three\n");
    EXPECT_EQ(CountMarks(1), 1);
    EXPECT_EQ(CountMarks(2), 1);
    EXPECT_EQ(Bookmarks()->GetSize(), 1);
}

// Numbered paragraphs: the first line of each paragraph in flow order, and the caret put at the
// start of paragraph n.
struct NumberedParagraphs {
    CKivDoc* doc;
    KVLine* Para(int n) const
    {
        KVLine* p = doc->GetFirstTextLine();
        for (int i = 0; i < n && p; ++i)
            p = GetNextLineInFlow(GetParagraphLastLine(p));
        return p;
    }
    void NumberAll(KVKivOp* op, KVCaret* caret, int count) const
    {
        for (int i = 0; i < count; ++i) {
            caret->SetPos(Para(i), 0, caret_mode::kCaret);
            ASSERT_EQ(op->InsertOutlineNumber(0), 1);
        }
    }
    // `text`, which stands right after paragraph n's mark, put on the clipboard: copied there by
    // the program itself (`own`), or set there as another program sets it.
    void PutOnClipboard(CKivView* view, bool own, int n, const std::u16string& text) const
    {
        if (!own) {
            QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
            return;
        }
        KVCaret* caret = view->GetCaret();
        const int start = CountMarkText(Para(n));
        caret->SetPos(Para(n), start, caret_mode::kCaret);
        caret->SetAnchor(Para(n), start);
        caret->SetPos(Para(n), start + static_cast<int>(text.size()), caret_mode::kBlock);
        view->OnEditCopy();
    }
};

// Text pasted at the start of a numbered paragraph, before its mark, goes behind the mark as a
// typed character does, whether the program's own text or another program's: the mark stays
// the paragraph's, and the next paragraph keeps its number. Before, the program's own text went
// before the mark. The undo takes the text away again.
TEST_F(ClipboardInTheView, TextPastedBeforeANumberGoesBehindIt)
{
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the program's own text" : "another program's text");
        NewDocument();
        Type(u"xy ab\rcd");
        NumberedParagraphs n{P().Doc()};
        KVCaret* caret = View()->GetCaret();
        n.NumberAll(Op(), caret, 2);
        const std::u16string numbered = Text();
        ASSERT_EQ(numbered, u"1. xy ab\n2. cd\n");
        n.PutOnClipboard(View(), own, 0, u"xy");
        ASSERT_TRUE(!own || g_heldClipData);
        caret->SetPos(n.Para(0), 0, caret_mode::kCaret);
        View()->OnEditPaste();
        EXPECT_EQ(Text(), u"1. xyxy ab\n2. cd\n");
        EXPECT_EQ(CountMarkText(n.Para(0)), 3);
        Op()->RenumberOutlineFrom(n.Para(0));
        EXPECT_EQ(Text(), u"1. xyxy ab\n2. cd\n") << "the mark still counts as the paragraph's";
        KVUndoManager* undo = P().Doc()->GetUndoManager();
        while (undo->CanUndo() && Text() != numbered)
            ASSERT_TRUE(undo->Undo(Op()));
        EXPECT_EQ(Text(), numbered);
    }
}

// Text pasted over a block that holds a paragraph's mark numbers the paragraphs after it again,
// as typing over it does, whether the text is the program's own or another program's; the undo
// gives them their numbers back. Before, the next paragraphs kept theirs (none, 2, 3) until a
// later edit.
TEST_F(ClipboardInTheView, TextPastedOverANumberedParagraphsMarkNumbersTheNextOnesAgain)
{
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the program's own text" : "another program's text");
        NewDocument();
        Type(u"ab\rcd\ref");
        NumberedParagraphs n{P().Doc()};
        KVCaret* caret = View()->GetCaret();
        n.NumberAll(Op(), caret, 3);
        const std::u16string numbered = Text();
        ASSERT_EQ(numbered, u"1. ab\n2. cd\n3. ef\n");
        n.PutOnClipboard(View(), own, 2, u"e");
        ASSERT_TRUE(!own || g_heldClipData);
        caret->SetAnchor(n.Para(0), 0);
        caret->SetPos(n.Para(0), CountMarkText(n.Para(0)) + 1, caret_mode::kBlock);
        View()->OnEditPaste();
        EXPECT_EQ(Text(), u"eb\n1. cd\n2. ef\n");
        KVUndoManager* undo = P().Doc()->GetUndoManager();
        while (undo->CanUndo() && Text() != numbered)
            ASSERT_TRUE(undo->Undo(Op()));
        EXPECT_EQ(Text(), numbered);
    }
}

// A numbered first paragraph cut and pasted back where it was takes its number again, and the
// paragraphs after it theirs; undone, the numbers are those before the paste, and redone again.
// Before, the pasted paragraph and the one after it were both numbered 1.
TEST_F(ClipboardInTheView, ANumberedParagraphCutAndPastedBackIsNumberedAgain)
{
    Type(u"ab\rcd\ref");
    NumberedParagraphs n{P().Doc()};
    KVCaret* caret = View()->GetCaret();
    n.NumberAll(Op(), caret, 3);
    const std::u16string numbered = Text();
    ASSERT_EQ(numbered, u"1. ab\n2. cd\n3. ef\n");
    caret->SetPos(n.Para(0), 0, caret_mode::kCaret);
    caret->SetAnchor(n.Para(0), 0);
    caret->SetPos(n.Para(1), 0, caret_mode::kBlock);
    View()->OnEditCut();
    const std::u16string cut = Text();
    ASSERT_EQ(cut, u"1. cd\n2. ef\n");
    caret->SetPos(n.Para(0), 0, caret_mode::kCaret);
    View()->OnEditPaste();
    EXPECT_EQ(Text(), numbered);
    KVUndoManager* undo = P().Doc()->GetUndoManager();
    ASSERT_TRUE(undo->Undo(Op()));
    EXPECT_EQ(Text(), cut);
    ASSERT_TRUE(undo->Redo(Op()));
    EXPECT_EQ(Text(), numbered);
    ASSERT_TRUE(undo->Undo(Op()));
    ASSERT_TRUE(undo->Undo(Op()));
    EXPECT_EQ(Text(), numbered) << "the cut undone";
}

// lists.hwp, a real file's lists, opened as a user opens it, and its paragraphs as shown.
class ImportedListInTheView : public ClipboardInTheView {
protected:
    // The paragraphs as shown, one a string.
    std::vector<std::u16string> Paragraphs()
    {
        std::vector<std::u16string> out(1);
        for (KVLine* l = P().Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l)) {
            for (int i = 0; i < l->GetNodeCount(); ++i)
                if (l->GetNode(i)->IsTextLike() && !l->GetNode(i)->IsLineFeed())
                    out.back().push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
            if (l->IsParagraphEnd())
                out.emplace_back();
        }
        return out;
    }
    // Opens the file; false when the data folder is missing.
    bool Open()
    {
        const auto path = RealHwp5Folder() / "lists.hwp";
        if (!std::filesystem::exists(path))
            return false;
        P().Doc()->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(path)));
        EXPECT_TRUE(RunUntil([&] { return P().Doc() && P().Doc()->GetPathName() == CString(U16(path)); }));
        GiveTheViewTheKeyboard(P());
        Key(Qt::Key_Return, Qt::NoModifier, "\r");
        return true;
    }
    // The index of the paragraph after the heading "문단번호", the list's first, checked to read
    // as the file shows it.
    size_t ListStart(const std::vector<std::u16string>& paragraphs)
    {
        const auto heading = std::find(paragraphs.begin(), paragraphs.end(), u"문단번호");
        EXPECT_GE(paragraphs.end() - heading, 15);
        if (paragraphs.end() - heading < 15)
            return paragraphs.size();
        EXPECT_EQ(std::vector<std::u16string>(heading + 1, heading + 15), kList);
        return static_cast<size_t>(heading - paragraphs.begin() + 1);
    }
    // The first line of paragraph `index`.
    KVLine* ParagraphLine(size_t index)
    {
        KVLine* line = P().Doc()->GetFirstTextLine();
        for (size_t p = 0; line && p < index; line = GetNextLineInFlow(line))
            p += line->IsParagraphEnd();
        return line;
    }
    // The list and the one that continues its numbers, as the file shows them.
    const std::vector<std::u16string> kList{u"1.  1",      u"2.  2",      u"가.  2-1",  u"3.  3",
                                            u"가.  3-1",   u"나.  3-2",   u"1)  3-2-1", u"2)  3-2-2",
                                            u"3)  3-2-3",  u"4.  4",      u"",          u"문단번호 두 번째 (번호 이어짐)",
                                            u"5.  5",      u"가.  5-1"};
};

// A numbered paragraph of a real file's list copied with the keyboard, its number with it, and
// pasted at the start of a later paragraph. Its line alone joins the next paragraph behind its
// number, the copied number as plain text, and the list's numbers stay as they were. The whole
// paragraph becomes an item of its own: it and the items after it are numbered on as the file
// numbers them, in the file's formats, and the list that continues it follows on. The undo gives
// the list back. Before, the copied number counted as the paragraph's own (the line) or the
// paragraphs were numbered again without the file's numbers (the paragraph): the list read
// "1 1", the paragraph after it lost its number and a message asked for a font of circled
// numbers.
TEST_F(ImportedListInTheView, ANumberedParagraphCopiedIntoTheListKeepsTheListsNumbers)
{
    struct Case {
        const char* what;
        int selectKey;
        size_t pasteAt;                      // the paragraph pasted at, from the list's start
        std::vector<std::u16string> pasted;  // the list from its start on
    };
    const Case cases[] = {
        {"its line", Qt::Key_End, 1, {u"1.  1", u"2.  1.  12", u"가.  2-1", u"3.  3", u"가.  3-1", u"나.  3-2",
                                       u"1)  3-2-1", u"2)  3-2-2", u"3)  3-2-3", u"4.  4", u"",
                                       u"문단번호 두 번째 (번호 이어짐)", u"5.  5", u"가.  5-1"}},
        {"the whole paragraph", Qt::Key_Down, 2,
         {u"1.  1", u"2.  2", u"3.  1", u"가.  2-1", u"4.  3", u"가.  3-1", u"나.  3-2", u"1)  3-2-1", u"2)  3-2-2",
          u"3)  3-2-3", u"5.  4", u"", u"문단번호 두 번째 (번호 이어짐)", u"6.  5", u"가.  5-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!Open())
            GTEST_SKIP() << "no data folder";
        const std::vector<std::u16string> before = Paragraphs();
        const size_t at = ListStart(before);
        ASSERT_LT(at, before.size());
        View()->GetCaret()->SetPos(ParagraphLine(at), 0, caret_mode::kCaret);
        const size_t boxes = P().boxes.boxes.size();
        Key(Qt::Key_Home);
        Key(c.selectKey, Qt::ShiftModifier);
        Key(Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
        Key(Qt::Key_Down);
        if (c.pasteAt > 1) {
            ASSERT_EQ(GetParagraphFirstLine(View()->GetCaret()->m_line), ParagraphLine(at + c.pasteAt));
        }
        Key(Qt::Key_Home);
        Key(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
        EXPECT_EQ(P().boxes.boxes.size(), boxes) << Dump();
        std::vector<std::u16string> expected(before.begin(), before.begin() + at);
        expected.insert(expected.end(), c.pasted.begin(), c.pasted.end());
        expected.insert(expected.end(), before.begin() + at + kList.size(), before.end());
        EXPECT_EQ(Paragraphs(), expected);
        Key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
        EXPECT_EQ(Paragraphs(), before);
    }
}

// Numbered again by the program, the imported lists read as the file shows them: each list
// follows on from its own items, in its own formats. Before, every item was numbered 1 without
// its full stop, and the nested items lost their numbers.
TEST_F(ImportedListInTheView, TheImportedListsNumberedAgainReadAsTheFileShowsThem)
{
    if (!Open())
        GTEST_SKIP() << "no data folder";
    const std::vector<std::u16string> before = Paragraphs();
    const size_t at = ListStart(before);
    ASSERT_LT(at, before.size());
    const size_t boxes = P().boxes.boxes.size();
    Op()->RenumberOutlineFrom(ParagraphLine(at));
    EXPECT_EQ(P().boxes.boxes.size(), boxes) << Dump();
    EXPECT_EQ(Paragraphs(), before);
}

// A numbered paragraph of the imported list deleted with the keyboard: the items after it close
// the gap, nested items under the item before it, and the list that continues it follows on.
// Before, the items were numbered 1 without their full stops and the nested ones lost theirs.
TEST_F(ImportedListInTheView, ADeletedItemOfTheImportedListIsClosedUpByTheItemsAfterIt)
{
    if (!Open())
        GTEST_SKIP() << "no data folder";
    const std::vector<std::u16string> before = Paragraphs();
    const size_t at = ListStart(before);
    ASSERT_LT(at, before.size());
    View()->GetCaret()->SetPos(ParagraphLine(at + 1), 0, caret_mode::kCaret);
    const size_t boxes = P().boxes.boxes.size();
    Key(Qt::Key_Home);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(P().boxes.boxes.size(), boxes) << Dump();
    const std::vector<std::u16string> list{u"1.  1",     u"가.  2-1",  u"2.  3",     u"가.  3-1",
                                           u"나.  3-2",  u"1)  3-2-1", u"2)  3-2-2", u"3)  3-2-3",
                                           u"3.  4",     u"",          u"문단번호 두 번째 (번호 이어짐)",
                                           u"4.  5",     u"가.  5-1"};
    std::vector<std::u16string> expected(before.begin(), before.begin() + at);
    expected.insert(expected.end(), list.begin(), list.end());
    expected.insert(expected.end(), before.begin() + at + kList.size(), before.end());
    EXPECT_EQ(Paragraphs(), expected);
}

namespace {
// A floating rectangle on the first page, selected with the select tool.
KVFrame* AddSelectedRectangle(CKivView* view, const RECT& rect)
{
    CKivDoc* doc = view->GetDocument();
    KVKivOp* op = view->GetKivOp();
    KVFrame* shape = doc->NewFrame(frame_kind::kRectangle);
    shape->SetRect(rect, TRUE);
    shape->SetPage(doc->GetPageArray()->GetAt(0), 0);
    doc->GetAnchoredFrameList()->AddTail(shape);
    view->SetSelectTool();
    op->m_selection->RemoveAll(FALSE);
    op->m_selection->AddTail(shape);
    view->GetCaret()->m_mode = caret_mode::kObjects;
    return shape;
}

int CountRectangles(CKivDoc* doc)
{
    int n = 0;
    KVFrameList* list = doc->GetAnchoredFrameList();
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        n += f->m_kind == frame_kind::kRectangle;
    return n;
}
}  // namespace

TEST_F(ClipboardInTheView, CopiedObjectsOfferNoTextAndPasteAsNewSelectedObjectsInOneUndoStep)
{
    Type(u"text");
    KVFrame* shape = AddSelectedRectangle(View(), RECT{1000, 1000, 2000, 1800});
    View()->OnEditCopy();
    ASSERT_NE(g_heldClipData, nullptr);
    EXPECT_EQ(g_heldClipData->m_kind, clip_kind::kObjects);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText()) << "objects offer no text";
    // No caret in the text: the copy floats, selected, with a number of its own.
    Op()->m_selection->RemoveAll(FALSE);
    View()->GetCaret()->m_mode = caret_mode::kNone;
    View()->OnEditPaste();
    ASSERT_EQ(CountRectangles(P().Doc()), 2);
    KVFrame* pasted = Op()->m_selection->GetHeadObject();
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, shape);
    EXPECT_NE(pasted->m_frameNumber, shape->m_frameNumber);
    EXPECT_EQ(pasted->m_rect.left, shape->m_rect.left) << "without a point the objects keep their places";
    ASSERT_TRUE(P().Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_EQ(CountRectangles(P().Doc()), 1);
}

TEST_F(ClipboardInTheView, OneObjectPastedAtATextCaretBecomesACharacterOfTheText)
{
    Type(u"ab");
    AddSelectedRectangle(View(), RECT{1000, 1000, 2000, 1800});
    View()->OnEditCopy();
    Op()->m_selection->RemoveAll(FALSE);
    KVLine* line = P().Doc()->GetFirstTextLine();
    View()->GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    View()->OnEditPaste();
    ASSERT_TRUE(line->GetNode(1)->IsObjectAnchor());
    EXPECT_EQ(View()->GetCaret()->m_offset, 2) << "the caret after the object";
    EXPECT_EQ(CountRectangles(P().Doc()), 2);
    ASSERT_TRUE(P().Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_FALSE(P().Doc()->GetFirstTextLine()->GetNode(1)->IsObjectAnchor());
    EXPECT_EQ(CountRectangles(P().Doc()), 1);
}

TEST_F(ClipboardInTheView, MoreThanAHundredPastedObjectsAreAnchoredOnceEach)
{
    Type(u"text");
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(View()->GetWidget(), &enter);
    }
    Type(u"more");
    // The first object lies over the first paragraph, the others below the second.
    const RECT body = P().Doc()->GetPageArray()->GetAt(0)->GetFirstFrame()->m_rect;
    std::vector<KVFrame*> shapes;
    for (int i = 0; i < 101; ++i) {
        const LONG top = body.top + (i == 0 ? 0 : 5000);
        shapes.push_back(AddSelectedRectangle(View(), RECT{body.left + 20 * i, top, body.left + 500 + 20 * i, top + 400}));
    }
    Op()->m_selection->RemoveAll(FALSE);
    for (KVFrame* shape : shapes)
        Op()->m_selection->AddTail(shape);
    View()->OnEditCopy();
    Op()->m_selection->RemoveAll(FALSE);
    View()->GetCaret()->m_mode = caret_mode::kNone;
    View()->OnEditPaste();
    ASSERT_EQ(CountRectangles(P().Doc()), 202);
    ASSERT_EQ(Op()->m_selection->GetHeadObject()->m_rect.top, body.top) << "the objects keep their order";
    // Every pasted object is anchored once, in a line that holds its anchor (layout then
    // anchors each in the paragraph under it).
    KVLine* line = P().Doc()->GetFirstTextLine();
    ASSERT_NE(GetNextLineInFlow(line), nullptr) << "two paragraphs";
    int anchored = 0;
    for (KVSelectionNode* n = Op()->m_selection->GetHeadNode(); n; n = Op()->m_selection->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        ASSERT_NE(f->m_pAnchorLine, nullptr);
        ASSERT_LT(f->m_anchorIndex, f->m_pAnchorLine->GetNodeCount());
        EXPECT_EQ(f->m_pAnchorLine->GetNode(f->m_anchorIndex)->value, f->m_frameNumber);
        ++anchored;
    }
    int nodes = 0;
    for (KVLine* l = line; l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            nodes += l->GetNode(i)->IsObjectAnchor();
    EXPECT_EQ(nodes, 101);
    EXPECT_EQ(anchored, 101);
    ASSERT_TRUE(P().Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_EQ(CountRectangles(P().Doc()), 101);
}

TEST_F(ClipboardInTheView, APastedFootnoteBringsItsTextAndTheNotesAfterItMoveUp)
{
    Type(u"xy");
    KVCaret* caret = View()->GetCaret();
    caret->SetPos(P().Doc()->GetFirstTextLine(), 1, caret_mode::kCaret);
    ASSERT_EQ(Op()->InsertFootnote(), 1);
    KVLine* own = P().Doc()->FindNoteText(1, 1);
    ASSERT_NE(own, nullptr);
    // "x" and its footnote copied and pasted at the start, before the note.
    KVLine* line = P().Doc()->GetFirstTextLine();
    caret->SetPos(line, 2, caret_mode::kBlock);
    caret->SetAnchor(line, 0);
    View()->OnEditCopy();
    ASSERT_NE(g_heldClipData, nullptr);
    ASSERT_NE(g_heldClipData->m_footnoteLines, nullptr);
    caret->SetPos(P().Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
    View()->OnEditPaste();
    EXPECT_EQ(P().Doc()->GetFootnoteCount(), 2);
    EXPECT_EQ(own->m_noteNumber, 2) << "the document's own note comes after the pasted one";
    EXPECT_NE(P().Doc()->FindNoteText(1, 1), nullptr);
    EXPECT_EQ(FootnoteAnchorNumbers(P().Doc()->GetFirstTextLine()), (std::vector<int>{1, 2}));
}

TEST_F(ClipboardInTheView, SelectAllWithTheSelectToolSelectsThePagesFreeObjects)
{
    Type(u"text");
    AddSelectedRectangle(View(), RECT{1000, 1000, 2000, 1800});
    AddSelectedRectangle(View(), RECT{3000, 1000, 4000, 1800});
    Op()->m_selection->RemoveAll(FALSE);
    View()->OnEditSelectAll();
    EXPECT_EQ(Op()->m_selection->GetCount(), 2);
}

// A paste over a block is refused where typing over it is: a block from the body into an
// endnote's text would take the body's last paragraph end and the note's text with its mark.
// The paste went ahead, took the body's only line and left the caret on a line the deletion's
// record held.
TEST_F(ClipboardInTheView, PasteOverABlockFromTheBodyIntoAnEndnotesTextIsRefusedAsTypingIs)
{
    Type(u"body");
    ASSERT_EQ(Op()->InsertEndnote(), 1);
    Type(u"note");
    KVCaret* caret = View()->GetCaret();
    KVLine* note = caret->m_line;
    ASSERT_NE(note->m_noteNumber, 0);
    caret->SetPos(note, 3, caret_mode::kBlock);
    caret->SetAnchor(note, 1);
    View()->OnEditCopy();
    ASSERT_NE(g_heldClipData, nullptr);
    const std::u16string before = Text();
    const size_t boxes = P().boxes.boxes.size();
    caret->SetPos(note, 0, caret_mode::kBlock);
    caret->SetAnchor(P().Doc()->GetFirstTextLine(), 0);
    View()->OnEditPaste();
    EXPECT_EQ(P().boxes.boxes.size(), boxes + 1);
    EXPECT_EQ(Text(), before);
    ASSERT_NE(caret->m_line, nullptr);
    EXPECT_EQ(caret->m_line->m_pOwner, note->m_pOwner) << "the caret stays in the text";
}

TEST_F(ClipboardInTheView, ClipDataHandedOverByItsDocumentStillRendersAndPastes)
{
    Type(u"kept text");
    KVLine* line = P().Doc()->GetFirstTextLine();
    KVCaret* caret = View()->GetCaret();
    caret->SetPos(line, 4, caret_mode::kBlock);
    caret->SetAnchor(line, 0);
    View()->OnEditCopy();
    ASSERT_NE(g_heldClipData, nullptr);
    // What the document does before it is saved or closed.
    HandClipDataOver(P().Doc());
    EXPECT_EQ(g_heldClipData->m_sourceBound, 0);
    EXPECT_EQ(g_heldClipData->m_source, nullptr);
    EXPECT_EQ(g_heldClipData->m_sourceSerial, -1);
    caret->SetPos(P().Doc()->GetFirstTextLine(), 9, caret_mode::kCaret);
    View()->OnEditPaste();
    EXPECT_EQ(Text(), u"kept textkept\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"kept");
}

// Text copied in one document pastes into the next one, made anew or opened, and stays on the
// clipboard for other programs: the program's own data went when the next document showed, and
// the clipboard was left with the promise of a text that no longer came.
TEST_F(ClipboardInTheView, CopiedTextPastesIntoTheNextDocument)
{
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "a document opened" : "a new document");
        NewDocument();
        Type(u"carried text");
        View()->OnEditSelectAll();
        View()->OnEditCopy();
        ASSERT_NE(g_heldClipData, nullptr);
        if (opened) {
            P().Doc()->SetModifiedFlag(FALSE);
            P().app.OpenFromCommandLine(CString(U16(P().second)));
            ASSERT_EQ(P().Doc()->GetPathName(), CString(U16(P().second)));
        } else {
            NewDocument();
        }
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("carried text"));
        View()->GetCaret()->SetPos(P().Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
        View()->OnEditPaste();
        EXPECT_EQ(Text().substr(0, 12), u"carried text");
        P().Doc()->SetModifiedFlag(FALSE);
    }
}

TEST_F(ClipboardInTheView, AColumnBlockPastesRowByRowIntoTheLinesFromTheCaretsDown)
{
    Type(u"abcd\refgh");
    // A copied column of "12" and "34" (and "56" for a line the text does not have).
    auto* rows = new KVLineList;
    for (const std::u16string text : {u"12", u"34", u"56"}) {
        auto* row = new KVLine;
        for (char16_t c : text + u"\n")
            row->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, static_cast<WORD>(c == u'\n' ? 10 : c)});
        row->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd;
        rows->AddTail(row);
    }
    auto* clip = new KVClipData(clip_kind::kColumnBlock, nullptr, nullptr, nullptr, nullptr, rows, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, new KVImgStack);
    clip->m_mode = KVClipData::kCopyMode;
    clip->CopyDocTables(P().Doc());
    clip->m_sourceSerial = P().Doc()->m_serial;
    delete g_heldClipData;
    g_heldClipData = clip;
    KVLine* one = P().Doc()->GetFirstTextLine();
    View()->GetCaret()->SetPos(one, 1, caret_mode::kCaret);
    View()->OnEditPaste();
    EXPECT_EQ(Text(), u"a12bcd\ne34fgh\n56\n");
    // Each row is its own undo step.
    ASSERT_TRUE(P().Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_EQ(Text(), u"a12bcd\ne34fgh\n") << "the row past the text goes with its line";
    ASSERT_TRUE(P().Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_EQ(Text(), u"a12bcd\nefgh\n");
}

TEST_F(ClipboardInTheView, CopiedCellsOfferTheirTextAndPasteIntoSelectedCells)
{
    Type(u"x");
    KVTableEditor* editor = View()->GetViewTableEditor();
    ASSERT_NE(editor, nullptr);
    InsertOneRowTwoCellTable(editor);
    CTableCell* first = editor->GetCaretCell();
    ASSERT_NE(first, nullptr);
    CTableCell* second = first->m_pNext;
    ASSERT_NE(second, nullptr);
    Type(u"셀");
    editor->SelectCurrentCell(first);
    ASSERT_EQ(editor->m_selectionState, 1);
    View()->GetCaret()->m_mode = caret_mode::kNone;
    View()->OnEditCopy();
    ASSERT_NE(g_heldClipData, nullptr);
    EXPECT_EQ(g_heldClipData->m_kind, clip_kind::kTableCells);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"셀\r\n");
    editor->SelectCurrentCell(second);
    View()->GetCaret()->m_mode = caret_mode::kNone;
    View()->OnEditPaste();
    std::u16string text;
    for (KVLine* l = second->m_pFrame->GetLineList()->GetHead(); l; l = second->m_pFrame->GetLineList()->GetNext(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            text.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
    EXPECT_EQ(text, u"셀\n");
}


// A copied table's cells stood on the page of the cells they were copied from: an undo that took
// that page away left the copy's cells on freed memory, and handing the clip over before a save
// or a close painted them through it. The copy of a selected table and the copy of selected
// cells both stand on no page with all their cells, and still render once the page is gone.
TEST_F(ClipboardInTheView, ACopiedTableStandsOnNoPageWithItsCellsAndRendersAfterItsPageWent)
{
    for (const bool wholeTable : {true, false}) {
        SCOPED_TRACE(wholeTable ? "the table selected as an object" : "a cell selected");
        NewDocument();
        Type(u"x");
        View()->GetCaret()->InsertPageBreak();
        ASSERT_EQ(P().Doc()->GetPageArray()->GetSize(), 2);
        KVTableEditor* editor = View()->GetViewTableEditor();
        ASSERT_NE(editor, nullptr);
        InsertOneRowTwoCellTable(editor);
        CTableCell* first = editor->GetCaretCell();
        ASSERT_NE(first, nullptr);
        KVFrame* table = GetCellTableFrame(first->m_pFrame);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->m_pPage, P().Doc()->GetPageArray()->GetAt(1));
        if (wholeTable) {
            View()->SetSelectTool();
            Op()->m_selection->RemoveAll(FALSE);
            Op()->m_selection->AddTail(table);
            View()->GetCaret()->m_mode = caret_mode::kObjects;
        } else {
            editor->SelectCurrentCell(first);
            View()->GetCaret()->m_mode = caret_mode::kNone;
        }
        View()->OnEditCopy();
        ASSERT_NE(g_heldClipData, nullptr);
        ASSERT_NE(g_heldClipData->m_objects, nullptr);
        KVFrame* copy = g_heldClipData->m_objects->GetHead();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_pPage, nullptr);
        const KVCellContainer* cells = CellContainerOf(copy);
        ASSERT_NE(cells, nullptr);
        int cellFrames = 0;
        cells->VisitCells([&](CTableCell*, KVFrame* cellFrame) {
            if (!cellFrame)
                return;
            ++cellFrames;
            EXPECT_EQ(cellFrame->m_pPage, nullptr);
        });
        EXPECT_EQ(cellFrames, wholeTable ? 2 : 1);
        // The table and the page break undone: the second page goes while the clip lives on.
        Op()->m_selection->RemoveAll(FALSE);
        View()->GetCaret()->m_mode = caret_mode::kNone;
        for (int i = 0; i < 8 && P().Doc()->GetPageArray()->GetSize() > 1; ++i)
            if (!P().Doc()->GetUndoManager()->Undo(Op()))
                break;
        ASSERT_EQ(P().Doc()->GetPageArray()->GetSize(), 1);
        HandClipDataOver(P().Doc());
        EXPECT_EQ(g_heldClipData->m_source, nullptr);
    }
}

}  // namespace
