/*
 * Holds two dialogs: one asks for a single start number, the other picks an outline numbering from
 * a run of presets in a bullet table. In the second, m_nSelected is the preset index that the
 * list, the reset button, the font choice and the command handler share, and m_rows translates
 * list rows into it. Font changes and resets act at once on the preset objects taken from the
 * table, whereas the table's outline index is written only in OnOK. SelectMatching belongs before
 * the dialog opens, since OnInitDialog shows the selection it finds.
 */
#include "dialogs/OutlineDialogs.h"

#include <climits>

#include "dialogs/CDlgFont.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kNumberEdit = 10011, kNumberSpin = 1003;
constexpr UINT kPresetList = 1277, kFontButton = 1433, kResetButton = 3, kStartBox = 1428, kStartEdit = 1429,
               kStartSpin = 1430;
}  // namespace

CDlgOutlineStartNumber::CDlgOutlineStartNumber(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgOutlineStartNumber::OnInitDialog()
{
    CDialog::OnInitDialog();
    BindSpin(this, kNumberSpin, kNumberEdit, 1, kHighest, m_nStart);
    SetDlgInt(this, kNumberEdit, m_nStart);
    m_bInitialised = true;
    return TRUE;
}

BOOL CDlgOutlineStartNumber::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kNumberEdit && HIWORD(wParam) == EN_CHANGE) {
        // Corrected while typing: above 256 is 256, 0 and below is 1.
        if (m_bInitialised)
            ClampDlgInt(this, kNumberEdit, 1, kHighest);
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgOutlineStartNumber::OnOK()
{
    int start = 0;
    // The limits here accept every int, so this only refuses text that cannot be read as one; the
    // range 1 to kHighest is kept by the clamping in OnCommand.
    if (!CheckDlgIntRange(this, kNumberEdit, INT_MIN, INT_MAX, &start))
        return;
    m_nStart = start;
    EndDialog(IDOK);
}

void CDlgOutlineStartNumber::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kNumberSpin, kNumberEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- outline presets ----

CDlgOutlineType::CDlgOutlineType(KVBulletArray* table, CWnd* parent) : CKivDialog(IDD, parent), m_pTable(table)
{
    RegisterDialogTemplates();
    for (int i = 0; i < kPresets; ++i)
        m_presets[i] = table ? table->GetAt(kFirstPreset + i) : nullptr;
    // Turns the table's index into a preset index, which may lie outside the array; OnInitDialog
    // then falls back to 0. OnOK adds kFirstPreset again.
    m_nSelected = table ? table->m_outlineIndex - kFirstPreset : 0;
}

void CDlgOutlineType::SelectMatching(const KVBullet& numbering)
{
    if (numbering.IsSymbolBullet())
        return;
    // An exact match is sought through all presets first. Otherwise an earlier preset with the
    // same m_preset could be overwritten although an equal one stands further on.
    for (int i = 0; i < kPresets; ++i)
        if (m_presets[i] && KVBullet::IsEqual(*m_presets[i], numbering)) {
            m_nSelected = i;
            return;
        }
    // With no equal preset, the first one with the same m_preset takes over the given contents and
    // is selected. If there is none, the selection stays.
    for (int i = 0; i < kPresets; ++i)
        if (m_presets[i] && m_presets[i]->m_preset == numbering.m_preset) {
            m_presets[i]->Clear();
            m_presets[i]->CopyFrom(numbering);
            m_nSelected = i;
            return;
        }
}

void CDlgOutlineType::FillList()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(kPresetList)));
    if (!list)
        return;
    list->ResetContent();
    // Missing presets get no row, so row and index can differ: with only preset 1 missing, row 1
    // stands for preset 2. This relies on the list box keeping the order of the AddString calls.
    m_rows.clear();
    for (int i = 0; i < kPresets; ++i) {
        if (!m_presets[i])
            continue;
        CString text;
        m_presets[i]->FormatNumberText(text, 1);
        list->AddString(text);
        m_rows.push_back(i);
    }
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row] == m_nSelected)
            list->SetCurSel(static_cast<int>(row));
}

void CDlgOutlineType::EnableReset()
{
    const KVBullet* preset = m_nSelected >= 0 && m_nSelected < kPresets ? m_presets[m_nSelected] : nullptr;
    EnableDlgItem(this, kResetButton, preset && preset->m_modified);
}

void CDlgOutlineType::DoDataExchange(BOOL saveAndValidate)
{
    if (!saveAndValidate) {
        SetChecked(this, kStartBox, m_bUseStart);
        SetDlgInt(this, kStartEdit, m_nStart);
        return;
    }
    // CDialog::OnOK comes here through UpdateData; an unreadable start number keeps the last one
    // stored.
    m_bUseStart = IsChecked(this, kStartBox);
    int start = 0;
    if (ReadDlgInt(this, kStartEdit, &start))
        m_nStart = start;
}

BOOL CDlgOutlineType::OnInitDialog()
{
    m_bStartFocus = 1;  // the dialog's own writes are no typing
    CDialog::OnInitDialog();
    CenterWindow();
    // ChooseFont and OnCommand index m_presets directly with m_nSelected, so it must be in range
    // from here on.
    if (m_nSelected < 0 || m_nSelected >= kPresets)
        m_nSelected = 0;
    FillList();
    EnableReset();
    BindSpin(this, kStartSpin, kStartEdit, 1, CDlgOutlineStartNumber::kHighest, m_nStart);
    EnableDlgItem(this, kStartEdit, m_bUseStart);
    EnableDlgItem(this, kStartSpin, m_bUseStart);
    m_bStartFocus = 0;
    return TRUE;
}

INT_PTR CDlgOutlineType::RunFontDialog(CDlgFont& dialog) { return dialog.DoModal(); }

void CDlgOutlineType::ChooseFont()
{
    KVBullet* preset = m_presets[m_nSelected];
    KVBulletLevel* level = preset ? preset->GetLevel(static_cast<int>(m_nLevel)) : nullptr;
    if (!level)
        return;
    CDlgFont font(this);
    font.m_att = level->m_att;
    font.m_mask = 0xFFFFFF;
    if (const KVFontRecord* face = FindFontRecord(level->m_face1))
        font.m_hangulFace = *face;
    if (const KVFontRecord* face = FindFontRecord(level->m_face2))
        font.m_latinFace = *face;
    if (RunFontDialog(font) != IDOK)
        return;
    // The font goes to every level of the preset.
    for (int i = 0; i < KVBullet::kMaxLevels; ++i)
        if (KVBulletLevel* each = preset->GetLevel(i)) {
            // Bits 0x1 and 0x2 decide whether each face name is replaced; m_att and m_mask go to
            // the level regardless.
            if (font.m_mask & 0x1)
                each->m_face1 = font.m_hangulFace.logFont.lfFaceName;
            if (font.m_mask & 0x2)
                each->m_face2 = font.m_latinFace.logFont.lfFaceName;
            each->m_att = font.m_att;
            each->m_mask = font.m_mask;
        }
    preset->m_modified = 1;
    EnableReset();
}

BOOL CDlgOutlineType::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kPresetList && code == LBN_SELCHANGE) {
        auto* list = dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(kPresetList)));
        const int row = list ? list->GetCurSel() : LB_ERR;
        if (row >= 0 && row < static_cast<int>(m_rows.size())) {
            m_nSelected = m_rows[static_cast<size_t>(row)];
            EnableReset();
        }
        return TRUE;
    }
    if (id == kStartBox && code == BN_CLICKED) {
        m_bUseStart = IsChecked(this, kStartBox);
        EnableDlgItem(this, kStartEdit, m_bUseStart);
        EnableDlgItem(this, kStartSpin, m_bUseStart);
        return TRUE;
    }
    if (id == kStartEdit && code == EN_CHANGE) {
        int start = 0;
        // Numbers below 1 are ignored. The number itself goes to m_nStart; the preset is only
        // marked as modified, which enables the reset button.
        if (!m_bStartFocus && ReadDlgInt(this, kStartEdit, &start) && start >= 1) {
            m_nStart = start;
            if (KVBullet* preset = m_presets[m_nSelected])
                preset->m_modified = 1;
            EnableReset();
        }
        return TRUE;
    }
    if (id == kResetButton && code == BN_CLICKED) {
        if (KVBullet* preset = m_presets[m_nSelected]) {
            // Reloads the preset under its own number, then rebuilds the list because its text may
            // have changed; FillList also restores the selection that ResetContent drops. m_nStart
            // isn't touched.
            preset->LoadPreset(preset->m_preset);
            FillList();
            EnableReset();
        }
        return TRUE;
    }
    if (id == kFontButton && code == BN_CLICKED) {
        ChooseFont();
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgOutlineType::OnOK()
{
    // The index is stored before CDialog::OnOK, which reads the start controls and closes the
    // dialog.
    if (m_pTable)
        m_pTable->m_outlineIndex = m_nSelected + kFirstPreset;
    CDialog::OnOK();
}

void CDlgOutlineType::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kStartSpin, kStartEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}
