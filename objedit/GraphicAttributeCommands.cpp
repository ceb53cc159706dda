// The commands that change the line and fill of what is selected: colours, line styles and
// widths, the tool bar's line and fill pickers. With a selection they go through the masked
// engine with one undo record; without one they change the document's defaults; while the table
// pen draws (mode 12) the line commands change the pen's line.
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBorderLineInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/KVDrawObj.h"
#include "layout/DrawingHelpers.h"
#include "tables/CTableCell.h"
#include "tables/KVCellBorders.h"
#include "tables/KVCellShapeInfo.h"
#include "tables/KVGrapAttMask.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoCellBorder.h"
#include "tables/TableCommandSupport.h"
#include "undo/KVUndoLineStyle.h"

namespace {
constexpr SHORT kTablePenMode = 12;
// All bits set; carried to the table editor in a LONG it reads as -1.
constexpr COLORREF kNone = static_cast<COLORREF>(-1);
constexpr BYTE kGradientFlag = 0x02;
// Nine consecutive commands, one for each entry of the table in LineStyleOfCommand.
constexpr UINT kFirstLineStyle = 4576, kLastLineStyle = 4584;
// The command of width index 0, so 4566 stands for index 2.
constexpr UINT kFirstLineWidth = 4564;

// A table editor alone is not enough: at least one row must be in its list of selected rows.
bool InCellMode(KVKivOp& op)
{
    KVTableEditor* editor = GetTableEditor(&op);
    return editor && editor->m_selectedRows.GetSize() > 0;
}

// Selected cells count as a selection even when the selection set itself is empty.
bool NothingSelected(KVKivOp& op) { return (!op.m_selection || op.m_selection->IsEmpty()) && !InCellMode(op); }

// Only the gradient bit changes; the other flag bits of the brush are kept.
void SetGradientFlag(KVDBrush& b, bool on)
{
    b.flags = static_cast<BYTE>(on ? b.flags | kGradientFlag : b.flags & ~kGradientFlag);
}

// The fill kind of a preset value: the gradient kinds are kept as kind 2 with the gradient flag.
void SetKindByRule(KVDBrush& b, LONG kind)
{
    // Kind 18 is stored as kind 2 with the flag on. Kind 21, or 5, is stored as it is with the
    // flag off, so a flag left by an earlier gradient is cleared. A plain kind 2 is therefore told
    // from a gradient by the flag alone.
    const bool gradient = (kind >= 17 && kind <= 20) || kind >= 22;
    b.fillKind = gradient ? 2 : kind;
    SetGradientFlag(b, gradient);
}

// Applies source and mask to the selection as one undo step; TRUE when applied.
BOOL ApplyWithUndo(KVKivOp& op, const KVGrapAtt& source, const KVGrapAttMask& mask)
{
    // The record is created before the attributes change, while the selection still has its old
    // ones. With no undo manager, or a busy one, the change is made without an undo step.
    KVUndoManager* undo = op.m_document->GetUndoManager();
    KVUndoLineStyle* record = undo && !undo->IsBusy() ? CreateLineStyleUndo(undo, op.m_selection) : nullptr;
    // Until it is pushed the record belongs to this function, so a refused change must delete it;
    // deleting a null record does nothing.
    if (!op.ApplyGrapAtt(source, mask, FALSE)) {
        delete record;
        return FALSE;
    }
    op.m_document->InvalidateSelectionSet(op.m_selection);
    if (record)
        undo->Push(kUndoLineStyleCode, record);
    op.m_document->SetModifiedFlag(TRUE);
    return TRUE;
}

// A line change of the selected cells: the bundle with every side's line, the switches of the
// parts to apply, one undo step.
BOOL ApplyToCells(KVKivOp& op, KVCellShapeInfo& info)
{
    KVTableEditor* editor = GetTableEditor(&op);
    CKivDoc* doc = op.m_document;
    if (!editor || !doc || !editor->m_currentTable)
        return FALSE;
    // Each side is marked as changed; which parts of the lines are taken over is left to the
    // switches the caller has set in the bundle.
    info.sidesChanged = cell_sides::kAll;
    // The joining comes before the undo record and the new shape, so both work on the joined
    // table. A refusal ends the command with no record made.
    if (!editor->JoinTableParts(table_commands::FirstPartOfCurrent(*editor), nullptr))
        return FALSE;
    // Owned here until it is handed over, so an early way out frees it.
    std::unique_ptr<KVUndoCellBorder> record;
    if (table_commands::UndoRecording(doc))
        record.reset(CreateBorderColourUndo(doc->GetUndoManager(), &op));
    editor->ApplyCellShape(editor->m_selectedRows, info);
    if (table_commands::UndoRecording(doc))
        table_commands::PushOrClear(doc, record, kUndoCellBorderCode);
    editor->RelayoutTouchedCells(1);
    editor->BuildGridLines(1);
    editor->NormalizeCellSelection(0);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
    return TRUE;
}

// The two inner lines are set along with the four outer ones, so the borders between the selected
// cells change as well as those around the block.
void SetEveryLine(KVCellShapeInfo& info, COLORREF color, COLORREF back, LONG style, LONG width, LONG pattern)
{
    for (KVBorderLineInfo* line : {&info.left, &info.top, &info.right, &info.bottom, &info.innerVertical,
                                   &info.innerHorizontal})
        SetBorderLine(line, color, back, style, width, pattern);
}

// The colour command on a block of cells: the chosen line colours and pattern go to every side
// of the selected cells (the widths and styles stay), and the fill choice travels in the bundle.
BOOL SetCellColors(KVKivOp& op, COLORREF penColor, COLORREF penBackColor, BYTE penPattern, UINT flags,
                   const KVGrapAtt& fill)
{
    KVCellShapeInfo info;
    // Style 1 and width -1 only fill the arguments; the switches set below are those of the
    // colours and the pattern.
    SetEveryLine(info, penColor, penBackColor, 1, -1, penPattern);
    info.applySides[2] = (flags & 0x30) ? 1 : 0;  // the line and background colours
    info.applySides[3] = (flags & 0x40) ? 1 : 0;  // the pattern
    info.att.CopyFrom(fill);
    info.fillChanged = (flags & 0x700) ? 1 : 0;
    return ApplyToCells(op, info);
}

// The line and fill commands on a block of cells go to the table editor: 5 style, 6 width,
// 7 fill colour, 8 line colour.
enum CellLineCode : int { kCellLineStyle = 5, kCellLineWidth = 6, kCellFill = 7, kCellLineColor = 8 };
// The code decides how the value is read: a style number, a width in twips, or the bits of a
// colour. Without a table editor nothing happens.
void ApplyCellLine(KVKivOp& op, CellLineCode code, LONG value)
{
    if (KVTableEditor* editor = GetTableEditor(&op))
        editor->ApplyLineAttr(code, value);
}

// The fill fields of the colour command (0x100 fore colour, 0x200 back colour, 0x400 pattern)
// into a brush; a pattern of 0 on a solid fill leaves the brush without fill.
template <class Value>
void SetFillFields(KVDBrush& b, UINT flags, Value value, const COLORREF* fillColor, const COLORREF* fillBackColor,
                   const BYTE* fillPattern)
{
    // The caller's value function turns a pointer into what it points to, so this template needs
    // no null checks of its own.
    if (flags & 0x100)
        b.foreColor = value(fillColor);
    if (flags & 0x200)
        b.backColor = value(fillBackColor);
    if (flags & 0x400) {
        b.fillMode = static_cast<int8_t>(value(fillPattern));
        if (b.fillMode == 0 && b.fillKind == 1)
            b.fillKind = 0;
    }
}

// The table does not follow the command order throughout: 4577 gives style 3 and 4578 gives style
// 2. A command outside the range gives 1, which also keeps the index inside the table.
LONG LineStyleOfCommand(UINT command)
{
    static constexpr LONG kStyles[] = {1, 3, 2, 4, 5, 6, 7, 8, 9};
    return command >= kFirstLineStyle && command <= kLastLineStyle ? kStyles[command - kFirstLineStyle] : 1;
}
}  // namespace

// The flags say which arguments count: 0x10 line colour, 0x20 line back colour, 0x40 line pattern,
// 0x100, 0x200 and 0x400 the same for the fill, 0x800 the fill preset. Together they make 0xF70,
// and a call with none of them returns FALSE. The target is the defaults when nothing is selected,
// then the cells, then the selected objects.
BOOL KVKivOp::SetSelectionColor(const COLORREF* penColor, const COLORREF* penBackColor, const COLORREF* fillColor,
                                const COLORREF* fillBackColor, const BYTE* penPattern, const BYTE* fillPattern,
                                const int* fillPreset, UINT flags)
{
    if (!m_document || !m_selection || !(flags & 0xF70))
        return FALSE;
    // A null pointer counts as 0, so a flag set without its argument writes black, pattern 0 or
    // preset 0.
    auto value = [](const auto* p) { return p ? *p : 0; };
    if (NothingSelected(*this)) {
        KVGrapAtt* d = m_document->GetDefaultGrapAtt();
        if (!d)
            return FALSE;
        if (flags & 0x10)
            d->m_pen.foreColor = value(penColor);
        if (flags & 0x20)
            d->m_pen.backColor = value(penBackColor);
        if (flags & 0x40)
            d->m_pen.pattern = static_cast<int8_t>(value(penPattern));
        // A default pen without a line gets style 1, since a colour or pattern would otherwise not
        // show.
        if ((flags & 0x70) && d->m_pen.style == 0)
            d->m_pen.style = 1;
        SetFillFields(d->m_brush, flags, value, fillColor, fillBackColor, fillPattern);
        // The preset comes after the fill fields, so with 0x400 and 0x800 together the kind chosen
        // by the preset stands.
        if (flags & 0x800)
            SetKindByRule(d->m_brush, value(fillPreset));
        return TRUE;
    }
    if (InCellMode(*this)) {
        KVGrapAtt fill;
        SetFillFields(fill.m_brush, flags, value, fillColor, fillBackColor, fillPattern);
        if (flags & 0x800)
            fill.SetFillPreset(value(fillPreset));
        return SetCellColors(*this, value(penColor), value(penBackColor), value(penPattern), flags, fill);
    }
    // The source carries the values and the mask names the fields that count, so each value set
    // below needs its mask switch.
    KVGrapAtt source;
    KVGrapAttMask mask;
    if (flags & 0x10) {
        source.m_pen.foreColor = value(penColor);
        mask.lineColor = mask.lineOn = 1;
    }
    if (flags & 0x20) {
        source.m_pen.backColor = value(penBackColor);
        mask.lineSecondColor = mask.lineOn = 1;
    }
    // This step must follow the two colour steps, because it clears the lineOn they set and
    // decides the style itself. With flags 0x50 and pattern 0, the source has the new colour but
    // style 0, and lineOn ends at 0, so the request is for no line.
    if (flags & 0x40) {
        source.m_pen.pattern = static_cast<int8_t>(value(penPattern));
        source.m_pen.style = source.m_pen.pattern ? 1 : 0;
        mask.linePattern = mask.lineStyle = 1;
        mask.lineOn = 0;
    }
    if (flags & 0x100) {
        source.m_brush.foreColor = value(fillColor);
        mask.fillColor = mask.fillOn = 1;
    }
    if (flags & 0x200) {
        source.m_brush.backColor = value(fillBackColor);
        mask.fillBackColor = mask.fillOn = 1;
    }
    // The fill works the same way: flags 0x500 with pattern 3 ask for kind 1 and mode 3 with
    // fillOn back at 0, while pattern 0 asks for kind 0. The gradient flag is cleared because
    // neither kind is a gradient.
    if (flags & 0x400) {
        source.m_brush.fillMode = static_cast<int8_t>(value(fillPattern));
        source.m_brush.fillKind = source.m_brush.fillMode ? 1 : 0;
        SetGradientFlag(source.m_brush, false);
        mask.fillPattern = mask.fillKind = 1;
        mask.fillOn = 0;
    }
    // Last of the fill steps, so its fillOn replaces the earlier ones: 1 for a preset other than
    // 0, and 0 for preset 0.
    if (flags & 0x800) {
        source.SetFillPreset(value(fillPreset));
        mask.fillKind = 1;
        mask.fillOn = value(fillPreset) != 0;
    }
    return ApplyWithUndo(*this, source, mask);
}

// The document's defaults are reported first and then overwritten by the first selected object
// that has a line and fill to give, so a selection without one leaves the defaults standing. FALSE
// means a node without a frame or a cell frame without its cell, and the outputs may already hold
// the defaults by then. Null output pointers are skipped.
BOOL KVKivOp::GetSelectionColors(COLORREF* penColor, COLORREF* penBackColor, COLORREF* fillColor,
                                 COLORREF* fillBackColor, BYTE* penPattern, BYTE* fillPattern, LONG* fillKind,
                                 UINT* flags)
{
    // Clears the bits SetSelectionColor acts on and keeps the rest; handed back unchanged, these
    // flags make that method do nothing.
    if (flags)
        *flags &= ~0xF70u;
    KVGrapAtt* d = m_document ? m_document->GetDefaultGrapAtt() : nullptr;
    auto report = [&](const KVGrapAtt& a) {
        if (penColor)
            *penColor = a.m_pen.foreColor;
        if (penBackColor)
            *penBackColor = a.m_pen.backColor;
        if (fillColor)
            *fillColor = a.m_brush.foreColor;
        if (fillBackColor)
            *fillBackColor = a.m_brush.backColor;
        if (penPattern)
            *penPattern = static_cast<BYTE>(a.m_pen.pattern);
        // A brush of kind 0 reports pattern 0 even if a mode is still stored in it, in line with
        // SetSelectionColor, where pattern 0 on a solid fill means no fill.
        if (fillPattern)
            *fillPattern = a.m_brush.fillKind == 0 ? 0 : static_cast<BYTE>(a.m_brush.fillMode);
        if (fillKind)
            *fillKind = a.m_brush.fillKind;
    };
    if (d)
        report(*d);
    // The targets: the selected cells' rows in cell mode, else the selection.
    std::vector<KVSelectionSet*> sets;
    // InCellMode has already shown that the editor exists, so it is used without a check.
    if (InCellMode(*this)) {
        KVTableEditor* editor = ::GetTableEditor(this);
        for (INT_PTR i = 0; i < editor->m_selectedRows.GetSize(); ++i)
            sets.push_back(static_cast<KVSelectionSet*>(editor->m_selectedRows[i]));
    } else if (m_selection) {
        sets.push_back(m_selection);
    }
    for (KVSelectionSet* set : sets) {
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n)) {
            KVFrame* f = n->m_object;
            if (!f)
                return FALSE;
            if (f->m_kind == frame_kind::kCellText) {
                // A cell gives its first border line and, with an outline, that outline's fill.
                if (!f->m_pCell)
                    return FALSE;
                // Three layers, each over the one before: the defaults, the outline's attributes
                // if there is one, then the colours and pattern of the left border. A cell without
                // an outline thus reports the default fill.
                KVGrapAtt a;
                if (d)
                    a.CopyFrom(*d);
                if (auto* outline = dynamic_cast<KVDrawObj*>(f->m_pOutlineShape))
                    outline->GetAttributes(&a);
                const KVBorderLineInfo& line = f->m_pCell->m_borders.Line(KVCellBorders::kLeft);
                a.m_pen.foreColor = line.lineColor;
                a.m_pen.backColor = line.backColor;
                a.m_pen.pattern = static_cast<int8_t>(line.pattern);
                report(a);
                return TRUE;
            }
            KVDrawObj* holder = nullptr;
            // Drawings keep their line and fill in the content, text frames and tables in the
            // outline shape. PrepareContent runs before the content pointer is read. A frame that
            // yields no drawing object is passed over and the walk goes on.
            if (f->IsGraphicFrame()) {
                f->PrepareContent();
                holder = dynamic_cast<KVDrawObj*>(f->m_pContent);
            } else if (f->m_kind == frame_kind::kTextFrame || f->m_kind == frame_kind::kTable) {
                holder = dynamic_cast<KVDrawObj*>(f->m_pOutlineShape);
            }
            if (holder) {
                KVGrapAtt a;
                holder->GetAttributes(&a);
                report(a);
                return TRUE;
            }
        }
    }
    return TRUE;
}

// The table pen is tested first, so in its mode a selection is left alone. Cells come before the
// test for an empty selection, and only the last branch goes through ApplyWithUndo.
void KVKivOp::SetSelectionLineStyle(UINT command)
{
    if (!m_document || !m_selection)
        return;
    const LONG style = LineStyleOfCommand(command);
    if (m_mode == kTablePenMode) {
        g_systemEnv.m_tableLine.style = style;
        return;
    }
    if (InCellMode(*this)) {
        ApplyCellLine(*this, kCellLineStyle, style);
        return;
    }
    if (NothingSelected(*this)) {
        if (KVGrapAtt* d = m_document->GetDefaultGrapAtt())
            d->m_pen.style = style;
        return;
    }
    KVGrapAtt source;
    source.m_pen.style = style;
    KVGrapAttMask mask;
    mask.lineStyle = mask.makeLineVisible = 1;
    ApplyWithUndo(*this, source, mask);
}

void KVKivOp::SetSelectionLineWidth(UINT command)
{
    if (!m_document || !m_selection)
        return;
    // Both sides are cast to int before subtracting, so a command below the first gives a negative
    // index and not a huge unsigned one.
    const LONG width = LineWidthIndexToTwips(static_cast<int>(command) - static_cast<int>(kFirstLineWidth));
    if (m_mode == kTablePenMode) {
        g_systemEnv.m_tableLine.width = width;
        return;
    }
    if (InCellMode(*this)) {
        ApplyCellLine(*this, kCellLineWidth, width);
        return;
    }
    if (NothingSelected(*this)) {
        if (KVGrapAtt* d = m_document->GetDefaultGrapAtt()) {
            d->m_pen.width = width;
            // Called after the new width is stored, so that what it works out matches that width.
            d->m_pen.UpdateWidthMetrics();
        }
        return;
    }
    KVGrapAtt source;
    source.m_pen.width = width;
    KVGrapAttMask mask;
    mask.lineWidth = mask.makeLineVisible = 1;
    // The width travels twice, in the source pen and in the mask, and the two must agree.
    mask.widthValue = width;
    // The area is invalidated with the old width as well, since ApplyWithUndo does so only after
    // the change. When a thick line becomes thin, that later call alone could miss the outer edge
    // of the old line.
    m_document->InvalidateSelectionSet(m_selection);
    ApplyWithUndo(*this, source, mask);
}

// The background switch chooses the line's second colour. It matters for the defaults and for
// selected objects; the table pen and the cells take the colour without it.
void KVKivOp::ApplyColorPick(COLORREF colour, BOOL background)
{
    if (!m_document || !m_selection)
        return;
    if (m_mode == kTablePenMode) {
        g_systemEnv.m_tableLine.lineColor = colour;
        if (colour == kNone)
            g_systemEnv.m_tableLine.style = 0;
        return;
    }
    if (InCellMode(*this)) {
        ApplyCellLine(*this, kCellLineColor, static_cast<LONG>(colour));
        return;
    }
    if (NothingSelected(*this)) {
        KVGrapAtt* d = m_document->GetDefaultGrapAtt();
        if (!d)
            return;
        // Only the style is cleared, so the default colours are still there when a line is chosen
        // again.
        if (colour == kNone) {
            d->m_pen.style = 0;
            return;
        }
        (background ? d->m_pen.backColor : d->m_pen.foreColor) = colour;
        // Only a pen that had no line has its pattern adjusted to the pick. A foreground pick
        // turns pattern 0 or 1 into 2, a background pick turns 0 or 2 into 1, and another pattern,
        // such as 5, is kept.
        if (d->m_pen.style == 0) {
            d->m_pen.style = 1;
            if (background ? (d->m_pen.pattern == 0 || d->m_pen.pattern == 2) : (d->m_pen.pattern == 0 || d->m_pen.pattern == 1))
                d->m_pen.pattern = background ? 1 : 2;
        }
        return;
    }
    KVGrapAtt source;
    KVGrapAttMask mask;
    (background ? source.m_pen.backColor : source.m_pen.foreColor) = colour;
    (background ? mask.lineSecondColor : mask.lineColor) = 1;
    mask.makeLineVisible = 1;
    ApplyWithUndo(*this, source, mask);
}

// Works like ApplyColorPick for the brush, but does not look at the table pen mode.
void KVKivOp::ApplyFillPick(COLORREF colour, BOOL background)
{
    if (!m_document || !m_selection)
        return;
    if (InCellMode(*this)) {
        ApplyCellLine(*this, kCellFill, static_cast<LONG>(colour));
        return;
    }
    if (NothingSelected(*this)) {
        KVGrapAtt* d = m_document->GetDefaultGrapAtt();
        if (!d)
            return;
        if (colour == kNone) {
            d->SetFillPreset(0);
            return;
        }
        (background ? d->m_brush.backColor : d->m_brush.foreColor) = colour;
        // A default brush that already has a fill keeps its kind and mode and just takes the
        // colour. One without a fill becomes solid, with the mode adjusted as the line pattern is
        // in ApplyColorPick.
        if (d->m_brush.fillKind == 0) {
            d->m_brush.fillKind = 1;
            SetGradientFlag(d->m_brush, false);
            if (background ? (d->m_brush.fillMode == 0 || d->m_brush.fillMode == 2)
                           : (d->m_brush.fillMode == 0 || d->m_brush.fillMode == 1))
                d->m_brush.fillMode = background ? 1 : 2;
        }
        return;
    }
    KVGrapAtt source;
    KVGrapAttMask mask;
    // For no fill the mask names the kind alone, so no colour is sent along. A real colour asks
    // for a solid fill with mode 2 for the foreground or 1 for the background, whatever the
    // objects had, unlike the defaults above, where an existing mode such as 5 stays.
    if (colour == kNone) {
        source.m_brush.fillKind = 0;
        SetGradientFlag(source.m_brush, false);
        mask.fillKind = 1;
    } else {
        source.m_brush.fillKind = 1;
        source.m_brush.fillMode = background ? 1 : 2;
        (background ? source.m_brush.backColor : source.m_brush.foreColor) = colour;
        SetGradientFlag(source.m_brush, false);
        mask.fillKind = mask.fillPattern = 1;
        (background ? mask.fillBackColor : mask.fillColor) = 1;
    }
    mask.autoFill = 1;
    ApplyWithUndo(*this, source, mask);
}

// True for exactly one selected rectangle, rounded rectangle or ellipse whose drawing object is
// not marked free-form. The kind is tested first, so content is prepared only for a frame that
// could qualify.
BOOL KVKivOp::CanConvertToTextFrame()
{
    KVFrame* f = m_selection && m_selection->GetCount() == 1 ? m_selection->GetHeadObject() : nullptr;
    if (!f || (f->m_kind != frame_kind::kRectangle && f->m_kind != frame_kind::kRoundRect && f->m_kind != frame_kind::kEllipse))
        return FALSE;
    f->PrepareContent();
    auto* object = dynamic_cast<KVDrawObj*>(f->m_pContent);
    return object && !object->m_freeForm;
}
