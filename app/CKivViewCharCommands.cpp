// The character format commands of the view: each maps its id to a value and calls one operation
// of the edit context, which decides where the change goes; the update handlers show the
// current state as check marks.
#include <iterator>
#include <utility>

#include "app/CKivView.h"
#include "dialogs/CDlgColor.h"
#include "dialogs/CDlgFont.h"
#include "dialogs/SpacingDialogs.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/ProcessFlags.h"
#include "editing/CharAttrChange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
// The handlers work through the KVKivOp that GetKivOp returns and change nothing when it is null.
// Fixed choices turn the offset of the command id into a table entry, the step commands read the
// current value and send the next one, and the font and colour dialogs build a KVCharAttrChange,
// whose mask names the fields of att that count. The font dialog compares the state before and
// after to find that mask, while the colour dialog sets it from its flags. The tables are indexed
// by id offset, so their order must follow the command ids.
constexpr WORD kShapeCodes[] = {0, 0x8000, 0x4000, 0x2000, 0x1000, 0x40, 0x80};  // 4201-4207
// Eleven entries, which is why OnWidthRatio takes offsets 11 and 12 for the two user ratios. Code
// here that reads a ratio of 0 treats it as 100.
constexpr int kWidthRatios[] = {0, 90, 80, 70, 60, 50, 110, 120, 130, 140, 150};  // 4217-4227
// The size of this table also bounds the ids that OnLetterSpacing and its update handler take as
// presets, so a new entry widens that range by one id.
constexpr int kLetterSpacings[] = {0, 10, 20, 30, 40, 50, 80, 100};               // 4300-4307
// What GetCurrentLetterSpacing is compared with to detect a selection without one common spacing.
// It lies outside the -50 to 100 that stepping can reach, so a step never produces it.
constexpr int kMixedSpacing = -100;

// A null document counts as read-only, so callers may use the document after this test without
// checking it again.
bool ReadOnly(const CKivDoc* doc) { return !doc || (doc->m_flags & kivdoc_flags::kReadOnly); }

// The polygons keep the text colours out of the colour dialog.
bool SelectionHasPolygon(const KVKivOp& op)
{
    // Without a selection set there is no polygon, and OnColor leaves the text colour flags as
    // they are.
    if (!op.Selection())
        return false;
    // One polygon among the selected objects is enough, whatever the others are. Nodes without an
    // object are skipped.
    for (KVSelectionNode* n = op.Selection()->GetHeadNode(); n; n = op.Selection()->GetNextNode(n))
        if (n->m_object && n->m_object->m_kind == frame_kind::kPolygon)
            return true;
    return false;
}
// The fields the font dialog changed: those it made uniform and those whose value it changed.
// The others stay out of the change, so that a mixed selection keeps its sizes, faces and
// styles where the dialog left them alone.
DWORD ChangedFontFields(const KVCharAttrChange& before, const KVCharAttrChange& after)
{
    using namespace text_mask;
    const KVTextAtt& a = before.att;
    const KVTextAtt& b = after.att;
    // A field that was mixed before and is uniform now counts as changed even if its value equals
    // the one in before.att, because that value did not hold for the whole selection.
    DWORD changed = after.mask & ~before.mask;
    // A difference counts only while the field is uniform after the dialog; a field still mixed
    // has no single value to apply.
    auto differs = [&](DWORD bit, bool different) {
        if ((after.mask & bit) && different)
            changed |= bit;
    };
    differs(kFaceWide, a.faceWide != b.faceWide);
    differs(kFaceLatin, a.faceLatin != b.faceLatin);
    differs(kSizeWide, a.sizeWide != b.sizeWide);
    differs(kSizeLatin, a.sizeLatin != b.sizeLatin);
    // Plain is marked only when the last of the 0xFFC0 bits goes away: 0x8000 to 0 sets it, while
    // 0 to 0 and 0x8000 to 0x4000 do not.
    differs(kPlain, (a.shape & 0xFFC0) != 0 && (b.shape & 0xFFC0) == 0);
    // The XOR keeps the shape bits that differ. With 0x8000 before and 0xC000 after it leaves
    // 0x4000, so only the pairs whose shape contains that bit are marked.
    for (auto [bit, shape] : {std::pair{kBold, text_shape::kBold}, std::pair{kItalic, text_shape::kItalic},
                              std::pair{kUnderline, text_shape::kUnderline},
                              std::pair{kStrikeout, text_shape::kStrikeout}, std::pair{kOutline, text_shape::kOutline},
                              std::pair{kReverse, text_shape::kReverse}, std::pair{kShaded, text_shape::kShaded},
                              std::pair{kShadeDarker, text_shape::kShadeDarker},
                              std::pair{kShadeStep, text_shape::kShadeStep}, std::pair{kScript, text_shape::kScript}})
        differs(bit, ((a.shape ^ b.shape) & shape) != 0);
    // Widths 0 and 100 mean the same here, so a dialog that hands back 100 for a stored 0 causes
    // no change.
    differs(kWidthWide, (a.widthWide ? a.widthWide : 100) != (b.widthWide ? b.widthWide : 100));
    differs(kWidthLatin, (a.widthLatin ? a.widthLatin : 100) != (b.widthLatin ? b.widthLatin : 100));
    differs(kTextColor, a.textColor != b.textColor);
    differs(kBackColor, a.backColor != b.backColor);
    differs(kBackgroundOn, a.backgroundOn != b.backgroundOn);
    return changed & kAll;
}

// The document's entry for a face the dialog shows: the entry itself when the dialog kept it.
WORD FaceIndex(KVFontArray& fonts, WORD before, bool wasUniform, const KVFontRecord& chosen)
{
    // Only the face name is compared. Keeping the old index avoids a search that could return
    // another entry of the same name or add one. The index is trusted only if the face was
    // uniform, and the size test must come before GetAt.
    if (wasUniform && before < fonts.GetSize() &&
        CString(fonts.GetAt(before).logFont.lfFaceName) == CString(chosen.logFont.lfFaceName))
        return before;
    return static_cast<WORD>(fonts.FindOrAddFace(&chosen));
}
}  // namespace

// "서체...": the font dialog over the selected text (or the caret's attribute, the selected
// objects or cells, as every character command decides), filled with what is uniform in it.
void CKivView::OnCharFontDialog()
{
    KVKivOp* op = GetKivOp();
    CKivDoc* doc = GetDocument();
    if (!op || ReadOnly(doc) || !doc->m_fonts)
        return;
    KVFontArray& fonts = *doc->m_fonts;
    KVCharAttrChange before;
    // All fields are asked for; after the call the mask is read as the set of fields that are
    // uniform in the selection.
    before.mask = text_mask::kAll;
    op->GetSelectionCharAttr(before, true);
    CDlgFont dialog(this);
    dialog.m_att = before.att;
    dialog.m_mask = before.mask;
    // A face index beyond the font table has no record to show, so its bit is dropped and the
    // dialog treats the face as not uniform. The Latin face below follows the same rule.
    if (before.att.faceWide < fonts.GetSize())
        dialog.m_hangulFace = fonts.GetAt(before.att.faceWide);
    else
        dialog.m_mask &= ~text_mask::kFaceWide;
    if (before.att.faceLatin < fonts.GetSize())
        dialog.m_latinFace = fonts.GetAt(before.att.faceLatin);
    else
        dialog.m_mask &= ~text_mask::kFaceLatin;
    // Taken back after the faces were checked: a face dropped above then counts as mixed in
    // before, and choosing one in the dialog marks it as changed whatever its index.
    before.mask = dialog.m_mask;
    // Cancel leaves before FaceIndex runs, so the document's font table gains no entry.
    if (dialog.DoModal() != IDOK)
        return;
    KVCharAttrChange after;
    after.att = dialog.m_att;
    after.mask = dialog.m_mask;
    // The dialog returns font records, but ChangedFontFields compares indexes, so the faces must
    // be turned into indexes first.
    if (after.mask & text_mask::kFaceWide)
        after.att.faceWide = FaceIndex(fonts, before.att.faceWide, before.mask & text_mask::kFaceWide,
                                       dialog.m_hangulFace);
    if (after.mask & text_mask::kFaceLatin)
        after.att.faceLatin = FaceIndex(fonts, before.att.faceLatin, before.mask & text_mask::kFaceLatin,
                                        dialog.m_latinFace);
    // The attribute is passed whole and the mask limits what takes effect. If nothing changed, no
    // operation is started.
    KVCharAttrChange change;
    change.att = after.att;
    change.mask = ChangedFontFields(before, after);
    if (!change.IsEmpty())
        op->ApplyCharAttr(change);
}

void CKivView::OnCharShape(UINT id)
{
    KVKivOp* op = GetKivOp();
    // The range test also protects the index into kShapeCodes.
    if (!op || id < view_command::kCharShapeFirst || id > view_command::kCharShapeLast)
        return;
    WORD code = kShapeCodes[id - view_command::kCharShapeFirst];
    // A shape that is already present is sent with 3 added, 0x8000 becoming 0x8003, the same form
    // OnCharShade uses to switch shading off. Choosing the command again therefore toggles the
    // shape. Code 0, the first id, is sent unchanged.
    if (code != 0 && (op->GetCurrentCharAttr() & code))
        code = static_cast<WORD>(code + 3);
    op->ApplyCharShape(code);
}

void CKivView::OnUpdateCharShape(CCmdUI* ui)
{
    ui->Enable(TRUE);
    // While keys are processed or a pointer operation runs, the item stays enabled and its check
    // mark is left alone, without asking the edit context for the attribute.
    if (g_keyInputRunning || g_pointerOperation)
        return;
    KVKivOp* op = GetKivOp();
    if (!op || g_inputSuspended || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    const WORD shape = op->GetCurrentCharAttr();
    const UINT id = ui->m_nID;
    // The first item is checked when none of the 0xFFC0 bits is set. The others test their own
    // bit, so several can be checked together: 0xC000 checks the second and third items.
    if (id == view_command::kCharShapeFirst)
        ui->SetCheck((shape & 0xFFC0) == 0 ? 1 : 0);
    else if (id <= view_command::kCharShapeLast)
        ui->SetCheck((shape & kShapeCodes[id - view_command::kCharShapeFirst]) ? 1 : 0);
}

void CKivView::OnCharShade(UINT id)
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    // The removal code is sent only when shading is present, so choosing this item on unshaded
    // text does nothing.
    if (id == view_command::kShadeOff) {
        if (op->GetCurrentCharAttr() & text_shape::kShaded)
            op->ApplyCharShape(0x803);
        return;
    }
    // The steps after kShadeOff count up from the shading bit: the first gives 0x800, the second
    // 0x900 and the third 0xA00.
    op->ApplyCharShape(static_cast<WORD>(0x800 | ((id - view_command::kShadeOff - 1) << 8)));
}

void CKivView::OnUpdateCharShade(CCmdUI* ui)
{
    ui->Enable(TRUE);
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    // The index is used as an offset from kShadeOff, so 0 checks the off item and 2 the second
    // step.
    ui->SetCheck(ui->m_nID == view_command::kShadeOff + static_cast<UINT>(op->GetCurrentCharShapeIndex()) ? 1 : 0);
}

void CKivView::OnWidthRatio(UINT id)
{
    KVKivOp* op = GetKivOp();
    KVAppEnv* env = GetAppEnv();
    if (!op)
        return;
    const UINT first = view_command::kWidthRatioFirst;
    // Relies on the command map sending no id below kWidthRatioFirst. Offset 2, for example,
    // applies 80.
    if (id < first + std::size(kWidthRatios)) {
        op->ApplyCharSpacing(kWidthRatios[id - first], 0);
    } else if (id == first + 11 || id == first + 12) {
        if (env)
            op->ApplyCharSpacing(id == first + 11 ? env->userWidthRatio1 : env->userWidthRatio2, 0);
    } else if (id == view_command::kWidthRatioDialog && env) {
        // The dialog edits the two user ratios and leaves the text as it is; they are applied when
        // offset 11 or 12 is chosen. Cancel keeps the old values.
        CDlgCharWidth dialog(this);
        dialog.m_nRatio1 = env->userWidthRatio1;
        dialog.m_nRatio2 = env->userWidthRatio2;
        if (dialog.DoModal() == IDOK) {
            // The ratios are stored as bytes, so values must stay within 0 to 255.
            env->userWidthRatio1 = static_cast<BYTE>(dialog.m_nRatio1);
            env->userWidthRatio2 = static_cast<BYTE>(dialog.m_nRatio2);
        }
    }
}

void CKivView::OnUpdateWidthRatio(CCmdUI* ui)
{
    ui->Enable(TRUE);
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    // A negative index means that no item matches, and all of them are left unchecked.
    const int index = op->GetWidthRatioCommand();
    ui->SetCheck(index >= 0 && ui->m_nID == view_command::kWidthRatioFirst + static_cast<UINT>(index) ? 1 : 0);
}

void CKivView::OnSuperSubscript(UINT id)
{
    // The offset of the id is itself the argument, starting from 0 at kScriptFirst. The update
    // handler compares the state on the same scale.
    if (KVKivOp* op = GetKivOp())
        op->SetSuperSubscript(static_cast<int>(id - view_command::kScriptFirst));
}

void CKivView::OnUpdateSuperSubscript(CCmdUI* ui)
{
    ui->Enable(TRUE);
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    // A negative state checks neither item of the range.
    const int state = op->GetSuperSubscriptState();
    ui->SetCheck(state >= 0 && ui->m_nID == view_command::kScriptFirst + static_cast<UINT>(state) ? 1 : 0);
}

void CKivView::OnLetterSpacing(UINT id)
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    int value = 0;
    if (id == view_command::kLetterSpacingDialog) {
        CDlgCharSpacing dialog(this);
        const int current = op->GetCurrentLetterSpacing();
        // The marker for mixed spacing is not a value to offer, so the dialog starts from 0
        // instead of -100.
        dialog.m_nSpacing = current == kMixedSpacing ? 0 : current;
        if (dialog.DoModal() != IDOK)
            return;
        value = dialog.m_nSpacing;
    } else if (id >= view_command::kLetterSpacingFirst && id < view_command::kLetterSpacingFirst + std::size(kLetterSpacings)) {
        value = kLetterSpacings[id - view_command::kLetterSpacingFirst];
    } else {
        return;
    }
    // Paints what is still pending, such as the area a closed dialog covered, before the text
    // changes.
    UpdateWindow();
    op->SetLetterSpacing(value, 0);
}

void CKivView::OnUpdateLetterSpacing(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    if (!op || ReadOnly(GetDocument())) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    const UINT id = ui->m_nID;
    // The update range also holds the dialog's id, which has no table entry. The preset test comes
    // first in the condition below and keeps that id from indexing past the table. Mixed spacing,
    // -100, matches no preset.
    const bool preset = id >= view_command::kLetterSpacingFirst && id < view_command::kLetterSpacingFirst + std::size(kLetterSpacings);
    ui->SetCheck(preset && op->GetCurrentLetterSpacing() == kLetterSpacings[id - view_command::kLetterSpacingFirst] ? 1 : 0);
}

void CKivView::StepLetterSpacing(bool up)
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    const int current = op->GetCurrentLetterSpacing();
    // With mixed spacing there is no single value to add to, so the marker is passed on with the
    // direction, 1 for up and 2 for down. The other calls pass a spacing and 0.
    if (current == kMixedSpacing) {
        op->SetLetterSpacing(kMixedSpacing, up ? 1 : 2);
        return;
    }
    const int next = current + (up ? 2 : -2);
    // A step that would leave the range is refused, not shortened: 100 would become 102 and 99
    // would become 101, so both beep and stay.
    if (next < -50 || next > 100) {
        MessageBeep(0);
        return;
    }
    op->SetLetterSpacing(next, 0);
}

void CKivView::OnLetterSpacingUp() { StepLetterSpacing(true); }
void CKivView::OnLetterSpacingDown() { StepLetterSpacing(false); }

void CKivView::StepWidthRatio(bool up)
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    const int ratio = op->GetCurrentWidthRatio();
    // A ratio of 0 stands for 100, so the first step up from it gives 110 and the first step down
    // 90.
    const int current = ratio == 0 ? 100 : ratio;
    // The limits are tested before the step, which keeps results within 50 to 250: 240 still goes
    // to 250, and 60 to 50. Beyond them the command does nothing and gives no beep.
    if (up && current <= 240)
        op->ApplyCharSpacing(current + 10, 0);
    else if (!up && current >= 60)
        op->ApplyCharSpacing(current - 10, 0);
}

void CKivView::OnWidthRatioUp() { StepWidthRatio(true); }
void CKivView::OnWidthRatioDown() { StepWidthRatio(false); }

void CKivView::OnBaselineDown()
{
    if (KVKivOp* op = GetKivOp())
        op->ShiftBaseline(false);
}

void CKivView::OnBaselineUp()
{
    if (KVKivOp* op = GetKivOp())
        op->ShiftBaseline(true);
}

void CKivView::OnUpdateBaseline(CCmdUI* ui)
{
    KVKivOp* op = GetKivOp();
    // Unlike the other format commands here, the baseline shift also needs a selected block to be
    // enabled.
    ui->Enable(op && !ReadOnly(GetDocument()) && op->IsBlockSelected());
}

void CKivView::OnColor()
{
    KVKivOp* op = GetKivOp();
    if (!op)
        return;
    CDlgColor dialog(this);
    UINT objectFlags = 0xFFFFFFFF;
    BYTE linePattern = 0, fillPattern = 0;
    op->GetSelectionColors(&dialog.m_crLine, &dialog.m_crLineSecond, &dialog.m_crFill, &dialog.m_crFillSecond,
                           &linePattern, &fillPattern, &dialog.m_nFillKind, &objectFlags);
    dialog.m_nLinePattern = linePattern;
    dialog.m_nFillPattern = fillPattern;
    LONG textColor = 0;
    // -1 stands for no text background, both here and in the value the dialog returns.
    LONG shadeColor = -1;
    DWORD uniform = 0;
    op->GetCurrentCharColors(&textColor, &shadeColor, &uniform);
    dialog.m_crText = static_cast<COLORREF>(textColor);
    dialog.m_crTextBack = static_cast<COLORREF>(shadeColor);
    dialog.m_nFlags = static_cast<LONG>(objectFlags);
    // One polygon in the selection clears both text flags before the dialog opens.
    if (SelectionHasPolygon(*op))
        dialog.m_nFlags &= ~(CDlgColor::kTextColorFlag | CDlgColor::kTextBackFlag);
    if (dialog.DoModal() != IDOK)
        return;
    // After OK the flags are read back from the dialog; they decide which colours are applied to
    // the selection and whether the text part below runs at all.
    const LONG flags = dialog.m_nFlags;
    linePattern = static_cast<BYTE>(dialog.m_nLinePattern);
    fillPattern = static_cast<BYTE>(dialog.m_nFillPattern);
    const int fillPreset = static_cast<int>(dialog.m_nFillKind);
    op->SetSelectionColor(&dialog.m_crLine, &dialog.m_crLineSecond, &dialog.m_crFill, &dialog.m_crFillSecond,
                          &linePattern, &fillPattern, &fillPreset, static_cast<UINT>(flags));
    if (!(flags & (CDlgColor::kTextColorFlag | CDlgColor::kTextBackFlag)))
        return;
    KVCharAttrChange change;
    // Fills the whole attribute from the selection. The mask is then cleared, so that only the
    // colours set below take effect and the other fields are not written back.
    op->GetSelectionCharAttr(change, false);
    change.mask = 0;
    // A text colour of -1 is no colour and is left out of the change, even when its flag is set.
    if ((flags & CDlgColor::kTextColorFlag) && static_cast<LONG>(dialog.m_crText) != -1) {
        change.att.textColor = static_cast<LONG>(dialog.m_crText);
        change.mask |= text_mask::kTextColor;
    }
    if (flags & CDlgColor::kTextBackFlag) {
        // Colour and switch of the background are set together: -1 turns it off and stores
        // 0xFFFFFF, and another value turns it on with that colour.
        const bool off = static_cast<LONG>(dialog.m_crTextBack) == -1;
        change.att.backgroundOn = off ? 0 : 1;
        change.att.backColor = off ? 0xFFFFFF : static_cast<LONG>(dialog.m_crTextBack);
        change.mask |= text_mask::kBackColor | text_mask::kBackgroundOn;
    }
    op->ApplyCharAttr(change);
}
