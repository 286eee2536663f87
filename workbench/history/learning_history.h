#pragma once
// The learning history since the last build, load or fresh start of training: the training
// error of every cycle trained, and for every training run the two mean errors of the
// evaluation that followed it and whether the automatic save kept the network of that run.
// The learning curve draws it and exports it as CSV. Owned by the user-interface thread; a run
// on the worker thread hands its cycle errors over and they are added here.
//
// Its memory does not grow with the cycles: the curve keeps the lowest and highest error of
// stretches of cycles (every cycle while they fit, see CurveSummary), and the per-cycle CSV
// lines go to a file as they come (a scratch file, or with StreamCsvTo the temporary file of
// the CSV's own target).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbench/evaluation/evaluation_errors.h"

// One point of a curve.
struct CurvePoint {
    double x = 0, y = 0;
};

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

// The training errors of a sequence of cycles as far as a thinned curve needs them, in bounded
// memory: the cycles are cut into blocks of equal length (a power of two), and each block keeps
// its lowest and its highest error with their cycle numbers. A block holds one cycle until
// there are Capacity of them; then neighbouring blocks merge pairwise, and so on. While the
// blocks hold one cycle each, Thin gives exactly what ThinCurve gives for all the values.
class CurveSummary {
public:
    static constexpr size_t Capacity = size_t(1) << 17;

    void Clear();
    void Add(double error);
    int64_t Count() const { return count; }
    // As ThinCurve, x the cycle number (from 1); bucket borders fall on block borders once the
    // blocks hold more than one cycle.
    std::vector<CurvePoint> Thin(size_t maxPoints) const;
    // The bytes it holds.
    size_t MemoryBytes() const { return blocks.capacity() * sizeof(Block); }

private:
    struct Extreme {
        double y = 0;
        int64_t cycle = 0;
    };
    struct Block {
        Extreme low, high;
    };
    std::vector<Block> blocks;
    int64_t count = 0;
    int64_t blockSize = 1;
    double lastError = 0;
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

    // The curves for the chart, each thinned to at most `maxPoints` points so that a history
    // of a million cycles draws as fast as a short one. Nothing is dropped while the points
    // fit. Otherwise the points are cut into stretches of equal length (buckets) and each bucket
    // gives its lowest and its highest point, in their order, so spikes and dips stay
    // visible. maxPoints 1 gives the last point; 0 gives none.
    // Training error per cycle: x the cycle number, y its training error.
    std::vector<CurvePoint> TrainingErrorCurve(size_t maxPoints) const;
    // Mean errors of the whole table per evaluated run: x the cycle number of the run's last
    // cycle (its first cycle number less one for a run without cycles), y errorNorm or error.
    std::vector<CurvePoint> RunErrorNormCurve(size_t maxPoints) const;
    std::vector<CurvePoint> RunErrorCurve(size_t maxPoints) const;
    // The unseen part's mean error of "Y norm out" per run that has unseen rows, placed as above.
    std::vector<CurvePoint> RunUnseenErrorNormCurve(size_t maxPoints) const;
    // The run with the smallest unseen error ("Y out"; the first of equal ones); 0 when no run
    // has one.
    int64_t BestUnseenRun() const;

    // Where the CSV lines go. By default a scratch file in the folder of temporary files
    // (TMPDIR, else /tmp), so that any later WriteCsv has them. KeepCsv(false) keeps none
    // (WriteCsv and Csv then fail with ENODATA): for a session that never writes the CSV.
    // StreamCsvTo(path) writes them into the temporary file of a later WriteCsv(path), which
    // then only adds the last line and renames it; the old file stays until then. A failure
    // to create that file gives its errno value and keeps the scratch file.
    void KeepCsv(bool keep);
    int StreamCsvTo(const std::string& path);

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
    // stays when the write fails). Gives 0, or the errno value of the failure (also of a
    // failed write of the lines before). The stream of StreamCsvTo(path) ends with it.
    int WriteCsv(const std::string& path) const;

    // The bytes the history holds in memory (not the CSV lines on disk).
    size_t MemoryBytes() const;

    static constexpr const char* CsvHeader =
        "run,cycle,training_error,error_norm,error,error_learned_norm,error_learned,"
        "error_unseen_norm,error_unseen";

private:
    class CsvSpool;
    CsvSpool* Spool() const;
    // The CSV line of the last cycle of the run on, which waits for the run's end.
    std::string PendingLine(const LearningRun* ended) const;
    void AppendPendingLine(std::string& line, const LearningRun* ended) const;

    CurveSummary trainingErrors;
    std::vector<LearningRun> runs;
    uint64_t revision = 0;
    mutable bool keepCsv = true;
    bool pending = false; // the last cycle's line is not written yet
    double pendingError = 0;
    mutable std::unique_ptr<CsvSpool> spool;
};

// The points x = first + i, y = values[i], thinned as described above.
std::vector<CurvePoint> ThinCurve(std::span<const double> values, double first, size_t maxPoints);
// The points thinned as described above.
std::vector<CurvePoint> ThinCurve(std::span<const CurvePoint> points, size_t maxPoints);
