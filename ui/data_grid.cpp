/*
 * Shows the workbench's table in a Qt view without copying its cells: the model keeps only the
 * counts and reads a text when the view asks for it. ShowTable comes first, since TableChanged
 * uses the table and model it sets. Column widths flow both ways, from the table to the header on
 * a refresh and from the header to the table on a drag, and a flag keeps the first from being
 * taken for the second.
 */
#include "ui/data_grid.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include "ui/qt_controls.h"
#include "workbench/table/data_table.h"

namespace {

// Number texts are ASCII; only they take the quick way into a QString.
QString CellText(std::string_view text) {
    // Latin-1 agrees with ASCII only below 0x80, so a single higher byte sends the whole text
    // through ToQt. The cast is needed where char is signed: there byte 0xC3 would be negative and
    // pass as ASCII.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return ToQt(text);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

DataTableModel::DataTableModel(const DataTable& table, QObject* parent)
    : QAbstractTableModel(parent), table(table) {
    Reset();
}

void DataTableModel::Reset() {
    // The counts may change only between begin and end, where the views drop their old indexes and
    // selection. One fixed row and 101 rows in all give 100 model rows; max keeps an empty table
    // at 0 instead of -1.
    beginResetModel();
    fixedRows = table.FixedRows() > 0 ? 1 : 0;
    rows = std::max(table.RowCount() - fixedRows, 0);
    cols = table.ColCount();
    endResetModel();
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : rows;
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols;
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    // Beyond the table (it shrank since the last reset) a cell reads as the empty text.
    return CellText(table.Cell(index.column(), TableRow(index.row())));
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation != Qt::Horizontal || fixedRows == 0) return QString();
    // The commands and the files know the columns by their Czech titles; the header shows
    // them in the interface's language. Of the titles, only the error's is a Czech word.
    static const char* const translatable = QT_TRANSLATE_NOOP("DataTable", "Chyba");
    const QString title = CellText(table.Cell(section, 0));
    // The comparison uses the untranslated word, which the NOOP macro only marks for translation,
    // so the table's own title stays as it is and just the display changes.
    if (title == QLatin1String(translatable))
        return QCoreApplication::translate("DataTable", translatable);
    return title;
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

DataGridView::DataGridView(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DataTable::DefaultRowHeight);
    // Every row has the same height: the view then needs no per-row bookkeeping.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(DataTable::DefaultColWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(DataTable::DefaultRowHeight);
}

void DataGridView::ShowTable(DataTable& shown) {
    table = &shown;
    tableModel = new DataTableModel(shown, this);
    setModel(tableModel);
    // The signal comes for resizes made by code as well as by the mouse, so the new width is
    // stored only while no widths are being applied.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) {
                if (!applyingWidths) table->SetColWidth(column, newSize);
            });
    ApplyColumnWidths();
}

void DataGridView::TableChanged() {
    // The reset comes first because the header must have its new number of sections before widths
    // are set on them.
    tableModel->Reset();
    ApplyColumnWidths();
}

void DataGridView::ApplyColumnWidths() {
    // resizeSection emits its signal before it returns, so raising the flag around the loop is
    // enough to keep the table's widths from being written back into it.
    applyingWidths = true;
    for (int col = 0; col < table->ColCount(); ++col)
        horizontalHeader()->resizeSection(col, table->ColWidth(col));
    applyingWidths = false;
}

QString DataGridView::SelectedText() const {
    const QItemSelectionModel* selection = selectionModel();
    if (selection == nullptr || model() == nullptr) return QString();
    // These start values make an empty selection fall through: top stays above bottom, the loop
    // never runs and the text is empty. Two selected rows of two cells give "a\tb\nc\td\n", with a
    // line end after the last row too.
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QItemSelectionRange& range : selection->selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            if (col > left) text += QLatin1Char('\t');
            const QModelIndex index = model()->index(row, col);
            // An unselected cell adds no text but keeps its TAB, so the columns still line up when
            // pasted.
            if (selection->isSelected(index)) text += model()->data(index).toString();
        }
        text += QLatin1Char('\n');
    }
    return text;
}

void DataGridView::keyPressEvent(QKeyEvent* event) {
    // Copy is caught here because the base class would put only the current cell on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex DataGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (model() != nullptr && current.isValid()) {
        const bool last = current.row() == model()->rowCount() - 1 &&
                          current.column() == model()->columnCount() - 1;
        const bool first = current.row() == 0 && current.column() == 0;
        // Only the two Tab moves are stopped, so the arrow keys keep their usual behaviour. The
        // invalid index says that there is no next cell; in a grid of 100 rows and 5 columns that
        // happens at row 99, column 4.
        if ((action == MoveNext && last) || (action == MovePrevious && first)) return QModelIndex();
    }
    return QTableView::moveCursor(action, modifiers);
}
