// Moving between a note's anchor and its text, telling what kind of note lies under a point, and
// deleting the notes at the caret or in the block.
#include <algorithm>
#include <utility>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "layout/KVTextHitTest.h"
#include "layout/NoteNumbering.h"
#include "tables/KVTextFrameAtPoint.h"

namespace {

// Notes are reached here through character nodes: an anchor node in the text and a mark node in
// the note's own lines. Jumping reads the node at a position and goes to its counterpart by note
// number. The point query classes the line it hits first and then the nodes beside the position.
// Deletion turns the caret or block into a list of anchor places, even when it starts from a
// note's text, and then takes the notes out anchor by anchor, renumbering as it goes.
constexpr int kFootnoteKind = 2;
constexpr int kEndnoteKind = 8;

// Offsets outside the line give null, so callers may pass -1 or the node count without checking
// first.
const KVCharNode* NoteNodeAt(const KVLine* line, int offset)
{
    const KVCharNode* node = line && offset >= 0 && offset < line->GetNodeCount() ? line->GetNode(offset) : nullptr;
    return node && node->kind == node_kind::kNote ? node : nullptr;
}

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// The kind of note a note text line belongs to: footnote texts stand in note areas, endnote
// texts at the end of the body text.
int KindOfNoteLine(const KVLine* line)
{
    if (!line || line->m_noteNumber == 0)
        return 0;
    const KVFrame* holder = HolderOf(line);
    // A numbered line without a holder frame falls to the endnote kind; 0 is kept for lines that
    // are not note text.
    return holder && holder->m_kind == frame_kind::kNoteArea ? kFootnoteKind : kEndnoteKind;
}

// A note anchor to delete: where it stands.
using AnchorPlace = std::pair<KVLine*, int>;

// Follows a note text back to its anchor by kind and number. When no anchor is found nothing is
// added, so the list holds only places that exist.
void AddAnchorOfText(KVKivOp* op, const KVLine* line, std::vector<AnchorPlace>& anchors)
{
    const int kind = KindOfNoteLine(line);
    KVLine* anchorLine = nullptr;
    int offset = 0;
    if (kind && op->FindJumpTarget(kind == kFootnoteKind ? node_flag::kFootnoteAnchor : node_flag::kEndnoteAnchor,
                                   line->m_noteNumber, &anchorLine, &offset))
        anchors.emplace_back(anchorLine, offset);
}

// The range is half open and clamped to the line: from -1 to 0 covers nothing, and from 3 to 4
// tests node 3 alone.
void AddAnchorsOfLine(KVLine* line, int from, int to, std::vector<AnchorPlace>& anchors)
{
    for (int i = std::max(from, 0); i < std::min(to, line->GetNodeCount()); ++i)
        if (IsFootnoteAnchor(*line->GetNode(i)) || IsEndnoteAnchor(*line->GetNode(i)))
            anchors.emplace_back(line, i);
}

// The position of a line in document order, for sorting the anchors found.
long long OrderOf(const CKivDoc* doc, const KVLine* target)
{
    long long n = 0;
    for (KVLine* l = const_cast<CKivDoc*>(doc)->GetFirstTextLine(); l; l = GetNextLineInFlow(l), ++n)
        if (l == target)
            return n;
    // A line the walk never meets gets the total line count and so sorts behind those found.
    return n;
}

}  // namespace

void KVKivOp::JumpBetweenNoteAndAnchor(KVLine* line, int offset)
{
    const KVCharNode* node = NoteNodeAt(line, offset);
    if (!node)
        return;
    // An anchor carries the note number in its own value, of which a footnote uses the low 16
    // bits; a mark takes the number from the line it stands on. The line is not null here, since a
    // node was found on it.
    switch (node->flags) {
    case node_flag::kFootnoteAnchor:
        JumpToTarget(kFootnoteKind, static_cast<LONG>(node->value & 0xFFFF));
        break;
    case node_flag::kEndnoteAnchor:
        JumpToTarget(kEndnoteKind, static_cast<LONG>(node->value));
        break;
    case node_flag::kFootnoteMark:
        JumpToTarget(node_flag::kFootnoteAnchor, line->m_noteNumber);
        break;
    case node_flag::kEndnoteMark:
        JumpToTarget(node_flag::kEndnoteAnchor, line->m_noteNumber);
        break;
    default:
        break;
    }
}

int KVKivOp::GetNoteKindAtPoint(LONG x, LONG y)
{
    KVPage* page = PageFromPoint(x, y, TRUE);
    if (!page)
        return 0;
    const POINT device{x, y};
    POINT pagePoint = device;
    DevicePointToPage(*this, page, pagePoint);
    KVFrame* holder = FindTextFrameAtPoint(*this, page, nullptr, pagePoint, FALSE);
    KVTextPos pos;
    if (!holder || !HitTestTextPos(*this, holder, device, pos, FALSE, FALSE, FALSE) || !pos.m_line)
        return 0;
    // Note text is decided before the nodes are looked at, so a point in a note's text reports
    // that note's kind whatever node is there.
    if (const int kind = KindOfNoteLine(pos.m_line))
        return kind;
    // The hit is a position between characters, so the note may be on either side of it: a hit at
    // offset 5 tests node 5, then node 4.
    for (const int offset : {static_cast<int>(pos.m_offset), pos.m_offset - 1}) {
        const KVCharNode* node = NoteNodeAt(pos.m_line, offset);
        if (node && IsFootnoteAnchor(*node))
            return kFootnoteKind;
        if (node && IsEndnoteAnchor(*node))
            return kEndnoteKind;
    }
    return 0;
}

BOOL KVKivOp::DeleteNoteAtCaret()
{
    CKivDoc* doc = m_document;
    KVCaret* caret = m_caret;
    if (!doc || !caret || !caret->m_line || caret->m_mode == caret_mode::kNone ||
        (doc->m_flags & (kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout)))
        return FALSE;
    std::vector<AnchorPlace> anchors;
    if (caret->m_mode == caret_mode::kBlock && caret->m_anchorLine) {
        // A block may have been drawn backwards; from here on the two ends are in document order,
        // which the forward walk below relies on to reach its last line.
        const bool forward = caret->IsBlockForward() != FALSE;
        KVLine* from = forward ? caret->m_anchorLine : caret->m_line;
        KVLine* to = forward ? caret->m_line : caret->m_anchorLine;
        const int fromOffset = forward ? caret->m_anchorOffset : caret->m_offset;
        const int toOffset = forward ? caret->m_offset : caret->m_anchorOffset;
        int lastNote = -1;
        for (KVLine* l = from; l; l = GetNextLineInFlow(l)) {
            if (l->m_noteNumber != 0) {
                // The lines of one note text share its number, so a text of three lines looks up
                // its anchor once. The start value -1 matches no note number.
                if (static_cast<int>(l->m_noteNumber) != lastNote)
                    AddAnchorOfText(this, l, anchors);
                lastNote = l->m_noteNumber;
            } else {
                // The block's offsets cut only its first and last lines; lines between them are
                // searched whole. In a one-line block both cuts apply.
                AddAnchorsOfLine(l, l == from ? fromOffset : 0, l == to ? toOffset : l->GetNodeCount(), anchors);
            }
            if (l == to)
                break;
        }
    } else if (caret->m_line->m_noteNumber != 0) {
        AddAnchorOfText(this, caret->m_line, anchors);
    } else {
        // The anchor at the caret, or right before it.
        AddAnchorsOfLine(caret->m_line, caret->m_offset, caret->m_offset + 1, anchors);
        // With the caret at 3, node 3 is tried first and node 2 only if that is no anchor. At
        // offset 0 this second range is empty.
        if (anchors.empty())
            AddAnchorsOfLine(caret->m_line, caret->m_offset - 1, caret->m_offset, anchors);
    }
    if (anchors.empty())
        return FALSE;
    // Removed from the last to the first, so that the places of the earlier ones stay.
    std::sort(anchors.begin(), anchors.end(), [doc](const AnchorPlace& a, const AnchorPlace& b) {
        return a.first == b.first ? a.second < b.second : OrderOf(doc, a.first) < OrderOf(doc, b.first);
    });
    // A block holding both an anchor and its note text lists the same place twice. Sorting has put
    // equal places side by side, as unique needs, and the second copy must go or the node after
    // the anchor would be extracted too.
    anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
    HideCaretAndBlock();
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it) {
        KVCharNodeArray removed;
        if (!ExtractLineNodes(it->first, it->second, 1, &removed, TRUE))
            continue;
        DWORD firstFootnote = 0;
        WORD firstEndnote = 0;
        // The extracted anchor tells which note leaves; the first numbers reported here are where
        // the renumbering starts, so it has to follow this call.
        RemoveNotesOfNodes(doc, &removed, &firstFootnote, nullptr, &firstEndnote, nullptr, nullptr);
        RenumberAfterRemoval(doc, it->first, it->second, firstFootnote, firstEndnote);
        MarkLineForLayout(it->first);
    }
    // Nothing before the earliest anchor was removed, so its line and offset still hold.
    caret->SetPos(anchors.front().first, anchors.front().second, caret_mode::kCaret);
    // No record of this deletion is pushed, and the existing ones are cleared because they
    // describe the text as it was before.
    if (KVUndoManager* undo = doc->GetUndoManager())
        undo->Clear();
    doc->ReflowFrom(anchors.front().first, nullptr, TRUE);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
    caret->Update();
    return TRUE;
}
