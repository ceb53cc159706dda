#pragma once
// A list of rows of texts under column headings that keeps every row's texts, so that a click
// on a heading sorts the rows by that column (a second click reverses the order). Window class
// "kivsortlist".
#include <functional>
#include <memory>
#include <vector>

#include <QPixmap>
#include <QPointer>
#include <QTreeWidget>

#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"

// Pictures of one size addressed by index.
struct KVImageList {
    int width = 0;
    int height = 0;
    std::vector<QPixmap> images;
};

inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;

class KVSortListCtrl : public CWnd {
public:
    KVSortListCtrl();
    ~KVSortListCtrl() override;

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;

    // width -1: as wide as the heading. Returns the column's index.
    int InsertColumn(int index, LPCTSTR heading, int format = 0, int width = -1, int subItem = -1);
    // index -1 with no sort column appends. Returns the row's index, -1 when it cannot be added.
    int InsertItem(int index, LPCTSTR text, int image = -1);
    BOOL SetItemText(int row, int column, LPCTSTR text);
    CString GetItemText(int row, int column) const;
    BOOL SetItemData(int row, DWORD_PTR value);
    DWORD_PTR GetItemData(int row) const;
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    int GetItemImage(int row) const;
    void SetImageList(const KVImageList* images, int which);
    int GetFirstSelected() const;
    void SelectOnly(int row);
    void SortByColumn(int column);
    void DeleteAllItems();
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int GetSortColumn() const { return m_sortColumn; }
    bool IsAscending() const { return m_ascending; }

    // Enter on a row: the dialog's OK.
    std::function<void()> m_onEnter;
    QPointer<QTreeWidget> m_tree;

private:
    struct Row {
        std::vector<CString> texts;
        DWORD_PTR data = 0;
        int image = -1;
    };
    void Rebuild();
    void FitColumn(int column);
    void ShowRow(int row);

    std::vector<std::unique_ptr<Row>> m_rows;
    std::vector<int> m_widths;
    std::vector<CString> m_headings;
    int m_sortColumn = -1;
    bool m_ascending = true;
    int m_iconWidth = 0;
    const KVImageList* m_smallImages = nullptr;
};

void RegisterSortListClass();

// The rows can hold no more than this.
inline constexpr int kMaxListRows = 100000;
