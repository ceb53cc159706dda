/*
 * Implements two combo boxes, one for font faces and one for font sizes, that report a choice to
 * their parent as WM_NOTIFY with the code NM_CLICK. Both send their key presses through
 * TranslateComboKey, which calls back into NotifyParent. Sizes are held in m_values as tenths of a
 * point, shown as text by SizeText and read back by ParseSizeText; callers of SetSize and GetSize
 * deal in twips. Typed text passes through CommitSizeText, which adds it to the list if new and
 * then selects it.
 */
#include "dialogs/CKivFontCombo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <QComboBox>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/FaceComboWidth.h"
#include "docmodel/InstalledFontTables.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Keyboard.h"

namespace {
// In tenths of a point, so 105 would stand for 10.5 and 1270 is 127.0.
constexpr int kStandardSizes[CKivFontSizeCombo::kStandardCount] = {
    60, 70, 80, 90, 100, 110, 120, 130, 140, 160, 180, 200, 220, 240, 280, 320, 360, 480, 600, 720, 960, 1270};
constexpr WORD kKorean = 1042;

CString SizeText(int tenths)
{
    return CString::FromUtf8(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
}

double AsNumber(const CString& text) { return std::strtod(text.ToUtf8().c_str(), nullptr); }

// Up and Down move the selection by one, the ends staying; Down from no selection takes the
// first item. True when the selection changed.
bool StepSelection(CComboBox* combo, int key)
{
    const int count = combo->GetCount(), current = combo->GetCurSel();
    int next = current;
    if (key == VK_UP && current > 0)
        next = current - 1;
    else if (key == VK_DOWN)
        next = current < 0 ? 0 : std::min(current + 1, count - 1);
    // On the last of five items, Down gives min(5, 4) = 4, which is no change. An empty list also
    // ends here, before any selection is set.
    if (count <= 0 || next == current)
        return false;
    combo->SetCurSel(next);
    return true;
}
// The keys of both combos. Enter opens a closed list; on an open one it takes the highlighted
// item: the face combo then tells its choice and keeps the key, the size combo lets the key go
// on to the dialog. Esc closes an open list (a closed one leaves the key to the dialog). Up and
// Down step the selection; the dialog never reads a combo back, so a step is told like a
// choice. TRUE or FALSE: handled or not; -1: a key of neither.
int TranslateComboKey(CComboBox* combo, WPARAM key, bool chooseOnEnter, const std::function<void()>& notify)
{
    const bool dropped = combo->GetDroppedState();
    switch (static_cast<int>(key)) {
    case VK_RETURN: {
        if (!dropped) {
            combo->ShowDropDown(TRUE);
            return TRUE;
        }
        // The highlighted row belongs to the open list, so it is read before the list is closed.
        const int highlighted = combo->GetListCurSel();
        combo->ShowDropDown(FALSE);
        if (highlighted != CB_ERR)
            combo->SetCurSel(highlighted);
        // The size combo has its new selection by now but sends no notice here; -1 lets Enter
        // travel on.
        if (!chooseOnEnter)
            return -1;
        notify();
        return TRUE;
    }
    case VK_ESCAPE:
        if (!dropped)
            return FALSE;
        combo->ShowDropDown(FALSE);
        return TRUE;
    case VK_UP:
    case VK_DOWN:
        // At either end nothing changes and the parent is not told, yet the key still counts as
        // handled so that it does not move on to the dialog.
        if (StepSelection(combo, static_cast<int>(key)))
            notify();
        return TRUE;
    default: return -1;
    }
}
}  // namespace

BOOL RegisterFontComboClass(HINSTANCE__*)
{
    RegisterControlClass(u"kivfontcombo", []() -> CWnd* { return new CKivFontCombo; }, u"COMBOBOX");
    return TRUE;
}

BOOL RegisterFontSizeComboClass(HINSTANCE__*)
{
    RegisterControlClass(u"kivfontsize", []() -> CWnd* { return new CKivFontSizeCombo; }, u"COMBOBOX");
    return TRUE;
}

// ---- face combo ----

BOOL CKivFontCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    // The drop-down list style allows only faces from the list, with no typing.
    cs.style |= WS_CLIPCHILDREN | WS_VSCROLL | CBS_DROPDOWNLIST;
    return CComboBox::PreCreateWindow(cs);
}

int CKivFontCombo::OnCreate(LPCREATESTRUCT cs)
{
    const int result = CComboBox::OnCreate(cs);
    SetExtendedUI(TRUE);
    return result;
}

// Kind 1 takes the first of the two fills and kind 0 takes both. Any other kind leaves the combo
// empty, since the old content is already gone.
void CKivFontCombo::FillFaces(int kind, BOOL withVertical)
{
    ResetContent();
    if (kind != 0 && kind != 1)
        return;
    FillFaceCombo(this, TRUE, withVertical, kKorean);
    if (kind == 0)
        FillFaceCombo(this, FALSE, withVertical, kKorean);
    FitFaceComboDropWidth(this, 1);
    SetCurSel(0);
}

void CKivFontCombo::SelectFace(const KVFontRecord* record)
{
    // While the list is open the user is choosing, so a selection from outside must not move it.
    if (GetDroppedState())
        return;
    if (!record) {
        if (GetCurSel() != CB_ERR)
            SetCurSel(-1);
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        const auto* item = static_cast<const KVFontRecord*>(GetItemDataPtr(i));
        if (!item || item == reinterpret_cast<const KVFontRecord*>(CB_ERR))
            continue;
        // Faces are matched by name and not by address, so a record from another table finds its
        // item too. A face that is not in the list leaves the selection as it was.
        if (std::u16string_view(item->logFont.lfFaceName) == std::u16string_view(record->logFont.lfFaceName)) {
            if (i != GetCurSel()) {
                SetCurSel(i);
                Invalidate(FALSE);
            }
            return;
        }
    }
}

void CKivFontCombo::NotifyParent()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMFONTFACE block;
    block.hdr.hwndFrom = m_hWnd;
    block.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    block.hdr.code = static_cast<UINT>(NM_CLICK);
    const int current = GetCurSel();
    // The item data is the address of the font record, sent as a number; -1 tells the parent that
    // nothing is selected.
    block.record = current == CB_ERR ? -1 : static_cast<LONG_PTR>(GetItemData(current));
    // The block lives on the stack, which is enough because SendMessage returns only after the
    // parent has handled it. The parent must not keep its address.
    parent->SendMessage(WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}

BOOL CKivFontCombo::OnReflectedNotify(UINT code)
{
    if (code != CBN_SELENDOK)
        return FALSE;
    NotifyParent();
    return TRUE;
}

BOOL CKivFontCombo::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN) {
        const int handled = TranslateComboKey(this, msg->wParam, true, [this] { NotifyParent(); });
        if (handled >= 0)
            return handled;
    }
    return CComboBox::PreTranslateMessage(msg);
}

// ---- size combo ----

BOOL CKivFontSizeCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    // Unlike the face combo, this style has an edit field, so sizes outside the list can be typed.
    cs.style |= WS_CLIPCHILDREN | WS_VSCROLL | CBS_DROPDOWN;
    return CComboBox::PreCreateWindow(cs);
}

int CKivFontSizeCombo::OnCreate(LPCREATESTRUCT cs)
{
    const int result = CComboBox::OnCreate(cs);
    // Five characters are enough for the largest size accepted, 999.9.
    LimitText(5);
    return result;
}

// Reads a size into tenths of a point. "12" gives 120, and "10.57" gives 105 with cut set, as
// digits after the first decimal are dropped and not rounded.
int CKivFontSizeCombo::ParseSizeText(const CString& text, bool* cut)
{
    const std::string s = text.ToUtf8();
    const long whole = std::strtol(s.c_str(), nullptr, 10);
    int fraction = 0;
    bool wasCut = false;
    if (const size_t point = s.find('.'); point != std::string::npos) {
        const std::string after = s.substr(point + 1);
        if (!after.empty())
            fraction = std::atoi(after.substr(0, 1).c_str());
        wasCut = after.size() >= 2;
    }
    if (cut)
        *cut = wasCut;
    // The limit keeps the multiplication by ten within the range of an int, however long the typed
    // number is.
    const long clamped = std::clamp(whole, -100000L, 100000L);
    return static_cast<int>(clamped * 10 + fraction);
}

void CKivFontSizeCombo::Refill()
{
    // A copy is sorted because m_values must keep its own order: standard sizes first, then the
    // added ones from newest to oldest. A row number of the list is therefore no index into
    // m_values.
    std::vector<int> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    ResetContent();
    for (int v : sorted)
        AddString(SizeText(v));
    // The sizes line up at the right of the list.
    if (auto* combo = qobject_cast<QComboBox*>(GetWidget()))
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemData(i, QVariant(int(Qt::AlignRight | Qt::AlignVCenter)), Qt::TextAlignmentRole);
}

void CKivFontSizeCombo::SelectEqual(const CString& text)
{
    // Comparing numbers and not text lets a typed "10" find the item "10.0". When no item is
    // equal, the selection is cleared.
    const double typed = AsNumber(text);
    int found = CB_ERR;
    CString item;
    for (int i = 0; i < GetCount() && found == CB_ERR; ++i) {
        GetLBText(i, item);
        if (AsNumber(item) == typed)
            found = i;
    }
    if (found != GetCurSel())
        SetCurSel(found);
}

void CKivFontSizeCombo::CommitSizeText(const CString& text)
{
    const int tenths = ParseSizeText(text, nullptr);
    // Accepts 1.0 to 999.9 points. Anything else leaves both the list and the selection untouched.
    if (tenths < 10 || tenths > 9999)
        return;
    if (std::find(m_values.begin(), m_values.end(), tenths) == m_values.end()) {
        // The newest added size goes first among the added ones; with 40 held, the oldest
        // added one drops out.
        const auto at = m_values.begin() + std::min<size_t>(kStandardCount, m_values.size());
        m_values.insert(at, tenths);
        if (m_values.size() > static_cast<size_t>(kMaxValues))
            m_values.pop_back();
        Refill();
    }
    SelectEqual(text);
}

void CKivFontSizeCombo::SetSize(int twips)
{
    // Starting again from the standard sizes drops those added earlier by typing.
    m_values.assign(std::begin(kStandardSizes), std::end(kStandardSizes));
    Refill();
    // A size below 1 means no selection. The text made from it further down is under the lower
    // limit, so CommitSizeText does not select anything again.
    if (twips < 1 && GetCurSel() != CB_ERR)
        SetCurSel(-1);
    // An inch is 1440 twips or 72 points, so 210 twips become 2100 * 72 / 1440 = 105, shown as
    // "10.5".
    const int tenths = MulDiv(twips * 10, 72, 1440);
    CommitSizeText(SizeText(tenths));
}

int CKivFontSizeCombo::GetSize() const
{
    const int current = GetCurSel();
    if (current == CB_ERR)
        return -1;
    CString text;
    GetLBText(current, text);
    bool cut = false;
    const int tenths = ParseSizeText(text, &cut);
    if (cut)
        return -1;
    // The way back from SetSize: 105 tenths give 105 * 1440 / 72 = 2100, and a tenth of that is
    // 210 twips.
    return MulDiv(tenths, 1440, 72) / 10;
}

void CKivFontSizeCombo::NotifyParent()
{
    const int size = GetSize();
    CWnd* parent = GetParent();
    // Without a valid selected size the parent hears nothing, so it never receives -1 from here.
    if (size == -1 || !parent)
        return;
    NMCONTROLVALUE block;
    block.hdr.hwndFrom = m_hWnd;
    block.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    block.hdr.code = static_cast<UINT>(NM_CLICK);
    block.value = size;
    parent->SendMessage(WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}

BOOL CKivFontSizeCombo::OnReflectedNotify(UINT code)
{
    if (code == CBN_SELENDOK) {
        NotifyParent();
        return TRUE;
    }
    if (code == CBN_KILLFOCUS) {
        CString text;
        GetWindowText(text);
        // The typed text has to be committed first, because NotifyParent takes the size from the
        // selected item and not from the edit field.
        CommitSizeText(text.Left(19));
        NotifyParent();
        return TRUE;
    }
    return FALSE;
}

BOOL CKivFontSizeCombo::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN) {
        const int handled = TranslateComboKey(this, msg->wParam, false, [this] { NotifyParent(); });
        // A result of 0 or 1 is the final answer; -1 sends the key on to the normal combo
        // handling, as happens with Enter on an open list.
        if (handled >= 0)
            return handled;
    }
    return CComboBox::PreTranslateMessage(msg);
}
