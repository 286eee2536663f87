/*
 * Turns finished members' results into one ensemble result: means summed in member order, with
 * SpreadOf measuring how far the members lie apart. EvaluateEnsemble averages normalised outputs
 * and feeds them row by row to EvaluateGivenOutputs, which fills the table's output columns.
 * MeanOfMembersPredictions works on predictions in Y units and overwrites the one-step and
 * forecast values already in `mean`. In both, a member whose vector is too short counts as 0 there
 * and still counts in the divisor.
 */
#include "workbench/ensemble/ensemble.h"

#include <algorithm>
#include <cmath>

uint64_t MemberSeed(uint64_t seed, int member) {
    // Seed 5 gives member 1 the seed 5 and member 3 the seed 5 + 2 * 4294967296 = 8589934597.
    return seed + uint64_t(member - 1) * MemberSeedStride;
}

Spread SpreadOf(const std::vector<double>& values) {
    Spread spread;
    if (values.empty()) return spread;
    double sum = 0;
    spread.min = spread.max = values[0];
    for (double v : values) {
        sum += v;
        spread.min = std::min(spread.min, v);
        spread.max = std::max(spread.max, v);
    }
    // One value has no deviation to estimate, and dividing by count - 1 would be 0 / 0.
    if (values.size() < 2) return spread;
    const double mean = sum / double(values.size());
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    // For 1, 3 and 5 the mean is 3 and the squares sum to 8, so sd = sqrt(8 / 2) = 2.
    spread.sd = std::sqrt(squares / double(values.size() - 1));
    return spread;
}

namespace {

// `part` picks which of the closed loop's mean errors is gathered, so one loop serves all three
// parts.
MeanErrorsSpread PartSpread(const std::vector<EvaluationErrors>& members,
                            const MeanErrors PredictionErrors::*part) {
    MeanErrorsSpread spread;
    std::vector<double> errors, norms;
    spread.has = !members.empty();
    for (const EvaluationErrors& member : members) {
        const MeanErrors& e = member.closedLoop.*part;
        spread.has = spread.has && e.has;
        errors.push_back(e.error);
        norms.push_back(e.errorNorm);
    }
    // One member without the part voids the whole spread, so that its placeholder errors never mix
    // with real ones.
    if (!spread.has) return {};
    spread.error = SpreadOf(errors);
    spread.errorNorm = SpreadOf(norms);
    return spread;
}

} // namespace

PredictionErrorsSpread ClosedLoopSpread(const std::vector<EvaluationErrors>& members) {
    return {PartSpread(members, &PredictionErrors::whole),
            PartSpread(members, &PredictionErrors::learned),
            PartSpread(members, &PredictionErrors::unseen)};
}

EnsembleEvaluation EvaluateEnsemble(const std::vector<const EnsembleMember*>& members,
                                    int inputWidth, DataTable& table, int learnedPercent,
                                    int validationPercent, NumberColumns& scratch) {
    EnsembleEvaluation result;
    std::vector<EvaluationErrors> errors;
    for (const EnsembleMember* member : members) errors.push_back(member->errors);
    result.closedLoopSpread = ClosedLoopSpread(errors);
    result.rowSpread.resize(size_t(std::max(0, table.RowCount())));
    std::vector<double> outs(members.size());
    result.mean = EvaluateGivenOutputs(inputWidth, table, learnedPercent, validationPercent, scratch,
                                       [&](int t) {
        double sum = 0;
        for (size_t m = 0; m < members.size(); ++m) {
            const std::vector<double>& own = members[m]->outputs;
            outs[m] = size_t(t) < own.size() ? own[size_t(t)] : 0.0;
            sum += outs[m];
        }
        // The spread is recorded as a side effect while the evaluation asks for row t, so `outs`
        // must be completely refilled first. Rows it never asks for keep their initial spread.
        result.rowSpread[size_t(t)] = SpreadOf(outs);
        return members.empty() ? 0.0 : sum / double(members.size());
    });
    return result;
}


void MeanOfMembersPredictions(const std::vector<const EnsembleMember*>& members,
                              const DataTable& table, RowPredictions& mean) {
    if (members.empty()) return;
    const double k = double(members.size());
    const size_t rows = mean.oneStep.size();
    std::vector<double> yNorm;
    table.ParseColumn(table.ColumnIndex(DataTable::TitleYNorm), 1, yNorm);
    // The predictions are in Y units, so this map takes their mean back to the normalised scale
    // for comparison with "Y norm".
    const LinearMap y = FitMap(mean.y, table.RowCount(), table.Normalisation(),
                               mean.parts.learnedPercent);
    mean.oneStepSpread.assign(rows, {});
    mean.closedLoopSpread.assign(rows, {});
    std::vector<double> oneStep(members.size()), closedLoop(members.size());
    ErrorSums sums(mean.parts);
    // The lower bound of 1 skips the unused row 0 and keeps a negative firstRow from becoming a
    // huge size_t.
    for (size_t t = size_t(std::max<int64_t>(mean.firstRow, 1)); t < rows; ++t) {
        double sum = 0;
        for (size_t m = 0; m < members.size(); ++m) {
            const RowPredictions& own = members[m]->predictions;
            oneStep[m] = t < own.oneStep.size() ? own.oneStep[t] : 0.0;
            closedLoop[m] = t < own.closedLoop.size() ? own.closedLoop[t] : 0.0;
            sum += oneStep[m];
        }
        mean.oneStep[t] = sum / k;
        mean.oneStepSpread[t] = SpreadOf(oneStep);
        mean.closedLoopSpread[t] = SpreadOf(closedLoop);
        // These are the errors of the mean, not the mean of the members' errors: predictions 8 and
        // 12 for a true 10 each miss by 2, yet their mean misses by 0.
        sums.Add(int64_t(t), std::fabs(y.ToNorm(mean.oneStep[t]) - yNorm[t]),
                 std::fabs(mean.oneStep[t] - mean.y[t]));
    }
    mean.oneStepErrors = sums.Means(mean.varianceY);
    ForecastSteps& f = mean.forecast;
    mean.forecastSpread.assign(f.network.size(), {});
    std::vector<double> steps(members.size());
    for (size_t s = 0; s < f.network.size(); ++s) {
        double sum = 0;
        for (size_t m = 0; m < members.size(); ++m) {
            const std::vector<double>& own = members[m]->predictions.forecast.network;
            steps[m] = s < own.size() ? own[s] : 0.0;
            sum += steps[m];
        }
        // `f` refers to mean.forecast, so this replaces the steps in place; their count stays the
        // one `mean` arrived with.
        f.network[s] = sum / k;
        mean.forecastSpread[s] = SpreadOf(steps);
    }
}
