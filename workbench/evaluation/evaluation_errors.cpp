#include "workbench/evaluation/evaluation_errors.h"

#include "workbench/table/patterns.h"

double SelectionError(const EvaluationErrors& errors) {
    const PredictionErrors& e = errors.closedLoop;
    return e.unseen.has ? e.unseen.error : e.whole.error;
}

int64_t LastLearnedRow(int rows, int learnedPercent) {
    return int64_t(rows) - 1 - UnlearnedRows(rows, learnedPercent);
}

PredictionErrors ErrorSums::Means(int64_t wholeDivisor) const {
    auto mean = [](const Sums& sums, int64_t divisor) {
        MeanErrors part;
        part.rows = sums.rows;
        if (divisor <= 0) return part;
        part.has = true;
        part.error = sums.y / static_cast<double>(divisor);
        part.errorNorm = sums.norm / static_cast<double>(divisor);
        return part;
    };
    return {mean(whole, wholeDivisor), mean(learned, learned.rows), mean(unseen, unseen.rows)};
}
