/*
 * Lets the user jump to, delete or register a bookmark by name. The text of the name edit drives
 * everything: picking a list entry copies it there, each change to it resets the buttons, and
 * every action reads it back. Going and registering close the dialog with different result codes
 * and leave the name in m_strName; registering adds nothing to the bookmarks itself. Deleting
 * changes the bookmark array directly and keeps the dialog open. The context and the array are
 * held as plain pointers, so they must outlive the dialog.
 */
#include "dialogs/BookmarkDialog.h"

#include <algorithm>

#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kNameEdit = 10011, kNameList = 10046, kRegisterButton = 1686, kDeleteButton = 1001, kGoButton = 1011;

// Names that start with an underscore are kept out of the list: "_a" is skipped, "a" is shown. The
// length test comes first so that an empty name is never indexed.
bool IsProgramName(const CString& name) { return name.GetLength() > 0 && name[0] == u'_'; }

// Null when the control is missing or is not a list box, so callers test the result.
CListBox* ListOf(const CWnd* dialog) { return dynamic_cast<CListBox*>(dialog->GetDlgItem(static_cast<int>(kNameList))); }
}  // namespace

CDlgBookmark::CDlgBookmark(KVKivOp* context, KVBkMkArray* bookmarks, CWnd* parent)
    : CKivDialog(IDD, parent), m_pContext(context), m_pBookmarks(bookmarks)
{
    RegisterDialogTemplates();
    // The mode is read once, on construction; UpdateButtons later decides from this copy whether
    // registering is allowed.
    if (context && context->m_caret)
        m_nCaretMode = context->m_caret->m_mode;
}

BOOL CDlgBookmark::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    CListBox* list = ListOf(this);
    // Sorting works on copies of the names, so the order of the bookmark array itself is
    // untouched.
    std::vector<CString> names;
    if (m_pBookmarks)
        for (int i = 0; i < m_pBookmarks->GetSize(); ++i)
            if (const KVBookmark* bookmark = m_pBookmarks->GetAt(i); bookmark && !IsProgramName(bookmark->m_name))
                names.push_back(bookmark->m_name);
    // The list is sorted.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    if (list)
        for (const CString& name : names)
            list->AddString(name);
    if (!names.empty()) {
        if (list)
            list->SetCurSel(0);
        // The name is written explicitly because OnCommand copies a selection into the edit only
        // on LBN_SELCHANGE.
        SetDlgItemText(m_hWnd, kNameEdit, names.front());
    } else {
        // With no name to offer, the buttons stay off until a change in the edit runs
        // UpdateButtons.
        for (UINT id : {kRegisterButton, kDeleteButton, kGoButton})
            EnableDlgItem(this, id, FALSE);
    }
    if (!m_wndSoftKeyBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndSoftKeyBar.InsertMenuBar(kSoftKeyMenu, 0xFFFF))
        return -1;
    return TRUE;
}

CString CDlgBookmark::ReadName() const
{
    CString name;
    if (CWnd* edit = GetDlgItem(static_cast<int>(kNameEdit)))
        edit->GetWindowText(name);
    return name;
}

// Searches the whole array, including the underscore names that the list leaves out, and takes
// only an exact match. Null entries are skipped.
bool CDlgBookmark::IsListedName(const CString& name) const
{
    if (!m_pBookmarks)
        return false;
    for (int i = 0; i < m_pBookmarks->GetSize(); ++i)
        if (const KVBookmark* bookmark = m_pBookmarks->GetAt(i); bookmark && bookmark->m_name == name)
            return true;
    return false;
}

// An empty name turns all three buttons off. Otherwise registering depends on the caret mode
// alone, while deleting and going need an existing name: with only "abcd" stored, typing "abc"
// leaves just registering possible, given a caret.
void CDlgBookmark::UpdateButtons()
{
    const CString name = ReadName();
    if (name.IsEmpty()) {
        for (UINT id : {kRegisterButton, kDeleteButton, kGoButton})
            EnableDlgItem(this, id, FALSE);
        return;
    }
    EnableDlgItem(this, kRegisterButton, m_nCaretMode != caret_mode::kNone);
    const BOOL known = IsListedName(name);
    EnableDlgItem(this, kDeleteButton, known);
    EnableDlgItem(this, kGoButton, known);
}

// Shared by the go button and OnOK. Without an array the dialog stays open; otherwise it closes
// whatever the jump did.
void CDlgBookmark::GoTo()
{
    m_strName = ReadName();
    if (!m_pBookmarks)
        return;
    m_pBookmarks->GoTo(m_pContext, m_strName);
    EndDialog(static_cast<int>(kGoTo));
}

void CDlgBookmark::DeleteNamed()
{
    if (!m_pBookmarks)
        return;
    const CString name = ReadName();
    KVBookmark* bookmark = m_pBookmarks->FindByName(name);
    if (!bookmark)
        return;
    // The id is copied because the bookmark is destroyed two lines below. Delete needs the entry
    // still in the array, so it runs first; RemoveById then hands the object back to be freed
    // here.
    const WORD id = bookmark->m_id;
    m_pBookmarks->Delete(m_pContext, id);
    delete m_pBookmarks->RemoveById(id);
    if (m_pContext && m_pContext->m_document)
        m_pContext->m_document->InvalidateView();
    // The list is sorted and leaves names out, so its positions differ from the array's and the
    // entry is looked up by text. The loop stops after the removal, which shifts the later
    // entries.
    if (CListBox* list = ListOf(this))
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            if (text == name) {
                list->SendMessage(LB_DELETESTRING, static_cast<WPARAM>(i), 0);
                break;
            }
        }
    SetDlgItemText(m_hWnd, kNameEdit, u"");
    if (CWnd* edit = GetDlgItem(static_cast<int>(kNameEdit)))
        edit->SetFocus();
}

// The low word of wParam holds the control and the high word its notification. Handled pairs
// return TRUE; everything else goes on to the base class.
BOOL CDlgBookmark::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kNameEdit && code == EN_CHANGE) {
        UpdateButtons();
        return TRUE;
    }
    if (id == kNameList && code == LBN_SELCHANGE) {
        CListBox* list = ListOf(this);
        const int index = list ? list->GetCurSel() : LB_ERR;
        // With nothing selected the edit keeps its text, though the message still counts as
        // handled.
        if (index != LB_ERR) {
            CString text;
            list->GetText(index, text);
            SetDlgItemText(m_hWnd, kNameEdit, text);
        }
        return TRUE;
    }
    if (code == BN_CLICKED && id == kGoButton) {
        GoTo();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kDeleteButton) {
        DeleteNamed();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kRegisterButton) {
        // Stored before closing, so the caller can read the name once the edit is gone.
        m_strName = ReadName();
        EndDialog(static_cast<int>(kRegister));
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

// The soft key "이동" is command 1.
void CDlgBookmark::OnOK() { GoTo(); }

void CDlgBookmark::OnSize(UINT type, int cx, int cy)
{
    // Laid out on every size message, without remembering the orientation.
    m_nLastOrientation = 0;
    // The base class handles the size only when no template was applied.
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
