#pragma once
// The data table: a grid of texts, rows x columns, owned by the workbench. Row 0 is the fixed
// title row after the table has been filled; every sample is one row below it. Every cell is
// text (Windows-1250); numbers are written with FormatNumber and read with ParseNumber.
//
// Cells are stored column by column in fixed-size slots that hold any number text in place, so
// a table of a million rows costs a few bytes per cell. A column keeps storage only up to its
// last written row (the empty rows below it cost nothing), so appending a row is O(1) and each
// column's memory is paid for when it is first filled.
// A string_view given by Cell stays valid only until the table is next changed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the table's "X norm" and "Y norm" columns are made from "X" and "Y" (normalization.h):
// the rows the linear maps are fitted on, and the interval the fitted range is sent onto.
struct NormalisationRule {
    bool learnedOnly = false; // the learned rows only; else every data row
    double low = 0, high = 1; // low < high, both finite
    bool IsDefault() const { return !learnedOnly && low == 0 && high == 1; }
    bool operator==(const NormalisationRule&) const = default;
};

class DataTable {
public:
    static constexpr int DefaultColWidth = 96;
    static constexpr int DefaultRowHeight = 18;

    // The column titles, in the order in which the fill creates them.
    static constexpr const char* TitleX = "X";
    static constexpr const char* TitleY = "Y";
    static constexpr const char* TitleXNorm = "X norm";
    static constexpr const char* TitleYNorm = "Y norm";
    static constexpr const char* TitleYNormOut = "Y norm out";
    static constexpr const char* TitleYOut = "Y out";
    static constexpr const char* TitleChyba = "Chyba";

    // One row and one column, one empty cell, nothing fixed.
    DataTable();

    int RowCount() const { return rowCount; }
    int ColCount() const { return static_cast<int>(columns.size()); }
    int FixedRows() const { return fixedRows; }
    int FixedCols() const { return fixedCols; }

    // "" for a cell never written or outside the grid.
    std::string_view Cell(int col, int row) const;
    // Ignored outside the grid.
    void SetCell(int col, int row, std::string_view text);

    // DefaultColWidth unless set; 0 outside the grid. Setting outside the grid is ignored.
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // DefaultRowHeight unless set; 0 outside the grid. Setting outside the grid is ignored.
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);

    // The first column whose row-0 text equals the title, ASCII letter case not significant;
    // -1 when there is none.
    int ColumnIndex(std::string_view title) const;

    // Fixed rows and columns 0, then one row and one column whose cell is empty. The remaining
    // column keeps its width.
    void ClearGrid();
    // Adds one row; a position below 0 or beyond the row count means the end. Rows from the
    // position on move one down with their texts and heights; the row at the position is
    // empty with the default height. Gives the position used.
    int InsertRow(int position);
    // A position below 0 or beyond the fixed-row count means right after the last fixed row:
    // InsertRow there, then one more fixed row. Gives the position used.
    int InsertFixedRow(int position);
    // As InsertRow, for columns and their widths.
    int InsertColumn(int position);
    // The row for the next sample: row 1 while the table holds only its empty first data row
    // (at most two rows, the first cell of row 1 empty), otherwise a new row at the end.
    int NextDataRow();
    // Reserves room for this many rows, so that a long fill does not move the cells again.
    void ReserveRows(int rows);

    static constexpr double RangeStart = 1.79e308;
    // The smallest and largest of the values taken so far: RangeStart and -RangeStart before
    // the first; a NaN changes neither. The one rule for a range of the table's numbers.
    struct Range {
        double min = RangeStart, max = -RangeStart;
        void Take(double v) {
            if (v < min) min = v;
            if (v > max) max = v;
        }
    };
    struct Ranges {
        double xmin, xmax, ymin, ymax;
    };
    // The smallest and largest values of the "X" and "Y" columns over the data rows (row 1 to
    // the last), read with ParseNumber (an empty cell is 0). Without data rows, or without the
    // column, the smallest stays RangeStart and the largest -RangeStart.
    Ranges DataRanges() const;

    // (v - min) / (max - min), computed as v * (1 / d) - min / d; 0 when max equals min.
    static double Normalize(double v, double min, double max);
    // (max - min) * v + min.
    static double Denormalize(double v, double min, double max);

    // The rule the normalised columns follow; kept through ClearGrid, set by the commands.
    const NormalisationRule& Normalisation() const { return normalisation; }
    void SetNormalisation(const NormalisationRule& rule) { normalisation = rule; }

    // Every cell of the column from row `from` on, read with ParseNumber, into `out` (resized
    // to RowCount; elements below `from` are 0). A column outside the grid reads as 0.
    void ParseColumn(int col, int from, std::vector<double>& out) const;

private:
    // A cell: texts up to InlineCapacity bytes are held in place (every FormatNumber text
    // fits: "-1.234567891e-308" is the longest); a longer one lives in `overflow` and the slot
    // holds its index.
    struct Slot {
        static constexpr int InlineCapacity = 17;
        static constexpr uint8_t Overflowed = 0xFF;
        uint8_t length = 0;
        char text[InlineCapacity] = {};
    };
    static_assert(sizeof(Slot) == 18 && sizeof(uint32_t) <= Slot::InlineCapacity);

    std::string_view Text(const Slot& slot) const;
    void Assign(Slot& slot, std::string_view text);
    void Release(Slot& slot);

    int rowCount = 1;
    int fixedRows = 0;
    int fixedCols = 0;
    // columns[col][row]; a column may be shorter than rowCount, its missing rows are empty.
    std::vector<std::vector<Slot>> columns;
    std::vector<int> colWidths;         // one per column
    std::vector<int> rowHeights;        // empty while every row has the default height
    std::vector<std::string> overflow;  // long texts, indexed from their slots
    std::vector<uint32_t> freeOverflow; // indexes of `overflow` no slot uses
    NormalisationRule normalisation;
};

// The whole table as text, as a spreadsheet takes it: every row (the title row first) a line
// of its cells separated by TAB, each line ended by "\n"; the cells as they are (Windows-1250).
std::string TabSeparatedText(const DataTable& table);
