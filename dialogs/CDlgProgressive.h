#pragma once
// The progress box shown while a document's pages load.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// provisional: the dialogs come with their own subsystem; until then the box only keeps what it
// was told to show.
class CDlgProgressive {
public:
    static constexpr UINT IDD = 858;

    BOOL Create() { return TRUE; }
    void ShowWindow(int) {}
    void SetText(const CString& text) { m_text = text; }
    void SetPos(int pos) { m_pos = pos; }
    void UpdateWindow() {}
    void DestroyWindow() {}

    CString m_text;
    int m_pos = 0;
};
