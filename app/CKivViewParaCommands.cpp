// The paragraph commands of the view: line and paragraph spacing, alignment, the paragraph
// sheet, vertical alignment, breaks, the two typesetting switches and vertical writing. Each
// maps its id to a value and calls an operation of the edit context.
#include <iterator>

#include "app/CKivView.h"
#include "dialogs/ParaFormatSheet.h"
#include "dialogs/SpacingDialogs.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/MessageBox.h"
#include "undo/KVUndoTextRecords.h"
#include "undo/KVUndoVerticalWriting.h"

namespace {
// Indexed by the distance of the id from the first one, so the order here must follow the order of
// the command ids.
constexpr int kPercentSpacings[] = {50, 80, 100, 120, 150, 160, 180, 200};                // 4310-4317
// In twentieths of a point: 20 is one point, 240 is twelve.
constexpr int kPointSpacings[] = {0, 20, 60, 100, 120, 160, 200, 240, 320, 480};           // 4350-4359
// The same unit as above, but not the same steps: 160 and 200 are left out, so the two tables
// cannot be shared.
constexpr int kParaSpacings[] = {0, 20, 60, 100, 120, 240, 320, 480};                      // 4365-4372
// This and the next are bits of the document's m_flags, which the two typesetting switches flip
// and their update handlers read.
constexpr DWORD kLineBreakRulesFlag = 1u << 2;
constexpr DWORD kWidowControlFlag = 1u << 3;
constexpr UINT kVerticalBodyQuestion = 20053;

// A missing document counts as read-only. Handlers that return on this test can therefore use the
// document afterwards without another null check.
bool ReadOnly(const CKivDoc* doc) { return !doc || (doc->m_flags & kivdoc_flags::kReadOnly); }
bool WebLayout(const CKivDoc* doc) { return doc && (doc->m_flags & kivdoc_flags::kWebLayout); }
}  // namespace

void CKivView::OnLineSpacingPercent(UINT id)
{
    if (KVKivOp* op = GetKivOp()) {
        UpdateWindow();
        // The second argument selects the kind, 1 for percent and 0 for points. The id is used as
        // an index unchecked, so the command range must not exceed the table; the fourth id gives
        // 120 percent.
        op->ApplyLineSpacing(kPercentSpacings[id - view_command::kLineSpacingPercentFirst], 1, 0);
    }
}

void CKivView::OnUpdateLineSpacingPercent(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    // Compares the spacing at the caret or selection, read as a percentage, with the item's own
    // value.
    ui->SetCheck(op->GetCurrentLineSpacing(1) == kPercentSpacings[ui->m_nID - view_command::kLineSpacingPercentFirst] ? 1 : 0);
}

void CKivView::OnLineSpacingPoints(UINT id)
{
    if (KVKivOp* op = GetKivOp()) {
        UpdateWindow();
        op->ApplyLineSpacing(kPointSpacings[id - view_command::kLineSpacingPointsFirst], 0, 0);
    }
}

void CKivView::OnUpdateLineSpacingPoints(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    const UINT index = ui->m_nID - view_command::kLineSpacingPointsFirst;
    // The subtraction is unsigned: an id below the first wraps to a huge index and fails the size
    // test, so one comparison guards both ends.
    ui->SetCheck(index < std::size(kPointSpacings) && op->GetCurrentLineSpacing(0) == kPointSpacings[index] ? 1 : 0);
}

// Lets the dialog edit a full set of paragraph attributes but applies just the spacing fields that
// changed, so other attributes of the selected paragraphs stay as they are.
void CKivView::OnLineSpacingDialog()
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    CDlgLineSpacing dialog(this);
    // All fifteen low bits are set to ask for every attribute; the mask is rebuilt before
    // applying.
    dialog.m_change.mask = 0x7FFF;
    op->GetCurrentParaAttr(dialog.m_change, true);
    // Kept from before the dialog, to find out afterwards what was changed.
    const int kind = dialog.m_change.att.GetSpacingKind();
    const SHORT value = dialog.m_change.att.lineSpacing;
    if (dialog.DoModal() != IDOK)
        return;
    UpdateWindow();
    KVParaAttChange change = dialog.m_change;
    // Bit 0x4000 stands for the spacing kind and 0x8 for its value. Going from 160 to 180 percent
    // gives 0x8 alone; changing the kind with the same number gives 0x4000; no change gives an
    // empty mask.
    change.mask = (change.att.GetSpacingKind() != kind ? 0x4000u : 0u) | (change.att.lineSpacing != value ? 0x8u : 0u);
    op->ApplyParaAttr(&change, 0);
}

void CKivView::OnUpdateSpacingDialogs(CCmdUI* ui)
{
    if (ReadOnly(GetDocument()))
        ui->Enable(FALSE);
}

void CKivView::OnParaSpacing(UINT id)
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    int value = 0;
    if (id == view_command::kParaSpacingDialog) {
        CDlgParaSpacing dialog(this);
        // The dialog works in whole points while the document holds twentieths: 120 is shown as 6
        // and comes back as 120.
        dialog.m_nSpacing = MulDiv(op->GetCurrentParaSpacing(), 1, 20);
        if (dialog.DoModal() != IDOK)
            return;
        value = dialog.m_nSpacing * 20;
    } else {
        // The other ids index the table directly, so the command map must keep them within its
        // eight entries.
        value = kParaSpacings[id - view_command::kParaSpacingFirst];
    }
    UpdateWindow();
    op->SetParaSpacing(value, 0);
}

void CKivView::OnUpdateParaSpacing(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    // The dialog item stands for no particular spacing, so it gets no tick.
    if (ui->m_nID == view_command::kParaSpacingDialog)
        return;
    ui->Enable(TRUE);
    ui->SetCheck(op->GetCurrentParaSpacing() == kParaSpacings[ui->m_nID - view_command::kParaSpacingFirst] ? 1 : 0);
}

void CKivView::OnLineSpacingUp()
{
    // The third argument asks for a step instead of a value, 1 up and 2 down; the leading zeros
    // set no spacing here.
    if (KVKivOp* op = GetKivOp())
        op->ApplyLineSpacing(0, 0, 1);
}

void CKivView::OnLineSpacingDown()
{
    if (KVKivOp* op = GetKivOp())
        op->ApplyLineSpacing(0, 0, 2);
}

void CKivView::OnUpdateLineSpacingStep(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    // CanStepLineSpacing is asked last, once an edit context and a writable document are known to
    // exist.
    ui->Enable(op && !ReadOnly(GetDocument()) && op->CanStepLineSpacing());
}

// Runs the paragraph sheet on the current attributes. PrepareForEditing and FinishEditing bracket
// the dialog: the first after the attributes are read, the second before they are applied.
// Cancelling skips both the second and the change.
void CKivView::OnParagraph()
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    KVDlgParaSheet sheet(this);
    sheet.m_change.mask = 0x7FFF;
    op->GetCurrentParaAttr(sheet.m_change, true);
    sheet.PrepareForEditing();
    if (sheet.DoModal() != IDOK)
        return;
    UpdateWindow();
    sheet.FinishEditing();
    op->ApplyParaAttr(&sheet.m_change, 0);
}

void CKivView::OnAlign(UINT id)
{
    KVKivOp* op = GetKivOp();
    // The command itself refuses while input is suspended, a pointer operation runs or the
    // document is busy; the update handler does not look at these states.
    if (!op || g_inputSuspended || g_pointerOperation || g_documentBusy || ReadOnly(GetDocument()))
        return;
    op->SetHorizontalAlign(static_cast<int>(id - view_command::kAlignFirst));
}

void CKivView::OnUpdateAlign(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    const int align = op->GetHorizontalAlign();
    // A negative alignment ticks nothing. It is ruled out before the cast, which would turn -1
    // into a very large unsigned number.
    ui->SetCheck(align >= 0 && static_cast<UINT>(align) == ui->m_nID - view_command::kAlignFirst ? 1 : 0);
}

void CKivView::OnVerticalAlign(UINT id)
{
    // Passes the command id itself, unlike OnAlign, which passes the distance from the first id.
    if (KVKivOp* op = GetKivOp())
        op->SetVerticalAlign(id);
}

void CKivView::OnUpdateVerticalAlign(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    BOOL enabled = TRUE;
    // Gives the alignment and, through the pointer, whether it can be changed at the present
    // place.
    const int align = op->GetVerticalAlign(&enabled);
    if (!enabled) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    // The combined item shows the alignment itself as its check state, where 0 is off, 1 on and 2
    // indeterminate; higher values have no such state, so the item is disabled.
    if (ui->m_nID == view_command::kVerticalAlignBar) {
        if (align > 2)
            ui->Enable(FALSE);
        else
            ui->SetCheck(align);
        return;
    }
    ui->SetCheck(static_cast<UINT>(align) == ui->m_nID - view_command::kVerticalAlignFirst ? 1 : 0);
}

void CKivView::OnColumnBreak()
{
    if (KVCaret* caret = GetCaret())
        caret->InsertColumnBreak();
}

void CKivView::OnPageBreak()
{
    if (KVCaret* caret = GetCaret())
        caret->InsertPageBreak();
}

void CKivView::OnOverlapChars()
{
    // The caret decides from its own position whether the overlap is made or undone.
    if (KVCaret* caret = GetCaret())
        caret->ToggleOverlap();
}

void CKivView::OnLineBreakRules()
{
    if (CKivDoc* doc = GetDocument()) {
        // Exclusive-or flips this one bit and leaves the other document flags alone.
        doc->m_flags ^= kLineBreakRulesFlag;
        doc->SetModifiedFlag(TRUE);
    }
}

void CKivView::OnUpdateLineBreakRules(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    if (ReadOnly(doc)) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    ui->SetCheck((doc->m_flags & kLineBreakRulesFlag) ? 1 : 0);
}

void CKivView::OnWidowControl()
{
    if (CKivDoc* doc = GetDocument()) {
        doc->m_flags ^= kWidowControlFlag;
        doc->SetModifiedFlag(TRUE);
    }
}

void CKivView::OnUpdateWidowControl(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    // Web layout disables this switch, though the line break rules stay available there. The test
    // for read-only also covers a null document.
    if (ReadOnly(doc) || WebLayout(doc)) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    ui->SetCheck((doc->m_flags & kWidowControlFlag) ? 1 : 0);
}

// Switches the writing direction, after a question when the caret or block is in the body text.
// The undo record is made before the switch, while the old state can still be read.
void CKivView::OnVerticalWriting()
{
    KVKivOp* op = GetKivOp();
    KVCaret* caret = GetCaret();
    CKivDoc* doc = GetDocument();
    if (!op || !caret || !doc)
        return;
    // In the other caret modes no frame is looked up, so the question is not asked.
    const bool text = caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock;
    KVFrame* frame = text ? caret->GetFrame() : nullptr;
    if (frame && frame->m_kind == frame_kind::kBodyText &&
        MessageBoxById(kVerticalBodyQuestion, 0, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (KVUndoManager* undo = doc->GetUndoManager()) {
        KVUndoVerticalWriting* record = CreateVerticalWritingUndo(undo, op);
        // After a successful push the undo manager holds the record; otherwise it is deleted here.
        // The history is then cleared, because older steps may not be undone across a change that
        // was not recorded.
        if (!record || !undo->Push(kUndoVerticalWritingCode, record)) {
            delete record;
            undo->Clear();
        }
    }
    op->ToggleVerticalWriting(op->IsVerticalWriting() ? 0 : 1);
}

void CKivView::OnUpdateVerticalWriting(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    KVKivOp* op = GetKivOp();
    KVCaret* caret = GetCaret();
    if (!op || ReadOnly(doc) || WebLayout(doc)) {
        ui->Enable(FALSE);
        return;
    }
    KVFrame* frame = caret ? caret->GetFrame() : nullptr;
    const bool body = frame && frame->m_kind == frame_kind::kBodyText;
    // On form paper the body text cannot be switched, but other frames can.
    if (doc->m_flags & kivdoc_flags::kFormMode) {
        ui->Enable(!body);
        return;
    }
    // Relies on the order of the frame kinds: everything from the note area to the footer is
    // refused.
    if (frame && frame->m_kind >= frame_kind::kNoteArea && frame->m_kind <= frame_kind::kFooter) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    ui->SetCheck(op->IsVerticalWriting() ? 1 : 0);
}

// Gathering, splitting, standing up and laying down characters in vertical writing. On a block
// the change is one undo step of its characters' attributes.
void CKivView::OnVerticalTextForm(UINT id)
{
    CKivDoc* doc = GetDocument();
    KVKivOp* op = GetKivOp();
    KVCaret* caret = GetCaret();
    if (!op || !caret || ReadOnly(doc))
        return;
    KVUndoAttrChange* record = nullptr;
    // While undo is suspended the manager is treated as absent, and the change goes ahead without
    // a record.
    KVUndoManager* undo = g_undoSuspended ? nullptr : doc->GetUndoManager();
    if (undo && caret->m_mode == caret_mode::kBlock && caret->m_line && caret->m_anchorLine) {
        // Puts the block's ends in text order. With the anchor at offset 7 and the caret at 2 on
        // one line, the block runs backward and the record gets 2 to 7.
        const bool forward = caret->IsBlockForward();
        KVLine* a = forward ? caret->m_anchorLine : caret->m_line;
        KVLine* b = forward ? caret->m_line : caret->m_anchorLine;
        const int ao = forward ? caret->m_anchorOffset : caret->m_offset;
        const int bo = forward ? caret->m_offset : caret->m_anchorOffset;
        // Created before the characters change so that it holds their old attributes; it is pushed
        // once the change is done.
        record = CreateAttrChangeUndo(undo, doc, a, b, ao, bo);
        if (!record)
            undo->Clear();
    }
    op->GatherVerticalText(id);
    // A record that could not be pushed is still owned here, and the history is cleared because it
    // lacks this step.
    if (record && !undo->Push(undo_code::kCharAttr, record)) {
        delete record;
        undo->Clear();
    }
    if (record)
        doc->SetModifiedFlag(TRUE);
}

void CKivView::OnUpdateVerticalTextForm(CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(doc) || WebLayout(doc)) {
        ui->Enable(FALSE);
        return;
    }
    // Two bits describe the state, and each drives a pair of opposite items: 0x40 for 4335 and
    // 4336, 0x80 for 4337 and 4338. One item of each pair is ticked; a value of 0x40 ticks 4335
    // and 4337.
    const BYTE form = op->CanGatherVertical();
    ui->Enable(TRUE);
    switch (ui->m_nID) {
    case 4335: ui->SetCheck((form & 0x40) ? 1 : 0); break;
    case 4336: ui->SetCheck((form & 0x40) ? 0 : 1); break;
    case 4337: ui->SetCheck((form & 0x80) ? 0 : 1); break;
    case 4338: ui->SetCheck((form & 0x80) ? 1 : 0); break;
    default: break;
    }
}

// ---- Emphasis marks and outline numbers ----

namespace {
// The caret or a block, in a document that may be changed.
KVKivOp* MarkCommandTarget(CKivView* view)
{
    // Used by the commands and by their update handlers, so an item is enabled under the same
    // conditions its command tests. Null means that the command must do nothing.
    KVKivOp* op = view->GetKivOp();
    KVCaret* caret = view->GetCaret();
    if (!op || !caret || ReadOnly(view->GetDocument()) ||
        (caret->m_mode != caret_mode::kCaret && caret->m_mode != caret_mode::kBlock))
        return nullptr;
    return op;
}
}  // namespace

void CKivView::OnInsertBullet()
{
    // Works as a switch: a bullet already there is deleted, otherwise one of kind 0 is inserted.
    if (KVKivOp* op = MarkCommandTarget(this))
        op->HasSymbolBulletAtCaret() ? op->DeleteBullet() : op->InsertBullet(0);
}

void CKivView::OnBulletKind(UINT id)
{
    // Kinds count from 1, since 0 is what OnInsertBullet passes: the first id gives 1, the second
    // 2.
    const int kind = static_cast<int>(id - (kIdBulletKindFirst - 1));
    // Choosing the kind already present removes the bullet; choosing another kind inserts that
    // one.
    if (KVKivOp* op = MarkCommandTarget(this))
        op->HasSymbolBulletOfKind(kind) ? op->DeleteBullet() : op->InsertBullet(kind);
}

void CKivView::OnDeleteBullet()
{
    if (KVKivOp* op = MarkCommandTarget(this))
        op->DeleteBullet();
}

void CKivView::OnInsertOutline()
{
    // The same switch for outline numbers, with 0 as the type when none has been picked.
    if (KVKivOp* op = MarkCommandTarget(this))
        op->HasOutlineNumberAtCaret() ? op->DeleteOutlineNumber() : op->InsertOutlineNumber(0);
}

void CKivView::OnDeleteOutline()
{
    if (KVKivOp* op = MarkCommandTarget(this))
        op->DeleteOutlineNumber();
}

void CKivView::OnOutlineStartNumber()
{
    if (KVKivOp* op = MarkCommandTarget(this))
        op->OnOutlineStartNumber();
}

void CKivView::OnOutlineType()
{
    if (KVKivOp* op = MarkCommandTarget(this))
        op->OnOutlineType();
}

void CKivView::OnUpdateMarkCommand(CCmdUI* ui) { ui->Enable(MarkCommandTarget(this) != nullptr); }

void CKivView::OnUpdateInsertOutline(CCmdUI* ui)
{
    KVKivOp* op = MarkCommandTarget(this);
    ui->Enable(op != nullptr);
    // The null test comes first, so a disabled item is also shown without a tick.
    ui->SetCheck(op && op->HasOutlineNumberAtCaret() ? 1 : 0);
}
