// Copied lines and frames still point into their source document: object anchors name its
// frames, note anchors its note texts, bookmark marks its bookmarks. These operations give the
// clip data its own copies of all of them.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTypesetInfo.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "tables/Cloning.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"

namespace {
// The first text-carrying node decides. Nodes before it that carry no text are passed over, and if
// that node is typed text the answer is false, even when generated text follows later in the line.
bool StartsWithBullet(const KVLine* line)
{
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (node->IsTextCarrying())
            return node->kind == node_kind::kText && (node->flags & node_flag::kGenerated);
    }
    return false;
}

// Appends copies of the lines of a note text, numbered with the copy's number.
void CopyNoteText(CKivDoc* doc, int kind, WORD oldNumber, WORD newNumber, KVLineList* target)
{
    KVLine* first = doc->FindNoteText(kind, oldNumber);
    if (!first || !target)
        return;
    // The number is read from the line that was found and bounds the run: copying ends at the
    // first line in the flow that carries another one.
    const WORD number = first->m_noteNumber;
    for (KVLine* line = first; line && line->m_noteNumber == number; line = GetNextLineInFlow(line)) {
        auto* copy = new KVLine(*line);
        // If the line copy came without its nodes they are filled in from the source, or the note
        // text would arrive empty.
        if (copy->GetNodeCount() == 0 && line->m_pNodes)
            copy->EnsureNodes().CopyRange(line->m_pNodes, 0, line->GetNodeCount(), FALSE);
        // The text takes the number its anchor was just given, so that the two still match in the
        // clip data.
        copy->m_noteNumber = newNumber;
        target->AddTail(copy);
        if (line->IsParagraphEnd() && GetNextLineInFlow(line) && GetNextLineInFlow(line)->m_noteNumber != number)
            break;
    }
}
}  // namespace

// Walks the nodes of each line and rewrites those that refer to something in the source document.
// The lists inside copied frames come back here by recursion, directly or through
// CopyFramesContent and CopyTableCellsText. Nodes are changed and removed in place, so the lines
// passed in must be the clip data's copies and not the document's own.
void KVClipData::CopyBlock(KVKivOp* context, KVLineList* lines)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc || !lines)
        return;
    KVBkMkArray* sourceBookmarks = doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
    // Anchors and marks are counted apart, each from 1 in the order they appear, so that the
    // second footnote anchor and the second footnote mark both become 2.
    WORD footnoteAnchors = 1;
    WORD footnoteMarks = 1;
    WORD endnoteAnchors = 1;
    WORD endnoteMarks = 1;
    std::vector<WORD> openBookmarks;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        if (m_mode != kPasteMode && !m_bHasBullets && StartsWithBullet(line))
            m_bHasBullets = TRUE;
        if (!LineMayHoldControlNodes(line) || !line->m_pNodes)
            continue;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            KVCharNode& node = line->m_pNodes->GetAt(i);
            if (IsObjectNode(node)) {
                KVFrame* frame = doc->FindFrameById(node.value);
                if (!frame)
                    continue;
                // In this mode the anchor node keeps the source frame's number; the other modes
                // write the number of the copy into it. The clone's own text may hold anchors as
                // well, so it is walked here before its picture is dealt with.
                if (m_mode == kPageCopyMode) {
                    KVFrame* copy = CloneDrawObject(frame);
                    if (!copy)
                        continue;
                    if (!m_pInlineObjects)
                        m_pInlineObjects = std::make_unique<KVFrameList>();
                    m_pInlineObjects->AddFrame(copy, frame->m_order);
                    BOOL hasText = FALSE;
                    if (copy->m_kind == frame_kind::kGroup) {
                        copy->PrepareContent();
                        CopyFramesContent(context, copy->GetMemberList(), &hasText);
                    } else if (copy->HoldsLines()) {
                        CopyBlock(context, copy->GetLineList());
                    } else if (copy->m_kind == frame_kind::kTable) {
                        CopyTableCellsText(context, copy, &hasText);
                    }
                    MovePicture(copy, m_pImageStack);
                    continue;
                }
                // Frames anchored in the frame's own text join the clip data's list too.
                if (!m_pInlineObjects)
                    m_pInlineObjects = std::make_unique<KVFrameList>();
                KVFrame* copy = doc->CloneFrameForPaste(frame, this, nullptr);
                if (!copy)
                    return;  // a frame that cannot be copied ends the copy of this list
                m_pInlineObjects->AddFrame(copy, frame->m_order);
                // From here on the anchor names the copy. Left alone it would still lead to the
                // frame in the source document.
                node.value = copy->m_frameNumber;
            } else if (node.kind == node_kind::kNote) {
                // With no list to take note texts, the notes keep their source numbers.
                if (!m_footnoteLines && !m_endnoteLines)
                    continue;
                const WORD oldNumber = static_cast<WORD>(node.value & 0xFFFF);
                // The flags are compared whole, so a note node with a further bit set matches no
                // case and stays as it is.
                switch (node.flags) {
                case node_flag::kFootnoteAnchor:
                    // Footnotes carry the number in both halves: the third anchor becomes
                    // 0x00030003.
                    node.value = (static_cast<DWORD>(footnoteAnchors) << 16) | footnoteAnchors;
                    CopyNoteText(doc, 1, oldNumber, footnoteAnchors, m_footnoteLines);
                    ++footnoteAnchors;
                    break;
                case node_flag::kFootnoteMark:
                    node.value = (static_cast<DWORD>(footnoteMarks) << 16) | footnoteMarks;
                    ++footnoteMarks;
                    break;
                case node_flag::kEndnoteAnchor:
                    // Endnotes change in the low half only: 0x00050007 as the first anchor becomes
                    // 0x00050001.
                    node.value = (node.value & 0xFFFF0000u) | endnoteAnchors;
                    CopyNoteText(doc, 4, oldNumber, endnoteAnchors, m_endnoteLines);
                    ++endnoteAnchors;
                    break;
                case node_flag::kEndnoteMark:
                    node.value = (node.value & 0xFFFF0000u) | endnoteMarks;
                    ++endnoteMarks;
                    break;
                default:
                    break;
                }
            } else if (node.kind == node_kind::kField && (node.flags & 0x01)) {
                CopyFieldOf(doc, node.value);
            } else if (node.kind == node_kind::kBookmark) {
                if (m_mode == kPasteMode) {
                    // Removing a node moves the next one into its place. With i at 4, node 4 goes,
                    // i drops to 3 and the loop steps to 4 again, so the moved node is not
                    // skipped. The reference to the removed node must not be used afterwards.
                    line->RemoveNodes(i--, 1);
                    continue;
                }
                const WORD number = static_cast<WORD>(node.value & 0xFFFF);
                if (node.flags & 1) {
                    openBookmarks.push_back(number);
                } else if (node.flags & 2) {
                    auto open = std::find(openBookmarks.begin(), openBookmarks.end(), number);
                    const KVBookmark* bookmark = sourceBookmarks ? sourceBookmarks->FindById(number) : nullptr;
                    // An end counts only if its start was met earlier in this list and the source
                    // still knows the bookmark. For start 3, start 5, end 5, end 9, bookmark 5 is
                    // copied, 3 stays open without a copy, and 9 goes to the branch below.
                    if (open != openBookmarks.end() && bookmark) {
                        openBookmarks.erase(open);
                        if (!m_pBookmarks)
                            m_pBookmarks = std::make_unique<KVBkMkArray>();
                        // A bookmark is copied once per clip data, even if several lists hold a
                        // pair with its number.
                        if (!m_pBookmarks->FindById(number)) {
                            auto* copy = new KVBookmark(bookmark->m_id, bookmark->m_name);
                            copy->m_begin = bookmark->m_begin;
                            copy->m_end = bookmark->m_end;
                            m_pBookmarks->Add(copy);
                        }
                    } else if (m_kind != clip_kind::kPages) {
                        // An end whose start was not copied would close a bookmark that is not there.
                        line->RemoveNodes(i--, 1);
                    }
                }
            }
        }
    }
}

// Goes through the members of groups and the cells of tables down to the lists of lines, and hands
// each to CopyBlock. hasText may be null; it is set to TRUE but never back to FALSE, so the caller
// has to clear it first.
void KVClipData::CopyFramesContent(KVKivOp* context, KVFrameList* frames, BOOL* hasText)
{
    if (!frames)
        return;
    for (KVFrame* frame = frames->GetHead(); frame; frame = frames->GetNext(frame)) {
        if (frame->m_kind == frame_kind::kGroup) {
            // The members are asked for only after the content has been prepared; the table branch
            // keeps the same order.
            frame->PrepareContent();
            CopyFramesContent(context, frame->GetMemberList(), hasText);
        } else if (frame->HoldsLines()) {
            CopyBlock(context, frame->GetLineList());
            if (hasText)
                *hasText = TRUE;
        } else if (frame->m_kind == frame_kind::kTable) {
            frame->PrepareContent();
            CopyTableCellsText(context, frame, hasText);
        }
        if (m_mode != kPasteMode)
            MovePicture(frame, m_pImageStack);
    }
}

// A frame without a table leaves the loop unentered, and cells without a frame are passed over.
// Each remaining cell counts as text, even when its list is empty.
void KVClipData::CopyTableCellsText(KVKivOp* context, KVFrame* table, BOOL* hasText)
{
    const CTable* content = GetFrameTable(table);
    for (CTableRow* row = content ? content->m_pFirstRow : nullptr; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (KVFrame* cellFrame = cell->m_pFrame) {
                cellFrame->PrepareContent();
                CopyBlock(context, cellFrame->GetLineList());
                if (hasText)
                    *hasText = TRUE;
            }
}

// Returns how many clones joined the list. Nodes without an object and objects that could not be
// cloned are skipped, so the count may be below the size of the selection, and 0 also stands for a
// missing argument.
int CopySelectedObjectsTo(const KVSelectionSet* selection, CKivDoc* document, KVFrameList* list, KVClipData* clip)
{
    if (!selection || !document || !list)
        return 0;
    int copied = 0;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (KVFrame* clone = n->m_object ? document->CloneFrameForCopy(n->m_object, clip) : nullptr) {
            list->AddFrame(clone, KVFrame::kNoOrder);
            ++copied;
        }
    return copied;
}
