#pragma once
// The text view: the open document's file as plain text (through the document-to-text library)
// in a read-only window, with a font the two soft keys make smaller and larger.
#include <QPlainTextEdit>
#include <QPointer>

#include "dialogs/CKivDialog.h"

class CKivView;

// The read-only text pane of the text view (window class "kivtextpane"): several lines,
// scrolled by the dialog; it takes no focus, so every key reaches the dialog.
class CTextPane : public CWnd {
public:
    int OnCreate(LPCREATESTRUCT cs) override;
    void SetText(const CString& text);
    CString GetText() const;
    // Scrolls by whole lines (negative: up).
    void ScrollLines(int lines);
    int GetFirstVisibleLine() const;
    void SetFontHeight(int pixels);
    int GetFontHeight() const;
    // The number of lines the pane shows whole.
    int VisibleLineCount() const;
    // The font-step hints over the text's foot: the smaller one while a smaller step is left,
    // the larger one while a larger step is left, the two letter sizes always.
    void ShowStepHints(bool smaller, bool larger);

    QPointer<QPlainTextEdit> m_text;
    QPointer<QWidget> m_hints;
};
void RegisterTextPaneClass();

class CDlgViewText : public CKivDialog {
    DECLARE_DYNAMIC(CDlgViewText)

public:
    static constexpr UINT IDD = 861;
    static constexpr UINT kTextControl = 1698;
    static constexpr UINT kSoftKeyMenu = 862;
    static constexpr UINT kSmaller = 33164;
    static constexpr UINT kLarger = 33163;
    static constexpr int kStepCount = 20;

    CDlgViewText(const CString& documentPath, CKivView* view);
    ~CDlgViewText() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;

    void ShowDocument(const CString& path);
    // Converts the document into a temporary text file and shows that file.
    void ConvertAndLoad(const CString& path);
    void ApplyFontStep();
    CTextPane* Pane() const;

    CString m_documentPath;
    CKivView* m_view = nullptr;
    int m_state = 0;
    int m_fontHeights[kStepCount] = {};
    int m_fontStep = 5;
};

// Deletes the leftovers of earlier text views in the folder: every file (not a folder) whose
// name does not start with "." and whose path holds ".tmp" after its first character.
void DeleteTempFilesContaining(const CString& folder, LPCTSTR part);
