/*
 * Keeps a grid of text cells column by column, where a column may store fewer slots than the grid
 * has rows and its missing tail reads as empty. A short text sits inside its slot; a longer one
 * goes to a shared overflow list and the slot holds its index. Writes pass from SetCell to Assign,
 * which keeps slots, overflow and free list in step. Row 0 holds the titles by which columns are
 * found, and numbers are parsed from the text at each request.
 */
#include "workbench/table/data_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "text/text.h"
#include "workbench/table/large_buffer.h"

namespace {

// Bytes outside A to Z stay as they are, so accented letters match only in the same case.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

} // namespace

DataTable::DataTable() : columns(1), colWidths(1, DefaultColWidth) {}

// The view points into the slot or its overflow text, so it must not be kept across a change to
// the table.
std::string_view DataTable::Text(const Slot& slot) const {
    if (slot.length == Slot::Overflowed) {
        uint32_t index;
        // The index is copied as bytes because a char array need not be aligned for a uint32_t.
        std::memcpy(&index, slot.text, sizeof index);
        return overflow[index];
    }
    return std::string_view(slot.text, slot.length);
}

void DataTable::Release(Slot& slot) {
    if (slot.length == Slot::Overflowed) {
        uint32_t index;
        std::memcpy(&index, slot.text, sizeof index);
        overflow[index].clear();
        overflow[index].shrink_to_fit();
        // The emptied entry stays in the list, since removing it would shift the indices that
        // other slots hold.
        freeOverflow.push_back(index);
    }
    slot.length = 0;
}

void DataTable::Assign(Slot& slot, std::string_view text) {
    if (text.size() <= Slot::InlineCapacity) {
        Release(slot);
        std::memcpy(slot.text, text.data(), text.size());
        slot.length = static_cast<uint8_t>(text.size());
        return;
    }
    if (slot.length == Slot::Overflowed) {
        uint32_t index;
        std::memcpy(&index, slot.text, sizeof index);
        overflow[index].assign(text);
        return;
    }
    uint32_t index;
    if (!freeOverflow.empty()) {
        index = freeOverflow.back();
        overflow[index].assign(text);
        // Taken off the free list only after the text is stored, so an assign that throws loses no
        // entry.
        freeOverflow.pop_back();
    } else {
        index = static_cast<uint32_t>(overflow.size());
        overflow.emplace_back(text);
    }
    std::memcpy(slot.text, &index, sizeof index);
    slot.length = Slot::Overflowed;
}

std::string_view DataTable::Cell(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0) return {};
    const auto& column = columns[col];
    if (static_cast<size_t>(row) >= column.size()) return {};
    return Text(column[row]);
}

void DataTable::SetCell(int col, int row, std::string_view text) {
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount) return;
    auto& column = columns[col];
    const size_t needed = static_cast<size_t>(row) + 1;
    if (needed > column.size()) {
        // Clearing a cell in the unstored tail needs no slot, as it already reads as empty.
        if (text.empty()) return;
        // A column that is being filled grows to the grid's height at once (or doubles while
        // the grid itself grows), so that a fill moves each cell O(1) times on average.
        if (needed > column.capacity())
            ReserveLarge(column,
                         std::max({needed, static_cast<size_t>(rowCount), 2 * column.capacity()}));
        // Writing row 5 of a column with 3 slots needs 6, so slots 3 to 5 are added empty first.
        if (needed == column.size() + 1)
            column.emplace_back();
        else
            column.resize(needed);
    }
    Assign(column[row], text);
}

int DataTable::ColWidth(int col) const {
    if (col < 0 || col >= ColCount()) return 0;
    return colWidths[col];
}

void DataTable::SetColWidth(int col, int width) {
    if (col < 0 || col >= ColCount()) return;
    colWidths[col] = width;
}

int DataTable::RowHeight(int row) const {
    if (row < 0 || row >= rowCount) return 0;
    return rowHeights.empty() ? DefaultRowHeight : rowHeights[row];
}

void DataTable::SetRowHeight(int row, int height) {
    if (row < 0 || row >= rowCount) return;
    // No stored heights means that every row has the default; the list is built at the first
    // differing height.
    if (rowHeights.empty()) {
        if (height == DefaultRowHeight) return;
        rowHeights.assign(rowCount, DefaultRowHeight);
    }
    rowHeights[row] = height;
}

// The leftmost match wins. Without one the result is -1, which Cell reads as empty and SetCell
// ignores.
int DataTable::ColumnIndex(std::string_view title) const {
    for (int col = 0; col < ColCount(); ++col)
        if (EqualNoCase(Cell(col, 0), title)) return col;
    return -1;
}

void DataTable::ClearGrid() {
    fixedRows = 0;
    fixedCols = 0;
    columns.resize(1);
    columns[0] = {};
    // Column 0 keeps its width.
    colWidths.resize(1);
    rowHeights.clear();
    rowHeights.shrink_to_fit();
    // No slot is left that could hold an index into these texts.
    overflow.clear();
    freeOverflow.clear();
    rowCount = 1;
}

// A position outside the grid, such as -1, appends. Moved slots carry their overflow index along,
// so long texts stay where they are.
int DataTable::InsertRow(int position) {
    if (position < 0 || position > rowCount) position = rowCount;
    // Rows in a column's empty tail need not move: they are all empty.
    for (auto& column : columns)
        if (static_cast<size_t>(position) < column.size())
            column.insert(column.begin() + position, Slot{});
    if (!rowHeights.empty()) rowHeights.insert(rowHeights.begin() + position, DefaultRowHeight);
    ++rowCount;
    return position;
}

int DataTable::InsertFixedRow(int position) {
    // Clamping to fixedRows keeps the fixed rows together at the top: with 2 of them, -1 inserts
    // at row 2.
    if (position < 0 || position > fixedRows) position = fixedRows;
    position = InsertRow(position);
    ++fixedRows;
    return position;
}

int DataTable::InsertColumn(int position) {
    if (position < 0 || position > ColCount()) position = ColCount();
    columns.insert(columns.begin() + position, std::vector<Slot>());
    colWidths.insert(colWidths.begin() + position, DefaultColWidth);
    return position;
}

int DataTable::NextDataRow() {
    // A table of only a title row has no row 1 to reuse: writing there would be lost.
    if (rowCount == 2 && Cell(0, 1).empty()) return 1;
    return InsertRow(-1);
}

// Only capacity grows; rowCount stays, so rows must still be added before SetCell accepts them.
void DataTable::ReserveRows(int rows) {
    if (rows <= rowCount) return;
    for (auto& column : columns)
        ReserveLarge(column, rows);
}

void DataTable::ParseColumn(int col, int from, std::vector<double>& out) const {
    ReserveLarge(out, rowCount);
    // Indexed by table row: rows before `from` hold 0, and an unknown column gives all zeros.
    out.assign(rowCount, 0.0);
    if (col < 0 || col >= ColCount()) return;
    const auto& column = columns[col];
    const int end = std::min(rowCount, static_cast<int>(column.size()));
    for (int row = std::max(from, 0); row < end; ++row)
        out[row] = ParseNumber(Text(column[row]));
    // The empty rows of the tail read as ParseNumber("") = 0, as `out` already holds.
}

DataTable::Ranges DataTable::DataRanges() const {
    Range x, y;
    const int colX = ColumnIndex(TitleX), colY = ColumnIndex(TitleY);
    // Starts below the titles; an empty cell counts as 0.
    for (int row = 1; row < rowCount; ++row) {
        x.Take(ParseNumber(Cell(colX, row)));
        y.Take(ParseNumber(Cell(colY, row)));
    }
    return {x.min, x.max, y.min, y.max};
}

double DataTable::Normalize(double v, double min, double max) {
    const double d = max - min;
    // A constant column has no span to divide by. Otherwise min maps to 0 and max to 1: 15 within
    // 10 to 20 gives 15 * 0.1 - 1 = 0.5.
    if (d == 0) return 0;
    // Kept in this order: it differs from (v - min) / d in the last bits, and every table
    // and chart must come out the same to the last digit.
    return v * (1 / d) - min / d;
}

// Undoes Normalize up to rounding: 0.5 within 10 to 20 gives 15. With min equal to max it returns
// min for a finite v.
double DataTable::Denormalize(double v, double min, double max) {
    return (max - min) * v + min;
}

std::string TabSeparatedText(const DataTable& table) {
    std::string text;
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int col = 0; col < table.ColCount(); ++col) {
            // Written for empty cells too, so a short column does not shift those after it.
            if (col > 0) text += '\t';
            text += table.Cell(col, row);
        }
        text += '\n';
    }
    return text;
}
