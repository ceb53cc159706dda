/*
 * Keeps a table of text rows in memory and shows it through a Qt tree widget filled from that
 * table. m_rows is the master copy: edits go there first, and the tree gets either a single
 * changed item or a full rebuild. Row i of m_rows is top-level item i of the tree, which is why a
 * selected tree index can be used directly on m_rows. The tree exists only after OnCreate, so the
 * row and column methods also work without it and leave out the display part. Heading clicks end
 * in SortByColumn, which reorders the rows, rebuilds the tree and selects the same row again.
 */
#include "app/KVSortListCtrl.h"

#include <algorithm>

#include <QCollator>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPixmap>
#include <QTreeWidget>

#include "dialogs/HostedWidget.h"
#include "platform/ui/CDialog.h"

namespace {
QString ToQ(const CString& text) { return QString::fromUtf16(static_cast<LPCTSTR>(text)); }

// Pixels added to a measured text width, so that a heading 40 pixels wide asks for a column of 52.
constexpr int kColumnPadding = 12;

// Tree widget that hands Enter to its owner. It holds a plain pointer back, so the owner must be
// alive whenever a key arrives.
class ListWidget : public QTreeWidget {
public:
    explicit ListWidget(QWidget* parent, KVSortListCtrl* owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter is taken over only with a row selected and a callback set; otherwise the tree gets
        // the key as usual.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_owner->GetFirstSelected() >= 0 &&
            m_owner->m_onEnter) {
            m_owner->m_onEnter();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    KVSortListCtrl* m_owner;
};
}  // namespace

KVSortListCtrl::KVSortListCtrl() = default;
KVSortListCtrl::~KVSortListCtrl() { DeleteAllItems(); }

int KVSortListCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // Without the widget the creation fails as a whole, so a window created successfully has its
    // tree.
    m_tree = FillWithWidget<ListWidget>(*this, this);
    if (!m_tree)
        return -1;
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A QTreeWidget starts with one column of its own; dropping it leaves just those added by
    // InsertColumn.
    m_tree->setColumnCount(0);
    // sectionClicked, connected below, is sent only for clickable sections.
    m_tree->header()->setSectionsClickable(true);
    m_tree->header()->setStretchLastSection(false);
    // With m_tree as the context object the connection ends together with the tree.
    QObject::connect(m_tree->header(), &QHeaderView::sectionClicked, m_tree, [this](int column) { SortByColumn(column); });
    return 0;
}

void KVSortListCtrl::OnDestroy()
{
    DeleteAllItems();
    CWnd::OnDestroy();
}

int KVSortListCtrl::InsertColumn(int index, LPCTSTR heading, int, int width, int)
{
    const int count = static_cast<int>(m_headings.size());
    // A negative index or one past the end appends: with three columns, 7 becomes 3.
    const int at = index < 0 || index > count ? count : index;
    m_headings.insert(m_headings.begin() + at, CString(heading ? heading : u""));
    m_widths.insert(m_widths.begin() + at, width);
    // Every row gets an empty cell at the same place, so that its texts stay under their own
    // headings.
    for (auto& row : m_rows)
        row->texts.insert(row->texts.begin() + std::min<size_t>(at, row->texts.size()), CString());
    if (m_tree) {
        QStringList labels;
        for (const CString& h : m_headings)
            labels << ToQ(h);
        m_tree->setColumnCount(static_cast<int>(m_headings.size()));
        m_tree->setHeaderLabels(labels);
    }
    // A negative width is stored as 0, and FitColumn then widens the column to its heading and
    // texts. A given width is only a minimum, since FitColumn may widen that too.
    if (width < 0)
        m_widths[static_cast<size_t>(at)] = 0;
    FitColumn(at);
    Rebuild();
    return at;
}

// Adds a row holding text in its first cell. The row starts with at least one cell even when there
// are no columns yet, and SortByColumn relies on that when it reads texts[0]. Inserting does not
// sort: the row stays at its index until the next SortByColumn.
int KVSortListCtrl::InsertItem(int index, LPCTSTR text, int image)
{
    if (static_cast<int>(m_rows.size()) >= kMaxListRows)
        return -1;
    auto row = std::make_unique<Row>();
    row->texts.resize(std::max<size_t>(1, m_headings.size()));
    row->texts[0] = CString(text ? text : u"");
    row->image = image;
    const int count = static_cast<int>(m_rows.size());
    const int at = index < 0 || index > count ? count : index;
    m_rows.insert(m_rows.begin() + at, std::move(row));
    FitColumn(0);
    // ShowRow can only append, so a row put in before others needs the whole tree filled again,
    // which also drops the selection.
    if (m_tree && at == count)
        ShowRow(at);
    else
        Rebuild();
    return at;
}

BOOL KVSortListCtrl::SetItemText(int row, int column, LPCTSTR text)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= static_cast<int>(m_headings.size()))
        return FALSE;
    auto& texts = m_rows[static_cast<size_t>(row)]->texts;
    if (texts.size() <= static_cast<size_t>(column))
        texts.resize(static_cast<size_t>(column) + 1);
    texts[static_cast<size_t>(column)] = CString(text ? text : u"");
    if (m_tree)
        if (QTreeWidgetItem* item = m_tree->topLevelItem(row))
            item->setText(column, ToQ(texts[static_cast<size_t>(column)]));
    // Measured after the text is stored, since FitColumn reads the widths from m_rows.
    FitColumn(column);
    return TRUE;
}

CString KVSortListCtrl::GetItemText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0)
        return CString();
    const auto& texts = m_rows[static_cast<size_t>(row)]->texts;
    return static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)] : CString();
}

BOOL KVSortListCtrl::SetItemData(int row, DWORD_PTR value)
{
    if (row < 0 || row >= GetItemCount())
        return FALSE;
    // The value lives in the Row, so it moves along with its texts when the list is sorted.
    m_rows[static_cast<size_t>(row)]->data = value;
    return TRUE;
}

DWORD_PTR KVSortListCtrl::GetItemData(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_rows[static_cast<size_t>(row)]->data : 0;
}

int KVSortListCtrl::GetItemImage(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_rows[static_cast<size_t>(row)]->image : -1;
}

// The pointer is kept, not the pictures: the list must outlive its use here or be replaced by
// another call. Row images are indexes into it, so the rows are shown again to pick up the new
// icons. Kinds other than LVSIL_SMALL leave the icons as they are.
void KVSortListCtrl::SetImageList(const KVImageList* images, int which)
{
    if (which == LVSIL_SMALL) {
        m_smallImages = images;
        m_iconWidth = images ? images->width : 0;
        if (m_tree && images)
            m_tree->setIconSize(QSize(images->width, images->height));
    }
    // The selection stays shown when the list loses the focus.
    if (m_tree)
        m_tree->setStyleSheet(QStringLiteral("QTreeView::item:selected:!active { background: palette(highlight); "
                                             "color: palette(highlighted-text); }"));
    Rebuild();
}

int KVSortListCtrl::GetFirstSelected() const
{
    if (!m_tree)
        return -1;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

void KVSortListCtrl::SelectOnly(int row)
{
    if (!m_tree)
        return;
    m_tree->clearSelection();
    // A row outside the list finds no item, which leaves nothing selected.
    if (QTreeWidgetItem* item = m_tree->topLevelItem(row)) {
        item->setSelected(true);
        m_tree->setCurrentItem(item);
    }
}

// Sorts by column, turning the direction round when it is the sort column already. m_sortColumn
// starts at -1, so the first call for a valid column sorts ascending.
void KVSortListCtrl::SortByColumn(int column)
{
    if (column < 0 || column >= static_cast<int>(m_headings.size()))
        return;
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    const int selected = GetFirstSelected();
    // The Row's address identifies the selection: sorting moves the owning pointers but not the
    // Rows, and Rebuild throws away the tree's own selection.
    const Row* keep = selected >= 0 ? m_rows[static_cast<size_t>(selected)].get() : nullptr;
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto text = [column](const Row& r) {
        return static_cast<size_t>(column) < r.texts.size() ? r.texts[static_cast<size_t>(column)] : CString();
    };
    const bool ascending = m_ascending;
    // Equal texts in another column are ordered by the first column, and a descending sort
    // reverses that as well. Rows still equal keep their present order in both directions, because
    // the comparison is strict either way.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
        int order = collator.compare(ToQ(text(*a)), ToQ(text(*b)));
        if (order == 0 && column != 0)
            order = ToQ(a->texts[0]).compare(ToQ(b->texts[0]), Qt::CaseSensitive);
        return ascending ? order < 0 : order > 0;
    });
    Rebuild();
    for (int i = 0; keep && i < GetItemCount(); ++i)
        if (m_rows[static_cast<size_t>(i)].get() == keep)
            SelectOnly(i);
}

// Removes the rows but leaves the columns, their headings and widths.
void KVSortListCtrl::DeleteAllItems()
{
    m_rows.clear();
    if (m_tree)
        m_tree->clear();
}

void KVSortListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= static_cast<int>(m_widths.size()))
        return;
    // Stored even without a tree, as FitColumn compares against this value. A width narrower than
    // the texts lasts until the column is next fitted.
    m_widths[static_cast<size_t>(column)] = width;
    if (m_tree)
        m_tree->setColumnWidth(column, width);
}

int KVSortListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(m_widths.size()) ? m_widths[static_cast<size_t>(column)] : 0;
}

// Measures the heading and every row's text, so each call costs time in proportion to the rows. In
// column 0 the icon counts too: a text of 60 pixels with icons 16 wide asks for 60 + 12 + 16 = 88.
void KVSortListCtrl::FitColumn(int column)
{
    if (column < 0 || column >= static_cast<int>(m_widths.size()) || !m_tree)
        return;
    const QFontMetrics metrics(m_tree->font());
    int wanted = metrics.horizontalAdvance(ToQ(m_headings[static_cast<size_t>(column)])) + kColumnPadding;
    for (const auto& row : m_rows)
        if (static_cast<size_t>(column) < row->texts.size())
            wanted = std::max(wanted, metrics.horizontalAdvance(ToQ(row->texts[static_cast<size_t>(column)])) +
                                          kColumnPadding + (column == 0 ? m_iconWidth : 0));
    // Widened, never narrowed.
    if (wanted > m_widths[static_cast<size_t>(column)])
        SetColumnWidth(column, wanted);
}

// Appends the item for a row at the end of the tree, so rows must be shown in ascending order to
// keep tree and m_rows in step. Needs a tree and a valid index.
void KVSortListCtrl::ShowRow(int index)
{
    const Row& row = *m_rows[static_cast<size_t>(index)];
    auto* item = new QTreeWidgetItem;
    for (size_t c = 0; c < row.texts.size(); ++c)
        item->setText(static_cast<int>(c), ToQ(row.texts[c]));
    // An image index outside the list, such as the default -1, gives a row without an icon.
    if (m_smallImages && row.image >= 0 && row.image < static_cast<int>(m_smallImages->images.size()))
        item->setIcon(0, QIcon(m_smallImages->images[static_cast<size_t>(row.image)]));
    m_tree->addTopLevelItem(item);
}

void KVSortListCtrl::Rebuild()
{
    if (!m_tree)
        return;
    m_tree->clear();
    for (int i = 0; i < GetItemCount(); ++i)
        ShowRow(i);
}

void RegisterSortListClass()
{
    // The static's initialiser registers the class on the first call; later calls do nothing.
    static const bool done = [] {
        RegisterControlClass(u"kivsortlist", []() -> CWnd* { return new KVSortListCtrl; }, u"kivsortlist");
        return true;
    }();
    (void)done;
}
