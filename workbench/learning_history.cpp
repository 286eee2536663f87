/*
 * Keeps the training error of each cycle and the outcome of each run, and turns them into curves
 * of limited length and a CSV text. AddCycleErrors appends errors as they come; EndRun then closes
 * a run over the cycles added since the previous one, so a run's errors have to be added before it
 * ends. Cycles and runs are numbered from 1. Changes raise the revision, and the curves share one
 * thinning routine.
 */
#include "workbench/learning_history.h"

#include <algorithm>
#include <cmath>

#include "calc/calc.h"
#include "text/file_write.h"

namespace {

// The thinning for any sequence of `count` points given by `at(i)`.
template <class PointAt>
std::vector<CurvePoint> Thin(size_t count, size_t maxPoints, PointAt at) {
    std::vector<CurvePoint> out;
    if (maxPoints == 0 || count == 0) return out;
    if (count <= maxPoints) {
        out.reserve(count);
        for (size_t i = 0; i < count; ++i) out.push_back(at(i));
        return out;
    }
    // Halving a limit of 1 would give 0 buckets and an empty curve, so the last point stands for
    // all.
    if (maxPoints == 1) {
        out.push_back(at(count - 1));
        return out;
    }
    // count > maxPoints >= 2 * buckets: every bucket holds at least two points.
    const size_t buckets = maxPoints / 2;
    out.reserve(2 * buckets);
    for (size_t b = 0; b < buckets; ++b) {
        // Integer division spreads the remainder over the buckets without gaps or overlap: 7
        // points in 2 buckets give [0, 3) and [3, 7).
        const size_t begin = b * count / buckets, end = (b + 1) * count / buckets;
        size_t low = begin, high = begin;
        double lowY = at(begin).y, highY = lowY;
        for (size_t i = begin + 1; i < end; ++i) {
            const double y = at(i).y;
            // A NaN is kept only when the whole bucket is NaN.
            if (y < lowY || std::isnan(lowY)) low = i, lowY = y;
            if (y > highY || std::isnan(highY)) high = i, highY = y;
        }
        // Low and high go out in index order, so the points keep their order; a flat bucket has
        // low == high and gives one point, so the result may be shorter than maxPoints.
        out.push_back(at(std::min(low, high)));
        if (low != high) out.push_back(at(std::max(low, high)));
    }
    return out;
}

void AppendNumber(std::string& out, double v) { out += NumberToText(v); }

} // namespace

std::vector<CurvePoint> ThinCurve(std::span<const double> values, double first, size_t maxPoints) {
    return Thin(values.size(), maxPoints, [&](size_t i) {
        return CurvePoint{first + static_cast<double>(i), values[i]};
    });
}

std::vector<CurvePoint> ThinCurve(std::span<const CurvePoint> points, size_t maxPoints) {
    return Thin(points.size(), maxPoints, [&](size_t i) { return points[i]; });
}

void LearningHistory::Clear() {
    cycleErrors.clear();
    cycleErrors.shrink_to_fit();
    runs.clear();
    // Raised, not reset, so that a reader comparing revisions sees the clearing too.
    ++revision;
}

void LearningHistory::AddCycleErrors(std::span<const double> errors) {
    if (errors.empty()) return;
    cycleErrors.insert(cycleErrors.end(), errors.begin(), errors.end());
    ++revision;
}

int64_t LearningHistory::EndRun(const RunOutcome& outcome) {
    LearningRun run;
    run.index = static_cast<int64_t>(runs.size()) + 1;
    // A run starts right after the last cycle of the one before: with 100 cycles in earlier runs
    // and 150 now, it gets firstCycle 101 and cycleCount 50.
    run.firstCycle = runs.empty() ? 1 : runs.back().firstCycle + runs.back().cycleCount;
    run.cycleCount = CycleCount() - (run.firstCycle - 1);
    run.outcome = outcome;
    // The means of a run that was not evaluated are zeroed, whatever the caller left in them; the
    // saved flag stays.
    if (!outcome.evaluated) {
        run.outcome.errorNorm = run.outcome.error = 0;
        run.outcome.split = {};
    }
    runs.push_back(run);
    ++revision;
    return run.index;
}

int64_t LearningHistory::LastSavedRun() const {
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        if (run->outcome.saved) return run->index;
    // Run numbers start at 1, so 0 means that no run was saved.
    return 0;
}

std::vector<CurvePoint> LearningHistory::TrainingErrorCurve(size_t maxPoints) const {
    return ThinCurve(cycleErrors, 1, maxPoints);
}

namespace {

std::vector<CurvePoint> RunCurve(const std::vector<LearningRun>& runs, double RunOutcome::*mean,
                                 size_t maxPoints) {
    // Each point sits at the run's last cycle, so firstCycle 101 with 50 cycles gives x = 150, in
    // line with the training curve. Runs without an evaluation leave no point.
    std::vector<CurvePoint> points;
    for (const LearningRun& run : runs)
        if (run.outcome.evaluated)
            points.push_back(
                {static_cast<double>(run.firstCycle + run.cycleCount - 1), run.outcome.*mean});
    return ThinCurve(points, maxPoints);
}

} // namespace

std::vector<CurvePoint> LearningHistory::RunErrorNormCurve(size_t maxPoints) const {
    return RunCurve(runs, &RunOutcome::errorNorm, maxPoints);
}

std::vector<CurvePoint> LearningHistory::RunErrorCurve(size_t maxPoints) const {
    return RunCurve(runs, &RunOutcome::error, maxPoints);
}

std::vector<CurvePoint> LearningHistory::RunUnseenErrorNormCurve(size_t maxPoints) const {
    std::vector<CurvePoint> points;
    for (const LearningRun& run : runs)
        if (run.outcome.evaluated && run.outcome.split.unseen.has)
            points.push_back({static_cast<double>(run.firstCycle + run.cycleCount - 1),
                              run.outcome.split.unseen.errorNorm});
    return ThinCurve(points, maxPoints);
}

int64_t LearningHistory::BestUnseenRun() const {
    int64_t best = 0;
    double bestError = 0;
    for (const LearningRun& run : runs) {
        const PartErrors& unseen = run.outcome.split.unseen;
        if (!run.outcome.evaluated || !unseen.has || std::isnan(unseen.error)) continue;
        // Strictly smaller, so the earliest run wins among equals; best == 0 lets the first usable
        // run in whatever its error.
        if (best == 0 || unseen.error < bestError) best = run.index, bestError = unseen.error;
    }
    return best;
}

std::string LearningHistory::Csv() const {
    std::string out;
    out.reserve(64 + cycleErrors.size() * 32 + runs.size() * 48);
    out += CsvHeader;
    out += '\n';
    // The cycles of one run, its means on its last line (a run still on has none yet); a run
    // without cycles has a line of its own for its means.
    auto writeRun = [&](int64_t index, int64_t first, int64_t count, const LearningRun* ended) {
        const std::string runText = std::to_string(index) + ',';
        const int64_t lines = std::max<int64_t>(count, 1);
        for (int64_t k = 0; k < lines; ++k) {
            out += runText;
            if (count > 0) {
                out += std::to_string(first + k);
                out += ',';
                AppendNumber(out, CycleError(first + k));
            } else {
                out += ',';
            }
            out += ',';
            if (k == lines - 1 && ended && ended->outcome.evaluated) {
                AppendNumber(out, ended->outcome.errorNorm);
                out += ',';
                AppendNumber(out, ended->outcome.error);
                for (const PartErrors* part : {&ended->outcome.split.learned, &ended->outcome.split.unseen}) {
                    out += ',';
                    if (part->has) AppendNumber(out, part->errorNorm);
                    out += ',';
                    if (part->has) AppendNumber(out, part->error);
                }
            } else {
                // Five commas keep the six mean fields empty, so a line has nine fields with or
                // without means.
                out += ",,,,,";
            }
            out += '\n';
        }
    };
    for (const LearningRun& run : runs) writeRun(run.index, run.firstCycle, run.cycleCount, &run);
    // Cycles after the last ended run belong to one still open; it is written under the number
    // that EndRun would give it.
    const int64_t openFirst = runs.empty() ? 1 : runs.back().firstCycle + runs.back().cycleCount;
    if (openFirst <= CycleCount())
        writeRun(static_cast<int64_t>(runs.size()) + 1, openFirst, CycleCount() - openFirst + 1,
                 nullptr);
    return out;
}

int LearningHistory::WriteCsv(const std::string& path) const {
    return ReplaceFileContent(path, Csv());
}
