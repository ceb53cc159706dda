/*
 * Collects a text frame's border choices while the sheet is open, then rebuilds each frame's
 * outline shape from them. SetAttributes and LoadFromObject fill the members before OnInitDialog
 * shows them; clicks and margin edits then update those members. SwitchBorderShapeType also writes
 * pen and shadow into the shared attribute record and flags them in the mask, and OnSetActive
 * rereads the shadow from that record. ApplyToObject finally uses the collected type and margins,
 * leaving ReplaceShape to decide whether the old shape object survives.
 */
#include "dialogs/KVDrBorderPage.h"

#include "dialogs/CKivDialog.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "layout/DrawingHelpers.h"
#include "platform/base/MulDiv.h"

namespace {
constexpr UINT kMarginEdit = 1093, kAutoHeight = 1276, kAutoWidth = 1277, kNoBorderBox = 1278;

bool In(LONG code, LONG low, LONG high) { return code >= low && code <= high; }

// Windows keeps a button's kind in the low four style bits, so 0xF clears the old kind before the
// new one goes in. Without that, BS_AUTOCHECKBOX (3) and BS_AUTO3STATE (6) would merge into 7.
void SetBoxStyle(CWnd* page, UINT id, bool threeState)
{
    if (CWnd* box = page->GetDlgItem(static_cast<int>(id)))
        box->ModifyStyle(0xF, threeState ? BS_AUTO3STATE : BS_AUTOCHECKBOX);
}

void Enable(CWnd* page, UINT id, bool enable)
{
    if (CWnd* c = page->GetDlgItem(static_cast<int>(id)))
        c->EnableWindow(enable);
}
}  // namespace

// The ranges do not overlap, so the order of the tests does not matter. The page's own two types
// lie in different groups: 0 gives 1 and 200 gives 2. Codes in the gaps, such as 130 or 250, and
// the initial type -1 give 0, on which ReplaceShape stops without a result.
int OutlineShapeClassGroup(LONG code)
{
    if (In(code, 0, 128) || code == 313 || code == 318)
        return 1;
    if (In(code, 200, 241))
        return 2;
    if (code == 129 || In(code, 300, 302) || In(code, 305, 307) || In(code, 310, 312) || code == 315 || code == 316)
        return 3;
    if (In(code, 400, 436))
        return 4;
    if (In(code, 500, 571) || In(code, 600, 621))
        return 5;
    if (code == 303 || code == 304 || code == 308 || code == 309 || code == 314 || code == 317 || code == 319)
        return 6;
    return 0;
}

KVDrBorderPage::KVDrBorderPage() : CPropertyPage(IDD) { RegisterDialogTemplates(); }

// The three pointers are kept, so their targets must stay alive as long as the page uses them. The
// shade values are copies, and keep their defaults when attributes is null.
void KVDrBorderPage::SetAttributes(KVGrapAttMask* mask, KVGrapAtt* attributes, int* borderShapeType)
{
    m_pMask = mask;
    m_pAtt = attributes;
    m_pBorderShapeType = borderShapeType;
    if (!m_pAtt)
        return;
    const KVDShade& shade = m_pAtt->m_shade;
    m_crShade = shade.foreColor;
    m_nShadePattern = shade.pattern;
    m_bShadeOn = static_cast<LONG>(shade.shadowOn);
    m_nShadeX = shade.offsetX;
    m_nShadeY = shade.offsetY;
}

// Call it after SetAttributes, or the type is not passed on through m_pBorderShapeType, and before
// OnInitDialog, which puts the top margin into the edit.
void KVDrBorderPage::LoadFromObject(const KVTemplate* shape)
{
    if (!shape)
        return;
    RECT margins;
    shape->GetTextMargins(&margins);
    m_nMarginLeft = margins.left;
    m_nMarginTop = margins.top;
    m_nMarginRight = margins.right;
    m_nMarginBottom = margins.bottom;
    m_nBorderShapeType = shape->GetShapeType();
    if (m_pBorderShapeType)
        *m_pBorderShapeType = static_cast<int>(m_nBorderShapeType);
}

BOOL KVDrBorderPage::OnSetActive()
{
    if (m_pAtt) {
        // The line and fill page may have changed the shadow meanwhile.
        m_nShadePattern = m_pAtt->m_shade.pattern;
        m_bShadeOn = static_cast<LONG>(m_pAtt->m_shade.shadowOn);
        m_nShadeX = m_pAtt->m_shade.offsetX;
        m_nShadeY = m_pAtt->m_shade.offsetY;
    }
    return CPropertyPage::OnSetActive();
}

void KVDrBorderPage::DoDataExchange(BOOL saveAndValidate)
{
    const std::pair<UINT, LONG*> boxes[] = {{kAutoHeight, &m_nAutoHeight}, {kAutoWidth, &m_nAutoWidth},
                                            {kNoBorderBox, &m_nNoBorder}};
    for (auto [id, state] : boxes) {
        if (saveAndValidate) {
            *state = static_cast<LONG>(IsDlgButtonChecked(m_hWnd, static_cast<int>(id)));
        } else {
            // A two-state box cannot show the third state, so the style has to change before the
            // check is set.
            if (*state == BST_INDETERMINATE)
                SetBoxStyle(this, id, true);
            CheckDlgButton(m_hWnd, static_cast<int>(id), static_cast<UINT>(*state));
        }
    }
}

BOOL KVDrBorderPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();  // the check states into the boxes
    if (CKivNumEdit* edit = GetNumEdit(this, kMarginEdit)) {
        edit->SetMinimum(0);
        edit->SetUnit(kUnitPoint);
        edit->SetValue(m_nMarginTop);
    }
    SetBoxStyle(this, kAutoHeight, m_bThirdStateAuto != 0);
    SetBoxStyle(this, kAutoWidth, m_bThirdStateAuto != 0);
    SetBoxStyle(this, kNoBorderBox, m_bThirdStateNoBorder != 0);
    if (m_nBorderShapeType != kNoBorder)
        Enable(this, kAutoWidth, false);  // a bordered frame has no automatic width
    // Set last: until then OnCommand does not act on the boxes and OnNotify drops margin values,
    // so filling the controls cannot count as a user's change.
    m_bInitialised = 1;
    return TRUE;
}

// A click settles a mixed box: it becomes two-state, and whatever is not plainly checked, the
// third state included, is forced to unchecked before DoDataExchange reads the boxes back.
void KVDrBorderPage::OnAutoBox(UINT id, LONG* clicked)
{
    *clicked = 1;
    SetBoxStyle(this, id, false);
    if (IsDlgButtonChecked(m_hWnd, static_cast<int>(id)) != static_cast<UINT>(BST_CHECKED))
        CheckDlgButton(m_hWnd, static_cast<int>(id), BST_UNCHECKED);
    DoDataExchange(TRUE);
}

void KVDrBorderPage::SwitchBorderShapeType(LONG type)
{
    if (!m_bInitialised || !m_pAtt || !m_pMask)
        return;
    KVDPen& pen = m_pAtt->m_pen;
    if (type != m_nBorderShapeType) {
        if (m_nBorderShapeType == kNoBorder && m_nMarginTop == 0) {
            // One millimetre in twips: 14400 / 254 is 56.69, rounded to 57. Only a frame that had
            // no border and a zero top margin gets it, on all four sides.
            const LONG mm = MulDiv(1, 14400, 254);
            m_nMarginLeft = m_nMarginTop = m_nMarginRight = m_nMarginBottom = mm;
            if (CKivNumEdit* edit = GetNumEdit(this, kMarginEdit))
                edit->SetValue(mm);
            m_bMarginsChanged = 1;
        }
        if (type != kNoBorder) {
            // Only zero values are replaced here, so a width or pattern already chosen stays. Each
            // replacement is marked in the mask, because only marked groups reach the selected
            // objects.
            if (pen.style == 0) {
                pen.style = 1;
                m_pMask->lineStyle = 1;
            }
            if (pen.GetEffectiveWidth(FALSE) == 0) {
                pen.width = LineWidthIndexToTwips(1);
                pen.UpdateWidthMetrics();
                m_pMask->widthValue = pen.width;
                m_pMask->lineWidth = 1;
            }
            if (pen.pattern == 0) {
                pen.pattern = 2;
                m_pMask->linePattern = 1;
            }
        }
    }
    m_nBorderShapeType = type;
    if (m_pBorderShapeType)
        *m_pBorderShapeType = static_cast<int>(type);
    m_bShapeTypeChanged = 1;
    // The border comes without a shadow.
    const bool hadOffset = m_nShadeX != 0 || m_nShadeY != 0;
    m_nShadeX = m_nShadeY = 0;
    m_pAtt->m_shade.shadowOn = 0;
    if (hadOffset)
        m_pAtt->m_shade.offsetX = m_pAtt->m_shade.offsetY = 0;
    m_pMask->shadeOffsets = hadOffset ? 1 : 0;
    if (pen.style != 1) {
        pen.style = 1;
        m_pMask->lineStyle = 1;
    }
    if (hadOffset)
        if (CKivNumEdit* edit = GetNumEdit(this, kMarginEdit))
            edit->SetValue(m_nMarginTop);
    if (type != kNoBorder)
        Enable(this, kAutoWidth, false);
}

BOOL KVDrBorderPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && m_bInitialised) {
        if (id == kAutoHeight) {
            OnAutoBox(id, &m_bAutoHeightClicked);
            return TRUE;
        }
        if (id == kAutoWidth) {
            OnAutoBox(id, &m_bAutoWidthClicked);
            return TRUE;
        }
        if (id == kNoBorderBox) {
            DoDataExchange(TRUE);
            // The third state counts as not checked and so selects kPlainBorder.
            const bool noBorder = IsDlgButtonChecked(m_hWnd, kNoBorderBox) == static_cast<UINT>(BST_CHECKED);
            SwitchBorderShapeType(noBorder ? kNoBorder : kPlainBorder);
            // Must follow the switch, which disables the width box for a border but never enables
            // it again.
            Enable(this, kAutoWidth, noBorder);
            SetBoxStyle(this, kNoBorderBox, false);
            if (!noBorder)
                CheckDlgButton(m_hWnd, kNoBorderBox, BST_UNCHECKED);
            DoDataExchange(TRUE);
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL KVDrBorderPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (block && block->hdr.idFrom == kMarginEdit && block->hdr.code == static_cast<UINT>(NM_CLICK)) {
        if (m_bInitialised) {
            m_bMarginsChanged = 1;
            m_nMarginLeft = m_nMarginTop = m_nMarginRight = m_nMarginBottom = block->value;
        }
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

// Takes the shape by reference because it may delete it. An equal group reuses the object after
// resetting its adjust values; a different known group builds a new object, copies the old one
// into it and only then deletes the old. Going from type 0 to 200 crosses from group 1 to 2, so it
// needs a new object. If the new type has no group or creation fails, *result stays null and the
// shape is left as it was.
void KVDrBorderPage::ReplaceShape(KVTemplate*& shape, LONG newType, KVTemplate** result)
{
    *result = nullptr;
    const RECT kept = shape ? shape->GetRect() : RECT{};
    const LONG oldType = shape ? shape->GetShapeType() : -1;
    const int oldGroup = shape ? OutlineShapeClassGroup(shape->GetShapeType()) : 0;
    const int newGroup = OutlineShapeClassGroup(newType);
    if (newGroup == 0)
        return;
    KVTemplate* r = nullptr;
    if (!shape || oldGroup == 0) {
        r = CreateOutlineShapeByTag(FamilyTagForShapeType(newType));
    } else if (oldGroup == newGroup) {
        r = shape;
        r->ResetAdjustValues();
    } else {
        r = CreateOutlineShapeByTag(FamilyTagForShapeType(newType));
        if (r) {
            r->CopyFrom(*shape);
            delete shape;
            shape = nullptr;
        }
    }
    if (!r)
        return;
    // The rectangle was saved at the top because the old shape may be gone by now; with no old
    // shape it is empty.
    r->SetRect(kept);
    KVGrapAtt before;
    r->GetAttributes(&before);
    r->SetShapeType(newType, TRUE);
    KVGrapAtt after;
    r->GetAttributes(&after);
    after.m_shade.offsetX = before.m_shade.offsetX;  // the type change keeps the shadow's offsets
    after.m_shade.offsetY = before.m_shade.offsetY;
    if (oldType != newType && newType == kNoBorder && (m_bShadeOn || m_nShadeX || m_nShadeY)) {
        m_bShadeOn = 0;
        m_nShadeX = m_nShadeY = 0;
        if (m_pAtt) {
            m_pAtt->m_shade.shadowOn = 0;
            m_pAtt->m_shade.offsetX = m_pAtt->m_shade.offsetY = 0;
        }
        after.m_shade.offsetX = after.m_shade.offsetY = 0;
        after.m_shade.shadowOn = 0;
        if (m_pMask)
            m_pMask->shadeOffsets = 1;
    }
    if (m_pMask && m_pMask->shadePattern)
        after.m_shade.pattern = m_nShadePattern;
    r->SetAttributes(after);
    *result = r;
}

// The caller must use the returned pointer in place of the one it passed: after a change of group
// the old object is deleted, and ReplaceShape clears only this function's own copy of the pointer.
// A null return leaves the old shape alive.
KVTemplate* KVDrBorderPage::ApplyToObject(KVKivOp* op, KVFrame* frame, KVTemplate* shape)
{
    KVGrapAtt local;
    if (shape)
        shape->GetAttributes(&local);
    // Has to come before ReplaceShape, which may delete the shape this is called on.
    if (shape && op && frame && shape->GetShapeType() != m_nBorderShapeType)
        shape->FollowConnectors(op, frame, -1);
    KVTemplate* result = nullptr;
    ReplaceShape(shape, m_nBorderShapeType, &result);
    if (!result)
        return nullptr;
    result->SetAttributes(local);
    // Margins nobody edited are left alone, so frames with differing margins keep their own.
    if (m_bMarginsChanged)
        result->SetTextMargins(m_nMarginLeft, m_nMarginTop, m_nMarginRight, m_nMarginBottom);
    return result;
}

void KVDrBorderPage::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientationRule(m_hWnd, &m_nLastOrientation, IDD, kLandscapeTemplate))
        CPropertyPage::OnSize(type, cx, cy);
}
