#pragma once
// Text wrap ("문장 흐르기 지정"): the wrap style, the four margins around the frame, whether
// the object stands as a character, and its position reference with the offsets, over a
// frame-property record. The page of the drawing-object sheet and the dialog of its own share
// one form.
#include "dialogs/CKivDialog.h"
#include "docmodel/KVFramePropsInfo.h"
#include "platform/ui/PropertySheet.h"

class CKivDoc;

// The form both share: what it shows of the record and how it writes it back.
class RunAroundForm {
public:
    // The radio of a record's wrap mode and behind-text flag (a mode above 2 is taken as the
    // index itself); and back.
    static int RadioFromRecord(const KVFramePropsInfo& info);
    static void RecordFromRadio(int radio, KVFramePropsInfo& info);

    void Init(CWnd* form, KVFramePropsInfo& info, CKivDoc* document, bool isDialog);
    void OnTreatAsChar(CWnd* form, bool isDialog);
    void OnMarginChanged(CWnd* form, KVFramePropsInfo& info, UINT id, LONG value);
    void OnReferenceChanged(CWnd* form, KVFramePropsInfo& info);
    void Store(CWnd* form, KVFramePropsInfo& info);
    void ReadControls(CWnd* form);

    LONG m_bApplyToAll = 1;
    LONG m_bTreatAsChar = 0;
    LONG m_nReference = -1;
    CKivDoc* m_pDocument = nullptr;
    LONG m_bInitialised = 0;

private:
    bool ListLocked() const;
    bool m_bUpdating = false;
};

class KVDlgRunAround : public CPropertyPage {
public:
    static constexpr UINT IDD = 262;
    static constexpr UINT kLandscapeTemplate = 10039;
    KVDlgRunAround();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKillActive() override { return TRUE; }
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    RunAroundForm m_form;
    KVFramePropsInfo m_info;
    LONG m_bTreatAsCharAllowed = 1;
    int m_nLastOrientation = 0;
};

class CDlgRunAround : public CKivDialog {
public:
    static constexpr UINT IDD = 399;
    static constexpr UINT kLandscapeTemplate = 10010;
    explicit CDlgRunAround(CKivDoc* document, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

    RunAroundForm m_form;
    KVFramePropsInfo m_info;
};
