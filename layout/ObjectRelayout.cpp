// Laying text out again where it changed because of an object: the text around an object
// placed in the text after the object's size changed, the body text of one page, and the
// current page of the view.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/TextFlow.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"
#include "tables/TableRelayout.h"

namespace {
constexpr int kMaxHolderDepth = 16;  // objects placed in the text of objects placed in the text

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// The id of the table the object is a part of; none for any other object.
std::optional<LONG> TableIdOf(const KVFrame* object)
{
    const CTable* table = object && object->m_kind == frame_kind::kTable ? GetFrameTable(object) : nullptr;
    return table ? std::optional<LONG>(table->m_tableId) : std::nullopt;
}

// When the table that holds the caret was laid out again, the table editor's state (current
// table, grid) follows its new layout. The table is known by its id: the layout may have taken
// the very part laid out back into the part before it and freed it.
void SyncCaretWithTable(KVCaret* caret, std::optional<LONG> tableId)
{
    if (!caret || !tableId)
        return;
    const KVFrame* frame = caret->GetFrame();
    const CTableCell* cell = frame && frame->m_kind == frame_kind::kCellText ? frame->m_pCell : nullptr;
    // Any part of the table counts: the caret may stand in a later part of it.
    const CTable* caretTable = cell ? cell->GetTable() : nullptr;
    if (caretTable && caretTable->m_tableId == *tableId)
        caret->SyncTableEditor();
}
}  // namespace

void CKivDoc::RelayoutObjectAnchor(KVFrame* frame)
{
    for (int depth = 0; frame && frame->IsPlacedInText() && depth < kMaxHolderDepth; ++depth) {
        KVTextPos pos;
        if (!FindIdInDoc(this, frame->m_frameNumber, &pos, find_flags::kEverywhere) || !pos.m_line)
            return;
        KVLine* line = pos.m_line;
        KVFrame* holder = HolderOf(line);
        if (!holder)
            return;
        const std::optional<LONG> tableId = TableIdOf(frame);
        if (holder->m_kind == frame_kind::kCellText) {
            // The cell's lines go first, then its row fits their new height; the table itself
            // is laid out again at its own anchor on the next round.
            ReflowFrame(holder);
            SyncCaretWithTable(GetCaret(), tableId);
            if (CTableCell* cell = holder->m_pCell) {
                ResizeRowToCellText(this, cell);
                if (KVFrame* table = cell->GetTableFrame()) {
                    frame = table;
                    continue;
                }
            }
        } else {
            KVLine* first = pos.m_offset == 0 ? GetPrevLineInFlow(line) : nullptr;
            const DWORD number = frame->m_frameNumber;
            RelayoutAndRedraw(first ? first : line, line, 0, nullptr);
            SyncCaretWithTable(GetCaret(), tableId);
            // The layout may have taken the object away with its holder: a later part of a table
            // goes into the part before it when its rows fit there, and its page may go too.
            if (!FindIdInDoc(this, number, &pos, find_flags::kEverywhere) || !pos.m_line || !HolderOf(pos.m_line))
                return;
            holder = HolderOf(pos.m_line);
        }
        if (holder->m_kind == frame_kind::kNoteArea || holder->m_kind == frame_kind::kHeader ||
            holder->m_kind == frame_kind::kFooter) {
            // A page area is never placed in the text, so the walk ends with it; refitting it may
            // lay the note areas out anew and delete this one.
            RefitPageArea(holder);
            return;
        }
        frame = holder;
    }
}

KVLine* KVPage::ReflowText()
{
    CKivDoc* doc = m_owner ? m_owner->m_document : nullptr;
    KVLine* first = GetFirstLine();
    if (!doc || !first)
        return nullptr;
    KVLine* stopped = doc->ReflowFrom(first, GetLastLine(), TRUE);
    // The reflow removes empty lines at the text's start, the first among them: the redraw
    // starts from the line that is first now.
    if (KVLine* now = GetFirstLine())
        doc->RedrawLines(now, stopped, 2, nullptr);
    return stopped;
}

SHORT KVKivOp::GetCurPageNumber(BOOL visibleOnly)
{
    const int count = m_document ? m_document->GetPageCount() : 0;
    if (count <= 0)
        return 0;
    KVFrame* frame = m_selection ? m_selection->GetHeadObject() : nullptr;
    if (!frame && m_caret && (m_caret->m_mode == caret_mode::kCaret || m_caret->m_mode == caret_mode::kBlock))
        frame = m_caret->GetFrame();
    int number = m_firstVisiblePage;
    if (frame) {
        if (KVPage* page = frame->m_pPage)
            number = GetPageIndex(page) + 1;
        if (!visibleOnly) {
            m_currentPage = static_cast<SHORT>(number);
            return m_currentPage;
        }
    } else if (m_currentPage > 0 && !visibleOnly) {
        if (m_currentPage > count)
            m_currentPage = static_cast<SHORT>(count);
        return m_currentPage;
    } else if ((m_dragPoint.x != 0 || m_dragPoint.y != 0) && m_dpiX > 0 && m_dpiY > 0 && m_zoom > 0) {
        // The page under the point object editing placed last, among the visible pages.
        const LONG x = m_originX + static_cast<LONG>(int64_t{m_dragPoint.x} * 144000 / (int64_t{m_dpiX} * m_zoom));
        const LONG y = m_originY + static_cast<LONG>(int64_t{m_dragPoint.y} * 144000 / (int64_t{m_dpiY} * m_zoom));
        KVPageArray* pages = m_document->GetPageArray();
        for (int n = m_firstVisiblePage; pages && n <= m_lastVisiblePage && n <= count; ++n) {
            const KVPage* page = pages->GetAt(n - 1);
            const LONG left = GetPageOriginX(n);
            const LONG top = GetPageOriginY(n);
            if (page && page->m_paper && x >= left && x < left + page->m_paper->m_width && y >= top &&
                y < top + page->m_paper->m_height) {
                number = n;
                break;
            }
        }
    }
    if (number < m_firstVisiblePage || number > m_lastVisiblePage)
        number = m_firstVisiblePage;
    return static_cast<SHORT>(std::min(number, count));
}

KVPage* KVKivOp::GetCurPage(BOOL visibleOnly)
{
    KVPageArray* pages = m_document ? m_document->GetPageArray() : nullptr;
    if (!pages || pages->GetSize() == 0)
        return nullptr;
    const int number = GetCurPageNumber(visibleOnly);
    return pages->GetAt((number >= 1 && number <= pages->GetSize() ? number : pages->GetSize()) - 1);
}
