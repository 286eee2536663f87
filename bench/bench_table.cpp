// The workbench's data table at a million rows, its training run and its network files, each
// beside the floor of this design measured in the same run:
// - fill: y = sin(x) for x = 1 .. 1,000,000 through the evaluator, against formatting four
//   "%.10g" texts per row (std::to_chars) and parsing them back (std::from_chars);
// - normalise: against parsing the two texts of a row and formatting the two results;
// - evaluate (untrained 4-7-1, closed loop): against the same forward passes with three
//   formatted and four parsed texts per row;
// - training: a 1000-cycle run on the default task against the engine's own TrainStep loop on
//   the same patterns;
// - save and load of a 300-300-300-1 network through the two buttons, against writing the same
//   numbers as "%.10g" texts into one file and reading them back.
// - load of crafted network files of 20 and 40 MB (a 4-7-1 network, then blank lines, or keys
//   of another section), each in a fresh process of its own: the growth of the peak resident
//   memory over the file's size, and the time of the larger over the smaller;
// - the learning history of a long session: its memory at 1e6 and 1e8 cycles, and the bytes
//   its spool takes on disk per cycle.
// Each stage runs a few rounds alternating with its floor; the figures are the best rounds (the
// machine is shared, and the best round is the one least disturbed by others). The last lines
// are the ratios (time over the floor's time) and the peak resident memory.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/wall_seconds.h"
#include "engine/network.h"
#include "text/random.h"
#include "text/text.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {

constexpr int Rows = 1000000;


double Best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

volatile double sink; // keeps the floors' results alive

// Formats v as "%.10g" into buf; gives the end.
char* Format(char* buf, double v) {
    return std::to_chars(buf, buf + 32, v, std::chars_format::general, 10).ptr;
}
double Parse(const char* begin, const char* end) {
    double v = 0;
    std::from_chars(begin, end, v);
    return v;
}

// Four texts per row formatted and parsed back: x, sin(x) and two values of the same kind.
void FillFloor() {
    char buf[4][32];
    double sum = 0;
    for (int i = 1; i <= Rows; ++i) {
        const double x = i, y = std::sin(x);
        const double values[4] = {x, y, x * 1e-6, y * 0.5 + 0.5};
        for (int k = 0; k < 4; ++k) {
            char* end = Format(buf[k], values[k]);
            sum += Parse(buf[k], end);
        }
    }
    sink = sum;
}

// Per row: two texts parsed, two results formatted.
void NormaliseFloor(const std::vector<std::string>& xs, const std::vector<std::string>& ys) {
    char buf[32];
    double sum = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        const double x = Parse(xs[i].data(), xs[i].data() + xs[i].size());
        const double y = Parse(ys[i].data(), ys[i].data() + ys[i].size());
        sum += Format(buf, x * 1e-6) - buf;
        sum += Format(buf, y * 0.5 + 0.5) - buf;
    }
    sink = sum;
}

// Per row: one forward pass, three texts formatted, four parsed.
void EvaluateFloor(ZARN_NETWORK& net, const std::vector<std::string>& yNorm) {
    ZARN_DATA inputs(4), outputs(1);
    char buf[3][32];
    double sum = 0;
    for (size_t i = 0; i + 4 < yNorm.size(); ++i) {
        for (int j = 0; j < 4; ++j)
            inputs.Set(j, sum * 1e-300 + 0.25 * j);
        net.Forward(inputs, outputs);
        const double out = outputs.Get(0);
        const double values[3] = {out, out * 2 - 1, out - 0.5};
        for (int k = 0; k < 3; ++k) {
            char* end = Format(buf[k], values[k]);
            sum += Parse(buf[k], end);
        }
        const std::string& t = yNorm[i + 4];
        sum += Parse(t.data(), t.data() + t.size());
    }
    sink = sum;
}

// The numbers of a network file in file order, and the floor of writing and reading them.
std::vector<double> FileNumbers(const ZARN_NETWORK& net) {
    std::vector<double> values;
    for (int l = 0; l < net.layerCount; ++l)
        for (int n = 0; n < net.layers[l].neuronCount; ++n) {
            const ZARN_NEURON& neuron = net.layers[l].neurons[n];
            values.push_back(neuron.output);
            if (l == 0) continue;
            for (int k = 0; k < neuron.inputCount; ++k)
                values.push_back(neuron.weights[k]);
            values.push_back(neuron.bias);
            for (int k = 0; k < neuron.inputCount; ++k)
                values.push_back(neuron.deltaWeights[k]);
            values.push_back(neuron.deltaBias);
        }
    return values;
}

void WriteFloor(const std::vector<double>& values, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (double v : values)
        std::fprintf(f, "%.10g,", v);
    std::fclose(f);
}

void ReadFloor(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    std::fclose(f);
    double sum = 0;
    for (const char *p = text.data(), *end = p + text.size(); p < end;) {
        double v = 0;
        auto r = std::from_chars(p, end, v);
        sum += v;
        p = r.ptr + 1;
    }
    sink = sum;
}

long PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A network file of about `bytes` bytes: a 4-7-1 network, then `filler` over and over.
// Gives the number of keys written.
size_t WriteCraftedFile(const std::string& path, size_t bytes, bool keys) {
    std::filesystem::remove(path);  // a save into an existing file would keep its lines
    {
        ZARN_NETWORK net;
        net.Build("4-7-1");
        net.SaveToFile(path, "bench", "");
    }
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return 0;
    std::string chunk;
    if (keys) chunk = "[Other]\n";
    size_t count = 0;
    for (size_t i = 0; chunk.size() < bytes; ++i) {
        if (keys) {
            ++count;
            chunk += 'k';
            chunk += std::to_string(i);
            chunk += "=1\n";
        } else {
            chunk += '\n';
        }
    }
    std::fwrite(chunk.data(), 1, chunk.size(), file);
    std::fclose(file);
    return count;
}

// In the child process: loads the file and prints the growth of the peak resident memory in
// kB and the time of the load in seconds.
int MeasureLoad(const char* path) {
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    ZARN_NETWORK net;
    const double seconds = Seconds([&] { net.LoadFromFile(path); });
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("%ld %.6f %d\n", after.ru_maxrss - before.ru_maxrss, seconds, net.synapseCount);
    return 0;
}

// In the child process: a session's learning history given `cycles` cycles (in hand-overs of
// 10000, as the worker gives them, the per-cycle CSV lines not kept, as zarnlab-cli without
// --history) and then drawn; prints the bytes the history holds, the growth of the peak
// resident memory in kB, and the seconds.
int MeasureHistory(const char* cyclesText) {
    const long long cycles = std::atoll(cyclesText);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    LearningHistory history;
    history.KeepCsv(false);
    std::vector<double> errors(10000);
    const double seconds = Seconds([&] {
        for (long long done = 0; done < cycles; done += static_cast<long long>(errors.size())) {
            for (size_t i = 0; i < errors.size(); ++i) errors[i] = 1.0 / double(done + i + 1);
            history.AddCycleErrors(errors);
        }
        RunOutcome outcome;
        outcome.errors.closedLoop.whole = {.has = true, .rows = 1, .error = 0.5, .errorNorm = 0.5};
        history.EndRun(outcome);
        if (history.TrainingErrorCurve(2000).empty()) std::printf("no curve\n");
    });
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("%zu %ld %.6f\n", history.MemoryBytes(), after.ru_maxrss - before.ru_maxrss,
                seconds);
    return 0;
}

struct HistoryFigures {
    double bytes = 0, growthKb = 0, seconds = 0;
};

HistoryFigures HistoryInChild(const std::string& self, long long cycles) {
    HistoryFigures f;
    const std::string command = "'" + self + "' --measure-history " + std::to_string(cycles);
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return f;
    if (std::fscanf(pipe, "%lf %lf %lf", &f.bytes, &f.growthKb, &f.seconds) != 3)
        std::printf("history measure failed\n");
    pclose(pipe);
    return f;
}

struct LoadFigures {
    double growthKb = 0, seconds = 0;
};

// The load of the file in a fresh process of this program, so that the peak memory is its own.
LoadFigures LoadInChild(const std::string& self, const std::string& path) {
    LoadFigures f;
    const std::string command = "'" + self + "' --measure-load '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return f;
    int synapses = 0;
    if (std::fscanf(pipe, "%lf %lf %d", &f.growthKb, &f.seconds, &synapses) != 3 || synapses != 35)
        std::printf("crafted file did not load\n");
    pclose(pipe);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--measure-load") return MeasureLoad(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--measure-history") return MeasureHistory(argv[2]);
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("zarn_bench_table_" + std::to_string(getpid()));
    fs::create_directories(dir);
    SetRandomSeed(1);

    HeadlessForm form;
    form.exeName = (dir / "zarnlab").string();
    ProgramState state;
    TFormBase wb(form, state);
    ConnectHeadless(form, wb);

    // ---- the million-row table
    state.network.Build("4-7-1");
    form.editFce.text = "y=sin(x)";
    form.editOd.text = "1";
    form.editDo.text = "1000000";
    form.editPo.text = "1";
    std::vector<double> fill, fillFloor, norm, normFloor, eval, evalFloor;
    std::vector<std::string> xs, ys, yNorm;
    for (int round = 0; round < 3; ++round) {
        fill.push_back(Seconds([&] { wb.FillTable(); }));
        norm.push_back(Seconds([&] { wb.NormalizeTable(); }));
        eval.push_back(Seconds([&] { wb.ButtonVypocetClick(&form); }));
        if (round == 0) {
            const DataTable& t = wb.StringGridData();
            if (t.RowCount() != Rows + 1 || !form.messages.empty()) {
                std::printf("unexpected table: %d rows, %zu messages\n", t.RowCount(),
                            form.messages.size());
                return 1;
            }
            for (int r = 1; r < t.RowCount(); ++r) {
                xs.emplace_back(t.Cell(0, r));
                ys.emplace_back(t.Cell(1, r));
                yNorm.emplace_back(t.Cell(3, r));
            }
        }
        fillFloor.push_back(Seconds(FillFloor));
        normFloor.push_back(Seconds([&] { NormaliseFloor(xs, ys); }));
        evalFloor.push_back(Seconds([&] { EvaluateFloor(state.network, yNorm); }));
    }
    const long peakMb = PeakMb();
    std::printf("table of %d rows (y=sin(x), untrained 4-7-1), best of 3 rounds:\n", Rows);
    std::printf("  fill       %7.3f s   floor %7.3f s\n", Best(fill), Best(fillFloor));
    std::printf("  normalise  %7.3f s   floor %7.3f s\n", Best(norm), Best(normFloor));
    std::printf("  evaluate   %7.3f s   floor %7.3f s\n", Best(eval), Best(evalFloor));
    std::printf("  peak resident memory %ld MB\n", peakMb);
    xs = {};
    ys = {};
    yNorm = {};

    // ---- training on the default task
    form.editOd.text = "0";
    form.editDo.text = "12.6";
    form.editPo.text = "0.1";
    form.editPocet.text = "1000";
    wb.FormCreate(&form);
    const DataTable& t = wb.StringGridData();
    const int rows = t.RowCount();
    ZARN_DATA column(rows);
    for (int r = 1; r < rows; ++r)
        column.Set(r, ParseNumber(t.Cell(t.ColumnIndex("Y norm"), r)));
    const int width = 4, patterns = rows - width - (100 - 50) * rows / 100 - 1;
    std::vector<double> train, engine;
    constexpr int RunsPerRound = 10;
    for (int round = 0; round < 5; ++round) {
        train.push_back(Seconds([&] {
            for (int run = 0; run < RunsPerRound; ++run) {
                form.checkBoxStart.checked = true;
                wb.ButtonNaucitClick(&form);
            }
        }));
        engine.push_back(Seconds([&] {
            ZARN_DATA inputs(width), target(1);
            for (int run = 0; run < RunsPerRound; ++run)
                for (int c = 0; c < 1000; ++c)
                    for (int i = 1; i <= patterns; ++i) {
                        std::copy(column.values + i, column.values + i + width, inputs.values);
                        target.values[0] = column.values[i + width];
                        state.network.TrainStep(inputs, target, c == 0 && i == 1 ? 0 : 1);
                    }
        }));
    }
    const double steps = RunsPerRound * 1000.0 * patterns;
    std::printf("training, runs of 1000 cycles of %d patterns, best of 5 rounds of %d runs:\n",
                patterns, RunsPerRound);
    std::printf("  workbench run %8.0f steps/s   engine alone %8.0f steps/s\n", steps / Best(train),
                steps / Best(engine));

    // ---- network files of a 300-300-300-1 network
    form.editNet.text = "300-300-300-1";
    wb.ButtonBuildClick(&form);
    const std::vector<double> numbers = FileNumbers(state.network);
    const std::string netPath = (dir / "big.ini").string(),
                      floorPath = (dir / "floor.txt").string();
    std::vector<double> save, saveFloor, load, loadFloor;
    for (int round = 0; round < 5; ++round) {
        fs::remove(netPath);
        form.saveDialog.answers.push_back(netPath);
        save.push_back(Seconds([&] { wb.BitBtnSaveClick(&form.saveDialog); }));
        saveFloor.push_back(Seconds([&] { WriteFloor(numbers, floorPath); }));
        form.openDialog.answers.push_back(netPath);
        load.push_back(Seconds([&] { wb.BitBtnLoadClick(&form.openDialog); }));
        loadFloor.push_back(Seconds([&] { ReadFloor(floorPath); }));
    }
    std::printf("300-300-300-1 network file (%zu numbers, %ju bytes), best of 5 rounds:\n",
                numbers.size(), static_cast<uintmax_t>(fs::file_size(netPath)));
    std::printf("  save %7.3f s   floor %7.3f s\n", Best(save), Best(saveFloor));
    std::printf("  load %7.3f s   floor %7.3f s\n", Best(load), Best(loadFloor));

    // ---- crafted network files: memory within a small multiple of the file, time linear
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string craftedPath = (dir / "crafted.ini").string();
    double memoryRatio = 0, keysRatio = 0, timeRatio = 0, microsecondsPerKey = 0;
    for (bool keys : {false, true}) {
        LoadFigures small, large;
        double smallSize = 0, largeSize = 0;
        for (size_t mb : {20, 40}) {
            const size_t keyCount = WriteCraftedFile(craftedPath, mb << 20, keys);
            LoadFigures best{1e30, 1e30};
            for (int round = 0; round < 3; ++round) {
                const LoadFigures f = LoadInChild(self, craftedPath);
                best.growthKb = std::min(best.growthKb, f.growthKb);
                best.seconds = std::min(best.seconds, f.seconds);
            }
            const double fileKb = double(fs::file_size(craftedPath)) / 1024;
            std::printf("load of a %zu MB network file of %s: peak memory +%.1f MB (%.2f x the "
                        "file), %.3f s\n",
                        mb, keys ? "short keys" : "blank lines", best.growthKb / 1024,
                        best.growthKb / fileKb, best.seconds);
            (mb == 20 ? small : large) = best;
            (mb == 20 ? smallSize : largeSize) = fileKb;
            if (mb == 40) (keys ? keysRatio : memoryRatio) = best.growthKb / fileKb;
            if (mb == 40 && keys) microsecondsPerKey = best.seconds / double(keyCount) * 1e6;
        }
        // Time per byte of the larger file over that of the smaller: 1 for a linear load.
        if (!keys) timeRatio = (large.seconds / largeSize) / (small.seconds / smallSize);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);

    // ---- the learning history of a long session: memory independent of the cycles
    const HistoryFigures million = HistoryInChild(self, 1000000),
                         hundredMillion = HistoryInChild(self, 100000000);
    for (const HistoryFigures* f : {&million, &hundredMillion})
        std::printf("learning history of %s cycles: holds %.2f MB, peak memory +%.1f MB, %.2f s\n",
                    f == &million ? "1e6" : "1e8", f->bytes / 1048576, f->growthKb / 1024,
                    f->seconds);

    // ---- the learning history's spool: disk a cycle, and the CSV formatted from it
    const fs::path cache = fs::temp_directory_path() / ("zarn_bench_spool_" + std::to_string(getpid()));
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    constexpr long long SpoolCycles = 1000000;
    double spoolBytes = 0, csvSeconds = 0;
    {
        LearningHistory history;
        std::vector<double> errors(10000);
        for (long long done = 0; done < SpoolCycles; done += static_cast<long long>(errors.size())) {
            for (size_t i = 0; i < errors.size(); ++i) errors[i] = 1.0 / double(done + i + 1);
            history.AddCycleErrors(errors);
        }
        for (const auto& entry : fs::directory_iterator(cache / "zarnlab"))
            spoolBytes += double(entry.file_size());
        csvSeconds = Seconds([&] { history.WriteCsv((cache / "history.csv").string()); });
    }
    fs::remove_all(cache, ec);
    unsetenv("XDG_CACHE_HOME");
    std::printf("learning history's spool of 1e6 cycles: %.1f MB on disk, its CSV written in "
                "%.2f s\n", spoolBytes / 1048576, csvSeconds);

    std::printf("ratio load-memory-vs-file %.2f\n", memoryRatio);
    std::printf("ratio load-memory-vs-file-of-keys %.2f\n", keysRatio);
    std::printf("ratio load-time-per-byte-40mb-vs-20mb %.2f\n", timeRatio);
    std::printf("ratio fill-vs-floor %.1f\n", Best(fill) / Best(fillFloor));
    std::printf("ratio normalise-vs-floor %.1f\n", Best(norm) / Best(normFloor));
    std::printf("ratio evaluate-vs-floor %.1f\n", Best(eval) / Best(evalFloor));
    std::printf("ratio training-vs-engine %.2f\n", Best(train) / Best(engine));
    std::printf("ratio save-vs-floor %.1f\n", Best(save) / Best(saveFloor));
    std::printf("ratio load-vs-floor %.1f\n", Best(load) / Best(loadFloor));
    std::printf("key-heavy-load-us-per-key %.2f\n", microsecondsPerKey);
    std::printf("ratio history-memory-1e8-vs-1e6 %.2f\n", hundredMillion.bytes / million.bytes);
    std::printf("history-peak-mb-1e8-cycles %.1f\n", hundredMillion.growthKb / 1024);
    std::printf("ratio history-spool-bytes-per-cycle %.2f\n", spoolBytes / SpoolCycles);
    std::printf("peak-mb %ld\n", peakMb);
    return 0;
}
