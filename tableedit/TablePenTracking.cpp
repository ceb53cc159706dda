// The table pen's tracking loop in the view, which classifies the stroke at every move, shows it,
// and applies it to the table under it (or, drawn beside any table, makes a one-cell table of its
// rectangle, recorded for undo).
#include <algorithm>
#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "drawing/EditTools.h"
#include "drawing/ObjectEditing.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/PointerTracking.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/KVPageNavigation.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "tables/TablePenStroke.h"
#include "undo/KVUndoFrameRecords.h"

namespace {
// Both colours are combined by XOR with the pixels below, so what appears on screen depends on the
// background.
constexpr COLORREF kEdgePenColour = 0x72B7C2;
constexpr COLORREF kErasePenColour = 0x808000;

// The XOR feedback of the pen: a line over a table, a rectangle elsewhere, in device pixels.
class PenFeedback {
public:
    // Without a device context the object stays inert and the tracking runs on with no feedback.
    // Erasing starts with the thick pen and keeps it, since the loop calls UsePen only when
    // drawing.
    PenFeedback(CDC* dc, BOOL drawing) : m_dc(TrackingHdc(dc))
    {
        if (!m_dc)
            return;
        m_saved = SaveDC(m_dc);
        m_thin = CreatePen(PS_DOT, 1, 0);
        m_thick = CreatePen(PS_SOLID, 4, drawing ? kEdgePenColour : kErasePenColour);
        m_current = drawing ? m_thin : m_thick;
        SelectObject(m_dc, m_current);
        SetROP2(m_dc, R2_XORPEN);
        SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    }
    ~PenFeedback()
    {
        // The order matters: the shape must be erased while its pen and the XOR mode are still
        // selected, and RestoreDC must deselect the pens before they are deleted.
        Erase();
        if (!m_dc)
            return;
        RestoreDC(m_dc, m_saved);
        DeleteObject(m_thin);
        DeleteObject(m_thick);
    }
    // A copy would restore the context and delete the same pens a second time.
    PenFeedback(const PenFeedback&) = delete;
    PenFeedback& operator=(const PenFeedback&) = delete;

    // Classification 1 draws dotted, 2 (a stroke laid on an edge) with the thick pen.
    void UsePen(bool thick)
    {
        HPEN wanted = thick ? m_thick : m_thin;
        if (!m_dc || wanted == m_current)
            return;
        // XOR removes a shape only when it is redrawn with the pen that drew it, so the old shape
        // goes before the pen changes.
        Erase();
        m_current = wanted;
        SelectObject(m_dc, m_current);
    }
    void Show(POINT from, POINT to, bool line)
    {
        Erase();
        m_from = from;
        m_to = to;
        m_line = line;
        Draw();
        m_shown = true;
    }
    void Erase()
    {
        // Drawing the same shape a second time under XOR restores the pixels. The flag makes a
        // repeated Erase harmless, where another Draw would bring the shape back.
        if (m_shown)
            Draw();
        m_shown = false;
    }

private:
    void Draw()
    {
        if (!m_dc)
            return;
        if (m_line) {
            MoveToEx(m_dc, m_from.x, m_from.y, nullptr);
            LineTo(m_dc, m_to.x, m_to.y);
        } else {
            // Rectangle leaves out its right and bottom edges, hence the + 1. A drag from (50, 40)
            // to (10, 20) is passed as 10, 20, 51, 41.
            Rectangle(m_dc, std::min(m_from.x, m_to.x), std::min(m_from.y, m_to.y), std::max(m_from.x, m_to.x) + 1,
                      std::max(m_from.y, m_to.y) + 1);
        }
    }

    HDC m_dc = nullptr;
    int m_saved = 0;
    HPEN m_thin = nullptr;
    HPEN m_thick = nullptr;
    HPEN m_current = nullptr;
    POINT m_from{}, m_to{};
    bool m_line = false;
    bool m_shown = false;
};

// The table of the frame the pen was pressed on, made current; null when it is not a table.
CTable* TableUnderPen(KVTableEditor& editor, KVFrame* frame)
{
    if (!frame || frame->m_kind != frame_kind::kTable)
        return nullptr;
    frame->PrepareContent();
    CTable* table = GetFrameTable(frame);
    // The table counts only if the editor accepts it as current, because ApplyPenStroke later
    // works through the editor and is not handed the table.
    if (table && editor.SetCurrentTable(table->m_tableId, frame))
        return table;
    return nullptr;
}

// The stroke from start to end classified against the cell under its start.
void ClassifyStroke(const CTable* table, KVTablePenStroke* stroke)
{
    int row = 0, index = 0;
    CTableCell* cell = table->HitTestCell(stroke->m_startX, stroke->m_startY, &row, &index);
    stroke->m_pStartCell = cell;
    stroke->m_startRow = row;
    stroke->m_startCell = index;
    // A start outside every cell leaves a null start cell in the stroke, and its mode stays as it
    // was.
    if (!cell)
        return;
    const int diagonals = cell->m_pDiagonals ? cell->m_pDiagonals->kind : diagonal_kind::kNone;
    table->ClassifyPenStroke(diagonals, stroke, cell->GetRect());
}
}  // namespace

// Runs its own message loop from the press until the button comes up or the stroke is cancelled.
// Returns 1 once a stroke has been carried out, and 0 when the mode, page or editor is unsuitable,
// an erase starts off a table, or the stroke is cancelled or never moves.
int KVKivOp::TrackTablePen(CDC* dc, KVPointerEvent& event, BOOL drawing)
{
    KVTableEditor* editor = m_document ? ::GetTableEditor(this) : nullptr;
    if ((m_mode != edit_mode::kTableDraw && m_mode != edit_mode::kTableErase) || !event.page || !editor)
        return 0;
    editor->SetViewContext(this);
    // The stroke belongs to the editor and is reused, so it is reset before this press fills it
    // in.
    KVTablePenStroke* stroke = editor->GetPenStroke();
    stroke->Reset();
    stroke->m_mode = drawing ? pen_stroke::kDraw : pen_stroke::kErase;
    // Kept for the whole stroke: every later point is converted with the page of the press, so
    // start and end share one coordinate system.
    KVPage* page = event.page;
    POINT start = event.rawPoint;
    DevicePointToPage(*this, page, start);
    stroke->m_startX = stroke->m_endX = start.x;
    stroke->m_startY = stroke->m_endY = start.y;
    CTable* table = TableUnderPen(*editor, event.object);
    // Erasing needs a table, so a press elsewhere switches to the text tool. Past this point a
    // null table means drawing.
    if (!drawing && !table) {
        SetTextTool(*this, m_view, TRUE);
        return 0;
    }
    int dpi = 96;
    if (HDC h = TrackingHdc(dc))
        dpi = std::max(1, GetDeviceCaps(h, LOGPIXELSX));
    // An eighth of an inch in device pixels: 12 at 96 dpi.
    const int band = dpi / 8;
    bool moved = false, cancelled = false;
    POINT end = start;
    {
        // The inner scope destroys the feedback, and so erases the last shape, before the table is
        // changed or created.
        PenFeedback feedback(dc, drawing);
        while (true) {
            if (!WaitForPointerMessage(event)) {
                cancelled = true;
                break;
            }
            if (event.message == kPointerKeyMessage) {
                if (event.keyEnd == 1) {
                    cancelled = true;
                    break;
                }
                // Other keys are skipped here, so a key message is never read as a pointer
                // position.
                continue;
            }
            POINT p = event.rawPoint;
            DevicePointToPage(*this, page, p);
            // Compared in page coordinates. A message at an unchanged position skips the work but
            // still reaches the button test below.
            if (p.x != end.x || p.y != end.y) {
                end = p;
                moved = true;
                stroke->m_endX = p.x;
                stroke->m_endY = p.y;
                if (table) {
                    // Classified afresh at every move, before the pen is picked and the line
                    // shown, as both depend on the result.
                    ClassifyStroke(table, stroke);
                    if (drawing)
                        feedback.UsePen(stroke->m_mode == pen_stroke::kDrawOnEdge);
                }
                RECT client{};
                if (m_view && m_view->m_hWnd) {
                    m_view->GetClientRect(&client);
                    const int xBand = band;
                    const POINT d = event.rawPoint;
                    if (d.x < client.left + xBand || d.x > client.right - xBand || d.y < client.top + band ||
                        d.y > client.bottom - band) {
                        // Inside the band the target is pushed outwards by the band's width. With
                        // a client width of 800 and a band of 12, x = 5 becomes -7, x = 795
                        // becomes 807, and x = 400 stays.
                        POINT target{d.x < client.left + xBand ? d.x - xBand : d.x > client.right - xBand ? d.x + xBand : d.x,
                                     d.y < client.top + band ? d.y - band : d.y > client.bottom - band ? d.y + band : d.y};
                        AutoScrollAt(*this, dc, target, band, band, TRUE);
                    }
                }
                event.moved = 1;
                // Over a table the ends are read back from the stroke after its classification;
                // elsewhere they are the raw drag corners. They are converted to device pixels
                // only after any scrolling.
                POINT from{table ? stroke->m_startX : start.x, table ? stroke->m_startY : start.y};
                POINT to{table ? stroke->m_endX : end.x, table ? stroke->m_endY : end.y};
                PagePointToDevice(*this, page, from);
                PagePointToDevice(*this, page, to);
                feedback.Show(from, to, table != nullptr);
            }
            // Tested after the move handling, so the position of the release still counts as the
            // stroke's end.
            if (event.message == WM_LBUTTONUP || event.message == WM_LBUTTONDBLCLK)
                break;
        }
    }
    // A click without movement changes nothing.
    if (cancelled || !moved)
        return 0;
    if (!table) {
        // Drawn beside every table: a one-cell table of the stroke's rectangle.
        editor->NoteDrawStart();
        editor->EndCellMode(nullptr);
        editor->NewTableId();
        editor->m_newTableRows = editor->m_newTableColumns = 1;
        // Puts the corners in order whichever way the pen was dragged: from (300, 200) to (100,
        // 50) gives left 100, top 50, right 300, bottom 200.
        const RECT rect{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
                        std::max(start.y, end.y)};
        KVFrame* frame = CreateTableByTool(page, rect, KVFrame::kNoOrder);
        if (frame) {
            CTable* made = GetFrameTable(frame);
            if (CTableCell* first = made ? made->GetFirstCell() : nullptr)
                made->SetEdgeToDefaultLine(6, first, nullptr);
        }
        // The pen stays in the hand; the record, made after, sees the view as the drawing left it.
        SetSelectTool(*this);
        SetEditMode(*this, edit_mode::kTableDraw);
        if (frame) {
            // A record that cannot be pushed still belongs to this function and is deleted; the
            // new table stays, without an undo step.
            if (UndoRecords(*this))
                if (KVUndoNewFrame* record = CreateNewFrameUndo(m_document->GetUndoManager(), this, frame, TRUE))
                    if (!m_document->GetUndoManager()->Push(kUndoNewFrameCode, record))
                        delete record;
            m_document->InvalidateFrame(frame);
        }
        return 1;
    }
    // The stroke carries the mode and start cell from the last move, so nothing is classified
    // again here.
    editor->ApplyPenStroke(stroke, dc);
    return 1;
}
