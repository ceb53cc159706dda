// The view's context menu: chosen by what is selected or under the caret, shown where the pointer
// asked for it (a request from the keyboard or the soft key: at the view's bottom-right corner),
// with the note-conversion item over a footnote or an endnote.
#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/ProcessFlags.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Menu.h"
#include "tables/CellSelectionTargets.h"

// Turns a context menu request into one popup. OnContextMenu filters the request and brings the
// point into client coordinates, GetContextMenuId picks the menu resource, and TrackContextMenu
// loads it, lets AddNoteConvertItem adjust it for that point and shows it. The point stays in
// client coordinates until the popup is placed. The flag below is tested in OnContextMenu alone,
// so a direct call of TrackContextMenu is not held back by it.
BYTE g_contextMenusEnabled = 1;

namespace {
constexpr UINT kNoteConvertItem = 5233;
constexpr UINT kToFootnoteText = 21705;
constexpr UINT kToEndnoteText = 21706;
constexpr int kFootnote = 2;
constexpr int kEndnote = 8;

// The menu of one selected object by its frame kind; 0 for kinds that have none.
UINT ObjectMenuOf(const KVFrame& frame, bool readOnly)
{
    switch (frame.m_kind) {
    case frame_kind::kGroup:
    case frame_kind::kLine:
    case frame_kind::kRectangle:
    case frame_kind::kRoundRect:
    case frame_kind::kEllipse:
    case frame_kind::kPolygon:
    case frame_kind::kArc:
    case frame_kind::kPie:
    case frame_kind::kConnector:
    case frame_kind::kTextArt:
        // Picture frames share the rounded rectangle's kind; their flag tells them apart.
        return frame.IsImageFrame() ? context_menu::kPicture : context_menu::kDrawing;
    case frame_kind::kTextFrame: return context_menu::kTextFrame;
    case frame_kind::kTable: return context_menu::kTable;
    case frame_kind::kOleObject: return readOnly ? context_menu::kSelectTool : context_menu::kOleObject;
    default: return 0;
    }
}
}  // namespace

// The order of the tests is the priority: text view first, then selected objects, selected cells,
// the caret or a block in a cell, and last the tool. A block outside a cell has no menu of its own
// and falls through to the tool test.
UINT CKivView::GetContextMenuId() const
{
    if (m_mode == view_mode::kTextView)
        return context_menu::kTextView;
    const KVKivOp* op = GetKivOp();
    const CKivDoc* doc = GetDocument();
    const KVCaret* caret = GetCaret();
    const bool readOnly = doc && (doc->m_flags & kivdoc_flags::kReadOnly);
    KVSelectionSet* selection = op ? const_cast<KVKivOp*>(op)->Selection() : nullptr;
    if (selection && !selection->IsEmpty()) {
        UINT agreed = 0;
        bool mixed = false;
        for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
            if (!n->m_object)
                continue;
            // An OLE object decides at once, whatever was met before it: a rectangle, a table and
            // then an OLE object still give the OLE object's menu.
            if (n->m_object->m_kind == frame_kind::kOleObject)
                return ObjectMenuOf(*n->m_object, readOnly);
            const UINT menu = ObjectMenuOf(*n->m_object, readOnly);
            // Kinds without a menu have no vote, so a line selected with such an object still gets
            // the drawing menu.
            if (menu == 0)
                continue;
            // Once set, mixed stays set; drawing, table, table is mixed although the last two
            // agree.
            if (agreed != 0 && agreed != menu)
                mixed = true;
            agreed = menu;
        }
        return agreed == 0 || mixed ? context_menu::kMixed : agreed;
    }
    if (HasCellSelection(doc))
        return context_menu::kCells;
    const KVFrame* frame = caret ? caret->GetFrame() : nullptr;
    const bool inCell = frame && frame->m_kind == frame_kind::kCellText;
    if (caret && caret->m_mode == caret_mode::kCaret)
        return inCell ? context_menu::kCaretInCell : context_menu::kCaret;
    if (caret && caret->m_mode == caret_mode::kBlock && inCell)
        return context_menu::kBlockInCell;
    return op && op->m_tool != 0 ? context_menu::kMixed : context_menu::kSelectTool;
}

void CKivView::OnContextMenu(CWnd*, CPoint point)
{
    if (g_documentBusy)
        return;
    // Done before the later checks, so the pending drag is dropped even when no menu opens.
    if (KVKivOp* op = GetKivOp())
        op->m_pendingDrag = 0;
    CPoint client = point;
    // Windows sends (-1, -1) when the request has no pointer position.
    const bool fromKeyboard = point.x == -1 && point.y == -1;
    if (fromKeyboard) {
        RECT area;
        GetClientRect(&area);
        // The middle of the client area, (400, 300) for 800 by 600, serves only for the note
        // lookup; the popup itself is placed by the window's corner.
        client = CPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    } else {
        ScreenToClient(&client);
    }
    if (!GetKivOp() || g_pointerOperation || !g_contextMenusEnabled)
        return;
    TrackContextMenu(GetContextMenuId(), client, !fromKeyboard);
}

// Returns what TrackPopupMenu gives, or 0 when the menu can't be loaded or holds no popup. The
// menu is loaded anew on each call, so a changed note item does not carry over to the next one.
UINT CKivView::TrackContextMenu(UINT menuId, CPoint clientPoint, bool atPointer)
{
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return 0;
    CMenu* popup = nullptr;
    // A loaded menu is a bar and can't be tracked itself; the first item that has a submenu
    // supplies the popup.
    for (UINT i = 0; i < menu.GetMenuItemCount() && !popup; ++i)
        popup = menu.GetSubMenu(static_cast<int>(i));
    if (!popup)
        return 0;
    AddNoteConvertItem(popup, clientPoint);
    CWnd* owner = AfxGetMainWnd();
    if (atPointer) {
        // The menu's top-left corner at the pointer, as a desktop menu opens.
        CPoint screen = clientPoint;
        ClientToScreen(&screen);
        return popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, owner ? owner : this);
    }
    // GetWindowRect already gives screen coordinates, so nothing is converted here.
    RECT window;
    GetWindowRect(&window);
    return popup->TrackPopupMenu(TPM_BOTTOMALIGN, window.right, window.bottom, owner ? owner : this);
}

void CKivView::AddNoteConvertItem(CMenu* menu, CPoint clientPoint)
{
    const CKivDoc* doc = GetDocument();
    KVKivOp* op = GetKivOp();
    if (!menu || !doc || !op || (doc->m_flags & (kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout)))
        return;
    const int kind = op->GetNoteKindAtPoint(clientPoint.x, clientPoint.y);
    if (kind != kFootnote && kind != kEndnote)
        return;
    CString text;
    // The item offers the opposite kind: over a footnote (2) it loads text 21706, over an endnote
    // (8) text 21705.
    text.LoadString(kind == kFootnote ? kToEndnoteText : kToFootnoteText);
    // The item is renamed where the menu has it; otherwise it goes at the end.
    if (menu->GetMenuState(kNoteConvertItem, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        menu->ModifyMenu(kNoteConvertItem, MF_BYCOMMAND | MF_STRING, kNoteConvertItem, text);
        return;
    }
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, kNoteConvertItem, text);
}
