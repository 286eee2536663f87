/*
 * Records a learning session and turns it into curves and a CSV. AddCycleErrors feeds the training
 * errors to a bounded summary for the chart and, while the CSV is kept, to a spool on disk. EndRun
 * closes the cycles added since the previous run into one run, so they have to be added before it.
 * The curves come from the summary or the runs, while FormatCsv joins the spool with the runs line
 * by line. Adding cycles, ending a run and clearing each raise `revision`.
 */
#include "workbench/history/learning_history.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string_view>

#include "calc/number_text.h"
#include "text/file_write.h"
#include "workbench/history/history_spool.h"

LearningHistory::LearningHistory() = default;
LearningHistory::~LearningHistory() = default;
LearningHistory::LearningHistory(LearningHistory&&) noexcept = default;
LearningHistory& LearningHistory::operator=(LearningHistory&&) noexcept = default;

void LearningHistory::KeepCsv(bool keep) {
    keepCsv = keep;
    // Drops the spooled values for good: switching the CSV on again does not bring them back. The
    // summary and the runs stay.
    if (!keep) spool.reset();
}

void LearningHistory::Clear() {
    trainingErrors.Clear();
    runs.clear();
    if (spool) spool->Clear();
    // Counts on rather than returning to 0, so that a reader comparing revisions notices the
    // clearing too.
    ++revision;
}

void LearningHistory::AddCycleErrors(std::span<const double> errors) {
    if (errors.empty()) return;
    for (const double error : errors) trainingErrors.Add(error);
    if (keepCsv) {
        if (!spool) spool = std::make_unique<HistorySpool>();
        spool->Append(errors); // a failure stays in the spool, and WriteCsv gives it
    }
    ++revision;
}

int64_t LearningHistory::EndRun(const RunOutcome& outcome) {
    LearningRun run;
    run.index = static_cast<int64_t>(runs.size()) + 1;
    // Runs lie end to end, so the length follows from the cycle total. After a run of 1000 cycles
    // and 500 more, the second run gets firstCycle 1001 and cycleCount 1500 - 1000 = 500. A run
    // that added none gets cycleCount 0, and the next run starts at the same firstCycle.
    run.firstCycle = runs.empty() ? 1 : runs.back().firstCycle + runs.back().cycleCount;
    run.cycleCount = CycleCount() - (run.firstCycle - 1);
    run.outcome = outcome;
    if (!outcome.errors.Has()) run.outcome.errors = {};
    runs.push_back(run);
    ++revision;
    return run.index;
}

int64_t LearningHistory::LastSavedRun() const {
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        if (run->outcome.saved) return run->index;
    // Runs are numbered from 1, so 0 can stand for none.
    return 0;
}

std::vector<CurvePoint> LearningHistory::TrainingErrorCurve(size_t maxPoints) const {
    return trainingErrors.Thin(maxPoints);
}

namespace {

// The closed loop's mean `mean` of the part `part` per run that has it.
std::vector<CurvePoint> RunCurve(const std::vector<LearningRun>& runs,
                                 MeanErrors PredictionErrors::*part, double MeanErrors::*mean,
                                 size_t maxPoints) {
    std::vector<CurvePoint> points;
    // A run's point stands at its last cycle (1001 + 500 - 1 = 1500); a run without cycles shares
    // the x of the one before. Runs lacking the part are left out before thinning, so they take no
    // room in maxPoints.
    for (const LearningRun& run : runs) {
        const MeanErrors& errors = run.outcome.errors.closedLoop.*part;
        if (errors.has)
            points.push_back(
                {static_cast<double>(run.firstCycle + run.cycleCount - 1), errors.*mean});
    }
    return ThinCurve(points, maxPoints);
}

} // namespace

std::vector<CurvePoint> LearningHistory::RunErrorNormCurve(size_t maxPoints) const {
    return RunCurve(runs, &PredictionErrors::whole, &MeanErrors::errorNorm, maxPoints);
}

std::vector<CurvePoint> LearningHistory::RunErrorCurve(size_t maxPoints) const {
    return RunCurve(runs, &PredictionErrors::whole, &MeanErrors::error, maxPoints);
}

std::vector<CurvePoint> LearningHistory::RunUnseenErrorNormCurve(size_t maxPoints) const {
    return RunCurve(runs, &PredictionErrors::unseen, &MeanErrors::errorNorm, maxPoints);
}

int64_t LearningHistory::BestUnseenRun() const {
    int64_t best = 0;
    double bestError = 0;
    for (const LearningRun& run : runs) {
        const double error = run.outcome.errors.selection;
        // A NaN taken as the best would stay so, since no later error compares below it.
        if (!run.outcome.errors.closedLoop.unseen.has || std::isnan(error)) continue;
        // Strictly less, so the earliest of equal runs wins: 0.5, 0.3, 0.3 gives run 2.
        if (best == 0 || error < bestError) best = run.index, bestError = error;
    }
    return best;
}

namespace {

void AppendNumber(std::string& out, double v) {
    // The words that data tools (pandas, R's read.csv, gnuplot) read as numbers.
    if (!std::isfinite(v)) {
        // NaN is tested first, because `v < 0` is false for it and it would come out as "inf".
        out += std::isnan(v) ? "nan" : v < 0 ? "-inf" : "inf";
        return;
    }
    char text[NumberTextCapacity];
    out.append(text, NumberToChars(v, text));
}

void AppendInteger(std::string& out, int64_t v) {
    // The longest int64_t, the lowest negative one, takes 20 characters, so to_chars cannot run
    // out of room.
    char text[24];
    out.append(text, size_t(std::to_chars(text, text + sizeof text, v).ptr - text));
}

// One line of the CSV (LearningHistory::CsvHeader): the run, its cycle and that cycle's
// training error (both empty for a run without cycles), and the run's means when `means` is
// given (its last line), each part's empty when the part has no rows.
void AppendLine(std::string& out, int64_t run, int64_t cycle, const double* error,
                const PredictionErrors* means) {
    // Each path below writes eight commas, so a line has nine fields whatever is missing. The
    // learned and unseen means are written only when the whole has its own.
    AppendInteger(out, run);
    out += ',';
    if (error) {
        AppendInteger(out, cycle);
        out += ',';
        AppendNumber(out, *error);
    } else {
        out += ',';
    }
    out += ',';
    if (means && means->whole.has) {
        AppendNumber(out, means->whole.errorNorm);
        out += ',';
        AppendNumber(out, means->whole.error);
        for (const MeanErrors* part : {&means->learned, &means->unseen}) {
            out += ',';
            if (part->has) AppendNumber(out, part->errorNorm);
            out += ',';
            if (part->has) AppendNumber(out, part->error);
        }
    } else {
        out += ",,,,,";
    }
    out += '\n';
}

} // namespace

// Hands the text to `write` in pieces of about 64 KiB and reads the errors a buffer at a time, so
// that the memory needed does not grow with the number of cycles. A nonzero value from `write` or
// from the spool ends the work and is returned.
template <class Write>
int LearningHistory::FormatCsv(Write&& write) const {
    if (!keepCsv) return ENODATA;
    const int64_t cycles = CycleCount();
    if (cycles > 0 && (!spool || spool->Count() != cycles)) return spool ? spool->Error() : ENODATA;
    constexpr size_t PieceSize = size_t(1) << 16;
    std::string text = std::string(CsvHeader) + '\n';
    std::vector<double> errors(std::min<int64_t>(cycles, int64_t(HistorySpool::BufferValues)));
    int64_t cycle = 0;           // cycles written so far
    size_t next = 0, filled = 0; // errors[next .. filled) are those of the next cycles
    // The lines of the cycles of run `run` up to cycle number `end`; its last has `means`.
    auto cyclesOf = [&](int64_t run, int64_t end, const PredictionErrors* means) {
        // `cycle` and the read buffer carry over from call to call, so a refill may hold errors of
        // several runs. With 10000 cycles the first refill takes 8192 and the second the remaining
        // 1808.
        for (; cycle < end; ++cycle) {
            if (next == filled) {
                filled = size_t(std::min<int64_t>(cycles - cycle, int64_t(errors.size())));
                next = 0;
                if (const int err = spool->Read(cycle, std::span<double>(errors.data(), filled)))
                    return err;
            }
            AppendLine(text, run, cycle + 1, &errors[next++], cycle + 1 == end ? means : nullptr);
            if (text.size() >= PieceSize) {
                if (const int err = write(std::string_view(text))) return err;
                text.clear();
            }
        }
        return 0;
    };
    for (const LearningRun& run : runs) {
        const PredictionErrors* means = &run.outcome.errors.closedLoop;
        // A run without cycles has a line of its own for its means.
        if (run.cycleCount == 0) AppendLine(text, run.index, 0, nullptr, means);
        // For a run without cycles the end is the cycle already reached, so this adds nothing to
        // the line above.
        if (const int err = cyclesOf(run.index, run.firstCycle + run.cycleCount - 1, means))
            return err;
    }
    // Cycles after the last ended run go under the next run's number, without means: with two runs
    // ending at cycle 1500 and 1600 cycles in all, 1501 to 1600 are written as run 3.
    if (const int err = cyclesOf(int64_t(runs.size()) + 1, cycles, nullptr)) return err;
    return write(std::string_view(text));
}

std::string LearningHistory::Csv() const {
    std::string out;
    const int err = FormatCsv([&out](std::string_view piece) {
        out += piece;
        return 0;
    });
    // Pieces gathered before a failure are dropped, so the caller gets no partial text.
    return err == 0 ? out : std::string();
}

int LearningHistory::WriteCsv(const std::string& path) const {
    FileReplacement out;
    int err = out.Open(path);
    if (err == 0) err = FormatCsv([&out](std::string_view piece) { return out.Write(piece); });
    // Commit runs only when opening and formatting both gave 0; otherwise their error is returned
    // and nothing is committed.
    return err != 0 ? err : out.Commit();
}

size_t LearningHistory::MemoryBytes() const {
    // Counts reserved capacity rather than used elements, and the spool's buffer but not its file
    // on disk.
    return sizeof(*this) + trainingErrors.MemoryBytes() + runs.capacity() * sizeof(LearningRun) +
           (spool ? sizeof(HistorySpool) + spool->MemoryBytes() : 0);
}
