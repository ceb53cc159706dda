/*
 * Implements two property pages with one class whose control ids, limits and error codes come from
 * a table, plus a dialog for numbering columns by clicking. Edits change the shared page record
 * through ForEdited, and Fill then rewrites the controls from the record's shown definition. A
 * typed count or gap takes a detour through a posted command to OnCount, while sizes arrive as
 * notifications and go to OnSizeEdited. m_bFilling keeps the controls' own echoes from being taken
 * as user edits. The numbering dialog works on a copy, which replaces the edited definitions only
 * on OK.
 */
#include "dialogs/ColumnRegionPages.h"

#include <algorithm>
#include <numeric>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "docmodel/MessageBoxes.h"
#include "layout/DrawingHelpers.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UpDown.h"
#include "platform/ui/WindowDC.h"

namespace {
constexpr UINT kApplyAllBox = 102;
// In slot order: size, gap, size, gap, size. An even slot is a column or block, an odd one the gap
// after it. The ids do not ascend, so FieldIndex has to look the slot up.
constexpr UINT kSizeFields[] = {1021, 1023, 1022, 1024, 1025};
constexpr UINT kAllBlocksText = 21913;
constexpr int kUnexpectedWindow = 2020;
// Sent as lParam of the count command. kGapTyped makes OnCount run even though the count is
// unchanged.
constexpr LPARAM kCountTyped = 1, kGapTyped = 2;
// Body order dialog.
constexpr UINT kPreviewArea = 1303, kAgainButton = 101;
constexpr COLORREF kGrey = 0x808080, kRed = 255, kBlack = 0;

// Layout sizes are kept in millimetres while the number edits work in twips, so values pass
// through Mm on the way in and Tw on the way out. Line widths stay in twips.
LONG Mm(LONG twips) { return TwipsToMillimetres(twips); }
LONG Tw(LONG mm) { return MillimetresToTwips(mm); }
}  // namespace

// Filled by position in the order LayoutPageKind declares its members, so a member added there
// shifts the values here. Line width comes before line style, hence 309 ahead of 308.
const LayoutPageKind KVDlgPCColumn::kKind = {407, 10005, 304, 305, 306, 307, 309, 308, 310, 302, 303, 314, 315,
                                             {316, 317, 318}, 344, 311, 312, 301, 8, 246, 21914, 5, false, 2006, 2006};
// Block list 0 marks the page without a list; ShownBlock and AllBlocksChosen test for it.
const LayoutPageKind KVDlgPCRegion::kKind = {417, 9998, 403, 404, 405, 406, 408, 407, 409, 401, 402, 412, 413,
                                             {414, 415, 416}, 432, 410, 411, 0, 6, 247, 21915, 10, true, 2007, 2008};

// The kind is held by reference and must outlive the page; both tables are static members.
KVDlgPCLayoutPage::KVDlgPCLayoutPage(const LayoutPageKind& kind) : CPropertyPage(kind.portraitTemplate), m_kind(kind)
{
    RegisterDialogTemplates();
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// ---- what the page shows ----

int KVDlgPCLayoutPage::ShownBlock() const
{
    if (m_kind.region || !m_kind.blockList)
        return 0;
    // Entry 0 stands for all blocks and entry 1 for the first, so entry 3 gives block 2. For entry
    // 0 or no selection the first block is shown as the sample.
    const int index = GetComboSelection(this, m_kind.blockList);
    return index >= 1 ? index - 1 : 0;
}

bool KVDlgPCLayoutPage::AllBlocksChosen() const
{
    // An empty list has no selection and also counts as all blocks. On a page without a list the
    // answer is false.
    return m_kind.blockList && GetComboSelection(this, m_kind.blockList) <= 0;
}

int KVDlgPCLayoutPage::ShownCount() const
{
    const KVPageDef& def = m_pData->Shown();
    return m_kind.region ? def.GetBlockCount() : def.GetColumnCount(ShownBlock());
}

// Sizes and gaps alternate with no gap after the last: three columns of 50 with gaps of 6 give 50,
// 6, 50, 6, 50. Column k is at 2k and its gap at 2k + 1, and FieldLimit, Fill and OnSizeEdited all
// rely on that. Columns of a block start at block * kMaxBlockColumns in the definition.
std::vector<LONG> KVDlgPCLayoutPage::ShownSizes() const
{
    const KVPageDef& def = m_pData->Shown();
    const int count = ShownCount();
    const int base = ShownBlock() * kMaxBlockColumns;
    std::vector<LONG> sizes;
    for (int i = 0; i < count; ++i) {
        sizes.push_back(m_kind.region ? def.blockExtent[i] : def.columnExtent[base + i]);
        if (i + 1 < count)
            sizes.push_back(m_kind.region ? def.blockGap[i] : def.columnGap[base + i]);
    }
    return sizes;
}

// The millimetres that sizes and gaps must share, margins taken off: paper 210 wide with margins
// of 30 leaves 150. With vertical writing the two pages exchange directions.
LONG KVDlgPCLayoutPage::Extent(const KVPageDef& def) const
{
    const LONG width = m_pData->paper.m_width - def.leftMargin - def.rightMargin;
    const LONG height = m_pData->paper.m_height - def.topMargin - def.bottomMargin;
    // Columns share the width in horizontal writing; blocks share the other extent.
    const bool alongWidth = (def.vertical == 0) != m_kind.region;
    return alongWidth ? width : height;
}

LONG KVDlgPCLayoutPage::GapField() const
{
    // An unreadable or negative gap counts as 0, so the splitting calls never receive a negative
    // typed gap.
    int gap = 0;
    return ReadDlgInt(this, m_kind.gapEdit, &gap) ? std::max(gap, 0) : 0;
}

int KVDlgPCLayoutPage::FieldIndex(UINT field) const
{
    for (int i = 0; i < 5; ++i)
        if (kSizeFields[i] == field)
            return i;
    return -1;
}

// A size may grow only at the expense of what directly follows it, and the last one only into free
// space. For 50, 6, 50, 6, 38 in an extent of 160, the first column may reach 50 + 6 + 50 = 106,
// the first gap 6 + 50 = 56, and the last column 38 + 10 = 48.
LONG KVDlgPCLayoutPage::FieldLimit(UINT field) const
{
    const int slot = FieldIndex(field);
    if (slot < 0) {
        ShowUnexpectedError(m_kind.unexpectedLimit);
        return 0;
    }
    const int column = m_nFirst + slot / 2;
    const bool gap = slot % 2 == 1;
    if (column > (m_kind.region ? kMaxColumnBlocks - 1 : kMaxBlockColumns - 1))
        return 0;
    const std::vector<LONG> sizes = ShownSizes();
    // Entries past the end read as 0, so the gap field beside a single column gets the limit 0.
    auto at = [&](size_t i) { return i < sizes.size() ? sizes[i] : 0; };
    const size_t width = static_cast<size_t>(column) * 2;
    if (gap)
        return at(width + 1) + at(width + 2);
    if (column + 1 < ShownCount())
        return at(width) + at(width + 1) + at(width + 2);
    const LONG used = std::accumulate(sizes.begin(), sizes.end(), 0L);
    const LONG free = Extent(m_pData->Shown()) - used;
    // When the sizes already exceed the extent, the last one may keep its value but not grow.
    return at(width) + (free > 0 ? free : 0);
}

void KVDlgPCLayoutPage::FillBlockList()
{
    if (!m_kind.blockList)
        return;
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(m_kind.blockList)));
    if (!list)
        return;
    list->ResetContent();
    const int blocks = m_pData->Shown().GetBlockCount();
    // Remembered so that Fill rebuilds the list only when the number of blocks changes; a rebuild
    // puts the selection back to all blocks.
    m_nListedBlocks = blocks;
    // Without blocks the list stays empty, even without the entry for all blocks.
    if (blocks == 0)
        return;
    list->AddString(LoadDialogString(kAllBlocksText));
    for (int i = 1; i <= blocks; ++i) {
        CString number;
        number.Format(u"%d", i);
        list->AddString(number);
    }
    list->SetCurSel(0);
}

// skipField names the size edit being typed in, which is left alone so that its text is not
// replaced; 0 matches no size field and refreshes them all. Does nothing before the page has both
// its data and its window.
void KVDlgPCLayoutPage::Fill(UINT skipField)
{
    if (!m_pData || !m_hWnd)
        return;
    // Writing to the controls raises the same notifications as typing, and these are ignored until
    // the flag is cleared at the end.
    m_bFilling = true;
    KVPageSetupData& data = *m_pData;
    const KVPageDef& def = data.Shown();
    SetChecked(this, kApplyAllBox, data.applyAll);
    EnableDlgItem(this, m_kind.leftBox, data.twoSided);
    EnableDlgItem(this, m_kind.rightBox, data.twoSided);
    // Target 1 leaves only the left box checked, 2 only the right one and 3 both.
    SetChecked(this, m_kind.leftBox, data.target != 2);
    SetChecked(this, m_kind.rightBox, data.target != 1);
    CheckRadioButton(m_hWnd, m_kind.horizontalRadio, m_kind.verticalRadio,
                     def.vertical ? m_kind.verticalRadio : m_kind.horizontalRadio);
    const int style = m_kind.region ? def.blockLineStyle : def.columnLineStyle;
    const LONG lineWidth = m_kind.region ? def.blockLineWidth : def.columnLineWidth;
    const LONG color = m_kind.region ? def.blockLineColor : def.columnLineColor;
    // The style and width pickers hold list indexes, so the stored values are converted here and
    // back again in OnNotify; the colour passes unchanged.
    if (CKivPickButton* picker = GetPickButton(this, m_kind.lineStyle))
        picker->SetValue(ListIndexFromLineStyle(style));
    if (CKivPickButton* picker = GetPickButton(this, m_kind.lineWidth))
        picker->SetValue(TwipsToLineWidthIndex(lineWidth));
    if (CKivPickButton* picker = GetPickButton(this, m_kind.lineColor))
        picker->SetValue(color);
    // Typed text waiting for its posted command must not be overwritten. The command clears
    // m_bEditing first and then refills both edits.
    if (!m_bEditing) {
        const bool single = m_kind.region ? def.GetBlockCount() < 2 : def.GetColumnCount(0) < 2;
        // With fewer than two columns or blocks there is no gap to show, so 6 is offered; GapField
        // hands it to the next split.
        SetDlgInt(this, m_kind.gapEdit, single ? 6 : (m_kind.region ? def.blockGap[0] : def.columnGap[0]));
    }
    if (m_nListedBlocks != def.GetBlockCount())
        FillBlockList();
    const int count = ShownCount();
    if (!m_bEditing)
        SetDlgInt(this, m_kind.countEdit, count);
    // A new count makes the old scroll position meaningless, so the window of three returns to the
    // start. Eight columns give the scroll range 0 to 5, two give 0 to 0.
    if (count != m_nShownCount) {
        m_nShownCount = static_cast<BYTE>(count);
        m_nFirst = 0;
        if (auto* scroll = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(m_kind.scroll)))) {
            scroll->SetRange32(0, std::max(count - 3, 0));
            scroll->SetPos(0);
        }
    }
    // The highest valid start is the largest count less the three shown: 6 - 3 for blocks, 8 - 3
    // for columns.
    if (m_nFirst > (m_kind.region ? 3 : 5)) {
        ShowUnexpectedError(kUnexpectedWindow);
        m_nFirst = 0;
    }
    const CString unit = LoadDialogString(m_kind.labelText);
    for (int i = 0; i < 3; ++i) {
        CString label;
        label.Format(u"%d", m_nFirst + i + 1);
        SetDlgItemText(m_hWnd, m_kind.labels[i], label + unit);
    }
    const std::vector<LONG> sizes = ShownSizes();
    for (int slot = 0; slot < 5; ++slot) {
        // With m_nFirst 2 the labels read 3, 4 and 5, and slot 3 maps to entry 7, the gap after
        // the fourth column. Fields without an entry show 0.
        const size_t index = static_cast<size_t>(m_nFirst) * 2 + static_cast<size_t>(slot);
        if (kSizeFields[slot] != skipField)
            if (CKivNumEdit* edit = GetNumEdit(this, kSizeFields[slot]))
                edit->SetValue(Tw(index < sizes.size() ? sizes[index] : 0));
    }
    // Only the fields of columns that exist can be edited.
    static constexpr int kEnabledFields[] = {0, 1, 3, 5};
    // A count of n needs 2n - 1 fields: one column uses 1, two use 3, and three or more use all
    // five. They are always the first ones in slot order.
    const int enabled = count >= 3 ? 5 : kEnabledFields[count];
    for (int slot = 0; slot < 5; ++slot)
        EnableDlgItem(this, kSizeFields[slot], slot < enabled);
    EnableDlgItem(this, m_kind.gapEdit, count > 0);
    m_bFilling = false;
}

BOOL KVDlgPCLayoutPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    BindSpin(this, m_kind.countSpin, m_kind.countEdit, 0, m_kind.maxCount);
    BindSpin(this, m_kind.gapSpin, m_kind.gapEdit, 0, 140);
    if (auto* scroll = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(m_kind.scroll))))
        scroll->SetRange32(0, 0);
    for (UINT field : kSizeFields)
        if (CKivNumEdit* edit = GetNumEdit(this, field)) {
            // Only a coarse range of 0 to 1120 mm; the real limit depends on the neighbouring
            // sizes and is applied in OnSizeEdited.
            edit->SetMinimum(0);
            edit->SetMaximum(Tw(1120));
            edit->SetUnit(g_nDefaultUnit);
        }
    if (m_pData && m_pData->twoSided) {
        SetChecked(this, m_kind.leftBox, TRUE);
        SetChecked(this, m_kind.rightBox, TRUE);
    }
    // No real count is 255, so the first Fill is bound to set the scroll range and position.
    m_nShownCount = 0xFF;
    Fill(0);
    return TRUE;
}

BOOL KVDlgPCLayoutPage::OnSetActive()
{
    // The other page edits the same record and may have changed the blocks meanwhile; -1 matches
    // no count and forces the block list to be rebuilt.
    m_nListedBlocks = -1;
    Fill(0);
    return TRUE;
}

// ---- what the page changes ----

void KVDlgPCLayoutPage::OnCount(LPARAM how)
{
    int count = 0;
    // Several commands can be queued for one change, so an unchanged count is dropped unless the
    // gap was typed. m_nLastCount starts at -1, which lets the first count through.
    if (!ReadDlgInt(this, m_kind.countEdit, &count) || (count == m_nLastCount && how != kGapTyped))
        return;
    m_nLastCount = count;
    const LONG gap = GapField();
    const RECT paper = m_pData->PaperRect();
    const bool all = AllBlocksChosen();
    const int block = ShownBlock() + 1;
    m_pData->ForEdited([&](KVPageDef& def) {
        if (m_kind.region) {
            def.SetBlockCount(paper, count, gap);
        } else {
            // Columns need a block to live in, so a definition without one first gets a single
            // block.
            if (def.GetBlockCount() == 0)
                def.SetBlockCount(paper, 1, gap);
            // Blocks are numbered from 1 in this call, with 0 meaning all of them; list entry 3 is
            // ShownBlock 2 and is passed as 3.
            def.SetColumnCount(paper, all ? 0 : block, count, gap);
        }
        def.NumberColumns();
    });
    Fill(0);
}

// Stores one typed size: it is cut to FieldLimit, later entries give up what no longer fits, and
// the whole list is written back to the edited definitions.
void KVDlgPCLayoutPage::OnSizeEdited(UINT field, LONG twips)
{
    const int slot = FieldIndex(field);
    if (slot < 0) {
        ShowUnexpectedError(m_kind.unexpectedStore);
        return;
    }
    const LONG limit = FieldLimit(field);
    LONG mm = Mm(twips);
    const LONG kept = std::clamp<LONG>(mm, 0, limit);
    if (kept != mm) {
        mm = kept;
        // The corrected value must not come back through OnNotify as a second edit.
        m_bFilling = true;
        if (CKivNumEdit* edit = GetNumEdit(this, field))
            edit->SetValue(Tw(mm));
        m_bFilling = false;
    }
    std::vector<LONG> sizes = ShownSizes();
    const size_t index = static_cast<size_t>(m_nFirst) * 2 + static_cast<size_t>(slot);
    // A field beyond the last column has nothing to store.
    if (index >= sizes.size())
        return;
    sizes[index] = mm;
    // What no longer fits is taken back from the end: small entries are passed over, others
    // shrink to the smallest size, the last one that covers the rest gives only the rest.
    LONG overflow = std::accumulate(sizes.begin(), sizes.end(), 0L) - Extent(m_pData->Shown());
    // With an extent of 150 and a smallest size of 5, raising the first entry of 50, 6, 50, 6, 38
    // to 106 gives an overflow of 56. The last entry drops to 5 and leaves 23, the gap before it
    // drops to 5 and leaves 22, and the middle column pays the rest and becomes 28. The result
    // 106, 6, 28, 5, 5 fills 150 again.
    for (size_t i = sizes.size(); overflow > 0 && i-- > 0;) {
        LONG& entry = sizes[i];
        if (overflow >= entry) {
            if (entry < m_kind.smallest + 1)
                continue;
            overflow -= entry - m_kind.smallest;
            entry = m_kind.smallest;
        } else {
            entry -= overflow;
            overflow = 0;
        }
    }
    const bool all = AllBlocksChosen();
    const int shown = ShownBlock();
    m_pData->ForEdited([&](KVPageDef& def) {
        // Entry i belongs to column i / 2 and is a gap when i is odd. The sizes come from the
        // shown block, so a block with fewer columns takes only as many as it has.
        auto write = [&](int block) {
            for (size_t i = 0; i < sizes.size(); ++i) {
                const size_t k = i / 2;
                if (m_kind.region)
                    (i % 2 ? def.blockGap[k] : def.blockExtent[k]) = sizes[i];
                else if (k < static_cast<size_t>(def.GetColumnCount(block)))
                    (i % 2 ? def.columnGap[block * kMaxBlockColumns + k] : def.columnExtent[block * kMaxBlockColumns + k]) =
                        sizes[i];
            }
        };
        if (m_kind.region || !all) {
            // For blocks the argument is ignored, as their sizes are not stored per block row.
            write(shown);
        } else {
            for (int block = 0; block < def.GetBlockCount(); ++block)
                write(block);
        }
    });
    // With both sides chosen, the left definition is made equal to the right one.
    if (m_pData->target == 3)
        m_pData->leftDef = m_pData->rightDef;
    m_nLastEdited = field;
    Fill(field);
}

// Splits the extent anew with the typed gap. The first gap argument belongs to blocks and the
// second to columns; -1 is passed for the one this page does not edit.
void KVDlgPCLayoutPage::EqualSplit()
{
    const RECT paper = m_pData->PaperRect();
    const LONG gap = GapField();
    m_pData->ForEdited([&](KVPageDef& def) {
        if (m_kind.region)
            def.RecalcColumns(0, paper, gap, -1);
        else
            def.RecalcColumns(0, paper, -1, gap);
    });
    Fill(0);
}

// Toggles a side without ever leaving both off: from 3 a click on left gives 2, and from 1 or 2 a
// click on either box gives 3. Fill then sets the checks from the target, whatever the clicked
// button did to itself.
void KVDlgPCLayoutPage::OnSide(UINT id)
{
    BYTE& target = m_pData->target;
    const bool left = id == m_kind.leftBox;
    if (target == 0)
        target = left ? 1 : 2;
    else if (target == 3)
        target = left ? 2 : 1;
    else
        target = 3;
    Fill(0);
}

BOOL KVDlgPCLayoutPage::RunBodyOrder(KVPageDef* copy)
{
    CDlgBodyOrder dialog(this);
    // The paper size and definition must be in place before DoModal, because the preview is
    // computed during initialisation.
    dialog.m_nPaperWidth = m_pData->paper.m_width;
    dialog.m_nPaperHeight = m_pData->paper.m_height;
    dialog.m_def = *copy;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    *copy = dialog.m_def;
    return TRUE;
}

BOOL KVDlgPCLayoutPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (!m_pData)
        return CPropertyPage::OnCommand(wParam, lParam);
    if (id == m_kind.countCommand && code == 0) {
        m_bEditing = false;
        OnCount(lParam);
        return TRUE;
    }
    if (code == EN_CHANGE && id == m_kind.countEdit) {
        // The work is posted so that it runs after the edit's own notification has returned.
        // Clamping can rewrite the text and raise EN_CHANGE again; OnCount drops the repeated
        // count. An empty edit fails the clamp and posts nothing.
        if (!m_bFilling && ClampDlgInt(this, id, 0, m_kind.maxCount)) {
            m_bEditing = true;
            PostMessage(WM_COMMAND, m_kind.countCommand, kCountTyped);
        }
        return TRUE;
    }
    if (code == EN_CHANGE && id == m_kind.gapEdit) {
        const LONG side = m_kind.region ? m_pData->paper.m_height : m_pData->paper.m_width;
        // The gap may take at most an eighth of the paper side, rounded down: 26 for a width of
        // 210, 37 for a height of 297.
        if (!m_bFilling && ClampDlgInt(this, id, 0, side / 8)) {
            m_bEditing = true;
            PostMessage(WM_COMMAND, m_kind.countCommand, kGapTyped);
        }
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == m_kind.blockList) {
        Fill(0);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == m_kind.horizontalRadio || id == m_kind.verticalRadio)) {
        const BYTE vertical = id == m_kind.verticalRadio ? 1 : 0;
        m_pData->ForEdited([vertical](KVPageDef& def) { def.vertical = vertical; });
        // The direction decides which extent is shared, so the old sizes no longer fit and are
        // split again.
        EqualSplit();
        return TRUE;
    }
    if (code == BN_CLICKED && id == m_kind.equalSplit) {
        EqualSplit();
        return TRUE;
    }
    if (code == BN_CLICKED && (id == m_kind.leftBox || id == m_kind.rightBox)) {
        OnSide(id);
        return TRUE;
    }
    if (code == BN_CLICKED && id == kApplyAllBox) {
        m_pData->applyAll = IsChecked(this, kApplyAllBox) ? 1 : 0;
        return TRUE;
    }
    if (code == BN_CLICKED && id == m_kind.order) {
        // Editing a copy means that Cancel leaves the record untouched; on OK the entire
        // definition is replaced, not just the order.
        KVPageDef copy = m_pData->Shown();
        if (RunBodyOrder(&copy)) {
            m_pData->ForEdited([&copy](KVPageDef& def) { def = copy; });
            Fill(0);
        }
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL KVDlgPCLayoutPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK) || !m_pData)
        return CPropertyPage::OnNotify(wParam, lParam, result);
    const UINT id = static_cast<UINT>(block->hdr.idFrom);
    const LONG value = block->value;
    if (id == m_kind.lineStyle || id == m_kind.lineWidth || id == m_kind.lineColor) {
        const bool region = m_kind.region;
        m_pData->ForEdited([&](KVPageDef& def) {
            if (id == m_kind.lineStyle)
                (region ? def.blockLineStyle : def.columnLineStyle) = static_cast<BYTE>(LineStyleFromListIndex(value));
            else if (id == m_kind.lineWidth)
                (region ? def.blockLineWidth : def.columnLineWidth) = LineWidthIndexToTwips(value);
            else
                (region ? def.blockLineColor : def.columnLineColor) = value;
        });
        return TRUE;
    }
    if (FieldIndex(id) >= 0) {
        if (!m_bFilling)
            OnSizeEdited(id, value);
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

BOOL KVDlgPCLayoutPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    SpinStep step;
    if (m_pData && ReadSpinStep(this, message, wParam, lParam, &step) && step.spin == m_kind.scroll) {
        // The window of three may not run past the last column: with eight columns the start stays
        // within 0 to 5. The message still goes on to the base class.
        const int last = std::max(ShownCount() - 3, 0);
        m_nFirst = static_cast<BYTE>(std::clamp(step.position, 0, last));
        Fill(0);
    }
    // The count spin's release acts as typing the count.
    if (m_pData && message == WM_VSCROLL && LOWORD(wParam) == SB_ENDSCROLL && lParam &&
        reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, static_cast<int>(m_kind.countSpin)))
        PostMessage(WM_COMMAND, m_kind.countCommand, kCountTyped);
    return CPropertyPage::OnWndMsg(message, wParam, lParam, result);
}

void KVDlgPCLayoutPage::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientationRule(m_hWnd, &m_nLastOrientation, m_kind.portraitTemplate, m_kind.landscapeTemplate)) {
        // After a template switch the spins are tied to their edits again and the controls
        // refilled from the record.
        RebindSpins(this, {{m_kind.countSpin, m_kind.countEdit}, {m_kind.gapSpin, m_kind.gapEdit}});
        Fill(0);
    } else {
        CPropertyPage::OnSize(type, cx, cy);
    }
}

// ---- body order ----

CDlgBodyOrder::CDlgBodyOrder(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

// Fits the paper into the marker's area at one scale and centres it. Paper of 200 by 300 in an
// area of 150 by 150 has the ratios 0.75 and 0.5; the smaller gives 100 by 150, placed 25 from the
// left. The column rectangles are fetched in paper units on each call, since the last step maps
// them in place and a second mapping would scale them twice.
void CDlgBodyOrder::ComputePreview()
{
    // Both sides are divisors below, so they are kept at 1 or more.
    m_nPaperWidth = std::max<LONG>(m_nPaperWidth, 1);
    m_nPaperHeight = std::max<LONG>(m_nPaperHeight, 1);
    m_def.GetColumnRects(m_rects, m_nPaperWidth);
    RECT area{};
    if (CWnd* marker = GetDlgItem(static_cast<int>(kPreviewArea))) {
        marker->GetWindowRect(&area);
        ScreenToClient(&area);
    }
    area.left += 4;
    area.top += 4;
    area.right -= 4;
    area.bottom -= 4;
    const float w = static_cast<float>(std::max<LONG>(area.right - area.left, 1));
    const float h = static_cast<float>(std::max<LONG>(area.bottom - area.top, 1));
    m_fScale = std::min(w / static_cast<float>(m_nPaperWidth), h / static_cast<float>(m_nPaperHeight));
    const LONG pw = static_cast<LONG>(static_cast<float>(m_nPaperWidth) * m_fScale);
    const LONG ph = static_cast<LONG>(static_cast<float>(m_nPaperHeight) * m_fScale);
    m_preview.left = area.left + (area.right - area.left - pw) / 2;
    m_preview.top = area.top + (area.bottom - area.top - ph) / 2;
    m_preview.right = m_preview.left + pw;
    m_preview.bottom = m_preview.top + ph;
    m_def.MapColumnRects(m_rects, m_preview.left, m_preview.top, m_fScale, m_fScale);
}

BOOL CDlgBodyOrder::OnInitDialog()
{
    CDialog::OnInitDialog();
    ComputePreview();
    m_nClicks = 0;
    return TRUE;
}

// Edges belong to the rectangle, so a point on a shared edge goes to the column tested first. On
// false the outputs are left as they were.
bool CDlgBodyOrder::ColumnAt(POINT point, int* block, int* column) const
{
    for (int j = 0; j < m_def.GetBlockCount(); ++j)
        for (int k = 0; k < m_def.GetColumnCount(j); ++k) {
            const RECT& r = m_rects[j * kMaxBlockColumns + k];
            if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
                *block = j;
                *column = k;
                return true;
            }
        }
    return false;
}

// The nth accepted click gives its column the number n. After one click, the column numbered 1 is
// below 2 and is ignored, while a click on the one numbered 3 makes it 2.
void CDlgBodyOrder::OnLButtonDown(UINT flags, CPoint point)
{
    int block = 0, column = 0;
    if (!ColumnAt(POINT{point.x, point.y}, &block, &column)) {
        CKivDialog::OnLButtonDown(flags, point);
        return;
    }
    // A column numbered in this pass keeps its number until "다시하기".
    if (m_def.columnOrder[block * kMaxBlockColumns + column] < m_nClicks + 1)
        return;
    m_def.SetColumnNumber(block, column, m_nClicks + 1);
    ++m_nClicks;
    Invalidate(FALSE);
}

void CDlgBodyOrder::OnPaint()
{
    CPaintDC dc(this);
    // Repaints are requested without erasing, so the old digits must be covered here first.
    dc.FillSolidRect(&m_preview, GetSysColor(COLOR_WINDOW));
    DrawThickRectFrame(dc.m_hDC, m_preview, 1, 0, kBlack);
    dc.SetBkMode(TRANSPARENT);
    for (int j = 0; j < m_def.GetBlockCount(); ++j)
        for (int k = 0; k < m_def.GetColumnCount(j); ++k) {
            RECT r = m_rects[j * kMaxBlockColumns + k];
            DrawThickRectFrame(dc.m_hDC, r, 1, 4, kGrey);
            const int number = m_def.columnOrder[j * kMaxBlockColumns + k];
            CString text;
            text.Format(u"%d", number);
            // Numbers up to m_nClicks were given in this pass and show red; the others are black.
            dc.SetTextColor(number <= m_nClicks ? kRed : kBlack);
            dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
}

BOOL CDlgBodyOrder::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kAgainButton && HIWORD(wParam) == BN_CLICKED) {
        // Only the click counter restarts; the numbers stay, turn black and can be given again.
        m_nClicks = 0;
        RECT r = m_preview;
        // The margin takes in the frame along the preview's edge.
        r.left -= 2;
        r.top -= 2;
        r.right += 2;
        r.bottom += 2;
        InvalidateRect(&r, FALSE);
        UpdateWindow();
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgBodyOrder::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate)) {
        // A size message can arrive before the controls exist. The clicks already made are kept,
        // so a rotation does not interrupt the pass.
        if (m_nPaperWidth > 0 && m_hWnd && GetDlgItem(static_cast<int>(kPreviewArea)))
            ComputePreview();
    } else {
        CKivDialog::OnSize(type, cx, cy);
    }
}
