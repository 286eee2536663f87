#include "workbench/history/learning_history.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>

#include "calc/calc.h"
#include "calc/number_text.h"
#include "text/file_write.h"

namespace {

// Whether `y` replaces `kept` as the lowest (or highest) of a stretch scanned in order: the
// first lowest stays; a NaN stays only while nothing but NaNs came.
bool Lower(double y, double kept) { return y < kept || std::isnan(kept); }
bool Higher(double y, double kept) { return y > kept || std::isnan(kept); }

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
    if (maxPoints == 1) {
        out.push_back(at(count - 1));
        return out;
    }
    // count > maxPoints >= 2 * buckets: every bucket holds at least two points.
    const size_t buckets = maxPoints / 2;
    out.reserve(2 * buckets);
    for (size_t b = 0; b < buckets; ++b) {
        const size_t begin = b * count / buckets, end = (b + 1) * count / buckets;
        size_t low = begin, high = begin;
        double lowY = at(begin).y, highY = lowY;
        for (size_t i = begin + 1; i < end; ++i) {
            const double y = at(i).y;
            if (Lower(y, lowY)) low = i, lowY = y;
            if (Higher(y, highY)) high = i, highY = y;
        }
        out.push_back(at(std::min(low, high)));
        if (low != high) out.push_back(at(std::max(low, high)));
    }
    return out;
}

} // namespace

std::vector<CurvePoint> ThinCurve(std::span<const double> values, double first, size_t maxPoints) {
    return Thin(values.size(), maxPoints, [&](size_t i) {
        return CurvePoint{first + static_cast<double>(i), values[i]};
    });
}

std::vector<CurvePoint> ThinCurve(std::span<const CurvePoint> points, size_t maxPoints) {
    return Thin(points.size(), maxPoints, [&](size_t i) { return points[i]; });
}

void CurveSummary::Clear() {
    blocks.clear();
    blocks.shrink_to_fit();
    count = 0;
    blockSize = 1;
}

void CurveSummary::Add(double error) {
    ++count;
    lastError = error;
    if ((count - 1) % blockSize != 0) {
        Block& b = blocks.back();
        if (Lower(error, b.low.y)) b.low = {error, count};
        if (Higher(error, b.high.y)) b.high = {error, count};
        return;
    }
    if (blocks.size() == Capacity) {
        // Full: every two neighbours become one block of twice the length.
        for (size_t i = 0; i < Capacity / 2; ++i) {
            Block merged = blocks[2 * i];
            const Block& next = blocks[2 * i + 1];
            if (Lower(next.low.y, merged.low.y)) merged.low = next.low;
            if (Higher(next.high.y, merged.high.y)) merged.high = next.high;
            blocks[i] = merged;
        }
        blocks.resize(Capacity / 2);
        blockSize *= 2; // the new cycle, number Capacity * blockSize + 1, starts a block
    }
    blocks.push_back({{error, count}, {error, count}});
}

std::vector<CurvePoint> CurveSummary::Thin(size_t maxPoints) const {
    std::vector<CurvePoint> out;
    if (maxPoints == 0 || count == 0) return out;
    auto point = [](const Extreme& e) { return CurvePoint{static_cast<double>(e.cycle), e.y}; };
    if (blockSize == 1 && size_t(count) <= maxPoints) {
        out.reserve(blocks.size());
        for (const Block& b : blocks) out.push_back(point(b.low));
        return out;
    }
    if (maxPoints == 1) {
        out.push_back({static_cast<double>(count), lastError});
        return out;
    }
    // Buckets of cycles as ThinCurve cuts them; a block belongs to the bucket of its first cycle.
    const uint64_t buckets = maxPoints / 2, cycles = uint64_t(count), size = uint64_t(blockSize);
    out.reserve(2 * buckets);
    for (uint64_t b = 0; b < buckets; ++b) {
        const uint64_t begin = (b * cycles / buckets + size - 1) / size;
        const uint64_t end = std::min<uint64_t>(((b + 1) * cycles / buckets + size - 1) / size,
                                                blocks.size());
        if (begin >= end) continue;
        Extreme low = blocks[begin].low, high = blocks[begin].high;
        for (uint64_t i = begin + 1; i < end; ++i) {
            if (Lower(blocks[i].low.y, low.y)) low = blocks[i].low;
            if (Higher(blocks[i].high.y, high.y)) high = blocks[i].high;
        }
        const Extreme& first = low.cycle <= high.cycle ? low : high;
        const Extreme& second = low.cycle <= high.cycle ? high : low;
        out.push_back(point(first));
        if (first.cycle != second.cycle) out.push_back(point(second));
    }
    return out;
}

// The CSV lines written so far, in a file: the header, then every line of the runs that ended
// and every line but the last of the run on. Lines wait in a buffer and go out in large writes.
class LearningHistory::CsvSpool {
public:
    // A scratch file, or the temporary file of `path`'s replacement; with the lines of
    // `before`, else only the header.
    int Open(const std::string* path, CsvSpool* before) {
        int err = path ? file.Open(*path) : file.OpenAnonymous();
        if (err == 0 && before) return before->CopyTo(file);
        if (err == 0) Append(std::string(CsvHeader) + '\n');
        return err;
    }
    void Append(std::string_view text) {
        buffer += text;
        FlushWhenFull();
    }
    void FlushWhenFull() {
        if (buffer.size() >= FlushSize) Flush();
    }
    int Flush() {
        const int err = file.Write(buffer);
        buffer.clear();
        return err;
    }
    int Rewind() {
        buffer.clear();
        file.Rewind();
        Append(std::string(CsvHeader) + '\n');
        return Flush();
    }
    // Copies what was written into `out`.
    int CopyTo(FileReplacement& out) {
        if (const int err = Flush(); err != 0) return err;
        std::string chunk(size_t(1) << 20, '\0');
        for (long offset = 0; offset < file.Size();) {
            const long n = file.ReadAt(chunk.data(), chunk.size(), offset);
            if (n < 0) return errno;
            if (n == 0) return EIO;
            if (const int err = out.Write(std::string_view(chunk.data(), size_t(n))); err != 0)
                return err;
            offset += n;
        }
        return 0;
    }
    FileReplacement file;
    std::string buffer;
    static constexpr size_t FlushSize = size_t(1) << 16;
};

LearningHistory::LearningHistory() = default;
LearningHistory::~LearningHistory() = default;
LearningHistory::LearningHistory(LearningHistory&&) noexcept = default;
LearningHistory& LearningHistory::operator=(LearningHistory&&) noexcept = default;

LearningHistory::CsvSpool* LearningHistory::Spool() const {
    if (!keepCsv) return nullptr;
    if (!spool) {
        spool = std::make_unique<CsvSpool>();
        spool->Open(nullptr, nullptr); // a failure stays in the file, and WriteCsv gives it
    }
    return spool.get();
}

void LearningHistory::KeepCsv(bool keep) {
    keepCsv = keep;
    if (!keep) spool.reset();
}

int LearningHistory::StreamCsvTo(const std::string& path) {
    auto stream = std::make_unique<CsvSpool>();
    // With what was written before (normally nothing: a session starts the stream first).
    if (const int err = stream->Open(&path, spool.get()); err != 0) return err;
    keepCsv = true;
    spool = std::move(stream);
    return 0;
}

void LearningHistory::Clear() {
    trainingErrors.Clear();
    runs.clear();
    pending = false;
    if (spool) spool->Rewind();
    ++revision;
}

void LearningHistory::AddCycleErrors(std::span<const double> errors) {
    if (errors.empty()) return;
    CsvSpool* csv = Spool();
    for (const double error : errors) {
        if (pending && csv) {
            AppendPendingLine(csv->buffer, nullptr);
            csv->FlushWhenFull();
        }
        trainingErrors.Add(error);
        pending = true;
        pendingError = error;
    }
    ++revision;
}

namespace {

void AppendNumber(std::string& out, double v) {
    // The words that data tools (pandas, R's read.csv, gnuplot) read as numbers.
    if (!std::isfinite(v)) {
        out += std::isnan(v) ? "nan" : v < 0 ? "-inf" : "inf";
        return;
    }
    char text[NumberTextCapacity];
    out.append(text, NumberToChars(v, text));
}

void AppendInteger(std::string& out, int64_t v) {
    char text[24];
    out.append(text, size_t(std::to_chars(text, text + sizeof text, v).ptr - text));
}

} // namespace

void LearningHistory::AppendPendingLine(std::string& line, const LearningRun* ended) const {
    // The CSV's columns (CsvHeader): the run's means on its last line only.
    AppendInteger(line, int64_t(runs.size()) + 1);
    line += ',';
    if (pending) {
        AppendInteger(line, CycleCount());
        line += ',';
        AppendNumber(line, pendingError);
    } else {
        line += ',';
    }
    line += ',';
    const PredictionErrors* e = ended ? &ended->outcome.errors.closedLoop : nullptr;
    if (e && e->whole.has) {
        AppendNumber(line, e->whole.errorNorm);
        line += ',';
        AppendNumber(line, e->whole.error);
        // Then error_learned_norm,error_learned,error_unseen_norm,error_unseen, each empty
        // when its part has no rows.
        for (const MeanErrors* part : {&e->learned, &e->unseen}) {
            line += ',';
            if (part->has) AppendNumber(line, part->errorNorm);
            line += ',';
            if (part->has) AppendNumber(line, part->error);
        }
    } else {
        line += ",,,,,";
    }
    line += '\n';
}

std::string LearningHistory::PendingLine(const LearningRun* ended) const {
    std::string line;
    AppendPendingLine(line, ended);
    return line;
}

int64_t LearningHistory::EndRun(const RunOutcome& outcome) {
    LearningRun run;
    run.index = static_cast<int64_t>(runs.size()) + 1;
    run.firstCycle = runs.empty() ? 1 : runs.back().firstCycle + runs.back().cycleCount;
    run.cycleCount = CycleCount() - (run.firstCycle - 1);
    run.outcome = outcome;
    if (!outcome.errors.Has()) run.outcome.errors = {};
    // A run without cycles has a line of its own for its means.
    if (CsvSpool* csv = Spool()) csv->Append(PendingLine(&run));
    pending = false;
    runs.push_back(run);
    ++revision;
    return run.index;
}

int64_t LearningHistory::LastSavedRun() const {
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        if (run->outcome.saved) return run->index;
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
        const MeanErrors& unseen = run.outcome.errors.closedLoop.unseen;
        if (!unseen.has || std::isnan(unseen.error)) continue;
        if (best == 0 || unseen.error < bestError) best = run.index, bestError = unseen.error;
    }
    return best;
}

std::string LearningHistory::Csv() const {
    CsvSpool* csv = Spool();
    if (!csv) return {};
    if (csv->Flush() != 0) return {};
    std::string out(size_t(csv->file.Size()), '\0');
    for (long offset = 0; offset < csv->file.Size();) {
        const long n = csv->file.ReadAt(out.data() + offset, out.size() - size_t(offset), offset);
        if (n <= 0) return {};
        offset += n;
    }
    if (pending) out += PendingLine(nullptr);
    return out;
}

int LearningHistory::WriteCsv(const std::string& path) const {
    CsvSpool* csv = Spool();
    if (!csv) return ENODATA;
    const std::string tail = pending ? PendingLine(nullptr) : std::string();
    if (!csv->file.Path().empty() && csv->file.Path() == path) {
        // The stream's own target: its last line, and the rename.
        csv->Append(tail);
        int err = csv->Flush();
        err = err != 0 ? err : csv->file.Commit();
        spool.reset();
        keepCsv = false;
        return err;
    }
    FileReplacement out;
    int err = out.Open(path);
    if (err == 0) err = csv->CopyTo(out);
    if (err == 0) err = out.Write(tail);
    return err != 0 ? err : out.Commit();
}

size_t LearningHistory::MemoryBytes() const {
    return sizeof(*this) + trainingErrors.MemoryBytes() + runs.capacity() * sizeof(LearningRun) +
           (spool ? sizeof(CsvSpool) + spool->buffer.capacity() : 0);
}
