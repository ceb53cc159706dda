#pragma once
// "항목 찾기": moves the caret or the selection to a page, a line, a bookmark, a footnote or
// endnote mark or text, or a table, picture, shape or text frame, by number or to the next or
// previous one, and tells the current position in its status line. Modeless: it stays open
// across moves; its window going deletes it.
#include "dialogs/CKivDialog.h"

class KVFrame;
class KVKivOp;
class KVLine;

// The item kinds in list order.
namespace find_item {
inline constexpr int kPage = 0, kLine = 1, kBookmark = 2, kFootnoteMark = 3, kEndnoteMark = 4, kFootnoteText = 5,
                     kEndnoteText = 6, kTable = 7, kPicture = 8, kShape = 9, kTextFrame = 10, kKindCount = 11;
}  // namespace find_item

class CDlgFindItem : public CKivDialog {
public:
    static constexpr UINT IDD = 462;
    static constexpr UINT kLandscapeTemplate = 10042;

    // The context is the view's; the document and the caret are taken from it at each action.
    CDlgFindItem(KVKivOp* context, CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { Go(); }
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }

    // "다음" / "찾아가기" and "이전"; false (after the message) when nothing was found.
    bool Go();
    bool Previous();
    CString StatusText() const;

    // The open dialog, and the kind chosen last, for the life of the process.
    static CDlgFindItem* s_pOpen;
    static int s_nLastKind;

    int m_nKind = -1;
    CString m_strTarget;

private:
    void ChangeKind(int kind);
    void OnTargetEdited();
    void UpdateStatus();
    void ReportFailure();
    bool GoToPageItem(int n);
    bool GoToLine(int n);
    bool GoToNote(int n);
    bool GoToObject(int n, bool backward);
    bool PreviousLine();
    bool PreviousNote();
    void SelectObject(KVFrame* frame);
    void PlaceCaret(KVLine* line, int offset);
    KVKivOp* m_pContext;
};

// Command 4103: opens the dialog over the view's context, or brings the open one to the front.
CDlgFindItem* OpenFindItemDialog(KVKivOp* context, CWnd* parent);
