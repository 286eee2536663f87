#pragma once
// The errors of one evaluation, in one value that everything reads: the labels, the split
// line, the learning history, the run's JSON record, the network file's record and the rules
// that choose a network (patience, the automatic save). It is made once, by the evaluation
// (and the predictions beside it, predictions.h), and passed on by value.
//
// Its shape is a grid: a kind of prediction (closed loop, one step ahead, and the two
// baselines, persistence and a linear autoregression) holds a MeanErrors per part of the table
// (the whole table; the learned rows; the unseen rows after them, split into the validation
// and the test part, parts.h); a MeanErrors holds the kinds of error of that part: the mean
// absolute error (the labels' kind), the root mean square error and the normalised mean square
// error. Each axis grows by a field:
//   - a kind of error: a field of MeanErrors, summed in ErrorSums beside the absolute errors;
//   - a part: a field of PredictionErrors, and its row range in ErrorSums (TableParts);
//   - a kind of prediction or a baseline: a field of EvaluationErrors, filled by the step that
//     predicts.
// The rules read the error they follow through SelectionError only.
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "workbench/evaluation/parts.h"

// The means of one part of the table for one kind of prediction. A row's errors are the ones
// the labels sum (|Y out - Y| and |Y norm out - Y norm|). `has` is false when the part holds no
// evaluated row (no learned rows at 0 %, no unseen rows at 100 %, a table too short to
// evaluate); its means are 0 then.
//
// NMSE = MSE / Var(Y): the mean square error in the units of Y divided by the population
// variance (the mean of the squared deviations from the mean, divided by the count, not by the
// count less one) of the table's whole "Y" column, PopulationVariance. 1 is no better than
// always predicting the series' mean. `hasNmse` is false when Y does not vary.
struct MeanErrors {
    bool has = false;
    int64_t rows = 0;     // rows whose errors were summed
    double error = 0;     // mean |Y out - Y| (the mean absolute error)
    double errorNorm = 0; // mean |Y norm out - Y norm|
    double rmse = 0;      // square root of the mean (Y out - Y)^2
    double rmseNorm = 0;  // the same in normalised units
    bool hasNmse = false;
    double nmse = 0;      // mean (Y out - Y)^2 / Var(Y)
};

// One kind of prediction over the table. Each part's mean is the plain mean of its rows; the
// closed loop's whole table keeps the labels' rule instead (its sum divided by the table's rows
// less the network's inputs, one more than the rows it evaluated).
struct PredictionErrors {
    MeanErrors whole;      // every evaluated row: the labels "Chyba Y out" and "Chyba Y norm out"
    MeanErrors learned;    // rows whose values the training saw as targets
    MeanErrors unseen;     // rows after them, which it never saw: validation and test
    MeanErrors validation; // the first unseen rows, which the rules may read
    MeanErrors test;       // the rest, which no rule reads; every unseen row without validation

    const MeanErrors& Of(TablePart part) const {
        return part == TablePart::Learned ? learned
             : part == TablePart::Validation ? validation
                                             : test;
    }
};

struct EvaluationErrors {
    PredictionErrors closedLoop;     // the network on its own outputs from the top of the table
    PredictionErrors oneStep;        // from the true values before each row
    PredictionErrors persistence;    // each row predicted by the row before it
    PredictionErrors autoregression; // the least-squares autoregression of the network's width
    // The error the rules choosing a network followed after this evaluation (SelectionError of
    // the chosen prediction and part); NaN without means.
    double selection = std::numeric_limits<double>::quiet_NaN();
    // The evaluation gave means (the labels show them).
    bool Has() const { return closedLoop.whole.has; }
};

// Which prediction's error the rules choosing a network follow:
// - OneStep (the default): the network's one-step error, each row from the true values before
//   it; across trained networks it follows the held-out forecast quality far better than the
//   closed loop from the top of the table, which for a trained network is chaotic;
// - Horizon: the mean over h = 1 .. H of the error by horizon (horizon.h) on the same part,
//   which the caller computes (SelectionInput::horizonMean);
// - ClosedLoop: the closed loop's error, the rule of earlier versions.
enum class SelectBy { OneStep, Horizon, ClosedLoop };
// The choice's name as the command line and the network file's record spell it: "one-step",
// "horizon", "closed-loop"; and the choice a name gives (false for any other text).
const char* SelectByName(SelectBy by);
bool ParseSelectBy(std::string_view name, SelectBy& by);

// The part the rules follow: the validation part when there is one, else the unseen rows, else
// (everything learned) the whole table. Never the test part.
const MeanErrors& SelectionPart(const PredictionErrors& errors);

// The error that the rules choosing a network follow (patience; the automatic save when it
// follows the unseen part): the mean |Y out - Y| of SelectionPart of the prediction `by` names;
// for Horizon, `horizonMean` (the caller's mean over the horizon of that part), falling back to
// the one-step error when it is not a number.
double SelectionError(const EvaluationErrors& errors, SelectBy by = SelectBy::ClosedLoop,
                      double horizonMean = 0);

// The population variance of the values, its two passes in order: the mean, then the mean of
// the squared deviations from it. 0 for no values.
double PopulationVariance(std::span<const double> values);

// The last row (1-based, as in the table) whose value a training pattern has as its target
// when `learnedPercent` % of a table of `rows` rows (title row included) are learned; rows
// after it are unseen. 0 or less when no row is learned.
int64_t LastLearnedRow(int rows, int learnedPercent);

// Sums the errors of each evaluated row into the whole table and its parts, in row order (each
// sum is the plain sum of its rows), and gives the means.
class ErrorSums {
public:
    // Rows after lastLearnedRow are unseen, all of them test rows.
    explicit ErrorSums(int64_t lastLearnedRow)
        : parts{0, lastLearnedRow, lastLearnedRow} {}
    explicit ErrorSums(const TableParts& parts) : parts(parts) {}
    // The absolute errors of row `row`.
    void Add(int64_t row, double errorNorm, double error) {
        const TablePart part = parts.Of(row);
        (part == TablePart::Learned ? learned : part == TablePart::Validation ? validation : test)
            .Add(errorNorm, error);
        if (part != TablePart::Learned) unseen.Add(errorNorm, error);
        whole.Add(errorNorm, error);
    }
    // Every part's plain mean; NMSE against `varianceY` (none when it is 0).
    PredictionErrors Means(double varianceY = 0) const { return Means(whole.rows, varianceY); }
    // The same, the whole table's sums divided by `wholeDivisor` (has when above 0).
    PredictionErrors Means(int64_t wholeDivisor, double varianceY) const;

private:
    struct Sums {
        double norm = 0, y = 0, squareNorm = 0, square = 0;
        int64_t rows = 0;
        void Add(double errorNorm, double error) {
            norm += errorNorm;
            y += error;
            squareNorm += errorNorm * errorNorm;
            square += error * error;
            ++rows;
        }
        MeanErrors Means(int64_t divisor, double varianceY) const;
    };
    TableParts parts;
    Sums whole, learned, unseen, validation, test;
};
