// zarnlab-cli sweep: the workbench options with lists and ranges; lists the runs as command
// lines, runs one of them, or runs them all on threads, appending their records to a results
// file that a later start resumes.
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "cli/arguments.h"
#include "cli/interrupt.h"
#include "cli/modes.h"
#include "sweep/results_file.h"
#include "sweep/sweep_plan.h"
#include "sweep/sweep_progress.h"
#include "text/cp1250.h"
#include "text/file_open.h"
#include "text/line_reader.h"
#include "text/path.h"
#include "text/random.h"

namespace {

constexpr int KeptFreeMemory = 32 << 20;

struct SweepOptions {
    CliRequest request = CliRequest::Run;
    bool list = false;
    std::optional<uint64_t> task;
    unsigned jobs = 0; // 0: one per core
    std::string out;   // "" for standard output
    SweepPlan plan;
};

// Workbench options a sweep cannot give to runs that run side by side, with the reason.
const char* RefusedReason(const std::string& option) {
    if (option == "--save" || option == "--table" || option == "--chart" ||
        option == "--network-picture" ||
        option == "--history" || option == "--auto-save" || option == "--auto-save-by" ||
        option == "--horizon" || option == "--horizon-steps")
        return "the sweep's runs would all write the same file";
    if (option == "--progress") return "the sweep shows its own progress";
    if (option == "--json" || option == "--run-id") return "a sweep records every run as JSON";
    return nullptr;
}

// Adds an option of the plan; a value that Windows-1250 cannot hold is refused now rather than
// in every run.
void AddToPlan(SweepPlan& plan, const std::string& option, const std::string& value,
               const std::string& where) {
    if (const char* reason = RefusedReason(option))
        throw UsageError(where + option + ": " + reason);
    std::string converted;
    if (!Utf8ToCp1250(value, converted))
        throw UsageError(where + "the value '" + value + "' of " + option +
                         " is not Windows-1250 text");
    try {
        plan.Add(option, value);
    } catch (const SweepPlanError& e) {
        throw UsageError(where + e.what());
    }
}

// The file's descriptor, closed when it goes.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

SweepPlan ReadSweepFile(const std::string& path) {
    const OpenFile file{OpenRegularFile(path)};
    auto unreadable = [&](int err) {
        return UsageError("cannot read the sweep file '" + path + "' (" +
                          OpenRegularFileReason(err) + ")");
    };
    if (file.fd < 0) throw unreadable(errno);
    LineReader reader(file.fd, MaxSweepFileLineBytes);
    SweepPlan plan;
    std::string line, option, value;
    for (uint64_t number = 1;; ++number) {
        const LineReader::Got got = reader.Next(line);
        if (got == LineReader::Got::End) break;
        if (got == LineReader::Got::Error) throw unreadable(reader.Error());
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (got == LineReader::Got::TooLong)
            throw UsageError(where + "the line is longer than " +
                             std::to_string(MaxSweepFileLineBytes >> 20) + " MiB");
        if (!ParseSweepLine(line, option, value)) continue;
        if (!SweepPlan::Known(option) && !RefusedReason(option))
            throw UsageError(where + "unknown option '" + option + "'");
        if (!SweepPlan::TakesValue(option) && !value.empty() && !RefusedReason(option))
            throw UsageError(where + option + " takes no value");
        if (SweepPlan::TakesValue(option) && value.empty())
            throw UsageError(where + option + " needs a value");
        AddToPlan(plan, option, value, where);
    }
    return plan;
}

SweepOptions ParseSweepOptions(const std::vector<std::string>& args) {
    SweepOptions o;
    SweepPlan given;
    std::optional<std::string> file;
    CliSyntax syntax;
    syntax.options = {
        {"--list", [&] { o.list = true; }},
        {"--task", [&](const std::string& v) { o.task = WholeNumber(v, UINT64_MAX - 1); }},
        {"--jobs",
         [&](const std::string& v) {
             o.jobs = unsigned(WholeNumber(v, 4096));
             if (o.jobs == 0) throw BadValue("needs at least 1");
         }},
        {"--out",
         [&](const std::string& v) { o.out = FileName(v) == StandardStream ? "" : v; }},
    };
    // The plan's options, and the workbench options a sweep refuses, which say why.
    syntax.more = [&](const std::string& name) -> std::optional<CliOption> {
        if (const char* reason = RefusedReason(name)) throw UsageError(name + ": " + reason);
        if (!SweepPlan::Known(name)) return std::nullopt;
        if (!SweepPlan::TakesValue(name))
            return CliOption(name, [&given, name] { AddToPlan(given, name, "", ""); });
        return CliOption(name,
                         [&given, name](const std::string& v) { AddToPlan(given, name, v, ""); });
    };
    syntax.operand = [&](const std::string& arg) {
        if (file) throw UsageError("a sweep takes one FILE, not also '" + arg + "'");
        file = arg;
    };
    syntax.unknown = "unknown sweep option";
    o.request = ReadArguments(args, syntax);
    if (o.request != CliRequest::Run) return o;
    if (file) o.plan = ReadSweepFile(*file);
    o.plan.Override(given);
    return o;
}

unsigned Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

void WriteErr(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// One run on the calling thread, which it has to itself: its random generator starts unseeded,
// as in a process of its own, and its CPU time is its own.
RunRecord RunAlone(const SweepRun& run, const std::string& startDir) {
    ResetRandomGenerator();
    try {
        return RunWorkbenchQuietly(ParseWorkbenchOptions(run.args, startDir), run.id);
    } catch (const std::exception& e) {
        RunRecord record;
        record.id = run.id;
        record.status = ExitMessage;
        record.exit = RunExit::Failed;
        record.messages = {Win1250(e.what())};
        return record;
    }
}

// The results' name in a message.
std::string OutName(const std::string& out) {
    return out.empty() ? "standard output" : "'" + out + "'";
}

// Why --out cannot be written, for a message.
std::string OutReason(int err) {
    if (err == ENXIO) return "a FIFO that no process reads";
    if (err == EINVAL) return "not a regular file, character device or pipe";
    return std::strerror(err);
}

class Sweep {
public:
    Sweep(const SweepOptions& o, const std::string& startDir) : o(o), startDir(startDir) {}

    int Run() {
        total = o.plan.RunCount();
        if (o.task && *o.task >= total)
            throw UsageError("--task " + std::to_string(*o.task) + " is beyond the last run (" +
                             std::to_string(total == 0 ? 0 : total - 1) + ")");
        if (!o.out.empty()) {
            if (const int err = out.Open(o.out); err != 0) {
                WriteErr("zarnlab-cli: cannot write " + OutName(o.out) + " (" + OutReason(err) +
                         ")\n");
                return ExitMessage;
            }
            // Only a regular file is read back; a device or a pipe is written only. The file
            // may hold other sweeps' runs too: each run of this plan is looked up as it comes.
            if (out.IsRegular()) {
                const OpenFile file{OpenRegularFile(o.out)};
                const int err = file.fd < 0 ? errno : DoneRunIds(file.fd, done);
                if (err != 0) {
                    WriteErr("zarnlab-cli: cannot read " + OutName(o.out) + " (" +
                             OpenRegularFileReason(err) + ")\n");
                    return ExitMessage;
                }
            }
        }
        // Each run frees what the next one allocates again: up to this much stays with the
        // process instead of being handed back to the system and faulted in anew for every
        // run, which cost a run of 4-7-1 over 1000 cycles about a tenth of its time.
        mallopt(M_TRIM_THRESHOLD, KeptFreeMemory);
        // The first SIGINT or SIGTERM stops the runs in progress, which are then recorded as
        // stopped; no run starts after it.
        SetTrainingInterruptible(true);
        if (o.task) {
            RunOne(*o.task);
        } else {
            const unsigned jobs = unsigned(std::min<uint64_t>(o.jobs ? o.jobs : Cores(), total));
            std::vector<std::thread> workers;
            for (unsigned j = 0; j < jobs; ++j) workers.emplace_back([this] { Work(); });
            ShowProgressUntilDone(jobs);
            for (auto& w : workers) w.join();
        }
        SetTrainingInterruptible(false);
        if (const int signal = InterruptSignal(); signal != 0) {
            WriteErr("zarnlab-cli: sweep stopped; the same command resumes it\n");
            return 128 + signal;
        }
        if (outOfMemory) throw std::bad_alloc();
        if (writeFailed) {
            WriteErr("zarnlab-cli: sweep stopped: its records cannot be written to " +
                     OutName(o.out) +
                     (out.IsRegular() ? "; the same command resumes it once they can\n" : "\n"));
            return ExitMessage;
        }
        return failed ? ExitMessage : ExitOk;
    }

private:
    void Work() {
        try {
            for (;;) {
                if (InterruptRequest()->load() || writeFailed.load() || outOfMemory.load()) break;
                const uint64_t index = next++;
                if (index >= total) break;
                RunOne(index);
            }
        } catch (const std::bad_alloc&) {
            // Said once the workers have ended; no further run starts.
            outOfMemory = true;
        }
        std::lock_guard<std::mutex> lock(mutex);
        ++workersDone;
        changed.notify_all();
    }

    bool Done(const std::string& id) const {
        uint64_t number = 0;
        return RunIdNumber(id, number) && std::binary_search(done.begin(), done.end(), number);
    }

    void RunOne(uint64_t index) {
        const SweepRun run = o.plan.Run(index);
        if (Done(run.id)) {
            ++alreadyDone;
            return;
        }
        const RunRecord record = RunAlone(run, startDir);
        const int err = out.Append(RecordLine(record));
        std::lock_guard<std::mutex> lock(mutex);
        ++finished;
        if (err != 0 && !writeFailed.exchange(true)) {
            // No run starts after this; the runs in progress end and try to write theirs.
            Report("cannot write " + OutName(o.out) + " (" + std::strerror(err) + ")");
        }
        if (record.exit == RunExit::Failed) failed = true;
        for (const std::string& m : record.messages)
            Report("run " + std::to_string(index) + " (" + run.id + "): " + Cp1250ToUtf8(m));
        // The progress line follows at its own pace; only the workers' end wakes it.
    }

    // Under `mutex`: a line on standard error, after the progress line.
    void Report(const std::string& text) {
        EndProgressLine();
        WriteErr("zarnlab-cli: " + text + "\n");
    }

    void EndProgressLine() {
        if (drawn) WriteErr("\n");
        drawn = false;
    }

    // Redrawn in place on a terminal at most ten times a second; otherwise a line every few
    // seconds and one at the end.
    void ShowProgressUntilDone(unsigned jobs) {
        const bool terminal = isatty(STDERR_FILENO) == 1;
        const auto interval = terminal ? std::chrono::milliseconds(100) : std::chrono::seconds(5);
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        auto text = [&] {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (InterruptRequest()->load() || writeFailed || outOfMemory)
                return "sweep " + std::to_string(alreadyDone + finished) + "/" +
                       std::to_string(total) + " runs, stopping";
            return SweepProgressText(alreadyDone + finished, total, finished, elapsed);
        };
        for (;;) {
            const bool allDone = workersDone == jobs;
            if (terminal) {
                std::string line = text();
                const size_t length = line.size();
                line.resize(std::max(length, drawnLength), ' ');
                WriteErr("\r" + line);
                drawnLength = length;
                drawn = true;
            } else if (allDone || std::chrono::steady_clock::now() - lastPlain >= interval) {
                WriteErr(text() + "\n");
                lastPlain = std::chrono::steady_clock::now();
            }
            if (allDone) break;
            changed.wait_for(lock, interval);
        }
        EndProgressLine();
    }

    const SweepOptions& o;
    const std::string& startDir;
    uint64_t total = 0;
    std::vector<uint64_t> done; // the ids recorded as done by an earlier start, sorted
    ResultsFile out;
    std::atomic<uint64_t> next{0};
    std::atomic<bool> writeFailed{false};
    std::atomic<bool> outOfMemory{false};
    std::atomic<uint64_t> alreadyDone{0}; // runs of this plan found done so far
    std::mutex mutex; // guards what follows
    std::condition_variable changed;
    uint64_t finished = 0;
    unsigned workersDone = 0;
    bool failed = false;
    bool drawn = false;
    size_t drawnLength = 0;
    std::chrono::steady_clock::time_point lastPlain{};
};

// The longest argument a command line can pass to a program (Linux: 32 pages, with its
// closing zero byte).
constexpr size_t MaxArgumentBytes = 32 * 4096 - 1;

// Prints the runs' command lines. A run whose line the system could not start (an argument or
// the whole line too long, a function text from a file, say) is still listed in its place, and
// said on standard error: run it with --task or --out. Gives the exit status.
int List(const SweepOptions& o, const std::string& program) {
    const uint64_t total = o.plan.RunCount();
    if (o.task && *o.task >= total)
        throw UsageError("--task " + std::to_string(*o.task) + " is beyond the last run (" +
                         std::to_string(total == 0 ? 0 : total - 1) + ")");
    const long argMax = sysconf(_SC_ARG_MAX);
    const size_t maxLine = argMax > 0 ? size_t(argMax) : (size_t(2) << 20);
    uint64_t tooLong = 0, firstTooLong = 0;
    const uint64_t first = o.task.value_or(0), end = o.task ? *o.task + 1 : total;
    for (uint64_t i = first; i < end; ++i) {
        const SweepRun run = o.plan.Run(i);
        std::string line = ShellQuote(program);
        // What exec(2) is given: each word, its closing zero and its pointer.
        size_t passed = program.size() + 1 + sizeof(char*);
        bool fits = true;
        for (const std::string& word : {std::string("--json"), std::string("--run-id"), run.id})
            line.append(" ").append(word), passed += word.size() + 1 + sizeof(char*);
        for (const std::string& arg : run.args) {
            line.append(" ").append(ShellQuote(arg));
            passed += arg.size() + 1 + sizeof(char*);
            fits = fits && arg.size() <= MaxArgumentBytes;
        }
        if (!fits || passed > maxLine) {
            if (tooLong++ == 0) firstTooLong = i;
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    if (tooLong == 0) return ExitOk;
    WriteErr("zarnlab-cli: " + std::to_string(tooLong) + (tooLong == 1 ? " run" : " runs") +
             " (the first: run " + std::to_string(firstTooLong) +
             ") cannot be started from the listed command line, which passes more than the "
             "system allows (" + std::to_string(MaxArgumentBytes) + " bytes an argument, " +
             std::to_string(maxLine) + " in all); run them with 'zarnlab-cli sweep ... --task N' "
             "or '--out FILE', which read the values from the sweep\n");
    return ExitMessage;
}

} // namespace

int RunSweep(const std::vector<std::string>& args, const std::string& program,
             const std::string& startDir) {
    try {
        const SweepOptions o = ParseSweepOptions(args);
        if (const auto answered = Answer(o.request, CliMode::Sweep)) return *answered;
        if (o.list) return List(o, program);
        Sweep sweep(o, startDir);
        return sweep.Run();
    } catch (const SweepPlanError& e) {
        throw UsageError(e.what());
    } catch (const std::bad_alloc&) {
        WriteErr("zarnlab-cli: sweep: not enough memory for the plan and the runs it has done\n");
        return ExitMessage;
    }
}
