/*
 * Puts bookmarks into the text as a pair of mark nodes sharing one id, takes them out again, moves
 * the caret to them, and carries out the undo work. Setting and deleting both describe the mark
 * positions in a KVBookmarkUndoRecord while the marks stand in the text, change the nodes, then
 * reflow from the begin line to the end line. RemoveBookmarkMarks and InsertBookmarkMarks are each
 * other's reverse and pass the KVBookmark between the list and the record, so exactly one of them
 * owns it after such a move. Positions are resolved again on every undo or redo.
 */
#include "editing/BookmarkUndoRecord.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTextRange.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/TextFlow.h"

namespace {

constexpr BYTE kBeginMark = 1;
constexpr BYTE kEndMark = 2;
constexpr int kBookmarksShownOption = 6;  // view option: bookmark marks are drawn
constexpr SHORT kTextTool = 1;
constexpr int kGoToPlacement = 33;  // the scroll placement of a jump to a named place

// Null for a line that is in no list, or whose list has no owner frame.
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

KVBkMkArray* BookmarksOf(CKivDoc* doc)
{
    return doc && doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
}

// Compares kind and id only, so a begin mark and an end mark of the same bookmark both match.
bool IsMark(const KVLine* line, int offset, WORD id)
{
    if (!line || offset < 0 || offset >= line->GetNodeCount())
        return false;
    const KVCharNode& node = *line->GetNode(offset);
    return node.kind == node_kind::kBookmark && node.Code() == id;
}

// The text attribute a new mark takes over, so that it looks like the text before it. The clamp
// covers both ends: at offset 0 node 0 is used, and on a line of 5 nodes offset 5 gives node 4. An
// empty line gives attribute 0.
WORD AttributeBefore(const KVLine* line, int offset)
{
    if (!line || line->GetNodeCount() == 0)
        return 0;
    return line->GetNode(std::clamp(offset - 1, 0, line->GetNodeCount() - 1))->attIndex;
}

// Setting, deleting and their undo lay the marks' lines out at once, so that each leaves them
// laid out as the others do.
BOOL InsertMark(CKivDoc* doc, KVLine* line, int offset, const KVCharNode& mark)
{
    if (!doc->InsertNode(line, offset, mark, 2))
        return FALSE;
    // Set only once the node is in, so a failed insertion leaves the line's flag as it was.
    line->m_flags[0] |= line_flag::kHasBookmarks;
    return TRUE;
}

// A line whose last bookmark mark went no longer says it holds any, as before the marks came.
void ForgetMarksIfNone(KVLine* line)
{
    // Only bookmark nodes with non-zero flags count, which covers the begin (1) and end (2) marks
    // written here.
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (const KVCharNode* node = line->GetNode(i); node->kind == node_kind::kBookmark && node->flags != 0)
            return;
    line->m_flags[0] &= static_cast<BYTE>(~line_flag::kHasBookmarks);
}

// Both marks out of the text: end first, so that the begin's offset stays right on one line.
void DeleteMarks(CKivDoc* doc, KVLine* beginLine, int beginOffset, KVLine* endLine, int endOffset)
{
    doc->DeleteNodes(endLine, endOffset, 1, 0, 2);
    doc->DeleteNodes(beginLine, beginOffset, 1, 0, 2);
    // The flags are looked at after both deletions, since on a shared line the first deletion
    // would still leave the begin mark to be found.
    ForgetMarksIfNone(beginLine);
    if (endLine != beginLine)
        ForgetMarksIfNone(endLine);
}

// Puts the caret between the marks of a place, or selects what the marks enclose.
void SelectBetween(KVCaret* caret, KVLine* beginLine, int beginOffset, KVLine* endLine, int endOffset)
{
    if (!caret)
        return;
    // With marks at 4 and 5 on one line nothing lies between them and the caret goes to 5. With
    // marks at 4 and 9 the block runs from 5 to 9, leaving both marks outside it. Marks on
    // different lines give a block in every case.
    if (beginLine != endLine || endOffset > beginOffset + 1) {
        caret->SetPos(endLine, endOffset, caret_mode::kBlock);
        caret->SetAnchor(beginLine, beginOffset + 1);
    } else {
        caret->SetPos(beginLine, beginOffset + 1, caret_mode::kCaret);
        caret->SetAnchor(nullptr, 0);
    }
}

bool Resolve(CKivDoc* doc, const KVTextPosInfo& info, KVTextPos* out)
{
    return info.Resolve(doc, out, 0) && out->m_line;
}

// Describes both positions or gives nothing: the unique_ptr frees the half-filled record when
// either Set fails. On success the caller owns the result.
KVBookmarkUndoRecord* NewRecord(KVKivOp* context, KVLine* beginLine, int beginOffset, KVLine* endLine, int endOffset)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc)
        return nullptr;
    auto record = std::make_unique<KVBookmarkUndoRecord>();
    if (!record->m_begin.Set(doc, HolderOf(beginLine), beginLine, beginOffset) ||
        !record->m_end.Set(doc, HolderOf(endLine), endLine, endOffset))
        return nullptr;
    return record.release();
}

// Takes over the record. When the history refuses it, the record is freed here and the whole
// history is cleared, because the edit goes ahead without a step of its own and older steps would
// then be undone against a text they do not describe.
void Push(CKivDoc* doc, UINT code, KVBookmarkUndoRecord* record)
{
    KVUndoManager* undo = doc->GetUndoManager();
    if (!record)
        return;
    if (!undo || !undo->Push(code, record)) {
        delete record;
        if (undo)
            undo->Clear();
    }
}

}  // namespace

// Frees the bookmark only if the record still holds it; InsertBookmarkMarks nulls the pointer when
// the list takes over.
KVBookmarkUndoRecord::~KVBookmarkUndoRecord() { delete m_bookmark; }

KVBookmarkUndoRecord* CreateBookmarkSetUndoRecord(KVKivOp* context, KVLine* beginLine, int beginOffset,
                                                  KVLine* endLine, int endOffset)
{
    KVBookmarkUndoRecord* record = NewRecord(context, beginLine, beginOffset, endLine, endOffset);
    if (record)
        record->m_setsBookmark = true;
    return record;
}

KVBookmarkUndoRecord* CreateBookmarkDeleteUndoRecord(KVKivOp* context, KVLine* beginLine, int beginOffset,
                                                     KVLine* endLine, int endOffset)
{
    KVBookmarkUndoRecord* record = NewRecord(context, beginLine, beginOffset, endLine, endOffset);
    if (!record)
        return nullptr;
    // An offset at the line's end has no node to copy, so that mark stays null, and without a
    // begin mark no bookmark is taken from the list either.
    if (beginOffset < beginLine->GetNodeCount())
        record->m_beginMark = std::make_unique<KVCharNode>(*beginLine->GetNode(beginOffset));
    if (endOffset < endLine->GetNodeCount())
        record->m_endMark = std::make_unique<KVCharNode>(*endLine->GetNode(endOffset));
    // The bookmark itself leaves the list and belongs to the record from here on, unlike in
    // KVBkMkArray::Delete, where the record gets a copy.
    if (KVBkMkArray* list = BookmarksOf(context->m_document); list && record->m_beginMark)
        record->m_bookmark = list->RemoveById(record->m_beginMark->Code());
    return record;
}

// Writes only the marks. The list is merely tested for null, and no KVBookmark is added to it
// here.
BOOL InsertBookmarkAtCaret(KVBkMkArray* bookmarks, WORD id, KVKivOp* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVCaret* caret = context ? context->m_caret : nullptr;
    if (!bookmarks || !doc || !caret || !caret->m_line || caret->m_mode == caret_mode::kNone)
        return FALSE;
    KVLine* beginLine = caret->m_line;
    int beginOffset = caret->m_offset;
    KVLine* endLine = caret->m_line;
    int endOffset = caret->m_offset;
    if (caret->m_mode == caret_mode::kBlock && caret->m_anchorLine) {
        beginLine = caret->m_anchorLine;
        beginOffset = caret->m_anchorOffset;
        // The anchor may lie after the caret when the block was drawn backwards, and the begin
        // mark has to come first in the text.
        OrderTextPositions(beginLine, beginOffset, endLine, endOffset);
    }
    const KVCharNode begin{node_kind::kBookmark, kBeginMark, AttributeBefore(beginLine, beginOffset), id};
    if (!InsertMark(doc, beginLine, beginOffset, begin))
        return FALSE;
    // The begin mark has just pushed the rest of its line one place on. A caret at 4 gives marks
    // at 4 and 5, and a block from 4 to 9 gives marks at 4 and 10.
    if (endLine == beginLine)
        ++endOffset;
    // For a plain caret the node before the end mark is the begin mark, so both get the same
    // attribute.
    const KVCharNode end{node_kind::kBookmark, kEndMark, AttributeBefore(endLine, endOffset), id};
    if (!InsertMark(doc, endLine, endOffset, end))
        return FALSE;
    // Made before the reflow, while these lines and offsets are still the ones the marks were
    // inserted at.
    KVBookmarkUndoRecord* record = CreateBookmarkSetUndoRecord(context, beginLine, beginOffset, endLine, endOffset);
    doc->ReflowFrom(beginLine, endLine, TRUE);
    if (context->m_options.Get(kBookmarksShownOption))
        doc->RedrawLines(beginLine, endLine, 0, context->m_view);
    Push(doc, kUndoBookmarkSet, record);
    doc->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL KVBkMkArray::Delete(KVKivOp* context, WORD id)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextRange range;
    if (!doc || !FindById(id) || !doc->FindBookmarkRange(id, &range))
        return FALSE;
    KVBookmark* bookmark = FindById(id);
    // The stored range is brought up to date from the marks found in the text.
    bookmark->m_begin = range.m_start;
    bookmark->m_end = range.m_end;
    KVLine* beginLine = range.m_start.m_line;
    KVLine* endLine = range.m_end.m_line;
    const int beginOffset = range.m_start.m_offset;
    const int endOffset = range.m_end.m_offset;
    // The nodes are copied before DeleteMarks, since undo puts these very copies back.
    if (auto* record = NewRecord(context, beginLine, beginOffset, endLine, endOffset)) {
        record->m_beginMark = std::make_unique<KVCharNode>(*beginLine->GetNode(beginOffset));
        record->m_endMark = std::make_unique<KVCharNode>(*endLine->GetNode(endOffset));
        // The record keeps a copy: the caller takes the bookmark itself out of the list.
        record->m_bookmark = new KVBookmark(bookmark->m_id, bookmark->m_name);
        Push(doc, kUndoBookmarkDelete, record);
    }
    DeleteMarks(doc, beginLine, beginOffset, endLine, endOffset);
    doc->ReflowFrom(beginLine, endLine, TRUE);
    if (context->m_options.Get(kBookmarksShownOption))
        doc->RedrawLines(beginLine, endLine, 0, context->m_view);
    doc->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL KVBkMkArray::GoTo(KVKivOp* context, const CString& name)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVBookmark* bookmark = FindByName(name);
    KVTextRange range;
    if (!doc || !bookmark || !doc->FindBookmarkRange(bookmark->m_id, &range))
        return FALSE;
    // Any other tool is left first, so that the selection below is made with the text tool.
    if (context->m_tool != kTextTool && context->m_view)
        context->m_view->SetTextTool(FALSE);
    context->ClearSelection();
    SelectBetween(context->m_caret, range.m_start.m_line, range.m_start.m_offset, range.m_end.m_line,
                  range.m_end.m_offset);
    // For a block the caret stands at the end mark, so it is the end of the place that is scrolled
    // to.
    if (KVCaret* caret = context->m_caret; caret && caret->m_line)
        context->ScrollToTextPos(caret->m_line, caret->m_offset, kGoToPlacement, 0);
    return TRUE;
}

// Checks everything before changing anything: both positions must resolve, a bookmark node must
// stand at the first, and a node with the same id at the second. Otherwise it returns 0 with text,
// list and record untouched.
int RemoveBookmarkMarks(KVUndoManager* undo, KVKivOp* context, CObject* object, int placeCaret)
{
    auto* record = dynamic_cast<KVBookmarkUndoRecord*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextPos begin;
    KVTextPos end;
    if (!record || !doc || !Resolve(doc, record->m_begin, &begin) || !Resolve(doc, record->m_end, &end))
        return 0;
    if (begin.m_offset >= begin.m_line->GetNodeCount() || begin.m_line->GetNode(begin.m_offset)->kind != node_kind::kBookmark)
        return 0;
    const WORD id = begin.m_line->GetNode(begin.m_offset)->Code();
    if (!IsMark(end.m_line, end.m_offset, id))
        return 0;
    record->m_beginMark = std::make_unique<KVCharNode>(*begin.m_line->GetNode(begin.m_offset));
    record->m_endMark = std::make_unique<KVCharNode>(*end.m_line->GetNode(end.m_offset));
    DeleteMarks(doc, begin.m_line, begin.m_offset, end.m_line, end.m_offset);
    if (KVBkMkArray* list = BookmarksOf(doc)) {
        // A bookmark the record still holds is freed before the one from the list takes its place,
        // or it would leak.
        delete record->m_bookmark;
        record->m_bookmark = list->RemoveById(id);
        // The id of the newest bookmark is free again, unless an undone edit waiting for redo
        // may hold a bookmark numbered after it.
        if (record->m_setsBookmark && list->m_nextId == id + 1 && undo && !undo->GetRedoStack().top)
            list->m_nextId = id;
    }
    if (placeCaret && context->m_caret) {
        // What the marks enclosed, now that they are gone.
        const int endOffset = end.m_line == begin.m_line ? end.m_offset - 1 : end.m_offset;
        if (end.m_line == begin.m_line && endOffset == begin.m_offset) {
            context->m_caret->SetPos(begin.m_line, begin.m_offset, caret_mode::kCaret);
        } else {
            context->m_caret->SetPos(end.m_line, endOffset, caret_mode::kBlock);
            context->m_caret->SetAnchor(begin.m_line, begin.m_offset);
        }
        doc->InvalidateView();
    }
    doc->ReflowFrom(begin.m_line, end.m_line, TRUE);
    return 1;
}

int InsertBookmarkMarks(KVUndoManager* /*undo*/, KVKivOp* context, CObject* object, int placeCaret)
{
    auto* record = dynamic_cast<KVBookmarkUndoRecord*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextPos begin;
    if (!record || !doc || !record->m_beginMark || !record->m_endMark ||
        !record->m_begin.Resolve(doc, &begin, 1) || !begin.m_line)
        return 0;
    // The begin mark goes in before the end position is resolved, because the record described the
    // end while both marks were in the text, so on one line its offset counts the begin mark.
    if (!InsertMark(doc, begin.m_line, begin.m_offset, *record->m_beginMark))
        return 0;
    KVTextPos end;
    if (!record->m_end.Resolve(doc, &end, 1) || !end.m_line || !InsertMark(doc, end.m_line, end.m_offset, *record->m_endMark))
        return 0;
    if (KVBkMkArray* list = BookmarksOf(doc); list && record->m_bookmark) {
        // The counter must stay above every id handed back: with id 7 returning and the counter at
        // 7, it becomes 8.
        if (record->m_setsBookmark && list->m_nextId <= record->m_bookmark->m_id)
            list->m_nextId = static_cast<WORD>(record->m_bookmark->m_id + 1);
        list->Add(record->m_bookmark);
        // The list owns the bookmark now; keeping the pointer would make the record's destructor
        // free it a second time.
        record->m_bookmark = nullptr;
    }
    record->m_beginMark.reset();
    record->m_endMark.reset();
    if (placeCaret) {
        SelectBetween(context->m_caret, begin.m_line, begin.m_offset, end.m_line, end.m_offset);
        doc->InvalidateView();
    }
    doc->ReflowFrom(begin.m_line, end.m_line, TRUE);
    return 1;
}

int UndoBookmarkDelete(KVUndoManager* undo, KVKivOp* context, CObject* record, int /*flag*/)
{
    // The flag is ignored and the caret is placed in every case, here and in the redo.
    return InsertBookmarkMarks(undo, context, record, 1);
}

int RedoBookmarkDelete(KVUndoManager* undo, KVKivOp* context, CObject* record, int /*flag*/)
{
    return RemoveBookmarkMarks(undo, context, record, 1);
}
