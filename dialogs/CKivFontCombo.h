#pragma once
// The font face combo ("kivfontcombo", a drop-down list of the installed faces, each item
// holding its face record) and the font size combo ("kivfontsize", a drop-down of point sizes
// with an edit field that takes a typed size). A final choice reaches the parent dialog as
// WM_NOTIFY with NM_CLICK: the face combo with the chosen face record, the size combo with the
// size in twips.
#include <vector>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"

struct HINSTANCE__;
struct KVFontRecord;

// The face combo's notification: the header and the chosen record (null, or -1 with no
// selection). The record is pointer-wide, so it travels as such.
struct NMFONTFACE {
    NMHDR hdr;
    LONG_PTR record = 0;
};

BOOL RegisterFontComboClass(HINSTANCE__* instance = nullptr);
BOOL RegisterFontSizeComboClass(HINSTANCE__* instance = nullptr);

class CKivFontCombo : public CComboBox {
public:
    // Kind 1: the Korean-capable faces; 0: those and then the other faces; any other kind
    // leaves the list empty. Item 0 is selected and the drop-down fits the longest name.
    void FillFaces(int kind, BOOL withVertical);
    // Selects the item of the record's face name (exact), unless the list is dropped down; a
    // null record clears the selection; an unknown face keeps it.
    void SelectFace(const KVFontRecord* record);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnReflectedNotify(UINT code) override;

private:
    void NotifyParent();
};

class CKivFontSizeCombo : public CComboBox {
public:
    static constexpr int kMaxValues = 40;
    static constexpr int kStandardCount = 22;

    // Resets the list to the standard sizes and selects (adding it when needed) the size given
    // in twips; below 1 twip the list keeps no selection.
    void SetSize(int twips);
    // The selected size in twips, -1 with no selection.
    int GetSize() const;
    // Tenths of a point of a typed text: "10.5" 105, "12" 120; a second decimal is cut (and
    // flagged).
    static int ParseSizeText(const CString& text, bool* cut);
    // Takes a typed size: 1.0 to 999.9 points, selected, added (newest first among the added
    // ones, at most 40 values) when it is new; anything else changes nothing.
    void CommitSizeText(const CString& text);
    const std::vector<int>& GetValues() const { return m_values; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnReflectedNotify(UINT code) override;

private:
    void Refill();
    void SelectEqual(const CString& text);
    void NotifyParent();

    std::vector<int> m_values;  // tenths of a point; 0-21 the standard sizes, then the added
};
