// The tool dispatcher of 5000-5499 (tools, caret moves, word deletions, alignment, outline
// levels, table edges by key), its update handler, and the tool switches of the view.
#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/TypingNumbering.h"
#include "tables/KVPageNavigation.h"
#include "docmodel/KVTableEditor.h"

namespace {
constexpr SHORT kSelectTool = 0;
constexpr SHORT kTextTool = 1;
constexpr SHORT kTextFrameTool = 2;
constexpr SHORT kRectangleTool = 6;
// These two are pointer states kept in m_mode, not tools kept in m_tool like the numbers above.
// The same numbers also occur as tools: command 5024 gives tool 12.
constexpr SHORT kTableDrawing = 12;
constexpr SHORT kTableErasing = 13;
// A drawing command's id less this base is its tool number: 5018 gives 6, the rectangle, and 5015
// gives 3.
constexpr UINT kDrawingToolBase = 5012;

// Shared by all views. It stays 0 until a drawing tool has been set, and SetDrawingTool(0) then
// falls back to the rectangle.
SHORT g_lastDrawingTool = 0;

// A null document counts as read-only, so callers may pass GetDocument() untested.
bool ReadOnly(const CKivDoc* doc) { return !doc || (doc->m_flags & kivdoc_flags::kReadOnly); }

// Tools 0 to 2 (select, text, text frame) and the three listed exceptions are not drawing tools;
// negative numbers are.
bool IsDrawingTool(SHORT tool) { return tool < 0 || (tool > 2 && tool != 112 && tool != 150 && tool != 151); }

bool IsDrawingToolCommand(UINT id) { return id == 5015 || (id >= 5018 && id <= 5027) || id == 5047; }

bool HasCells(const CKivDoc* doc) { return doc && doc->m_tableEditor.m_selectionState == 1; }

// A table, a frame holding text lines or a picture that may not be mirrored cannot be flipped; a
// group only when each member may be.
bool MayFlip(const KVFrame* frame)
{
    // A frame that could hold lines but has none passes. The cast is there only to hand the const
    // frame to GetObjectFirstLine.
    if (!frame || frame->m_kind == frame_kind::kTable || (frame->HoldsLines() && GetObjectFirstLine(const_cast<KVFrame*>(frame))))
        return false;
    if (frame->IsImageFrame() && (frame->m_flags[1] & 0x40))
        return false;
    // The recursion covers groups inside groups. An empty group, or one whose content is not a
    // KVFrameList, passes.
    if (frame->m_kind == frame_kind::kGroup)
        if (const auto* members = dynamic_cast<const KVFrameList*>(frame->m_pContent))
            for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
                if (!MayFlip(m))
                    return false;
    return true;
}

// One object that may not be flipped refuses the whole selection.
bool SelectionMayFlip(const KVKivOp& op)
{
    KVSelectionSet* set = op.Selection();
    if (op.m_tool != kSelectTool || !set || set->IsEmpty())
        return false;
    for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
        if (!MayFlip(n->m_object))
            return false;
    return true;
}
}  // namespace

SHORT GetLastDrawingTool() { return g_lastDrawingTool; }

bool CKivView::ShapeToolLocked() const
{
    // The lock value 2 also serves the select tool (command 5001), so the current tool must be
    // tested with it.
    return m_toolLock == 2 && m_kivOp && IsDrawingTool(m_kivOp->m_tool);
}

// Keeps only one earlier state, so two calls in a row lose the first. Command 5050 passes through
// SetSelectTool, and m_previousMode is therefore 0 once state 12 is set. m_kivOp must not be null
// here.
void CKivView::SetPointerState(SHORT state)
{
    m_kivOp->m_previousMode = m_kivOp->m_mode;
    m_kivOp->m_mode = state;
}

void CKivView::SetSelectTool()
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    // The caret display is reset only when the text tool is being left, so this test has to come
    // before m_tool changes.
    if (op->m_tool == kTextTool)
        op->ResetCaretDisplay();
    op->m_tool = kSelectTool;
    SetPointerState(0);
}

// Choosing the text tool releases a lock of either kind. It works in a read-only document too, but
// there the caret is not revalidated.
void CKivView::SetTextTool(BOOL showCaret)
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    if (m_toolLock == 2)
        m_toolLock = 0;
    op->m_tool = kTextTool;
    SetPointerState(0);
    if (showCaret && !ReadOnly(GetDocument()))
        if (KVCaret* caret = GetCaret())
            caret->Revalidate();
}

void CKivView::SetTextFrameTool()
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument()))
        return;
    if (op->m_tool == kTextTool)
        op->ResetCaretDisplay();
    op->m_tool = kTextFrameTool;
    SetPointerState(0);
}

void CKivView::SetDrawingTool(SHORT tool)
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument()))
        return;
    if (op->m_tool == kTextTool)
        op->ResetCaretDisplay();
    // Tool 0 asks for the last one used, so command 5003 can bring back the shape drawn before.
    if (tool == 0)
        tool = g_lastDrawingTool ? g_lastDrawingTool : kRectangleTool;
    op->m_tool = tool;
    g_lastDrawingTool = tool;
    SetPointerState(0);
}

void CKivView::OnToolRange(UINT id)
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    KVCaret* caret = GetCaret();
    // The caret and the undo manager are required for every command here, even a plain tool
    // switch.
    if (!op || !doc || !caret || !doc->GetUndoManager())
        return;
    const bool readOnly = ReadOnly(doc);
    const bool text = caret->m_mode != caret_mode::kNone;
    switch (id) {
    case 5001:
        // The lock is worked out before SetSelectTool, which overwrites both values tested. With
        // another pointer state active, such as table drawing, the command locks the select tool;
        // otherwise a second press on the locked tool releases it.
        if (op->m_mode != 0)
            m_toolLock = 2;
        else
            m_toolLock = (m_toolLock == 2 && op->m_tool == kSelectTool) ? 0 : 2;
        SetSelectTool();
        return;
    case 5002:
        SetTextTool(TRUE);
        return;
    case 5003:
        if (readOnly)
            return;
        // A second press on a locked shape tool goes back to selecting. m_toolLock stays 2, so
        // 5001 then shows as checked.
        if (op->m_mode == 0 && ShapeToolLocked()) {
            SetSelectTool();
            return;
        }
        m_toolLock = 2;
        SetDrawingTool(0);
        return;
    case 5004:
        if (!readOnly)
            SetTextFrameTool();
        return;
    case 5007:
        Invalidate(FALSE);
        return;
    case 5048:
    case 5049:
        if (!readOnly)
            FlipSelection(id == 5048);
        return;
    case 5050:
    case 5051: {
        const SHORT state = id == 5050 ? kTableDrawing : kTableErasing;
        // Read before SetSelectTool sets m_mode to 0. Choosing the active state again thus ends
        // it, and choosing the other one switches over.
        const bool was = op->m_mode == state;
        SetSelectTool();
        if (!was)
            SetPointerState(state);
        return;
    }
    case 5100: caret->MoveByKey(36); return;
    case 5101: caret->MoveByKey(35); return;
    case 5102: caret->MoveByKey(33); return;
    case 5103: caret->MoveByKey(34); return;
    // The arrows serve the caret first. With no caret mode set they resize the selected cells, and
    // without cells they do nothing.
    case 5104: case 5105: case 5106: case 5107: {
        static constexpr UINT kKeys[] = {37, 39, 38, 40};
        if (text)
            caret->MoveByKey(kKeys[id - 5104]);
        else if (HasCells(doc))
            doc->m_tableEditor.KeyResizeCell(kKeys[id - 5104]);
        return;
    }
    case 5108: if (!readOnly) caret->DeleteLine(); return;
    case 5109: if (!readOnly) caret->DeletePrevWord(); return;
    case 5110: if (!readOnly) caret->DeleteNextWord(); return;
    case 5112: case 5113: case 5116: case 5117: {
        // 5114 and 5115 are other commands, so these ids are not consecutive and cannot index a
        // key table. The key is used only for cells; the caret moves by word or paragraph instead.
        const UINT key = id == 5112 ? 37 : id == 5113 ? 39 : id == 5116 ? 38 : 40;
        if (text) {
            if (id == 5112) caret->MoveWordLeft();
            else if (id == 5113) caret->MoveWordRight();
            else if (id == 5116) caret->MoveToParagraphStart();
            else caret->MoveToParagraphEnd();
        } else if (HasCells(doc)) {
            doc->m_tableEditor.KeyMoveCellEdge(key);
        }
        return;
    }
    case 5114: caret->MoveToTextStart(FALSE); return;
    case 5115: caret->MoveToTextEnd(); return;
    case 5118: case 5119: {
        const int page = op->GetCurPageNumber(FALSE) + (id == 5118 ? -1 : 1);
        // From page 1, command 5118 gives 0 and nothing happens.
        if (page >= 1)
            GotoPage(*op, static_cast<UINT>(page));
        return;
    }
    case 5126: case 5127: case 5128: case 5129: case 5130: case 5131:
        if (!readOnly)
            op->SetHorizontalAlign(static_cast<int>(id - 5126));
        return;
    case 5133: case 5134:
        if (!readOnly && caret->m_line)
            id == 5133 ? op->DemoteOutlineLevel(0) : op->PromoteOutlineLevel(0);
        return;
    case 5135: case 5136:
        if (!readOnly)
            if (KVAppEnv* env = GetAppEnv())
                env->drawFromCentre = id == 5136 ? 1 : 0;
        return;
    case 5200: caret->ToggleImeMode(); return;
    // The note-conversion item of the context menu: a footnote at the caret becomes an endnote
    // and an endnote a footnote.
    case 5233: op->ConvertNotesAtCaret(); return;
    case 5234: case 5235:
        if (HasCells(doc))
            doc->m_tableEditor.KeyMoveColumnEdge(id == 5234 ? 37 : 39);
        return;
    case 5236: case 5237:
        if (HasCells(doc))
            doc->m_tableEditor.KeyResizeCell(id == 5236 ? 38 : 40);
        return;
    default:
        if (IsDrawingToolCommand(id) && !readOnly) {
            // A lock left from the select tool is released first, or ShapeToolLocked would take
            // the new shape tool as locked. A lock already held by another shape tool carries over
            // to the new one.
            if (m_toolLock == 2 && op->m_tool == kSelectTool)
                m_toolLock = 0;
            SetDrawingTool(static_cast<SHORT>(id - kDrawingToolBase));
        }
        return;
    }
}

void CKivView::OnUpdateToolRange(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    KVCaret* caret = GetCaret();
    // Returning here leaves the item in its present state instead of disabling it.
    if (!op || !caret || g_inputSuspended || g_keyInputRunning || g_pointerOperation)
        return;
    const bool readOnly = ReadOnly(GetDocument());
    const UINT id = ui->m_nID;
    auto enableChecked = [&](bool check) {
        ui->Enable(TRUE);
        ui->SetCheck(check ? 1 : 0);
    };
    switch (id) {
    case 5001: enableChecked(m_toolLock == 2 && op->m_tool == kSelectTool); return;
    case 5002: enableChecked(op->m_tool == kTextTool); return;
    case 5003:
        if (readOnly) ui->Enable(FALSE); else enableChecked(ShapeToolLocked());
        return;
    case 5004:
        if (readOnly) ui->Enable(FALSE); else enableChecked(op->m_tool == kTextFrameTool);
        return;
    case 5048: case 5049: ui->Enable(!readOnly && SelectionMayFlip(*op)); return;
    case 5050: enableChecked(op->m_mode == kTableDrawing); return;
    case 5051: enableChecked(op->m_mode == kTableErasing); return;
    case 5108: case 5109: case 5110: case 5200: ui->Enable(!readOnly); return;
    case 5130: case 5131: {
        if (readOnly) {
            ui->Enable(FALSE);
            return;
        }
        const int align = op->GetHorizontalAlign();
        ui->Enable(TRUE);
        // A negative alignment shows the indeterminate mark 2 and is tested before the cast to
        // unsigned. Otherwise alignment 4 checks 5130, and 5 checks 5131.
        ui->SetCheck(align < 0 ? 2 : (static_cast<UINT>(align) == id - 5126 ? 1 : 0));
        return;
    }
    case 5133: case 5134:
        ui->Enable(!readOnly && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock) && caret->m_line);
        return;
    case 5135: case 5136: {
        if (readOnly) {
            ui->Enable(FALSE);
            return;
        }
        const KVAppEnv* env = GetAppEnv();
        // Without an environment the value counts as 0, so 5135 is the checked item.
        const BYTE centre = env ? env->drawFromCentre : 0;
        enableChecked(id == 5135 ? centre == 0 : centre == 1);
        return;
    }
    case 5214: ui->Enable(op->Selection() && !op->Selection()->IsEmpty()); return;
    case 5232: ui->Enable(FALSE); return;
    default:
        break;
    }
    if (IsDrawingToolCommand(id) || (id >= 5016 && id <= 5017)) {
        // The dispatcher's mapping in reverse: tool 6 plus 5012 checks item 5018.
        if (readOnly) ui->Enable(FALSE); else enableChecked(static_cast<UINT>(op->m_tool) + kDrawingToolBase == id);
        return;
    }
    // Ids not named in this handler keep whatever state they had.
    if (id == 5007 || (id >= 5009 && id <= 5014) || (id >= 5100 && id <= 5107) || (id >= 5112 && id <= 5125))
        ui->Enable(TRUE);
}

void CKivView::OnNoEffect() {}
void CKivView::OnNoEffectRange(UINT) {}
// Sets nothing, so the item keeps its state.
void CKivView::OnUpdateNoEffect(CCmdUI*) {}
