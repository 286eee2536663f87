#pragma once
// The two forecasters every network is set beside. Persistence predicts each row by the row
// before it (tomorrow = today). The linear autoregression has the network's input width: a
// least-squares fit, with an intercept, of each learned pattern's target on its inputs, on the
// same "Y norm" values the network learns (the patterns of CutPatterns), by a column-pivoting
// Householder QR decomposition (Eigen). A window whose columns are linearly dependent (a
// constant series, fewer patterns than coefficients) has many least-squares solutions: the fit
// then takes the basic one of the decomposition (the coefficients past the rank are 0), which
// is defined and finite, and says so in its message.
#include <vector>

#include "text/message.h"
#include "workbench/evaluation/parts.h"
#include "workbench/table/patterns.h"

struct AutoregressionModel {
    bool fitted = false;          // false without a learned pattern: it predicts nothing
    int width = 0;
    double intercept = 0;
    std::vector<double> weights;  // weights[j] multiplies input j (row t - width + j)
    int rank = 0;                 // of the patterns' matrix [1, inputs], width + 1 columns
    Message message;              // why it predicts nothing, or that the fit is a basic one

    // intercept + weights[0] * inputs[0] + ... in that order; `inputs` holds `width` values.
    double Predict(const double* inputs) const {
        double sum = intercept;
        for (int j = 0; j < width; ++j) sum += weights[static_cast<size_t>(j)] * inputs[j];
        return sum;
    }
};

AutoregressionModel FitAutoregression(const TrainingPatterns& patterns);

// The autoregression of a network of `inputWidth` inputs (at least 1 is taken) fitted on the
// network's own patterns: the targets of rows width + 1 .. parts.lastLearned of `yNorm` (by
// row, row 0 unused).
AutoregressionModel FitLearnedAutoregression(const std::vector<double>& yNorm, int inputWidth,
                                             const TableParts& parts);
