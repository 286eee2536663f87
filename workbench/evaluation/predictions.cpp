/*
 * Computes what the network and two baselines predict for the same rows, sums their errors per
 * part, carries the forecasts past the table's end and writes it all as CSV. PredictRows drives
 * the work and fills one RowPredictions in a fixed order: parsed columns, variance, baselines,
 * one-step pass, forecast; later steps use what earlier ones stored. NaN marks a missing
 * prediction throughout and becomes an empty CSV field. EvaluationErrorsOf, ReadClosedLoop and
 * PredictionsCsv then work on that filled result, while ForecastPoints needs only its forecast.
 */
#include "workbench/evaluation/predictions.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>

#include "text/cp1250.h"
#include "text/text.h"

namespace {

constexpr double None = std::numeric_limits<double>::quiet_NaN();

// A row's closed-loop prediction as its "Y out" cell holds it: none for an empty or non-finite
// cell.
double ClosedLoopOf(std::string_view cell) {
    return cell.empty() || IsNonFiniteNumber(cell) ? None : ParseNumber(cell);
}

} // namespace

ForecastSteps ForecastPastEnd(ZARN_NETWORK& network, int width, const std::vector<double>& xs,
                              const std::vector<double>& ys, const std::vector<double>& yNorm,
                              const LinearMap& y, const AutoregressionModel& ar,
                              int steps, double xStep) {
    ForecastSteps forecast;
    const int64_t rows = static_cast<int64_t>(yNorm.size());
    // Row 0 is the title row, so rows - 1 data rows must fill the window: 5 rows with width 4 just
    // suffice, using rows 1 to 4.
    if (steps <= 0 || width < 1 || rows - 1 < width) return forecast;
    const size_t count = static_cast<size_t>(steps);
    forecast.x.resize(count);
    forecast.network.resize(count);
    forecast.persistence.assign(count, ys[static_cast<size_t>(rows - 1)]);
    forecast.autoregression.assign(count, None);

    // Both windows start from the true values of the last `width` rows.
    ZARN_DATA inputs(width), outputs(1);
    // `window` points into the network's own input buffer, so shifting it below is what changes
    // the input of the next Forward.
    double* window = inputs.values;
    std::copy(yNorm.end() - width, yNorm.end(), window);
    std::vector<double> arWindow(yNorm.end() - width, yNorm.end());
    const double lastX = xs[static_cast<size_t>(rows - 1)];
    for (size_t k = 0; k < count; ++k) {
        // X is computed from the last row each time rather than added up, so rounding does not
        // pile up: from 10 with a step of 0.5 come 10.5, 11, 11.5.
        forecast.x[k] = lastX + static_cast<double>(k + 1) * xStep;
        network.Forward(inputs, outputs);
        const double output = outputs.Get(0);
        forecast.network[k] = y.FromNorm(output);
        // The oldest value drops out and the newest goes in at the end. Copying to the left over
        // the same buffer is well defined because the destination starts before the source; with
        // width 1 nothing is copied and the single value is replaced.
        std::copy(window + 1, window + width, window);
        // Only the value fed back passes through ReadBackNumber; the stored forecast above uses
        // the output as it came. The autoregression below feeds back its unrounded value.
        window[width - 1] = ReadBackNumber(output);
        if (ar.fitted) {
            const double next = ar.Predict(arWindow.data());
            forecast.autoregression[k] = y.FromNorm(next);
            std::copy(arWindow.begin() + 1, arWindow.end(), arWindow.begin());
            arWindow.back() = next;
        }
    }
    return forecast;
}

void PredictBaselines(const std::vector<double>& ys, const std::vector<double>& yNorm,
                      const LinearMap& y, int inputWidth, const TableParts& parts,
                      RowPredictions& result) {
    const int width = std::max(inputWidth, 1);
    const int64_t rows = static_cast<int64_t>(ys.size());
    result.autoregressionModel = FitLearnedAutoregression(yNorm, width, parts);
    // A reference into `result`, where the fitted model stays so that PredictRows can hand it to
    // ForecastPastEnd.
    const AutoregressionModel& ar = result.autoregressionModel;

    result.persistence.assign(static_cast<size_t>(rows), None);
    result.autoregression.assign(static_cast<size_t>(rows), None);
    ErrorSums persistence(parts), autoregression(parts);
    // Persistence needs just one earlier row, but it starts here too so that its errors cover the
    // same rows as the others. With width 3 the first row is 4, predicted from rows 1 to 3.
    for (int64_t t = width + 1; t < rows; ++t) {
        result.persistence[t] = ys[t - 1];
        persistence.Add(t, std::fabs(yNorm[t - 1] - yNorm[t]), std::fabs(ys[t - 1] - ys[t]));
        // Without a fitted model the column stays NaN and no error is summed, so its means keep
        // `has` false in every part.
        if (!ar.fitted) continue;
        const double next = ar.Predict(yNorm.data() + (t - width));
        const double arOut = y.FromNorm(next);
        result.autoregression[t] = arOut;
        autoregression.Add(t, std::fabs(next - yNorm[t]), std::fabs(arOut - ys[t]));
    }
    result.persistenceErrors = persistence.Means(result.varianceY);
    result.autoregressionErrors = autoregression.Means(result.varianceY);
}

RowPredictions PredictRows(ZARN_NETWORK& network, int inputWidth, const DataTable& table,
                           const TableParts& parts, int forecastSteps, double xStep) {
    RowPredictions result;
    result.parts = parts;
    const int width = std::max(inputWidth, 1);
    const int rows = table.RowCount();
    result.firstRow = int64_t(width) + 1;
    table.ParseColumn(table.ColumnIndex(DataTable::TitleX), 1, result.x);
    table.ParseColumn(table.ColumnIndex(DataTable::TitleY), 1, result.y);
    std::vector<double> yNorm;
    table.ParseColumn(table.ColumnIndex(DataTable::TitleYNorm), 1, yNorm);
    const std::vector<double>& ys = result.y;
    // The map that turned "Y" into "Y norm" turns every prediction back, as in the evaluation.
    const LinearMap y = FitMap(ys, rows, table.Normalisation(), parts.learnedPercent);
    // The title slot at index 0 is left out. The variance must be set before PredictBaselines,
    // which reads it from `result` for the NMSE.
    result.varianceY = PopulationVariance(std::span(ys).subspan(1));
    PredictBaselines(ys, yNorm, y, width, parts, result);

    const size_t size = static_cast<size_t>(rows);
    result.oneStep.assign(size, None);
    result.closedLoop.assign(size, None);
    const int colYOut = table.ColumnIndex(DataTable::TitleYOut);
    ErrorSums oneStep(parts);
    ZARN_DATA inputs(width), outputs(1);
    for (int t = width + 1; t < rows; ++t) {
        std::copy(yNorm.begin() + (t - width), yNorm.begin() + t, inputs.values);
        network.Forward(inputs, outputs);
        const double output = outputs.Get(0);
        const double yOut = y.FromNorm(output);
        result.oneStep[t] = yOut;
        oneStep.Add(t, std::fabs(output - yNorm[t]), std::fabs(yOut - ys[t]));
        // The closed loop is not run again here: its value is taken from the cell, and its errors
        // come from the caller through EvaluationErrorsOf.
        result.closedLoop[t] = ClosedLoopOf(table.Cell(colYOut, t));
    }
    result.oneStepErrors = oneStep.Means(result.varianceY);
    // Three rows are the title row and two data rows, the fewest that give a distance in X.
    if (std::isnan(xStep))
        xStep = rows >= 3 ? result.x[size_t(rows - 1)] - result.x[size_t(rows - 2)] : 0;
    result.forecast = ForecastPastEnd(network, width, result.x, ys, yNorm, y,
                                      result.autoregressionModel, forecastSteps, xStep);
    return result;
}

EvaluationErrors EvaluationErrorsOf(const PredictionErrors& closedLoop,
                                    const RowPredictions& predictions) {
    EvaluationErrors errors;
    errors.closedLoop = closedLoop;
    // When the closed loop has no means the other predictions stay empty as well, so a reader that
    // checks Has() sees all or nothing. `selection` keeps its NaN here.
    if (errors.Has()) {
        errors.oneStep = predictions.oneStepErrors;
        errors.persistence = predictions.persistenceErrors;
        errors.autoregression = predictions.autoregressionErrors;
    }
    return errors;
}

void ReadClosedLoop(const DataTable& table, RowPredictions& predictions) {
    const int rows = table.RowCount();
    const int colYOut = table.ColumnIndex(DataTable::TitleYOut);
    predictions.closedLoop.assign(static_cast<size_t>(rows), None);
    // A default RowPredictions has firstRow 0; starting at 1 or later keeps the title cell from
    // being read as a prediction.
    for (int t = static_cast<int>(std::max<int64_t>(predictions.firstRow, 1)); t < rows; ++t)
        predictions.closedLoop[t] = ClosedLoopOf(table.Cell(colYOut, t));
}

std::vector<ChartPoint> ForecastPoints(const ForecastSteps& forecast) {
    std::vector<ChartPoint> points;
    points.reserve(forecast.x.size());
    for (size_t k = 0; k < forecast.x.size(); ++k)
        if (std::isfinite(forecast.x[k]) && std::isfinite(forecast.network[k]))
            points.push_back({forecast.x[k], forecast.network[k]});
    SortByX(points);
    return points;
}

namespace {

void AppendShortest(std::string& out, double v) {
    if (std::isnan(v)) return;  // no prediction: an empty field
    if (!std::isfinite(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room here.
    char text[32];
    out.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, v).ptr - text));
}

void AppendInteger(std::string& out, int64_t v) {
    // The longest int64_t takes 20 characters with its sign.
    char text[24];
    out.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, v).ptr - text));
}

// A column's name: the header's text in UTF-8, quoted where CSV needs it; `plain` without one.
std::string ColumnName(const std::string& title, const char* plain) {
    if (title.empty()) return plain;
    const std::string text = Cp1250ToUtf8(title);
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    // Quotes inside the text are doubled, so a"b,c becomes "a""b,c".
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string PredictionsCsv(const RowPredictions& p) {
    // With a title present, the first three names of the standard header are replaced. The
    // literal's size counts its ending zero, so 8 - 1 = 7 characters are cut and the rest begins
    // with ",part". If only one title is given, the other falls back to x or y.
    std::string out = p.titleX.empty() && p.titleY.empty()
                          ? std::string(PredictionsCsvHeader)
                          : "row," + ColumnName(p.titleX, "x") + ',' + ColumnName(p.titleY, "y") +
                                std::string(PredictionsCsvHeader).substr(std::size("row,x,y") - 1);
    // closedLoopSpread alone decides whether the six extra columns exist, for the header and for
    // every line after it.
    const bool spread = !p.closedLoopSpread.empty();
    if (spread)
        out += ",one_step_sd,one_step_min,one_step_max,closed_loop_sd,closed_loop_min,closed_loop_max";
    out += '\n';
    // The spread's three fields, empty where there is none.
    auto appendSpread = [&](const std::vector<Spread>& column, size_t i, bool has) {
        for (double Spread::*field : {&Spread::sd, &Spread::min, &Spread::max}) {
            out += ',';
            if (has && i < column.size()) AppendShortest(out, column[i].*field);
        }
    };
    const int64_t rows = static_cast<int64_t>(p.y.size());
    const ForecastSteps& f = p.forecast;
    out.reserve(static_cast<size_t>(rows + int64_t(f.x.size())) * 96);
    // Persistence predicts each row by the one before it: its text is that row's Y text,
    // written once and kept (the same double, bit for bit, gives the same shortest text).
    char lastY[32];
    size_t lastYLength = 0;
    double lastYValue = None;
    for (int64_t row = 1; row < rows; ++row) {
        const size_t r = static_cast<size_t>(row);
        AppendInteger(out, row);
        out += ',';
        AppendShortest(out, p.x[r]);
        out += ',';
        // An offset is kept rather than a pointer, since `out` may move in memory as it grows.
        const size_t yBegin = out.size();
        AppendShortest(out, p.y[r]);
        const size_t yLength = out.size() - yBegin;
        out += ',';
        out += TablePartName(p.parts.Of(row));
        for (const std::vector<double>* column : {&p.oneStep, &p.closedLoop}) {
            out += ',';
            AppendShortest(out, (*column)[r]);
        }
        out += ',';
        const double persistence = p.persistence[r];
        // Comparing bits keeps -0 apart from 0, which print differently. The length test sends the
        // first row, and a row after an empty Y, to AppendShortest.
        if (lastYLength > 0 && std::bit_cast<uint64_t>(persistence) == std::bit_cast<uint64_t>(lastYValue))
            out.append(lastY, lastYLength);
        else
            AppendShortest(out, persistence);
        out += ',';
        AppendShortest(out, p.autoregression[r]);
        // Saved only after the persistence field is written, because this row's Y text serves the
        // next row.
        lastYLength = std::min(yLength, sizeof lastY);
        out.copy(lastY, lastYLength, yBegin);
        lastYValue = p.y[r];
        if (spread) {
            // Rows without a prediction, such as those before firstRow, get empty spread fields
            // even though the vector has an entry for them.
            appendSpread(p.oneStepSpread, r, !std::isnan(p.oneStep[r]));
            appendSpread(p.closedLoopSpread, r, !std::isnan(p.closedLoop[r]));
        }
        out += '\n';
    }
    for (size_t k = 0; k < f.x.size(); ++k) {
        // Numbering goes on from the last data row: with `rows` at 101 the data lines end at 100
        // and the first forecast line is 101.
        AppendInteger(out, rows + int64_t(k));
        out += ',';
        AppendShortest(out, f.x[k]);
        // These commas leave y and one_step empty, so the network's forecast lands in the
        // closed_loop column.
        out += ",,forecast,,";
        AppendShortest(out, f.network[k]);
        out += ',';
        AppendShortest(out, f.persistence[k]);
        out += ',';
        AppendShortest(out, f.autoregression[k]);
        if (spread) {
            // Passing false writes three empty one-step fields, which keeps the forecast's spread
            // under the closed-loop columns.
            appendSpread(p.oneStepSpread, 0, false);
            appendSpread(p.forecastSpread, k, true);
        }
        out += '\n';
    }
    return out;
}
