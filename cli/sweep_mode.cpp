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
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "cli/arguments.h"
#include "cli/interrupt.h"
#include "cli/modes.h"
#include "sweep/results_file.h"
#include "sweep/sweep_plan.h"
#include "sweep/sweep_progress.h"
#include "text/cp1250.h"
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

SweepPlan ReadSweepFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read the sweep file '" + path + "' (" + std::strerror(errno) + ")");
    SweepPlan plan;
    std::string line, option, value;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!ParseSweepLine(line, option, value)) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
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

class Sweep {
public:
    Sweep(const SweepOptions& o, const std::string& startDir) : o(o), startDir(startDir) {}

    int Run() {
        total = o.plan.RunCount();
        if (o.task && *o.task >= total)
            throw UsageError("--task " + std::to_string(*o.task) + " is beyond the last run (" +
                             std::to_string(total == 0 ? 0 : total - 1) + ")");
        if (!o.out.empty()) {
            std::ifstream in(o.out, std::ios::binary);
            if (in) done = DoneRunIds(in);
            // The file may hold other sweeps' runs too: count this plan's.
            if (!done.empty())
                for (uint64_t i = 0; i < total; ++i) alreadyDone += done.count(o.plan.Run(i).id);
            if (const int err = out.Open(o.out); err != 0) {
                WriteErr("zarnlab-cli: cannot write '" + o.out + "' (" + std::strerror(err) + ")\n");
                return ExitMessage;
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
        return failed ? ExitMessage : ExitOk;
    }

private:
    void Work() {
        for (;;) {
            if (InterruptRequest()->load()) break;
            const uint64_t index = next++;
            if (index >= total) break;
            RunOne(index);
        }
        std::lock_guard<std::mutex> lock(mutex);
        ++workersDone;
        changed.notify_all();
    }

    void RunOne(uint64_t index) {
        const SweepRun run = o.plan.Run(index);
        if (done.count(run.id)) return;
        const RunRecord record = RunAlone(run, startDir);
        const int err = out.Append(RecordLine(record));
        std::lock_guard<std::mutex> lock(mutex);
        ++finished;
        if (err != 0) {
            failed = true;
            Report("cannot write '" + o.out + "' (" + std::strerror(err) + ")");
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
            if (InterruptRequest()->load())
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
    std::unordered_set<std::string> done; // ids recorded by an earlier start
    uint64_t alreadyDone = 0;             // runs of this plan among them
    ResultsFile out;
    std::atomic<uint64_t> next{0};
    std::mutex mutex; // guards what follows
    std::condition_variable changed;
    uint64_t finished = 0;
    unsigned workersDone = 0;
    bool failed = false;
    bool drawn = false;
    size_t drawnLength = 0;
    std::chrono::steady_clock::time_point lastPlain{};
};

void List(const SweepOptions& o, const std::string& program) {
    const uint64_t total = o.plan.RunCount();
    if (o.task && *o.task >= total)
        throw UsageError("--task " + std::to_string(*o.task) + " is beyond the last run (" +
                         std::to_string(total == 0 ? 0 : total - 1) + ")");
    const uint64_t first = o.task.value_or(0), end = o.task ? *o.task + 1 : total;
    for (uint64_t i = first; i < end; ++i) {
        const SweepRun run = o.plan.Run(i);
        std::string line = ShellQuote(program);
        for (const std::string& word : {std::string("--json"), std::string("--run-id"), run.id})
            line.append(" ").append(word);
        for (const std::string& arg : run.args) line.append(" ").append(ShellQuote(arg));
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
}

} // namespace

int RunSweep(const std::vector<std::string>& args, const std::string& program,
             const std::string& startDir) {
    const SweepOptions o = ParseSweepOptions(args);
    if (const auto answered = Answer(o.request, CliMode::Sweep)) return *answered;
    try {
        if (o.list) {
            List(o, program);
            return ExitOk;
        }
        Sweep sweep(o, startDir);
        return sweep.Run();
    } catch (const SweepPlanError& e) {
        throw UsageError(e.what());
    }
}
