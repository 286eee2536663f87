#pragma once
// The errors of one evaluation, in one value that everything reads: the labels, the split
// line, the learning history, the run's JSON record, the network file's record and the rules
// that choose a network (patience, the automatic save). It is made once, by the evaluation
// (and the one-step prediction beside it), and passed on by value.
//
// Its shape is a grid: a kind of prediction (closed loop, one step ahead) holds a MeanErrors per
// part of the table (the whole table, the learned rows, the unseen rows after them); a
// MeanErrors holds the kinds of error of that part. Each axis grows by a field:
//   - a kind of error (a root mean square, a normalised one): a field of MeanErrors, summed in
//     ErrorSums beside the absolute errors;
//   - a part (a validation and a test part of the unseen rows): a field of PredictionErrors,
//     and its row range in ErrorSums;
//   - a kind of prediction or a baseline (persistence, an autoregression): a field of
//     EvaluationErrors, filled by the step that predicts.
// The rules read the error they follow through SelectionError only.
#include <cstdint>

// The means of one part of the table for one kind of prediction. A row's errors are the ones
// the labels sum (|Y out - Y| and |Y norm out - Y norm|). `has` is false when the part holds no
// evaluated row (no learned rows at 0 %, no unseen rows at 100 %, a table too short to
// evaluate); its means are 0 then.
struct MeanErrors {
    bool has = false;
    int64_t rows = 0;     // rows whose errors were summed
    double error = 0;     // mean |Y out - Y|
    double errorNorm = 0; // mean |Y norm out - Y norm|
};

// One kind of prediction over the table. Each part's mean is the plain mean of its rows; the
// closed loop's whole table keeps the labels' rule instead (its sum divided by the table's rows
// less the network's inputs, one more than the rows it evaluated).
struct PredictionErrors {
    MeanErrors whole;   // every evaluated row: the labels "Chyba Y out" and "Chyba Y norm out"
    MeanErrors learned; // rows whose values the training saw as targets
    MeanErrors unseen;  // rows after them, which it never saw
};

struct EvaluationErrors {
    PredictionErrors closedLoop; // the network on its own outputs from the top of the table
    PredictionErrors oneStep;    // from the true values before each row; only while the
                                 // chart's one-step series is shown, else every `has` false
    // The evaluation gave means (the labels show them).
    bool Has() const { return closedLoop.whole.has; }
};

// The error that the rules choosing a network follow (patience; the automatic save when it
// follows the unseen part): the closed loop's mean |Y out - Y| over the unseen rows, or over
// the whole table when none is unseen (everything learned).
double SelectionError(const EvaluationErrors& errors);

// The last row (1-based, as in the table) whose value a training pattern has as its target
// when `learnedPercent` % of a table of `rows` rows (title row included) are learned; rows
// after it are unseen. 0 or less when no row is learned.
int64_t LastLearnedRow(int rows, int learnedPercent);

// Sums the errors of each evaluated row into the whole table and its part, in row order (each
// sum is the plain sum of its rows), and gives the means.
class ErrorSums {
public:
    explicit ErrorSums(int64_t lastLearnedRow) : lastLearned(lastLearnedRow) {}
    // The absolute errors of row `row`.
    void Add(int64_t row, double errorNorm, double error) {
        Sums& part = row <= lastLearned ? learned : unseen;
        part.Add(errorNorm, error);
        whole.Add(errorNorm, error);
    }
    // Every part's plain mean.
    PredictionErrors Means() const { return Means(whole.rows); }
    // The same, the whole table's sums divided by `wholeDivisor` (has when above 0).
    PredictionErrors Means(int64_t wholeDivisor) const;

private:
    struct Sums {
        double norm = 0, y = 0;
        int64_t rows = 0;
        void Add(double errorNorm, double error) {
            norm += errorNorm;
            y += error;
            ++rows;
        }
    };
    int64_t lastLearned;
    Sums whole, learned, unseen;
};
