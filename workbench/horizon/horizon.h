#pragma once
// The error by horizon: how far ahead the network can be trusted. From every start row of the
// unseen part the network runs on its own outputs, as the closed-loop evaluation does from the
// top of the table: its first window holds the true "Y norm" of the rows before the start row,
// every later one takes its previous output as the cell text reads back. Step h predicts row
// start + h - 1; the error at h is the mean over the starts that reach that far, so h = 1 is
// the one-step-ahead error of the unseen rows. It reads the table and writes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/network.h"
#include "workbench/evaluation/baselines.h"
#include "workbench/evaluation/parts.h"
#include "workbench/table/data_table.h"
#include "workbench/training/stop_flag.h"

struct HorizonResult {
    int64_t starts = 0;                // start rows (the unseen rows that have a full window)
    // Index h - 1 for step h = 1 .. steps: the starts that reached it, and their mean
    // |Y out - Y| and |Y norm out - Y norm| (0 where none reached it).
    std::vector<int64_t> counts;
    std::vector<double> meanError, meanErrorNorm;
    // The root mean square error in Y and MSE / Var(Y) of the table's Y (evaluation_errors.h),
    // by step as above; `hasNmse` is false when Y does not vary.
    std::vector<double> rmse, nmse;
    bool hasNmse = false;
    bool stopped = false;              // the stop request ended it early; the means are partial
};

// Where the error by horizon starts and how far its steps may go: the starts are the rows
// firstStart .. lastStart (none when lastStart < firstStart), and no step predicts a row
// after lastRow. The part of the table it judges:
// - Unseen: every unseen row starts, and the steps go on to the table's end (the default);
// - Validation: the validation rows start, and no step reaches a test row, so that a rule
//   choosing a network by it never reads the test part;
// - Test: the test rows start, to the table's end.
enum class HorizonPart { Unseen, Validation, Test };
struct HorizonSpan {
    int64_t firstStart = 1, lastStart = 0, lastRow = 0;
    int learnedPercent = 100; // the slider, which the table's normalisation map may follow
};
// The span of `part` for a network of `inputWidth` inputs: a start needs a full window of true
// values before it, so none starts before row inputWidth + 1.
HorizonSpan HorizonSpanOf(const TableParts& parts, HorizonPart part, int inputWidth);

// The default number of steps: the unseen part's length or 100, whichever is smaller (at
// least 1).
int DefaultHorizonSteps(const DataTable& table, int learnedPercent);

// The two columns the error by horizon reads, "Y" and "Y norm", as ParseNumber reads them,
// indexed by row (row 0, the titles, reads 0). `has` is false when the table lacks either.
struct HorizonColumns {
    std::vector<double> y, yNorm;
    NormalisationRule normalisation; // how "Y norm" was made from "Y"
    bool has = false;
};
HorizonColumns ReadHorizonColumns(const DataTable& table);

// How far a computation of the error by horizon is, for another thread to read while it runs:
// the start rows done, of all it has.
struct HorizonProgress {
    std::atomic<int64_t> done{0}, all{0};
};

// The error by horizon for `steps` steps (at least 1) of a network of `inputWidth` inputs.
// `stop`, when set, ends the work within one forward pass; the result then says `stopped`.
// `progress`, when set, counts the start rows as they are done.
// The closed loops of ForwardBatch::Lanes starts run side by side, each with the arithmetic
// of a loop of its own, and every step's sums add the starts' errors in the starts' order, so
// the result has the same bits however it is run. `threads` share a long job (0: as many as
// the job is worth, up to the cores; a short job runs on the calling thread alone), which
// only reads the network: nothing else may change it meanwhile. The network's neurons keep
// the sums and outputs they had.
HorizonResult ErrorByHorizon(ZARN_NETWORK& network, int inputWidth, const HorizonColumns& columns,
                             int learnedPercent, int steps,
                             const StopFlag* stop = nullptr,
                             HorizonProgress* progress = nullptr, int threads = 0);
// The same over the starts and rows of `span`.
HorizonResult ErrorByHorizon(ZARN_NETWORK& network, int inputWidth, const HorizonColumns& columns,
                             const HorizonSpan& span, int steps,
                             const StopFlag* stop = nullptr,
                             HorizonProgress* progress = nullptr, int threads = 0);
// The baselines' errors by horizon over the same span: persistence holds each start's last
// true value; the autoregression runs on its own outputs (none when it was not fitted).
struct BaselineHorizons {
    HorizonResult persistence, autoregression;
};
BaselineHorizons BaselineErrorByHorizon(const HorizonColumns& columns,
                                        const AutoregressionModel& ar, const HorizonSpan& span,
                                        int steps);
// The same, reading the columns from the table.
HorizonResult ErrorByHorizon(ZARN_NETWORK& network, int inputWidth, const DataTable& table,
                             int learnedPercent, int steps,
                             const StopFlag* stop = nullptr, int threads = 0);

// The result as CSV text, ASCII, LF line ends: the header "h,starts,error,error_norm,rmse,nmse",
// then one line per step; the means are empty where no start reached the step (nmse also when
// Y does not vary). Numbers have 15 significant digits, as in the learning history.
std::string HorizonCsv(const HorizonResult& result);
constexpr const char* HorizonCsvHeader = "h,starts,error,error_norm,rmse,nmse";
