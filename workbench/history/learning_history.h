#pragma once
// The learning history since the last build, load or fresh start of training: the training
// error of every cycle trained, and for every training run the errors of the evaluation that
// followed it and whether the automatic save kept the network of that run. The learning curve
// draws it and exports it as CSV. Owned by the user-interface thread; a run on the worker
// thread hands its cycle errors over and they are added here.
//
// Its memory does not grow with the cycles: the curve keeps the lowest and highest error of
// stretches of cycles (CurveSummary, curve_summary.h), and every cycle's error waits for the
// CSV in a file, a double a cycle (HistorySpool, history_spool.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbench/evaluation/evaluation_errors.h"
#include "workbench/history/curve_summary.h"

class HistorySpool;

// How a training run ended: what the evaluation after it gave, and what became of it.
struct RunOutcome {
    EvaluationErrors errors; // the evaluation after it; nothing `has` when there was none (a
                             // table too short to evaluate, a failed evaluation)
    bool saved = false;      // the automatic save after it kept its network
    bool stopped = false;    // the user stopped it before its last cycle
};

// One training run of the history.
struct LearningRun {
    int64_t index = 0;      // 1 for the first run after the last clear, then 2, 3, ...
    int64_t firstCycle = 0; // cycle number (see LearningHistory) of its first cycle
    int64_t cycleCount = 0; // cycles it trained (fewer than asked when it was stopped)
    RunOutcome outcome;
};

class LearningHistory {
public:
    LearningHistory();
    ~LearningHistory();
    LearningHistory(LearningHistory&&) noexcept;
    LearningHistory& operator=(LearningHistory&&) noexcept;

    // Forgets everything: after a build, a load, or a fresh start of training.
    void Clear();

    // Adds the training errors of cycles just finished, in order, to the run that is on (the
    // run after the last one ended). Called with each hand-over during the run.
    void AddCycleErrors(std::span<const double> errors);
    // Ends the run that is on, with the outcome of its evaluation. Gives its index. A run
    // without cycles (no cycles asked, or stopped at once) is a run all the same.
    int64_t EndRun(const RunOutcome& outcome);

    // Cycles are numbered 1, 2, 3, ... across all runs since the last clear.
    int64_t CycleCount() const { return trainingErrors.Count(); }
    // The runs that have ended, oldest first.
    const std::vector<LearningRun>& Runs() const { return runs; }
    // The index of the last run whose network the automatic save kept; 0 when none did.
    int64_t LastSavedRun() const;
    // Changes with every change of the history (a clear included), so that a view redraws
    // only when there is something new to draw.
    uint64_t Revision() const { return revision; }

    // The curves for the chart, each thinned (ThinCurve) to at most `maxPoints` points so that
    // a history of a million cycles draws as fast as a short one, spikes and dips kept.
    // Training error per cycle: x the cycle number, y its training error.
    std::vector<CurvePoint> TrainingErrorCurve(size_t maxPoints) const;
    // Mean errors of the whole table per evaluated run: x the cycle number of the run's last
    // cycle (its first cycle number less one for a run without cycles), y errorNorm or error.
    std::vector<CurvePoint> RunErrorNormCurve(size_t maxPoints) const;
    std::vector<CurvePoint> RunErrorCurve(size_t maxPoints) const;
    // The unseen part's mean error of "Y norm out" per run that has unseen rows, placed as above.
    std::vector<CurvePoint> RunUnseenErrorNormCurve(size_t maxPoints) const;
    // The run with the smallest error that the rules follow (EvaluationErrors::selection: the
    // validation or unseen part's, the first of equal ones) among the runs with unseen rows; 0
    // when no run has one.
    int64_t BestUnseenRun() const;

    // Whether every cycle's error is kept for the CSV (by default, in a HistorySpool made at
    // the first cycle). KeepCsv(false) keeps none (WriteCsv then fails with ENODATA): for a
    // session that never writes the CSV. Set it before the first cycle.
    void KeepCsv(bool keep);

    // The history as CSV text, ASCII, LF line ends. The header line is
    //   run,cycle,training_error,error_norm,error,error_learned_norm,error_learned,
    //   error_unseen_norm,error_unseen
    // then one line per cycle: the run's index, the cycle number (across runs, as above) and
    // the cycle's training error. The run's two mean errors stand on its last line only and
    // stay empty on the others, so each run's evaluation appears once; they are empty too for
    // a run without means and for the run still on. So are the four errors of the learned and
    // the unseen part, each also empty when its part has no rows. A run without cycles has one line with
    // empty cycle and training error. Numbers have 15 significant digits ("0.00123",
    // "1.5E-7"); values that are not finite are "nan", "inf" and "-inf", which data tools
    // (pandas, R, gnuplot) read as numbers.
    std::string Csv() const;
    // Writes Csv() as the whole content of the file at `path`, all or nothing (the old file
    // stays when the write fails), formatting it piece by piece from the spool. Gives 0, or
    // the errno value of the failure (also of a failed write of the spool before).
    int WriteCsv(const std::string& path) const;

    // The bytes the history holds in memory (not the spool's file).
    size_t MemoryBytes() const;

    static constexpr const char* CsvHeader =
        "run,cycle,training_error,error_norm,error,error_learned_norm,error_learned,"
        "error_unseen_norm,error_unseen";

private:
    // Formats the CSV piece by piece, each piece handed to `write` (which gives 0 or an errno
    // value). Gives 0 or the first errno value.
    template <class Write>
    int FormatCsv(Write&& write) const;

    CurveSummary trainingErrors;
    std::vector<LearningRun> runs;
    uint64_t revision = 0;
    bool keepCsv = true;
    std::unique_ptr<HistorySpool> spool; // every cycle's error; made at the first cycle
};
