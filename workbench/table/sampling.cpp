#include "workbench/table/sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <unistd.h>

#include "calc/calc.h"
#include "text/file_open.h"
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
constexpr char Quote = '"';

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

SamplingResult Stopped(Message message, bool complete = true) {
    return {complete, std::move(message)};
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

SamplingResult SampleDataFile(DataTable& table, const std::string& path,
                              const std::string& shownPath) {
    ResetTable(table);
    std::unique_ptr<std::FILE, FileCloser> file;
    const int fd = OpenRegularFile(path);
    if (fd >= 0) {
        file.reset(fdopen(fd, "rb"));
        if (!file) close(fd);
    }
    if (!file) return Stopped(messages::CannotOpenFile(shownPath));
    const int colX = table.ColumnIndex(DataTable::TitleX);
    const int colY = table.ColumnIndex(DataTable::TitleY);
    std::string line;
    int samples = 0;
    for (int64_t lineNumber = 1; ReadLine(file.get(), line) != -1; ++lineNumber) {
        if (line.empty()) continue;
        if (samples == MaxSamples) return Stopped(messages::TooManySamples(MaxSamples));
        const std::string xt = ReplaceAll(GetField(line, '\t', 0, Quote), ",", ".");
        const std::string yt = ReplaceAll(GetField(line, '\t', 1, Quote), ",", ".");
        // A value that is not finite would scale the whole column to nothing, or read as 0.
        if (IsNonFiniteNumber(xt) || IsNonFiniteNumber(yt))
            return Stopped(messages::DataRowNotFinite(lineNumber, shownPath, xt, yt), false);
        const double x = ParseNumber(xt);
        const double y = ParseNumber(yt);
        const int row = table.NextDataRow();
        table.SetCell(colX, row, FormatNumber(x));
        table.SetCell(colY, row, FormatNumber(y));
        ++samples;
    }
    // A read that failed part-way must not pass for the end of the file.
    if (std::ferror(file.get())) return Stopped(messages::ReadFailed(shownPath));
    return {};
}
