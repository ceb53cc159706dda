// The view's edit commands: clear, cut, copy, paste, select all, the bracket pairs and the
// Hanja commands. Copy puts the program's data on the clipboard as a clip data
// object offered by delayed rendering; paste works on a private copy of it, or on the text
// another program put there.
#include <string>

#include "app/CKivView.h"
#include "app/ViewPaste.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/FramePages.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineHolder.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/ClipboardRender.h"
#include "editing/ColumnPaste.h"
#include "editing/HanjaConversion.h"
#include "editing/OutlineNumbering.h"
#include "imaging/KVImgStack.h"
#include "platform/base/CodePage.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "tables/CTable.h"
#include "docmodel/KVTableEditor.h"
#include "tables/PastedTableLayout.h"
#include "undo/KVUndoPasteBlock.h"
#include "undo/KVUndoTextRecords.h"

namespace {
constexpr const char16_t* kNotInSelection = u"현재 선택 범위 내에서는 실행 할 수 없습니다.";

struct BracketPair {
    UINT id;
    WCHAR open;
    WCHAR close;
};
constexpr BracketPair kBracketPairs[] = {
    {4113, 8216, 8217},   {4114, 8220, 8221},   {4115, 12308, 12309}, {4116, 12296, 12297},
    {4117, 12298, 12299}, {4118, 12300, 12301}, {4119, 12302, 12303}, {4120, 12304, 12305},
};

bool IsReadOnly(const CKivDoc* doc) { return doc && (doc->m_flags & kivdoc_flags::kReadOnly) != 0; }

void DeleteLines(KVLineList*& lines)
{
    if (!lines)
        return;
    lines->DeleteAll();
    delete lines;
    lines = nullptr;
}

// Text another program put on the clipboard, typed in at the caret: each CR LF, CR or LF ends
// a paragraph.
void InsertForeignText(KVKivOp* context, std::u16string text)
{
    std::u16string typed;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0)
            break;
        if (text[i] == 13 && i + 1 < text.size() && text[i + 1] == 10)
            continue;
        typed.push_back(text[i] == 10 ? char16_t(13) : text[i]);
    }
    if (!typed.empty())
        context->InsertTypedText(typed.c_str(), static_cast<int>(typed.size()), TRUE);
}

// Whether the copied lines end with a paragraph end.
bool EndsItsParagraph(const KVLineList& lines)
{
    const KVLine* last = lines.GetTail();
    const KVCharNode* end = last ? last->GetLastNode() : nullptr;
    return end && end->IsLineFeed();
}

// Whether the copied lines hold mark text (a paragraph's number or bullet).
bool HoldsMarkText(const KVLineList& lines)
{
    for (const KVLine* l = lines.GetHead(); l; l = lines.GetNext(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (IsMarkNode(l->GetNode(i)))
                return true;
    return false;
}
}  // namespace

// ---- clear, cut, copy

void CKivView::OnEditClear()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    if (!op || !doc || IsReadOnly(doc))
        return;
    op->DeleteSelection(TRUE, 0);
    if (op->m_escapeAfterClipboard)
        OnEscape();
}

namespace {
// Cells selected in the current table (the caret has no mode meanwhile).
bool CellsSelected(CKivView* view)
{
    KVTableEditor* editor = view->GetViewTableEditor();
    KVCaret* caret = view->GetCaret();
    return editor && editor->m_selectionState == 1 && editor->GetCurrentTable() &&
           (!caret || caret->m_mode == caret_mode::kNone);
}

bool ObjectsSelected(KVKivOp* op) { return op && op->m_selection && !op->m_selection->IsEmpty(); }

constexpr SHORT kTextToolId = 1;

// Select all with a tool other than the text tool: every free object of the current page.
void SelectPageObjects(CKivView* view)
{
    KVKivOp* op = view->GetKivOp();
    CKivDoc* doc = view->GetDocument();
    KVPage* page = op->GetCurPage(FALSE);
    KVFrameList* floating = doc->GetAnchoredFrameList();
    if (!page || !floating || !op->m_selection)
        return;
    view->SetSelectTool();
    op->m_selection->RemoveAll(FALSE);
    for (KVFrame* f = floating->GetHead(); f; f = floating->GetNext(f))
        if (f->m_pPage == page && !f->IsPlacedInText())
            op->m_selection->AddTail(f);
    if (!op->m_selection->IsEmpty()) {
        if (KVCaret* caret = view->GetCaret())
            caret->m_mode = caret_mode::kObjects;
        doc->InvalidateView();
    }
}

// The clip data of the selected objects (kind 1) or cells (kind 5); null when nothing was copied.
KVClipData* CopyObjectsOrCells(CKivView* view, KVFrameList* inlineObjects, KVFieldArray* fields, KVBkMkArray* bookmarks)
{
    CKivDoc* doc = view->GetDocument();
    KVKivOp* op = view->GetKivOp();
    const bool cells = CellsSelected(view);
    KVTableEditor* editor = view->GetViewTableEditor();
    auto* objects = new KVFrameList;
    auto* clip = new KVClipData(cells ? clip_kind::kTableCells : clip_kind::kObjects, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, fields, bookmarks, inlineObjects, objects,
                                nullptr, nullptr, new KVImgStack);
    clip->m_mode = KVClipData::kCopyMode;
    KVPage* sourcePage = nullptr;
    bool holdsText = cells;
    if (cells) {
        CTable* table = editor->GetCurrentTable();
        sourcePage = table && table->m_pOwnerFrame ? table->m_pOwnerFrame->m_pPage : nullptr;
        editor->CopyCellsToFrameList(doc, objects, clip);
    } else {
        KVFrame* head = op->m_selection->GetHeadObject();
        sourcePage = head ? head->m_pPage : nullptr;
        if (CopySelectedObjectsTo(op->m_selection, doc, objects, clip) == 1) {
            // A single copied object is free: not in the text, not a part of a split frame.
            KVFrame* copy = objects->GetHead();
            copy->m_flags[1] &= static_cast<BYTE>(~0x03);
            if ((copy->m_flags[1] & 0x0C) == 0x08) {
                copy->m_flags[1] &= static_cast<BYTE>(~0x0C);
                copy->m_linkId = 0;
            }
        }
        holdsText = objects->ContainsKind(3) != FALSE;
    }
    if (objects->IsEmpty()) {
        delete clip;
        return nullptr;
    }
    if (sourcePage)
        clip->m_sourcePage = sourcePage->m_pageNumber;
    if (!holdsText) {
        clip->m_pInlineObjects.reset();
        delete clip->m_fields;
        clip->m_fields = nullptr;
        clip->m_pBookmarks.reset();
    }
    return clip;
}

// What every copy with text does last: empty collections go, the attribute tables come.
void FinishTextCopy(KVClipData* clip, CKivDoc* doc)
{
    if (clip->m_pInlineObjects && clip->m_pInlineObjects->IsEmpty())
        clip->m_pInlineObjects.reset();
    if (clip->m_fields && clip->m_fields->GetSize() == 1) {
        delete clip->m_fields;
        clip->m_fields = nullptr;
    }
    if (clip->m_pBookmarks && clip->m_pBookmarks->GetSize() == 0)
        clip->m_pBookmarks.reset();
    clip->CopyDocTables(doc);
}
}  // namespace

void CKivView::OnEditCopy()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVCaret* caret = GetCaret();
    if (!op || !doc || !caret)
        return;
    if (caret->m_columnBlock && !caret->IsColumnBlockBalanced())
        return;
    if (!OpenClipboard(m_hWnd))
        return;
    CWaitCursor wait;
    if (KVFrameList* anchored = doc->GetAnchoredFrameList())
        anchored->RenumberOrder();
    auto* inlineObjects = new KVFrameList;
    auto* fields = new KVFieldArray(doc);
    auto* bookmarks = new KVBkMkArray;
    KVClipData* clip = nullptr;
    if (ObjectsSelected(op) || CellsSelected(this)) {
        clip = CopyObjectsOrCells(this, inlineObjects, fields, bookmarks);
        if (!clip) {
            CloseClipboard();
            return;
        }
        if (clip->m_fields || clip->m_pInlineObjects || clip->m_pBookmarks)
            FinishTextCopy(clip, doc);
    } else if (caret->m_mode == caret_mode::kBlock && caret->HasBlock()) {
        auto* body = new KVLineList;
        caret->CopyBlockLines(body);
        for (KVLine* l = body->GetHead(); l; l = body->GetNext(l))
            l->m_noteNumber = 0;
        if (body->IsEmpty()) {
            delete body;
        } else {
            const BYTE kind = caret->m_columnBlock ? clip_kind::kColumnBlock : clip_kind::kTextBlock;
            clip = new KVClipData(kind, nullptr, nullptr, nullptr, nullptr, body, new KVLineList, new KVLineList,
                                  fields, bookmarks, inlineObjects, nullptr, nullptr, nullptr, new KVImgStack);
            clip->m_mode = KVClipData::kCopyMode;
            clip->m_bodyList = 1;
            clip->CopyBlock(op, clip->m_bodyLines);
            clip->m_bodyList = 0;
            if (!clip->m_footnoteLines->IsEmpty())
                clip->CopyBlock(op, clip->m_footnoteLines);
            if (!clip->m_endnoteLines->IsEmpty()) {
                clip->CopyBlock(op, clip->m_endnoteLines);
                if (KVLine* last = clip->m_endnoteLines->GetTail(); last && last->GetNodeCount() > 0)
                    if (last->GetLastNode()->IsPageBreak())
                        last->m_pNodes->GetAt(last->GetNodeCount() - 1).flags = 0;
            }
            if (clip->m_footnoteLines->IsEmpty())
                DeleteLines(clip->m_footnoteLines);
            if (clip->m_endnoteLines->IsEmpty())
                DeleteLines(clip->m_endnoteLines);
            FinishTextCopy(clip, doc);
            if (KVPage* page = caret->GetPage())
                clip->m_sourcePage = page->m_pageNumber;
        }
    }
    if (!clip) {
        delete inlineObjects;
        delete fields;
        delete bookmarks;
        CloseClipboard();
        return;
    }
    // The copy outlives the pages of its document: it stands on none, its cells and members
    // neither.
    clip->StandFramesOn(nullptr);
    clip->m_layoutFlagA = doc->m_flags2 & 0x40;
    clip->m_layoutFlagB = doc->m_flags2 & 0x01;
    clip->m_source = doc;
    clip->m_sourceSerial = doc->m_serial;
    clip->m_sourceBound = 1;
    RegisterPrivateClipboardFormat();
    InstallClipboardRenderProc(m_hWnd);
    EmptyClipboard();
    delete g_heldClipData;
    g_heldClipData = clip;
    SetClipboardData(g_privateClipboardFormat, nullptr);
    if (clip->m_kind == clip_kind::kTextBlock || clip->m_kind == clip_kind::kColumnBlock ||
        clip->m_kind == clip_kind::kTableCells) {
        SetClipboardData(CF_TEXT, nullptr);
        SetClipboardData(CF_UNICODETEXT, nullptr);
    }
    // Copied objects are offered to other programs as a picture too.
    if (clip->m_objects) {
        SetClipboardData(CF_BITMAP, nullptr);
        SetClipboardData(CF_DIB, nullptr);
    }
    if (op->m_escapeAfterClipboard)
        OnEscape();
    CloseClipboard();
}

void CKivView::OnEditCut()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVCaret* caret = GetCaret();
    if (!op || !doc || IsReadOnly(doc) || !caret)
        return;
    if (caret->m_columnBlock && !caret->IsColumnBlockBalanced())
        return;
    // The selection must survive the copy to be deleted after it.
    const LONG escape = op->m_escapeAfterClipboard;
    op->m_escapeAfterClipboard = 0;
    OnEditCopy();
    op->m_escapeAfterClipboard = escape;
    OnEditClear();
}

// ---- paste

void CKivView::OnEditPaste()
{
    CKivDoc* doc = GetDocument();
    KVKivOp* op = GetKivOp();
    if (g_pointerOperation || !doc || !op || (IsReadOnly(doc) && !g_documentBusy))
        return;
    CWaitCursor wait;
    if (g_heldClipData) {
        OnPaste(nullptr);
        return;
    }
    if (!OpenClipboard(m_hWnd))
        return;
    if (HANDLE text = GetClipboardData(CF_TEXT)) {
        const char* bytes = static_cast<const char*>(GlobalLock(text));
        const size_t size = GlobalSize(text);
        size_t length = 0;
        while (length < size && bytes[length])
            ++length;
        InsertForeignText(op, Cp949ToUtf16(std::string_view(bytes, length)));
        GlobalUnlock(text);
    } else if (HANDLE wide = GetClipboardData(CF_UNICODETEXT)) {
        const auto* units = static_cast<const char16_t*>(GlobalLock(wide));
        InsertForeignText(op, std::u16string(units, GlobalSize(wide) / sizeof(char16_t)));
        GlobalUnlock(wide);
    }
    CloseClipboard();
}

void CKivView::OnPaste(const POINT* point)
{
    if (!g_heldClipData)
        return;
    CKivDoc* doc = GetDocument();
    if (!doc)
        return;
    KVClipData copy;
    copy.CopyFrom(g_heldClipData);
    switch (copy.m_kind) {
    case clip_kind::kTextBlock:
    case clip_kind::kColumnBlock:
        PasteClipText(&copy, point);
        break;
    case clip_kind::kTableCells:
        if (CellsSelected(this)) {
            // A locked cell in the block takes nothing.
            if (!GetViewTableEditor()->SelectionHasLockedCell())
                PasteTableIntoCells(this, &copy, point);
            break;
        }
        PasteFrames(this, &copy, point);
        break;
    case clip_kind::kObjects:
        PasteFrames(this, &copy, point);
        break;
    default:
        break;
    }
    copy.RemapFieldReferences(doc->m_fields.get());
    copy.RemapAnchorNodes();
    copy.DetachTables();
    doc->SetModifiedFlag(TRUE);
}

void CKivView::PasteClipText(KVClipData* clip, const POINT* point)
{
    CKivDoc* doc = GetDocument();
    KVKivOp* op = GetKivOp();
    KVCaret* caret = GetCaret();
    if (!doc || !op || !caret || !clip || !clip->m_bodyLines || clip->m_bodyLines->IsEmpty())
        return;
    // Without a caret the text goes into a new text frame, whose record is the paste's one step.
    bool inNewFrame = false;
    if (CellsSelected(this) && op->m_selection) {
        KVTableEditor* editor = GetViewTableEditor();
        KVFrame* firstCell = nullptr;
        if (editor->m_selectedRows.GetSize() > 0)
            if (auto* row = static_cast<KVSelectionSet*>(editor->m_selectedRows.GetAt(0)))
                firstCell = row->GetHeadObject();
        op->DeleteSelection(TRUE, 0);
        op->EndSelectionForPaste();
        if (firstCell)
            caret->SetToFrameStart(firstCell, TRUE);
    }
    if (caret->m_mode == caret_mode::kNone || !caret->m_line) {
        if (!PlacePastedFrames(this, point) || !caret->m_line)
            return;
        inNewFrame = true;
    }
    if (caret->m_mode == caret_mode::kBlock) {
        // Refused where typing over it is (a block across a note's text): the caret says why.
        if (!caret->CheckBlockDeletable())
            return;
        if (!DeleteBlockForNewText(*caret, TRUE)) {
            AfxMessageBox(kNotInSelection, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!caret->m_line)
            return;  // the block was the flow's whole text, its caret cleared with the last line
    }
    if (caret->m_mode == caret_mode::kObjects && op->m_selection) {
        op->m_selection->RemoveAll(FALSE);
        SetTextTool(FALSE);
        caret->SetPos(caret->m_line, caret->m_offset, caret_mode::kCaret);
    }
    // Text that does not end its paragraph joins the paragraph where it goes, behind its mark as
    // a typed character does; whole paragraphs go before the mark, as Enter there splits there.
    if (clip->m_kind != clip_kind::kColumnBlock && !EndsItsParagraph(*clip->m_bodyLines))
        MoveCaretBehindParagraphMark(*caret);
    caret->Hide();
    KVLine* line = caret->m_line;
    int offset = caret->m_offset;
    KVFrame* holder = LineHolder(line);
    KVTextPosInfo startInfo;
    const BOOL startKnown = startInfo.Set(doc, holder, line, offset);
    // What the paste changes in the tables and the paragraph is known before it changes them.
    KVUndoPasteBlock begun;
    begun.Begin(doc, line, offset);
    // In body text outside the notes the copied notes come along; elsewhere their anchors become
    // plain note numbers.
    const bool withNotes = holder && holder->m_kind == frame_kind::kBodyText && line->m_noteNumber == 0;
    clip->m_bodyList = withNotes ? 1 : 0;
    const BOOL continuesParagraph = !(offset == 0 && (line->IsParagraphStart() || !GetPrevLineInFlow(line) ||
                                                       GetPrevLineInFlow(line)->IsParagraphEnd()));
    // The frames anchored in the pasted text stand on the page it goes on before anything lays
    // them out; copied in another document, they stand on none.
    clip->StandFramesOn(line->GetPage());
    clip->PasteText(doc, clip->m_bodyLines, continuesParagraph, FALSE);
    // What is still mark text after the paste took it in begins numbered paragraphs.
    const bool carriesMarks = HoldsMarkText(*clip->m_bodyLines);
    // Tables copied under other layout settings fit their cells to this document's.
    RelayoutPastedInlineFrames(doc, *clip, clip->m_bodyLines);
    if (withNotes)
        clip->PasteNoteLines(doc);
    clip->m_bodyList = 0;
    KVLine* first = clip->m_bodyLines->GetHead();
    KVLine* last = clip->m_bodyLines->GetTail();
    clip->PrepareBodyLinesFor(line);
    if (clip->m_kind == clip_kind::kColumnBlock) {
        // Row by row into the lines from the caret's down, each row its own undo step.
        KVLine* lastRow = nullptr;
        KVLine* firstRow = PasteColumnRows(*op, *clip, line, offset, &lastRow, &begun);
        if (!firstRow)
            return;
        if (withNotes)
            clip->PlaceNoteTexts(doc, firstRow);
        doc->RelayoutAfterEdit(firstRow, lastRow, edit_kind::kInserted, 7, op);
        caret->SetPos(firstRow, firstRow == line ? offset : 0, caret_mode::kCaret);
        if (caret->m_line)
            op->ScrollToTextPos(caret->m_line, caret->m_offset, scroll_place::kLineDown, 0);
        caret->Update();
        return;
    }
    first->m_flags[1] &= static_cast<BYTE>(~0x04);
    last->m_flags[1] &= static_cast<BYTE>(~0x04);
    line->m_flags[1] &= static_cast<BYTE>(~0x04);
    if (KVLineList* target = line->m_pOwner) {
        target->InsertListAt(line, offset, *clip->m_bodyLines);
    } else {
        return;
    }
    if (withNotes && clip->m_kind == clip_kind::kTextBlock)
        clip->PlaceNoteTexts(doc, first);
    caret->SetPos(last, last->GetNodeCount(), caret_mode::kCaret);
    clip->SpreadParaAttrs(first, last);
    KVLine* relayoutFrom = first;
    if (KVLine* before = GetPrevLineInFlow(first); before && !before->IsParagraphEnd() && before->m_paraAtt != first->m_paraAtt)
        relayoutFrom = before;
    KVTextPosInfo endInfo;
    const BOOL endKnown = endInfo.Set(doc, LineHolder(last), last, last->GetNodeCount());
    doc->RelayoutAfterEdit(relayoutFrom, last, edit_kind::kInserted, 7, op);
    KVTextPos end;
    if (endKnown && endInfo.Resolve(doc, &end, 0) && end.m_line)
        caret->SetPos(end.m_line, end.m_offset, caret_mode::kCaret);
    if (caret->m_line)
        op->ScrollToTextPos(caret->m_line, caret->m_offset, scroll_place::kLineDown, 0);
    KVUndoManager* undo = doc->GetUndoManager();
    // Pasted mark text numbers the paragraphs from the pasted ones on again, in the paste's undo
    // step: its undo gives them the numbers they had before.
    const bool grouped = carriesMarks && undo && !inNewFrame;
    const int grouping = grouped ? undo->SetGrouping(1) : 0;
    bool pushed = false;
    if (undo && !inNewFrame) {
        auto* record = new KVUndoPasteBlock;
        record->TakeTablesFrom(begun);
        record->m_hasParagraph = begun.m_hasParagraph;
        record->m_paraAttBefore = begun.m_paraAttBefore;
        record->m_styleBefore = begun.m_styleBefore;
        record->m_start = startInfo;
        const BOOL recorded = startKnown && endKnown && caret->m_line &&
                              record->m_end.Set(doc, LineHolder(caret->m_line), caret->m_line, caret->m_offset);
        pushed = recorded && undo->Push(undo_code::kPasteBlock, record);
        if (!pushed) {
            delete record;
            undo->Clear();
        }
    }
    KVTextPos start;
    if (carriesMarks && startKnown && startInfo.Resolve(doc, &start, 0) && start.m_line) {
        KVLine* paragraph = GetParagraphFirstLine(start.m_line);
        KVLine* before = GetPrevLineInFlow(paragraph);
        KVLine* from = before ? before : paragraph;
        KVLine* end = RenumberOutlineAfterEdit(op, from, pushed);
        doc->RelayoutAfterEdit(from, GetParagraphLastLine(end ? end : from), edit_kind::kEither, 2, op);
    }
    if (grouped)
        undo->SetGrouping(grouping);
    caret->Update();
}

// ---- select all, brackets

void CKivView::OnEditSelectAll()
{
    KVCaret* caret = GetCaret();
    CKivDoc* doc = GetDocument();
    if (!caret || !doc)
        return;
    if (CellsSelected(this)) {
        GetViewTableEditor()->SelectWholeTable();
        return;
    }
    KVKivOp* op = GetKivOp();
    if (op && op->m_tool != kTextToolId) {
        SelectPageObjects(this);
        return;
    }
    if (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock) {
        caret->SelectAllText();
        return;
    }
    if (doc->m_flags & kivdoc_flags::kEditingMaster)
        return;
    if (KVLine* first = GetDocFirstLine(doc)) {
        caret->SetPos(first, 0, caret_mode::kCaret);
        caret->Update();
        caret->SelectAllText();
    }
}

void CKivView::OnInsertBracket(UINT id)
{
    KVCaret* caret = GetCaret();
    if (!caret || caret->m_mode == caret_mode::kNone)
        return;
    for (const BracketPair& pair : kBracketPairs)
        if (pair.id == id)
            caret->InsertBracketPair(pair.open, pair.close);
}

// ---- Hanja

void CKivView::OnHanjaConvert() { ::OnHanjaConvert(GetKivOp()); }

void CKivView::OnRegisterHanjaWord() { RegisterHanjaWord(GetKivOp()); }

void CKivView::OnRegisterPhrase() { RegisterPhrase(); }

// ---- update rules

void CKivView::OnUpdateEditClear(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    KVCaret* caret = GetCaret();
    ui->Enable(doc && !IsReadOnly(doc) && (ObjectsSelected(GetKivOp()) || (caret && caret->m_mode > caret_mode::kCaret)));
}

void CKivView::OnUpdateEditCopy(CCmdUI* ui)
{
    if (g_pointerOperation)
        return;
    CKivDoc* doc = GetDocument();
    KVCaret* caret = GetCaret();
    ui->Enable(doc && !IsReadOnly(doc) &&
               (ObjectsSelected(GetKivOp()) || CellsSelected(this) ||
                (caret && caret->m_mode == caret_mode::kBlock && caret->HasBlock())));
}

void CKivView::OnUpdateEditCut(CCmdUI* ui) { OnUpdateEditCopy(ui); }

void CKivView::OnUpdateEditPaste(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    if (!doc || IsReadOnly(doc)) {
        ui->Enable(FALSE);
        return;
    }
    RegisterPrivateClipboardFormat();
    ui->Enable(g_heldClipData || IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT) ||
               IsClipboardFormatAvailable(g_privateClipboardFormat));
}

void CKivView::OnUpdateEditCmds(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    KVCaret* caret = GetCaret();
    ui->Enable(doc && !IsReadOnly(doc) && caret &&
               (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock));
}
