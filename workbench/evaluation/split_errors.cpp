/*
 * Finds the row where the learned part ends and turns each part's error sums into means.
 */
#include "workbench/evaluation/split_errors.h"

#include "workbench/table/patterns.h"

int64_t LastLearnedRow(int rows, int learnedPercent) {
    return int64_t(rows) - 1 - UnlearnedRows(rows, learnedPercent);
}

SplitErrors SplitErrorSums::Means() const {
    auto mean = [](const Sums& sums) {
        PartErrors part;
        part.rows = sums.rows;
        // Returning early avoids 0/0, which would give NaN instead of the default 0.
        if (sums.rows == 0) return part;
        part.has = true;
        part.error = sums.y / static_cast<double>(sums.rows);
        part.errorNorm = sums.norm / static_cast<double>(sums.rows);
        return part;
    };
    return {mean(learned), mean(unseen)};
}
