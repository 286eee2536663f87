/*
 * Fits one linear map per column and applies it in either direction. NormalizeTable parses "X" and
 * "Y" into the caller's vectors, has FitMap take each range over the rows the rule selects, then
 * writes the mapped numbers back as text. The remaining functions turn the rule into text and read
 * its interval back.
 */
#include "workbench/table/normalization.h"

#include <cmath>
#include <cstdlib>

#include "text/text.h"
#include "workbench/table/patterns.h"

namespace {

bool DefaultRange(const LinearMap& map) {
    return map.low == 0 && map.high == 1;
}

} // namespace

double LinearMap::ToNorm(double v) const {
    // A column whose values are all equal gives unit 0, so each of them maps to `low`.
    const double unit = DataTable::Normalize(v, min, max);
    return DefaultRange(*this) ? unit : low + (high - low) * unit;
}

double LinearMap::FromNorm(double v) const {
    // Nothing is clamped: with 0.1..0.9, a v of 0.95 becomes about 1.0625 and lands above `max`.
    return DataTable::Denormalize(DefaultRange(*this) ? v : (v - low) / (high - low), min, max);
}

LinearMap FitMap(const std::vector<double>& values, int rows, const NormalisationRule& rule,
                 int learnedPercent) {
    LinearMap map;
    map.low = rule.low;
    map.high = rule.high;
    int last = rows - 1;
    if (rule.learnedOnly) {
        // The learned rows, the last of them a pattern's target; without one, the whole table.
        const int64_t learned = int64_t(rows) - 1 - UnlearnedRows(rows, learnedPercent);
        if (learned >= 1) last = static_cast<int>(learned);
    }
    DataTable::Range range;
    for (int row = 1; row <= last && row < static_cast<int>(values.size()); ++row)
        range.Take(values[row]);
    map.min = range.min;
    map.max = range.max;
    return map;
}

const char* NormaliseOnText(const NormalisationRule& rule) {
    return rule.learnedOnly ? "learned" : "table";
}

std::string NormaliseRangeText(const NormalisationRule& rule) {
    return FormatNumber(rule.low) + ".." + FormatNumber(rule.high);
}

bool ParseNormaliseRange(const std::string& text, NormalisationRule& rule) {
    const size_t dots = text.find("..");
    // The split is at the first two dots, so "0...9" reads as 0 and .9.
    if (dots == std::string::npos || dots == 0 || dots + 2 >= text.size()) return false;
    auto number = [](std::string part, double& value) {
        for (char& c : part)
            if (c == ',') c = '.';
        // Only plain decimal numbers: ParseNumber would read words and a bad text as 0.
        if (part.find_first_not_of("+-0123456789.eE") != std::string::npos) return false;
        // The character check still passes texts such as "1e" or "--1"; strtod must reach the end
        // of the text, which refuses them, and isfinite refuses an overflow such as "1e999".
        char* end = nullptr;
        value = std::strtod(part.c_str(), &end);
        return end == part.c_str() + part.size() && std::isfinite(value);
    };
    double low = 0, high = 0;
    if (!number(text.substr(0, dots), low) || !number(text.substr(dots + 2), high) || !(low < high))
        return false;
    rule.low = low;
    rule.high = high;
    return true;
}

DataTable::Ranges NormalizeTable(DataTable& table, NumberColumns& scratch, int learnedPercent) {
    const int colXNorm = table.ColumnIndex(DataTable::TitleXNorm);
    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    std::vector<double>& xs = scratch.xs;
    std::vector<double>& ys = scratch.ys;
    // ParseColumn sizes both vectors to RowCount, so the loop below can index them by row even
    // when a title is not found and the column reads as 0.
    table.ParseColumn(table.ColumnIndex(DataTable::TitleX), 1, xs);
    table.ParseColumn(table.ColumnIndex(DataTable::TitleY), 1, ys);
    const int rows = table.RowCount();
    const NormalisationRule& rule = table.Normalisation();
    const LinearMap x = FitMap(xs, rows, rule, learnedPercent);
    const LinearMap y = FitMap(ys, rows, rule, learnedPercent);
    for (int row = 1; row < rows; ++row) {
        table.SetCell(colXNorm, row, FormatNumber(x.ToNorm(xs[row])));
        table.SetCell(colYNorm, row, FormatNumber(y.ToNorm(ys[row])));
    }
    return {x.min, x.max, y.min, y.max};
}
