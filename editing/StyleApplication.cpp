// Where a style goes: the caret's paragraph or block, or the whole text of the selected objects
// and table cells.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextRange.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/MessageBoxes.h"
#include "tables/CellSelectionTargets.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableParts.h"

namespace {
constexpr int kNothingToStyle = 1056;

// Copies the frames out, skipping nodes without an object, so that styling does not walk the live
// set.
std::vector<KVFrame*> MembersOf(const KVSelectionSet& set)
{
    std::vector<KVFrame*> frames;
    for (KVSelectionNode* n = set.GetHeadNode(); n; n = set.GetNextNode(n))
        if (n->m_object)
            frames.push_back(n->m_object);
    return frames;
}
}  // namespace

// Despite the name, index is a position in the style array, not a style number. The style found
// there supplies m_number, which is what the range and the selection are given.
int KVKivOp::ApplyStyleByNumber(int index, int)
{
    CKivDoc* doc = m_document;
    if (!doc || !doc->m_styles || !m_caret || index < 0 || index >= doc->m_styles->Count())
        return 0;
    const KVStyleAtt* style = doc->m_styles->StyleAt(index);
    if (!style)
        return 0;
    if (m_caret->m_mode == caret_mode::kCaret || m_caret->m_mode == caret_mode::kBlock) {
        KVTextRange range;
        if (!range.SetFromCaret(m_caret))
            return 0;
        return range.ApplyStyle(this, style->m_number);
    }
    // With neither caret nor block the style goes to the selected cells or objects. The caret then
    // ends hidden in mode 0, even if nothing was applied.
    const int applied = ApplyStyleToSelection(style->m_number);
    m_caret->Hide();
    m_caret->m_mode = caret_mode::kNone;
    return applied;
}

// Selected cells take precedence over selected objects, and they are enough on their own when the
// object set is empty. With neither, an error is shown and nothing changes.
int KVKivOp::ApplyStyleToSelection(WORD styleNumber)
{
    CKivDoc* doc = m_document;
    const bool cells = HasCellSelection(doc);
    if (!doc || !Selection() || (!cells && Selection()->IsEmpty())) {
        ShowUnexpectedError(kNothingToStyle);
        return 0;
    }
    // The frames are gathered first, so one loop serves both kinds of selection.
    std::vector<KVFrame*> members;
    if (cells) {
        for (KVSelectionSet* set : SelectedCellSets(doc))
            for (KVFrame* frame : MembersOf(*set))
                members.push_back(frame);
    } else {
        members = MembersOf(*Selection());
    }
    for (KVFrame* frame : members) {
        if (frame->HoldsLines()) {
            ApplyStyleToObject(frame, styleNumber);
            // A cell's text can go on in further pieces, each with a frame of its own. Styling the
            // first alone would leave the rest in the old style; the walk ends at the last piece
            // or at one without a frame.
            if (frame->m_kind == frame_kind::kCellText)
                for (CTableCell* piece = GetNextCellPiece(doc, frame->m_pCell); piece && piece->m_pFrame;
                     piece = GetNextCellPiece(doc, piece))
                    ApplyStyleToObject(piece->m_pFrame, styleNumber);
        } else if (frame->m_kind == frame_kind::kTable && !frame->IsPlacedInText()) {
            // The content is prepared before the table is read from the frame. A missing table
            // ends the loop at once, and missing rows, cells or cell frames are passed over.
            frame->PrepareContent();
            CTable* table = GetFrameTable(frame);
            for (int r = 0; table && r < table->GetRowCount(); ++r) {
                CTableRow* row = table->GetRow(r);
                for (int c = 0; row && c < row->GetCellCount(); ++c)
                    if (CTableCell* cell = row->GetCell(c); cell && cell->m_pFrame)
                        ApplyStyleToObject(cell->m_pFrame, styleNumber);
            }
        }
    }
    if (cells) {
        // The cells' text changed under a selection the undo records cannot find again.
        if (KVUndoManager* undo = doc->GetUndoManager())
            undo->Clear();
        doc->InvalidateView();
    }
    doc->SetModifiedFlag(TRUE);
    // Says that there was a selection to style; the results for single frames are not collected.
    return 1;
}

// Covers all the frame's lines without touching the caret; returns 0 for a null frame or one that
// yields no range.
int KVKivOp::ApplyStyleToObject(KVFrame* frame, WORD styleNumber)
{
    KVTextRange range;
    if (!frame || !range.SetToLineHolder(frame))
        return 0;
    return range.ApplyStyle(this, styleNumber);
}
