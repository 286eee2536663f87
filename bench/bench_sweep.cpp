// A sweep's speed and memory: 200 runs of 4-7-1, 1000 cycles each, through zarnlab-cli sweep on
// one thread and on two; the same runs' training alone (RunTraining on this process's thread)
// as the measure of "a run"; and the sweep's peak resident memory for few runs and for many.
//   ratio sweep-jobs2-vs-jobs1  throughput on two threads over one (2 cores: at best 2)
//   ratio sweep-overhead        (sweep CPU per run - training CPU per run) / training CPU
//   ratio sweep-own-overhead    (sweep CPU per run - whole workbench run's CPU) / the latter
//   ratio sweep-jobs2-cpu-vs-jobs1  CPU time on two threads over one (1: no extra work)
//   ratio sweep-memory-800-vs-100  peak resident memory of 800 runs over that of 100
//   ratio limit-training-jobs2-vs-jobs1      the same for the training alone, the runs
//   ratio limit-training-jobs2-cpu-vs-jobs1  prepared beforehand, on threads of this process:
//       what two cores of this machine give when nothing but the training runs on them, the
//       most that a sweep on two threads can reach
// Overheads are in CPU time, which other work on the machine disturbs less than the wall clock;
// the throughput ratio is wall time and needs two idle cores. Two measures make the figures
// compare the program with itself rather than the machine's moments and cores:
// - Each figure is the best of several rounds, and the rounds take the in-process runs and
//   the sweeps in turn: on a machine shared with other builds the load comes and goes within
//   seconds, and figures measured minutes apart compared one moment's load with another's.
// - Everything runs on the same two cores (the one-thread figures on the first of them): on
//   a virtual machine the cores differ in speed by up to a fifth, with whatever shares them
//   underneath, and a training measured on one core and a sweep on another measured the
//   cores. The two are the fastest of a short probe.
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "text/random.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string Cli = ZARN_BIN_DIR "/zarnlab-cli";
constexpr int Runs = 200;
constexpr int Rounds = 5;
constexpr int ProbeCycles = 300;
constexpr int KeptFreeMemory = 32 << 20; // as cli/sweep_mode.cpp keeps

struct ChildResult {
    double seconds = 0;    // wall
    double cpuSeconds = 0; // user and system
    long peakKb = 0;
    int status = -1;
};

// zarnlab-cli with `args`, standard output and error to /dev/null.
ChildResult RunCli(const std::vector<std::string>& args) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (freopen("/dev/null", "w", stdout) == nullptr ||
            freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(Cli.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(Cli.c_str(), argv.data());
        _exit(127);
    }
    ChildResult r;
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.peakKb = usage.ru_maxrss;
    r.cpuSeconds = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 +
                   double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ChildResult Sweep(const fs::path& dir, int runs, int jobs) {
    fs::remove(dir / "r.jsonl");
    const ChildResult r = RunCli({"sweep", "--net", "4-7-1", "--cycles", "1000", "--seed",
                                  "1.." + std::to_string(runs), "--jobs", std::to_string(jobs),
                                  "--out", (dir / "r.jsonl").string()});
    if (r.status != 0) {
        std::fprintf(stderr, "sweep failed with %d\n", r.status);
        std::exit(1);
    }
    return r;
}

// The better of two figures: the smaller times, the larger peak.
void KeepBest(ChildResult& best, const ChildResult& r, bool first) {
    if (first || r.seconds < best.seconds) best.seconds = r.seconds;
    if (first || r.cpuSeconds < best.cpuSeconds) best.cpuSeconds = r.cpuSeconds;
    best.peakKb = std::max(best.peakKb, r.peakKb);
    best.status = r.status;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The same runs on this thread, in CPU seconds: the training alone (RunTraining), and the
// whole workbench run that a sweep's run is (start-up with its table and evaluation, the
// training command with the evaluation after it).
struct InProcess {
    double training = 0, workbenchRun = 0;
};

InProcess InProcessSeconds(int runs) {
    InProcess total;
    for (int seed = 1; seed <= runs; ++seed) {
        for (bool whole : {false, true}) {
            HeadlessForm form;
            ProgramState state;
            TFormBase workbench(form, state);
            ConnectHeadless(form, workbench);
            const double t0 = ThreadCpuSeconds();
            SetRandomSeed(uint64_t(seed));
            workbench.FormCreate(&form);
            if (whole) {
                workbench.ButtonNaucitClick(&form);
                total.workbenchRun += ThreadCpuSeconds() - t0;
                continue;
            }
            const TrainingStart start = workbench.StartTraining();
            const double t1 = ThreadCpuSeconds();
            const TrainingResult result = RunTraining(state.network, start.patterns, start.request);
            total.training += ThreadCpuSeconds() - t1;
            if (result.cyclesCompleted != 1000) std::exit(1);
        }
    }
    return total;
}

// A run made ready to train: its workbench started up, its patterns cut.
struct ReadyRun {
    HeadlessForm form;
    ProgramState state;
    TFormBase workbench{form, state};
    TrainingStart start;
};

struct Threaded {
    double seconds = 0, cpuSeconds = 0;
};

// The training alone of `runs` runs on `threads` threads at once: each thread makes its share
// of the runs ready (so that, as in a sweep, what a thread writes lies in its own allocations,
// and no cache line is written by both), then they all start together. The wall time from the
// common start to the last run's end, and the CPU time of the training.
Threaded TrainingOnThreads(int runs, int threads) {
    std::vector<double> cpu(size_t(threads), 0.0);
    std::latch ready(threads + 1), go(1);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            std::vector<std::unique_ptr<ReadyRun>> mine;
            for (int seed = 1 + t; seed <= runs; seed += threads) {
                auto run = std::make_unique<ReadyRun>();
                ConnectHeadless(run->form, run->workbench);
                SetRandomSeed(uint64_t(seed));
                run->workbench.FormCreate(&run->form);
                run->start = run->workbench.StartTraining();
                mine.push_back(std::move(run));
            }
            ready.count_down();
            go.wait();
            const double t0 = ThreadCpuSeconds();
            for (auto& run : mine)
                RunTraining(run->state.network, run->start.patterns, run->start.request);
            cpu[size_t(t)] = ThreadCpuSeconds() - t0;
        });
    ready.arrive_and_wait();
    const auto wallStart = Clock::now();
    go.count_down();
    for (auto& w : workers) w.join();
    Threaded result;
    result.seconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    for (double c : cpu) result.cpuSeconds += c;
    return result;
}

void KeepBest(Threaded& best, const Threaded& t, bool first) {
    if (first || t.seconds < best.seconds) best.seconds = t.seconds;
    if (first || t.cpuSeconds < best.cpuSeconds) best.cpuSeconds = t.cpuSeconds;
}

std::vector<int> AllowedCpus() {
    cpu_set_t set;
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cpus.push_back(c);
    return cpus;
}

// Keeps the calling thread, the threads it starts and the processes it forks on these cores.
void PinTo(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

// The two cores (one when only one is allowed) on which a short training runs fastest now.
std::vector<int> FastestCpus(std::vector<int> allowed) {
    ReadyRun run;
    ConnectHeadless(run.form, run.workbench);
    SetRandomSeed(1);
    run.workbench.FormCreate(&run.form);
    run.start = run.workbench.StartTraining();
    run.start.request.cycles = ProbeCycles;
    std::vector<std::pair<double, int>> times;
    for (int cpu : allowed) {
        PinTo({cpu});
        double best = 0;
        for (int i = 0; i < 3; ++i) {
            const double t0 = ThreadCpuSeconds();
            RunTraining(run.state.network, run.start.patterns, run.start.request);
            const double t = ThreadCpuSeconds() - t0;
            if (i == 0 || t < best) best = t;
        }
        times.push_back({best, cpu});
    }
    std::sort(times.begin(), times.end());
    std::vector<int> fastest;
    for (size_t i = 0; i < times.size() && i < 2; ++i) fastest.push_back(times[i].second);
    return fastest;
}

} // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "zarn_bench_sweep_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path dir = pattern;

    // Memory does not come and go with the load: two rounds, first, while this process is
    // small (a forked child's peak resident size counts the parent's pages that it holds
    // until its exec).
    ChildResult few, many;
    for (int round = 0; round < 2; ++round) {
        KeepBest(few, Sweep(dir, 100, 2), round == 0);
        KeepBest(many, Sweep(dir, 800, 2), round == 0);
    }
    // The in-process runs keep their freed memory as a sweep does (cli/sweep_mode.cpp), so
    // that the workbench run here and a sweep's run pay the same for their allocations.
    mallopt(M_TRIM_THRESHOLD, KeptFreeMemory);
    const std::vector<int> cores = FastestCpus(AllowedCpus());
    if (cores.empty()) return 1;
    const std::vector<int> firstCore = {cores.front()};
    InProcess here;
    ChildResult one, two;
    Threaded trainingOne, trainingTwo;
    for (int round = 0; round < Rounds; ++round) {
        const bool first = round == 0;
        PinTo(firstCore);
        const InProcess now = InProcessSeconds(Runs);
        here.training = first ? now.training : std::min(here.training, now.training);
        here.workbenchRun = first ? now.workbenchRun : std::min(here.workbenchRun, now.workbenchRun);
        KeepBest(one, Sweep(dir, Runs, 1), first);
        KeepBest(trainingOne, TrainingOnThreads(Runs, 1), first);
        PinTo(cores);
        KeepBest(two, Sweep(dir, Runs, 2), first);
        KeepBest(trainingTwo, TrainingOnThreads(Runs, 2), first);
    }
    fs::remove_all(dir);

    auto perRun = [](double seconds) { return seconds / Runs * 1e3; };
    std::printf("%d runs of 4-7-1, 1000 cycles each (ms a run), on core%s", Runs,
                cores.size() > 1 ? "s" : "");
    for (int c : cores) std::printf(" %d", c);
    std::printf("\n");
    std::printf("training alone, CPU           %8.3f\n", perRun(here.training));
    std::printf("workbench run, CPU            %8.3f\n", perRun(here.workbenchRun));
    std::printf("sweep --jobs 1, CPU           %8.3f\n", perRun(one.cpuSeconds));
    std::printf("sweep --jobs 1, wall          %8.3f\n", perRun(one.seconds));
    std::printf("sweep --jobs 2, CPU           %8.3f\n", perRun(two.cpuSeconds));
    std::printf("sweep --jobs 2, wall          %8.3f\n", perRun(two.seconds));
    std::printf("training alone, 1 thread, wall %8.3f\n", perRun(trainingOne.seconds));
    std::printf("training alone, 2 threads, wall%8.3f\n", perRun(trainingTwo.seconds));
    std::printf("training alone, 2 threads, CPU %8.3f\n", perRun(trainingTwo.cpuSeconds));
    std::printf("peak resident: 100 runs %ld kB, 800 runs %ld kB\n", few.peakKb, many.peakKb);
    std::printf("ratio sweep-jobs2-vs-jobs1 %.3f\n", one.seconds / two.seconds);
    // The work two threads do for the same runs over one's: near 1 when they share nothing
    // that slows them, whatever else the machine runs.
    std::printf("ratio sweep-jobs2-cpu-vs-jobs1 %.3f\n", two.cpuSeconds / one.cpuSeconds);
    // What a sweep's run costs beyond its training (start-up, table, evaluations, thread,
    // record), and beyond the same workbench run on this thread (thread, record, write).
    std::printf("ratio sweep-overhead %.4f\n", (one.cpuSeconds - here.training) / here.training);
    std::printf("ratio sweep-own-overhead %.4f\n",
                (one.cpuSeconds - here.workbenchRun) / here.workbenchRun);
    std::printf("ratio sweep-memory-800-vs-100 %.3f\n", double(many.peakKb) / double(few.peakKb));
    std::printf("ratio limit-training-jobs2-vs-jobs1 %.3f\n", trainingOne.seconds / trainingTwo.seconds);
    std::printf("ratio limit-training-jobs2-cpu-vs-jobs1 %.3f\n",
                trainingTwo.cpuSeconds / trainingOne.cpuSeconds);
    return 0;
}
