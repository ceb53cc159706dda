/*
 * Edits character formatting held in m_att, with m_mask telling which attributes are definite. A
 * clear style bit shows as an indeterminate box, and a box left that way has its bit cleared again
 * at the end. Faces, sizes and colours are stored as soon as OnNotify receives them, while style
 * boxes, shading, script and ratios stay in their controls until OnOK calls ReadBack.
 * m_bInitialised holds back the handlers until OnInitDialog has filled everything.
 */
#include "dialogs/CDlgFont.h"

#include <algorithm>
#include <cstring>

#include "dialogs/CKivFontCombo.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "docmodel/KVAppEnv.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kHangulFace = 201, kLatinFace = 202, kHangulSize = 203, kLatinSize = 205;
constexpr UINT kTextColor = 222, kBackOn = 221, kBackColor = 223;
constexpr UINT kHangulRatio = 10011, kHangulRatioSpin = 1003, kLatinRatio = 10012, kLatinRatioSpin = 1004;
constexpr UINT kScript = 204, kPlain = 207, kShadeLight = 215, kShadeDark = 216, kDensityFirst = 217,
               kDensityLast = 220;
constexpr int kMinSize = 35, kMaxSize = 35243;

// The style boxes after "보통체": mask bit and shape bit.
struct StyleBox {
    UINT id;
    DWORD mask;
    WORD shape;
};
// Filling, clicking and reading back all walk this table. OnCommand recognises the boxes by the
// range 208 to 214, so a box with an id outside it would need a change there too.
constexpr StyleBox kStyleBoxes[] = {
    {208, text_mask::kBold, text_shape::kBold},           {209, text_mask::kItalic, text_shape::kItalic},
    {210, text_mask::kUnderline, text_shape::kUnderline}, {211, text_mask::kStrikeout, text_shape::kStrikeout},
    {212, text_mask::kReverse, text_shape::kReverse},     {213, text_mask::kOutline, text_shape::kOutline},
    {214, text_mask::kShaded, text_shape::kShaded},
};
constexpr UINT kShadeBox = 214;

// Returns the raw state, because callers must tell indeterminate from unchecked.
UINT Check(const CWnd* d, UINT id) { return IsDlgButtonChecked(d->m_hWnd, static_cast<int>(id)); }

void Enable(CWnd* d, UINT id, BOOL enable)
{
    if (CWnd* c = d->GetDlgItem(static_cast<int>(id)))
        c->EnableWindow(enable);
}

// A two-state box cannot show the third state, so its button type, held in the low four style
// bits, is switched to BS_AUTO3STATE first.
void MakeIndeterminate(CWnd* d, UINT id)
{
    if (CWnd* box = d->GetDlgItem(static_cast<int>(id)))
        box->ModifyStyle(0xF, BS_AUTO3STATE);
    CheckDlgButton(d->m_hWnd, static_cast<int>(id), BST_INDETERMINATE);
}
}  // namespace

CDlgFont::CDlgFont(CWnd* parent) : CKivDialog(IDD, parent)
{
    RegisterDialogTemplates();
    // The program setting decides whether Latin follows Hangul; without an environment the member
    // keeps its default.
    if (const KVAppEnv* env = GetAppEnv())
        m_bLatinFollows = env->dualFaceAssign != 0;
}

void CDlgFont::EnableShade(BOOL enable)
{
    // Relies on the ids 215 to 220 being consecutive: light, dark and the four densities.
    for (UINT id = kShadeLight; id <= kDensityLast; ++id)
        Enable(this, id, enable);
}

BOOL CDlgFont::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    const BOOL withVertical = GetAppEnv() ? GetAppEnv()->faceListWithVertical : FALSE;
    if (auto* hangul = dynamic_cast<CKivFontCombo*>(GetDlgItem(kHangulFace))) {
        // Without the mask bit the selection has no single face, and null is passed instead of
        // whatever m_hangulFace happens to hold. The sizes below use 0 in the same way.
        hangul->FillFaces(1, withVertical);
        hangul->SelectFace((m_mask & text_mask::kFaceWide) ? &m_hangulFace : nullptr);
    }
    if (auto* latin = dynamic_cast<CKivFontCombo*>(GetDlgItem(kLatinFace))) {
        latin->FillFaces(0, withVertical);
        latin->SelectFace((m_mask & text_mask::kFaceLatin) ? &m_latinFace : nullptr);
    }
    if (auto* size = dynamic_cast<CKivFontSizeCombo*>(GetDlgItem(kHangulSize)))
        size->SetSize((m_mask & text_mask::kSizeWide) ? m_att.sizeWide : 0);
    if (auto* size = dynamic_cast<CKivFontSizeCombo*>(GetDlgItem(kLatinSize)))
        size->SetSize((m_mask & text_mask::kSizeLatin) ? m_att.sizeLatin : 0);
    BindSpin(this, kHangulRatioSpin, kHangulRatio, 25, 250);
    BindSpin(this, kLatinRatioSpin, kLatinRatio, 25, 250);
    // A stored ratio of 0 stands for the normal 100 percent.
    if (m_mask & text_mask::kWidthWide)
        GetSpin(this, kHangulRatioSpin)->SetPos(m_att.widthWide ? m_att.widthWide : 100);
    if (m_mask & text_mask::kWidthLatin)
        GetSpin(this, kLatinRatioSpin)->SetPos(m_att.widthLatin ? m_att.widthLatin : 100);
    AddComboStrings(this, kScript, {21810, 21681, 21682});
    // A script value of 3 matches none of the three entries, so nothing is selected.
    if (m_mask & text_mask::kScript)
        if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kScript)))
            list->SetCurSel((m_att.shape & text_shape::kScript) == 3 ? -1 : (m_att.shape & text_shape::kScript));
    if (m_mask & text_mask::kShadeDarker)
        CheckDlgButton(m_hWnd, (m_att.shape & text_shape::kShadeDarker) ? kShadeDark : kShadeLight, BST_CHECKED);
    // The density step sits from bit 8 upward and counts from the first button: step 2 checks
    // button 219.
    if (m_mask & text_mask::kShadeStep)
        CheckDlgButton(m_hWnd, static_cast<int>(kDensityFirst) + ((m_att.shape & text_shape::kShadeStep) >> 8),
                       BST_CHECKED);
    // Any bit above the low six means that some style is set; otherwise the text counts as plain
    // and shading is disabled.
    if (m_att.shape & ~0x3F) {
        for (const StyleBox& box : kStyleBoxes)
            CheckDlgButton(m_hWnd, static_cast<int>(box.id), (m_att.shape & box.shape) ? BST_CHECKED : BST_UNCHECKED);
        EnableShade((m_att.shape & text_shape::kShaded) != 0);
    } else {
        CheckDlgButton(m_hWnd, kPlain, BST_CHECKED);
        EnableShade(FALSE);
    }
    // Comes after the definite states, which would otherwise overwrite the indeterminate marks. An
    // undecided shade box also disables the shading controls.
    if (!(m_mask & text_mask::kPlain))
        MakeIndeterminate(this, kPlain);
    for (const StyleBox& box : kStyleBoxes)
        if (!(m_mask & box.mask)) {
            MakeIndeterminate(this, box.id);
            if (box.id == kShadeBox)
                EnableShade(FALSE);
        }
    if (CKivPickButton* text = GetPickButton(this, kTextColor))
        text->SetValue(m_att.textColor);
    CKivPickButton* back = GetPickButton(this, kBackColor);
    if (back)
        back->SetValue(m_att.backColor);
    if (m_mask & text_mask::kBackgroundOn) {
        CheckDlgButton(m_hWnd, kBackOn, m_att.backgroundOn ? BST_CHECKED : BST_UNCHECKED);
        Enable(this, kBackColor, m_att.backgroundOn != 0);
    } else {
        MakeIndeterminate(this, kBackOn);
        Enable(this, kBackColor, FALSE);
    }
    // Must stay below the background block, which may just have enabled the colour picker that is
    // disabled here.
    if (m_bSingleFace)
        for (UINT id : {kLatinFace, kLatinSize, kHangulRatio, kLatinRatio, kScript, kBackOn, kBackColor})
            Enable(this, id, FALSE);
    // From here on commands, notifications and OK take effect; before this the controls were only
    // being filled.
    m_bInitialised = 1;
    CreateSoftKeyBar();
    return m_wndSoftKeyBar.m_hWnd ? TRUE : -1;
}

BOOL CDlgFont::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->code != static_cast<UINT>(NM_CLICK) || !m_bInitialised)
        return CKivDialog::OnNotify(wParam, lParam, result);
    const UINT id = static_cast<UINT>(hdr->idFrom);
    // The face lists send a different structure from the other controls, so the id decides which
    // cast is used.
    if (id == kHangulFace || id == kLatinFace) {
        const auto* block = reinterpret_cast<const NMFONTFACE*>(lParam);
        const auto* record = reinterpret_cast<const KVFontRecord*>(block->record);
        if (!record || block->record == -1)
            return TRUE;  // no face chosen
        if (id == kHangulFace) {
            m_hangulFace = *record;
            m_mask |= text_mask::kFaceWide;
            // The link works in one direction: a Hangul choice is copied to Latin and shown there,
            // but a Latin choice leaves Hangul as it is. Sizes behave alike.
            if (m_bLatinFollows) {
                m_latinFace = *record;
                m_mask |= text_mask::kFaceLatin;
                if (auto* latin = dynamic_cast<CKivFontCombo*>(GetDlgItem(kLatinFace)))
                    latin->SelectFace(record);
            }
        } else {
            m_latinFace = *record;
            m_mask |= text_mask::kFaceLatin;
        }
        return TRUE;
    }
    const auto* value = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    switch (id) {
    case kHangulSize: {
        // Sizes are held within 35 and 35243, so 20 becomes 35 and the result fits a WORD.
        const WORD size = static_cast<WORD>(std::clamp<LONG>(value->value, kMinSize, kMaxSize));
        m_att.sizeWide = size;
        m_mask |= text_mask::kSizeWide;
        if (m_bLatinFollows) {
            m_att.sizeLatin = size;
            m_mask |= text_mask::kSizeLatin;
            if (auto* latin = dynamic_cast<CKivFontSizeCombo*>(GetDlgItem(kLatinSize)))
                latin->SetSize(size);
        }
        return TRUE;
    }
    case kLatinSize:
        m_att.sizeLatin = static_cast<WORD>(std::clamp<LONG>(value->value, kMinSize, kMaxSize));
        m_mask |= text_mask::kSizeLatin;
        return TRUE;
    case kTextColor:
        m_att.textColor = value->value;
        m_mask |= text_mask::kTextColor;
        return TRUE;
    case kBackColor:
        m_att.backColor = value->value;
        m_mask |= text_mask::kBackColor;
        return TRUE;
    default: return CKivDialog::OnNotify(wParam, lParam, result);
    }
}

// Keeps "plain" and the style boxes consistent. Clicking "plain" clears all styles and checks
// "plain" again, so it cannot be switched off by its own click.
void CDlgFont::OnStyleBox(UINT id)
{
    if (id == kPlain) {
        CheckDlgButton(m_hWnd, kPlain, BST_CHECKED);
        for (const StyleBox& box : kStyleBoxes)
            CheckDlgButton(m_hWnd, static_cast<int>(box.id), BST_UNCHECKED);
        EnableShade(FALSE);
        return;
    }
    bool anyChecked = false, anyIndeterminate = false;
    for (const StyleBox& box : kStyleBoxes) {
        anyChecked |= Check(this, box.id) == static_cast<UINT>(BST_CHECKED);
        anyIndeterminate |= Check(this, box.id) == static_cast<UINT>(BST_INDETERMINATE);
    }
    // One checked style is enough to rule out "plain". With none checked but some undecided,
    // "plain" is undecided too; only when all seven are off is it checked.
    if (anyChecked)
        CheckDlgButton(m_hWnd, kPlain, BST_UNCHECKED);
    else if (anyIndeterminate)
        MakeIndeterminate(this, kPlain);
    else
        CheckDlgButton(m_hWnd, kPlain, BST_CHECKED);
    if (id == kShadeBox)
        EnableShade(Check(this, kShadeBox) == static_cast<UINT>(BST_CHECKED));
}

BOOL CDlgFont::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // Filling the controls can itself raise commands; they are swallowed so that they do not alter
    // m_att.
    if (!m_bInitialised)
        return TRUE;  // nothing until the controls are filled
    if (code == BN_CLICKED && id == kBackOn) {
        m_att.backgroundOn = Check(this, kBackOn) == static_cast<UINT>(BST_CHECKED) ? 1 : 0;
        Enable(this, kBackColor, m_att.backgroundOn != 0);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kPlain || (id >= 208 && id <= kShadeBox))) {
        OnStyleBox(id);
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

// Turns the control states into m_att and m_mask. For an undecided control the mask bit is
// cleared, so the value left in m_att no longer counts as definite.
void CDlgFont::ReadBack()
{
    const UINT plain = Check(this, kPlain);
    if (plain == static_cast<UINT>(BST_INDETERMINATE))
        m_mask &= ~text_mask::kPlain;
    else
        m_mask |= text_mask::kPlain;
    for (const StyleBox& box : kStyleBoxes) {
        const UINT state = Check(this, box.id);
        // The shape bit is left as it was; only the mask says that it is undecided.
        if (state == static_cast<UINT>(BST_INDETERMINATE)) {
            m_mask &= ~box.mask;
            continue;
        }
        m_mask |= box.mask;
        m_att.shape = static_cast<WORD>(state == static_cast<UINT>(BST_CHECKED) ? (m_att.shape | box.shape)
                                                                                : (m_att.shape & ~box.shape));
    }
    if (Check(this, kShadeBox) == static_cast<UINT>(BST_CHECKED)) {
        // All three bits are set first; darkness and density are taken back below if none of their
        // buttons is checked.
        m_mask |= text_mask::kShaded | text_mask::kShadeDarker | text_mask::kShadeStep;
        m_att.shape |= text_shape::kShaded;
        if (Check(this, kShadeDark) == static_cast<UINT>(BST_CHECKED))
            m_att.shape |= text_shape::kShadeDarker;
        else if (Check(this, kShadeLight) == static_cast<UINT>(BST_CHECKED))
            m_att.shape &= static_cast<WORD>(~text_shape::kShadeDarker);
        else
            m_mask &= ~text_mask::kShadeDarker;
        // The result is 0 when no density is checked. Otherwise button 219 gives step 2, stored as
        // 0x200 after the old step is cleared.
        const int density = GetCheckedRadioButton(m_hWnd, kDensityFirst, kDensityLast);
        if (density)
            m_att.shape = static_cast<WORD>((m_att.shape & ~text_shape::kShadeStep) |
                                            ((density - static_cast<int>(kDensityFirst)) << 8));
        else
            m_mask &= ~text_mask::kShadeStep;
    }
    auto* script = dynamic_cast<CComboBox*>(GetDlgItem(kScript));
    const int sel = script ? script->GetCurSel() : CB_ERR;
    // A missing list and an empty selection are treated alike: the script is left undecided.
    if (sel == CB_ERR) {
        m_mask &= ~text_mask::kScript;
    } else {
        m_mask |= text_mask::kScript;
        m_att.shape = static_cast<WORD>((m_att.shape & ~text_shape::kScript) | (sel & text_shape::kScript));
    }
    for (auto [edit, bit, field] : {std::tuple{kHangulRatio, text_mask::kWidthWide, &m_att.widthWide},
                                    std::tuple{kLatinRatio, text_mask::kWidthLatin, &m_att.widthLatin}}) {
        int v = 0;
        // An unreadable entry or 0 leaves the ratio undecided. Other values are limited to 25 to
        // 250, so 300 becomes 250, which still fits a BYTE.
        if (ReadDlgInt(this, edit, &v) && v != 0) {
            m_mask |= bit;
            *field = static_cast<BYTE>(std::clamp(v, 25, 250));
        } else {
            m_mask &= ~bit;
        }
    }
    // Switching the background off is a definite choice, but its colour then does not matter and
    // loses its bit. Switched on, both count; undecided, neither does.
    const UINT back = Check(this, kBackOn);
    if (back == static_cast<UINT>(BST_UNCHECKED)) {
        m_mask = (m_mask | text_mask::kBackgroundOn) & ~text_mask::kBackColor;
        m_att.backgroundOn = 0;
    } else if (back == static_cast<UINT>(BST_CHECKED)) {
        m_mask |= text_mask::kBackgroundOn | text_mask::kBackColor;
        m_att.backgroundOn = 1;
    } else {
        m_mask &= ~(text_mask::kBackgroundOn | text_mask::kBackColor);
    }
}

void CDlgFont::OnOK()
{
    // An OK before the controls are filled is ignored, since ReadBack would take empty controls
    // for the user's choices.
    if (!m_bInitialised)
        return;
    ReadBack();
    EndDialog(IDOK);
}

void CDlgFont::OnSize(UINT type, int cx, int cy)
{
    // After a change of orientation the spins are tied to their ratio fields again; otherwise the
    // base class handles the size.
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kHangulRatioSpin, kHangulRatio}, {kLatinRatioSpin, kLatinRatio}});
    else
        CKivDialog::OnSize(type, cx, cy);
}
