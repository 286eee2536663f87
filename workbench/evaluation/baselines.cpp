#include "workbench/evaluation/baselines.h"

// Scalar code whatever the build's instruction set, so that the fit comes out the same on
// every build and processor (vectorised kernels would sum in another order).
#define EIGEN_DONT_VECTORIZE
#define EIGEN_DONT_PARALLELIZE
#include <Eigen/QR>

#include <algorithm>
#include <cmath>

#include <string>

AutoregressionModel FitAutoregression(const TrainingPatterns& patterns) {
    AutoregressionModel model;
    const int width = patterns.width;
    model.width = width;
    model.weights.assign(static_cast<size_t>(width > 0 ? width : 0), 0.0);
    const int64_t count = patterns.Count();
    if (width < 1 || count < 1) {
        model.message = Message{QT_TRANSLATE_NOOP("Messages",
            "Autoregrese nemá žádný učený vzor: nepředpovídá nic."), {}};
        return model;
    }
    Eigen::MatrixXd a(count, width + 1);
    Eigen::VectorXd b(count);
    for (int64_t i = 1; i <= count; ++i) {
        const double* inputs = patterns.Inputs(i);
        a(i - 1, 0) = 1;
        for (int j = 0; j < width; ++j) a(i - 1, j + 1) = inputs[j];
        b(i - 1) = patterns.Target(i);
    }
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
    const Eigen::VectorXd solution = qr.solve(b);
    model.rank = static_cast<int>(qr.rank());
    bool finite = true;
    for (int k = 0; k <= width; ++k) finite = finite && std::isfinite(solution(k));
    if (!finite) {
        // Values beyond the double range in the column: no fit, rather than a NaN forecast.
        model.message = Message{QT_TRANSLATE_NOOP("Messages",
            "Autoregresi nelze spočítat: hodnoty Y norm nejsou konečné."), {}};
        return model;
    }
    model.fitted = true;
    model.intercept = solution(0);
    for (int j = 0; j < width; ++j) model.weights[static_cast<size_t>(j)] = solution(j + 1);
    if (model.rank < width + 1)
        model.message = Message{QT_TRANSLATE_NOOP("Messages",
            "Okno autoregrese má hodnost %1 z %2 (lineárně závislé sloupce, např. konstantní "
            "řada): koeficienty jsou základním řešením nejmenších čtverců."),
            {std::to_string(model.rank), std::to_string(width + 1)}};
    return model;
}

AutoregressionModel FitLearnedAutoregression(const std::vector<double>& yNorm, int inputWidth,
                                             const TableParts& parts) {
    // The autoregression learns the network's patterns: targets rows width + 1 .. lastLearned.
    TrainingPatterns learned;
    learned.width = std::max(inputWidth, 1);
    learned.column = yNorm;
    learned.end = std::max<int64_t>(parts.lastLearned - learned.width + 1, 0);
    return FitAutoregression(learned);
}
