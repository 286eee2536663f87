#include "workbench/table/sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>

#include "calc/calc.h"
#include "text/text.h"
#include "workbench/messages.h"

namespace {

// The table's column titles in the order of its columns.
const char* const ColumnTitles[] = {
    DataTable::TitleX,        DataTable::TitleY,    DataTable::TitleXNorm, DataTable::TitleYNorm,
    DataTable::TitleYNormOut, DataTable::TitleYOut, DataTable::TitleChyba,
};

const std::string VariableX = "x";
const std::string VariableY = "y";

SamplingResult Stopped(Message message, bool complete = true) {
    SamplingResult result;
    result.complete = complete;
    result.message = std::move(message);
    return result;
}

} // namespace

void ResetTable(DataTable& table) {
    table.ClearGrid();
    table.SetColWidth(0, DataTable::DefaultColWidth);
    table.InsertFixedRow(-1);
    for (int i = 0; i < static_cast<int>(std::size(ColumnTitles)); ++i) {
        const int col = i == 0 ? 0 : table.InsertColumn(-1);
        table.SetCell(col, 0, ColumnTitles[i]);
    }
}

SamplingResult SampleFunction(DataTable& table, const std::string& function,
                              const SampleRange& range) {
    ResetTable(table);
    // One evaluator serves every sample: variables that the function text sets in one sample
    // keep their values into the next.
    auto calc = std::make_unique<CALC>();
    const double from = range.from, to = range.to, step = range.step;
    // A step that does not move x upwards would never reach `to`; refuse it before sampling.
    // Later stalls (x too large for the step to change it) end at MaxSamples.
    if (from <= to && !(from + step > from)) return Stopped(messages::StepNeverEnds(from, to, step));
    const double estimate = (to - from) / step + 2;
    if (from <= to && estimate > 0)
        table.ReserveRows(static_cast<int>(std::min<double>(estimate, MaxSamples + 1.0)));

    const int colX = table.ColumnIndex(DataTable::TitleX);
    const int colY = table.ColumnIndex(DataTable::TitleY);
    int samples = 0;
    // x advances by repeated addition, so the rounding of the sums decides whether a last x
    // that should equal `to` is still taken.
    for (double x = from; x <= to; x = x + step) {
        if (samples == MaxSamples) return Stopped(messages::TooManySamples(MaxSamples));
        const std::string xt = FormatNumber(x);
        calc->variables.SetValue(VariableX, xt);
        calc->error = 0;
        calc->Run(function);
        if (calc->error > 0) return Stopped(messages::CalcFailed(calc->error, function), false);
        calc->variables.error = 0;
        const std::string yt = calc->variables.GetValue(VariableY);
        if (calc->variables.error > 0)
            return Stopped(messages::CalcFailed(calc->variables.error, "get y"), false);
        // "+INF" or "+NAN" would read as 0: the table would hold a value the function never
        // gave. The fill stops at such a row, as at an error of the function.
        if (!std::isfinite(x) || IsNonFiniteNumber(yt))
            return Stopped(messages::FunctionNotFinite(function, samples + 1, xt, yt), false);
        const double y = ParseNumber(yt);
        const int row = table.NextDataRow();
        table.SetCell(colX, row, xt);
        table.SetCell(colY, row, FormatNumber(y));
        ++samples;
    }
    return {};
}
