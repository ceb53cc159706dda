#pragma once
// The progress box shown while a document's pages load: a line of text over a bar from 0 to
// 100 and a note that this may take long. It belongs to the program's screen: without the
// program's main window it is not made, and its calls only keep what they were told.
#include <QPointer>
#include <QProgressBar>

#include "dialogs/CKivDialog.h"


// The bar of the box (window class "kivprogress"), 0 to 100.
class CProgressBar : public CWnd {
public:
    int OnCreate(LPCREATESTRUCT cs) override;
    void SetRange(int low, int high);
    void SetPos(int pos);
    int GetPos() const;

private:
    QPointer<QProgressBar> m_bar;
    int m_pos = 0;
};

class CDlgProgressive : public CKivDialog {
    DECLARE_DYNAMIC(CDlgProgressive)

public:
    static constexpr UINT IDD = 858;
    static constexpr UINT kBar = 1695;
    static constexpr UINT kText = 1697;

    explicit CDlgProgressive(CWnd* parent = nullptr);

    using CKivDialog::Create;
    // Modeless from its template without a parent; FALSE when the program has no screen.
    BOOL Create();
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    // The text over the bar and the bar's position (0-100), shown at once when the box is there.
    void SetProgress(const CString& text, int position);

    CString m_text;
    int m_pos = 0;

private:
    QPointer<QWidget> m_previousActive;
};
