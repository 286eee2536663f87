/*
 * Turns summed row errors into means per part of the table and picks the one error by which a
 * network is chosen. ErrorSums collects the sums row by row, its Means divides them into a
 * PredictionErrors, and SelectionError reads one figure from that through SelectionPart. The
 * variance that scales the NMSE comes in from the caller, as PopulationVariance gives it. The two
 * name functions convert the choice to text and back.
 */
#include "workbench/evaluation/evaluation_errors.h"

#include <cmath>

#include "workbench/table/patterns.h"

const MeanErrors& SelectionPart(const PredictionErrors& errors) {
    if (errors.validation.has) return errors.validation;
    if (errors.unseen.has) return errors.unseen;
    return errors.whole;
}

double SelectionError(const EvaluationErrors& errors, SelectBy by, double horizonMean) {
    if (by == SelectBy::ClosedLoop) return SelectionPart(errors.closedLoop).error;
    if (by == SelectBy::Horizon && !std::isnan(horizonMean)) return horizonMean;
    return SelectionPart(errors.oneStep).error;
}

double PopulationVariance(std::span<const double> values) {
    if (values.empty()) return 0;
    const double count = static_cast<double>(values.size());
    double sum = 0;
    for (double v : values) sum += v;
    const double mean = sum / count;
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    return squares / count;
}

int64_t LastLearnedRow(int rows, int learnedPercent) {
    // Row 0 holds the titles, so the last data row is rows - 1; with 101 rows of which 20 are
    // unlearned this gives 80.
    return int64_t(rows) - 1 - UnlearnedRows(rows, learnedPercent);
}

MeanErrors ErrorSums::Sums::Means(int64_t divisor, double varianceY) const {
    MeanErrors part;
    // The true row count is kept even when the divisor differs: a sum of 14 over 6 rows with
    // divisor 7 gives a mean of 2, with rows still 6.
    part.rows = rows;
    if (divisor <= 0) return part;
    const double count = static_cast<double>(divisor);
    part.has = true;
    part.error = y / count;
    part.errorNorm = norm / count;
    part.rmse = std::sqrt(square / count);
    part.rmseNorm = std::sqrt(squareNorm / count);
    part.hasNmse = varianceY > 0;
    if (part.hasNmse) part.nmse = square / count / varianceY;
    return part;
}

PredictionErrors ErrorSums::Means(int64_t wholeDivisor, double varianceY) const {
    PredictionErrors errors;
    errors.whole = whole.Means(wholeDivisor, varianceY);
    errors.learned = learned.Means(learned.rows, varianceY);
    errors.unseen = unseen.Means(unseen.rows, varianceY);
    errors.validation = validation.Means(validation.rows, varianceY);
    errors.test = test.Means(test.rows, varianceY);
    return errors;
}

const char* SelectByName(SelectBy by) {
    switch (by) {
    case SelectBy::OneStep: return "one-step";
    case SelectBy::Horizon: return "horizon";
    case SelectBy::ClosedLoop: break;
    }
    return "closed-loop";
}

bool ParseSelectBy(std::string_view name, SelectBy& by) {
    // Comparing with SelectByName keeps each spelling in one place; the match is exact, and `by`
    // stays untouched when nothing matches.
    for (SelectBy choice : {SelectBy::OneStep, SelectBy::Horizon, SelectBy::ClosedLoop})
        if (name == SelectByName(choice)) {
            by = choice;
            return true;
        }
    return false;
}
