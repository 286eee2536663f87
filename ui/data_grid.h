#pragma once
// The data table on screen: a model that reads the workbench's DataTable on demand (no item
// per cell, so a million rows cost nothing until they are scrolled to) and the grid view.
#include <QAbstractTableModel>
#include <QTableView>

class DataTable;

// Row 0 of the table, the fixed title row, is the horizontal header; data rows follow it.
// The model caches the row and column counts at each Reset: the workbench changes the table
// only inside a command and calls Reset when it is done.
class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataTableModel(const DataTable& table, QObject* parent = nullptr);

    // The table changed: everything is read anew.
    void Reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table's row of a model row.
    int TableRow(int row) const { return row + fixedRows; }

private:
    const DataTable& table;
    int rows = 0;
    int cols = 0;
    int fixedRows = 0;
};

// Read-only grid with thin lines, range selection and draggable column widths; Ctrl+C copies
// the selected cells as tab-separated lines.
class DataGridView : public QTableView {
    Q_OBJECT
public:
    explicit DataGridView(QWidget* parent = nullptr);
    // Shows `table`, which outlives the grid's use of it: the columns take the table's widths,
    // and a width the user drags goes into the table (until the next fill resets it).
    void ShowTable(DataTable& table);
    // The table changed (cells, rows, columns or widths): everything is read anew.
    void TableChanged();
    // The selected cells as text: cells separated by TAB, rows by "\n", the bounding rectangle
    // of the selection (cells inside it that are not selected are empty).
    QString SelectedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab walks the cells; from the last cell it goes on to the next control (and Shift+Tab
    // from the first cell to the previous one) instead of starting over.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void ApplyColumnWidths();

    DataTable* table = nullptr;
    DataTableModel* tableModel = nullptr;
    bool applyingWidths = false; // column widths come from the table, not from the user
};
