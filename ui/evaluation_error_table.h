#pragma once
// The errors forecasters read, as a small grid under the horizon tab's chart: for each part of
// the table (learned, validation, test, and unseen = validation + test) the mean absolute
// error, the root mean square error and the normalised mean square error (MSE / population
// variance of the table's Y) of the network's one-step and closed-loop predictions, and the
// baselines' (autoregression, persistence) one-step errors beside them, all of the last
// evaluation, each with three significant digits. A part without rows, or an NMSE of a Y that
// does not vary, reads "–".
#include <array>

#include <QString>
#include <QWidget>

#include "workbench/evaluation/evaluation_errors.h"

class QLabel;

class EvaluationErrorTable : public QWidget {
    Q_OBJECT
public:
    // The predictions by column group and the parts by row, in their order on screen.
    enum Prediction { NetworkOneStep, NetworkClosedLoop, Autoregression, Persistence };
    enum Part { Learned, Validation, Test, Unseen };
    enum Measure { Mae, Rmse, Nmse };
    static constexpr int Predictions = 4, Parts = 4, Measures = 3;

    explicit EvaluationErrorTable(QWidget* parent);

    // Shows `errors` (empty cells while it has none).
    void Show(const EvaluationErrors& errors);
    // The text of one cell as shown.
    QString Cell(Prediction prediction, Part part, Measure measure) const;

private:
    std::array<QLabel*, Predictions * Parts * Measures> cells{};
};
